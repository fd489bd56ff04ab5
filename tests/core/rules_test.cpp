/*
 * Tests the text-to-address parsers and the device input rules: dotted addresses, MAC addresses
 * and masks, static address checks, wireless key and name checks, promised time-outs and limits,
 * WPS status helpers, and clearing wireless security. Most tests loop over a table of cases under
 * SCOPED_TRACE, so a failure names the input that caused it. A rule check answers with a message
 * key as text, empty when the input passes, and the tables compare those keys as plain strings.
 */
#include "app/AddressText.h"
#include "app/DeviceRules.h"

#include <gtest/gtest.h>

#include <cstring>

// The input rules that the wizard's pages and the command-line tool share.

namespace {

// Builds the entry from three texts in ip, mask, gateway order through AddressBoxes::FromText, so
// a short text such as "192.168.1" leaves its last box empty rather than failing.
StaticAddressEntry Entry(const char *ip, const char *mask, const char *gateway)
{
    return {AddressBoxes::FromText(QString::fromUtf8(ip)),
            AddressBoxes::FromText(QString::fromUtf8(mask)),
            AddressBoxes::FromText(QString::fromUtf8(gateway))};
}

TEST(AddressText, DottedHasOneContract)
{
    struct {
        const char *text;
        bool ok;
        uint32_t value;
    } const cases[] = {
        {"192.168.1.20", true, 0xC0A80114},
        {" 10.0.0.1 ", true, 0x0A000001},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"192.168.1", false, 0},
        {"1.2.3.4.5", false, 0},
        {"1.2.3.256", false, 0},
        {"1.2.3.0255", false, 0},
        {"1..3.4", false, 0},
        {"1.2.3.4.", false, 0},
        {"a.b.c.d", false, 0},
        {"1. 2.3.4", false, 0},
        {"", false, 0},
        {"+1.2.3.4", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A sentinel value, so a refused text can be shown to leave the output untouched.
        uint32_t v = 0x12345678;
        EXPECT_EQ(ParseDotted(QString::fromUtf8(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            // The round trip must give back the trimmed input, so only canonical texts pass;
            // "1.2.3.0255" is refused for its leading zero even though its value would fit.
            EXPECT_EQ(DottedText(v), QString::fromUtf8(c.text).trimmed());
        } else {
            EXPECT_EQ(v, 0x12345678u) << "a refused text leaves the value alone";
        }
        EXPECT_EQ(DottedValue(QString::fromUtf8(c.text)), c.ok ? c.value : 0u);
    }
}

TEST(AddressText, MacAndMask)
{
    MacAddr mac {};
    // Hex digits are accepted in either case, and groups may be split by colons or hyphens.
    EXPECT_TRUE(ParseMac(QStringLiteral("00:aa:BB:cc:DD:01"), mac));
    EXPECT_EQ(mac, (MacAddr {0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0x01}));
    EXPECT_TRUE(ParseMac(QStringLiteral("02-51-00-00-00-01"), mac));
    EXPECT_EQ(mac[0], 0x02);
    // Refused in turn: five groups, a non-hex digit, a three-digit group, a one-digit group, dots
    // as separators, and a sign.
    for (const char *bad : {"00:AA:BB:CC:DD", "00:AA:BB:CC:DD:0G", "00:AA:BB:CC:DD:011",
                            "0:AA:BB:CC:DD:01", "00.AA.BB.CC.DD.01", "+0:AA:BB:CC:DD:01"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseMac(QString::fromUtf8(bad), mac));
    }
    // Contiguous means all one bits sit above all zero bits; 0 and all ones both pass, while
    // 0x00000001 fails because its single one bit is at the bottom.
    EXPECT_TRUE(IsContiguousMask(0));
    EXPECT_TRUE(IsContiguousMask(0xFFFFFFFF));
    EXPECT_TRUE(IsContiguousMask(0xFFFFFF00));
    EXPECT_TRUE(IsContiguousMask(0x80000000));
    EXPECT_FALSE(IsContiguousMask(0xFF00FF00));
    EXPECT_FALSE(IsContiguousMask(0x00000001));
}

TEST(DeviceRules, StaticAddressRulesInOrder)
{
    const struct {
        const char *ip, *mask, *gateway, *local, *errorKey;
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", "", "", ""},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", "", ""},
        {"192.168.1.20", "255.255.255.0", "192.168.1.20", "", ""}, // may equal the address
        {"10.1.2.3", "255.255.255.254", "", "", "ErIPAddr"}, // valid mask, no host part left
        {"10.1.2.2", "255.255.255.252", "", "", ""},
        {"127.0.0.2", "255.0.0.0", "", "", "ErIPAddr"},
        {"0.0.0.0", "255.0.0.0", "", "", "ErIPAddr"},
        {"224.0.0.1", "255.255.255.0", "", "", "ErIPAddr"},
        {"240.1.1.1", "255.255.255.0", "", "", "ErIPAddr"},
        {"192.168.1", "255.255.255.0", "", "", "ErIPAddr"}, // a box left empty
        {"192.168. .4", "255.255.255.0", "", "", "ErIPAddr"}, // a blank box counts as empty
        {"192.168.1.0", "255.255.255.0", "", "", "ErIPAddr"},
        {"127.0.0.2", "", "", "", "ErIPAddr"}, // the address rules come before the mask's
        {"192.168.1.20", "255.0.255.0", "", "", "ErSubnetMask"},
        {"192.168.1.20", "0.0.0.0", "", "", "ErSubnetMask"},
        {"192.168.1.20", "255.255.255.255", "", "", "ErSubnetMask"},
        {"192.168.1.20", "", "", "", "ErSubnetMask"},
        {"192.168.1.20", "255.255.255", "", "", "ErSubnetMask"},
        {"10.77.0.1", "255.255.255.0", "", "10.77.0.1", "ErIPSameAsLocahost"},
        {"10.77.0.5", "255.255.255.0", "", "10.77.0.1", ""},
        {"10.77.0.1", "255.255.255.0", "10.0.0.1", "10.77.0.1", "ErIPSameAsLocahost"},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", "", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1.0", "", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1.255", "", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1", "", "ErDefaultGateway"},
        // Boxes hold what a person typed: digits up to the first other character count, and
        // a number of 256 or more counts as 255.
        {"192.168.1.20x", "255.255.255.0", "", "", ""},
        {"192.168.999.20", "255.255.0.0", "", "", ""},
    };
    for (const auto &c : cases) {
        // The trace joins all four inputs, so a failing row can be found in the table.
        SCOPED_TRACE(std::string(c.ip) + " / " + c.mask + " gw " + c.gateway + " local " + c.local);
        EXPECT_EQ(CheckStaticAddress(Entry(c.ip, c.mask, c.gateway), QString::fromUtf8(c.local))
                      .toStdString(),
                  c.errorKey);
    }
}

TEST(DeviceRules, AddressEndingIn255BecomesTheLastHostBeforeTheRules)
{
    StaticAddressEntry e = Entry("192.168.0.255", "255.255.255.0", "192.168.0.1");
    EXPECT_TRUE(AdjustBroadcastEnding(e.ip));
    EXPECT_EQ(e.ip.box[3], QStringLiteral("254"));
    EXPECT_EQ(e.ip.Value(), 0xC0A800FEu);
    EXPECT_TRUE(CheckStaticAddress(e, QString()).isEmpty());
    StaticAddressEntry other = Entry("192.168.0.25", "255.255.255.0", "");
    // Any other ending, or boxes with nothing in them, return false and are left unchanged.
    EXPECT_FALSE(AdjustBroadcastEnding(other.ip));
    AddressBoxes empty;
    EXPECT_FALSE(AdjustBroadcastEnding(empty));
    EXPECT_TRUE(empty.AllEmpty());
}

// The mask follows the first octet: up to 127 gives /8, 128 to 191 gives /16, and 192 to 223 gives
// /24. The cases 0x7F, 0xBF and 0xDF probe the top of each range.
TEST(DeviceRules, MaskByAddressClass)
{
    EXPECT_EQ(ClassMaskText(0x0A010203), QStringLiteral("255.0.0.0")); // 10.1.2.3
    EXPECT_EQ(ClassMaskText(0x7F000001), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(ClassMaskText(0xAC100005), QStringLiteral("255.255.0.0")); // 172.16.0.5
    EXPECT_EQ(ClassMaskText(0xBF000001), QStringLiteral("255.255.0.0"));
    EXPECT_EQ(ClassMaskText(0xC0A80114), QStringLiteral("255.255.255.0")); // 192.168.1.20
    EXPECT_EQ(ClassMaskText(0xC8010101), QStringLiteral("255.255.255.0")); // 200.1.1.1
    EXPECT_EQ(ClassMaskText(0xDF000001), QStringLiteral("255.255.255.0")); // 223.0.0.1
}

TEST(DeviceRules, WpsPinsAnswerWithTheirMessage)
{
    // An eight-digit PIN passes only with the WPS checksum digit: for 1234567 the weighted sum
    // 3·1+2+3·3+4+3·5+6+3·7 = 60 gives 0, so 12345670 passes and 12345678 fails. Four digits pass,
    // while seven are refused.
    EXPECT_EQ(CheckWpsPin(QStringLiteral("12345670")).toStdString(), "");
    EXPECT_EQ(CheckWpsPin(QStringLiteral("0000")).toStdString(), "");
    EXPECT_EQ(CheckWpsPin(QStringLiteral("12345678")).toStdString(), "ER_PIN_Code");
    EXPECT_EQ(CheckWpsPin(QStringLiteral("1234567")).toStdString(), "ER_PIN_Code");
}

// Lengths count UTF-8 bytes: a 64-bit key is 5 bytes of text or 10 hex digits, and a 128-bit key
// is 13 bytes or 26 hex digits. "é" takes two bytes, so "éabc" is five bytes and passes.
// "é123456789" is ten characters, so it is judged as hex and gets the hex message. Any length
// value other than 1 counts as 64 bit.
TEST(DeviceRules, WepKeysCountTheBytesSent)
{
    const struct {
        int length;
        const char *key; // UTF-8
        const char *message; // empty: the key passes
    } cases[] = {
        {0, "abcde", ""},
        {0, "a b!%", ""},
        {0, "0123456789", ""},
        {0, "012345678z", "ER_WEP64Hex"},
        {0, "abcdef", "ER_WEP64"},
        {0, "abcdefghi", "ER_WEP64"},
        {0, "", "ER_WEP64"},
        {0,
         "\xc3\xa9"
         "abc",
         ""}, // four characters, five bytes
        {0,
         "\xc3\xa9"
         "abcd",
         "ER_WEP64"}, // five characters, six bytes
        {0,
         "\xc3\xa9"
         "123456789",
         "ER_WEP64Hex"},
        {1, "abcdefghijklm", ""},
        {1, "0123456789ABCDEFabcdef0123", ""},
        {1, "0123456789ABCDEFabcdef012x", "ER_WEP128Hex"},
        {1, "abcdefghijklmn", "ER_WEP128"},
        {1, "abcde", "ER_WEP128"},
        {1, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "ER_WEP128"}, // seven characters, fourteen bytes
        {7, "abcde", ""}, // an unknown length value counts as 64 bit
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " " + c.key);
        EXPECT_EQ(CheckWepKey(c.length, QString::fromUtf8(c.key)).toStdString(), c.message);
    }
    // By its size alone, as the command-line tool takes a key.
    const std::pair<const char *, const char *> bySize[]
        = {{"abcde", ""},
           {"0123456789", ""},
           {"abcdefghijklm", ""},
           {"012345678z", "ER_WEP64Hex"},
           {"abcdef", "ER_WEPKey"},
           {"", "ER_WEPKey"},
           {"0123456789ABCDEFabcdef012x", "ER_WEP128Hex"}};
    // Picks the key size from the key's own length; a length that fits neither size gives
    // ER_WEPKey instead of a size-specific message.
    for (const auto &[key, message] : bySize)
        EXPECT_EQ(CheckWepKeyBySize(QString::fromUtf8(key)).toStdString(), message) << key;
    EXPECT_EQ(WepMaxLength(0), 10);
    EXPECT_EQ(WepMaxLength(1), 26);
    EXPECT_EQ(WepMaxLength(2), 10);
    // 0 means 64 bit, 1 means 128 bit, and -1 means the length fits neither size.
    EXPECT_EQ(WepLengthOfKey(QStringLiteral("abcde")), 0);
    EXPECT_EQ(WepLengthOfKey(QStringLiteral("0123456789abcdef0123456789")), 1);
    EXPECT_EQ(WepLengthOfKey(QStringLiteral("abcdef")), -1);
}

TEST(DeviceRules, PreSharedKeysAndSsids)
{
    // Sixty-four hex characters, the length at which a key is judged as hex.
    const QString hex64 = QStringLiteral("0123456789abcdef").repeated(4);
    const struct {
        QString key;
        const char *message;
    } cases[] = {
        {QStringLiteral("abcdefg"), "ER_PSKKey"},
        {QString(), "ER_PSKKey"},
        {QStringLiteral("abcdefgh"), ""},
        {QStringLiteral("correct horse"), ""},
        {QString(63, u'x'), ""},
        {hex64, ""},
        {hex64.left(63) + u'g', "ER_PSKKeyHex"},
        {QString(21, QChar(0x00E9)), ""}, // 42 bytes
        {QString(32, QChar(0x00E9)), "ER_PSKKey"}, // 32 characters, 64 bytes
        {QString(4, QChar(0x00E9)), ""}, // 4 characters, 8 bytes
        {QString(64, QChar(0x00E9)), "ER_PSKKeyHex"},
    };
    // A passphrase must be 8 to 63 UTF-8 bytes, while exactly 64 characters must be hex.
    // Thirty-two "é" make 64 bytes but only 32 characters, so they fail as a passphrase.
    // Sixty-four "é" are 64 characters, so they fail as hex.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(CheckPskKey(c.key).toStdString(), c.message);
    }
    // An SSID must be non-empty and at most 32 bytes: sixteen "é" fit exactly, while seventeen
    // make 34 bytes.
    EXPECT_EQ(CheckSsid(QString()), QStringLiteral("ER_Empty_SSID"));
    EXPECT_TRUE(CheckSsid(QString(32, u'a')).isEmpty());
    EXPECT_EQ(CheckSsid(QString(33, u'a')), QStringLiteral("ER_SSID_Length"));
    EXPECT_TRUE(CheckSsid(QString(16, QChar(0x00E9))).isEmpty()); // 32 bytes
    EXPECT_EQ(CheckSsid(QString(17, QChar(0x00E9))), QStringLiteral("ER_SSID_Length"));
}

// Every time-out, pause and limit that the pages and qrx-cli take from these rules, against
// the numbers the device and the person are promised, written out here as numbers.
TEST(DeviceRules, PromisedTimesAndLimits)
{
    // Each constant is checked against its promised number, with a name, so a change shows up as a
    // named failure.
    const struct {
        const char *name;
        long long value;
        long long promised;
    } numbers[] = {
        {"discovery collects replies (ms)", Timeouts::Discover, 4000},
        {"search page's own end of a search (ms)", Timeouts::SearchFallback, 10000},
        {"login page's login (ms)", Timeouts::Login, 2000},
        {"login page's configuration read (ms)", Timeouts::GetConfig, 2000},
        {"switch to DHCP (ms)", Timeouts::DhcpSetting, 35000},
        {"static address (ms)", Timeouts::StaticSetting, 32000},
        {"fresh login before a setting is sent again (ms)", Timeouts::ReLogin, 5000},
        {"pause before a setting is read back (ms)", Timeouts::SettingSettle, 3000},
        {"read-back after a setting (ms)", Timeouts::ReadBack, 15000},
        {"wireless setting (ms)", Timeouts::WlSetting, 90000},
        {"WPS request (ms)", Timeouts::WpsRequest, 10000},
        {"WPS page's fresh login (ms)", Timeouts::WpsLogin, 2000},
        {"WPS run without a result (ms)", Timeouts::WpsLimit, 180000},
        {"WPS \"Idle\" after \"Start\" that ends a good run (ms)", Timeouts::WpsIdleWindow, 100000},
        {"WPS pause after \"Configured\" (ms)", Timeouts::WpsConfiguredPause, 10000},
        {"WPS pause after \"Idle\" (ms)", Timeouts::WpsIdlePause, 25000},
        {"WPS read-back (ms)", Timeouts::WpsReadBack, 5000},
        {"password (characters)", PasswordMaxChars, 32},
        {"network name (bytes)", SsidMaxBytes, 32},
        {"pre-shared key (characters)", PskMaxChars, 64},
        {"64-bit WEP key edit (characters)", WepMaxLength(0), 10},
        {"128-bit WEP key edit (characters)", WepMaxLength(1), 26},
        {"WPS status event type", WpsStatusEvent, 150},
        {"WPS status Idle", WPS_IDLE, 1},
        {"WPS status failure", WPS_FAIL, 2},
        {"WPS status Start", WPS_START, 3},
        {"WPS status Configured", WPS_CONFIGURED, 34},
    };
    for (const auto &n : numbers)
        EXPECT_EQ(n.value, n.promised) << n.name;
    // The page time scale leaves the real times alone at 1 and scales every one alike.
    SetPageTimeScale(1);
    EXPECT_EQ(PageTime(32000), 32000);
    SetPageTimeScale(0.1);
    EXPECT_EQ(PageTime(35000), 3500);
    SetPageTimeScale(1);
}

TEST(DeviceRules, WpsStatus)
{
    // Known texts cover 0 to 38 and 257 to 264; 39 to 256 and anything from 265 up read "Unknown".
    EXPECT_EQ(WpsStatusText(0), QStringLiteral("Not used"));
    EXPECT_EQ(WpsStatusText(WPS_START), QStringLiteral("Start WSC Process"));
    EXPECT_EQ(WpsStatusText(WPS_CONFIGURED), QStringLiteral("Configured"));
    EXPECT_EQ(WpsStatusText(38), QStringLiteral("WAIT PINCODE"));
    EXPECT_EQ(WpsStatusText(39), QStringLiteral("Unknown"));
    EXPECT_EQ(WpsStatusText(256), QStringLiteral("Unknown"));
    EXPECT_EQ(WpsStatusText(257), QStringLiteral("PBC:TOO MANY AP"));
    EXPECT_EQ(WpsStatusText(264), QStringLiteral("EAP_REQ_WRONG_VENDOR_TYPE"));
    EXPECT_EQ(WpsStatusText(265), QStringLiteral("Unknown"));

    // Idle means done only after a start and within 100000 ms of it; 101000 ms is too late.
    EXPECT_TRUE(WpsIdleMeansDone(true, 1000, 1000 + 90000));
    EXPECT_TRUE(WpsIdleMeansDone(true, 1000, 1000 + 100000));
    EXPECT_FALSE(WpsIdleMeansDone(true, 1000, 1000 + 101000));
    // Unsigned subtraction bridges the wrap: 0x00001000 − 0xFFFFF000 comes to 0x2000, that is 8192
    // ms.
    EXPECT_TRUE(WpsIdleMeansDone(true, 0xFFFFF000u, 0x00001000u)); // across the wrap
    EXPECT_FALSE(WpsIdleMeansDone(false, 0, 5)); // no start in this attempt

    // The failures among the steps: the checks of the exchange and the device's own reports.
    for (uint32_t s : {31u, 32u, 33u, 257u, 258u, 262u, 264u})
        EXPECT_TRUE(WpsStatusReportsFailure(s)) << s;
    for (uint32_t s : {1u, 2u, 3u, 30u, 34u, 38u, 256u, 265u})
        EXPECT_FALSE(WpsStatusReportsFailure(s)) << s;
}

} // namespace

namespace {

TEST(DeviceRules, NoneLeavesNoKeyBehind)
{
    WlConfig wl;
    std::strcpy(wl.ssid, "Office");
    wl.securityMode = 2;
    wl.authMode = 1;
    wl.wepKeyLen = 1;
    wl.wepKeyIndex = 3;
    std::strcpy(wl.wepKey, "abcdefghijklm");
    wl.wpaMode = 1;
    wl.wpaCipher = 1;
    std::strcpy(wl.wpaPsk, "correct horse");
    wl.wpsPin = 12345670;
    ClearWirelessSecurity(wl);
    // A default WlConfig that keeps only the name and the PIN, with authMode set to 0, so every
    // other security field must return to its default value.
    WlConfig expected;
    std::strcpy(expected.ssid, "Office"); // the name and the PIN are not security
    expected.authMode = 0;
    expected.wpsPin = 12345670;
    EXPECT_TRUE(wl == expected);
}

} // namespace
