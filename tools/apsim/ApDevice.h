#pragma once

#include "app/DeviceRecords.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

// One simulated access point, written from the device's side of the protocol: it reads the
// wizard's requests, keeps its own configuration and the login of each client (known by the
// MAC address in the request header), and builds its replies and events. It owns no socket
// and no timer: the simulator's runtime (CApSimulator) sends what it returns, after the delays
// it names, and calls Fire when a timer it asked for runs out.

// What a request asks for: the opcode, and for SetConfig the TLVs it carries.
enum class ApRequest {
    Discover,
    Login,
    Logout,
    GetConfig,
    SetIp,
    SetWireless,
    WpsPbc,
    WpsPin,
    SetOther, // a SetConfig request with none of the known settings
    Other, // an opcode that is no request of the wizard
};
const char *ApRequestName(ApRequest request);

// Chooses the requests a misbehaviour applies to: every request of an opcode, or one kind of
// set request.
struct ApSelector {
    int opcode = -1; // -1: by kind
    ApRequest kind = ApRequest::Other;

    bool Matches(uint8_t requestOpcode, ApRequest request) const;
};

struct ApWpsStep {
    uint32_t status = 0; // TLVTYPE_OTHER_WPS_STATUS value
    int atMs = 0; // after the accepted WPS request
};

struct ApDeviceOptions {
    MacAddr mac {};
    QByteArray name;
    QByteArray password; // RC4 key; empty selects the cipher's default key
    DeviceConfig config;
    uint16_t listenPort = 5432; // where discovery and login arrive
    uint16_t replyPort = 5432; // named in login replies; logged-in requests are expected there
    bool replyBroadcast = false; // answer to 255.255.255.255 instead of the sender

    // Misbehaviour on request.
    bool refuseLogin = false; // every login gets result 0
    struct Drop {
        ApSelector selector;
        bool once = false;
        int skip = 0; // so many such requests go through before the rule starts losing them
    };
    std::vector<Drop> drops; // such requests are lost: no effect, no answer
    std::vector<std::pair<ApSelector, int>> delays; // answer after so many ms
    std::vector<ApSelector> resultZero; // answer with result 0 and apply nothing
    std::vector<ApSelector> twice; // answer twice
    int connectTimeoutAfterMs = -1; // end each login with an event after so many ms
    std::vector<ApWpsStep> wpsScript; // status events after an accepted WPS request
    int flood = 0; // junk datagrams sent to the client after each request that floodOn selects
    ApSelector floodOn {0, ApRequest::Discover};
    int floodRate = 0; // junk datagrams per second to the last client, from its first request
};

// A datagram to send to the client that made the request.
struct ApReply {
    QByteArray datagram; // as it goes on the wire (enciphered unless a Discover reply)
    int delayMs = 0;
};

enum class ApTimerKind { ConnectTimeout, WpsStatus };
struct ApTimer {
    ApTimerKind kind = ApTimerKind::ConnectTimeout;
    int delayMs = 0;
    MacAddr client {};
    uint32_t status = 0; // WPS status to report
    uint64_t generation = 0; // the login or WPS run it belongs to; a newer one supersedes it
};

struct ApOutcome {
    bool handled = false; // false: not meant for this device, or dropped on purpose
    bool framed = false; // the datagram carried the protocol's header: opcode is its own
    uint8_t opcode = 0;
    ApRequest request = ApRequest::Other;
    MacAddr client {};
    QString note; // what happened, for the verbose log
    std::vector<ApReply> replies;
    std::vector<ApTimer> timers;
    int flood = 0; // junk datagrams to send to the client after the replies
};

class CApDevice {
public:
    explicit CApDevice(ApDeviceOptions options);

    // One datagram as it arrived on localPort.
    ApOutcome Handle(const uint8_t *data, size_t size, uint16_t localPort);
    // A timer of an earlier outcome ran out: applies its effect and returns the Event datagram
    // to send, or nothing when a newer login or WPS run has superseded it.
    QByteArray Fire(const ApTimer &timer, QString &note);

    bool IsLoggedIn(const MacAddr &client) const { return sessions.count(client) != 0; }
    const DeviceConfig &Config() const { return config; }
    const ApDeviceOptions &Options() const { return options; }

    // The plain payload of a GetConfig reply for the current configuration.
    QByteArray ConfigPayload() const;
    // A datagram of this device, enciphered unless its opcode is Discover.
    QByteArray Reply(uint8_t opcode, const QByteArray &payload) const;

private:
    ApRequest Classify(uint8_t opcode, const QByteArray &payload) const;
    bool Dropped(uint8_t opcode, ApRequest request);
    int DelayFor(uint8_t opcode, ApRequest request) const;
    bool AnyMatch(const std::vector<ApSelector> &list, uint8_t opcode, ApRequest request) const;
    void HandleLogin(const QByteArray &payload, ApOutcome &out);
    bool ApplySet(ApRequest request, const QByteArray &payload, QString &why);
    bool ApplyIp(const QByteArray &payload, QString &why);
    bool ApplyWireless(const QByteArray &payload, QString &why);
    bool ApplyWpsPin(const QByteArray &payload, QString &why);

    ApDeviceOptions options;
    DeviceConfig config;
    std::map<MacAddr, uint64_t> sessions; // logged-in clients and their login's generation
    std::map<MacAddr, uint64_t> wpsRuns; // each client's latest WPS run
    uint64_t generation = 0;
    std::vector<bool> dropUsed; // per drop rule: a "once" rule that has fired
    std::vector<int> dropSkipped; // per drop rule: requests let through so far
};
