#pragma once

#include "app/DeviceRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The plan file of `qrx-cli apply`: which access points, their passwords, an IP plan and a
// wireless profile or a WPS run. Reading it checks every value with the wizard's own rules
// (DeviceRules, AddressText) and lists each error with its place in the file, such as
// `devices[2].ip: "10.0.0.300" is not an address`; nothing goes to a device while any error
// stands. What depends on the devices found (how many take addresses from the range, the
// computer's own address) is checked once discovery has answered, by ResolveApplyPlan.

struct ApplyWireless {
    QString ssid;
    int32_t security = 0; // 0 none, 1 WEP, 2 WPA-PSK
    int32_t auth = 2; // WEP: 0 open, 1 shared, 2 auto
    int32_t wepKeyLen = 0; // WEP: what the key's size says
    int32_t wpaMode = 2; // WPA-PSK: 0 WPA, 1 WPA2, 2 either; the cipher follows it
    QString key;
};

struct ApplyWps {
    bool pbc = true;
    uint32_t pin = 0;
};

struct ApplyDeviceEntry {
    QString place; // "devices[2]"
    MacAddr mac {};
    QString password; // empty: the plan's
    bool hasPassword = false;
    QString ipText; // its own static address, or empty
};

struct ApplyPlan {
    enum class IpMode { Keep, Dhcp, Static };

    bool everyDevice = false; // "devices": "all"
    std::vector<ApplyDeviceEntry> devices;
    QString password;
    bool hasPassword = false;
    IpMode ipMode = IpMode::Keep;
    bool hasRange = false;
    uint32_t rangeFirst = 0, rangeLast = 0;
    uint32_t netmask = 0;
    uint32_t gateway = 0; // 0: none
    std::optional<ApplyWireless> wireless;
    std::optional<ApplyWps> wps;
};

// One access point's share of the plan, once discovery has answered.
struct ApplyTarget {
    QString place; // "devices[2]", or "device 00:AA:BB:CC:DD:01" for one found
    MacAddr mac {};
    QString password;
    ApplyPlan::IpMode ipMode = ApplyPlan::IpMode::Keep;
    uint32_t ip = 0, netmask = 0, gateway = 0; // static only
    std::optional<ApplyWireless> wireless;
    std::optional<ApplyWps> wps;
};

// The largest plan file read: far above any fleet's plan (ten thousand devices, each with its
// own password and address, take about 1 MB), far below what would exhaust the memory. A file
// that never ends, such as /dev/zero, is cut off here too instead of growing until the program
// dies.
constexpr qint64 ApplyPlanMaxBytes = 16 * 1024 * 1024;

// Reads a plan file whole; false with the reason when it cannot be read or is larger than
// ApplyPlanMaxBytes.
bool ReadApplyPlanFile(const QString &path, QByteArray &text, QString &error);

// Reads and checks a plan. False with every error in errors (one line each); notes collects
// what the pages would change without refusing (an address ending in .255 is sent as .254).
bool ParseApplyPlan(const QByteArray &json, ApplyPlan &plan, QStringList &errors,
                    QStringList &notes);

// The targets for the devices found: a listed device in the plan's order (also when discovery
// did not find it; the caller reports that), every device found in MAC order for "all".
// Addresses from the range go to the devices without one of their own in that order. False
// with every error when the range is too small or an address breaks a rule with the
// computer's own address (localIp of the adapter that heard the device).
bool ResolveApplyPlan(const ApplyPlan &plan, const std::vector<DeviceEntry> &found,
                      std::vector<ApplyTarget> &targets, QStringList &errors, QStringList &notes);

// The wireless record to send for a profile, starting from the device's current one (what the
// profile does not name, like the channel list, stays as the device has it).
WlConfig PlannedWireless(const ApplyWireless &profile, const WlConfig &current);
// What the device shows of a profile matches it. The device never reports its keys, so only
// the network name, the channel choice, the security and its modes are compared.
bool WirelessAsPlanned(const ApplyWireless &profile, const WlConfig &shown);
// The LAN record to send, and whether the device's shows it already.
LanConfig PlannedLan(const ApplyTarget &target, const LanConfig &current);
bool LanAsPlanned(const ApplyTarget &target, const LanConfig &shown);
