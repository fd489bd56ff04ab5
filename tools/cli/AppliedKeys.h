#pragma once

#include "app/DeviceRecords.h"
#include "tools/cli/ApplyPlan.h"

#include <QHash>
#include <QString>

// The wireless keys qrx-cli apply has set and seen the device take, one per device. A device
// never shows its WEP key or WPA passphrase, so its configuration alone cannot tell whether a
// keyed profile is already in place; with this record a re-run writes the profile again only
// when its key differs from the one last set here. Only a digest of MAC, security and key is
// kept, in a file that only its owner can read.
class CAppliedKeys {
public:
    // The record's file: $XDG_STATE_HOME/qrx-cli/applied-keys, else
    // ~/.local/state/qrx-cli/applied-keys.
    static QString DefaultPath();

    // Reads the record; a missing or unreadable file is an empty record.
    explicit CAppliedKeys(const QString &path = DefaultPath());

    // The profile's key is the one last set on the device here (a profile without a key
    // always is).
    bool Matches(const MacAddr &mac, const ApplyWireless &profile) const;
    // Notes that the device took the profile; false with error when the file cannot be
    // written (the setting itself stands).
    bool Record(const MacAddr &mac, const ApplyWireless &profile, QString &error);

private:
    static QByteArray Digest(const MacAddr &mac, const ApplyWireless &profile);

    QString path;
    QHash<QString, QByteArray> digests; // MAC text -> hex digest
};
