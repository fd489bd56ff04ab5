/*
 * Turns device entries and configuration records into the lines and JSON objects the command-line
 * tool prints. Fixed-size text fields of the records go through WireText with their sizes and
 * addresses go through DottedText. The numbered wireless choices get their display text from
 * ChoiceText on the global GlobalVar object. Text output uses Row for aligned "Label: value"
 * lines, and the JSON and text forms of the wireless settings add the same fields that depend on
 * the security mode.
 */
#include "tools/cli/CliFormat.h"

#include "app/AddressText.h"
#include "app/GlobalVar.h"
#include "app/utility.h"

#include <QJsonArray>
#include <cstring>

namespace {

// The label and its colon are padded with spaces to 20 columns, so "IP mode:" gets twelve spaces
// before its value; a longer label is not cut and pushes its value to the right.
QString Row(const QString &label, const QString &value)
{
    return (label + u':').leftJustified(20) + value;
}

QString SecurityText(int32_t mode)
{
    return GlobalVar.ChoiceText(CGlobalVar::Choice::Security, mode);
}

QString AuthText(int32_t v)
{
    return GlobalVar.ChoiceText(CGlobalVar::Choice::Authentication, v);
}

QString WepLengthText(int32_t v)
{
    return GlobalVar.ChoiceText(CGlobalVar::Choice::WepKeyLength, v);
}

QString WpaModeText(int32_t v)
{
    return GlobalVar.ChoiceText(CGlobalVar::Choice::WpaMode, v);
}

QString CipherText(int32_t v)
{
    return GlobalVar.ChoiceText(CGlobalVar::Choice::Cipher, v);
}

// Reads channel numbers up to the first zero entry; the bound stops one position short of sizeof
// channelList, so the last position is never read, even when no zero comes earlier.
std::vector<int> Channels(const WlConfig &wl)
{
    std::vector<int> list;
    for (size_t i = 0; i + 1 < sizeof wl.channelList && wl.channelList[i]; ++i)
        list.push_back(wl.channelList[i]);
    return list;
}

// Pads the PIN with leading zeros to eight digits, so 1234567 prints as "01234567".
QString PinText(uint32_t pin)
{
    return QStringLiteral("%1").arg(pin, 8, 10, QLatin1Char('0'));
}

} // namespace

QJsonObject DeviceJson(const DeviceEntry &entry, const QString &adapter)
{
    return QJsonObject {
        {QStringLiteral("name"), WireText(entry.name, sizeof entry.name)},
        {QStringLiteral("mac"), MacToText(entry.mac)},
        {QStringLiteral("address"), DottedText(entry.deviceIp)},
        {QStringLiteral("adapter"), adapter},
        {QStringLiteral("localAddress"), DottedText(entry.localIp)},
        {QStringLiteral("localNetmask"), DottedText(entry.localNetmask)},
    };
}

QStringList DeviceTable(const std::vector<DeviceEntry> &entries, const QStringList &adapters)
{
    QStringList lines;
    // A negative field width in arg left-aligns the text, so each row lines up with this header.
    lines << QStringLiteral("%1 %2 %3 %4")
                 .arg(QStringLiteral("NAME"), -20)
                 .arg(QStringLiteral("MAC"), -17)
                 .arg(QStringLiteral("ADDRESS"), -15)
                 .arg(QStringLiteral("ADAPTER"));
    for (size_t i = 0; i < entries.size(); ++i) {
        const DeviceEntry &e = entries[i];
        // The last column is the adapter at the same index followed by the local address in
        // parentheses; when adapters has fewer items than entries, the adapter name is left empty.
        lines << QStringLiteral("%1 %2 %3 %4 (%5)")
                     .arg(WireText(e.name, sizeof e.name), -20)
                     .arg(MacToText(e.mac), -17)
                     .arg(DottedText(e.deviceIp), -15)
                     .arg(i < size_t(adapters.size()) ? adapters[qsizetype(i)] : QString(),
                          DottedText(e.localIp));
    }
    return lines;
}

QJsonObject LanJson(const LanConfig &lan)
{
    // A nonzero ipMode reads as DHCP and zero as static.
    return QJsonObject {
        {QStringLiteral("mode"), lan.ipMode ? QStringLiteral("dhcp") : QStringLiteral("static")},
        {QStringLiteral("address"), DottedText(lan.lanIp)},
        {QStringLiteral("netmask"), DottedText(lan.lanNetmask)},
        {QStringLiteral("gateway"), DottedText(lan.lanGateway)},
    };
}

QJsonObject WirelessJson(const WlConfig &wl)
{
    QJsonArray channels;
    for (int ch : Channels(wl))
        channels.append(ch);
    QJsonObject o {
        {QStringLiteral("ssid"), WireText(wl.ssid, sizeof wl.ssid)},
        {QStringLiteral("channel"), wl.stdChannel},
        {QStringLiteral("extChannel"), wl.extChannel},
        {QStringLiteral("channels"), channels},
        {QStringLiteral("security"), wl.securityMode},
        {QStringLiteral("securityText"), SecurityText(wl.securityMode)},
        {QStringLiteral("wpsPin"), PinText(wl.wpsPin)},
    };
    // Security mode 1 adds authentication and WEP key length, and modes 2 and 3 add WPA mode and
    // cipher; any other mode gets only the common fields.
    if (wl.securityMode == 1) {
        o.insert(QStringLiteral("auth"), wl.authMode);
        o.insert(QStringLiteral("authText"), AuthText(wl.authMode));
        o.insert(QStringLiteral("wepKeyLength"), wl.wepKeyLen);
        o.insert(QStringLiteral("wepKeyLengthText"), WepLengthText(wl.wepKeyLen));
    } else if (wl.securityMode == 2 || wl.securityMode == 3) {
        o.insert(QStringLiteral("wpaMode"), wl.wpaMode);
        o.insert(QStringLiteral("wpaModeText"), WpaModeText(wl.wpaMode));
        o.insert(QStringLiteral("cipher"), wl.wpaCipher);
        o.insert(QStringLiteral("cipherText"), CipherText(wl.wpaCipher));
    }
    return o;
}

QStringList LanLines(const LanConfig &lan)
{
    return {
        Row(QStringLiteral("IP mode"),
            lan.ipMode ? QStringLiteral("dhcp") : QStringLiteral("static")),
        Row(QStringLiteral("IP address"), DottedText(lan.lanIp)),
        Row(QStringLiteral("Subnet mask"), DottedText(lan.lanNetmask)),
        Row(QStringLiteral("Gateway"), DottedText(lan.lanGateway)),
    };
}

QStringList WirelessLines(const WlConfig &wl)
{
    QStringList channels;
    for (int ch : Channels(wl))
        channels << QString::number(ch);
    // A standard channel of 0 prints as "auto" and hides the extension channel.
    QStringList lines {
        Row(QStringLiteral("SSID"), WireText(wl.ssid, sizeof wl.ssid)),
        Row(QStringLiteral("Channel"),
            wl.stdChannel
                ? QStringLiteral("%1 (extension %2)").arg(wl.stdChannel).arg(wl.extChannel)
                : QStringLiteral("auto")),
        Row(QStringLiteral("Channels"), channels.join(u' ')),
        Row(QStringLiteral("Security"), SecurityText(wl.securityMode)),
    };
    if (wl.securityMode == 1) {
        lines << Row(QStringLiteral("Authentication"), AuthText(wl.authMode))
              << Row(QStringLiteral("WEP key length"), WepLengthText(wl.wepKeyLen));
    } else if (wl.securityMode == 2 || wl.securityMode == 3) {
        lines << Row(QStringLiteral("WPA mode"), WpaModeText(wl.wpaMode))
              << Row(QStringLiteral("Cipher"), CipherText(wl.wpaCipher));
    }
    lines << Row(QStringLiteral("WPS PIN"), PinText(wl.wpsPin));
    return lines;
}
