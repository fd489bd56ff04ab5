#pragma once

#include "app/DeviceRecords.h"
#include "protocol/CEngineEnv.h"
#include "protocol/CUDPSocket.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CDebug;
class CGlobalVar;
enum class CheckResult;
class QTimer;

// The wizard's protocol engine: a never-shown object that lives for the whole run. It owns
// one UDP socket per local adapter and the wait timer, builds and sends every request,
// checks and handles every datagram that arrives, keeps the access points found by the last
// discovery and the login state, and reports by posting messages to the target of its
// environment:
//   UM_UDP_REPLY(request code, result)   a reply matched the pending request
//   UM_UDP_TIMEOUT(request code, 0)      TimerWait ran out
//   UM_UDP_EVENT(150, WPS status)        an Event datagram carried a WPS status
// At most one request is pending; a new request replaces it. Replies are matched by opcode
// and the pending request code alone. Everything runs on the thread that owns the object.
class TFormUDP : public QObject {
    Q_OBJECT
public:
    // env: the settings object whose password, selected device and configurations the engine
    // reads and fills (required), the adapters, the message hook, the log and the target.
    explicit TFormUDP(const CEngineEnv &env, QObject *parent = nullptr);
    ~TFormUDP() override;

    // ---- Operations of the pages. Time-outs in milliseconds; 0 = send and do not wait.
    // Discovery: with reopen, closes and reopens the adapters' sockets and forgets the
    // devices found before. False (after showing ER_Ethr_Interface) when no socket opens.
    bool SendDiscover(int timeout, bool reopen);
    // The settings named below are those of the environment.
    bool SendLogin(int timeout); // to selectedDevice.mac, keyed by the password
    bool SendLogout(int timeout); // with 0, loggedIn is false at once
    bool SendGetConfig(int timeout); // the reply fills currentConfig
    bool SendIPSetting(int timeout); // pendingConfig.lan
    bool SendWlSetting(int timeout); // pendingConfig.wl
    bool SendWPSPBC(int timeout);
    bool SendWPSPIN(int timeout); // pendingConfig.wl.enrolleePin
    // Appends a copy of every device found; the caller owns the copies.
    void GetDeviceList(std::vector<DeviceEntry> &list) const;
    bool IsLoggedIn() const { return loggedIn; }
    // Address of the local socket that last signalled a datagram; empty at start.
    const QString &LastLocalIp() const { return lastLocalIp; }

    // Logs out when logged in, clears the pending request and the login, closes the sockets.
    void CloseAdapters();

    // Where the three messages go (the environment's target); null: nowhere.
    QObject *MessageTarget() const;
    CGlobalVar &Settings() const { return *settings; }
    // Another settings object from now on (a fleet run gives each device its own); the
    // pending request and the login are not touched.
    void UseSettings(CGlobalVar &other) { settings = &other; }
    CDebug *Log() const { return log; }

    // ---- Read-only views for the command-line tool, tests and benchmarks.
    int State() const { return state; }
    const MacAddr &ClientMac() const { return clientMac; }
    const MacAddr &DeviceMac() const { return deviceMac; }
    uint16_t DevicePort() const { return devicePort; }
    const std::vector<std::unique_ptr<CUDPSocket>> &Sockets() const { return sockets; }
    // What the last OpenAdapters found, one row per address tried (for per-adapter reports).
    struct AdapterProbe {
        QString iface;
        MacAddr mac {};
        QString ip;
        QString mask;
        bool opened = false;
        QString error; // why the socket did not open
        bool portTaken = false; // another socket holds the port
    };
    const std::vector<AdapterProbe> &LastProbe() const { return lastProbe; }
    uint64_t ReadCount() const { return readCount; } // datagrams received, all sockets
    // The log line of a received datagram that failed a check ("TFormUDP::ProcRecvData() FAIL
    // length" and so on); null for Ok.
    static const char *CheckFailText(CheckResult result);

    QTimer *TimerWait; // one-shot; the pending request's time-out

protected:
    bool event(QEvent *e) override;

private:
    // Tests, the fuzz target and benchmarks drive the steps below through TFormUDPProbe
    // (protocol/UFormUDPProbe.h); the program itself reaches them only through its operations
    // and the read notices of its sockets.
    friend class TFormUDPProbe;

    // Opens one socket per adapter (first address that binds); true when any opened.
    bool OpenAdapters();
    // What a search that could open no socket says: the adapters failed, and when another
    // program holds the protocol's port, that, with the program where this user may see it.
    QString OpenFailureText() const;
    // Adds an already prepared socket to the list (sockets that need no adapter).
    void AddSocket(std::unique_ptr<CUDPSocket> socket);
    // Handles UM_UDP_READ for one of this engine's sockets.
    void UDPSocketRead(CUDPSocket *socket);
    // Checks, deciphers (opcode not 0), logs and dispatches one received datagram in place.
    void ProcRecvData(uint8_t *data, int size, CUDPSocket *socket, uint16_t senderPort,
                      const QString &senderAddress);
    // Logs "[Tx] size=%d" (empty sender) or "[Rx] %s:%d size=%d", then the bytes in lines of
    // sixteen "%02X ".
    void LogHexDump(const uint8_t *data, int size, const QString &senderAddress = QString(),
                    uint16_t senderPort = 0) const;

    void TimerWaitTimer();
    void StartWait(int timeout);
    bool Request(int code, QByteArray datagram, int timeout);
    void SendDatagram(QByteArray datagram);
    void Post(uint32_t msg, intptr_t wParam, intptr_t lParam);
    void RecvDiscover(const uint8_t *data, int size, CUDPSocket *socket,
                      const QString &senderAddress);
    void RecvLogin(const uint8_t *data, int size);
    void RecvLogout(const uint8_t *data, int size);
    void RecvGetConfig(const uint8_t *data, int size);
    void RecvSetConfig(const uint8_t *data, int size);
    void RecvEvent(const uint8_t *data, int size);

    CGlobalVar *settings;
    std::function<std::vector<AdapterInfo>()> adapters;
    std::function<void(const QString &text, const QString &caption)> showMessage;
    CDebug *log;
    int state = 0; // request code of the pending request, 0 when none
    MacAddr clientMac {}; // our own MAC: the first adapter's, or random
    MacAddr deviceMac {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; // FF..FF accepts any device
    uint16_t devicePort = 5432; // where requests go
    std::vector<std::unique_ptr<CUDPSocket>> sockets;
    std::vector<DeviceEntry> devices;
    bool loggedIn = false;
    QString lastLocalIp;

    QPointer<QObject> messageTarget;
    std::vector<AdapterProbe> lastProbe;
    uint64_t readCount = 0;
    std::vector<uint8_t> recvBuffer;
};

// The program's engine; the main routine creates it and sets this pointer.
extern TFormUDP *FormUDP;
