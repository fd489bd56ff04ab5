/*
 * Checks how CGlobalVar reads the INI file that sits beside the program, and the message,
 * default-configuration and user-guide helpers built on it. Each test writes qrx-setup.ini into a
 * fresh temporary folder through WriteIni. It then points a CGlobalVar, or the shared GlobalVar,
 * at a program path in that folder with Load, and compares fields or results with expected values.
 * FakeDialogs and FakeShell take the place of IDialogs and IShell: they record every call and
 * return a chosen answer, so ShowMessage and OpenUserGuide can be checked without a real window or
 * shell. TearDown unhooks both fakes and reloads GlobalVar from a folder that holds no INI.
 */
#include "app/GlobalVar.h"
#include "app/Platform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Records each message box in shown and returns answer, which starts as IDOK. SaveFileName returns
// an empty string and PrintLines returns false.
class FakeDialogs : public IDialogs {
public:
    int MessageBox(const QString &text, const QString &caption, MsgKind kind) override
    {
        shown.append({text, caption, kind});
        return answer;
    }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool PrintLines(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }

    // One recorded MessageBox call. Entries are kept in call order, so a test can index shown by
    // the order of its ShowMessage calls.
    struct Box {
        QString text, caption;
        MsgKind kind;
    };
    QList<Box> shown;
    int answer = IDOK;
};

// Logs Execute and FindExecutable as "Execute verb target" and "FindExecutable document" strings
// in calls, so a test can compare the whole call sequence with one QStringList. findResult and
// executeResult choose what each call returns.
class FakeShell : public IShell {
public:
    int Execute(const QString &verb, const QString &target) override
    {
        calls.append(QStringLiteral("Execute %1 %2").arg(verb, target));
        return executeResult;
    }
    int FindExecutable(const QString &document) override
    {
        calls.append(QStringLiteral("FindExecutable %1").arg(document));
        return findResult;
    }
    bool FindWindowByTitle(const QString &) override { return false; }

    QStringList calls;
    int findResult = SE_OK;
    int executeResult = SE_OK;
};

class SettingsTest : public ::testing::Test {
protected:
    // The program lies in a folder of its own; its INI file is qrx-setup.ini beside it.
    QString Program() const { return dir.filePath(QStringLiteral("qrx-setup")); }
    // Truncate replaces the whole INI each time, so keys from an earlier call never survive into
    // the next case. A failed ASSERT_TRUE here leaves only this helper, not the test.
    void WriteIni(const QByteArray &text)
    {
        QFile file(dir.filePath(QStringLiteral("qrx-setup.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        SetShell(nullptr);
        // The folder "gone" is never created, so GlobalVar ends up with no INI and its reads give
        // defaults in whatever test runs next.
        GlobalVar.Load(dir.filePath(QStringLiteral("gone/qrx-setup"))); // no INI any more
    }
    QTemporaryDir dir;
};

} // namespace

// The path given to Load need not exist. AppPath becomes its folder with a trailing slash, and the
// INI is named after the program, so qrx-setup.bin maps to qrx-setup.ini.
TEST_F(SettingsTest, DefaultsWithoutIniFile)
{
    CGlobalVar settings;
    // Before Load every read gives its default, and the lock still lends a file object.
    EXPECT_EQ(settings.ReadString(QStringLiteral("Product"), QStringLiteral("ShortName"),
                                  QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_NE(settings.Lock(), nullptr);
    settings.Unlock();

    // Load reports success even when no INI is present.
    EXPECT_TRUE(settings.Load(dir.filePath(QStringLiteral("qrx-setup.bin"))));
    EXPECT_EQ(settings.AppPath, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(settings.Ini()->FileName(), dir.filePath(QStringLiteral("qrx-setup.ini")));
    EXPECT_EQ(settings.ShortName, QStringLiteral("QRX-502WB"));
    // MutexName is ShortName with "_Mutex" appended; ProductValuesFromIni shows the same happens
    // with a ShortName taken from the INI.
    EXPECT_EQ(settings.MutexName, QStringLiteral("QRX-502WB_Mutex"));
    EXPECT_EQ(settings.AppTitle, QStringLiteral("qrx-setup"));
    EXPECT_EQ(settings.MsgTitle, QStringLiteral("qrx-setup"));
    EXPECT_EQ(settings.AcrobatReader, QString());
    EXPECT_EQ(settings.AcrobatReaderTitle, QStringLiteral("Adobe Reader 7.0.5 - Setup"));
    EXPECT_EQ(settings.password, QStringLiteral("vobek"));
    EXPECT_EQ(settings.PasswordKey(), QByteArray("vobek"));
    EXPECT_FALSE(settings.NonWorking);
    EXPECT_FALSE(settings.LicenseAccepted);
    // The fifteen wireless labels in a fixed order. Their defaults are the texts ChoiceText
    // returns in ChoiceTexts, and the [String] section can override any of them, as
    // ProductValuesFromIni shows for WEP64.
    const QStringList names = {settings.SecurityNone, settings.SecurityWEP, settings.SecurityWPAPSK,
                               settings.SecurityWPA,  settings.AuthenOpen,  settings.AuthenShared,
                               settings.AuthenAuto,   settings.WEP64,       settings.WEP128,
                               settings.WPA_WPA,      settings.WPA_WPA2,    settings.WPA_WPAAuto,
                               settings.CipherTKIP,   settings.CipherAES,   settings.CipherAuto};
    EXPECT_EQ(names,
              (QStringList {u"None"_s, u"WEP"_s, u"WPA-PSK"_s, u"WPA"_s, u"Open"_s, u"Shared"_s,
                            u"Auto"_s, u"64 bit"_s, u"128 bit"_s, u"WPA Only"_s, u"WPA2 Only"_s,
                            u"WPA or WPA2"_s, u"TKIP"_s, u"AES"_s, u"TKIP and AES"_s}));
    // Neither reading nor loading may create the INI or any other file in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no file created";
}

// A key missing from the INI keeps its default (WEP128). A key present with an empty value becomes
// empty (CipherAuto). A relative AcrobatReader path is joined to AppPath, giving the test folder,
// a slash, then Acrobat/setup.exe.
TEST_F(SettingsTest, ProductValuesFromIni)
{
    WriteIni("[Product]\nShortName=AP2\nAppTitle=My Wizard\nAcrobatReader=Acrobat/setup.exe\n"
             "AcrobatReaderTitle=Reader Setup\n[String]\nWEP64=64-bit\nCipherAuto=\n"
             "[Setting]\nNonWorking=1\n");
    CGlobalVar settings;
    settings.Load(Program());
    EXPECT_EQ(settings.MutexName, QStringLiteral("AP2_Mutex"));
    EXPECT_EQ(settings.AppTitle, QStringLiteral("My Wizard"));
    EXPECT_EQ(settings.MsgTitle, QStringLiteral("My Wizard")) << "MsgTitle follows AppTitle";
    EXPECT_EQ(settings.AcrobatReader, settings.AppPath + QStringLiteral("Acrobat/setup.exe"));
    EXPECT_EQ(settings.AcrobatReaderTitle, QStringLiteral("Reader Setup"));
    EXPECT_EQ(settings.WEP64, QStringLiteral("64-bit"));
    EXPECT_EQ(settings.CipherAuto, QString());
    EXPECT_EQ(settings.WEP128, QStringLiteral("128 bit"));
    EXPECT_TRUE(settings.NonWorking);

    // Empty titles stay empty.
    WriteIni("[Product]\nAppTitle=\nMsgTitle=\n");
    // The same object is loaded a second time. The titles come only from the new file, and an
    // explicit empty MsgTitle stays empty instead of taking AppTitle.
    settings.Load(Program());
    EXPECT_EQ(settings.AppTitle, QString());
    EXPECT_EQ(settings.MsgTitle, QString());
}

// The value is read as an integer and any nonzero result turns the flag on. 0x1 and $1 parse as
// hex, -1 and 2 are on, and a value in double quotes is read inside its quotes. A word, an empty
// value or trailing text such as "1 ;c" leaves the flag off.
TEST_F(SettingsTest, NonWorkingFlag)
{
    const struct {
        const char *value;
        bool on;
    } cases[] = {
        {"1", true},  {"0x1", true},   {"$1", true},    {"-1", true},
        {"0", false}, {"yes", false},  {"1 ;c", false}, {"", false},
        {"2", true},  {"\"1\"", true}, {"true", false},
    };
    for (const auto &c : cases) {
        WriteIni(QByteArray("[Setting]\nNonWorking=") + c.value + "\n");
        // A new CGlobalVar for each case, so no earlier case's flag carries over.
        CGlobalVar settings;
        settings.Load(Program());
        EXPECT_EQ(settings.NonWorking, c.on) << c.value;
    }
}

TEST_F(SettingsTest, DefaultConfigurations)
{
    // The SSID comes from [Setting] SSID, or "wireless" when the key is missing, and is cut to 32
    // bytes. The 36-character value keeps 26 letters plus six digits. 31 letters plus the two-byte
    // character would need 33 bytes, so the whole character is dropped and 31 bytes remain.
    const struct {
        const char *ini;
        QByteArray ssid;
    } cases[] = {
        {"", "wireless"},
        {"[Setting]\nSSID=home\n", "home"},
        {"[Setting]\nSSID=abcdefghijklmnopqrstuvwxyz0123456789\n",
         "abcdefghijklmnopqrstuvwxyz012345"},
        // 31 letters and a two-byte character: the character does not fit whole.
        {"[Setting]\nSSID=abcdefghijklmnopqrstuvwxyz01234\xC3\xA9\n",
         "abcdefghijklmnopqrstuvwxyz01234"},
        {"[Setting]\nSSID=\n", ""},
    };
    for (const auto &c : cases) {
        WriteIni(c.ini);
        CGlobalVar settings;
        settings.Load(Program());
        WlConfig wl;
        // Spoiling every byte first shows that SetDefaultWlConfig rewrites each field instead of
        // keeping old contents.
        std::memset(static_cast<void *>(&wl), 0x5A, sizeof wl); // every field spoiled
        settings.SetDefaultWlConfig(wl);
        // want is a value-initialised WlConfig with only the SSID copied in. The equality
        // therefore requires every other field of wl to be at WlConfig's own defaults, which the
        // lines below pin as authMode 2, wepKeyIndex 1, wpaMode 2 and wpaCipher 2.
        WlConfig want {};
        std::memcpy(want.ssid, c.ssid.constData(), static_cast<size_t>(c.ssid.size()));
        EXPECT_TRUE(wl == want) << c.ini;
        EXPECT_EQ(QByteArray(wl.ssid), c.ssid);
        EXPECT_EQ(wl.authMode, 2);
        EXPECT_EQ(wl.wepKeyIndex, 1);
        EXPECT_EQ(wl.wpaMode, 2);
        EXPECT_EQ(wl.wpaCipher, 2);
    }
    CGlobalVar settings;
    // Starting from 0 to 5 in the six fields shows that SetDefaultLanConfig sets all six: the
    // first to 1 and the rest to 0. The object here was never loaded.
    LanConfig lan {0, 1, 2, 3, 4, 5};
    settings.SetDefaultLanConfig(lan);
    EXPECT_TRUE(lan == (LanConfig {1, 0, 0, 0, 0, 0}));
}

TEST_F(SettingsTest, MessagesFollowTheIni)
{
    FakeDialogs dialogs;
    SetDialogs(&dialogs);
    WriteIni("[Product]\nAppTitle=Wizard\n[Message]\nER_CONNECT=\nER_LOGIN=No login\n"
             "ER_WEPKey=Bad key\n");
    // ShowMessage and MessageText take no settings object, so this test loads the shared
    // GlobalVar; TearDown resets it.
    GlobalVar.Load(Program());

    dialogs.answer = IDNO;
    // ShowMessage returns the dialog's answer unchanged, here IDNO, so a caller can act on the
    // reply to a question.
    EXPECT_EQ(ShowMessage(QStringLiteral("MSG_Exit")), IDNO);
    dialogs.answer = IDOK;
    EXPECT_EQ(ShowMessage(QStringLiteral("ER_CONNECT")), IDOK);
    ShowMessage(QStringLiteral("ER_LOGIN"));
    // ER_PIN_Code has no INI entry, so its built-in text "Invalid PIN Code" is shown.
    ShowMessage(QStringLiteral("ER_PIN_Code"));
    ShowMessage(QStringLiteral("ER_WEP128Hex"));
    ASSERT_EQ(dialogs.shown.size(), 5);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Do you want to exit the Setup Wizard?"));
    // MSG_Exit has no INI entry, so the built-in question text is shown, as MsgKind::Question.
    // ER_CONNECT below is shown as an error.
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Question);
    EXPECT_EQ(dialogs.shown[1].text, QString()) << "present but empty";
    EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("No login"));
    EXPECT_EQ(dialogs.shown[3].text, QStringLiteral("Invalid PIN Code"));
    EXPECT_EQ(dialogs.shown[4].text, QStringLiteral("Bad key")) << "follows ER_WEPKey";
    // Every box takes AppTitle from the INI as its caption.
    for (const auto &box : dialogs.shown)
        EXPECT_EQ(box.caption, QStringLiteral("Wizard"));

    // Looked up anew each time it is shown.
    WriteIni("[Product]\nAppTitle=Wizard\n[Message]\nER_LOGIN=Changed\n");
    // No Load follows the rewrite, so MessageText must read the file again to return "Changed".
    EXPECT_EQ(MessageText(QStringLiteral("ER_LOGIN")), QStringLiteral("Changed"));
    // The rewritten INI has no ER_WEPKey, and ER_WEP64 comes out as built-in text.
    EXPECT_EQ(MessageText(QStringLiteral("ER_WEP64")),
              QStringLiteral("You have entered an incorrect WEP key. Please try again."));
    // BuiltInMessage never consults the INI: ER_LOGIN gives its built-in text even though the file
    // says "Changed".
    EXPECT_EQ(BuiltInMessage(QStringLiteral("ER_LOGIN")),
              QStringLiteral("Unable to log in to the device."));
    EXPECT_EQ(BuiltInMessage(QStringLiteral("MSG_InstAcrobat")),
              QStringLiteral("Acrobat Reader is not installed. Would you like to install it now?"));
}

// OpenUserGuide joins [Product] UserGuide to AppPath. Only when that names an existing file, not a
// folder, does it call FindExecutable and then Execute with "open" on the full path. It returns 0
// once opened and 3 when FindExecutable gives SE_ERR_NOASSOC, in which case Execute is never
// called. Every other failure returns 2: no setting, an empty one, a missing file, a folder, or a
// failed Execute.
TEST_F(SettingsTest, OpenUserGuide)
{
    FakeShell shell;
    SetShell(&shell);
    // An empty file is enough here, since the fake shell never reads it.
    QFile guide(dir.filePath(QStringLiteral("guide.pdf")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    const QString path = dir.filePath(QStringLiteral("guide.pdf"));
    // docs is a real folder, so the "a folder" case shows that an existing directory is refused
    // just like a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("docs")));

    const struct {
        const char *what;
        const char *ini;
        int findResult, executeResult;
        int expected;
        QStringList calls;
    } cases[] = {
        {"no guide configured", "", SE_OK, SE_OK, 2, {}},
        {"empty value", "[Product]\nUserGuide=\n", SE_OK, SE_OK, 2, {}},
        {"file missing", "[Product]\nUserGuide=missing.pdf\n", SE_OK, SE_OK, 2, {}},
        {"a folder", "[Product]\nUserGuide=docs\n", SE_OK, SE_OK, 2, {}},
        {"no program registered",
         "[Product]\nUserGuide=guide.pdf\n",
         SE_ERR_NOASSOC,
         SE_OK,
         3,
         {u"FindExecutable "_s + path}},
        {"opened",
         "[Product]\nUserGuide=guide.pdf\n",
         SE_OK,
         SE_OK,
         0,
         {u"FindExecutable "_s + path, u"Execute open "_s + path}},
        {"shell failed",
         "[Product]\nUserGuide=guide.pdf\n",
         SE_OK,
         SE_ERR_FNF,
         2,
         {u"FindExecutable "_s + path, u"Execute open "_s + path}},
    };
    for (const auto &c : cases) {
        WriteIni(c.ini);
        CGlobalVar settings;
        settings.Load(Program());
        // Cleared for each case so that calls holds only that case's shell requests.
        shell.calls.clear();
        shell.findResult = c.findResult;
        shell.executeResult = c.executeResult;
        EXPECT_EQ(settings.OpenUserGuide(), c.expected) << c.what;
        EXPECT_EQ(shell.calls, c.calls) << c.what;
    }
}

// The text of each wireless choice's code, as the summary page and the tool show it; a code
// without a text shows as its number.
TEST(Settings, ChoiceTexts)
{
    // An object that was never loaded, so the texts are the defaults listed in
    // DefaultsWithoutIniFile. The checked codes follow that list's order: Security 2 and 3 are
    // WPA-PSK and WPA, and Authentication 1 is Shared. Codes past a group, such as Security 4 or
    // WpaMode 3, and negative codes such as WepKeyLength -1 come out as plain numbers.
    CGlobalVar settings;
    using Choice = CGlobalVar::Choice;
    const struct {
        Choice choice;
        int32_t code;
        const char *text;
    } cases[] = {
        {Choice::Security, 0, "None"},         {Choice::Security, 2, "WPA-PSK"},
        {Choice::Security, 3, "WPA"},          {Choice::Security, 4, "4"},
        {Choice::Authentication, 1, "Shared"}, {Choice::Authentication, 9, "9"},
        {Choice::WepKeyLength, 1, "128 bit"},  {Choice::WepKeyLength, -1, "-1"},
        {Choice::WpaMode, 2, "WPA or WPA2"},   {Choice::WpaMode, 3, "3"},
        {Choice::Cipher, 2, "TKIP and AES"},   {Choice::Cipher, 7, "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(settings.ChoiceText(c.choice, c.code).toStdString(), c.text) << c.code;
}
