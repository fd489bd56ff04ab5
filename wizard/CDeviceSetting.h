#pragma once

#include "protocol/CDeviceOperation.h"

#include <cstdint>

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
    bool Run(QWidget *page, const CDeviceOperation::Options &extra = {});
    // The engine's messages, handed over by the page. Outside a run they are dropped.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);
    bool Running() const { return wait != nullptr; }
    int LastModalResult() const { return lastResult; } // of the wait window, after a run

    CDeviceOperation Operation;

private:
    CDeviceOperation::Kind kind;
    int timeout;
    const char *name;
    TFormProgress *wait = nullptr;
    int lastResult = 0;
};
