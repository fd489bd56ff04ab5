/*
 * Runs one page's device operation under a modal wait window and turns the window's close result
 * into true or false. While the window is up, engine messages reach the operation through
 * HandleMessage; when it closes, the operation is aborted and the wait pointer is cleared, so late
 * messages and callbacks are dropped. A setting the device accepted without a read-back is
 * remembered with the device's MAC. The next Run that asks the same values of that device only
 * reads back, and sends the setting again if the device does not show it.
 */
#include "wizard/CDeviceSetting.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormProgress.h"

#include <memory>

CDeviceSetting::CDeviceSetting(CDeviceOperation::Kind k, int t, const char *n)
    : kind(k), timeout(t), name(n)
{
}

CDeviceSetting::~CDeviceSetting() = default;

bool CDeviceSetting::Run(QWidget *page, const CDeviceOperation::Options &extra)
{
    // wait is set only while the window is up, so a nested call during a run does nothing.
    if (wait)
        return false; // one run at a time
    const bool setting
        = kind == CDeviceOperation::Kind::IpSetting || kind == CDeviceOperation::Kind::WlSetting;
    const DeviceConfig asked = GlobalVar.pendingConfig;
    // acceptedUnread is only filled for setting kinds, so other kinds never take the read-back
    // path.
    const bool sameAsAccepted = acceptedUnread && acceptedBy == GlobalVar.selectedDevice.mac
        && (kind == CDeviceOperation::Kind::IpSetting ? acceptedUnread->lan == asked.lan
                                                      : acceptedUnread->wl == asked.wl);
    const CDeviceOperation::Kind runKind = sameAsAccepted ? CDeviceOperation::Kind::ReadBack : kind;
    if (sameAsAccepted)
        DebugPrint("%s the setting was accepted before: read back only", name);
    auto form = std::make_unique<TFormProgress>(page ? page->window() : nullptr);
    wait = form.get();
    form->Remaining
        = [this](int &length, int &left) { return Operation.CurrentWait(length, left); };
    form->SetInstruction(Instruction);
    // extra and runKind are captured by value because the lambda runs inside ShowCentered, after
    // Run has moved on to the modal loop.
    form->OnStart = [this, extra, runKind] {
        if (!FormUDP) {
            wait->SetModalResult(mrCancel);
            return;
        }
        CDeviceOperation::Options options = extra;
        options.requestTimeout = timeout;
        options.name = name;
        options.freshLogin = runKind == CDeviceOperation::Kind::ReadBack;
        Operation.Start(*FormUDP, runKind, options, [this](const CDeviceOperation::Result &r) {
            // wait is cleared after the window closes, so a result arriving then does not touch a
            // destroyed window.
            if (wait)
                wait->SetModalResult(r.outcome == CDeviceOperation::Outcome::Done ? mrOK
                                                                                  : mrCancel);
        });
    };
    const int result = form->ShowCentered(page);
    // The wait window's own limit, or the page going away: nothing of the run may act later.
    Operation.Abort();
    lastResult = result;
    wait = nullptr;
    form.reset();
    if (setting) {
        const CDeviceOperation::Result &r = Operation.LastResult();
        if (result == mrOK && sameAsAccepted) {
            // The check read the device: only a device that shows what it took is done; one
            // that lost it (a reset meanwhile) is sent the setting again.
            acceptedUnread.reset();
            const DeviceConfig &shown = GlobalVar.currentConfig;
            const bool shows = kind == CDeviceOperation::Kind::IpSetting
                ? ShowsLanSetting(asked.lan, shown.lan)
                : ShowsWirelessSetting(asked.wl, shown.wl);
            if (!shows) {
                DebugPrint("%s the device does not show the setting: sent again", name);
                // acceptedUnread was reset above, so this call sends the full setting and cannot
                // recurse again for the same reason.
                return Run(page, extra);
            }
        } else if (result == mrOK)
            acceptedUnread.reset();
        else if (r.settingAccepted && !sameAsAccepted) {
            acceptedUnread = asked;
            acceptedBy = GlobalVar.selectedDevice.mac;
        }
        // A failed check keeps what was accepted: Next checks again.
    }
    if (kind == CDeviceOperation::Kind::IpSetting || kind == CDeviceOperation::Kind::WlSetting)
        DebugPrint("%s setting %d ends with %d", name,
                   kind == CDeviceOperation::Kind::IpSetting ? int(REQ_IPSETTING)
                                                             : int(REQ_WLSETTING),
                   result);
    return result == mrOK;
}

QString CDeviceSetting::FailureKey() const
{
    const QString key = Operation.LastResult().messageKey;
    // An operation that set no key, such as one never started for lack of an engine, reports
    // ER_CONNECT.
    return key.isEmpty() ? QStringLiteral("ER_CONNECT") : key;
}

void CDeviceSetting::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (wait)
        Operation.HandleMessage(msg, wParam, lParam);
}
