// The plan file of qrx-cli apply: each bad plan gives exactly its error lines; good plans
// give each device its address, password and profile.
#include "tools/cli/AppliedKeys.h"
#include "tools/cli/ApplyPlan.h"

#include "app/AddressText.h"
#include "app/utility.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Parses a plan that must be refused and returns its error lines, dropping the notes. A plan that
// parses anyway fails the test with its text shown, and whatever errors were gathered are still
// returned for comparison.
QStringList Errors(const char *json)
{
    ApplyPlan plan;
    QStringList errors, notes;
    EXPECT_FALSE(ParseApplyPlan(QByteArray(json), plan, errors, notes)) << json;
    return errors;
}

// Parses a plan that must be accepted. On refusal the test fails with every error line, but the
// plan is still returned, so the checks that follow run on whatever the parser left in it. Notes
// go back through notesOut only when a caller asks for them.
ApplyPlan Good(const char *json, QStringList *notesOut = nullptr)
{
    ApplyPlan plan;
    QStringList errors, notes;
    EXPECT_TRUE(ParseApplyPlan(QByteArray(json), plan, errors, notes))
        << errors.join(u'\n').toStdString();
    if (notesOut)
        *notesOut = notes;
    return plan;
}

// A device as discovery reports it: MAC 00:AA:BB:CC:DD followed by last, and the local host
// address it is checked against, by default 0x0A4D0001, that is 10.77.0.1.
DeviceEntry Found(uint8_t last, uint32_t localIp = 0x0A4D0001)
{
    DeviceEntry e;
    e.mac = {0x00, 0xAA, 0xBB, 0xCC, 0xDD, last};
    e.localIp = localIp;
    return e;
}

// One refused plan and the exact error lines it must give, in the order the parser reports them.
struct BadPlan {
    const char *json;
    QStringList expected;
};

class BadPlans : public ::testing::TestWithParam<BadPlan> { };

// Joining each list into one string makes a mismatch print every line at once. It also makes the
// order, count and wording of the lines part of the comparison.
TEST_P(BadPlans, ListEveryErrorWithItsPlace)
{
    EXPECT_EQ(Errors(GetParam().json).join(u'\n').toStdString(),
              GetParam().expected.join(u'\n').toStdString());
}

// The text that follows "wireless.key: " when a WPA key is too short; the table builds the full
// line from it.
const QString ShortKey = u"Passphrase should be between 8 to 63 characters in ASCII format."_s;

INSTANTIATE_TEST_SUITE_P(
    Table, BadPlans,
    ::testing::Values(
        BadPlan {"{\"devices\": [\n{\"mac\": \"00:AA:BB:CC:DD:01\",",
                 {u"line 2, column 29: unterminated object"_s}},
        BadPlan {"[1]", {u"the plan: is not a JSON object"_s}},
        BadPlan {"{\"password\": \"pw\"}",
                 {u"devices: missing: a list of devices, or \"all\" for every device found"_s}},
        BadPlan {"{\"devices\": [], \"password\": \"pw\"}", {u"devices: the list is empty"_s}},
        // The five mistakes of one plan, each in its place.
        BadPlan {R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "pasword": "x"},
                                 {"mac": "00:AA:BB:CC:DD:02"},
                                 {"mac": "00:AA:BB:CC:DD:03", "ip": "10.0.0.300"},
                                 {"mac": "00-aa-bb-cc-dd-02"}],
                    "password": "pw",
                    "ip": {"mode": "static", "range": "10.0.0.20-10.0.0.21",
                           "netmask": "255.255.255.0"},
                    "wireless": {"ssid": "Office", "security": "wpa-psk", "key": "short"}})",
                 {u"devices[0].pasword: unknown key (known here: mac, password, ip)"_s,
                  u"devices[2].ip: \"10.0.0.300\" is not an address"_s,
                  u"devices[3].mac: 00:AA:BB:CC:DD:02 is listed already at devices[1]"_s,
                  QStringLiteral("wireless.key: ") + ShortKey,
                  u"ip.range: too small: 2 free addresses from 10.0.0.20 to 10.0.0.21 for 3 "
                  u"devices without an address of their own"_s}},
        BadPlan {
            R"({"devices": [{"mac": "00:AA:BB:CC:DD:1"}, {"mac": "00:AA:BB:CC:DD:02"}]})",
            {u"devices[0].mac: \"00:AA:BB:CC:DD:1\" is not a MAC address like 00:AA:BB:CC:DD:01"_s,
             u"devices[0].password: missing, and the plan has no password for every device"_s,
             u"devices[1].password: missing, and the plan has no password for every device"_s}},
        BadPlan {
            R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "ip": "10.0.0.1", "ip": "10.0.0.2"}],
                    "password": "a", "ip": {"mode": "static", "netmask": "255.0.0.0"},
                    "password": "b"})",
            {u"devices[0].ip: given twice in one object"_s,
             u"password: given twice in one object"_s}},
        BadPlan {R"({"devices": "all", "password": "123456789012345678901234567890123"})",
                 {u"password: has more than 32 characters"_s}},
        // A NUL would cut the text short on its way to the device.
        BadPlan {
            R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "password": "a\u0000b"}],
                    "password": "\u0000", "wireless": {"ssid": "Lab\u0000Office",
                    "security": "wep", "key": "ab\u0000de"}})",
            {u"devices[0].password: holds the character U+0000, which the device cannot take"_s,
             u"password: holds the character U+0000, which the device cannot take"_s,
             u"wireless.ssid: holds the character U+0000, which the device cannot take"_s,
             u"wireless.key: holds the character U+0000, which the device cannot take"_s}},
        BadPlan {
            R"({"devices": "all", "password": "pw", "ip": {"mode": "dhcp", "gateway": "1.2.3.4"},
                    "wps": {"method": "pin", "pin": "12345678"}})",
            {u"ip.gateway: goes only with \"mode\": \"static\""_s,
             u"wps.pin: \"12345678\": Invalid PIN Code"_s}},
        BadPlan {R"({"devices": "all", "password": "pw",
                    "ip": {"mode": "static", "range": "10.0.0.0-10.0.0.9", "netmask": "255.255.255.0",
                           "gateway": "10.0.1.1"}})",
                 {u"ip.range: 10.0.0.0: The IP Address entered is invalid."_s,
                  u"ip.gateway: 10.0.1.1 for 10.0.0.9: The Default Gateway entered is invalid."_s}},
        BadPlan {R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "ip": "10.0.0.5"},
                                 {"mac": "00:AA:BB:CC:DD:02", "ip": "10.0.0.5"}],
                    "password": "pw", "ip": {"mode": "static", "netmask": "255.255.0.255"}})",
                 {u"devices[1].ip: 10.0.0.5 is given to devices[0] already"_s,
                  u"ip.netmask: 255.255.0.255: The Subnet Mask entered is invalid."_s}},
        BadPlan {
            R"({"devices": "all", "password": "pw",
                    "wireless": {"ssid": "", "security": "wep", "key": "abcd", "mode": "wpa2"}})",
            {u"wireless.ssid: No SSID"_s,
             u"wireless.key: You have entered an incorrect WEP key. Please try again. (5 or 13 "
             u"characters, or 10 or 26 hexadecimal digits)"_s,
             u"wireless.mode: goes only with \"security\": \"wpa-psk\""_s}},
        BadPlan {
            R"({"devices": "all", "password": "pw", "wireless": {"ssid": "x", "security": "wpa"},
                    "wps": {"method": "pbc"}})",
            {u"wireless.security: \"wpa\" is none of \"none\", \"wep\", \"wpa-psk\""_s,
             u"wps: a plan has a wireless profile or a WPS run, not both"_s}}));

TEST(ApplyPlan, RangeAddressesSkipNamedOnesAndBroadcastEndings)
{
    QStringList notes;
    const ApplyPlan plan = Good(R"({"devices": [{"mac": "00:AA:BB:CC:DD:01"},
                                                {"mac": "00:AA:BB:CC:DD:02", "ip": "10.0.0.254"},
                                                {"mac": "00:AA:BB:CC:DD:03", "password": "own"},
                                                {"mac": "00:AA:BB:CC:DD:04"}],
                                   "password": "pw",
                                   "ip": {"mode": "static", "range": "10.0.0.253-10.0.1.9",
                                          "netmask": "255.255.0.0", "gateway": "10.0.0.1"}})",
                                &notes);
    std::vector<ApplyTarget> targets;
    QStringList errors;
    // All four listed devices are found, so resolving must succeed with one target each, checked
    // below by index.
    ASSERT_TRUE(
        ResolveApplyPlan(plan, {Found(1), Found(2), Found(3), Found(4)}, targets, errors, notes))
        << errors.join(u'\n').toStdString();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(DottedText(targets[0].ip), QStringLiteral("10.0.0.253"));
    EXPECT_EQ(DottedText(targets[1].ip), QStringLiteral("10.0.0.254"));
    // 10.0.0.254 is named, 10.0.0.255 would be sent as .254: the next are 10.0.1.0 and 10.0.1.1.
    EXPECT_EQ(DottedText(targets[2].ip), QStringLiteral("10.0.1.0"));
    EXPECT_EQ(DottedText(targets[3].ip), QStringLiteral("10.0.1.1"));
    EXPECT_EQ(targets[0].password, QStringLiteral("pw"));
    EXPECT_EQ(targets[2].password, QStringLiteral("own"));
    EXPECT_EQ(DottedText(targets[3].gateway), QStringLiteral("10.0.0.1"));
}

TEST(ApplyPlan, EveryDeviceFoundTakesAddressesInMacOrder)
{
    const ApplyPlan plan = Good(R"({"devices": "all", "password": "pw",
                                   "ip": {"mode": "static", "range": "10.77.0.20-10.77.0.21",
                                          "netmask": "255.255.255.0"},
                                   "wireless": {"ssid": "Lab", "security": "none"}})");
    std::vector<ApplyTarget> targets;
    QStringList errors, notes;
    ASSERT_TRUE(ResolveApplyPlan(plan, {Found(9), Found(3)}, targets, errors, notes));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(MacToText(targets[0].mac), QStringLiteral("00:AA:BB:CC:DD:03"));
    EXPECT_EQ(DottedText(targets[0].ip), QStringLiteral("10.77.0.20"));
    EXPECT_EQ(DottedText(targets[1].ip), QStringLiteral("10.77.0.21"));
    ASSERT_TRUE(targets[1].wireless.has_value());

    // A third device does not fit the range; found devices are known only now.
    EXPECT_FALSE(ResolveApplyPlan(plan, {Found(9), Found(3), Found(5)}, targets, errors, notes));
    // For "all" the range can be measured only against the devices found, so the shortfall is
    // reported when resolving, with wording that says "devices found".
    EXPECT_EQ(errors,
              QStringList {u"ip.range: too small: 2 free addresses from 10.77.0.20 to "
                           u"10.77.0.21 for 3 devices found without an address of their own"_s});
}

TEST(ApplyPlan, TheComputersOwnAddressIsRefused)
{
    const ApplyPlan plan = Good(R"({"devices": [{"mac": "00:AA:BB:CC:DD:01", "ip": "10.77.0.1"}],
                                   "password": "pw",
                                   "ip": {"mode": "static", "netmask": "255.255.255.0"}})");
    std::vector<ApplyTarget> targets;
    QStringList errors, notes;
    EXPECT_FALSE(ResolveApplyPlan(plan, {Found(1, 0x0A4D0001)}, targets, errors, notes));
    EXPECT_EQ(errors,
              QStringList {u"devices[0].ip: 10.77.0.1: The IP Address is the same as local "
                           u"host IP."_s});
}

// The profile asks for WPA (security 2, wpaMode 1) while the current channel is 6. PlannedWireless
// sends channel 0, leaving the choice to the device, picks cipher 1 and copies the key. The
// untouched current setting is not as planned. The sent one is, even with its key blanked, because
// the key is left out of the comparison, yet a different WPA mode still counts.
TEST(ApplyPlan, ProfileComparesWhatTheDeviceShows)
{
    ApplyWireless profile;
    profile.ssid = QStringLiteral("Office");
    profile.security = 2;
    profile.wpaMode = 1;
    profile.key = QStringLiteral("correct horse");
    WlConfig current;
    current.stdChannel = 6;
    const WlConfig sent = PlannedWireless(profile, current);
    EXPECT_EQ(sent.stdChannel, 0);
    EXPECT_EQ(sent.wpaCipher, 1);
    EXPECT_STREQ(sent.wpaPsk, "correct horse");
    EXPECT_FALSE(WirelessAsPlanned(profile, current));
    WlConfig shown = sent;
    std::fill(std::begin(shown.wpaPsk), std::end(shown.wpaPsk), '\0'); // never reported
    EXPECT_TRUE(WirelessAsPlanned(profile, shown));
    shown.wpaMode = 2;
    EXPECT_FALSE(WirelessAsPlanned(profile, shown));
}

// Each field a plan sends is compared: the device showing the plan but for that one field is not
// as planned, so the setting goes out again. (With the channel left to the device, the extension
// channel is not sent, and so not compared.)
TEST(ApplyPlan, EveryPlannedFieldIsCompared)
{
    ApplyTarget target;
    target.ipMode = ApplyPlan::IpMode::Static;
    target.ip = 0x0A4D0514; // 10.77.5.20
    target.netmask = 0xFFFFFF00;
    target.gateway = 0x0A4D0501;
    const LanConfig lan = PlannedLan(target, LanConfig {});
    EXPECT_TRUE(LanAsPlanned(target, lan));
    const std::pair<const char *, void (*)(LanConfig &)> lanFields[] = {
        {"mode", [](LanConfig &l) { l.ipMode = 1; }},
        {"address", [](LanConfig &l) { l.lanIp = 0x0A4D0515; }},
        {"netmask", [](LanConfig &l) { l.lanNetmask = 0xFFFF0000; }},
        {"gateway", [](LanConfig &l) { l.lanGateway = 0x0A4D05FE; }},
    };
    // Each copy differs from the plan in just one field and must be reported as not as planned,
    // named by field on failure.
    for (const auto &[field, change] : lanFields) {
        LanConfig shown = lan;
        change(shown);
        EXPECT_FALSE(LanAsPlanned(target, shown)) << field;
    }

    ApplyWireless wep;
    wep.ssid = u"Office"_s;
    wep.security = 1;
    wep.auth = 1;
    wep.key = u"abcde"_s;
    ApplyWireless wpa;
    wpa.ssid = u"Office"_s;
    wpa.security = 2;
    wpa.wpaMode = 1;
    wpa.key = u"correct horse"_s;
    // One change for each compared wireless field, paired with the profile that sends that field.
    // The SSID change turns "Office" into "OfficE", so a difference in case alone counts. Channel
    // 6 differs from the 0 that was sent.
    const std::tuple<const char *, const ApplyWireless *, void (*)(WlConfig &)> wlFields[] = {
        {"ssid", &wpa, [](WlConfig &w) { w.ssid[5] = 'E'; }},
        {"channel", &wpa, [](WlConfig &w) { w.stdChannel = 6; }},
        {"security", &wpa, [](WlConfig &w) { w.securityMode = 0; }},
        {"WPA mode", &wpa, [](WlConfig &w) { w.wpaMode = 0; }},
        {"cipher", &wpa, [](WlConfig &w) { w.wpaCipher = 0; }},
        {"WEP authentication", &wep, [](WlConfig &w) { w.authMode = 0; }},
        {"WEP key length", &wep, [](WlConfig &w) { w.wepKeyLen = 1; }},
    };
    // The planned copy must match before it is changed; the ASSERT stops there otherwise, because
    // a later mismatch would then prove nothing.
    for (const auto &[field, profile, change] : wlFields) {
        WlConfig current;
        current.stdChannel = 6;
        current.extChannel = 3;
        WlConfig shown = PlannedWireless(*profile, current);
        ASSERT_TRUE(WirelessAsPlanned(*profile, shown)) << field;
        change(shown);
        EXPECT_FALSE(WirelessAsPlanned(*profile, shown)) << field;
    }
}

// A plan file is read whole, up to a size no plan comes near; a file that never ends is cut off
// there with a reason instead of filling the memory.
TEST(ApplyPlan, PlanFilesAreReadUpToTheirLimit)
{
    // A plan written to a temporary file comes back byte for byte. /dev/zero never ends, so the
    // read stops at the 16 MB limit with that reason and leaves the text empty. A missing file
    // fails with some error text.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.json"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray plan = R"({"devices": "all", "password": "pw"})";
    file.write(plan);
    file.close();
    QByteArray text;
    QString error;
    EXPECT_TRUE(ReadApplyPlanFile(path, text, error)) << error.toStdString();
    EXPECT_EQ(text, plan);

    EXPECT_FALSE(ReadApplyPlanFile(u"/dev/zero"_s, text, error));
    EXPECT_EQ(error, u"larger than 16 MB: not a plan"_s);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(ReadApplyPlanFile(dir.filePath(u"missing.json"_s), text, error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

// The note of keys set: a keyed profile counts as in place only for the device and key noted,
// after a reload too; the file holds no key and is the owner's alone.
TEST(AppliedKeys, OnlyTheKeyNotedForTheDeviceMatches)
{
    // The note's directories do not exist yet inside the temporary directory, so Record must
    // create them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state/qrx-cli/applied-keys"));
    MacAddr one {}, two {};
    ASSERT_TRUE(ParseMac(QStringLiteral("00:AA:BB:CC:DD:01"), one));
    ASSERT_TRUE(ParseMac(QStringLiteral("00:AA:BB:CC:DD:02"), two));
    ApplyWireless wpa;
    wpa.ssid = QStringLiteral("Office");
    wpa.security = 2;
    wpa.key = QStringLiteral("correct horse");
    ApplyWireless open;
    open.ssid = QStringLiteral("Office");

    CAppliedKeys keys(path);
    // An empty note matches no keyed profile. An open profile has no key to know, so it matches
    // even so.
    EXPECT_FALSE(keys.Matches(one, wpa));
    EXPECT_TRUE(keys.Matches(one, open)); // nothing to know
    QString error;
    // Once recorded, the note matches only that device, that key and that security kind: another
    // MAC, a new key, or WEP with the same key all fail.
    ASSERT_TRUE(keys.Record(one, wpa, error)) << error.toStdString();
    EXPECT_TRUE(keys.Matches(one, wpa));
    EXPECT_FALSE(keys.Matches(two, wpa));
    ApplyWireless rekeyed = wpa;
    rekeyed.key = QStringLiteral("battery staple");
    EXPECT_FALSE(keys.Matches(one, rekeyed));
    ApplyWireless wep = wpa;
    wep.security = 1;
    EXPECT_FALSE(keys.Matches(one, wep));

    // A new reader on the same path loads the note from disk. The file must not hold the key's
    // text, and neither group nor others may read or write it.
    const CAppliedKeys reloaded(path);
    EXPECT_TRUE(reloaded.Matches(one, wpa));
    EXPECT_FALSE(reloaded.Matches(one, rekeyed));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("correct horse"));
    EXPECT_EQ(file.permissions()
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // A damaged file is an empty note.
    file.close();
    // A bad digest field and bytes that are not UTF-8 leave a note that matches nothing, without
    // stopping the reader.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("00:AA:BB:CC:DD:01\tnot-a-digest\n\xff\xfe garbage");
    file.close();
    EXPECT_FALSE(CAppliedKeys(path).Matches(one, wpa));
}
