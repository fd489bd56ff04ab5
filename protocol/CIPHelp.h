#pragma once

#include "app/DeviceRecords.h"

#include <QString>
#include <cstdint>
#include <vector>

// One local network adapter as the engine sees it.
struct AdapterAddress {
    QString ip; // dotted IPv4
    QString mask; // dotted netmask
};

struct AdapterInfo {
    int index = 0; // the system's interface index
    QString name; // interface name ("eth0"); also the adapter's description
    QString description;
    MacAddr mac {};
    std::vector<AdapterAddress> addresses; // IPv4 only, in the system's order
    QString gateway; // first gateway of the adapter, dotted; empty when none
};

// The list of local adapters: interfaces that are up, can broadcast and are not loopback, in
// index order, with MAC address, IPv4 addresses and netmasks, and the first gateway that the
// routing table names for the interface.
class CIPHelp {
public:
    // The system's list (getifaddrs and the routing table of this network namespace). The
    // engine asks the adapter source of its environment, which is this in the programs.
    static std::vector<AdapterInfo> SystemAdapters();

    // At start the engine asks with address 0 for its own MAC (the first adapter that has a
    // non-zero IPv4 address). With a wanted address, finds the adapter that holds it. Addresses
    // are host order. Returns false when nothing was found; netmask and gateway are then those
    // of the first address (0 when there is none).
    static bool FindAdapterIn(const std::vector<AdapterInfo> &list, uint32_t &address,
                              uint32_t &netmask, uint32_t &gateway, MacAddr *mac = nullptr);
};
