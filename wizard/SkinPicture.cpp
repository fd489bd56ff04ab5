#include "wizard/SkinPicture.h"

#include "wizard/JpegReader.h"

bool DecodeSkinPicture(const QByteArray &data, QImage *picture, SkinPictureKind *kind,
                       QString *error)
{
    if (LooksLikeJpeg(data)) {
        QImage image;
        if (!DecodeJpeg(data, &image, error))
            return false;
        *picture = image;
        *kind = SkinPictureKind::Jpeg;
        return true;
    }
    if (data.startsWith("BM")) {
        QImage image;
        if (!image.loadFromData(data, "BMP") || image.isNull()) {
            *error = QStringLiteral("not a readable bitmap");
            return false;
        }
        *picture = image;
        *kind = SkinPictureKind::Bitmap;
        return true;
    }
    *error = QStringLiteral("neither a JPEG nor a bitmap file");
    return false;
}
