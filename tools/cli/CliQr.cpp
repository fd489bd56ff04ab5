/*
 * Turns "WIFI:" text into a QR code in two forms: half-block text for a terminal, and a PNG file.
 * Both encode the text's UTF-8 bytes with EncodeQr. The terminal form adds a quiet zone and packs
 * two module rows into each character. The file form draws the picture in memory first and then
 * writes the bytes itself, so the file is mode 0600 before any of the code reaches it.
 */
#include "tools/cli/CliQr.h"

#include "app/WifiQr.h"
#include "readers/QrPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString TerminalQr(const QString &wifiText)
{
    const QrMatrix m = EncodeQr(wifiText.toUtf8());
    // A matrix of size 0 means the text could not be encoded, and the caller gets an empty string.
    if (m.size == 0)
        return {};
    constexpr int Quiet = 4;
    // A 21-module code gives side 29: rows 0 to 28 in steps of two make 15 lines. On the last line
    // y + 1 is 29, which is outside, so its lower halves stay light.
    const int side = m.size + 2 * Quiet;
    const auto dark = [&](int x, int y) {
        x -= Quiet;
        y -= Quiet;
        // Coordinates inside the quiet zone are light.
        return x >= 0 && y >= 0 && x < m.size && y < m.size && m.Dark(x, y);
    };
    QString out;
    for (int y = 0; y < side; y += 2) {
        out += QStringLiteral("\x1b[30;47m"); // black on white, whatever the terminal's colours
        for (int x = 0; x < side; ++x) {
            const bool top = dark(x, y);
            const bool bottom = y + 1 < side && dark(x, y + 1);
            out += top && bottom ? QChar(0x2588) // full block
                : top            ? QChar(0x2580) // upper half
                : bottom         ? QChar(0x2584) // lower half
                                 : QChar(u' ');
        }
        out += QStringLiteral("\x1b[0m\n");
    }
    return out;
}

bool WriteQrPng(const QString &path, const QString &wifiText, QString &error)
{
    // Eight pixels a module: sharp when printed or shown on any screen.
    const QImage image = QrPicture(EncodeQr(wifiText.toUtf8()), 8);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is made in memory first, so a failure to draw leaves any file at path untouched.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        error = QStringLiteral("the QR code could not be drawn");
        return false;
    }
    // Made private from the start, and made private again if it was there already.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The mode given to open applies only when the file is created; fchmod also makes an existing
    // file 0600.
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    qsizetype written = 0;
    while (written < png.size()) {
        const ssize_t n = ::write(fd, png.constData() + written, size_t(png.size() - written));
        // A write interrupted by a signal is retried, and a short write continues from the byte it
        // reached.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        written += n;
    }
    // close can report a late write error, so its result also decides success.
    if (::close(fd) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
