/*
 * Simulates an access-point device that answers the wizard's datagram protocol, for tests of the
 * client side. Handle takes one received datagram through several steps: framing checks,
 * deciphering, classification by opcode and TLVs, and port and login gating. It then applies the
 * options that drop, delay, repeat or zero a request, changes the device's config, and returns an
 * ApOutcome holding replies, timers and a note. Timers from Handle come back later through Fire,
 * which sends an event only if the session or WPS run it belongs to is still current. Login
 * sessions, WPS runs and the shared generation counter tie these calls together.
 */
#include "tools/apsim/ApDevice.h"

#include "app/AddressText.h"
#include "app/utility.h"
#include "protocol/Datagram.h"

#include <cstring>
#include <utility>

namespace {

// Reads four bytes most significant first, e.g. C0 A8 01 0A gives 0xC0A8010A; callers check the
// TLV length is 4 before calling.
uint32_t ReadU32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Views the array's bytes as unsigned without copying; the pointer is only valid while the array
// lives unchanged.
const uint8_t *Bytes(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

// Walks the TLVs of a deciphered request payload.
template<typename Visit> void Walk(const QByteArray &payload, Visit visit)
{
    ParseTlvs(Bytes(payload), static_cast<size_t>(payload.size()),
              [&](const Tlv &tlv) { visit(tlv); });
}

QByteArray TlvText(const Tlv &tlv)
{
    // Copies the TLV value by its explicit length, so zero bytes inside the value are kept.
    return QByteArray(reinterpret_cast<const char *>(tlv.value), tlv.length);
}

// A network name may be any text of up to 32 bytes in UTF-8, without control characters.
bool IsNetworkName(const QByteArray &text)
{
    // Bytes from 0x80 up pass this loop so that multi-byte UTF-8 can; the 32-byte limit is checked
    // by the caller.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
    }
    // Decoding replaces a broken sequence with U+FFFD, so re-encoding differs, e.g. a lone 0xFF
    // comes back as EF BF BD and fails.
    return QString::fromUtf8(text).toUtf8() == text; // no broken sequences
}

bool IsPrintable(const QByteArray &text)
{
    // Only ASCII 0x20 to 0x7E passes, so keys can never hold UTF-8.
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    }
    return true;
}

// What the device accepts as keys: WEP 5 or 13 characters, or 10 or 26 hexadecimal digits;
// a pre-shared key of 8 to 63 characters, or 64 hexadecimal digits.
bool WepKeyLength(const QByteArray &key, int32_t &keyLen)
{
    if (!IsPrintable(key))
        return false;
    const bool hex = IsHexText(QString::fromLatin1(key));
    if (key.size() == 5 || (key.size() == 10 && hex)) {
        keyLen = 0;
        return true;
    }
    if (key.size() == 13 || (key.size() == 26 && hex)) {
        keyLen = 1;
        return true;
    }
    return false;
}

// Any printable text of 8 to 63 characters passes; 64 characters pass only if all are hex digits,
// and other lengths fail.
bool ValidPsk(const QByteArray &key)
{
    if (!IsPrintable(key))
        return false;
    return (key.size() >= 8 && key.size() <= 63)
        || (key.size() == 64 && IsHexText(QString::fromLatin1(key)));
}

// For a contiguous mask, ~mask is a run of low ones, so adding 1 gives a power of two that shares
// no bit with it. E.g. 0xFFFFFF00 gives 0xFF & 0x100 = 0 and passes. 0xFF00FF00 gives 0x00FF00FF &
// 0x00FF0100 = 0x00FF0000 and fails. Mask 0 is refused explicitly because ~0 + 1 wraps to 0.
bool ContiguousMask(uint32_t mask)
{
    const uint32_t inverted = ~mask;
    return mask != 0 && (inverted & (inverted + 1)) == 0;
}

// A host address of the subnet: neither its network nor its broadcast address.
bool HostInSubnet(uint32_t address, uint32_t subnetAddress, uint32_t mask)
{
    // Expects a contiguous mask; the host part is the bits the mask leaves out.
    const uint32_t host = address & ~mask;
    if ((address & mask) != (subnetAddress & mask))
        return false;
    if (~mask <= 1) // /31 and /32 have no network or broadcast address
        return true;
    return host != 0 && host != ~mask;
}

} // namespace

// Gives the short name used in outcome notes; Other and any value not listed fall through to
// "other".
const char *ApRequestName(ApRequest request)
{
    switch (request) {
    case ApRequest::Discover:
        return "discover";
    case ApRequest::Login:
        return "login";
    case ApRequest::Logout:
        return "logout";
    case ApRequest::GetConfig:
        return "getconfig";
    case ApRequest::SetIp:
        return "set-ip";
    case ApRequest::SetWireless:
        return "set-wireless";
    case ApRequest::WpsPbc:
        return "wps-pbc";
    case ApRequest::WpsPin:
        return "wps-pin";
    case ApRequest::SetOther:
        return "setconfig";
    case ApRequest::Other:
        break;
    }
    return "other";
}

// A non-negative opcode pins the selector to that raw opcode and ignores kind; a negative one
// matches on the classified request instead.
bool ApSelector::Matches(uint8_t requestOpcode, ApRequest request) const
{
    if (opcode >= 0)
        return opcode == requestOpcode;
    return kind == request;
}

// config starts as a copy of options.config; reading options.config here relies on options being
// declared before config. dropUsed holds one false flag per drop entry.
CApDevice::CApDevice(ApDeviceOptions o)
    : options(std::move(o)), config(options.config), dropUsed(options.drops.size(), false)
{
}

QByteArray CApDevice::Reply(uint8_t opcode, const QByteArray &payload) const
{
    // Replies carry the device's own MAC; only a discovery reply goes in clear, as a discovery
    // request does.
    QByteArray datagram = BuildDatagram(options.mac, opcode, payload);
    if (opcode != Wire::OP_DISCOVER)
        CipherPayload(datagram, options.password);
    return datagram;
}

// Builds the getconfig reply from the current config; the WEP key and pre-shared key are never
// appended.
QByteArray CApDevice::ConfigPayload() const
{
    const LanConfig &lan = config.lan;
    const WlConfig &wl = config.wl;
    QByteArray p;
    AppendTlvU8(p, Wire::IP_MODE, lan.ipMode ? 1 : 0);
    AppendTlvU32(p, Wire::LAN_IP, lan.lanIp);
    AppendTlvU32(p, Wire::LAN_NETMASK, lan.lanNetmask);
    AppendTlvU32(p, Wire::LAN_GATEWAY, lan.lanGateway);
    // strnlen stops at size - 1, so the fixed buffers yield at most that many bytes even without a
    // closing zero.
    AppendTlv(p, Wire::WL_SSID, wl.ssid, strnlen(wl.ssid, sizeof wl.ssid - 1));
    AppendTlv(p, Wire::WL_CH_LIST, wl.channelList,
              strnlen(reinterpret_cast<const char *>(wl.channelList), sizeof wl.channelList - 1));
    AppendTlvU8(p, Wire::WL_EXT_CH, wl.extChannel);
    AppendTlvU8(p, Wire::WL_STD_CH, wl.stdChannel);
    AppendTlvU8(p, Wire::WL_SECURITY_MODE, static_cast<uint8_t>(wl.securityMode));
    AppendTlvU8(p, Wire::WL_AUTH_MODE, static_cast<uint8_t>(wl.authMode));
    AppendTlvU8(p, Wire::WL_WEPKEY_LEN, static_cast<uint8_t>(wl.wepKeyLen));
    AppendTlvU8(p, Wire::WL_WEPKEY_INDEX, static_cast<uint8_t>(wl.wepKeyIndex));
    AppendTlvU8(p, Wire::WL_WPA_MODE, static_cast<uint8_t>(wl.wpaMode));
    AppendTlvU8(p, Wire::WL_WPA_CIPHER, static_cast<uint8_t>(wl.wpaCipher));
    AppendTlvU32(p, Wire::WL_WPS_PIN, wl.wpsPin);
    return p;
}

// Non-setconfig opcodes map directly; an unknown opcode becomes Other and is later ignored.
ApRequest CApDevice::Classify(uint8_t opcode, const QByteArray &payload) const
{
    switch (opcode) {
    case Wire::OP_DISCOVER:
        return ApRequest::Discover;
    case Wire::OP_LOGIN:
        return ApRequest::Login;
    case Wire::OP_LOGOUT:
        return ApRequest::Logout;
    case Wire::OP_GETCONFIG:
        return ApRequest::GetConfig;
    case Wire::OP_SETCONFIG:
        break;
    default:
        return ApRequest::Other;
    }
    // The four set requests share the opcode; their TLVs tell them apart.
    bool pbc = false, pin = false, ip = false, wireless = false;
    Walk(payload, [&](const Tlv &tlv) {
        switch (tlv.type) {
        case Wire::WL_WPS_PBC:
            pbc = true;
            break;
        case Wire::WL_WPS_PIN:
            pin = true;
            break;
        case Wire::IP_MODE:
            ip = true;
            break;
        case Wire::WL_SSID:
        case Wire::WL_SECURITY_MODE:
            wireless = true;
            break;
        default:
            break;
        }
    });
    // When several markers appear, PBC wins over PIN, PIN over IP, and IP over wireless. E.g. a
    // payload with WL_WPS_PIN and IP_MODE is a WpsPin.
    if (pbc)
        return ApRequest::WpsPbc;
    if (pin)
        return ApRequest::WpsPin;
    if (ip)
        return ApRequest::SetIp;
    if (wireless)
        return ApRequest::SetWireless;
    return ApRequest::SetOther;
}

// Stops at the first matching selector; an empty list gives false.
bool CApDevice::AnyMatch(const std::vector<ApSelector> &list, uint8_t opcode,
                         ApRequest request) const
{
    for (const ApSelector &s : list) {
        if (s.Matches(opcode, request))
            return true;
    }
    return false;
}

// Each drop entry counts its own skipped matches until it has let skip of them through; after that
// it drops every match, or only the next one when once is set. E.g. skip 2 and once: the first two
// matches pass, the third is dropped, and later ones pass unless another entry drops them. Entries
// after the one that drops see no count for that request.
bool CApDevice::Dropped(uint8_t opcode, ApRequest request)
{
    for (size_t i = 0; i < options.drops.size(); ++i) {
        const ApDeviceOptions::Drop &d = options.drops[i];
        if (!d.selector.Matches(opcode, request))
            continue;
        // dropSkipped is sized here on first need, not in the constructor.
        if (dropSkipped.size() < options.drops.size())
            dropSkipped.resize(options.drops.size(), 0);
        if (dropSkipped[i] < d.skip) {
            ++dropSkipped[i];
            continue;
        }
        if (!d.once)
            return true;
        if (!dropUsed[i]) {
            dropUsed[i] = true;
            return true;
        }
    }
    return false;
}

// The last matching entry wins; no match means no delay.
int CApDevice::DelayFor(uint8_t opcode, ApRequest request) const
{
    int delay = 0;
    for (const auto &[selector, ms] : options.delays) {
        if (selector.Matches(opcode, request))
            delay = ms;
    }
    return delay;
}

ApOutcome CApDevice::Handle(const uint8_t *data, size_t size, uint16_t localPort)
{
    ApOutcome out;
    // The same checks the wizard makes, from this side: size, magic, version, total length.
    if (!data || size < size_t(Wire::HeaderSize)) {
        out.note = QStringLiteral("ignored: %1 bytes, shorter than a header").arg(size);
        return out;
    }
    // The first 8 bytes are the magic and byte 8 is the version.
    if (std::memcmp(data, Wire::Magic, 8) != 0 || data[8] != Wire::Version) {
        out.note = QStringLiteral("ignored: not a datagram of the protocol");
        return out;
    }
    const DatagramHeader header = ReadHeader(data);
    // From here the header was readable, so framed, opcode and client are reported even when the
    // datagram is then ignored.
    out.framed = true;
    out.opcode = header.opcode;
    out.client = header.mac;
    // The length must match exactly; both trailing bytes and a short payload are ignored.
    if (size != size_t(Wire::HeaderSize) + header.payloadLength) {
        out.note = QStringLiteral("ignored: payload length %1 but %2 bytes follow the header")
                       .arg(header.payloadLength)
                       .arg(size - Wire::HeaderSize);
        return out;
    }
    // Datagrams built with this device's MAC, such as its own replies, are never answered.
    if (header.mac == options.mac) {
        out.note = QStringLiteral("ignored: carries this device's own MAC address");
        return out;
    }

    // Every request but a discovery travels enciphered under the password.
    QByteArray payload(reinterpret_cast<const char *>(data) + Wire::HeaderSize,
                       header.payloadLength);
    // The whole datagram is ciphered again to recover the plain payload, so CipherPayload is used
    // as its own inverse here; an empty payload is left as is.
    if (header.opcode != Wire::OP_DISCOVER && !payload.isEmpty()) {
        QByteArray datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
        CipherPayload(datagram, options.password);
        payload = datagram.mid(Wire::HeaderSize);
    }
    out.request = Classify(header.opcode, payload);
    const char *name = ApRequestName(out.request);

    // Discover and Login are taken only on the listen port; every other request needs a session
    // and must come on the reply port that the login reply named.
    const bool onListenPort = localPort == options.listenPort;
    const bool onSessionPort = localPort == options.replyPort;
    switch (out.request) {
    case ApRequest::Other:
        out.note = QStringLiteral("ignored: opcode %1 is no request").arg(header.opcode);
        return out;
    case ApRequest::Discover:
    case ApRequest::Login:
        if (!onListenPort) {
            out.note = QStringLiteral("ignored: %1 on port %2, expected on %3")
                           .arg(QLatin1String(name))
                           .arg(localPort)
                           .arg(options.listenPort);
            return out;
        }
        break;
    default:
        // Logged-in requests: only from a client logged in here, on the port named to it.
        if (!IsLoggedIn(header.mac)) {
            out.note = QStringLiteral("ignored: %1 from a client that is not logged in")
                           .arg(QLatin1String(name));
            return out;
        }
        if (!onSessionPort) {
            out.note = QStringLiteral("ignored: %1 on port %2, the login named port %3")
                           .arg(QLatin1String(name))
                           .arg(localPort)
                           .arg(options.replyPort);
            return out;
        }
        break;
    }

    // A login names the device it is for; one for another device is none of ours.
    if (out.request == ApRequest::Login) {
        bool ours = false;
        // The last DEV_MAC TLV of length 6 decides; with none the login is refused. A wrong
        // password deciphers to other bytes, so the MAC does not match either.
        Walk(payload, [&](const Tlv &tlv) {
            if (tlv.type == Wire::DEV_MAC && tlv.length == 6)
                ours = std::memcmp(tlv.value, options.mac.data(), 6) == 0;
        });
        if (!ours) {
            out.note = QStringLiteral("ignored: login for another device (or another password)");
            return out;
        }
    }

    // Drops are checked only after all gating, so ignored datagrams never use up a skip count or a
    // once flag.
    if (Dropped(header.opcode, out.request)) {
        out.note = QStringLiteral("dropped %1 on purpose: no effect, no answer")
                       .arg(QLatin1String(name));
        return out;
    }
    out.handled = true;
    // HandleLogin works out its own result-zero flag; this one serves logout and the set requests.
    const bool zero = AnyMatch(options.resultZero, header.opcode, out.request);

    QByteArray reply;
    switch (out.request) {
    case ApRequest::Discover: {
        QByteArray p;
        AppendTlv(p, Wire::DEV_NAME, options.name.constData(), size_t(options.name.size()));
        reply = Reply(Wire::OP_DISCOVER, p);
        out.note = QStringLiteral("discover: name \"%1\"").arg(QString::fromUtf8(options.name));
        break;
    }
    case ApRequest::Login:
        HandleLogin(payload, out);
        break;
    case ApRequest::Logout: {
        QByteArray p;
        AppendTlvU8(p, Wire::TLVTYPE_OTHER_RESULT, zero ? 0 : 1);
        // With a forced result 0 the session stays, so the client remains logged in.
        if (!zero)
            sessions.erase(header.mac);
        reply = Reply(Wire::OP_LOGOUT, p);
        out.note = QStringLiteral("logout: result %1").arg(zero ? 0 : 1);
        break;
    }
    case ApRequest::GetConfig:
        reply = Reply(Wire::OP_GETCONFIG, ConfigPayload());
        // Every field the reply shows, so that a test can hold a client's report against what
        // this device holds (the keys stay out: the reply never carries them).
        out.note = QStringLiteral("getconfig: ssid \"%1\", ip mode %2, address %3, netmask %4, "
                                  "gateway %5, channel %6, security %7, auth %8, wep length %9, ")
                       .arg(QString::fromUtf8(config.wl.ssid))
                       .arg(config.lan.ipMode)
                       .arg(DottedText(config.lan.lanIp), DottedText(config.lan.lanNetmask),
                            DottedText(config.lan.lanGateway))
                       .arg(config.wl.stdChannel)
                       .arg(config.wl.securityMode)
                       .arg(config.wl.authMode)
                       .arg(config.wl.wepKeyLen)
            + QStringLiteral("wpa mode %1, cipher %2")
                  .arg(config.wl.wpaMode)
                  .arg(config.wl.wpaCipher);
        break;
    default: { // the set requests
        QString why;
        // A forced result 0 skips ApplySet entirely, so the config is not changed.
        const bool ok = !zero && ApplySet(out.request, payload, why);
        QByteArray p;
        AppendTlvU8(p, Wire::TLVTYPE_OTHER_RESULT, ok ? 1 : 0);
        reply = Reply(Wire::OP_SETCONFIG, p);
        out.note = QStringLiteral("%1: result %2%3")
                       .arg(QLatin1String(name))
                       .arg(ok ? 1 : 0)
                       .arg(zero                ? QStringLiteral(" (result 0 on request)")
                                : why.isEmpty() ? QString()
                                                : QStringLiteral(" (") + why + u')');
        // Each accepted WPS request starts a new run number for that client; timers of an earlier
        // run then fail the check in Fire.
        if (ok && (out.request == ApRequest::WpsPbc || out.request == ApRequest::WpsPin)) {
            const uint64_t run = ++generation;
            wpsRuns[header.mac] = run;
            for (const ApWpsStep &step : options.wpsScript)
                out.timers.push_back(
                    {ApTimerKind::WpsStatus, step.atMs, header.mac, step.status, run});
        }
        break;
    }
    }
    // Login pushes its own replies in HandleLogin and leaves reply empty, so they are not added
    // twice here.
    if (!reply.isEmpty()) {
        const int delay = DelayFor(header.opcode, out.request);
        out.replies.push_back({reply, delay});
        if (AnyMatch(options.twice, header.opcode, out.request))
            out.replies.push_back({reply, delay});
    }
    if (options.flood > 0 && options.floodOn.Matches(header.opcode, out.request))
        out.flood = options.flood;
    return out;
}

// The login succeeds only when the phrase matches and neither refuseLogin nor result zero applies.
// A failed login removes any session the client had, which logs it out.
void CApDevice::HandleLogin(const QByteArray &payload, ApOutcome &out)
{
    bool phrase = false;
    Walk(payload, [&](const Tlv &tlv) {
        // The last TLVTYPE_OTHER_AUTH TLV decides; its length must equal sizeof AuthPhrase - 1.
        if (tlv.type == Wire::TLVTYPE_OTHER_AUTH)
            phrase = tlv.length == sizeof Wire::AuthPhrase - 1
                && std::memcmp(tlv.value, Wire::AuthPhrase, tlv.length) == 0;
    });
    const bool zero = AnyMatch(options.resultZero, Wire::OP_LOGIN, ApRequest::Login);
    const bool ok = phrase && !options.refuseLogin && !zero;
    if (ok) {
        // The session number comes from the same counter as the WPS runs, so a connect time-out
        // timer can later tell whether this session is still the current one.
        const uint64_t session = ++generation;
        sessions[out.client] = session;
        if (options.connectTimeoutAfterMs >= 0)
            out.timers.push_back({ApTimerKind::ConnectTimeout, options.connectTimeoutAfterMs,
                                  out.client, 0, session});
    } else {
        sessions.erase(out.client);
    }
    QByteArray p;
    AppendTlvU8(p, Wire::TLVTYPE_OTHER_RESULT, ok ? 1 : 0);
    // The reply names the reply port even when the login fails.
    AppendTlvU16(p, Wire::TLVTYPE_OTHER_PORT, options.replyPort);
    const int delay = DelayFor(Wire::OP_LOGIN, ApRequest::Login);
    const QByteArray reply = Reply(Wire::OP_LOGIN, p);
    out.replies.push_back({reply, delay});
    if (AnyMatch(options.twice, Wire::OP_LOGIN, ApRequest::Login))
        out.replies.push_back({reply, delay});
    out.note = QStringLiteral("login: result %1, port %2%3")
                   .arg(ok ? 1 : 0)
                   .arg(options.replyPort)
                   .arg(!phrase                   ? QStringLiteral(" (wrong phrase)")
                            : options.refuseLogin ? QStringLiteral(" (refused on request)")
                            : zero                ? QStringLiteral(" (result 0 on request)")
                                                  : QString());
}

// PBC has no value to check and always succeeds without changing config; SetOther always fails.
bool CApDevice::ApplySet(ApRequest request, const QByteArray &payload, QString &why)
{
    switch (request) {
    case ApRequest::SetIp:
        return ApplyIp(payload, why);
    case ApRequest::SetWireless:
        return ApplyWireless(payload, why);
    case ApRequest::WpsPbc:
        return true;
    case ApRequest::WpsPin:
        return ApplyWpsPin(payload, why);
    default:
        why = QStringLiteral("no setting this device knows");
        return false;
    }
}

bool CApDevice::ApplyIp(const QByteArray &payload, QString &why)
{
    int mode = -1;
    bool hasIp = false, hasMask = false;
    uint32_t ip = 0, mask = 0, gateway = 0;
    bool bad = false;
    // A short or overlong TLV marks the setting as malformed. An IP_MODE of length 0 also leaves
    // mode at -1, and a missing gateway stays 0.
    Walk(payload, [&](const Tlv &tlv) {
        switch (tlv.type) {
        case Wire::IP_MODE:
            bad |= tlv.length != 1;
            if (tlv.length >= 1)
                mode = tlv.value[0] ? 1 : 0;
            break;
        case Wire::LAN_IP:
        case Wire::LAN_NETMASK:
        case Wire::LAN_GATEWAY:
            if (tlv.length != 4) {
                bad = true;
                break;
            }
            if (tlv.type == Wire::LAN_IP) {
                ip = ReadU32(tlv.value);
                hasIp = true;
            } else if (tlv.type == Wire::LAN_NETMASK) {
                mask = ReadU32(tlv.value);
                hasMask = true;
            } else {
                gateway = ReadU32(tlv.value);
            }
            break;
        default:
            break;
        }
    });
    if (bad || mode < 0) {
        why = QStringLiteral("malformed IP setting");
        return false;
    }
    // With DHCP the address fields are not checked and the stored ones are kept.
    if (mode == 1) { // DHCP: the addresses stay until a server gives new ones
        config.lan.ipMode = 1;
        return true;
    }
    if (!hasIp || !hasMask || !ContiguousMask(mask) || !HostInSubnet(ip, ip, mask)) {
        why = QStringLiteral("invalid address or netmask");
        return false;
    }
    if (gateway != 0 && (gateway == ip || !HostInSubnet(gateway, ip, mask))) {
        why = QStringLiteral("gateway outside the subnet");
        return false;
    }
    config.lan.ipMode = 0;
    config.lan.lanIp = ip;
    config.lan.lanNetmask = mask;
    config.lan.lanGateway = gateway;
    return true;
}

bool CApDevice::ApplyWireless(const QByteArray &payload, QString &why)
{
    // Changes go to a copy and reach config only when every check passes, so a refused request
    // leaves nothing half-applied. Fields absent from the payload keep their current values.
    WlConfig wl = config.wl;
    QByteArray ssid, wepKey, psk;
    bool hasSsid = false, hasSecurity = false, bad = false;
    // Takes a one-byte TLV into any integer field; any other length marks the whole request
    // malformed.
    auto byte = [&](const Tlv &tlv, auto &field) {
        if (tlv.length != 1)
            bad = true;
        else
            field = tlv.value[0];
    };
    Walk(payload, [&](const Tlv &tlv) {
        switch (tlv.type) {
        case Wire::WL_SSID:
            ssid = TlvText(tlv);
            hasSsid = true;
            break;
        case Wire::WL_STD_CH:
            byte(tlv, wl.stdChannel);
            break;
        case Wire::WL_EXT_CH:
            byte(tlv, wl.extChannel);
            break;
        case Wire::WL_SECURITY_MODE:
            byte(tlv, wl.securityMode);
            hasSecurity = true;
            break;
        case Wire::WL_AUTH_MODE:
            byte(tlv, wl.authMode);
            break;
        case Wire::WL_WEPKEY:
            wepKey = TlvText(tlv);
            break;
        case Wire::WL_WEPKEY_INDEX:
            byte(tlv, wl.wepKeyIndex);
            break;
        case Wire::WL_WPA_MODE:
            byte(tlv, wl.wpaMode);
            break;
        case Wire::WL_WPA_CIPHER:
            byte(tlv, wl.wpaCipher);
            break;
        case Wire::WL_WPA_PSK:
            psk = TlvText(tlv);
            break;
        default:
            break;
        }
    });
    if (bad || !hasSsid || !hasSecurity) {
        why = QStringLiteral("malformed wireless setting");
        return false;
    }
    if (ssid.isEmpty() || ssid.size() > 32 || !IsNetworkName(ssid)) {
        why = QStringLiteral("invalid network name");
        return false;
    }
    // Channel 0 skips the check; any other channel must appear as a byte in the device's
    // zero-terminated channel list.
    if (wl.stdChannel != 0
        && !std::memchr(config.wl.channelList, wl.stdChannel,
                        strnlen(reinterpret_cast<const char *>(config.wl.channelList),
                                sizeof config.wl.channelList - 1))) {
        why = QStringLiteral("channel %1 not in the channel list").arg(wl.stdChannel);
        return false;
    }
    switch (wl.securityMode) {
    // With no security the stored keys are left as they were.
    case 0:
        break;
    case 1:
        // WepKeyLength also stores the key-length code in wl.wepKeyLen.
        if (wl.authMode < 0 || wl.authMode > 2 || !WepKeyLength(wepKey, wl.wepKeyLen)) {
            why = QStringLiteral("invalid WEP key or authentication");
            return false;
        }
        std::memset(wl.wepKey, 0, sizeof wl.wepKey);
        std::memcpy(wl.wepKey, wepKey.constData(), size_t(wepKey.size()));
        break;
    case 2:
    // Modes 2 and 3 share the same checks and the same stored pre-shared key.
    case 3:
        if (wl.wpaMode < 0 || wl.wpaMode > 2 || wl.wpaCipher < 0 || wl.wpaCipher > 2
            || !ValidPsk(psk)) {
            why = QStringLiteral("invalid pre-shared key, WPA mode or cipher");
            return false;
        }
        std::memset(wl.wpaPsk, 0, sizeof wl.wpaPsk);
        std::memcpy(wl.wpaPsk, psk.constData(), size_t(psk.size()));
        break;
    default:
        why = QStringLiteral("unknown security mode %1").arg(wl.securityMode);
        return false;
    }
    // The buffer is cleared first so a shorter name leaves no bytes of the previous one.
    std::memset(wl.ssid, 0, sizeof wl.ssid);
    std::memcpy(wl.ssid, ssid.constData(), size_t(ssid.size()));
    config.wl = wl;
    return true;
}

bool CApDevice::ApplyWpsPin(const QByteArray &payload, QString &why)
{
    QByteArray pin;
    // The last WL_WPS_PIN TLV decides; without one the PIN is empty and refused.
    Walk(payload, [&](const Tlv &tlv) {
        if (tlv.type == Wire::WL_WPS_PIN)
            pin = TlvText(tlv);
    });
    bool digits = pin.size() == 8;
    for (char c : pin)
        digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        why = QStringLiteral("the PIN is not eight digits");
        return false;
    }
    // Leading zeros are allowed, e.g. "01234567" is stored as 1234567.
    config.wl.enrolleePin = pin.toUInt();
    return true;
}

// Runs when a timer from Handle elapses and returns the event datagram to send, or an empty array
// when the timer is stale. E.g. a login gets session 3 and its timer carries 3; a second login
// sets 5, so the timer with 3 finds a mismatch. A logout removes the entry, which also makes the
// timer stale.
QByteArray CApDevice::Fire(const ApTimer &timer, QString &note)
{
    QByteArray p;
    if (timer.kind == ApTimerKind::ConnectTimeout) {
        auto it = sessions.find(timer.client);
        if (it == sessions.end() || it->second != timer.generation) {
            note = QStringLiteral("login end: superseded");
            return {};
        }
        sessions.erase(it);
        AppendTlvU8(p, Wire::TLVTYPE_OTHER_CONNECTTIMEOUT, 1);
        note = QStringLiteral("event: login ended (connect time-out)");
    } else {
        // The WPS run is not removed here, so every step of the current run's script still fires
        // in turn.
        auto it = wpsRuns.find(timer.client);
        if (it == wpsRuns.end() || it->second != timer.generation) {
            note = QStringLiteral("WPS status %1: superseded").arg(timer.status);
            return {};
        }
        AppendTlvU32(p, Wire::TLVTYPE_OTHER_WPS_STATUS, timer.status);
        note = QStringLiteral("event: WPS status %1").arg(timer.status);
    }
    return Reply(Wire::OP_EVENT, p);
}
