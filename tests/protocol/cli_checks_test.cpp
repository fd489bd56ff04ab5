/*
 * Checks the command-line tool's input validation against the message keys the wizard's pages use,
 * each by a table of entries and expected keys. Static IP entries go through CheckStaticIp, which
 * returns the first error key or the parsed and possibly adjusted values; the local-address check,
 * WEP and WPA key checks and WPS status texts are covered the same way.
 */
#include "tools/cli/CliChecks.h"
#include "tools/cli/CliFormat.h"

#include <gtest/gtest.h>

// The command-line tool refuses what the wizard's pages refuse, with the same message keys.

namespace {

struct IpCase {
    const char *ip;
    const char *mask;
    const char *gateway;
    // Compared as text with the StaticIpResult key, so a mismatch prints both strings.
    const char *errorKey; // "" when the entries pass
};

TEST(CliChecks, StaticAddressRules)
{
    // An empty gateway passes, and so does one equal to the address; a gateway outside the subnet
    // or on its network or broadcast address fails.
    const IpCase cases[] = {
        {"192.168.1.20", "255.255.255.0", "", ""},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", ""},
        {"192.168.1.20", "255.255.255.0", "192.168.1.20", ""}, // the gateway may be the address
        {"10.1.2.3", "255.255.255.254", "", "ErIPAddr"}, // a valid mask, but no host part left
        {"127.0.0.2", "255.0.0.0", "", "ErIPAddr"},
        {"0.0.0.0", "255.0.0.0", "", "ErIPAddr"},
        {"224.0.0.1", "255.255.255.0", "", "ErIPAddr"},
        {"240.1.1.1", "255.255.255.0", "", "ErIPAddr"},
        {"192.168.1", "255.255.255.0", "", "ErIPAddr"},
        {"192.168.1.256", "255.255.255.0", "", "ErIPAddr"},
        {"192.168.1.0", "255.255.255.0", "", "ErIPAddr"},
        {"192.168.1.20", "255.0.255.0", "", "ErSubnetMask"},
        {"192.168.1.20", "0.0.0.0", "", "ErSubnetMask"},
        {"192.168.1.20", "255.255.255.255", "", "ErSubnetMask"},
        {"192.168.1.20", "", "", "ErSubnetMask"},
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1.0", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1.255", "ErDefaultGateway"},
        {"192.168.1.20", "255.255.255.0", "192.168.1", "ErDefaultGateway"},
    };
    for (const IpCase &c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        // The three strings go in as entered; parsing, the mask check and the subnet relations all
        // happen inside CheckStaticIp.
        const StaticIpResult r = CheckStaticIp({c.ip, c.mask, c.gateway});
        EXPECT_EQ(r.errorKey.toStdString(), c.errorKey);
    }
}

TEST(CliChecks, AddressEndingIn255BecomesTheLastHost)
{
    const StaticIpResult r = CheckStaticIp({"192.168.0.255", "255.255.255.0", "192.168.0.1"});
    EXPECT_TRUE(r.errorKey.isEmpty());
    EXPECT_TRUE(r.adjusted);
    EXPECT_EQ(r.ipText, QStringLiteral("192.168.0.254"));
    EXPECT_EQ(r.ip, 0xC0A800FEu);
    EXPECT_EQ(r.mask, 0xFFFFFF00u);
    EXPECT_EQ(r.gateway, 0xC0A80001u);
}

TEST(CliChecks, AddressOfThisComputerIsRefused)
{
    EXPECT_EQ(CheckNotLocalAddress("10.77.0.1", "10.77.0.1"), QStringLiteral("ErIPSameAsLocahost"));
    EXPECT_TRUE(CheckNotLocalAddress("10.77.0.5", "10.77.0.1").isEmpty());
}

// wepLength is 0 for a 5-character or 10-hex-digit key and 1 for 13 characters or 26 hex digits;
// any other length is ER_WEPKey. WPA takes 8 to 63 characters or exactly 64 hex digits.
TEST(CliChecks, Keys)
{
    struct {
        const char *key;
        const char *wepError;
        int wepLength;
        const char *wpaError;
    } const cases[] = {
        {"abcde", "", 0, "ER_PSKKey"},
        {"a b!%", "", 0, "ER_PSKKey"},
        {"0123456789", "", 0, ""},
        {"012345678z", "ER_WEP64Hex", -1, ""},
        {"abcdefghijklm", "", 1, ""},
        {"0123456789ABCDEFabcdef0123", "", 1, ""},
        {"0123456789ABCDEFabcdef012x", "ER_WEP128Hex", -1, ""},
        {"", "ER_WEPKey", -1, "ER_PSKKey"},
        {"abcdef", "ER_WEPKey", -1, "ER_PSKKey"},
        {"abcdefg", "ER_WEPKey", -1, "ER_PSKKey"},
        {"abcdefgh", "ER_WEPKey", -1, ""},
        {"012345678901234567890123456789012345678901234567890123456789012", "ER_WEPKey", -1, ""},
        {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "ER_WEPKey", -1, ""},
        {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg", "ER_WEPKey", -1,
         "ER_PSKKeyHex"},
        {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0", "ER_WEPKey", -1,
         "ER_PSKKey"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // Starts at -1, so a refused key is expected to leave it untouched.
        int32_t length = -1;
        EXPECT_EQ(CheckWepKey(c.key, length).toStdString(), c.wepError);
        EXPECT_EQ(length, c.wepLength);
        EXPECT_EQ(CheckWpaKey(c.key).toStdString(), c.wpaError);
    }
}

TEST(CliFormat, WpsStatusTexts)
{
    // Known texts run from 0 to 38 and from 257 to 264; 39, 256 and 265 show that the gaps and the
    // end both give "Unknown".
    EXPECT_EQ(WpsStatusText(0), QStringLiteral("Not used"));
    EXPECT_EQ(WpsStatusText(3), QStringLiteral("Start WSC Process"));
    EXPECT_EQ(WpsStatusText(34), QStringLiteral("Configured"));
    EXPECT_EQ(WpsStatusText(38), QStringLiteral("WAIT PINCODE"));
    EXPECT_EQ(WpsStatusText(39), QStringLiteral("Unknown"));
    EXPECT_EQ(WpsStatusText(256), QStringLiteral("Unknown"));
    EXPECT_EQ(WpsStatusText(257), QStringLiteral("PBC:TOO MANY AP"));
    EXPECT_EQ(WpsStatusText(264), QStringLiteral("EAP_REQ_WRONG_VENDOR_TYPE"));
    EXPECT_EQ(WpsStatusText(265), QStringLiteral("Unknown"));
}

} // namespace
