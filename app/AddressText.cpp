/*
 * Converts IPv4 addresses between host-order 32-bit values and dotted text, reads MAC text into
 * six bytes and tests whether a netmask is contiguous. DottedValue wraps ParseDotted for callers
 * that take 0 as "no address".
 */
#include "app/AddressText.h"

QString DottedText(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

bool ParseDotted(const QString &text, uint32_t &address)
{
    const QString t = text.trimmed();
    uint32_t value = 0;
    int parts = 0;
    qsizetype i = 0;
    while (parts < 4) {
        int digits = 0;
        uint32_t n = 0;
        // Stopping at a fourth digit keeps n small: "1234" stops there and is then refused by
        // digits > 3.
        while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9' && digits < 4) {
            n = n * 10 + (t[i].unicode() - u'0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || n > 255)
            return false;
        value = value << 8 | n;
        ++parts;
        if (parts < 4) {
            if (i >= t.size() || t[i] != u'.')
                return false;
            ++i;
        }
    }
    if (i != t.size())
        return false;
    address = value;
    return true;
}

bool ParseMac(const QString &text, MacAddr &mac)
{
    const QString t = text.trimmed();
    if (t.size() != 17)
        return false;
    MacAddr out {};
    for (int k = 0; k < 6; ++k) {
        if (k > 0 && t[k * 3 - 1] != u':' && t[k * 3 - 1] != u'-')
            return false;
        bool ok = false;
        const uint v = t.mid(k * 3, 2).toUInt(&ok, 16);
        if (!ok || !t[k * 3].isLetterOrNumber() || !t[k * 3 + 1].isLetterOrNumber())
            return false;
        out[size_t(k)] = static_cast<uint8_t>(v);
    }
    mac = out;
    return true;
}

bool IsContiguousMask(uint32_t mask)
{
    const uint32_t inverted = ~mask;
    // For a contiguous mask the inverted value is a run of low ones. For 0xFFFFFF00 that is 0xFF,
    // and 0xFF & 0x100 is 0. For 0xFF00FF00 it is 0x00FF00FF, and 0x00FF00FF & 0x00FF0100 is
    // 0x00FF0000, which is not zero.
    return (inverted & (inverted + 1)) == 0;
}

uint32_t DottedValue(const QString &text)
{
    uint32_t value = 0;
    return ParseDotted(text, value) ? value : 0;
}
