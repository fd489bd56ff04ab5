/*
 * Builds the WIFI: join text from the security mode and encodes bytes as a QR module grid with
 * libqrencode.
 */
#include "app/WifiQr.h"

#include "app/utility.h"

#include <qrencode.h>

#include <memory>

namespace {

QString Escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // A backslash goes before each reserved character, so a;b becomes a\;b.
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QString WifiQrText(const WlConfig &wl)
{
    const QString ssid = Escaped(WireText(wl.ssid, sizeof wl.ssid));
    // Mode 1 takes the WEP key, modes 2 and 3 take the WPA passphrase, and any other mode is
    // treated as an open network.
    switch (wl.securityMode) {
    case 1:
        return QStringLiteral("WIFI:T:WEP;S:%1;P:%2;;")
            .arg(ssid, Escaped(WireText(wl.wepKey, sizeof wl.wepKey)));
    case 2:
    case 3:
        return QStringLiteral("WIFI:T:WPA;S:%1;P:%2;;")
            .arg(ssid, Escaped(WireText(wl.wpaPsk, sizeof wl.wpaPsk)));
    default:
        return QStringLiteral("WIFI:T:nopass;S:%1;;").arg(ssid);
    }
}

QrMatrix EncodeQr(const QByteArray &bytes)
{
    QrMatrix matrix;
    const std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(static_cast<int>(bytes.size()),
                          reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        QRcode_free);
    // A failed encoding leaves size 0, which callers read as text that could not be encoded.
    if (!code || code->width <= 0)
        return matrix;
    matrix.size = code->width;
    // The grid holds width squared modules, row by row, one per byte of the code's data.
    matrix.dark.resize(static_cast<size_t>(code->width) * static_cast<size_t>(code->width));
    for (size_t i = 0; i < matrix.dark.size(); ++i)
        matrix.dark[i] = (code->data[i] & 1) != 0; // bit 0: dark module
    return matrix;
}
