// qrx-cli: the wizard's protocol engine from a terminal.
#include "app/AddressText.h"
#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "app/Version.h"
#include "app/utility.h"
#include "protocol/CIPHelp.h"
#include "protocol/UFormUDP.h"
#include "tools/cli/ApplyPlan.h"
#include "tools/cli/ApplyRun.h"
#include "tools/cli/CliFormat.h"
#include "tools/cli/CliHelp.h"
#include "tools/cli/CliSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

enum Exit : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

struct Args {
    QString command;
    QStringList positional;
    QMap<QString, QString> values;
    QSet<QString> flags;
};

int Fail(const QString &line, int code = ExitFailed)
{
    if (!line.isEmpty())
        std::fprintf(stderr, "qrx-cli: %s\n", line.toLocal8Bit().constData());
    return code;
}

void Print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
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

bool ParseArgs(const QStringList &argv, Args &args, QString &error)
{
    static const QSet<QString> flagNames {QStringLiteral("--verbose"), QStringLiteral("--json"),
                                          QStringLiteral("--dry-run"), QStringLiteral("--force")};
    static const QSet<QString> valueNames {
        QStringLiteral("--interface"),
        QStringLiteral("--timeout"),
        QStringLiteral("--device"),
        QStringLiteral("--password"),
        QStringLiteral("--auth"),
        QStringLiteral("--mode"),
        QStringLiteral("--request-timeout"),
        QStringLiteral("--settle"),
    };
    if (argv.isEmpty()) {
        error = QStringLiteral("no command");
        return false;
    }
    args.command = argv[0];
    for (int i = 1; i < argv.size(); ++i) {
        QString name = argv[i];
        if (!name.startsWith(QStringLiteral("--"))) {
            args.positional << name;
            continue;
        }
        if (name == QStringLiteral("--")) {
            args.positional << argv.mid(i + 1);
            break;
        }
        QString value;
        const bool inlineValue = name.contains(u'=');
        if (inlineValue) {
            value = name.mid(name.indexOf(u'=') + 1);
            name = name.left(name.indexOf(u'='));
        }
        if (flagNames.contains(name) && !inlineValue) {
            args.flags << name;
        } else if (valueNames.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= argv.size()) {
                    error = QStringLiteral("%1 needs a value").arg(name);
                    return false;
                }
                value = argv[++i];
            }
            args.values[name] = value;
        } else {
            error = QStringLiteral("unknown option %1").arg(argv[i]);
            return false;
        }
    }
    return true;
}

bool ParseMs(const Args &args, const QString &name, int &out, QString &error)
{
    if (!args.values.contains(name))
        return true;
    bool ok = false;
    const int v = args.values[name].toInt(&ok);
    if (!ok || v < 0 || v > 3600000) {
        error = QStringLiteral("%1 takes milliseconds from 0 to 3600000").arg(name);
        return false;
    }
    out = v;
    return true;
}

// Reads a line from the terminal without echo; false when there is no terminal.
bool AskPassword(const QString &prompt, QString &password)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios saved {};
    if (tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return false;
    }
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
    const QByteArray p = prompt.toLocal8Bit();
    [[maybe_unused]] ssize_t w = ::write(fd, p.constData(), size_t(p.size()));
    QByteArray line;
    char c = 0;
    bool gotLine = false;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n' || c == '\r') {
            gotLine = true;
            break;
        }
        line.append(c);
    }
    tcsetattr(fd, TCSAFLUSH, &saved);
    w = ::write(fd, "\n", 1);
    ::close(fd);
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
        if (ParseDotted(text, value))
            return AddressBoxes::FromText(DottedText(value));
        AddressBoxes bad;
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
    int32_t security = 0;
    int32_t auth = 2;
    int32_t wepKeyLen = 0;
    int32_t wpaMode = 2;
    QString key;
    // wps
    bool pbc = true;
    uint32_t pin = 0;
};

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
    static const QStringList commands {QStringLiteral("show"), QStringLiteral("set-ip"),
                                       QStringLiteral("set-wireless"), QStringLiteral("wps")};
    if (!commands.contains(cmd))
        return Fail(QStringLiteral("unknown command %1 (see qrx-cli --help)").arg(cmd), ExitUsage);
    if (!args.values.contains(QStringLiteral("--device")))
        return Fail(QStringLiteral("%1 needs --device MAC (see qrx-cli discover)").arg(cmd),
                    ExitUsage);
    if (!ParseMac(args.values[QStringLiteral("--device")], plan.device))
        return Fail(QStringLiteral("--device takes a MAC address like 00:AA:BB:CC:DD:01"),
                    ExitUsage);
    for (const QString &only : {QStringLiteral("--auth"), QStringLiteral("--mode")}) {
        if (args.values.contains(only) && cmd != QStringLiteral("set-wireless"))
            return Fail(QStringLiteral("%1 belongs to set-wireless").arg(only), ExitUsage);
    }
    const QStringList &pos = args.positional;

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
        if (AdjustBroadcastEnding(plan.ip.ip))
            std::fprintf(stderr, "qrx-cli: note: the address %s is sent as %s\n",
                         pos[1].toLocal8Bit().constData(),
                         DottedText(plan.ip.ip.Value()).toLocal8Bit().constData());
        const QString error = CheckStaticAddress(plan.ip, QString());
        if (!error.isEmpty())
            return Fail(MessageText(error), ExitUsage);
        return ExitOk;
    }

    if (cmd == QStringLiteral("set-wireless")) {
        if (int rc = CheckPositional(args, 2, 3))
            return rc;
        plan.ssid = pos[0];
        if (const QString error = CheckSsid(plan.ssid); !error.isEmpty())
            return Fail(MessageText(error), ExitUsage);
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
        plan.pin = pos[1].toUInt();
        return ExitOk;
    }
    return Fail(QStringLiteral("unknown command %1 (see qrx-cli --help)").arg(cmd), ExitUsage);
}

void PrintConfig(const Args &args, const CCliSession &session, bool lan, bool wireless)
{
    const DeviceEntry &d = GlobalVar.selectedDevice;
    const DeviceConfig &c = GlobalVar.currentConfig;
    if (args.flags.contains(QStringLiteral("--json"))) {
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
    if (found.empty())
        return Fail(QStringLiteral("no access point answered"));
    return ExitOk;
}

int RunDeviceCommand(const Args &args, const Plan &plan, CCliSession &session)
{
    QString error;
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
        pending.lan = current.lan;
        if (plan.dhcp) {
            if (current.lan.ipMode != 0) {
                Print(
                    QStringLiteral("The device already takes its address by DHCP; nothing sent."));
                return ExitOk;
            }
            pending.lan.ipMode = 1;
        } else {
            const QString same = CheckStaticAddress(plan.ip, session.Engine().LastLocalIp());
            if (!same.isEmpty())
                return Fail(MessageText(same), ExitUsage);
            pending.lan.ipMode = 0;
            pending.lan.lanIp = plan.ip.ip.Value();
            pending.lan.lanNetmask = plan.ip.mask.Value();
            pending.lan.lanGateway = plan.ip.gateway.Value();
            pending.lan.dns1 = pending.lan.dns2 = 0;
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
        pending.wl = PlannedWireless(profile, current.wl);
        if (!session.SetWireless(error))
            return Fail(error);
        PrintConfig(args, session, false, true);
        return ExitOk;
    }

    // wps
    pending.wl.enrolleePin = plan.pin;
    const bool ok = session.RunWps(
        plan.pbc,
        [](uint32_t status) {
            Print(QStringLiteral("WPS status %1: %2").arg(status).arg(WpsStatusText(status)));
        },
        error);
    if (!ok)
        return Fail(error);
    Print(QStringLiteral("WPS completed."));
    return ExitOk;
}

// The engine's world: the program's settings and log, the system's adapters (with
// --interface IF only that one), messages as lines on stderr.
int EngineEnv(const Args &args, CEngineEnv &env)
{
    env.settings = &GlobalVar;
    env.adapters = &CIPHelp::SystemAdapters;
    env.message = [](const QString &text, const QString &caption) {
        Dialogs().MessageBox(text, caption, MsgKind::Plain);
    };
    env.log = &DebugLog;
    if (!args.values.contains(QStringLiteral("--interface")))
        return ExitOk;
    const QString name = args.values[QStringLiteral("--interface")];
    std::vector<AdapterInfo> chosen;
    for (const AdapterInfo &a : CIPHelp::SystemAdapters()) {
        if (a.name == name)
            chosen.push_back(a);
    }
    if (chosen.empty())
        return Fail(
            QStringLiteral("no usable adapter named %1 (up, broadcast, not loopback)").arg(name));
    env.adapters = [chosen] { return chosen; };
    return ExitOk;
}

// The progress lines of apply (a line per device done, or per step with --verbose); on a
// terminal one bar under them, drawn again in place, shows how many devices are done. With
// --json the lines and the bar go to stderr, so that stdout carries the report alone.
class ApplyProgress {
public:
    explicit ApplyProgress(bool json) : out(json ? stderr : stdout), bar(isatty(fileno(out)) != 0)
    {
    }
    // A line above the bar; Update draws the bar again.
    void Line(const QString &line)
    {
        Clear();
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
        const int filled = done * Width / total;
        std::fprintf(out, "[%s%s] %d/%d devices done", QByteArray(filled, '#').constData(),
                     QByteArray(Width - filled, '.').constData(), done, total);
        std::fflush(out);
        shown = true;
    }

    FILE *out;
    bool bar;
    bool shown = false;
    int done = 0;
    int total = 0;
};

// apply PLAN: reads and checks the plan (exit 2 with every error, nothing sent), discovers
// once, checks what depends on the devices found, then runs the plan device after device.
int RunApply(const Args &args, const CCliSession::Options &options)
{
    if (args.positional.size() != 1)
        return Fail(QStringLiteral("apply takes one PLAN file (see qrx-cli apply --help)"),
                    ExitUsage);
    for (const QString &no : {QStringLiteral("--device"), QStringLiteral("--password"),
                              QStringLiteral("--auth"), QStringLiteral("--mode")}) {
        if (args.values.contains(no))
            return Fail(QStringLiteral("apply takes no %1: the plan names the devices").arg(no),
                        ExitUsage);
    }
    const QString path = args.positional[0];
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()), ExitUsage);
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(QStringLiteral("%1: %2").arg(path, file.errorString()), ExitUsage);

    ApplyPlan plan;
    QStringList errors, notes;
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
    report(true);
    CEngineEnv env;
    if (int rc = EngineEnv(args, env))
        return rc;

    CCliSession session(options, env);
    std::vector<DeviceEntry> found;
    QString error;
    if (!session.Discover(found, error))
        return Fail(error);
    std::vector<ApplyTarget> targets;
    if (!ResolveApplyPlan(plan, found, targets, errors, notes))
        return report(false);
    report(true);
    if (targets.empty())
        return Fail(QStringLiteral("no access point answered the discovery"));

    const bool json = args.flags.contains(QStringLiteral("--json"));
    ApplyProgress progress(json);
    CApplyRun::Options runOptions;
    runOptions.dryRun = args.flags.contains(QStringLiteral("--dry-run"));
    runOptions.force = args.flags.contains(QStringLiteral("--force"));
    runOptions.steps = options.verbose;
    CApplyRun *running = nullptr;
    CApplyRun run(session, runOptions, [&](const QString &line) {
        progress.Line(line);
        progress.Update(running ? running->DoneCount() : 0, int(targets.size()));
    });
    running = &run;
    progress.Update(0, int(targets.size()));
    run.Run(targets, found);
    progress.End();
    if (json)
        PrintJson(QJsonDocument(run.JsonReport()));
    else
        PrintLines(run.SummaryTable());
    return run.AllAsPlanned() ? ExitOk : ExitFailed;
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
    if (argList.isEmpty()) {
        std::fputs(CliUsage().toLocal8Bit().constData(), stderr);
        return ExitUsage;
    }
    const QString &first = argList[0];
    if (first == QStringLiteral("--version")) {
        std::printf("qrx-cli %s\n", ProgramVersion());
        return ExitOk;
    }
    QString command;
    if (IsHelpOption(first) || first == QStringLiteral("help")) {
        if (argList.size() < 2 || IsHelpOption(argList[1])) {
            std::fputs(CliUsage().toLocal8Bit().constData(), stdout);
            return ExitOk;
        }
        command = argList[1];
    } else {
        const qsizetype end = argList.indexOf(QStringLiteral("--"));
        const QStringList options = end < 0 ? argList : argList.first(end);
        if (std::none_of(options.begin(), options.end(), IsHelpOption))
            return -1;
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
    QCoreApplication app(argc, argv);
    QStringList argList = app.arguments();
    argList.removeFirst();
    if (int rc = AnswerHelp(argList); rc >= 0)
        return rc;

    Args args;
    QString error;
    if (!ParseArgs(argList, args, error))
        return Fail(error
                        + (FindCliCommand(argList[0])
                               ? QStringLiteral(" (see qrx-cli %1 --help)").arg(argList[0])
                               : QStringLiteral(" (see qrx-cli --help)")),
                    ExitUsage);

    CCliSession::Options options;
    options.verbose = args.flags.contains(QStringLiteral("--verbose"));
    if (!ParseMs(args, QStringLiteral("--timeout"), options.discoverTimeout, error)
        || !ParseMs(args, QStringLiteral("--request-timeout"), options.requestTimeout, error)
        || !ParseMs(args, QStringLiteral("--settle"), options.settleMs, error))
        return Fail(error, ExitUsage);
    if (options.discoverTimeout == 0)
        return Fail(QStringLiteral("--timeout must be above 0"), ExitUsage);

    GlobalVar.Load();
    if (args.command == QStringLiteral("apply"))
        return RunApply(args, options);
    for (const QString &only : {QStringLiteral("--dry-run"), QStringLiteral("--force")}) {
        if (args.flags.contains(only))
            return Fail(QStringLiteral("%1 belongs to apply").arg(only), ExitUsage);
    }
    const bool discover = args.command == QStringLiteral("discover");
    Plan plan;
    if (discover) {
        if (int rc = CheckPositional(args, 0, 0))
            return rc;
        for (const QString &no : {QStringLiteral("--device"), QStringLiteral("--password"),
                                  QStringLiteral("--auth"), QStringLiteral("--mode")}) {
            if (args.values.contains(no))
                return Fail(QStringLiteral("discover takes no %1").arg(no), ExitUsage);
        }
    } else {
        if (int rc = PlanCommand(args, plan))
            return rc;
        QString password;
        if (args.values.contains(QStringLiteral("--password"))) {
            password = args.values[QStringLiteral("--password")];
        } else if (!AskPassword(QStringLiteral("Password for %1: ").arg(MacToText(plan.device)),
                                password)) {
            return Fail(QStringLiteral("no password: give --password PW (no terminal to ask on)"),
                        ExitUsage);
        }
        if (password.size() > PasswordMaxChars)
            return Fail(
                QStringLiteral("the password has at most %1 characters").arg(PasswordMaxChars),
                ExitUsage);
        GlobalVar.password = password;
    }

    CEngineEnv env;
    if (int rc = EngineEnv(args, env))
        return rc;

    CCliSession session(options, env);
    return discover ? RunDiscover(args, session) : RunDeviceCommand(args, plan, session);
}
