#pragma once

#include "app/DeviceRecords.h"
#include "app/DeviceRules.h"
#include "protocol/CDeviceOperation.h"
#include "protocol/CEngineEnv.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CGlobalVar;
class QEventLoop;
class TFormUDP;

// The command-line tool's side of the protocol engine: it owns the engine, receives the
// engine's messages (UM_UDP_REPLY, UM_UDP_TIMEOUT, UM_UDP_EVENT) as its message target and
// drives the device operations (CDeviceOperation) in an event loop of its own, as the wizard's
// pages drive them behind their wait window: the same steps, time-outs and retries, plus one
// fresh login for a read-back the device's lost login went without. Each operation returns
// true on success or false with the reason in error.
class CCliSession : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool verbose = false; // trace each step on stderr
        int discoverTimeout = 4000; // how long replies to a discovery are collected
        int requestTimeout = 0; // set and WPS requests; 0: the pages' own time-outs
        int settleMs = -1; // pause before the read-back; -1: the pages' own pauses
    };
    // env: the engine's world; its target becomes this session.
    CCliSession(const Options &options, CEngineEnv env);
    ~CCliSession() override;

    TFormUDP &Engine() { return *engine; }
    CGlobalVar &Settings();

    // Broadcasts a discovery on every adapter and collects the answers.
    bool Discover(std::vector<DeviceEntry> &found, QString &error);
    // Discovery, then the device with this MAC becomes the selected device.
    bool SelectDevice(const MacAddr &mac, QString &error);
    // The login page: login, then the configuration into currentConfig.
    bool LoginAndRead(QString &error);
    // The setup method and IP settings pages: pendingConfig.lan goes to the device.
    bool SetIp(QString &error);
    // The confirmation page: pendingConfig.wl goes to the device.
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
    int SettingSettle() const
    {
        return options.settleMs >= 0 ? options.settleMs : Timeouts::SettingSettle;
    }

    // The WPS page: push button (pbc) or pendingConfig.wl.enrolleePin. Each status the device
    // reports is handed to status as it arrives.
    bool RunWps(bool pbc, const std::function<void(uint32_t)> &status, QString &error);

    // The interface name and address of the local socket that has this address.
    QString InterfaceOf(uint32_t localIp) const;
    // Per adapter: address and MAC tried, socket opened or why not, datagrams heard.
    QStringList AdapterReport() const;

protected:
    bool event(QEvent *e) override;

private:
    // Runs the event loop until ended is set (by a message or an operation's end), at most the
    // overall limit.
    void WaitUntil(const bool &ended);
    // Runs one operation until it ends; false with the reason in error.
    bool Run(CDeviceOperation::Kind kind, CDeviceOperation::Options operationOptions,
             QString &error);
    CDeviceOperation::Options OperationOptions() const;
    int IpTimeout();
    void Trace(const QString &text) const;

    Options options;
    std::unique_ptr<TFormUDP> engine;
    CDeviceOperation operation;
    QEventLoop *loop = nullptr; // the loop that waits for a discovery or an operation
    bool discovered = false;
};
