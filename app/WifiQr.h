#pragma once

#include "app/DeviceRecords.h"

#include <QByteArray>
#include <QString>
#include <vector>

// What a phone scans to join a wireless network: the common "WIFI:" text and its QR code.
//   WIFI:T:WPA;S:<name>;P:<key>;;   (T:WEP for WEP, T:nopass and no P: for an open network)
// In the name and the key, \ ; , : and " are escaped with a backslash. The text is UTF-8, as
// the name and the key are on the wire.
QString WifiQrText(const WlConfig &wl);

// A QR code's modules, row by row, with no quiet zone (callers leave four modules around it).
struct QrMatrix {
    int size = 0; // modules per side; 0: the text could not be encoded
    std::vector<bool> dark;
    bool Dark(int x, int y) const { return dark[static_cast<size_t>(y * size + x)]; }
};

// Encodes bytes as they are (8-bit mode, error correction M) with libqrencode.
QrMatrix EncodeQr(const QByteArray &bytes);
