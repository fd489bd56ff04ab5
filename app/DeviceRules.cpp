/*
 * Implements the checks that the pages and the command-line tool share. The four address boxes
 * become a value by clamping, so the rules always see a number even for stray text.
 * CheckStaticAddress then applies its rules in a fixed order and returns the first failing message
 * key. The key checks count UTF-8 bytes. WPS status codes map to names through two tables. The
 * Shows functions compare a setting that was sent with a configuration read back. PageTime scales
 * every page wait by one file-wide factor that tests set through SetPageTimeScale.
 */
#include "app/DeviceRules.h"

#include "app/AddressText.h"
#include "app/utility.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {
// 1.0 means real times: PageTime then returns its argument unchanged.
double pageTimeScale = 1.0;
} // namespace

int PageTime(int milliseconds)
{
    // With a factor of 0.01, 4000 ms becomes 40. A wait that would truncate to 0 becomes 1 so it
    // is never skipped. Zero or negative inputs pass through unscaled.
    if (pageTimeScale == 1.0 || milliseconds <= 0)
        return milliseconds;
    return std::max(1, int(milliseconds * pageTimeScale));
}

void SetPageTimeScale(double factor)
{
    // A zero or negative factor restores the real times instead of making every wait 1 ms.
    pageTimeScale = factor > 0 ? factor : 1.0;
}

AddressBoxes AddressBoxes::FromText(const QString &text)
{
    AddressBoxes a;
    // "192.168.1" fills three boxes and leaves box[3] empty, which AllFilled then refuses.
    const QStringList parts = text.split(u'.');
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        a.box[size_t(i)] = parts[i];
    return a;
}

bool AddressBoxes::AllEmpty() const
{
    for (const QString &b : box) {
        if (!b.trimmed().isEmpty())
            return false;
    }
    return true;
}

bool AddressBoxes::AllFilled() const
{
    for (const QString &b : box) {
        if (b.trimmed().isEmpty())
            return false;
    }
    return true;
}

uint32_t AddressBoxes::BoxValue(const QString &text)
{
    uint32_t n = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            break;
        // "300" reads as 3, 30, 300 and is capped at 256, so it returns 255. "12a4" stops at the
        // letter and gives 12.
        n = n * 10 + (c.unicode() - u'0');
        if (n > 255)
            n = 256; // stays "256 or more" however many digits follow
    }
    return n > 255 ? 255 : n;
}

uint32_t AddressBoxes::Value() const
{
    uint32_t v = 0;
    // Boxes "192", "168", "1", "" give 0xC0A80100: the empty box counts as 0.
    for (const QString &b : box)
        v = v << 8 | BoxValue(b);
    return v;
}

namespace {

// Neither 0.0.0.0, nor multicast or reserved (first number 224 or more), nor loopback.
bool UsableAddress(uint32_t ip)
{
    const uint32_t first = ip >> 24;
    return ip != 0 && first < 224 && first != 127;
}

// The host part neither all zeros (the network's own address) nor all ones (its broadcast).
bool HostPartValid(uint32_t address, uint32_t mask)
{
    const uint32_t host = address & ~mask;
    return host != 0 && host != ~mask;
}

} // namespace

bool AdjustBroadcastEnding(AddressBoxes &ip)
{
    // BoxValue caps large numbers, so a box reading "300" also counts as 255 and is rewritten to
    // "254".
    if (ip.box[3].trimmed().isEmpty() || AddressBoxes::BoxValue(ip.box[3]) != 255)
        return false;
    ip.box[3] = QStringLiteral("254");
    return true;
}

QString CheckStaticAddress(const StaticAddressEntry &e, const QString &lastLocalIp)
{
    const QString ipError = QStringLiteral("ErIPAddr");
    const QString maskError = QStringLiteral("ErSubnetMask");
    const QString gatewayError = QStringLiteral("ErDefaultGateway");
    if (!e.ip.AllFilled())
        return ipError;
    const uint32_t ip = e.ip.Value();
    if (!UsableAddress(ip))
        return ipError;
    if (!e.mask.AllFilled())
        return maskError;
    const uint32_t mask = e.mask.Value();
    // IsContiguousMask accepts 0 and all ones (prefix 0 and 32), so both are refused here first.
    if (mask == 0 || mask == 0xFFFFFFFFu || !IsContiguousMask(mask))
        return maskError;
    // The host part is checked only after the mask passed, so it is split by a valid mask.
    if (!HostPartValid(ip, mask))
        return ipError;
    // Compared as dotted text, so lastLocalIp must be in DottedText's form to match.
    if (!lastLocalIp.isEmpty() && DottedText(ip) == lastLocalIp)
        return QStringLiteral("ErIPSameAsLocahost");
    // A gateway is optional: all boxes empty passes. A partly filled gateway fails on the next
    // check.
    if (e.gateway.AllEmpty())
        return {};
    if (!e.gateway.AllFilled())
        return gatewayError;
    const uint32_t gateway = e.gateway.Value();
    if ((gateway & mask) != (ip & mask) || !HostPartValid(gateway, mask))
        return gatewayError;
    return {};
}

QString ClassMaskText(uint32_t ip)
{
    const uint32_t first = ip >> 24;
    if (first < 128)
        return QStringLiteral("255.0.0.0");
    if (first < 192)
        return QStringLiteral("255.255.0.0");
    return QStringLiteral("255.255.255.0");
}

QString CheckSsid(const QString &ssid)
{
    if (ssid.isEmpty())
        return QStringLiteral("ER_Empty_SSID");
    if (ssid.toUtf8().size() > SsidMaxBytes)
        return QStringLiteral("ER_SSID_Length");
    return {};
}

int WepMaxLength(int keyLength)
{
    return keyLength == 1 ? 26 : 10;
}

QString CheckWepKey(int keyLength, const QString &key)
{
    const int max = WepMaxLength(keyLength);
    const bool wide = keyLength == 1;
    // A text key is counted in the bytes sent; a key of the hexadecimal size must be all
    // hexadecimal digits, which are one byte each.
    if (key.toUtf8().size() == max / 2)
        return {};
    // This counts characters, not bytes: a 10-character key must then be all hexadecimal. A
    // 10-character key that is not hex gets the Hex message, and any other size gets the plain
    // one.
    if (key.size() == max) {
        if (IsHexText(key))
            return {};
        return wide ? QStringLiteral("ER_WEP128Hex") : QStringLiteral("ER_WEP64Hex");
    }
    return wide ? QStringLiteral("ER_WEP128") : QStringLiteral("ER_WEP64");
}

int WepLengthOfKey(const QString &key)
{
    const qsizetype bytes = key.toUtf8().size();
    if (bytes == 5 || bytes == 10)
        return 0;
    if (bytes == 13 || bytes == 26)
        return 1;
    return -1;
}

QString CheckWepKeyBySize(const QString &key)
{
    const int length = WepLengthOfKey(key);
    return length < 0 ? QStringLiteral("ER_WEPKey") : CheckWepKey(length, key);
}

QString CheckPskKey(const QString &key)
{
    // Exactly 64 characters is read as the hexadecimal form only. Any other length must be 8 to 63
    // UTF-8 bytes.
    if (key.size() == PskMaxChars)
        return IsHexText(key) ? QString() : QStringLiteral("ER_PSKKeyHex");
    const qsizetype bytes = key.toUtf8().size();
    if (bytes >= 8 && bytes <= 63)
        return {};
    return QStringLiteral("ER_PSKKey");
}

QString CheckWpsPin(const QString &pin)
{
    return IsValidWpsPin(pin) ? QString() : QStringLiteral("ER_PIN_Code");
}

void ClearWirelessSecurity(WlConfig &wl)
{
    wl.securityMode = 0;
    wl.authMode = 0;
    wl.wepKeyLen = 0;
    wl.wepKeyIndex = 1;
    std::memset(wl.wepKey, 0, sizeof wl.wepKey);
    wl.wpaMode = 2;
    wl.wpaCipher = 2;
    std::memset(wl.wpaPsk, 0, sizeof wl.wpaPsk);
}

QString WpsStatusText(uint32_t s)
{
    static const char *const low[] = {
        "Not used",
        "Idle",
        "WSC Fail(Ignore this if Intel/Marvell registrar used)",
        "Start WSC Process",
        "Received EAPOL-Start",
        "Sending EAP-Req(ID)",
        "Receive EAP-Rsp(ID)",
        "Receive EAP-Req with wrong WSC SMI Vendor Id",
        "Receive EAPReq with wrong WSC Vendor Type",
        "Sending EAP-Req(WSC_START)",
        "Send M1",
        "Received M1",
        "Send M2",
        "Received M2",
        "Received M2D",
        "Send M3",
        "Received M3",
        "Send M4",
        "Received M4",
        "Send M5",
        "Received M5",
        "Send M6",
        "Received M6",
        "Send M7",
        "Received M7",
        "Send M8",
        "Received M8",
        "Processing EAP Response (ACK)",
        "Processing EAP Request (Done)",
        "Processing EAP Response (Done)",
        "Sending EAP-Fail",
        "WSC_ERROR_HASH_FAIL",
        "WSC_ERROR_HMAC_FAIL",
        "WSC_ERROR_DEV_PWD_AUTH_FAIL",
        "Configured",
        "SCAN AP",
        "EAPOL START SENT",
        "WSC_EAP_RSP_DONE_SENT",
        "WAIT PINCODE",
    };
    static const char *const high[] = {
        "PBC:TOO MANY AP",  "PBC:NO AP",         "EAP_FAIL_RECEIVED", "EAP_NONCE_MISMATCH",
        "EAP_INVALID_DATA", "PASSWORD_MISMATCH", "EAP_REQ_WRONG_SMI", "EAP_REQ_WRONG_VENDOR_TYPE",
    };
    // Statuses 0 to 38 index the first table directly: 34 gives "Configured".
    if (s < std::size(low))
        return QString::fromLatin1(low[s]);
    // Statuses from 257 index the second table from 0: 257 gives "PBC:TOO MANY AP", 264 the last
    // entry, and 265 "Unknown".
    if (s >= 257 && s - 257 < std::size(high))
        return QString::fromLatin1(high[s - 257]);
    return QStringLiteral("Unknown");
}

bool WpsIdleMeansDone(bool started, uint32_t startTick, uint32_t nowTick)
{
    // Unsigned subtraction survives a tick wrap. Start 0xFFFFFF00 and now 0x100 give 0x200, which
    // is 512 ms.
    return started && nowTick - startTick <= uint32_t(Timeouts::WpsIdleWindow);
}

bool WpsStatusReportsFailure(uint32_t status)
{
    // WSC_ERROR_HASH_FAIL, _HMAC_FAIL, _DEV_PWD_AUTH_FAIL; PBC:TOO MANY AP to
    // EAP_REQ_WRONG_VENDOR_TYPE.
    return (status >= 31 && status <= 33) || (status >= 257 && status <= 264);
}

bool ShowsLanSetting(const LanConfig &sent, const LanConfig &shown)
{
    // For DHCP only the mode is compared: the addresses read back are whatever the device
    // obtained.
    if (sent.ipMode != 0)
        return shown.ipMode != 0;
    return shown.ipMode == 0 && shown.lanIp == sent.lanIp && shown.lanNetmask == sent.lanNetmask
        && shown.lanGateway == sent.lanGateway;
}

bool ShowsWirelessSetting(const WlConfig &sent, const WlConfig &shown)
{
    // Network name, channel and security mode are compared first for every mode. Key fields are
    // never compared.
    if (WireText(shown.ssid, sizeof shown.ssid) != WireText(sent.ssid, sizeof sent.ssid)
        || shown.stdChannel != sent.stdChannel || shown.securityMode != sent.securityMode)
        return false;
    // Only the fields of the sent security mode are compared: WEP's authentication and key length,
    // or WPA's mode and cipher. None needs nothing more.
    if (sent.securityMode == 1)
        return shown.authMode == sent.authMode && shown.wepKeyLen == sent.wepKeyLen;
    if (sent.securityMode == 2)
        return shown.wpaMode == sent.wpaMode && shown.wpaCipher == sent.wpaCipher;
    return true;
}
