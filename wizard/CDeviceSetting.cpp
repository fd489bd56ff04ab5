#include "wizard/CDeviceSetting.h"

#include "app/Debug.h"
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
    if (wait)
        return false; // one run at a time
    auto form = std::make_unique<TFormProgress>(page ? page->window() : nullptr);
    wait = form.get();
    form->OnStart = [this, extra] {
        if (!FormUDP) {
            wait->SetModalResult(mrCancel);
            return;
        }
        CDeviceOperation::Options options = extra;
        options.requestTimeout = timeout;
        options.name = name;
        Operation.Start(*FormUDP, kind, options, [this](const CDeviceOperation::Result &r) {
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
    if (kind == CDeviceOperation::Kind::IpSetting || kind == CDeviceOperation::Kind::WlSetting)
        DebugPrint("%s setting %d ends with %d", name,
                   kind == CDeviceOperation::Kind::IpSetting ? int(REQ_IPSETTING)
                                                             : int(REQ_WLSETTING),
                   result);
    return result == mrOK;
}

void CDeviceSetting::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (wait)
        Operation.HandleMessage(msg, wParam, lParam);
}
