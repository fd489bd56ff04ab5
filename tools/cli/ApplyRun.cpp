/*
 * Carries out a resolved apply plan on the devices found and reports on each. Run builds one
 * report and one list of steps (ip, wireless, wps, in that order) per target and marks targets
 * that discovery did not hear as not found. It then loops: a device whose settling pause is over
 * is read back first; otherwise the next unvisited device gets its first visit; otherwise the run
 * waits. Each Visit logs in with that device's own settings object, skips steps already as
 * planned, sends at most one ip or wireless setting, logs out, and comes back later to compare the
 * read-back with the plan. A logout that goes unconfirmed sets heldBack, which stops every later
 * send in the run; SummaryTable and JsonReport turn the finished reports into the text table and
 * the JSON report.
 */
#include "tools/cli/ApplyRun.h"

#include "app/AddressText.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/utility.h"
#include "protocol/UFormUDP.h"
#include "tools/cli/CliFormat.h"
#include "tools/cli/CliSession.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Names a step from its number: 0 is ip, 1 is wireless and any other value is wps. Visit passes
// int(step), so the names are right only while Step keeps that numbering.
QString StepName(int step)
{
    switch (step) {
    case 0:
        return QStringLiteral("ip");
    case 1:
        return QStringLiteral("wireless");
    default:
        return QStringLiteral("wps");
    }
}

// A security value outside 0 to 2 is shown as its number, so a device reporting an unknown mode
// still gets a readable line.
QString SecurityWord(int32_t security)
{
    switch (security) {
    case 0:
        return QStringLiteral("none");
    case 1:
        return QStringLiteral("wep");
    case 2:
        return QStringLiteral("wpa-psk");
    default:
        return QString::number(security);
    }
}

// The plan file's words for the wireless choices.
QString Word(int32_t value, const QStringList &words)
{
    // An index outside the list, negative ones included, falls back to the number itself: with the
    // auth words, 1 gives "shared" and 7 gives "7".
    return value >= 0 && value < words.size() ? words[value] : QString::number(value);
}
QString AuthWord(int32_t auth)
{
    return Word(auth, {QStringLiteral("open"), QStringLiteral("shared"), QStringLiteral("auto")});
}
QString ModeWord(int32_t mode)
{
    return Word(mode, {QStringLiteral("wpa"), QStringLiteral("wpa2"), QStringLiteral("auto")});
}
QString CipherWord(int32_t cipher)
{
    return Word(cipher, {QStringLiteral("tkip"), QStringLiteral("aes"), QStringLiteral("auto")});
}

// Any non-zero ipMode in the LAN record is shown as DHCP; only 0 prints the static address, mask
// and gateway.
QString LanText(const LanConfig &lan)
{
    if (lan.ipMode != 0)
        return QStringLiteral("dhcp");
    return QStringLiteral("static %1 mask %2 gateway %3")
        .arg(DottedText(lan.lanIp), DottedText(lan.lanNetmask), DottedText(lan.lanGateway));
}

// One line for a wireless record, used both for what will be sent and for what the device shows.
// The key is never put in the text, and a channel of 0 reads as auto.
QString WirelessText(const WlConfig &wl)
{
    QString text
        = QStringLiteral("SSID \"%1\", %2, channel %3")
              .arg(WireText(wl.ssid, sizeof wl.ssid), SecurityWord(wl.securityMode))
              .arg(wl.stdChannel ? QString::number(wl.stdChannel) : QStringLiteral("auto"));
    // The WEP or WPA details are added only for their own security mode; a non-zero wepKeyLen is
    // shown as 128 bit and zero as 64 bit.
    if (wl.securityMode == 1)
        text += QStringLiteral(", auth %1, %2 bit")
                    .arg(AuthWord(wl.authMode))
                    .arg(wl.wepKeyLen ? 128 : 64);
    else if (wl.securityMode == 2)
        text += QStringLiteral(", mode %1, cipher %2")
                    .arg(ModeWord(wl.wpaMode), CipherWord(wl.wpaCipher));
    return text;
}

// The JSON of what a target asks for. A target that keeps its addresses has no ip entry, and
// wireless and wps appear only when the target has them.
QJsonObject AskedJson(const ApplyTarget &t)
{
    QJsonObject asked;
    if (t.ipMode == ApplyPlan::IpMode::Dhcp) {
        asked.insert(QStringLiteral("ip"),
                     QJsonObject {{QStringLiteral("mode"), QStringLiteral("dhcp")}});
    } else if (t.ipMode == ApplyPlan::IpMode::Static) {
        asked.insert(QStringLiteral("ip"),
                     QJsonObject {{QStringLiteral("mode"), QStringLiteral("static")},
                                  {QStringLiteral("address"), DottedText(t.ip)},
                                  {QStringLiteral("netmask"), DottedText(t.netmask)},
                                  {QStringLiteral("gateway"), DottedText(t.gateway)}});
    }
    if (t.wireless) {
        const ApplyWireless &w = *t.wireless;
        // The key stays out of reports: they end up in logs.
        QJsonObject o {{QStringLiteral("ssid"), w.ssid},
                       {QStringLiteral("security"), SecurityWord(w.security)}};
        if (w.security == 1)
            o.insert(QStringLiteral("auth"), AuthWord(w.auth));
        if (w.security == 2)
            o.insert(QStringLiteral("mode"), ModeWord(w.wpaMode));
        asked.insert(QStringLiteral("wireless"), o);
    }
    // Only the method is reported; the PIN is left out.
    if (t.wps) {
        QJsonObject o {
            {QStringLiteral("method"), t.wps->pbc ? QStringLiteral("pbc") : QStringLiteral("pin")}};
        asked.insert(QStringLiteral("wps"), o);
    }
    return asked;
}

} // namespace

// The result words of the table and the JSON report; a value outside the enum gives an empty
// string.
QString ApplyResultText(ApplyDeviceReport::Result result)
{
    switch (result) {
    case ApplyDeviceReport::Result::Pending:
        return QStringLiteral("not done");
    case ApplyDeviceReport::Result::Configured:
        return QStringLiteral("configured");
    case ApplyDeviceReport::Result::Unchanged:
        return QStringLiteral("unchanged");
    case ApplyDeviceReport::Result::Failed:
        return QStringLiteral("failed");
    case ApplyDeviceReport::Result::NotFound:
        return QStringLiteral("not found");
    case ApplyDeviceReport::Result::DryRun:
        return QStringLiteral("dry run");
    }
    return {};
}

// An empty keysFile option means the record of applied keys is kept at
// CAppliedKeys::DefaultPath().
CApplyRun::CApplyRun(CCliSession &s, const Options &o, std::function<void(const QString &)> p)
    : session(s), options(o), keys(o.keysFile.isEmpty() ? CAppliedKeys::DefaultPath() : o.keysFile),
      progress(std::move(p))
{
}

// Time since Run started the clock, in the same unit as SettingSettle; the due times of read-backs
// are measured on this scale.
int64_t CApplyRun::Now() const
{
    return clock.elapsed();
}

// Step-by-step messages are printed only with the steps option; Tell prints regardless.
void CApplyRun::Say(size_t index, const QString &text) const
{
    if (options.steps)
        Tell(index, text);
}

// Prefixes a message with the device's place in the run, its MAC and its name when it has one,
// such as "[3/10] 00:AA:BB:CC:DD:01 lobby: configured". Targets that were not found have no name.
void CApplyRun::Tell(size_t index, const QString &text) const
{
    const ApplyDeviceReport &r = reports[index];
    const QString name = WireText(r.entry.name, sizeof r.entry.name);
    progress(QStringLiteral("[%1/%2] %3%4: %5")
                 .arg(index + 1)
                 .arg(reports.size())
                 .arg(MacToText(r.target.mac),
                      name.isEmpty() ? QString() : QStringLiteral(" ") + name, text));
}

// Records a device's final result and prints it with its detail; done counts finished devices.
// Every path that ends a device's visits calls it once.
void CApplyRun::Finish(size_t index, ApplyDeviceReport::Result result, const QString &error)
{
    ApplyDeviceReport &r = reports[index];
    r.result = result;
    r.error = error;
    ++done;
    const QString detail = ApplyDetailText(r);
    Tell(index,
         ApplyResultText(result) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
}

// Ends the login of a visit. It is called before Finish and before leaving a device to settle, so
// no other device is visited while this one may still count the computer as logged in.
void CApplyRun::EndVisit(size_t index)
{
    QString error;
    if (!session.Engine().IsLoggedIn()) {
        // A login whose answer was lost may still stand on the device: end it unasked.
        session.Engine().SendLogout(0);
        return;
    }
    if (session.Logout(error))
        return;
    // The device may still count this computer as logged in, and the next device's setting
    // goes out by broadcast: it would take that setting too. Only reading goes on.
    heldBack = QStringLiteral("no setting sent: %1 did not confirm the end of its login (%2), "
                              "so it could take a setting meant for another device")
                   .arg(MacToText(reports[index].target.mac), error);
    Tell(index,
         QStringLiteral("logout: ") + error + QStringLiteral("; no further setting is sent"));
}

// One visit to a device: either the read-back after a setting sent on an earlier visit, or the
// first login and read. After that, the remaining steps run until one is sent and needs a pause.
// Every return either finishes the device or leaves awaitingReadBack set, which is what lets the
// loop in Run end.
void CApplyRun::Visit(size_t index)
{
    ApplyDeviceReport &r = reports[index];
    Job &job = jobs[index];
    CGlobalVar &device = *job.settings;
    // The engine works on this device's own settings object, so its selected device, password and
    // pending setting stay apart from those of other devices.
    session.Engine().UseSettings(device);
    QString error;

    if (job.awaitingReadBack) {
        job.awaitingReadBack = false;
        // job.next was advanced before sending, so the step being checked is the one before it.
        // Only ip and wireless get here, because wps never waits for a read-back.
        const Step sent = job.steps[job.next - 1];
        if (!session.ReadBack(true, error)) {
            EndVisit(index);
            return Finish(index, ApplyDeviceReport::Result::Failed,
                          StepName(int(sent)) + QStringLiteral(": ") + error);
        }
        r.shown = device.currentConfig;
        r.haveConfig = true;
        // Cleared only here: when reading back fails, the report keeps the configuration read
        // before the setting and says so.
        r.shownBeforeSetting = false;
        const bool asPlanned = sent == Step::Ip ? LanAsPlanned(r.target, r.shown.lan)
                                                : WirelessAsPlanned(*r.target.wireless, r.shown.wl);
        if (!asPlanned) {
            EndVisit(index);
            return Finish(
                index, ApplyDeviceReport::Result::Failed,
                QStringLiteral("%1: the device accepted the setting but shows %2")
                    .arg(StepName(int(sent)),
                         sent == Step::Ip ? LanText(r.shown.lan) : WirelessText(r.shown.wl)));
        }
        Say(index, QStringLiteral("%1 read back: as planned").arg(StepName(int(sent))));
        // Only a wireless profile confirmed on the device is noted, so a later run can count its
        // key as in place. Failing to note it does not fail the device.
        if (sent == Step::Wireless && !keys.Record(r.entry.mac, *r.target.wireless, error))
            Tell(index,
                 QStringLiteral("wireless: the key set could not be noted (%1); a re-run "
                                "sends the profile again")
                     .arg(error));
    } else {
        // First visit: logging in reads the current configuration, and the planned records are
        // built on top of it.
        if (!session.LoginAndRead(error)) {
            EndVisit(index);
            return Finish(index, ApplyDeviceReport::Result::Failed, error);
        }
        r.shown = device.currentConfig;
        r.haveConfig = true;
        Say(index,
            QStringLiteral("logged in: %1; %2")
                .arg(LanText(r.shown.lan), WirelessText(r.shown.wl)));
    }

    // Steps resume at job.next, so a device returning from a read-back goes on with the step after
    // the one just checked.
    while (job.next < job.steps.size()) {
        const Step step = job.steps[job.next++];
        const QString name = StepName(int(step));
        const DeviceConfig &current = device.currentConfig;
        QString planned;
        bool asPlanned = false;
        if (step == Step::Ip) {
            device.pendingConfig.lan = PlannedLan(r.target, current.lan);
            planned = LanText(device.pendingConfig.lan);
            asPlanned = LanAsPlanned(r.target, current.lan);
        } else if (step == Step::Wireless) {
            device.pendingConfig.wl = PlannedWireless(*r.target.wireless, current.wl);
            planned = WirelessText(device.pendingConfig.wl);
            asPlanned = WirelessAsPlanned(*r.target.wireless, current.wl);
            // The device never shows its key: only one noted as set here counts as in place.
            if (asPlanned && !keys.Matches(r.entry.mac, *r.target.wireless)) {
                asPlanned = false;
                Say(index,
                    QStringLiteral("wireless: shown as planned, but the key cannot be read "
                                   "back and is not known to be set"));
            }
        } else {
            planned = r.target.wps->pbc ? QStringLiteral("WPS by push button")
                                        : QStringLiteral("WPS by PIN");
        }
        // A step the device already shows as planned is skipped unless force is set. A dry run
        // lists the remaining steps under wouldSend and sends nothing.
        if (asPlanned && !options.force) {
            Say(index, QStringLiteral("%1: as planned, nothing sent").arg(name));
            continue;
        }
        if (options.dryRun) {
            r.wouldSend << name;
            Say(index, QStringLiteral("%1: would send %2").arg(name, planned));
            continue;
        }
        // Once a logout has gone unconfirmed, no device gets a setting. This check comes after the
        // as-planned and dry-run cases, so those devices still finish as unchanged or dry run.
        if (!heldBack.isEmpty()) {
            EndVisit(index);
            return Finish(index, ApplyDeviceReport::Result::Failed, heldBack);
        }
        // WPS runs to its end within this visit and never sets awaitingReadBack. The step list
        // puts wps last, so the loop then ends.
        if (step == Step::Wps) {
            device.pendingConfig.wl.enrolleePin = r.target.wps->pin;
            // Always shown: with the push button method, this is the moment to press it.
            Tell(index, QStringLiteral("wps: started (%1)").arg(planned));
            const bool ok = session.RunWps(
                r.target.wps->pbc,
                [&](uint32_t status) {
                    Say(index,
                        QStringLiteral("wps: status %1 %2").arg(status).arg(WpsStatusText(status)));
                },
                error);
            if (!ok) {
                EndVisit(index);
                return Finish(index, ApplyDeviceReport::Result::Failed,
                              QStringLiteral("wps: ") + error);
            }
            r.written << name;
            r.shown = device.currentConfig;
            Say(index, QStringLiteral("wps: completed, read back"));
            continue;
        }
        Say(index, QStringLiteral("%1: send %2").arg(name, planned));
        // Only ip and wireless steps reach here.
        const bool ok = step == Step::Ip ? session.SendIp(error) : session.SendWireless(error);
        if (!ok) {
            EndVisit(index);
            return Finish(index, ApplyDeviceReport::Result::Failed,
                          name + QStringLiteral(": ") + error);
        }
        r.written << name;
        r.shownBeforeSetting = true;
        // The device gets time to apply the setting before it is read. The visit ends now, Run
        // visits other devices in the meantime, and it comes back once job.due has passed; for
        // example, a settle time of 3000 with the setting sent at 1200 gives a due time of 4200.
        job.awaitingReadBack = true;
        job.due = Now() + session.SettingSettle();
        Say(index,
            QStringLiteral("%1: accepted; read back in %2 ms")
                .arg(name)
                .arg(session.SettingSettle()));
        EndVisit(index);
        return;
    }
    // All steps are done. written also holds steps sent on earlier visits, so a device whose ip
    // was sent before the pause ends as configured even if its wireless step was then skipped.
    EndVisit(index);
    if (options.dryRun)
        return Finish(index, ApplyDeviceReport::Result::DryRun);
    Finish(index,
           r.written.isEmpty() ? ApplyDeviceReport::Result::Unchanged
                               : ApplyDeviceReport::Result::Configured);
}

// Prepares one report and one job per target in the plan's order, then schedules visits until
// every found device has finished.
void CApplyRun::Run(const std::vector<ApplyTarget> &targets, const std::vector<DeviceEntry> &found)
{
    // Each device's visits use its own settings object; the session's own comes back after.
    CGlobalVar &home = session.Engine().Settings();
    clock.start();
    reports.clear();
    jobs.clear();
    done = 0;
    for (const ApplyTarget &t : targets) {
        ApplyDeviceReport r;
        r.target = t;
        Job job;
        // A target asking for no step gets an empty list and finishes as unchanged, or as dry run,
        // at its first visit.
        if (t.ipMode != ApplyPlan::IpMode::Keep)
            job.steps.push_back(Step::Ip);
        if (t.wireless)
            job.steps.push_back(Step::Wireless);
        if (t.wps)
            job.steps.push_back(Step::Wps);
        reports.push_back(r);
        jobs.push_back(job);
    }
    std::vector<size_t> fresh; // devices not visited yet, in the plan's order
    for (size_t i = 0; i < reports.size(); ++i) {
        auto it = std::find_if(found.begin(), found.end(), [&](const DeviceEntry &e) {
            return e.mac == reports[i].target.mac;
        });
        // A target that discovery did not hear gets no settings object and is never visited.
        if (it == found.end()) {
            Finish(i, ApplyDeviceReport::Result::NotFound,
                   QStringLiteral("no answer to the discovery"));
            continue;
        }
        reports[i].entry = *it;
        // Each found device has its own settings object holding the device and its password; Visit
        // relies on this object being set.
        jobs[i].settings = std::make_shared<CGlobalVar>();
        jobs[i].settings->selectedDevice = *it;
        jobs[i].settings->password = reports[i].target.password;
        fresh.push_back(i);
    }
    size_t nextFresh = 0;
    for (;;) {
        // A device whose pause is over is read back first; while none is due, the next device
        // gets its first visit; with none left, the run waits for the earliest pause to end.
        size_t dueIndex = jobs.size();
        // Picks the earliest due read-back; on equal due times the lower index wins. For example,
        // job 1 due at 5000 and job 4 due at 4000 give dueIndex 4.
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].awaitingReadBack
                && (dueIndex == jobs.size() || jobs[i].due < jobs[dueIndex].due))
                dueIndex = i;
        }
        // A due read-back goes before new devices, so a setting is checked soon after its pause
        // instead of after the whole fleet has been visited.
        if (dueIndex != jobs.size() && jobs[dueIndex].due <= Now()) {
            Visit(dueIndex);
        } else if (nextFresh < fresh.size()) {
            Visit(fresh[nextFresh++]);
        } else if (dueIndex != jobs.size()) {
            // Reached only when the earliest read-back is not yet due, so its due time minus Now()
            // is positive.
            WaitWithMessages(uint32_t(jobs[dueIndex].due - Now()));
        } else {
            // No read-back is pending and no device is left to visit, so every found device has
            // finished.
            break;
        }
    }
    // Puts the session's own settings back in place of the per-device ones.
    session.Engine().UseSettings(home);
}

// True when every report is as planned, and also true when there are no targets at all.
bool CApplyRun::AllAsPlanned() const
{
    return std::all_of(reports.begin(), reports.end(),
                       [](const ApplyDeviceReport &r) { return r.AsPlanned(); });
}

// An error, when set, is the detail whatever the result. Otherwise the detail depends on the
// result, and any result without its own case here gives an empty detail.
QString ApplyDetailText(const ApplyDeviceReport &r)
{
    if (!r.error.isEmpty())
        return r.error;
    switch (r.result) {
    case ApplyDeviceReport::Result::Configured:
        return QStringLiteral("sent and read back: ") + r.written.join(QStringLiteral(", "));
    case ApplyDeviceReport::Result::Unchanged:
        return QStringLiteral("already as planned, nothing sent");
    case ApplyDeviceReport::Result::DryRun:
        return r.wouldSend.isEmpty()
            ? QStringLiteral("already as planned")
            : QStringLiteral("would send: ") + r.wouldSend.join(QStringLiteral(", "));
    default:
        return {};
    }
}

namespace {

// The order of the summary: what went well first, what needs a look last, just above the
// count, where a long table ends on the screen.
int OutcomeRank(ApplyDeviceReport::Result result)
{
    switch (result) {
    case ApplyDeviceReport::Result::Configured:
        return 0;
    case ApplyDeviceReport::Result::Unchanged:
        return 1;
    case ApplyDeviceReport::Result::DryRun:
        return 2;
    case ApplyDeviceReport::Result::Pending:
        return 3;
    case ApplyDeviceReport::Result::NotFound:
        return 4;
    case ApplyDeviceReport::Result::Failed:
        return 5;
    }
    // A value outside the enum ranks with the failures, at the bottom.
    return 5;
}

} // namespace

// Sorts pointers rather than the reports, so the reports keep the plan's order for JsonReport; the
// stable sort keeps the plan's order within each result.
QStringList CApplyRun::SummaryTable() const
{
    std::vector<const ApplyDeviceReport *> sorted;
    sorted.reserve(reports.size());
    for (const ApplyDeviceReport &r : reports)
        sorted.push_back(&r);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) {
        return OutcomeRank(a->result) < OutcomeRank(b->result);
    });
    QStringList lines;
    // Negative widths pad on the right, giving left-aligned columns. A width of 17 fits a MAC such
    // as 00:AA:BB:CC:DD:01, and names and results are padded to 20 and 10.
    lines << QStringLiteral("%1 %2 %3 %4")
                 .arg(QStringLiteral("MAC"), -17)
                 .arg(QStringLiteral("NAME"), -20)
                 .arg(QStringLiteral("RESULT"), -10)
                 .arg(QStringLiteral("DETAIL"));
    int good = 0;
    for (const ApplyDeviceReport *r : sorted) {
        // good counts the reports whose AsPlanned holds, whatever their rank in the table.
        good += r->AsPlanned() ? 1 : 0;
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(MacToText(r->target.mac), -17)
                     .arg(WireText(r->entry.name, sizeof r->entry.name), -20)
                     .arg(ApplyResultText(r->result), -10)
                     .arg(ApplyDetailText(*r));
    }
    lines << QStringLiteral("%1 of %2 devices as planned").arg(good).arg(reports.size());
    return lines;
}

// One entry per target in the plan's order, holding what was asked (keys left out), what was
// written and the last configuration seen.
QJsonObject CApplyRun::JsonReport() const
{
    QJsonArray devices;
    for (const ApplyDeviceReport &r : reports) {
        QJsonObject o {
            {QStringLiteral("place"), r.target.place},
            {QStringLiteral("mac"), MacToText(r.target.mac)},
            {QStringLiteral("name"), WireText(r.entry.name, sizeof r.entry.name)},
            {QStringLiteral("result"), ApplyResultText(r.result)},
            {QStringLiteral("asPlanned"), r.AsPlanned()},
            {QStringLiteral("asked"), AskedJson(r.target)},
            {QStringLiteral("written"), QJsonArray::fromStringList(r.written)},
            {QStringLiteral("error"), r.error},
        };
        // A target that was not found has no discovery entry, so no address is reported for it.
        if (r.result != ApplyDeviceReport::Result::NotFound)
            o.insert(QStringLiteral("address"), DottedText(r.entry.deviceIp));
        if (options.dryRun)
            o.insert(QStringLiteral("wouldSend"), QJsonArray::fromStringList(r.wouldSend));
        // What the device showed last: after the settings, or (when reading them back failed)
        // before them, under a name that says so.
        if (r.haveConfig)
            o.insert(r.shownBeforeSetting ? QStringLiteral("readBeforeSetting")
                                          : QStringLiteral("readBack"),
                     QJsonObject {{QStringLiteral("lan"), LanJson(r.shown.lan)},
                                  {QStringLiteral("wireless"), WirelessJson(r.shown.wl)}});
        devices.append(o);
    }
    // ok comes from AllAsPlanned, the same test behind the summary's count.
    return QJsonObject {{QStringLiteral("ok"), AllAsPlanned()},
                        {QStringLiteral("dryRun"), options.dryRun},
                        {QStringLiteral("devices"), devices}};
}
