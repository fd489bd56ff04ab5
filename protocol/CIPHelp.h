#pragma once

#include "app/DeviceRecords.h"

#include <QString>
#include <cstdint>
#include <functional>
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
    std::vector<AdapterInfo> GetAdapterList() const;

    // At start the engine asks with address 0 for its own MAC (the first adapter that has a
    // non-zero IPv4 address). With a wanted address, finds the adapter that holds it. Addresses
    // are host order. Returns false when nothing was found; netmask and gateway are then those
    // of the first address (0 when there is none).
    bool FindAdapter(uint32_t &address, uint32_t &netmask, uint32_t &gateway,
                     MacAddr *mac = nullptr) const;
    // The same search in a given list.
    static bool FindAdapterIn(const std::vector<AdapterInfo> &list, uint32_t &address,
                              uint32_t &netmask, uint32_t &gateway, MacAddr *mac = nullptr);

    // Tests and tools replace the system's list; an empty function restores it.
    static void SetAdapterSource(std::function<std::vector<AdapterInfo>()> source);
    // The system's own list, whatever source is set.
    static std::vector<AdapterInfo> SystemAdapters();
};

CIPHelp &IPHelp();
