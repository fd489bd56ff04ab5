#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// JPEG decoding with libjpeg-turbo under our own error manager: a damaged or truncated
// picture is reported as a failure (with libjpeg's message), never by ending the program.
// Warnings count as failures too, so a picture that libjpeg would pad with grey is refused.
// Grey-scale and colour pictures decode to QImage::Format_RGB32, the format they are drawn in.
bool DecodeJpeg(const QByteArray &data, QImage *image, QString *error = nullptr);
bool DecodeJpegFile(const QString &fileName, QImage *image, QString *error = nullptr);
// The data starts like a JPEG file (SOI marker).
bool LooksLikeJpeg(const QByteArray &data);
