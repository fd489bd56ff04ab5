#include "readers/SkinPicture.h"

#include "readers/JpegReader.h"

#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

uint32_t U32(const uchar *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t U16(const uchar *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The file header and the information header of a BMP file, as far as the readers below look.
struct BitmapHeaders {
    uint32_t offset; // where the file header says the pixels start
    uint32_t infoSize;
    int32_t width, height; // a negative height: rows from the top down
    uint16_t planes, bits;
    uint32_t compression, colours;
    int32_t xPerMeter, yPerMeter;
};

// The headers of a file that holds both in full (54 bytes at least).
std::optional<BitmapHeaders> ReadHeaders(const QByteArray &data)
{
    if (data.size() < 14 + 40 || !data.startsWith("BM"))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const uchar *info = bytes + 14;
    return BitmapHeaders {U32(bytes + 10),        U32(info),      int32_t(U32(info + 4)),
                          int32_t(U32(info + 8)), U16(info + 12), U16(info + 14),
                          U32(info + 16),         U32(info + 32), int32_t(U32(info + 24)),
                          int32_t(U32(info + 28))};
}

} // namespace

bool BitmapCutShort(const QByteArray &data)
{
    if (!data.startsWith("BM"))
        return false;
    if (data.size() < 14 + 4)
        return true;
    // The small headers of the oldest bitmaps are the toolkit's to judge.
    if (U32(reinterpret_cast<const uchar *>(data.constData()) + 14) < 40)
        return false;
    const std::optional<BitmapHeaders> h = ReadHeaders(data);
    if (!h)
        return true;
    const int64_t width = h->width;
    const int64_t height = std::abs(int64_t(h->height));
    const uint16_t bits = h->bits;
    // Only uncompressed pixels have a size known from the headers; the rest is the toolkit's.
    if ((h->compression != 0 && h->compression != 3) || width <= 0 || height == 0
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The pixels follow the headers, the colour masks and the palette, and start no earlier
    // than where the file header says.
    const int64_t palette
        = bits <= 8 ? (h->colours ? int64_t(h->colours) : int64_t(1) << bits) * 4 : 0;
    const int64_t masks = h->compression == 3 && h->infoSize == 40 ? 12 : 0;
    const int64_t start = std::max<int64_t>(h->offset, 14 + int64_t(h->infoSize) + masks + palette);
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const int64_t available = data.size() - start;
    return available < 0 || height > available / rowBytes;
}

bool DecodePlainBitmap(const QByteArray &data, QImage *picture)
{
    constexpr int32_t MaxSide = 16384;
    const std::optional<BitmapHeaders> h = ReadHeaders(data);
    if (!h || h->infoSize != 40 || h->planes != 1 || h->bits != 24 || h->compression != 0
        || h->offset < 14 + 40)
        return false;
    if (h->height == INT32_MIN || h->width <= 0 || h->width > MaxSide || h->height == 0
        || std::abs(h->height) > MaxSide || BitmapCutShort(data))
        return false;
    const int width = h->width;
    const int height = std::abs(h->height);
    // As large as the toolkit's readers would allocate, no larger.
    const int limitMiB = QImageReader::allocationLimit();
    if (limitMiB > 0 && int64_t(width) * height * 4 > int64_t(limitMiB) * 1024 * 1024)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const auto *pixels = reinterpret_cast<const uchar *>(data.constData()) + h->offset;
    const qsizetype rowBytes = (qsizetype(width) * 3 + 3) / 4 * 4;
    for (int y = 0; y < height; ++y) {
        const uchar *in = pixels + rowBytes * (h->height < 0 ? y : height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    image.setDotsPerMeterX(h->xPerMeter);
    image.setDotsPerMeterY(h->yPerMeter);
    *picture = image;
    return true;
}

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
        if (BitmapCutShort(data)) {
            *error = QStringLiteral("the bitmap's pixels are cut short");
            return false;
        }
        QImage image;
        if (!DecodePlainBitmap(data, &image)
            && (!image.loadFromData(data, "BMP") || image.isNull())) {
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
