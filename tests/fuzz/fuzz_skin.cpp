// Skin picture loading on any file content: JPEG through our libjpeg-turbo reader, BMP through
// the toolkit. A picture is either refused with a reason or decoded whole: a JPEG picture is
// 24-bit RGB, and neither kind is empty.

#include "readers/SkinPicture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // A skin picture is small; a header that claims a huge one must not exhaust memory.
    QImageReader::setAllocationLimit(64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QImage picture;
    SkinPictureKind kind = SkinPictureKind::NoPicture;
    QString error;
    if (DecodeSkinPicture(bytes, &picture, &kind, &error)) {
        if (picture.isNull() || kind == SkinPictureKind::NoPicture)
            std::abort();
        if (kind == SkinPictureKind::Jpeg && picture.format() != QImage::Format_RGB32)
            std::abort();
    } else if (error.isEmpty() || !picture.isNull() || kind != SkinPictureKind::NoPicture) {
        std::abort();
    }
    return 0;
}
