#pragma once

#include <array>
#include <cstdint>

// The records the protocol fills and the pages edit. Text fields are NUL-terminated byte
// arrays of fixed width, as the device's limits are: a name of 33 characters, a network name
// of 32, keys of 127.

using MacAddr = std::array<uint8_t, 6>;

struct DeviceEntry {
    uint32_t localIp = 0; // address of the local adapter whose socket heard the reply
    uint32_t localNetmask = 0;
    uint32_t deviceIp = 0; // source address of the reply
    MacAddr mac {}; // MAC field of the reply header
    char name[34] {}; // DEV_NAME, NUL-terminated; empty when the reply had none
};

struct LanConfig {
    int32_t ipMode = 1; // 1 DHCP, 0 static
    uint32_t lanIp = 0;
    uint32_t lanNetmask = 0;
    uint32_t lanGateway = 0;
    uint32_t dns1 = 0; // edited by the IP page, never on the wire
    uint32_t dns2 = 0;

    bool operator==(const LanConfig &) const = default;
};

struct WlConfig {
    char ssid[33] {}; // at most 32 characters
    uint8_t stdChannel = 0; // 0 = none chosen
    uint8_t extChannel = 0;
    uint8_t channelList[256] {}; // channel numbers followed by a NUL, at most 255
    int32_t securityMode = 0; // 0 none, 1 WEP, 2 WPA-PSK (3 WPA on the wire only)
    int32_t authMode = 2; // 0 open, 1 shared, 2 auto
    int32_t wepKeyLen = 0; // 0 = 64 bit, 1 = 128 bit
    int32_t wepKeyIndex = 1; // kept by the pages, never sent
    char wepKey[128] {};
    int32_t wpaMode = 2; // 0 WPA only, 1 WPA2 only, 2 WPA or WPA2
    int32_t wpaCipher = 2; // 0 TKIP, 1 AES, 2 TKIP and AES
    char wpaPsk[128] {};
    uint32_t wpsPin = 0; // the device's own PIN, from GetConfig
    uint32_t enrolleePin = 0; // the PIN the user entered on the WPS page

    bool operator==(const WlConfig &) const = default;
};

struct DeviceConfig {
    LanConfig lan;
    WlConfig wl;

    bool operator==(const DeviceConfig &) const = default;
};
