#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The kinds of file a skin picture may come from.
enum class SkinPictureKind { NoPicture, Jpeg, Bitmap };

// Decodes a skin picture by its content: a JPEG file gives a JPEG picture, a BMP file a
// bitmap. False, with the reason in error, for anything else or a file that cannot be read
// whole; picture and kind are then left as they were.
bool DecodeSkinPicture(const QByteArray &data, QImage *picture, SkinPictureKind *kind,
                       QString *error);
