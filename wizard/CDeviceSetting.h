#pragma once

#include <cstdint>
#include <memory>

class QWidget;
class TFormProgress;

// A setting sent to the device behind the wait window, the way the setup method, IP settings
// and confirmation pages send theirs: under the current login (or after one fresh login when
// the login was lost); when the device does not answer, once more after a logout and a fresh
// login; after the device accepted it, a pause while it applies the setting, then a
// configuration read whose reply ends the run with success. One re-login is spent per run.
class CDeviceSetting {
public:
    // code: REQ_IPSETTING or REQ_WLSETTING; timeout: the setting request's time-out (ms).
    // name: the page's class, for the log.
    CDeviceSetting(intptr_t code, int timeout, const char *name);
    ~CDeviceSetting();

    // Shows the wait window over the page's window until the run ends; true on success.
    bool Run(QWidget *page);
    // The engine's messages, handed over by the page. Outside a run they are dropped.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);
    bool Running() const { return wait != nullptr; }

    bool RetryLogin = false;

private:
    void StartSetIP(); // the wait window's first tick, and again after a re-login
    void Finish(int result);

    intptr_t code;
    int timeout;
    const char *name;
    TFormProgress *wait = nullptr;
    bool settling = false; // the pause after an accepted setting
};
