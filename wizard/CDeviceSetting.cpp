#include "wizard/CDeviceSetting.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "protocol/UFormUDP.h"
#include "wizard/UFormProgress.h"

#include <QPointer>

CDeviceSetting::CDeviceSetting(intptr_t c, int t, const char *n) : code(c), timeout(t), name(n) { }

CDeviceSetting::~CDeviceSetting() = default;

bool CDeviceSetting::Run(QWidget *page)
{
    if (wait)
        return false; // one run at a time
    RetryLogin = true;
    settling = false;
    auto form = std::make_unique<TFormProgress>(page ? page->window() : nullptr);
    wait = form.get();
    form->OnStart = [this] { StartSetIP(); };
    const int result = form->ShowCentered(page);
    wait = nullptr;
    form.reset();
    DebugPrint("%s setting %d ends with %d", name, int(code), result);
    return result == mrOK;
}

void CDeviceSetting::Finish(int result)
{
    if (wait)
        wait->SetModalResult(result);
}

void CDeviceSetting::StartSetIP()
{
    if (!FormUDP) {
        Finish(mrCancel);
        return;
    }
    if (FormUDP->IsLoggedIn()) {
        DebugPrint("%s::StartSetIP() send", name);
        const bool sent = code == REQ_WLSETTING ? FormUDP->SendWlSetting(PageTime(timeout))
                                                : FormUDP->SendIPSetting(PageTime(timeout));
        if (!sent)
            Finish(mrCancel);
    } else if (RetryLogin) {
        DebugPrint("%s::StartSetIP() login first", name);
        RetryLogin = false;
        if (!FormUDP->SendLogin(PageTime(Timeouts::ReLogin)))
            Finish(mrCancel);
    } else {
        DebugPrint("%s::StartSetIP() not logged in", name);
        Finish(mrCancel);
    }
}

void CDeviceSetting::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!wait || settling || !FormUDP)
        return; // nothing asked, or the device is applying what it was sent
    if (msg == UM_UDP_REPLY) {
        if (wParam == code) {
            if (lParam == 0) {
                Finish(mrCancel);
                return;
            }
            // The device applies the setting before it is read back.
            settling = true;
            QPointer<TFormProgress> guard(wait);
            WaitWithMessages(uint32_t(PageTime(Timeouts::SettingSettle)));
            settling = false;
            if (!guard || !wait)
                return;
            FormUDP->SendGetConfig(PageTime(Timeouts::ReadBack));
        } else if (wParam == REQ_LOGIN) {
            if (lParam == 0)
                Finish(mrCancel);
            else
                StartSetIP();
        } else if (wParam == REQ_GETCONFIG) {
            Finish(mrOK);
        }
    } else if (msg == UM_UDP_TIMEOUT) {
        if (wParam == code) {
            if (!RetryLogin) {
                Finish(mrCancel);
                return;
            }
            DebugPrint("%s no answer: logout, login, once more", name);
            RetryLogin = false;
            FormUDP->SendLogout(0);
            FormUDP->SendLogin(PageTime(Timeouts::ReLogin));
        } else if (wParam == REQ_LOGIN || wParam == REQ_GETCONFIG) {
            Finish(mrCancel);
        }
    }
}
