/*
 * Turns the bytes of a skin picture into a QImage, choosing the decoder by content: JPEG data goes
 * to DecodeJpeg, and data starting with "BM" goes to the bitmap path. The bitmap path first runs
 * BitmapCutShort, which refuses an uncompressed bitmap whose headers promise more pixel rows than
 * the data holds. It then tries DecodePlainBitmap, a direct reader for uncompressed 24-bit
 * bitmaps, and falls back to the toolkit's BMP reader for everything else. The outputs are written
 * only on success, so on failure the caller keeps its old picture and kind.
 */
#include "wizard/SkinPicture.h"

#include "wizard/JpegReader.h"

#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Reads a little-endian 32-bit value, the byte order BMP headers use; the caller must make sure
// four bytes are there.
uint32_t U32(const uchar *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The 16-bit counterpart of U32, with the same byte order and the same precondition for two bytes.
uint16_t U16(const uchar *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// True only for a "BM" file whose uncompressed pixels, as its headers declare them, cannot fit in
// the data; false for other files and for layouts it leaves to the toolkit.
bool BitmapCutShort(const QByteArray &data)
{
    if (!data.startsWith("BM"))
        return false;
    // A file too short to hold even the 4-byte size of the information header counts as cut short.
    if (data.size() < 14 + 4)
        return true;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const uchar *info = bytes + 14;
    const uint32_t infoSize = U32(info);
    // The small headers of the oldest bitmaps are the toolkit's to judge.
    if (infoSize < 40)
        return false;
    // A header that claims 40 bytes or more but is not all present also counts as cut short.
    if (data.size() < 14 + 40)
        return true;
    const uint32_t compression = U32(info + 16);
    const uint16_t bits = U16(info + 14);
    const int64_t width = int32_t(U32(info + 4));
    // A negative height marks a top-down bitmap, but the row count is the same, so only the
    // magnitude is kept.
    const int64_t height = std::abs(int64_t(int32_t(U32(info + 8))));
    // Only uncompressed pixels have a size known from the headers; the rest is the toolkit's.
    if ((compression != 0 && compression != 3) || width <= 0 || height == 0
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // The pixels follow the headers, the colour masks and the palette, and start no earlier
    // than where the file header says.
    const uint32_t colours = U32(info + 32);
    // Each palette entry takes four bytes, and a colour count of zero means the full 2^bits
    // entries: 8 bits with a count of 0 gives 256 * 4 = 1024 bytes.
    const int64_t palette = bits <= 8 ? (colours ? int64_t(colours) : int64_t(1) << bits) * 4 : 0;
    // With compression 3 and a bare 40-byte header, three 4-byte masks follow the header; larger
    // headers hold the masks inside themselves.
    const int64_t masks = compression == 3 && infoSize == 40 ? 12 : 0;
    const int64_t start
        = std::max<int64_t>(U32(bytes + 10), 14 + int64_t(infoSize) + masks + palette);
    // Rows are padded to four bytes: a 24-bit row of width 5 takes (120 + 31) / 32 * 4 = 16 bytes.
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const int64_t available = data.size() - start;
    // Dividing instead of multiplying keeps height * rowBytes from overflowing: 100 available
    // bytes with 16-byte rows hold 6 rows, so a height of 7 counts as cut short.
    return available < 0 || height > available / rowBytes;
}

// Reads only uncompressed, single-plane, 24-bit bitmaps with a 40-byte header, turning BGR triples
// into RGB32 pixels; for anything else it returns false with picture untouched, so the caller can
// try the toolkit.
bool DecodePlainBitmap(const QByteArray &data, QImage *picture)
{
    // File header (14 bytes) and the 40-byte information header.
    constexpr qsizetype HeadersSize = 14 + 40;
    constexpr int32_t MaxSide = 16384;
    if (data.size() < HeadersSize || !data.startsWith("BM"))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const uint32_t offset = U32(bytes + 10);
    const uchar *info = bytes + 14;
    int32_t width = int32_t(U32(info + 4));
    int32_t height = int32_t(U32(info + 8));
    if (U32(info) != 40 || U16(info + 12) != 1 || U16(info + 14) != 24 || U32(info + 16) != 0)
        return false;
    const bool topDown = height < 0;
    // INT32_MIN is refused before std::abs is applied, because its magnitude does not fit in
    // int32_t.
    if (height == INT32_MIN || width <= 0 || width > MaxSide || height == 0
        || std::abs(height) > MaxSide)
        return false;
    height = std::abs(height);
    // Rows of three-byte pixels are padded to a multiple of four bytes: width 10 gives 30 bytes,
    // which round up to 32.
    const qsizetype rowBytes = (qsizetype(width) * 3 + 3) / 4 * 4;
    // The pixel offset must lie inside the data, and every row after it must fit; the check
    // divides, so no product can overflow.
    if (offset < HeadersSize || qsizetype(offset) > data.size()
        || (data.size() - offset) / rowBytes < height)
        return false;
    // As large as the toolkit's readers would allocate, no larger.
    const int limitMiB = QImageReader::allocationLimit();
    // Four bytes per pixel is the size of the RGB32 image about to be made; a limit of 0 or less
    // means no limit applies.
    if (limitMiB > 0 && int64_t(width) * height * 4 > int64_t(limitMiB) * 1024 * 1024)
        return false;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < height; ++y) {
        // Bottom-up bitmaps store the last row first, so output row y reads stored row height-1-y
        // unless the height was negative.
        const uchar *in = bytes + offset + rowBytes * (topDown ? y : height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 3)
            out[x] = qRgb(in[2], in[1], in[0]);
    }
    image.setDotsPerMeterX(int32_t(U32(info + 24)));
    image.setDotsPerMeterY(int32_t(U32(info + 28)));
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
        // The toolkit's reader is tried only when the plain reader declines; a cut-short file
        // never reaches either reader.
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
