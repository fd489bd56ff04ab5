#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The kinds of file a skin picture may come from.
enum class SkinPictureKind { NoPicture, Jpeg, Bitmap };

// Decodes a skin picture by its content: a JPEG file gives a JPEG picture, a BMP file a
// bitmap. False, with the reason in error, for anything else or a file that cannot be read
// whole (a bitmap whose pixels end before the size its headers give included); picture and
// kind are then left as they were.
bool DecodeSkinPicture(const QByteArray &data, QImage *picture, SkinPictureKind *kind,
                       QString *error);

// Reads the common plain bitmap (an uncompressed 24-bit BMP file) without the toolkit's image
// readers, which look through every image plugin the first time they run. Gives the same
// picture as the toolkit (QImage::Format_RGB32, same resolution). False for any other
// bitmap, which is then left to the toolkit; picture is then left as it was.
bool DecodePlainBitmap(const QByteArray &data, QImage *picture);
// A BMP file shorter than its headers say: uncompressed pixels that end early, or headers cut.
bool BitmapCutShort(const QByteArray &data);
