#include "readers/JpegReader.h"

#include <QFile>
#include <QSysInfo>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// Larger pictures than this are refused before any memory is taken for them.
constexpr JDIMENSION MaxSide = 16384;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void EmitMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning about damaged data (for example "Premature end of JPEG file");
    // trace messages (level 0 and up) are ignored.
    if (level < 0)
        ErrorExit(info);
}

// Only plain C objects live in this frame and in libjpeg's frames below it, so the long jump
// skips no destructor. The caller owns the image.
bool DecodeInto(jpeg_decompress_struct *cinfo, ErrorManager *manager, const unsigned char *data,
                unsigned long size, QImage *image)
{
    if (setjmp(manager->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width == 0 || cinfo->image_height == 0 || cinfo->image_width > MaxSide
        || cinfo->image_height > MaxSide) {
        std::snprintf(manager->message, sizeof manager->message, "Bad image size %ux%u",
                      static_cast<unsigned>(cinfo->image_width),
                      static_cast<unsigned>(cinfo->image_height));
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Straight into the pixel layout the window system draws (QImage::Format_RGB32: one 32-bit
    // word 0xffRRGGBB per pixel), so no conversion follows; libjpeg fills the fourth byte with
    // 0xff.
    cinfo->out_color_space
        = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4) {
        std::snprintf(manager->message, sizeof manager->message, "Unsupported colour layout");
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    *image = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                    QImage::Format_RGB32);
    if (image->isNull()) {
        std::snprintf(manager->message, sizeof manager->message, "Out of memory");
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            std::snprintf(manager->message, sizeof manager->message, "Scan line missing");
            jpeg_destroy_decompress(cinfo);
            return false;
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

} // namespace

bool LooksLikeJpeg(const QByteArray &data)
{
    return data.size() >= 3 && static_cast<unsigned char>(data[0]) == 0xFF
        && static_cast<unsigned char>(data[1]) == 0xD8
        && static_cast<unsigned char>(data[2]) == 0xFF;
}

bool DecodeJpeg(const QByteArray &data, QImage *image, QString *error)
{
    QImage result;
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Empty input file");
        return false;
    }
    jpeg_decompress_struct cinfo {};
    ErrorManager manager {};
    cinfo.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = ErrorExit;
    manager.pub.emit_message = EmitMessage;
    const bool ok
        = DecodeInto(&cinfo, &manager, reinterpret_cast<const unsigned char *>(data.constData()),
                     static_cast<unsigned long>(data.size()), &result);
    if (!ok) {
        if (error)
            *error = QString::fromLocal8Bit(manager.message);
        return false;
    }
    if (image)
        *image = result;
    return true;
}

bool DecodeJpegFile(const QString &fileName, QImage *image, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return DecodeJpeg(file.readAll(), image, error);
}
