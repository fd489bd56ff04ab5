#pragma once

#include "protocol/DeviceRecords.h"

#include <QByteArray>
#include <QString>

// The checks the wizard's pages make on what the user enters, for the command-line tool.
// Each failure names the message key whose text the pages show.

// Static address, by the IP settings page's rules in their order: the address (not 0.0.0.0,
// first number below 224 and not 127), a contiguous mask of 1 to 31 bits, the address
// neither the network's own nor its broadcast address, then the gateway (optional; in the
// address's network and neither of those two addresses). As on the page, an address ending
// in .255 is first changed to .254. The comparison with the computer's own address comes
// later (CheckNotLocalAddress), once the device has answered.
struct StaticIpInput {
    QString ip;
    QString mask;
    QString gateway; // empty: no gateway (sent as 0.0.0.0)
};
struct StaticIpResult {
    QString errorKey; // empty when the entries pass
    uint32_t ip = 0, mask = 0, gateway = 0; // host order
    bool adjusted = false; // .255 became .254
    QString ipText; // the address as it will be sent
};
StaticIpResult CheckStaticIp(const StaticIpInput &input);
// "ErIPSameAsLocahost" when the address equals the local address on which the device last
// answered (compared as dotted texts), else empty.
QString CheckNotLocalAddress(const QString &ipText, const QString &lastLocalIp);

// Dotted IPv4 text (four numbers 0-255) to host order; false for anything else.
bool ParseDotted(const QString &text, uint32_t &address);
QString DottedText(uint32_t address);

// WEP key: 5 or 13 characters, or 10 or 26 hexadecimal digits; sets the key length value
// (0 = 64 bit, 1 = 128 bit). A key of 10 or 26 characters that are not all hexadecimal gives
// "ER_WEP64Hex" or "ER_WEP128Hex", any other length "ER_WEPKey".
QString CheckWepKey(const QByteArray &key, int32_t &wepKeyLen);
// Pre-shared key: 8 to 63 characters, or exactly 64 hexadecimal digits ("ER_PSKKeyHex",
// "ER_PSKKey").
QString CheckWpaKey(const QByteArray &key);
