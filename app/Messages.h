#pragma once

#include <QEvent>
#include <cstdint>

class QObject;

// Window messages of the wizard. A message is a QEvent of one registered type that carries
// the message number and its two parameters; posting queues it, sending delivers it at once.
enum : uint32_t {
    UM_SOCKET = 0x8001,
    UM_WIZARD_CMD = 0x8064, // first parameter: 1 exit, 2 next, 3 back
    UM_UDP_READ = 0x8065,
    UM_UDP_REPLY = 0x8066,
    UM_UDP_TIMEOUT = 0x8067,
    UM_UDP_EVENT = 0x8068,
};

// Wizard commands carried by UM_WIZARD_CMD.
enum : intptr_t { WIZ_EXIT = 1, WIZ_NEXT = 2, WIZ_BACK = 3 };

// Request codes carried by the engine's messages.
enum : intptr_t {
    REQ_NONE = 0,
    REQ_DISCOVER = 1,
    REQ_LOGIN = 2,
    REQ_LOGOUT = 3,
    REQ_IPSETTING = 4,
    REQ_WLSETTING = 5,
    REQ_GETCONFIG = 6,
    REQ_WPSPBC = 7,
    REQ_WPSPIN = 8,
};

// Modal results of our dialogs.
enum : int { mrNone = 0, mrOK = 1, mrCancel = 2 };

class UMEvent : public QEvent {
public:
    UMEvent(uint32_t msg, intptr_t wParam, intptr_t lParam);

    static QEvent::Type eventType();
    // The message an event carries, or null for any other event.
    static const UMEvent *From(const QEvent *event);

    uint32_t msg;
    intptr_t wParam;
    intptr_t lParam;
};

// Queues a message for the receiver (returns at once); nothing happens when the receiver is null.
void PostMessage(QObject *receiver, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
// Delivers a message synchronously; returns whether the receiver accepted it.
bool SendMessage(QObject *receiver, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);

// The application's main window: the receiver of the pages' commands and the engine's
// messages. The launcher sets itself; tests set whatever object they listen with.
QObject *MainWindow();
void SetMainWindow(QObject *window);
