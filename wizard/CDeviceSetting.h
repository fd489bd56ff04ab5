#pragma once

#include "app/DeviceRecords.h"
#include "protocol/CDeviceOperation.h"

#include <cstdint>
#include <optional>

class QWidget;
class TFormProgress;

// A page's device operation behind the wait window: the login page's login, the setup method
// and IP settings pages' IP setting, the confirmation page's wireless setting and the WPS
// page's run. The operation itself (its requests, time-outs, pauses and its one fresh login)
// is CDeviceOperation's; the page keeps the wait window over it and its message box after it.
class CDeviceSetting {
public:
    // kind and, for an IP setting, the request's time-out (ms); name: the page's class, for the
    // log.
    CDeviceSetting(CDeviceOperation::Kind kind, int timeout, const char *name);
    ~CDeviceSetting();

    // Shows the wait window over the page's window until the operation ends; true when it
    // succeeded. The engine is the program's; without one the operation fails.
    // A setting the device took earlier but that could not be read back is not sent again
    // while the page asks for the same values: it is only read back, after a fresh login.
    bool Run(QWidget *page, const CDeviceOperation::Options &extra = {});
    // The message key for the last run's failure: the operation's (ER_NoReadBack for a setting
    // the device took), else ER_CONNECT.
    QString FailureKey() const;
    // The page is entered anew (after a new login, another device, other values): a setting
    // accepted earlier is sent again rather than only read back.
    void Forget() { acceptedUnread.reset(); }
    // The engine's messages, handed over by the page. Outside a run they are dropped.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);
    bool Running() const { return wait != nullptr; }
    int LastModalResult() const { return lastResult; } // of the wait window, after a run

    CDeviceOperation Operation;
    QString Instruction; // what the person does during the run; the wait window's description

private:
    CDeviceOperation::Kind kind;
    int timeout;
    const char *name;
    TFormProgress *wait = nullptr;
    int lastResult = 0;
    // The values of a setting the device accepted without a read-back since, and that device.
    std::optional<DeviceConfig> acceptedUnread;
    MacAddr acceptedBy {};
};
