#pragma once

#include "app/DeviceRecords.h"
#include "app/ThreadIni.h"

#include <QString>
#include <memory>

// The program's one settings object: the INI reader, the product values read at start, the
// display names of the wireless choices, and the state that the wizard pages share.
class CGlobalVar {
public:
    CGlobalVar();
    ~CGlobalVar();

    // Reads the INI file beside the program (its path with the extension replaced by ".ini").
    // programPath defaults to this process's own executable. Always returns true.
    bool Load(const QString &programPath = QString());

    // The INI reader's single reads and its lock; before Load every read gives its default.
    QString ReadString(const QString &section, const QString &key, const QString &def);
    bool ReadBool(const QString &section, const QString &key, bool def);
    CIniFile *Lock();
    void Unlock();
    CThreadIni *Ini() const { return ini.get(); }

    // 0 opened, 2 no guide configured / file missing / shell failed, 3 no program registered.
    int OpenUserGuide();
    void SetDefaultLanConfig(LanConfig &lan);
    void SetDefaultWlConfig(WlConfig &wl);

    // The text shown for a message key: ReadString("Message", key, built-in text), read anew
    // each time.
    QString MessageText(const QString &key);

    // The device password as cipher key bytes.
    QByteArray PasswordKey() const { return password.toUtf8(); }

    QString AppPath; // program folder, ending in '/'
    QString ShortName;
    QString MutexName;
    QString AppTitle;
    QString MsgTitle;
    QString AcrobatReader;
    QString AcrobatReaderTitle;
    bool LicenseAccepted = false;
    QString password;
    bool NonWorking = false;
    DeviceEntry selectedDevice;
    int32_t SetupChoice = 0; // 0 IP settings, 1 wireless settings, 2 advanced
    int32_t WirelessMethod = 0; // 0 WPS, 1 manual
    int32_t WpsMethod = 0; // 1 push button, 0 PIN
    DeviceConfig currentConfig;
    DeviceConfig pendingConfig;

    // The display text of a wireless choice's code (security 3 is WPA, on the wire only). A
    // code without a text (a device may report any number) is shown as its number, so that
    // a summary, a saved file or the tool's table never hides what the device holds.
    enum class Choice { Security, Authentication, WepKeyLength, WpaMode, Cipher };
    QString ChoiceText(Choice choice, int32_t code) const;

    QString SecurityNone, SecurityWEP, SecurityWPAPSK, SecurityWPA;
    QString AuthenOpen, AuthenShared, AuthenAuto;
    QString WEP64, WEP128;
    QString WPA_WPA, WPA_WPA2, WPA_WPAAuto;
    QString CipherTKIP, CipherAES, CipherAuto;

private:
    std::unique_ptr<CThreadIni> ini;
};

extern CGlobalVar GlobalVar;

// The built-in text of a message key ("ER_CONNECT" -> "Unable to connect to the device.").
QString BuiltInMessage(const QString &key);
// The text shown for a key: ReadString("Message", key, built-in text), read anew each time.
QString MessageText(const QString &key);
// Shows the message of a key through the dialog interface with MsgTitle as caption: keys
// beginning with "MSG_" are questions (Yes/No), all others errors (OK). Returns the answer.
int ShowMessage(const QString &key);
