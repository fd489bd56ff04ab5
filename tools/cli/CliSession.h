#pragma once

#include "app/DeviceRecords.h"
#include "app/DeviceRules.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CUDPSocket;
class QEventLoop;
class TFormUDP;

// The command-line tool's side of the protocol engine: it owns the engine, receives the
// engine's messages (UM_UDP_REPLY, UM_UDP_TIMEOUT, UM_UDP_EVENT) as its message target and
// runs the device operations with the same steps, time-outs and retries as the wizard's
// pages: a login followed by a configuration read; a setting sent under the current login,
// and after a time-out once more after a fresh login, then a pause and a read-back; WPS with
// its status events and its three-minute limit. Each operation returns true on success or
// false with the reason in error.
class CCliSession : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool verbose = false; // trace each step on stderr
        int discoverTimeout = 4000; // how long replies to a discovery are collected
        int requestTimeout = 0; // set and WPS requests; 0: the pages' own time-outs
        int settleMs = -1; // pause before the read-back; -1: the pages' own pauses
    };
    explicit CCliSession(const Options &options, QObject *parent = nullptr);
    ~CCliSession() override;

    TFormUDP &Engine() { return *engine; }

    // Broadcasts a discovery on every adapter and collects the answers.
    bool Discover(std::vector<DeviceEntry> &found, QString &error);
    // Discovery, then the device with this MAC becomes the selected device.
    bool SelectDevice(const MacAddr &mac, QString &error);
    // The login page: login, then the configuration into GlobalVar.currentConfig.
    bool LoginAndRead(QString &error);
    // The setup method and IP settings pages: GlobalVar.pendingConfig.lan goes to the device.
    bool SetIp(QString &error);
    // The confirmation page: GlobalVar.pendingConfig.wl goes to the device.
    bool SetWireless(QString &error);
    // The parts of a setting, for runs that do other work while a device applies one: the
    // setting goes to the selected device under the current login (one fresh login and a
    // second try when it goes unanswered); true once the device accepted it.
    bool SendIp(QString &error);
    bool SendWireless(QString &error);
    // Reads the configuration back after a setting. With freshLogin the selected device is
    // logged in to first (another device may have been logged in to meanwhile); otherwise the
    // current login is used, or renewed once when the device ended it. A read that goes
    // unanswered gets one fresh login and one more try.
    bool ReadBack(bool freshLogin, QString &error);
    // Ends the login and waits for the device to confirm it (one second try when it does not
    // answer). Requests after a login go to every device that still counts this computer as
    // logged in, so another device is only addressed once this one has let go. True when the
    // device confirmed, or when no login is held.
    bool Logout(QString &error);
    // The pause before a setting is read back (the pages' 3 s unless --settle says otherwise).
    int SettingSettle() const { return Settle(Timeouts::SettingSettle); }

    // The WPS page: push button (pbc) or GlobalVar.pendingConfig.wl.enrolleePin. Each status
    // the device reports is handed to status as it arrives.
    bool RunWps(bool pbc, const std::function<void(uint32_t)> &status, QString &error);

    // The interface name and address of the local socket that has this address.
    QString InterfaceOf(uint32_t localIp) const;
    // Per adapter: address and MAC tried, socket opened or why not, datagrams heard.
    QStringList AdapterReport() const;

protected:
    bool event(QEvent *e) override;

private:
    struct Message {
        uint32_t msg = 0; // 0: the WPS time limit ran out
        intptr_t wParam = 0;
        intptr_t lParam = 0;
    };
    // The next message of the engine, waiting for it; false when none came within the
    // overall limit of an operation.
    bool Next(Message &message);
    // A pause during which the engine's messages are dropped, as a page ignores them while
    // it waits before reading the configuration back.
    void Pause(int ms);
    bool RunSetting(intptr_t code, int timeout, QString &error);
    bool SendSetting(intptr_t code, int timeout, QString &error);
    // Drops what the engine reported after the last operation had ended.
    void ClearStale();
    // Sends a request (send) under the current login. Without a login, spends the one retry
    // (retryLogin) on a login first (loginTimeout ms), after whose reply the caller calls
    // again. False when there is no login and the retry is spent.
    bool SendLoggedIn(bool &retryLogin, int loginTimeout, const std::function<void()> &send);
    // A request went unanswered: spends the one retry on a logout and a new login
    // (loginTimeout ms). False when the retry is spent already.
    bool RetryAfterTimeout(bool &retryLogin, int loginTimeout);
    void Trace(const QString &text) const;
    int RequestTimeout(int pageTimeout) const;
    int Settle(int pageMs) const;

    Options options;
    std::unique_ptr<TFormUDP> engine;
    std::deque<Message> queue;
    QEventLoop *loop = nullptr; // the loop that waits in Next, if any
};
