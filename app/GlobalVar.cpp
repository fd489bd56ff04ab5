/*
 * Holds the program-wide settings object. The constructor sets built-in texts and an INI reader on
 * no file, so every read before Load gives its default. Load then points the reader at the INI
 * file named like the program and reads product names, titles and the shown texts of the security
 * choices. Message lookups take the INI section Message first, with the built-in table as their
 * default. ChoiceText turns a WlConfig code into its shown text, and ShowMessage opens a question
 * or error box chosen by the key's prefix.
 */
#include "app/GlobalVar.h"

#include <QStringList>

#include "app/Platform.h"
#include "app/ProgramPath.h"

#include <QFileInfo>

#include <cstring>

// The single instance that MessageText and ShowMessage read.
CGlobalVar GlobalVar;

namespace {

struct BuiltInText {
    const char *key;
    const char *text;
};

// One text shared by ER_WEPKey and the four key-length messages.
const char WepKeyText[] = "You have entered an incorrect WEP key. Please try again.";

// The message texts the program carries; the INI section "Message" may replace each one.
const BuiltInText builtInMessages[] = {
    {"MSG_Exit", "Do you want to exit the Setup Wizard?"},
    {"ER_FILE_UG", "Unable to open the user guide."},
    {"ER_FILE_QIG",
     "Unable to open the Quick Installation Guide: no program on this computer "
     "shows its folder."},
    {"ER_ProductReg",
     "Unable to open the product registration page: no web browser was "
     "found."},
    {"MSG_InstAcrobat", "Acrobat Reader is not installed. Would you like to install it now?"},
    {"ER_FILE_Acrobat", "Unable to find Acrobat Reader setup file."},
    {"ER_Ethr_Interface", "Unable to initialize adapter interface."},
    {"ER_PortInUse",
     "UDP port %1 is in use by another program (qrx-cli, or another copy of a "
     "setup tool): close it and try again."},
    {"ER_PortInUseBy", "It is held by %1."},
    {"ER_CONNECT", "Unable to connect to the device."},
    {"ER_NoReadBack",
     "The device accepted the new settings but did not answer when they were "
     "read back. Wait a moment for it to restart, then press Next to check "
     "again."},
    {"ErIPAddr", "The IP Address entered is invalid."},
    {"ErSubnetMask", "The Subnet Mask entered is invalid."},
    {"ErIPSameAsLocahost", "The IP Address is the same as local host IP."},
    {"ErDefaultGateway", "The Default Gateway entered is invalid."},
    {"ER_LOGIN", "Unable to log in to the device."},
    {"ER_Empty_SSID", "No SSID"},
    {"ER_SSID_Length", "The SSID is too long: it may have at most 32 bytes."},
    {"ER_Save", "Unable to save the settings to the file."},
    {"ER_WEPKey", WepKeyText},
    {"ER_WEP64Hex", WepKeyText},
    {"ER_WEP64", WepKeyText},
    {"ER_WEP128Hex", WepKeyText},
    {"ER_WEP128", WepKeyText},
    {"ER_PSKKeyHex", "Passphrase should be 64 hex digits."},
    {"ER_PSKKey", "Passphrase should be between 8 to 63 characters in ASCII format."},
    {"MSG_WpsPushNow",
     "Now press the WPS button on the client device (on the adapter, or in "
     "its software)."},
    {"MSG_WpsPinNow",
     "Now start the PIN method on the client device: its PIN %1 is the one "
     "entered here."},
    {"MSG_OpenNetwork",
     "Warning: the network is secured now. With Security Mode None it "
     "will be open: anyone nearby can join it and use your connection."},
    {"ER_PIN_Code", "Invalid PIN Code"},
};

// The INI section names that Load and the lookups read.
constexpr QLatin1String Product("Product");
constexpr QLatin1String Setting("Setting");
constexpr QLatin1String String("String");
constexpr QLatin1String Message("Message");

// The four WEP key messages fall back on whatever text the INI gives for ER_WEPKey.
bool FollowsWepKeyMessage(const QString &key)
{
    // ER_WEPKey itself is not in this list, which lets MessageText's one-level recursion end.
    return key == QLatin1String("ER_WEP64Hex") || key == QLatin1String("ER_WEP64")
        || key == QLatin1String("ER_WEP128Hex") || key == QLatin1String("ER_WEP128");
}

// Copies text into a NUL-terminated field of size bytes, cut so that no UTF-8 sequence
// is broken.
void CopyText(char *field, size_t size, const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // size - 1 leaves room for the terminator. If the cut lands on a continuation byte (10xxxxxx),
    // it steps back to the lead byte, so the whole character is dropped. Example: 31 ASCII bytes
    // then "é" (2 bytes) in a 33-byte field gives cut 32. bytes[32] is a continuation byte, so the
    // cut becomes 31.
    qsizetype cut = std::min<qsizetype>(bytes.size(), static_cast<qsizetype>(size) - 1);
    if (cut < bytes.size()) {
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
    }
    // Zeroing the whole field leaves the terminator and no bytes of an earlier, longer text.
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(cut));
}

} // namespace

CGlobalVar::CGlobalVar()
    : SecurityNone(QStringLiteral("None")), SecurityWEP(QStringLiteral("WEP")),
      SecurityWPAPSK(QStringLiteral("WPA-PSK")), SecurityWPA(QStringLiteral("WPA")),
      AuthenOpen(QStringLiteral("Open")), AuthenShared(QStringLiteral("Shared")),
      AuthenAuto(QStringLiteral("Auto")), WEP64(QStringLiteral("64 bit")),
      WEP128(QStringLiteral("128 bit")), WPA_WPA(QStringLiteral("WPA Only")),
      WPA_WPA2(QStringLiteral("WPA2 Only")), WPA_WPAAuto(QStringLiteral("WPA or WPA2")),
      CipherTKIP(QStringLiteral("TKIP")), CipherAES(QStringLiteral("AES")),
      CipherAuto(QStringLiteral("TKIP and AES"))
      // Before Load the reader stands on no file, so every read gives its default and Lock
      // always lends a file object.
      ,
      ini(std::make_unique<CThreadIni>(QString()))
{
}

CGlobalVar::~CGlobalVar() = default;

bool CGlobalVar::Load(const QString &programPath)
{
    const QString program = programPath.isEmpty() ? OwnProgramPath() : programPath;
    AppPath = FileFolder(program);
    // The INI path is the program path with its extension changed to ".ini". It replaces the
    // constructor's empty reader.
    ini = std::make_unique<CThreadIni>(ChangeFileExt(program, QStringLiteral(".ini")));

    // MutexName is derived after ShortName is read, so it follows the INI's product name.
    ShortName = ReadString(Product, QStringLiteral("ShortName"), QStringLiteral("QRX-502WB"));
    MutexName = ShortName + QStringLiteral("_Mutex");
    // AppTitle must be read before MsgTitle, whose default it is.
    AppTitle = ReadString(Product, QStringLiteral("AppTitle"), FileBaseName(program));
    MsgTitle = ReadString(Product, QStringLiteral("MsgTitle"), AppTitle);
    const QString reader = ReadString(Product, QStringLiteral("AcrobatReader"), QString());
    // The reader is relative to the program folder. An empty entry leaves AcrobatReader as it was.
    if (!reader.isEmpty())
        AcrobatReader = AppPath + reader;
    AcrobatReaderTitle = ReadString(Product, QStringLiteral("AcrobatReaderTitle"),
                                    QStringLiteral("Adobe Reader 7.0.5 - Setup"));
    // Every Load starts with the licence not yet accepted.
    LicenseAccepted = false;
    password = QStringLiteral("vobek");
    NonWorking = ReadBool(Setting, QStringLiteral("NonWorking"), false);

    const struct {
        const char *key;
        QString *member;
    } names[] = {
        {"SecurityNone", &SecurityNone},
        {"SecurityWEP", &SecurityWEP},
        {"SecurityWPAPSK", &SecurityWPAPSK},
        {"SecurityWPA", &SecurityWPA},
        {"AuthenOpen", &AuthenOpen},
        {"AuthenShared", &AuthenShared},
        {"AuthenAuto", &AuthenAuto},
        {"WEP64", &WEP64},
        {"WEP128", &WEP128},
        {"WPA_WPA", &WPA_WPA},
        {"WPA_WPA2", &WPA_WPA2},
        {"WPA_WPAAuto", &WPA_WPAAuto},
        {"CipherTKIP", &CipherTKIP},
        {"CipherAES", &CipherAES},
        {"CipherAuto", &CipherAuto},
    };
    // Each member's current text is the default, so only keys present in the INI change a text. On
    // a second Load, keys missing from the new file keep what the first set.
    for (const auto &name : names)
        *name.member = ReadString(String, QLatin1String(name.key), *name.member);
    return true;
}

QString CGlobalVar::ReadString(const QString &section, const QString &key, const QString &def)
{
    return ini->ReadString(section, key, def);
}

bool CGlobalVar::ReadBool(const QString &section, const QString &key, bool def)
{
    return ini->ReadBool(section, key, def);
}

CIniFile *CGlobalVar::Lock()
{
    return ini->Lock();
}

void CGlobalVar::Unlock()
{
    ini->Unlock();
}

int CGlobalVar::OpenUserGuide()
{
    const QString guide = ReadString(Product, QStringLiteral("UserGuide"), QString());
    // Returns 2 when no guide is named or the path is not a regular file, and 3 when no program is
    // associated with it. Otherwise it returns 0 if the open succeeded, else 2.
    if (guide.isEmpty())
        return 2;
    const QString path = AppPath + guide;
    if (!QFileInfo(path).isFile()) // a folder is no guide
        return 2;
    if (Shell().FindExecutable(path) == SE_ERR_NOASSOC)
        return 3;
    return Shell().Execute(QStringLiteral("open"), path) > 32 ? 0 : 2;
}

void CGlobalVar::SetDefaultLanConfig(LanConfig &lan)
{
    // The reset LAN record is DHCP with every address zero.
    lan.ipMode = 1;
    lan.lanIp = 0;
    lan.lanNetmask = 0;
    lan.lanGateway = 0;
    lan.dns1 = 0;
    lan.dns2 = 0;
}

void CGlobalVar::SetDefaultWlConfig(WlConfig &wl)
{
    // A fresh record carries the reset values: no channel, no security, authentication auto,
    // 64-bit WEP key 1, WPA or WPA2 with TKIP and AES, no keys, no PINs.
    wl = WlConfig {};
    // The SSID comes from the INI's Setting section, default "wireless". It is cut to 32 bytes
    // without breaking a UTF-8 character.
    CopyText(wl.ssid, sizeof wl.ssid,
             ReadString(Setting, QStringLiteral("SSID"), QStringLiteral("wireless")));
}

QString BuiltInMessage(const QString &key)
{
    // The first key that matches wins. An unknown key gives an empty text, which the INI may still
    // replace.
    for (const BuiltInText &entry : builtInMessages) {
        if (key == QLatin1String(entry.key))
            return QString::fromUtf8(entry.text);
    }
    return QString();
}

QString CGlobalVar::ChoiceText(Choice choice, int32_t code) const
{
    QStringList texts;
    switch (choice) {
    case Choice::Security:
        // Each list is in code order, so a field's code is the index of its text: security 2 gives
        // the WPA-PSK text.
        texts = {SecurityNone, SecurityWEP, SecurityWPAPSK, SecurityWPA};
        break;
    case Choice::Authentication:
        texts = {AuthenOpen, AuthenShared, AuthenAuto};
        break;
    case Choice::WepKeyLength:
        texts = {WEP64, WEP128};
        break;
    case Choice::WpaMode:
        texts = {WPA_WPA, WPA_WPA2, WPA_WPAAuto};
        break;
    case Choice::Cipher:
        texts = {CipherTKIP, CipherAES, CipherAuto};
        break;
    }
    // A code outside the list, such as 5 or -1, is shown as its number.
    return code >= 0 && code < texts.size() ? texts[code] : QString::number(code);
}

QString CGlobalVar::MessageText(const QString &key)
{
    // The four WEP key messages default to ER_WEPKey's final text, taken from the INI or built in.
    // An INI entry under their own key still overrides that.
    const QString def = FollowsWepKeyMessage(key) ? MessageText(QStringLiteral("ER_WEPKey"))
                                                  : BuiltInMessage(key);
    return ReadString(Message, key, def);
}

QString MessageText(const QString &key)
{
    return GlobalVar.MessageText(key);
}

int ShowMessage(const QString &key)
{
    // Keys beginning "MSG_" ask a question, and all others show an error. The dialog's result is
    // returned to the caller.
    const MsgKind kind = key.startsWith(QLatin1String("MSG_")) ? MsgKind::Question : MsgKind::Error;
    return Dialogs().MessageBox(MessageText(key), GlobalVar.MsgTitle, kind);
}
