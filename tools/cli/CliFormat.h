#pragma once

#include "app/DeviceRecords.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the command-line tool prints: the devices found, a configuration as "Label: value"
// lines or as JSON. Display texts of the wireless
// choices are the settings' own (INI section String), as on the wizard's summary page.

// adapter: the local interface that heard the device ("qrx0").
QJsonObject DeviceJson(const DeviceEntry &entry, const QString &adapter);
QStringList DeviceTable(const std::vector<DeviceEntry> &entries, const QStringList &adapters);

QJsonObject LanJson(const LanConfig &lan);
QJsonObject WirelessJson(const WlConfig &wl);
QStringList LanLines(const LanConfig &lan);
QStringList WirelessLines(const WlConfig &wl);
