#pragma once

// Pictures made by the skin tests: one colour all over, and encoded as a file would hold it.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

inline QImage Solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}
