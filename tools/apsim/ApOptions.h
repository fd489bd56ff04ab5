#pragma once

#include "tools/apsim/ApDevice.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <vector>

// The simulator's command line: global options, then one group of options per device. A
// group starts with --device, or with a --mac when the group being filled already has one,
// so "--mac A --name X --mac B --name Y" makes two devices.
struct ApSimOptions {
    bool verbose = false;
    QHostAddress bind {QHostAddress::AnyIPv4};
    uint16_t clientPort = 5433; // where broadcast answers go
    uint32_t seed = 1; // junk generator
    std::vector<ApDeviceOptions> devices;
};

// The configuration a device starts with unless options say otherwise.
ApDeviceOptions DefaultApDevice(int index);

// False with a one-line error when the arguments (without the program name) are not valid;
// the error is "help" for --help or -h and "--version" for --version.
bool ParseApSimArgs(const QStringList &args, ApSimOptions &options, QString &error);
QString ApSimUsage();

// Pieces, also used by tests.

// "discover", "login", "logout", "getconfig", "setconfig" (all set requests), "set-ip",
// "set-wireless", "wps-pbc", "wps-pin", or an opcode number.
bool ParseSelector(const QString &text, ApSelector &selector);
// "3@0,34@1500": status@milliseconds, in any order.
bool ParseWpsScript(const QString &text, std::vector<ApWpsStep> &steps);
// "1-11" or "1,6,11" or a mix.
bool ParseChannelList(const QString &text, uint8_t (&list)[256]);
