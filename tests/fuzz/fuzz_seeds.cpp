// Writes the seed corpora of the fuzz targets from the project's own builders and files:
//   fuzz_seeds OUT_DIR SOURCE_DIR DISC_DIR
// OUT_DIR/receive: the simulated access point's replies to each of the engine's requests, as
//                  records for fuzz_receive (plain payloads, enciphered on delivery), one per
//                  request, one with a whole session and the session again with the log
//                  watched;
// OUT_DIR/ini:     the disc's INI file and small cases of the format, each with a lookup;
// OUT_DIR/license: the disc's licence and a few rich-text and plain-text cases;
// OUT_DIR/skin:    the built-in skin pictures;
// OUT_DIR/region:  the button faces, scaled down, with the skin's transparent colour;
// OUT_DIR/plan:    the plans of qrx-cli apply that the README shows (its JSON examples and its
//                  Ansible inventory's plans), and one of each kind it describes: DHCP, every
//                  device, WEP, WPS by PIN and by push button.

#include "protocol/Datagram.h"
#include "tools/apsim/ApDevice.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

const MacAddr OwnMac {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
const QByteArray Password("fuzzkey");
QString outDir;

void Write(const QString &corpus, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(outDir + QLatin1Char('/') + corpus);
    QFile file(outDir + QLatin1Char('/') + corpus + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

QByteArray Record(uint8_t mode, const QByteArray &datagram)
{
    QByteArray record;
    record.append(static_cast<char>(mode));
    record.append(static_cast<char>(datagram.size() >> 8));
    record.append(static_cast<char>(datagram.size() & 0xFF));
    return record + datagram;
}

// A reply as fuzz_receive takes it: plain, with the flag that enciphers it on delivery
// (discovery replies travel plain anyway).
QByteArray ReplyRecord(uint8_t request, QByteArray reply)
{
    const bool plainOnWire = static_cast<uint8_t>(reply[11]) == Wire::OP_DISCOVER;
    if (!plainOnWire)
        CipherPayload(reply, Password);
    return Record(static_cast<uint8_t>(request | (plainOnWire ? 0 : 0x10)), reply);
}

// The same records, each arriving while the log is watched (fuzz_receive's mode bit 5).
QByteArray Watched(QByteArray records)
{
    for (qsizetype at = 0; at + 3 <= records.size();) {
        records[at] = static_cast<char>(records[at] | 0x20);
        at += 3
            + ((static_cast<uint8_t>(records[at + 1]) << 8)
               | static_cast<uint8_t>(records[at + 2]));
    }
    return records;
}

void ReceiveSeeds()
{
    ApDeviceOptions options;
    options.mac = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    options.name = "Access point ÄÖ";
    options.password = Password;
    options.config.wl.securityMode = 2;
    std::snprintf(options.config.wl.ssid, sizeof options.config.wl.ssid, "%s", "office");
    std::snprintf(options.config.wl.wpaPsk, sizeof options.config.wl.wpaPsk, "%s", "secret key");
    const uint8_t channels[] = {1, 6, 11, 0};
    std::memcpy(options.config.wl.channelList, channels, sizeof channels);
    options.connectTimeoutAfterMs = 1000;
    options.wpsScript = {{1, 100}, {2, 200}};
    CApDevice device(options);

    LanConfig lan;
    lan.ipMode = 0;
    lan.lanIp = 0x0A00000A;
    lan.lanNetmask = 0xFFFFFF00;
    lan.lanGateway = 0x0A000001;
    WlConfig wl;
    std::snprintf(wl.ssid, sizeof wl.ssid, "%s", "fuzz");
    wl.securityMode = 1;
    std::snprintf(wl.wepKey, sizeof wl.wepKey, "%s", "12345");
    const struct {
        const char *name;
        uint8_t request;
        QByteArray datagram;
    } steps[] = {
        {"discover", 1, BuildDiscover(OwnMac)},       {"login", 2, BuildLogin(OwnMac, options.mac)},
        {"getconfig", 4, BuildGetConfig(OwnMac)},     {"ipsetting", 5, BuildIPSetting(OwnMac, lan)},
        {"wlsetting", 6, BuildWlSetting(OwnMac, wl)}, {"wpspbc", 7, BuildWPSPBC(OwnMac)},
        {"wpspin", 8, BuildWPSPIN(OwnMac, 12345670)}, {"logout", 3, BuildLogout(OwnMac)},
    };
    QByteArray session;
    std::vector<ApTimer> loginEnds;
    for (const auto &step : steps) {
        if (step.request == 3) {
            // The device ends the login by itself before the logout: its connection event.
            QByteArray records;
            for (const ApTimer &timer : loginEnds) {
                QString note;
                const QByteArray event = device.Fire(timer, note);
                if (!event.isEmpty())
                    records += ReplyRecord(0, event);
            }
            Write(QStringLiteral("receive"), QStringLiteral("login-ended"), records);
            session += records;
        }
        QByteArray request = step.datagram;
        if (step.request != 1)
            CipherPayload(request, Password);
        const ApOutcome outcome
            = device.Handle(reinterpret_cast<const uint8_t *>(request.constData()),
                            static_cast<size_t>(request.size()), 5432);
        QByteArray records;
        for (const ApReply &reply : outcome.replies)
            records += ReplyRecord(step.request, reply.datagram);
        // The WPS steps the device reports later; the end of the login is kept for later.
        for (const ApTimer &timer : outcome.timers) {
            if (timer.kind == ApTimerKind::ConnectTimeout) {
                loginEnds.push_back(timer);
                continue;
            }
            QString note;
            QByteArray event = device.Fire(timer, note);
            if (!event.isEmpty())
                records += ReplyRecord(7, event);
        }
        Write(QStringLiteral("receive"), QLatin1String(step.name), records);
        session += records;
    }
    Write(QStringLiteral("receive"), QStringLiteral("session"), session);
    Write(QStringLiteral("receive"), QStringLiteral("session-logged"), Watched(session));
}

QByteArray Lookup(const QByteArray &section, const QByteArray &key)
{
    return char(section.size()) + section + char(key.size()) + key;
}

void IniSeeds(const QString &discDir)
{
    QFile ini(discDir + QStringLiteral("/qrx-setup.ini"));
    if (ini.open(QIODevice::ReadOnly))
        Write(QStringLiteral("ini"), QStringLiteral("disc"),
              Lookup("Product", "AppTitle") + ini.readAll());
    Write(QStringLiteral("ini"), QStringLiteral("bom-quotes"),
          Lookup("s", "k") + "\xEF\xBB\xBF[S]\r\nk = \" spaced \" \r\n[s]\nk=second\n");
    Write(QStringLiteral("ini"), QStringLiteral("long-latin1"),
          Lookup("S", "K") + "[S]\nK=" + QByteArray(3000, '\xB0') + '\n');
    Write(QStringLiteral("ini"), QStringLiteral("cut-utf8"),
          Lookup("S", "K") + "[S]\nK=" + QByteArray(2046, 'a') + "\xE2\x82\xAC\n");
}

void LicenseSeeds(const QString &discDir)
{
    QFile rtf(discDir + QStringLiteral("/license.rtf"));
    if (rtf.open(QIODevice::ReadOnly))
        Write(QStringLiteral("license"), QStringLiteral("disc"), rtf.readAll());
    Write(QStringLiteral("license"), QStringLiteral("escapes"),
          "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\b bold\\b0\\par "
          "\\'e9\\u8364?\\emdash\\tab\\line{\\i nested {\\ul deeper}}\\qc centred\\par}");
    Write(QStringLiteral("license"), QStringLiteral("plain-utf8"),
          "\xEF\xBB\xBFLicence \xC3\xA4\n");
    Write(QStringLiteral("license"), QStringLiteral("plain-1252"), "Licence \x80 \xE4\r\n");
}

void SkinSeeds(const QString &sourceDir)
{
    const QDir skin(sourceDir + QStringLiteral("/resources/skin"));
    for (const QString &name : skin.entryList(QDir::Files)) {
        QFile file(skin.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            Write(QStringLiteral("skin"), name, file.readAll());
        // The button faces, scaled down into the shaping target's form.
        QImage face(skin.filePath(name));
        if (!name.startsWith(QLatin1String("ImgBtn")) || !name.endsWith(QLatin1String(".bmp"))
            || face.isNull())
            continue;
        face = face.scaled(std::min(face.width(), 32), std::min(face.height(), 32))
                   .convertToFormat(QImage::Format_RGB888);
        QByteArray bytes;
        bytes += char(face.width() - 1);
        bytes += char(face.height() - 1);
        bytes += QByteArray("\xFF\x00\xFF\x00", 4); // magenta, tolerance 0
        for (int y = 0; y < face.height(); ++y)
            bytes += QByteArray(reinterpret_cast<const char *>(face.constScanLine(y)),
                                3 * face.width());
        Write(QStringLiteral("region"), name, bytes);
    }
}

void PlanSeeds(const QString &sourceDir)
{
    QFile readme(sourceDir + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", qPrintable(readme.fileName()));
        std::exit(1);
    }
    // Every ```json block of the README: the plan example and the report (a plan with
    // unknown keys).
    const QList<QByteArray> lines = readme.readAll().split('\n');
    QByteArray block;
    bool inBlock = false;
    int count = 0;
    for (const QByteArray &line : lines) {
        if (!inBlock && line.trimmed() == "```json") {
            inBlock = true;
            block.clear();
        } else if (inBlock && line.trimmed() == "```") {
            inBlock = false;
            Write(QStringLiteral("plan"), QStringLiteral("readme-%1").arg(++count), block);
        } else if (inBlock) {
            block += line + '\n';
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "fuzz_seeds: the README shows no plan\n");
        std::exit(1);
    }
    // The two plans of the README's Ansible inventory, as the module hands them on (the vault's
    // values filled in).
    Write(QStringLiteral("plan"), QStringLiteral("readme-shop-north"),
          R"({"devices": "all", "password": "vault password",
 "ip": {"mode": "static", "range": "10.1.0.20-10.1.0.59", "netmask": "255.255.255.0",
        "gateway": "10.1.0.1"},
 "wireless": {"ssid": "North", "security": "wpa-psk", "mode": "wpa2", "key": "north passphrase"}})");
    Write(QStringLiteral("plan"), QStringLiteral("readme-shop-south"),
          R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "ip": "10.2.0.10"},
             {"mac": "00:AA:BB:CC:DD:02", "password": "old password"}],
 "password": "vault password",
 "ip": {"mode": "static", "range": "10.2.0.20-10.2.0.29", "netmask": "255.255.255.0"},
 "wireless": {"ssid": "South", "security": "wpa-psk", "key": "south passphrase"}})");
    Write(QStringLiteral("plan"), QStringLiteral("dhcp-all"),
          R"({"devices": "all", "password": "secret", "ip": {"mode": "dhcp"},
 "wireless": {"ssid": "Büro ☕", "security": "none"}})");
    Write(QStringLiteral("plan"), QStringLiteral("wep-range-all"),
          R"({"devices": "all", "password": "pw",
 "ip": {"mode": "static", "range": "10.0.0.250-10.0.1.5", "netmask": "255.255.0.0"},
 "wireless": {"ssid": "Lab", "security": "wep", "auth": "shared", "key": "0123456789"}})");
    Write(QStringLiteral("plan"), QStringLiteral("wps-pin"),
          R"({"devices": [{"mac": "00-aa-bb-cc-dd-01", "password": "a"},
 {"mac": "00:AA:BB:CC:DD:02", "password": "b"}], "wps": {"method": "pin", "pin": "12345670"}})");
    Write(QStringLiteral("plan"), QStringLiteral("wpa-auto-pbc"),
          R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "ip": "192.168.0.255"}], "password": "p",
 "ip": {"mode": "static", "netmask": "255.255.255.0", "gateway": "192.168.0.1"},
 "wps": {"method": "pbc"}})");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR SOURCE_DIR DISC_DIR\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    outDir = QString::fromLocal8Bit(argv[1]);
    ReceiveSeeds();
    IniSeeds(QString::fromLocal8Bit(argv[3]));
    LicenseSeeds(QString::fromLocal8Bit(argv[3]));
    SkinSeeds(QString::fromLocal8Bit(argv[2]));
    PlanSeeds(QString::fromLocal8Bit(argv[2]));
    return 0;
}
