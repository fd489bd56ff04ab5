/*
 * Turns the simulator's command line into ApSimOptions: global settings plus a list of devices,
 * each starting from DefaultApDevice. ParseApSimArgs walks the arguments, splits an inline
 * "--name=value", and dispatches each one either to a table of value-less flags or to a table of
 * handlers. Those handlers write into the last device in the list, and a second --mac, or a
 * --device that follows device options, appends a new one. ParseSelector, ParseWpsScript and
 * ParseChannelList parse the misbehaviour and channel values. After the loop the listen port is
 * copied into every device and duplicate MAC addresses are rejected. ApSimUsage holds the matching
 * help text.
 */
#include "tools/apsim/ApOptions.h"

#include "app/AddressText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace {

// Accepts only a base-10 number no greater than max and leaves value untouched on failure; "300"
// with max 255 fails.
bool ParseUInt(const QString &text, uint32_t max, uint32_t &value)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 10);
    if (!ok || v > max)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// A word from a table, or the number itself.
bool ParseChoice(const QString &text, const std::map<QString, int> &words, int max, int32_t &out)
{
    // The lookup lowercases the text, so table keys must be lowercase. A number falls back to the
    // max check: "--security 4" is accepted, but "--ip-mode 2" is rejected because its max is 1.
    auto it = words.find(text.toLower());
    if (it != words.end()) {
        out = it->second;
        return true;
    }
    uint32_t v = 0;
    if (!ParseUInt(text, uint32_t(max), v))
        return false;
    out = int32_t(v);
    return true;
}

// Zero-fills the whole field and copies at most size - 1 bytes, so the field always ends in a NUL
// and longer text is cut silently. Callers check the length themselves afterwards, and size must
// be at least 1.
void CopyText(char *field, size_t size, const QByteArray &text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.constData(), std::min(size - 1, size_t(text.size())));
}

} // namespace

ApDeviceOptions DefaultApDevice(int index)
{
    ApDeviceOptions d;
    // The last byte is index + 1, so devices 0, 1 and 2 end in 01, 02 and 03. The cast wraps:
    // index 256 repeats index 0's address, which the duplicate check in ParseApSimArgs would then
    // reject.
    d.mac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, static_cast<uint8_t>(index + 1)};
    d.name = "QRX-502WB";
    LanConfig &lan = d.config.lan;
    lan.ipMode = 0;
    lan.lanIp = 0xC0A801FE; // 192.168.1.254
    lan.lanNetmask = 0xFFFFFF00;
    lan.lanGateway = 0xC0A80101; // 192.168.1.1
    WlConfig &wl = d.config.wl;
    CopyText(wl.ssid, sizeof wl.ssid, "wireless");
    // Only the first 11 entries are written: channels 1 to 11.
    for (uint8_t ch = 1; ch <= 11; ++ch)
        wl.channelList[ch - 1] = ch;
    wl.stdChannel = 6;
    wl.wpsPin = 12345670; // a PIN with a valid WPS checksum
    // Each pair is a status and its time in ms, from 0 up to 1500 ms after the accepted WPS
    // request.
    d.wpsScript = {{3, 0}, {9, 300}, {10, 600}, {12, 900}, {34, 1500}};
    return d;
}

// Names set both opcode and kind. The set-* and wps-* names use opcode -1, so ApSelector::Matches
// goes by kind, while "setconfig" uses opcode 4 and so matches every set request. A plain number
// such as "7" becomes {7, Other}.
bool ParseSelector(const QString &text, ApSelector &selector)
{
    static const std::map<QString, ApSelector> names {
        {QStringLiteral("discover"), {0, ApRequest::Discover}},
        {QStringLiteral("login"), {1, ApRequest::Login}},
        {QStringLiteral("logout"), {2, ApRequest::Logout}},
        {QStringLiteral("getconfig"), {3, ApRequest::GetConfig}},
        {QStringLiteral("setconfig"), {4, ApRequest::SetOther}},
        {QStringLiteral("set-ip"), {-1, ApRequest::SetIp}},
        {QStringLiteral("set-wireless"), {-1, ApRequest::SetWireless}},
        {QStringLiteral("wps-pbc"), {-1, ApRequest::WpsPbc}},
        {QStringLiteral("wps-pin"), {-1, ApRequest::WpsPin}},
    };
    auto it = names.find(text.toLower());
    if (it != names.end()) {
        selector = it->second;
        return true;
    }
    uint32_t op = 0;
    if (!ParseUInt(text, 255, op))
        return false;
    selector = {int(op), ApRequest::Other};
    return true;
}

// "3@0, 9@300" gives two steps: items are split on commas with empty ones skipped, trimmed, then
// split on '@' into exactly two numbers, with the time capped at 24 hours. Empty text succeeds
// with no steps, and steps changes only on success.
bool ParseWpsScript(const QString &text, std::vector<ApWpsStep> &steps)
{
    std::vector<ApWpsStep> out;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.trimmed().split(u'@');
        uint32_t status = 0, at = 0;
        if (parts.size() != 2 || !ParseUInt(parts[0], UINT32_MAX, status)
            || !ParseUInt(parts[1], 24 * 3600 * 1000, at))
            return false;
        out.push_back({status, int(at)});
    }
    steps = std::move(out);
    return true;
}

// Items are single channels or from-to ranges: "1-11,36" gives 12 channels. "1-2-3", channel 0 and
// reversed ranges fail, while repeats such as "1,1" are kept. At most 255 channels fit, so the
// 256-entry list always ends in a zero; the list is cleared and written only on success.
bool ParseChannelList(const QString &text, uint8_t (&list)[256])
{
    std::vector<uint8_t> channels;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList range = item.trimmed().split(u'-');
        uint32_t from = 0, to = 0;
        if (range.size() > 2 || !ParseUInt(range[0], 255, from) || !ParseUInt(range.last(), 255, to)
            || from == 0 || to < from)
            return false;
        for (uint32_t ch = from; ch <= to; ++ch)
            channels.push_back(uint8_t(ch));
    }
    if (channels.empty() || channels.size() > 255)
        return false;
    std::memset(list, 0, sizeof list);
    std::memcpy(list, channels.data(), channels.size());
    return true;
}

// The REQ words in the misbehaviour section are the names in ParseSelector's table, and the 5432
// defaults are the ones ParseApSimArgs applies.
QString ApSimUsage()
{
    // Lines stay within 72 columns: the manual page is rendered from this text.
    return QStringLiteral(
        "usage: qrx-apsim [GLOBAL OPTIONS] [--device] DEVICE OPTIONS\n"
        "                 [--device DEVICE OPTIONS ...]\n"
        "       qrx-apsim --help | --version\n"
        "\n"
        "Simulated QRX-502WB access points on UDP port 5432, for trying the\n"
        "wizard and qrx-cli without a device. Prints one line starting with\n"
        "\"ready\" when its sockets are bound, then runs until it is ended by a\n"
        "signal. Each --mac (or --device) starts the options of another device\n"
        "in the same process; a device's options follow its --mac.\n"
        "\n"
        "Global options:\n"
        "  --verbose            log every request and reply on stderr\n"
        "  --port P             the port to listen on (5432)\n"
        "  --client-port P      the port broadcast answers go to (5433)\n"
        "  --bind ADDR          the address to listen on (0.0.0.0)\n"
        "  --seed N             the junk generator's seed\n"
        "  -h, --help           show this help\n"
        "  --version            show the version\n"
        "\n"
        "Device options:\n"
        "  --mac MAC --name NAME --password PW\n"
        "  --port-reply P       the port named in login replies\n"
        "  --reply-broadcast    answer to 255.255.255.255 on the request's adapter\n"
        "  --ip-mode dhcp|static --ip IP --netmask MASK --gateway GW\n"
        "  --ssid SSID --channels 1-11 --channel N --ext-channel N\n"
        "  --security none|wep|wpa-psk|wpa --auth open|shared|auto\n"
        "  --wep-key KEY --wpa-mode wpa|wpa2|auto --cipher tkip|aes|auto\n"
        "  --psk KEY --wps-pin N\n"
        "\n"
        "Misbehaviour, REQ being discover, login, logout, getconfig, setconfig\n"
        "(every set request), set-ip, set-wireless, wps-pbc, wps-pin or an\n"
        "opcode number:\n"
        "  --refuse-login       answer every login with result 0\n"
        "  --drop REQ[:once|:after=N]\n"
        "                       lose such requests: always, once, or after N\n"
        "  --delay REQ:MS       answer late\n"
        "  --twice REQ          answer twice\n"
        "  --result-zero REQ    answer with result 0, applying nothing\n"
        "  --connect-timeout-after MS\n"
        "                       end each login with a time-out event after MS\n"
        "  --wps-script STATUS@MS,...\n"
        "                       WPS status events after an accepted WPS request\n"
        "  --flood N            N junk datagrams after each discovery\n"
        "  --flood-on REQ       ... after each such request instead\n"
        "  --flood-rate PER-SECOND\n"
        "                       junk datagrams continuously\n");
}

// All work happens on the local o, so on any failure the caller's options stay unchanged. Partial
// writes made by a failing handler are thrown away with it. For --help, -h and --version the
// function returns false with error set to "help" or "--version".
bool ParseApSimArgs(const QStringList &args, ApSimOptions &options, QString &error)
{
    ApSimOptions o;
    // A default device is already present, so device options given before any --mac apply to
    // device 0.
    o.devices.push_back(DefaultApDevice(0));
    // The first --mac fills the current device; a second one starts a new device.
    bool macGiven = false;
    // Kept outside the devices because it is applied to all of them after the loop.
    uint16_t listenPort = 5432;

    auto dev = [&]() -> ApDeviceOptions & { return o.devices.back(); };
    // Passing the current size as index gives the new device the next default MAC address, and
    // clearing macGiven lets the next --mac fill it.
    auto newDevice = [&] {
        o.devices.push_back(DefaultApDevice(int(o.devices.size())));
        macGiven = false;
    };
    auto port = [](const QString &v, uint16_t &p) {
        uint32_t n = 0;
        if (!ParseUInt(v, 65535, n) || n == 0)
            return false;
        p = uint16_t(n);
        return true;
    };
    auto ms = [](const QString &v, int &out) {
        uint32_t n = 0;
        if (!ParseUInt(v, 24 * 3600 * 1000, n))
            return false;
        out = int(n);
        return true;
    };
    // Splits at the last colon: "login:500" gives the login selector and 500 ms. The colon must
    // not come first, so ":500" fails.
    auto selectorMs = [&](const QString &v, ApSelector &s, int &out) {
        const int colon = v.lastIndexOf(u':');
        return colon > 0 && ParseSelector(v.left(colon), s) && ms(v.mid(colon + 1), out);
    };
    auto ip = [](const QString &v, uint32_t &field) { return ParseDotted(v, field); };

    using Handler = std::function<bool(const QString &)>;
    const std::map<QString, Handler> withValue {
        {QStringLiteral("--port"), [&](const QString &v) { return port(v, listenPort); }},
        {QStringLiteral("--client-port"), [&](const QString &v) { return port(v, o.clientPort); }},
        {QStringLiteral("--bind"),
         [&](const QString &v) {
             // QHostAddress also parses IPv6 text, but only an IPv4 address is accepted.
             return o.bind.setAddress(v) && o.bind.protocol() == QAbstractSocket::IPv4Protocol;
         }},
        {QStringLiteral("--seed"),
         [&](const QString &v) { return ParseUInt(v, UINT32_MAX, o.seed); }},
        {QStringLiteral("--mac"),
         [&](const QString &v) {
             // "--mac A --name x --mac B" gives device 0 address A and name x, and device 1
             // address B.
             if (macGiven)
                 newDevice();
             macGiven = true;
             return ParseMac(v, dev().mac);
         }},
        {QStringLiteral("--name"),
         [&](const QString &v) {
             dev().name = v.toUtf8();
             // The 255 limit counts UTF-8 bytes, not characters.
             return dev().name.size() <= 255;
         }},
        {QStringLiteral("--password"),
         [&](const QString &v) {
             dev().password = v.toUtf8();
             return true;
         }},
        {QStringLiteral("--port-reply"),
         [&](const QString &v) { return port(v, dev().replyPort); }},
        {QStringLiteral("--ip-mode"),
         [&](const QString &v) {
             return ParseChoice(v, {{QStringLiteral("dhcp"), 1}, {QStringLiteral("static"), 0}}, 1,
                                dev().config.lan.ipMode);
         }},
        {QStringLiteral("--ip"), [&](const QString &v) { return ip(v, dev().config.lan.lanIp); }},
        {QStringLiteral("--netmask"),
         [&](const QString &v) { return ip(v, dev().config.lan.lanNetmask); }},
        {QStringLiteral("--gateway"),
         [&](const QString &v) { return ip(v, dev().config.lan.lanGateway); }},
        {QStringLiteral("--ssid"),
         [&](const QString &v) {
             // QString::toLatin1 turns characters outside Latin-1 into '?'. The field is written
             // first, then empty or longer than 32 bytes fails.
             const QByteArray s = v.toLatin1();
             CopyText(dev().config.wl.ssid, sizeof dev().config.wl.ssid, s);
             return !s.isEmpty() && s.size() <= 32;
         }},
        {QStringLiteral("--channels"),
         [&](const QString &v) { return ParseChannelList(v, dev().config.wl.channelList); }},
        {QStringLiteral("--channel"),
         [&](const QString &v) {
             uint32_t n = 0;
             const bool ok = ParseUInt(v, 255, n);
             dev().config.wl.stdChannel = uint8_t(n);
             return ok;
         }},
        {QStringLiteral("--ext-channel"),
         [&](const QString &v) {
             uint32_t n = 0;
             const bool ok = ParseUInt(v, 255, n);
             dev().config.wl.extChannel = uint8_t(n);
             return ok;
         }},
        {QStringLiteral("--security"),
         [&](const QString &v) {
             return ParseChoice(v,
                                {{QStringLiteral("none"), 0},
                                 {QStringLiteral("wep"), 1},
                                 {QStringLiteral("wpa-psk"), 2},
                                 {QStringLiteral("wpa"), 3}},
                                255, dev().config.wl.securityMode);
         }},
        {QStringLiteral("--auth"),
         [&](const QString &v) {
             return ParseChoice(v,
                                {{QStringLiteral("open"), 0},
                                 {QStringLiteral("shared"), 1},
                                 {QStringLiteral("auto"), 2}},
                                255, dev().config.wl.authMode);
         }},
        {QStringLiteral("--wep-key"),
         [&](const QString &v) {
             const QByteArray k = v.toLatin1();
             CopyText(dev().config.wl.wepKey, sizeof dev().config.wl.wepKey, k);
             // wepKeyLen is 1 only for keys of exactly 13 or 26 characters and 0 for every other
             // length.
             dev().config.wl.wepKeyLen = k.size() == 13 || k.size() == 26 ? 1 : 0;
             return k.size() < 128;
         }},
        {QStringLiteral("--wpa-mode"),
         [&](const QString &v) {
             return ParseChoice(v,
                                {{QStringLiteral("wpa"), 0},
                                 {QStringLiteral("wpa2"), 1},
                                 {QStringLiteral("auto"), 2}},
                                255, dev().config.wl.wpaMode);
         }},
        {QStringLiteral("--cipher"),
         [&](const QString &v) {
             return ParseChoice(v,
                                {{QStringLiteral("tkip"), 0},
                                 {QStringLiteral("aes"), 1},
                                 {QStringLiteral("auto"), 2}},
                                255, dev().config.wl.wpaCipher);
         }},
        {QStringLiteral("--psk"),
         [&](const QString &v) {
             const QByteArray k = v.toLatin1();
             CopyText(dev().config.wl.wpaPsk, sizeof dev().config.wl.wpaPsk, k);
             return k.size() < 128;
         }},
        {QStringLiteral("--wps-pin"),
         [&](const QString &v) { return ParseUInt(v, UINT32_MAX, dev().config.wl.wpsPin); }},
        {QStringLiteral("--drop"),
         [&](const QString &v) {
             // ":once" is stripped only from the very end, and then ":after=N".
             // "login:after=2:once" sets both, but "login:once:after=2" leaves "login:once" as the
             // selector, which fails.
             ApDeviceOptions::Drop d;
             QString sel = v;
             if (sel.endsWith(QStringLiteral(":once"))) {
                 d.once = true;
                 sel.chop(5);
             }
             // REQ:after=N: the first N such requests are answered, the later ones lost.
             const qsizetype after = sel.indexOf(QStringLiteral(":after="));
             if (after >= 0) {
                 uint32_t n = 0;
                 if (!ParseUInt(sel.mid(after + 7), 1000000, n))
                     return false;
                 d.skip = int(n);
                 sel.truncate(after);
             }
             dev().drops.push_back(d);
             return ParseSelector(sel, dev().drops.back().selector);
         }},
        {QStringLiteral("--delay"),
         [&](const QString &v) {
             // A default pair is appended first and then filled in place.
             dev().delays.push_back({});
             return selectorMs(v, dev().delays.back().first, dev().delays.back().second);
         }},
        {QStringLiteral("--result-zero"),
         [&](const QString &v) {
             dev().resultZero.push_back({});
             return ParseSelector(v, dev().resultZero.back());
         }},
        {QStringLiteral("--twice"),
         [&](const QString &v) {
             dev().twice.push_back({});
             return ParseSelector(v, dev().twice.back());
         }},
        {QStringLiteral("--connect-timeout-after"),
         [&](const QString &v) { return ms(v, dev().connectTimeoutAfterMs); }},
        {QStringLiteral("--wps-script"),
         [&](const QString &v) { return ParseWpsScript(v, dev().wpsScript); }},
        {QStringLiteral("--flood"),
         [&](const QString &v) {
             uint32_t n = 0;
             const bool ok = ParseUInt(v, 1000000, n);
             dev().flood = int(n);
             return ok;
         }},
        {QStringLiteral("--flood-on"),
         [&](const QString &v) { return ParseSelector(v, dev().floodOn); }},
        {QStringLiteral("--flood-rate"),
         [&](const QString &v) {
             uint32_t n = 0;
             const bool ok = ParseUInt(v, 1000000, n);
             dev().floodRate = int(n);
             return ok;
         }},
    };
    // These take no value: "--verbose=1" skips this table, is not found among the value options,
    // and is reported as unknown.
    const std::map<QString, std::function<void()>> flags {
        {QStringLiteral("--verbose"), [&] { o.verbose = true; }},
        {QStringLiteral("--reply-broadcast"), [&] { dev().replyBroadcast = true; }},
        {QStringLiteral("--refuse-login"), [&] { dev().refuseLogin = true; }},
    };

    // Never cleared: the first --device before any device option keeps device 0, and every later
    // --device appends a device.
    bool anyDeviceOption = false;
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        QString value;
        bool inlineValue = false;
        // Splits at the first '=', so "--name=a=b" gives the value "a=b"; arguments with a single
        // dash are never split.
        if (name.startsWith(QStringLiteral("--")) && name.contains(u'=')) {
            value = name.mid(name.indexOf(u'=') + 1);
            name = name.left(name.indexOf(u'='));
            inlineValue = true;
        }
        if (name == QStringLiteral("--help") || name == QStringLiteral("-h")
            || name == QStringLiteral("--version")) {
            error = name == QStringLiteral("--version") ? name : QStringLiteral("help");
            return false;
        }
        if (name == QStringLiteral("--device")) {
            if (anyDeviceOption)
                newDevice();
            anyDeviceOption = true;
            continue;
        }
        // --verbose is global, so it alone does not count as a device option.
        if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
            f->second();
            anyDeviceOption |= name != QStringLiteral("--verbose");
            continue;
        }
        auto h = withValue.find(name);
        // Positional arguments end up here too, and the message quotes the argument as typed.
        if (h == withValue.end()) {
            error = QStringLiteral("unknown option %1").arg(args[i]);
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            // The next argument is taken even if it starts with "--": "--name --verbose" names the
            // device "--verbose".
            value = args[++i];
        }
        if (!h->second(value)) {
            error = QStringLiteral("invalid value for %1: %2").arg(name, value);
            return false;
        }
        static const QStringList globals {QStringLiteral("--port"), QStringLiteral("--client-port"),
                                          QStringLiteral("--bind"), QStringLiteral("--seed")};
        // Global options do not count, so "--port 6000 --device --mac X" still configures device
        // 0.
        anyDeviceOption |= !globals.contains(name);
    }

    for (size_t i = 0; i < o.devices.size(); ++i) {
        ApDeviceOptions &d = o.devices[i];
        d.listenPort = listenPort;
        // A reply port left at 5432 follows the listen port: with "--port 6000" it becomes 6000.
        // An explicit "--port-reply 5432" cannot be told apart from the default and follows it
        // too.
        if (d.replyPort == 5432)
            d.replyPort = listenPort;
        // Each device is compared with every earlier one. Default addresses differ by index, so
        // duplicates come from --mac.
        for (size_t j = 0; j < i; ++j) {
            if (o.devices[j].mac == d.mac) {
                error = QStringLiteral("two devices with the same MAC address");
                return false;
            }
        }
    }
    options = std::move(o);
    return true;
}
