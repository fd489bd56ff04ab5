// qrx-cli: the wizard's protocol engine from a terminal.
#include "app/AddressText.h"
#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "app/Version.h"
#include "app/WifiQr.h"
#include "app/utility.h"
#include "protocol/CIPHelp.h"
#include "protocol/UFormUDP.h"
#include "tools/cli/ApplyPlan.h"
#include "tools/cli/ApplyRun.h"
#include "tools/cli/CliFormat.h"
#include "tools/cli/CliHelp.h"
#include "tools/cli/CliQr.h"
#include "tools/cli/CliSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every Run function and Fail return one of these: 0 for success, 1 when an operation or device
// failed, 2 when the command line or a plan was wrong.
enum Exit : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Keys in values and flags keep their leading "--", as in values["--device"], so later lookups
// spell each option as it is typed.
struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
};

// An empty line prints nothing and only returns the code, so messages the engine has already shown
// are not followed by a bare "qrx-cli:" line.
int Fail(const QString &line, int code = ExitFailed)
{
    if (!line.isEmpty())
        std::fprintf(stderr, "qrx-cli: %s\n", line.toLocal8Bit().constData());
    return code;
}

void Print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    // stdout is flushed after each line, so its lines and stderr's keep their order when both go
    // to one terminal or file.
    std::fflush(stdout);
}

void PrintLines(const QStringList &lines)
{
    for (const QString &line : lines)
        Print(line);
}

void PrintJson(const QJsonDocument &doc)
{
    std::printf("%s", doc.toJson(QJsonDocument::Indented).constData());
    std::fflush(stdout);
}

// The options of each command, as its help lists them; a value option takes one argument.
struct CliOptionRule {
    QString name; // without the leading "--"
    // value is true when the option takes an argument ("--device MAC") and false for a switch
    // ("--json").
    bool value;
};

// Every command ends with --interface, --timeout and --verbose, and so does a name that is no
// command. discover adds --json. show, set-ip, set-wireless and wps add --device, --password and
// --password-file. set-ip, set-wireless, wps and apply add --request-timeout and --settle.
std::vector<CliOptionRule> OptionsOf(const QString &command)
{
    const std::vector<CliOptionRule> search {{QStringLiteral("interface"), true},
                                             {QStringLiteral("timeout"), true}};
    const std::vector<CliOptionRule> device {{QStringLiteral("device"), true},
                                             {QStringLiteral("password"), true},
                                             {QStringLiteral("password-file"), true}};
    const std::vector<CliOptionRule> setting {{QStringLiteral("request-timeout"), true},
                                              {QStringLiteral("settle"), true}};
    const CliOptionRule json {QStringLiteral("json"), false};
    const CliOptionRule verbose {QStringLiteral("verbose"), false};
    std::vector<CliOptionRule> own;
    auto add = [&own](const std::vector<CliOptionRule> &more) {
        own.insert(own.end(), more.begin(), more.end());
    };
    if (command == QStringLiteral("discover")) {
        add({json});
    } else if (command == QStringLiteral("show")) {
        add(device);
        add({json});
    } else if (command == QStringLiteral("set-ip")) {
        add(device);
        add({json});
        add(setting);
    } else if (command == QStringLiteral("set-wireless")) {
        add(device);
        add({{QStringLiteral("auth"), true},
             {QStringLiteral("mode"), true},
             json,
             {QStringLiteral("qr"), false}});
        add(setting);
    } else if (command == QStringLiteral("wps")) {
        add(device);
        add(setting);
    } else if (command == QStringLiteral("apply")) {
        add({{QStringLiteral("dry-run"), false},
             {QStringLiteral("force"), false},
             json,
             {QStringLiteral("qr-dir"), true}});
        add(setting);
    }
    add(search);
    add({verbose});
    return own;
}

// An option that some command takes.
bool IsCliOption(const QString &name)
{
    // An option counts as known as soon as one command in the help's list takes it.
    for (const CliCommandHelp &command : CliCommands()) {
        for (const CliOptionRule &option : OptionsOf(QLatin1String(command.name))) {
            if (option.name == name)
                return true;
        }
    }
    return false;
}

// The option as it was typed, for a name the parser did not know: "--name" (without a value
// given with "="), or the single-dash word that holds the letter.
QString TypedOption(const QStringList &argv, const QString &name)
{
    for (const QString &arg : argv) {
        // Everything after "--" is positional, so the search stops there.
        if (arg == QStringLiteral("--"))
            break;
        // "--name=value" is compared by its part before the "=".
        const QString word = arg.section(u'=', 0, 0);
        if (word == QStringLiteral("--") + name)
            return word;
        // The parser splits a single-dash word into letters, so for a one-letter name the whole
        // word containing it is shown: "-vx" for an unknown "x".
        if (name.size() == 1 && arg.startsWith(u'-') && !arg.startsWith(QStringLiteral("--"))
            && arg.contains(name))
            return arg;
    }
    // If the name is not found in argv, it is rebuilt with one dash for a single letter and two
    // otherwise.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Each command parses its own options with Qt's QCommandLineParser: an option of another
// command, or of none, is refused rather than ignored. Returns ExitOk or the exit code.
int ParseArgs(const QStringList &argv, Args &args)
{
    // argv starts with the command, not the program; main removed the program name, and AnswerHelp
    // has already handled an empty list.
    args.command = argv[0];
    if (!FindCliCommand(args.command))
        return Fail(QStringLiteral("unknown command %1 (see qrx-cli --help)").arg(args.command),
                    ExitUsage);
    const std::vector<CliOptionRule> own = OptionsOf(args.command);
    QCommandLineParser parser;
    for (const CliOptionRule &option : own)
        parser.addOption(option.value ? QCommandLineOption(option.name, QString(), option.name)
                                      : QCommandLineOption(option.name));
    const QString see = QStringLiteral(" (see qrx-cli %1 --help)").arg(args.command);
    // The parser skips its first argument as the program name, so "qrx-cli" is put back in front
    // of the command's own words.
    if (!parser.parse(QStringList {QStringLiteral("qrx-cli")} + argv.mid(1))) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) {
            // A value missing after an option, or one given to a switch: said in our words, the
            // parser's text where it says something else.
            static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'"));
            static const QRegularExpression unexpected(
                QStringLiteral("^Unexpected value after '(.*)'"));
            // A match keeps the quoted option text: "Missing value after 'X'" becomes "X needs a
            // value", and any other parser text is shown unchanged.
            const QString text = parser.errorText();
            QString line = text;
            if (const QRegularExpressionMatch m = missing.match(text); m.hasMatch())
                line = QStringLiteral("%1 needs a value").arg(m.captured(1));
            else if (const QRegularExpressionMatch u = unexpected.match(text); u.hasMatch())
                line = QStringLiteral("%1 takes no value").arg(u.captured(1));
            return Fail(line + see, ExitUsage);
        }
        // Only the first unknown option is reported, in the form it was typed.
        const QString typed = TypedOption(argv, unknown[0]);
        // There are three cases: a name no command takes, --device or a password option given to
        // apply, and an option that belongs to another command.
        if (!IsCliOption(unknown[0]))
            return Fail(QStringLiteral("unknown option %1").arg(typed) + see, ExitUsage);
        if (args.command == QStringLiteral("apply")
            && (unknown[0] == QStringLiteral("device")
                || unknown[0].startsWith(QStringLiteral("password"))))
            return Fail(QStringLiteral("apply takes no %1: the plan names the devices and their "
                                       "passwords")
                            .arg(typed),
                        ExitUsage);
        return Fail(QStringLiteral("%1 takes no %2").arg(args.command, typed) + see, ExitUsage);
    }
    // Only options that were set are copied, so a later contains() on values or flags means the
    // option was given.
    for (const CliOptionRule &option : own) {
        if (!parser.isSet(option.name))
            continue;
        if (option.value)
            args.values[QStringLiteral("--") + option.name] = parser.value(option.name);
        else
            args.flags << QStringLiteral("--") + option.name;
    }
    // Words after "--" are positional too, even when they start with a dash.
    args.positional = parser.positionalArguments();
    return ExitOk;
}

// The one wording of every number outside its range, as in
// "--timeout: 70000 is out of range (1 to 3600000)".
QString RangeError(const QString &name, const QString &value, qlonglong min, qlonglong max)
{
    return QStringLiteral("%1: %2 is out of range (%3 to %4)").arg(name, value).arg(min).arg(max);
}

// A number of milliseconds from min to max.
bool ParseMs(const Args &args, const QString &name, int min, int max, int &out, QString &error)
{
    // An absent option is not an error and leaves out at its default, such as settleMs at -1.
    if (!args.values.contains(name))
        return true;
    const QString text = args.values[name];
    // The pattern allows a sign, so "-5" for --settle is reported as "out of range (0 to
    // 3600000)", while "5s" is reported as "not a number".
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(text).hasMatch()) {
        error
            = QStringLiteral("%1: %2 is not a number (%3 to %4)").arg(name, text).arg(min).arg(max);
        return false;
    }
    bool ok = false;
    // Too many digits for a long long make ok false, and that case gets the range wording as well.
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < min || v > max) {
        error = RangeError(name, text, min, max);
        return false;
    }
    out = int(v);
    return true;
}

// Reads a line from the terminal without echo; false when there is no terminal.
bool AskPassword(const QString &prompt, QString &password)
{
    // The prompt and the answer use the terminal itself, so they work when stdin and stdout are
    // redirected; without a controlling terminal the open fails and the result is false.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios saved {};
    if (tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return false;
    }
    termios quiet = saved;
    // Only echo is turned off. TCSAFLUSH also drops any input typed before the prompt appeared.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
    const QByteArray p = prompt.toLocal8Bit();
    [[maybe_unused]] ssize_t w = ::write(fd, p.constData(), size_t(p.size()));
    QByteArray line;
    char c = 0;
    bool gotLine = false;
    // Reading stops at Enter or at end of input; a read error ends the loop just as end of input
    // does.
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n' || c == '\r') {
            gotLine = true;
            break;
        }
        line.append(c);
    }
    // The saved settings are restored first, and then the newline the silent Enter did not show is
    // written.
    tcsetattr(fd, TCSAFLUSH, &saved);
    w = ::write(fd, "\n", 1);
    ::close(fd);
    // End of input with nothing typed counts as no answer, while an empty line ended with Enter
    // gives an empty password.
    if (!gotLine && line.isEmpty())
        return false;
    password = QString::fromLocal8Bit(line);
    return true;
}

// An address argument as the page's four boxes. A text that is not a dotted address fails its
// rule in the rules' order: an address or mask as if left empty, a gateway as if half filled.
StaticAddressEntry StaticEntry(const QString &ip, const QString &mask, const QString &gateway)
{
    auto boxes = [](const QString &text, bool optional) {
        uint32_t value = 0;
        // A parsed address goes back through DottedText, so its boxes hold the dotted form.
        if (ParseDotted(text, value))
            return AddressBoxes::FromText(DottedText(value));
        AddressBoxes bad;
        // A required text that does not parse gives empty boxes. A gateway that does not parse
        // keeps its text in the first box, so its rule sees it half filled. An empty gateway gives
        // empty boxes, meaning no gateway.
        if (optional && !text.trimmed().isEmpty())
            bad.box[0] = text;
        return bad;
    };
    return {boxes(ip, false), boxes(mask, false), boxes(gateway, true)};
}

// What each command needs, checked before anything goes on the wire.
struct Plan {
    MacAddr device {};
    // set-ip
    bool dhcp = false;
    StaticAddressEntry ip; // checked again with the local address once the device answered
    // set-wireless
    QString ssid;
    // security is 0 for none, 1 for WEP and 2 for WPA, as PlanCommand sets it.
    int32_t security = 0;
    // 2 is "auto" in the --auth table, and wpaMode's 2 is "auto" in the --mode table.
    int32_t auth = 2;
    int32_t wepKeyLen = 0;
    int32_t wpaMode = 2;
    QString key;
    // wps
    bool pbc = true;
    uint32_t pin = 0;
};

// Returns ExitOk (0) when the count is within min to max, which lets callers write "if (int rc =
// ...)".
int CheckPositional(const Args &args, int min, int max)
{
    const int n = int(args.positional.size());
    if (n < min || n > max)
        return Fail(
            QStringLiteral("wrong arguments for %1 (see qrx-cli %1 --help)").arg(args.command),
            ExitUsage);
    return ExitOk;
}

int PlanCommand(const Args &args, Plan &plan)
{
    const QString &cmd = args.command;
    // Every command that reaches here needs --device; main handles discover and apply before this.
    if (!args.values.contains(QStringLiteral("--device")))
        return Fail(QStringLiteral("%1 needs --device MAC (see qrx-cli discover)").arg(cmd),
                    ExitUsage);
    if (!ParseMac(args.values[QStringLiteral("--device")], plan.device))
        return Fail(QStringLiteral("--device takes a MAC address like 00:AA:BB:CC:DD:01"),
                    ExitUsage);
    const QStringList &pos = args.positional;

    // show takes no positional arguments.
    if (cmd == QStringLiteral("show"))
        return CheckPositional(args, 0, 0);

    if (cmd == QStringLiteral("set-ip")) {
        if (int rc = CheckPositional(args, 1, 4))
            return rc;
        if (pos[0] == QStringLiteral("dhcp")) {
            plan.dhcp = true;
            return CheckPositional(args, 1, 1);
        }
        if (pos[0] != QStringLiteral("static") || pos.size() < 3)
            return Fail(QStringLiteral("set-ip takes dhcp, or static IP MASK [GATEWAY]"),
                        ExitUsage);
        plan.ip = StaticEntry(pos[1], pos[2], pos.size() > 3 ? pos[3] : QString());
        // When AdjustBroadcastEnding changed the address, a note shows the typed address next to
        // the one that will be sent.
        if (AdjustBroadcastEnding(plan.ip.ip))
            std::fprintf(stderr, "qrx-cli: note: the address %s is sent as %s\n",
                         pos[1].toLocal8Bit().constData(),
                         DottedText(plan.ip.ip.Value()).toLocal8Bit().constData());
        // The address is checked here without a local address, so wrong input fails before the
        // password is asked; RunDeviceCommand checks it again once the device has answered.
        const QString error = CheckStaticAddress(plan.ip, QString());
        if (!error.isEmpty())
            return Fail(MessageText(error), ExitUsage);
        return ExitOk;
    }

    if (cmd == QStringLiteral("set-wireless")) {
        if (int rc = CheckPositional(args, 2, 3))
            return rc;
        // Both options would write to stdout after the setting, so they are refused together
        // before anything is sent.
        if (args.flags.contains(QStringLiteral("--qr"))
            && args.flags.contains(QStringLiteral("--json")))
            return Fail(QStringLiteral("--qr draws on the terminal, --json prints data: give one "
                                       "of them"),
                        ExitUsage);
        plan.ssid = pos[0];
        if (const QString error = CheckSsid(plan.ssid); !error.isEmpty())
            return Fail(MessageText(error), ExitUsage);
        // The security word is matched without regard to case, as are --auth and --mode below.
        const QString security = pos[1].toLower();
        if (security == QStringLiteral("none")) {
            plan.security = 0;
            if (pos.size() != 2)
                return Fail(QStringLiteral("security none takes no key"), ExitUsage);
        } else if (security == QStringLiteral("wep") || security == QStringLiteral("wpa")) {
            if (pos.size() != 3)
                return Fail(QStringLiteral("security %1 needs a KEY").arg(security), ExitUsage);
            plan.key = pos[2];
            if (security == QStringLiteral("wep")) {
                plan.security = 1;
                // The key's size tells its length, as the device tells it.
                plan.wepKeyLen = WepLengthOfKey(plan.key);
                if (const QString rule = CheckWepKeyBySize(plan.key); !rule.isEmpty())
                    return Fail(MessageText(rule)
                                    + QStringLiteral(" (5 or 13 characters, or 10 or 26 "
                                                     "hexadecimal digits)"),
                                ExitUsage);
            } else {
                plan.security = 2;
                const QString error = CheckPskKey(plan.key);
                if (!error.isEmpty())
                    return Fail(MessageText(error), ExitUsage);
            }
        } else {
            return Fail(QStringLiteral("security is none, wep or wpa"), ExitUsage);
        }
        const QMap<QString, int> auths {{QStringLiteral("open"), 0},
                                        {QStringLiteral("shared"), 1},
                                        {QStringLiteral("auto"), 2}};
        const QMap<QString, int> modes {
            {QStringLiteral("wpa"), 0}, {QStringLiteral("wpa2"), 1}, {QStringLiteral("auto"), 2}};
        if (args.values.contains(QStringLiteral("--auth"))) {
            const QString a = args.values[QStringLiteral("--auth")].toLower();
            // --auth is refused unless security is WEP, and --mode unless it is WPA, even when the
            // word itself is valid.
            if (plan.security != 1 || !auths.contains(a))
                return Fail(QStringLiteral("--auth open|shared|auto goes with wep"), ExitUsage);
            plan.auth = auths[a];
        }
        if (args.values.contains(QStringLiteral("--mode"))) {
            const QString m = args.values[QStringLiteral("--mode")].toLower();
            if (plan.security != 2 || !modes.contains(m))
                return Fail(QStringLiteral("--mode wpa|wpa2|auto goes with wpa"), ExitUsage);
            plan.wpaMode = modes[m];
        }
        return ExitOk;
    }

    if (cmd == QStringLiteral("wps")) {
        if (int rc = CheckPositional(args, 1, 2))
            return rc;
        if (pos[0] == QStringLiteral("pbc"))
            return CheckPositional(args, 1, 1);
        if (pos[0] != QStringLiteral("pin") || pos.size() != 2)
            return Fail(QStringLiteral("wps takes pbc, or pin PIN"), ExitUsage);
        if (const QString rule = CheckWpsPin(pos[1]); !rule.isEmpty())
            return Fail(MessageText(rule), ExitUsage);
        plan.pbc = false;
        // The PIN is stored as a number only after its rule has passed.
        plan.pin = pos[1].toUInt();
        return ExitOk;
    }
    return Fail(QStringLiteral("unknown command %1 (see qrx-cli --help)").arg(cmd), ExitUsage);
}

void PrintConfig(const Args &args, const CCliSession &session, bool lan, bool wireless)
{
    // The output comes from the global settings the session filled: the selected device and the
    // configuration last read from it.
    const DeviceEntry &d = GlobalVar.selectedDevice;
    const DeviceConfig &c = GlobalVar.currentConfig;
    if (args.flags.contains(QStringLiteral("--json"))) {
        // The JSON names the local interface the device was reached on, looked up by its localIp.
        QJsonObject o = DeviceJson(d, session.InterfaceOf(d.localIp));
        if (lan)
            o.insert(QStringLiteral("lan"), LanJson(c.lan));
        if (wireless)
            o.insert(QStringLiteral("wireless"), WirelessJson(c.wl));
        PrintJson(QJsonDocument(o));
        return;
    }
    Print(QStringLiteral("%1 %2 at %3")
              .arg(WireText(d.name, sizeof d.name), MacToText(d.mac), DottedText(d.deviceIp)));
    if (lan)
        PrintLines(LanLines(c.lan));
    if (wireless)
        PrintLines(WirelessLines(c.wl));
}

int RunDiscover(const Args &args, CCliSession &session)
{
    std::vector<DeviceEntry> found;
    QString error;
    const bool ok = session.Discover(found, error);
    // The adapter report is printed before the result is checked, so --verbose also explains a
    // failed discovery.
    if (args.flags.contains(QStringLiteral("--verbose")))
        for (const QString &line : session.AdapterReport())
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (!ok)
        return Fail(error);
    QStringList adapters;
    for (const DeviceEntry &e : found)
        adapters << session.InterfaceOf(e.localIp);
    if (args.flags.contains(QStringLiteral("--json"))) {
        QJsonArray list;
        for (size_t i = 0; i < found.size(); ++i)
            list.append(DeviceJson(found[i], adapters[qsizetype(i)]));
        PrintJson(QJsonDocument(list));
    } else if (!found.empty()) {
        PrintLines(DeviceTable(found, adapters));
    }
    // Finding no device is a failure (exit 1) reported after the output, so --json still prints an
    // empty array.
    if (found.empty())
        return Fail(QStringLiteral("no access point answered"));
    return ExitOk;
}

int RunDeviceCommand(const Args &args, const Plan &plan, CCliSession &session)
{
    QString error;
    // The device must answer a discovery and accept the login before anything is read or set; if
    // the first step fails, the second is skipped.
    if (!session.SelectDevice(plan.device, error) || !session.LoginAndRead(error))
        return Fail(error);
    const QString &cmd = args.command;
    DeviceConfig &pending = GlobalVar.pendingConfig;
    const DeviceConfig &current = GlobalVar.currentConfig;

    if (cmd == QStringLiteral("show")) {
        PrintConfig(args, session, true, true);
        return ExitOk;
    }

    if (cmd == QStringLiteral("set-ip")) {
        // Starting from the device's current LAN settings keeps every field the command does not
        // set.
        pending.lan = current.lan;
        if (plan.dhcp) {
            // ipMode is nonzero for DHCP (the line below sets 1), so a device already on DHCP gets
            // no request.
            if (current.lan.ipMode != 0) {
                Print(
                    QStringLiteral("The device already takes its address by DHCP; nothing sent."));
                return ExitOk;
            }
            pending.lan.ipMode = 1;
        } else {
            // This is the second address check, now against the local address the engine last
            // used.
            const QString same = CheckStaticAddress(plan.ip, session.Engine().LastLocalIp());
            if (!same.isEmpty())
                return Fail(MessageText(same), ExitUsage);
            pending.lan.ipMode = 0;
            pending.lan.lanIp = plan.ip.ip.Value();
            pending.lan.lanNetmask = plan.ip.mask.Value();
            pending.lan.lanGateway = plan.ip.gateway.Value();
            // DNS servers are cleared for a static address.
            pending.lan.dns1 = pending.lan.dns2 = 0;
            // Settings identical to the current ones send nothing and exit 0.
            if (pending.lan == current.lan) {
                Print(QStringLiteral("The device already has these settings; nothing sent."));
                return ExitOk;
            }
        }
        if (!session.SetIp(error))
            return Fail(error);
        PrintConfig(args, session, true, false);
        return ExitOk;
    }

    if (cmd == QStringLiteral("set-wireless")) {
        ApplyWireless profile;
        profile.ssid = plan.ssid;
        profile.security = plan.security;
        profile.auth = plan.auth;
        profile.wepKeyLen = plan.wepKeyLen;
        profile.wpaMode = plan.wpaMode;
        profile.key = plan.key;
        // PlannedWireless builds the full wireless settings from the profile and the device's
        // current ones.
        pending.wl = PlannedWireless(profile, current.wl);
        if (!session.SetWireless(error))
            return Fail(error);
        PrintConfig(args, session, false, true);
        // Once the device took it: the code a phone scans to join the network as it is now.
        if (args.flags.contains(QStringLiteral("--qr")))
            std::fputs(TerminalQr(WifiQrText(pending.wl)).toUtf8().constData(), stdout);
        return ExitOk;
    }

    // wps
    pending.wl.enrolleePin = plan.pin;
    const bool ok = session.RunWps(
        plan.pbc,
        [](uint32_t status) {
            // This runs for each status as it arrives, so the lines appear while WPS is still
            // running.
            Print(QStringLiteral("WPS status %1: %2").arg(status).arg(WpsStatusText(status)));
        },
        error);
    if (!ok)
        return Fail(error);
    Print(QStringLiteral("WPS completed."));
    return ExitOk;
}

// --interface IF: the adapter of that name, if the search can use it. A name that is not on
// this system is wrong input; the message names the adapters there are.
int ChooseInterface(const Args &args, std::vector<AdapterInfo> &chosen)
{
    if (!args.values.contains(QStringLiteral("--interface")))
        return ExitOk;
    const QString name = args.values[QStringLiteral("--interface")];
    QStringList usable;
    // The loop collects the matching adapters and, once each, every name SystemAdapters lists, for
    // the error message.
    for (const AdapterInfo &a : CIPHelp::SystemAdapters()) {
        if (a.name == name)
            chosen.push_back(a);
        if (!usable.contains(a.name))
            usable << a.name;
    }
    if (!chosen.empty())
        return ExitOk;
    const QString there = usable.isEmpty()
        ? QStringLiteral("there is no adapter to search on")
        : QStringLiteral("adapters to search on: %1").arg(usable.join(QStringLiteral(", ")));
    const QByteArray ifName = name.toLocal8Bit();
    // A name the system does not know is a usage error (exit 2); a name it knows but
    // SystemAdapters did not list fails with exit 1.
    if (name.isEmpty() || ::if_nametoindex(ifName.constData()) == 0)
        return Fail(QStringLiteral("--interface %1: no such adapter (%2)").arg(name, there),
                    ExitUsage);
    return Fail(QStringLiteral("--interface %1: the adapter is not up, cannot broadcast or is "
                               "loopback (%2)")
                    .arg(name, there));
}

// The engine's world: the program's settings and log, the system's adapters (with
// --interface IF only that one), messages as lines on stderr.
CEngineEnv EngineEnv(const Args &args, const std::vector<AdapterInfo> &chosen)
{
    CEngineEnv env;
    // The engine works on the program-wide GlobalVar, the same object main loads and gives the
    // password.
    env.settings = &GlobalVar;
    env.adapters = &CIPHelp::SystemAdapters;
    env.message = [](const QString &text, const QString &caption) {
        Dialogs().MessageBox(text, caption, MsgKind::Plain);
    };
    env.log = &DebugLog;
    if (args.values.contains(QStringLiteral("--interface")))
        env.adapters = [chosen] { return chosen; };
    return env;
}

// --password-file FILE: the first line of FILE, or of standard input for "-", without its
// line end. Scripts then keep the password off the command line, where others can read it.
int ReadPasswordFile(const QString &path, QString &password)
{
    const bool fromStdin = path == QStringLiteral("-");
    const QString shown = fromStdin ? QStringLiteral("standard input") : path;
    QFile file(path);
    // For "-" no file is opened, and standard input is read directly.
    if (!fromStdin && !file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("--password-file %1: %2").arg(shown, file.errorString()),
                    ExitUsage);
    // Byte by byte up to the line's end: nothing after it is read, and a terminal or a pipe
    // need not be closed first. A password has at most 32 characters; a longer line is read
    // far enough to be refused as too long.
    const int fd = fromStdin ? STDIN_FILENO : file.handle();
    QByteArray line;
    bool any = false;
    char c = 0;
    // At most 1024 bytes are kept, which is enough for DevicePassword to find a long line over
    // PasswordMaxChars.
    while (line.size() < 1024) {
        const ssize_t n = ::read(fd, &c, 1);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(QStringLiteral("--password-file %1: %2")
                            .arg(shown, QString::fromLocal8Bit(std::strerror(errno))),
                        ExitUsage);
        // End of input ends the line, as in a file whose last line has no line end.
        if (n == 0)
            break;
        // any tells an empty file from an empty first line: a lone "\n" gives an empty password,
        // and an empty file gives an error.
        any = true;
        if (c == '\n')
            break;
        line.append(c);
    }
    if (!any)
        return Fail(QStringLiteral("--password-file %1: no password in it (empty)").arg(shown),
                    ExitUsage);
    // A Windows line end is dropped: "secret\r\n" gives "secret".
    if (line.endsWith('\r'))
        line.chop(1);
    password = QString::fromLocal8Bit(line);
    return ExitOk;
}

// The password of a device command: --password, --password-file, or asked on the terminal.
int DevicePassword(const Args &args, const MacAddr &device, QString &password)
{
    const bool given = args.values.contains(QStringLiteral("--password"));
    const bool fromFile = args.values.contains(QStringLiteral("--password-file"));
    // Giving both sources is a usage error; neither one wins.
    if (given && fromFile)
        return Fail(QStringLiteral("--password and --password-file: give one of them (see "
                                   "qrx-cli %1 --help)")
                        .arg(args.command),
                    ExitUsage);
    if (given) {
        password = args.values[QStringLiteral("--password")];
    } else if (fromFile) {
        if (int rc = ReadPasswordFile(args.values[QStringLiteral("--password-file")], password))
            return rc;
    } else if (!AskPassword(QStringLiteral("Password for %1: ").arg(MacToText(device)), password)) {
        return Fail(QStringLiteral("no password: give --password PW or --password-file FILE (no "
                                   "terminal to ask on)"),
                    ExitUsage);
    }
    // The limit applies to every source: given, read from a file, or typed.
    if (password.size() > PasswordMaxChars)
        return Fail(QStringLiteral("the password has at most %1 characters").arg(PasswordMaxChars),
                    ExitUsage);
    return ExitOk;
}

// A plan that holds a password, a key or a PIN.
bool PlanHoldsSecret(const ApplyPlan &plan)
{
    // An empty password does not count as a secret.
    if (plan.hasPassword && !plan.password.isEmpty())
        return true;
    for (const ApplyDeviceEntry &d : plan.devices) {
        if (d.hasPassword && !d.password.isEmpty())
            return true;
    }
    // A WPS PIN counts as a secret, and push button does not.
    return (plan.wireless && !plan.wireless->key.isEmpty()) || (plan.wps && !plan.wps->pbc);
}

// The progress lines of apply (a line per device done, or per step with --verbose); on a
// terminal one bar under them, drawn again in place, shows how many devices are done. With
// --json the lines and the bar go to stderr, so that stdout carries the report alone.
class ApplyProgress {
public:
    // The bar is drawn only when the chosen stream is a terminal; when that stream is redirected,
    // only the lines are written.
    explicit ApplyProgress(bool json) : out(json ? stderr : stdout), bar(isatty(fileno(out)) != 0)
    {
    }
    // A line above the bar; Update draws the bar again.
    void Line(const QString &line)
    {
        Clear();
        // The bar is cleared first, so the line starts at the beginning of an empty line.
        std::fprintf(out, "%s\n", line.toLocal8Bit().constData());
    }
    void Update(int doneCount, int totalCount)
    {
        done = doneCount;
        total = totalCount;
        Clear();
        Draw();
    }
    void End() { Clear(); }

private:
    void Clear()
    {
        // "\r\033[K" moves to the start of the line and erases it; this happens only while a bar
        // is shown, so printed lines are never erased.
        if (shown)
            std::fputs("\r\033[K", out);
        shown = false;
        std::fflush(out);
    }
    void Draw()
    {
        if (!bar || total <= 0)
            return;
        constexpr int Width = 30;
        // Integer division: 3 of 8 done gives 3 * 30 / 8 = 11 '#' and 19 '.', and a total of 0
        // never gets here.
        const int filled = done * Width / total;
        std::fprintf(out, "[%s%s] %d/%d devices done", QByteArray(filled, '#').constData(),
                     QByteArray(Width - filled, '.').constData(), done, total);
        std::fflush(out);
        shown = true;
    }

    FILE *out;
    bool bar;
    // shown is true while the bar's text is on the current line.
    bool shown = false;
    int done = 0;
    int total = 0;
};

// --qr-dir DIR: for each device set up with a wireless profile (or showing it already), the
// QR code to join its network, DIR/<MAC with dashes>.png, readable by its owner alone (it holds
// the key). A dry run writes none. False when a file could not be written (each said on stderr).
bool WriteQrCodes(const QString &dir, const std::vector<ApplyDeviceReport> &reports, bool dryRun)
{
    // A dry run changes nothing, so not even the directory is made.
    if (dryRun)
        return true;
    const QByteArray dirName = QFile::encodeName(dir);
    // A new directory is made private, and an existing one is used with whatever mode it has.
    if (::mkdir(dirName.constData(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "qrx-cli: --qr-dir %s: %s\n", dir.toLocal8Bit().constData(),
                     std::strerror(errno));
        return false;
    }
    bool ok = true;
    for (const ApplyDeviceReport &r : reports) {
        // Only devices that ended configured or unchanged, and whose target has a wireless
        // profile, get a file.
        const bool setUp = r.result == ApplyDeviceReport::Result::Configured
            || r.result == ApplyDeviceReport::Result::Unchanged;
        if (!setUp || !r.target.wireless)
            continue;
        // "00:AA:BB:CC:DD:01" becomes "00-AA-BB-CC-DD-01.png", a name without colons.
        const QString name = MacToText(r.target.mac).replace(u':', u'-') + QStringLiteral(".png");
        const QString path = QDir(dir).filePath(name);
        QString error;
        // The QR text is the planned profile laid over the wireless settings the device showed. A
        // failure is reported and the loop goes on, so every file is tried.
        if (!WriteQrPng(path, WifiQrText(PlannedWireless(*r.target.wireless, r.shown.wl)), error)) {
            std::fprintf(stderr, "qrx-cli: %s: %s\n", path.toLocal8Bit().constData(),
                         error.toLocal8Bit().constData());
            ok = false;
        }
    }
    return ok;
}

// apply PLAN: reads and checks the plan (exit 2 with every error, nothing sent), discovers
// once, checks what depends on the devices found, then runs the plan device after device.
int RunApply(const Args &args, const CCliSession::Options &options,
             const std::vector<AdapterInfo> &chosen)
{
    // apply takes exactly one positional argument, the plan file.
    if (args.positional.size() != 1)
        return Fail(QStringLiteral("apply takes one PLAN file (see qrx-cli apply --help)"),
                    ExitUsage);
    const QString path = args.positional[0];
    QByteArray text;
    QString readError;
    // Up to the plan reader's limit: a file that never ends (a device) is refused, not read.
    if (!ReadApplyPlanFile(path, text, readError))
        return Fail(QStringLiteral("%1: %2").arg(path, readError), ExitUsage);

    ApplyPlan plan;
    QStringList errors, notes;
    // Prints any notes, then the errors, each with the plan's path, and returns 2 on failure and 0
    // otherwise. Notes are cleared so a later call does not repeat them.
    auto report = [&](bool ok) {
        for (const QString &note : notes)
            std::fprintf(stderr, "qrx-cli: %s: note: %s\n", path.toLocal8Bit().constData(),
                         note.toLocal8Bit().constData());
        notes.clear();
        for (const QString &error : errors)
            std::fprintf(stderr, "qrx-cli: %s: %s\n", path.toLocal8Bit().constData(),
                         error.toLocal8Bit().constData());
        if (!ok)
            std::fprintf(stderr, "qrx-cli: %s: %lld error%s; nothing was sent\n",
                         path.toLocal8Bit().constData(), static_cast<long long>(errors.size()),
                         errors.size() == 1 ? "" : "s");
        return ok ? ExitOk : ExitUsage;
    };
    if (!ParseApplyPlan(text, plan, errors, notes))
        return report(false);
    // A successful parse still gets its notes printed.
    report(true);
    // Like ssh with a private key: secrets in a file that others may read are worth a word.
    struct stat st { };
    if (PlanHoldsSecret(plan) && ::stat(QFile::encodeName(path).constData(), &st) == 0
        && (st.st_mode & 077) != 0)
        std::fprintf(stderr,
                     "qrx-cli: %s: warning: the plan holds a password, key or PIN and others "
                     "can read it (mode %04o); make it private: chmod 600 %s\n",
                     path.toLocal8Bit().constData(), unsigned(st.st_mode & 07777),
                     path.toLocal8Bit().constData());

    // The session, and with it any socket, is created only after the plan has passed.
    CCliSession session(options, EngineEnv(args, chosen));
    std::vector<DeviceEntry> found;
    QString error;
    if (!session.Discover(found, error))
        return Fail(error);
    std::vector<ApplyTarget> targets;
    // This second round of checks runs against the devices that answered; its errors also end with
    // exit 2.
    if (!ResolveApplyPlan(plan, found, targets, errors, notes))
        return report(false);
    report(true);
    // If resolving leaves no target, that is a failure (exit 1), not a usage error.
    if (targets.empty())
        return Fail(QStringLiteral("no access point answered the discovery"));

    const bool json = args.flags.contains(QStringLiteral("--json"));
    ApplyProgress progress(json);
    CApplyRun::Options runOptions;
    runOptions.dryRun = args.flags.contains(QStringLiteral("--dry-run"));
    runOptions.force = args.flags.contains(QStringLiteral("--force"));
    runOptions.steps = options.verbose;
    // running points at run once it is built, and the line callback reads the done count through
    // it.
    CApplyRun *running = nullptr;
    // Each line is printed and the bar redrawn; until running is set, the bar shows 0 done.
    CApplyRun run(session, runOptions, [&](const QString &line) {
        progress.Line(line);
        progress.Update(running ? running->DoneCount() : 0, int(targets.size()));
    });
    running = &run;
    // The empty bar is drawn before the first device.
    progress.Update(0, int(targets.size()));
    run.Run(targets, found);
    // The bar is erased before the report, so the report starts on a clean line.
    progress.End();
    // Without --qr-dir this counts as written; with it, WriteQrCodes works on the run's reports
    // after the run.
    const bool codesWritten = !args.values.contains(QStringLiteral("--qr-dir"))
        || WriteQrCodes(args.values[QStringLiteral("--qr-dir")], run.Reports(), runOptions.dryRun);
    if (json)
        PrintJson(QJsonDocument(run.JsonReport()));
    else
        PrintLines(run.SummaryTable());
    // Exit 0 only when every device went as planned and every QR file was written.
    return run.AllAsPlanned() && codesWritten ? ExitOk : ExitFailed;
}

bool IsHelpOption(const QString &arg)
{
    return arg == QStringLiteral("--help") || arg == QStringLiteral("-h");
}

// --help, -h and --version, answered before anything else is looked at; -1 when the command
// line asks for none of them. "qrx-cli COMMAND --help" (the option anywhere before "--") and
// "qrx-cli help COMMAND" show that command's help.
int AnswerHelp(const QStringList &argList)
{
    // With no arguments, the usage goes to stderr with exit 2, as wrong use.
    if (argList.isEmpty()) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stderr);
        return ExitUsage;
    }
    const QString &first = argList[0];
    // --version is recognised only as the first word.
    if (first == QStringLiteral("--version")) {
        std::printf("qrx-cli %s\n", ProgramVersion());
        return ExitOk;
    }
    QString command;
    if (IsHelpOption(first) || first == QStringLiteral("help")) {
        // "qrx-cli help" and "qrx-cli help --help" print the general usage on stdout and exit 0.
        if (argList.size() < 2 || IsHelpOption(argList[1])) {
            std::fputs(CliUsage().toLocal8Bit().constData(), stdout);
            return ExitOk;
        }
        command = argList[1];
    } else {
        // A "--help" after "--" is an argument and asks for no help.
        const qsizetype end = argList.indexOf(QStringLiteral("--"));
        const QStringList options = end < 0 ? argList : argList.first(end);
        if (std::none_of(options.begin(), options.end(), IsHelpOption))
            return -1;
        // The first word is taken as the command: "qrx-cli set-ip --help" shows set-ip's help,
        // while "qrx-cli --foo --help" fails as an unknown command.
        command = first;
    }
    const CliCommandHelp *help = FindCliCommand(command);
    if (!help)
        return Fail(QStringLiteral("unknown command %1 (see qrx-cli --help)").arg(command),
                    ExitUsage);
    std::fputs(help->text, stdout);
    return ExitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    // arguments() and the session's event loops need the application object to exist.
    QCoreApplication app(argc, argv);
    QStringList argList = app.arguments();
    argList.removeFirst();
    // -1 means no help was asked for; any other value is the exit code.
    if (int rc = AnswerHelp(argList); rc >= 0)
        return rc;

    Args args;
    if (int rc = ParseArgs(argList, args))
        return rc;

    CCliSession::Options options;
    options.verbose = args.flags.contains(QStringLiteral("--verbose"));
    QString error;
    constexpr int MaxMs = 3600000;
    // --timeout must be at least 1 ms, the other two accept 0, and settle stays -1 when not given.
    if (!ParseMs(args, QStringLiteral("--timeout"), 1, MaxMs, options.discoverTimeout, error)
        || !ParseMs(args, QStringLiteral("--request-timeout"), 0, MaxMs, options.requestTimeout,
                    error)
        || !ParseMs(args, QStringLiteral("--settle"), 0, MaxMs, options.settleMs, error))
        return Fail(error, ExitUsage);
    std::vector<AdapterInfo> chosen;
    // The interface is checked before the settings are loaded or any socket is made.
    if (int rc = ChooseInterface(args, chosen))
        return rc;

    // The settings are loaded before any command runs, because the engine reads them from
    // GlobalVar.
    GlobalVar.Load();
    if (args.command == QStringLiteral("apply"))
        return RunApply(args, options, chosen);
    const bool discover = args.command == QStringLiteral("discover");
    Plan plan;
    if (discover) {
        if (int rc = CheckPositional(args, 0, 0))
            return rc;
    } else {
        if (int rc = PlanCommand(args, plan))
            return rc;
        QString password;
        // The password is asked only after the command line has passed every check, so wrong input
        // never prompts.
        if (int rc = DevicePassword(args, plan.device, password))
            return rc;
        GlobalVar.password = password;
    }

    CCliSession session(options, EngineEnv(args, chosen));
    // The session, and with it the engine, exists for this one command only and is destroyed on
    // return.
    return discover ? RunDiscover(args, session) : RunDeviceCommand(args, plan, session);
}
