// The plan reader of `qrx-cli apply` on any file content, then the plan's targets for the
// devices a search could find. Whatever the file holds, the reader must keep its promises:
// it ends (no crash, no hang), it accepts exactly when it lists no error, and every error line
// names a place in the plan and says what is wrong there ("PLACE: TEXT"), once. An accepted
// plan gives one target per device, each static address from its own entry or the range, and
// a profile that, once sent, the device's read-back shows as planned.

#include "app/AddressText.h"
#include "app/DeviceRules.h"
#include "tools/cli/ApplyPlan.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool promise)
{
    if (!promise)
        std::abort();
}

void CheckErrorLines(const QStringList &errors)
{
    QSet<QString> seen;
    for (const QString &line : errors) {
        // "PLACE: TEXT": the place is what comes before the text; a key the plan spells as an
        // empty string is its own (empty) place, so only the text must be there.
        const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
        Check(colon >= 0 && colon + 2 < line.size());
        Check(!seen.contains(line));
        seen.insert(line);
    }
}

DeviceEntry FoundDevice(const MacAddr &mac, uint32_t localIp)
{
    DeviceEntry e;
    e.mac = mac;
    e.localIp = localIp;
    return e;
}

void CheckTargets(const ApplyPlan &plan)
{
    // The devices a search could find: every listed one, and two more for "all".
    std::vector<DeviceEntry> found;
    for (const ApplyDeviceEntry &d : plan.devices)
        found.push_back(FoundDevice(d.mac, 0x0A000001));
    found.push_back(FoundDevice({0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x02}, 0xC0A80001));
    found.push_back(FoundDevice({0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01}, 0));

    std::vector<ApplyTarget> targets;
    QStringList errors, notes;
    const bool resolved = ResolveApplyPlan(plan, found, targets, errors, notes);
    Check(resolved == errors.isEmpty());
    CheckErrorLines(errors);
    Check(targets.size() == (plan.everyDevice ? found.size() : plan.devices.size()));
    for (size_t i = 0; i < targets.size(); ++i) {
        const ApplyTarget &t = targets[i];
        Check(!t.place.isEmpty());
        if (!plan.everyDevice)
            Check(t.mac == plan.devices[i].mac);
        if (resolved && t.ipMode == ApplyPlan::IpMode::Static) {
            const bool own = !plan.everyDevice && !plan.devices[i].ipText.isEmpty();
            Check(own || (t.ip >= plan.rangeFirst && t.ip <= plan.rangeLast));
            Check((t.ip & 0xFF) != 0xFF); // the pages never send an address ending in .255
        }
        // What is sent shows as planned when read back; the keys are never read back.
        LanConfig anyLan {};
        anyLan.ipMode = 1;
        anyLan.lanIp = 0x01020304;
        Check(LanAsPlanned(t, PlannedLan(t, anyLan)));
        if (t.wireless) {
            WlConfig anyWl {};
            anyWl.stdChannel = 6;
            WlConfig shown = PlannedWireless(*t.wireless, anyWl);
            std::memset(shown.wepKey, 0, sizeof shown.wepKey);
            std::memset(shown.wpaPsk, 0, sizeof shown.wpaPsk);
            Check(WirelessAsPlanned(*t.wireless, shown));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    ApplyPlan plan;
    QStringList errors, notes;
    const bool good = ParseApplyPlan(json, plan, errors, notes);
    Check(good == errors.isEmpty());
    CheckErrorLines(errors);
    if (!good)
        return 0;
    // What an accepted plan holds meets the rules it was checked with.
    Check(plan.everyDevice || !plan.devices.empty());
    Check(!(plan.wireless && plan.wps));
    if (plan.hasPassword)
        Check(plan.password.size() <= PasswordMaxChars);
    if (plan.wireless)
        Check(CheckSsid(plan.wireless->ssid).isEmpty());
    if (plan.hasRange)
        Check(plan.rangeFirst <= plan.rangeLast);
    CheckTargets(plan);
    return 0;
}
