/*
 * Checks the values the user types for a static address and for wireless keys, returning the
 * message key of the first rule broken, or an empty string when all pass. Addresses are parsed by
 * ParseDotted into host-order integers, so the mask and network rules become bit operations, and
 * DottedText turns them back into text. CheckStaticIp runs its rules in a fixed order and stops at
 * the first failure, which leaves the numeric fields of its result at zero.
 */
#include "tools/cli/CliChecks.h"

#include "app/utility.h"

#include <QStringList>

namespace {

bool ContiguousMask(uint32_t mask)
{
    const uint32_t inverted = ~mask;
    return (inverted & (inverted + 1)) == 0;
}

// The host part neither all zeros nor all ones.
bool HostPartValid(uint32_t address, uint32_t mask)
{
    const uint32_t host = address & ~mask;
    return host != 0 && host != ~mask;
}

bool AddressValid(uint32_t ip)
{
    const uint32_t first = ip >> 24;
    return ip != 0 && first < 224 && first != 127;
}

} // namespace

bool ParseDotted(const QString &text, uint32_t &address)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return false;
    uint32_t value = 0;
    for (const QString &part : parts) {
        const QString box = part.trimmed();
        if (box.isEmpty() || box.size() > 3)
            return false;
        bool ok = false;
        const uint32_t n = box.toUInt(&ok, 10);
        if (!ok || n > 255)
            return false;
        value = value << 8 | n;
    }
    address = value;
    return true;
}

QString DottedText(uint32_t a)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

StaticIpResult CheckStaticIp(const StaticIpInput &input)
{
    StaticIpResult r;
    uint32_t ip = 0, mask = 0, gateway = 0;
    if (!ParseDotted(input.ip, ip)) {
        r.errorKey = QStringLiteral("ErIPAddr");
        return r;
    }
    if ((ip & 0xFF) == 255) { // the page's own correction, made before the rules
        ip = (ip & ~0xFFu) | 254;
        r.adjusted = true;
    }
    if (!AddressValid(ip)) {
        r.errorKey = QStringLiteral("ErIPAddr");
        return r;
    }
    if (!ParseDotted(input.mask, mask) || mask == 0 || mask == 0xFFFFFFFF
        || !ContiguousMask(mask)) {
        r.errorKey = QStringLiteral("ErSubnetMask");
        return r;
    }
    if (!HostPartValid(ip, mask)) {
        r.errorKey = QStringLiteral("ErIPAddr");
        return r;
    }
    if (!input.gateway.trimmed().isEmpty()) {
        if (!ParseDotted(input.gateway, gateway) || (gateway & mask) != (ip & mask)
            || !HostPartValid(gateway, mask)) {
            r.errorKey = QStringLiteral("ErDefaultGateway");
            return r;
        }
    }
    r.ip = ip;
    r.mask = mask;
    r.gateway = gateway;
    r.ipText = DottedText(ip);
    return r;
}

QString CheckNotLocalAddress(const QString &ipText, const QString &lastLocalIp)
{
    return ipText == lastLocalIp ? QStringLiteral("ErIPSameAsLocahost") : QString();
}

QString CheckWepKey(const QByteArray &key, int32_t &wepKeyLen)
{
    const bool hex = IsHexText(QString::fromLatin1(key));
    switch (key.size()) {
    case 5:
    case 13:
        // wepKeyLen is written only on success; on an error the caller's value stays as it was.
        wepKeyLen = key.size() == 13 ? 1 : 0;
        return {};
    case 10:
    case 26:
        if (!hex)
            return key.size() == 10 ? QStringLiteral("ER_WEP64Hex")
                                    : QStringLiteral("ER_WEP128Hex");
        wepKeyLen = key.size() == 26 ? 1 : 0;
        return {};
    default:
        return QStringLiteral("ER_WEPKey");
    }
}

QString CheckWpaKey(const QByteArray &key)
{
    if (key.size() == 64)
        return IsHexText(QString::fromLatin1(key)) ? QString() : QStringLiteral("ER_PSKKeyHex");
    if (key.size() >= 8 && key.size() <= 63)
        return {};
    return QStringLiteral("ER_PSKKey");
}
