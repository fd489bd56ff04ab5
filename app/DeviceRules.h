#pragma once

#include "app/DeviceRecords.h"

#include <QString>
#include <array>
#include <cstdint>

// The rules that the wizard's pages and the command-line tool both apply to what a person
// enters (each answers with the message key of the first thing wrong, an empty text when the
// entry passes), the device's WPS status codes, and how long each request and pause lasts. The
// pages and the tool call these; the simulator keeps its own device-side checks.

// ---- How long the device is given, in milliseconds.
namespace Timeouts {
constexpr int Discover = 4000; // replies to a discovery are collected this long
constexpr int SearchFallback = 10000; // the search page ends a search by itself after this
constexpr int Login = 2000; // the login page's login and configuration read
constexpr int GetConfig = 2000;
constexpr int DhcpSetting = 35000; // switching the device to DHCP
constexpr int StaticSetting = 32000; // giving the device a static address
constexpr int ReLogin = 5000; // the one fresh login after a setting went unanswered
constexpr int SettingSettle = 3000; // the device applies a setting before it is read back
constexpr int ReadBack = 15000; // the configuration read after a setting
constexpr int WlSetting = 90000; // a wireless setting (the device restarts its radio)
constexpr int WpsRequest = 10000;
constexpr int WpsLogin = 2000;
constexpr int WpsLimit = 180000; // a WPS run that reports no result within this fails
constexpr int WpsIdleWindow = 100000; // "Idle" this soon after "Start" ends a good run
constexpr int WpsConfiguredPause = 10000;
constexpr int WpsIdlePause = 25000;
constexpr int WpsReadBack = 5000;
// A logout that is waited for: the device that confirms it no longer takes this computer's
// settings. Only the command-line tool's fleet run waits for it.
constexpr int Logout = 2000;
} // namespace Timeouts

// The time a page actually gives a request or pause: the value above, unless tests have
// shortened every page time by a factor (1 restores the real times).
int PageTime(int milliseconds);
void SetPageTimeScale(double factor);

// ---- The device password: at most this many characters, as the login page's edit takes.
constexpr int PasswordMaxChars = 32;

// ---- Static addresses, as typed into four boxes each.
// One address entry: the four boxes of an address control, most significant first.
struct AddressBoxes {
    std::array<QString, 4> box;

    // The parts of a dotted text; a text that is not four parts leaves the missing boxes
    // empty and ignores parts after the fourth (the boxes then fail the rules).
    static AddressBoxes FromText(const QString &text);
    bool AllEmpty() const; // every box empty after trimming blanks
    bool AllFilled() const; // no box empty after trimming blanks
    // The address the boxes stand for: each box's digits up to its first other character, an
    // empty box 0, a number of 256 or more 255.
    uint32_t Value() const;
    static uint32_t BoxValue(const QString &box);
};

struct StaticAddressEntry {
    AddressBoxes ip, mask, gateway;
};

// The address rules of the IP settings page, in their order; the first that fails gives its
// message key (ErIPAddr, ErSubnetMask, ErIPSameAsLocahost, ErDefaultGateway), all passing an
// empty text. lastLocalIp is the computer's own address on which the device last answered
// (compared as dotted text; empty skips that rule). An empty gateway passes.
QString CheckStaticAddress(const StaticAddressEntry &entry, const QString &lastLocalIp);
// An address whose last number is 255 becomes .254 before the rules run; true when it did.
bool AdjustBroadcastEnding(AddressBoxes &ip);

// ---- What a configuration read from the device shows of a setting sent to it.
// The address mode and, for a static address, the address, mask and gateway.
bool ShowsLanSetting(const LanConfig &sent, const LanConfig &shown);
// The network name, the channel and the security with its modes (WEP: authentication and key
// length; WPA-PSK: WPA mode and cipher). The device does not report its keys back: they are
// not compared.
bool ShowsWirelessSetting(const WlConfig &sent, const WlConfig &shown);
// The mask offered for an address by its class: 255.0.0.0 below 128, 255.255.0.0 below 192,
// else 255.255.255.0.
QString ClassMaskText(uint32_t ip);

// ---- Wireless texts. Length rules count the UTF-8 bytes that go on the wire: a text that is
// too long is refused, never cut.
constexpr int SsidMaxBytes = 32;
// Empty: "ER_Empty_SSID"; more than 32 bytes: "ER_SSID_Length"; else empty.
QString CheckSsid(const QString &ssid);

// WEP key for a key length value (0 = 64 bit, 1 = 128 bit; anything else counts as 64 bit):
// a text key of exactly 5 or 13 bytes, or exactly 10 or 26 hexadecimal digits. Returns
// "ER_WEP64Hex" / "ER_WEP128Hex" (the hexadecimal size, but not all hexadecimal digits),
// "ER_WEP64" / "ER_WEP128" (neither size; each read with the text of ER_WEPKey as its default)
// or empty.
int WepMaxLength(int keyLength); // the edit's limit: 10 or 26
QString CheckWepKey(int keyLength, const QString &key);
// The key length value a key implies by its size (5 or 10 -> 0, 13 or 26 -> 1, else -1).
int WepLengthOfKey(const QString &key);
// A WEP key whose size tells its length, as the command-line tool takes it: "ER_WEPKey" when no
// length fits its size, else as CheckWepKey for that length.
QString CheckWepKeyBySize(const QString &key);

// Pre-shared key: 8 to 63 bytes of any kind, or exactly 64 hexadecimal digits. Returns
// "ER_PSKKeyHex", "ER_PSKKey" or empty.
constexpr int PskMaxChars = 64;
QString CheckPskKey(const QString &key);

// The adapter's WPS PIN: 4 or 8 digits whose WPS checksum holds. Returns "ER_PIN_Code" or
// empty.
QString CheckWpsPin(const QString &pin);

// "None" chosen as security: no key of an earlier choice stays behind (open authentication,
// 64-bit key 1, WPA or WPA2 with TKIP and AES, both keys empty).
void ClearWirelessSecurity(WlConfig &wl);

// ---- WPS status events.
constexpr intptr_t WpsStatusEvent = 150; // the event type the engine posts with each status
enum : uint32_t { WPS_IDLE = 1, WPS_FAIL = 2, WPS_START = 3, WPS_CONFIGURED = 34 };
// The name of a status value ("Configured"), "Unknown" for values without one.
QString WpsStatusText(uint32_t status);
// "Idle" ends a good run only when a "Start WSC Process" came in this attempt, at most
// Timeouts::WpsIdleWindow ms before (tick counts in unsigned 32-bit arithmetic).
bool WpsIdleMeansDone(bool started, uint32_t startTick, uint32_t nowTick);
// The statuses that say this attempt went wrong on the device's side (a failed check of the
// exchange, no push-button client or more than one, an EAP or password failure). The run goes
// on after them, but an "Idle" that follows one ends it as a failure: the device gave up.
bool WpsStatusReportsFailure(uint32_t status);
