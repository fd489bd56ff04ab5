/*
 * Reads a JSON apply plan into an ApplyPlan and reports every problem as a "place: text" line,
 * instead of stopping at the first. ReadApplyPlanFile loads the bytes under a size limit.
 * ParseApplyPlan parses them, looks for duplicate keys and reads each section with the helpers in
 * the anonymous namespace. It then checks the rules that span sections and, for a static plan with
 * named devices, assigns addresses early so their errors show before discovery. ResolveApplyPlan
 * turns the plan and the devices found into one ApplyTarget per device. The Planned and AsPlanned
 * functions build the configuration to send and tell whether a device shows it.
 */
#include "tools/cli/ApplyPlan.h"

#include "app/AddressText.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/utility.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <map>

namespace {

// Collects error lines in the order found; the same line twice (a netmask that fails for every
// device) is listed once. The lines seen are kept in a set: a plan of many thousand wrong
// entries is judged in a moment, not in a time that grows with the square of its errors.
struct Errors {
    // A reference, so errors go straight into the caller's list.
    QStringList &lines;
    // Seeded from lines already in the list, so a line the caller has from an earlier pass is not
    // added twice. This relies on lines being declared, and so initialized, first.
    QSet<QString> seen = QSet<QString>(lines.cbegin(), lines.cend());
    void Add(const QString &place, const QString &text)
    {
        const QString line = place + QStringLiteral(": ") + text;
        if (!seen.contains(line)) {
            seen.insert(line);
            lines << line;
        }
    }
};

// Renders a JSON value for an error message. Texts, numbers, booleans and null are shown; a list
// or an object is only named.
QString Quoted(const QJsonValue &v)
{
    if (v.isString())
        return u'"' + v.toString() + u'"';
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull())
        return QStringLiteral("null");
    if (v.isArray())
        return QStringLiteral("a list");
    return QStringLiteral("an object");
}

// Each unknown key is its own error, at "place.key", or at the bare key in the root object. Values
// are not looked at here.
void CheckKeys(const QJsonObject &o, const QString &place, const QStringList &known, Errors &err)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.contains(it.key()))
            err.Add(place.isEmpty() ? it.key() : place + u'.' + it.key(),
                    QStringLiteral("unknown key (known here: %1)")
                        .arg(known.join(QStringLiteral(", "))));
    }
}

// A string member; false (and an error) when present but not a string.
bool StringMember(const QJsonObject &o, const QString &key, const QString &place, QString &out,
                  bool &present, Errors &err)
{
    // On a wrong type, present is set to false so callers treat the key as absent, and the return
    // value of false tells them the error has been given already.
    present = o.contains(key);
    if (!present)
        return true;
    const QJsonValue v = o.value(key);
    if (!v.isString()) {
        err.Add(place, QStringLiteral("%1 is not a text").arg(Quoted(v)));
        present = false;
        return false;
    }
    out = v.toString();
    return true;
}

// Returns false both when the key is absent and when it is wrong, with present false in both
// cases. Callers that need a "missing" message ask o.contains themselves.
bool AddressMember(const QJsonObject &o, const QString &key, const QString &place, uint32_t &out,
                   bool &present, Errors &err)
{
    QString text;
    if (!StringMember(o, key, place, text, present, err) || !present)
        return false;
    if (!ParseDotted(text, out)) {
        err.Add(place, QStringLiteral("\"%1\" is not an address").arg(text));
        present = false;
        return false;
    }
    return true;
}

// One of a few words; -1 when absent or wrong (wrong gives an error).
int Choice(const QJsonObject &o, const QString &key, const QString &place,
           const std::map<QString, int> &words, Errors &err)
{
    QString text;
    bool present = false;
    if (!StringMember(o, key, place, text, present, err) || !present)
        return -1;
    // Words are matched in lower case, so "DHCP" works and the keys of words must be lower case.
    // Because the map is sorted, the error lists the choices alphabetically.
    auto it = words.find(text.toLower());
    if (it != words.end())
        return it->second;
    QStringList names;
    for (const auto &[name, value] : words)
        names << u'"' + name + u'"';
    err.Add(place,
            QStringLiteral("\"%1\" is none of %2").arg(text, names.join(QStringLiteral(", "))));
    return -1;
}

// The device keeps its texts as NUL-ended strings: a text with a NUL in it would arrive cut
// short (another network name, another key than the plan says), so it is refused.
bool CheckNoNul(const QString &text, const QString &place, Errors &err)
{
    if (!text.contains(QChar(u'\0')))
        return true;
    err.Add(place, QStringLiteral("holds the character U+0000, which the device cannot take"));
    return false;
}

bool CheckPassword(const QString &password, const QString &place, Errors &err)
{
    if (!CheckNoNul(password, place, err))
        return false;
    // The limit is counted in UTF-16 units of the QString.
    if (password.size() > PasswordMaxChars) {
        err.Add(place, QStringLiteral("has more than %1 characters").arg(PasswordMaxChars));
        return false;
    }
    return true;
}

// The address the pages send for one typed: a last number of 255 becomes 254.
uint32_t SentAddress(uint32_t ip, bool &adjusted)
{
    AddressBoxes boxes = AddressBoxes::FromText(DottedText(ip));
    adjusted = AdjustBroadcastEnding(boxes);
    return boxes.Value();
}

StaticAddressEntry Entry(uint32_t ip, uint32_t mask, uint32_t gateway)
{
    // A gateway of 0 gives empty boxes, which means no gateway.
    return {AddressBoxes::FromText(DottedText(ip)), AddressBoxes::FromText(DottedText(mask)),
            gateway ? AddressBoxes::FromText(DottedText(gateway)) : AddressBoxes()};
}

// Where a failed address rule points to in the plan.
void AddressError(const QString &ruleKey, const QString &addressPlace, uint32_t ip,
                  const ApplyPlan &plan, Errors &err)
{
    // Netmask and gateway failures point at the ip section, which all devices share. The
    // deduplication in Errors then lists a netmask failure only once, however many devices hit it.
    if (ruleKey == QLatin1String("ErSubnetMask"))
        err.Add(QStringLiteral("ip.netmask"),
                DottedText(plan.netmask) + QStringLiteral(": ") + MessageText(ruleKey));
    else if (ruleKey == QLatin1String("ErDefaultGateway"))
        err.Add(QStringLiteral("ip.gateway"),
                QStringLiteral("%1 for %2: ").arg(DottedText(plan.gateway), DottedText(ip))
                    + MessageText(ruleKey));
    else
        err.Add(addressPlace, DottedText(ip) + QStringLiteral(": ") + MessageText(ruleKey));
}

struct Slot {
    QString place;
    // A text that does not parse stays here, and so does not draw an address from the range.
    QString ownIpText; // empty: from the range
    uint32_t localIp = 0; // 0: not known
};

// Gives each slot its static address and checks it with the IP settings page's rules.
bool AssignAddresses(const ApplyPlan &plan, const std::vector<Slot> &places,
                     std::vector<uint32_t> &addresses, const QString &devicesWord, Errors &err,
                     QStringList &notes)
{
    // Only the lines added after this count are judged, so earlier errors do not make this call
    // fail.
    const qsizetype before = err.lines.size();
    addresses.assign(places.size(), 0);
    std::map<uint32_t, QString> claimed; // own addresses and who has them
    size_t fromRange = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Slot &s = places[i];
        // The first pass handles the addresses given by name, and only counts the slots that need
        // one from the range.
        if (s.ownIpText.isEmpty()) {
            ++fromRange;
            continue;
        }
        uint32_t typed = 0;
        // The address stays 0, which the rule check below also skips.
        if (!ParseDotted(s.ownIpText, typed))
            continue; // reported when the plan was read
        bool adjusted = false;
        const uint32_t ip = SentAddress(typed, adjusted);
        const QString place = s.place + QStringLiteral(".ip");
        if (adjusted)
            notes << QStringLiteral("%1: %2 is sent as %3")
                         .arg(place, DottedText(typed), DottedText(ip));
        auto [it, fresh] = claimed.emplace(ip, s.place);
        if (!fresh)
            err.Add(place,
                    QStringLiteral("%1 is given to %2 already").arg(DottedText(ip), it->second));
        addresses[i] = ip;
    }
    // Without a range, each slot that needed one gets its own error.
    if (fromRange > 0 && !plan.hasRange) {
        for (const Slot &s : places) {
            if (s.ownIpText.isEmpty())
                err.Add(s.place + QStringLiteral(".ip"),
                        QStringLiteral("missing, and the plan has no ip.range to take one from"));
        }
    } else if (fromRange > 0) {
        // The range's addresses in order, leaving out those given by name and those the pages
        // would not send as they are (a last number of 255).
        std::vector<uint32_t> free;
        for (uint64_t a = plan.rangeFirst; a <= plan.rangeLast && free.size() < fromRange; ++a) {
            bool adjusted = false;
            SentAddress(uint32_t(a), adjusted);
            if (!adjusted && !claimed.count(uint32_t(a)))
                free.push_back(uint32_t(a));
        }
        // On a shortage no range address is handed out, so every range slot keeps 0 and the rule
        // check skips it.
        if (free.size() < fromRange) {
            err.Add(QStringLiteral("ip.range"),
                    QStringLiteral("too small: %1 free address%2 from %3 to %4 for %5 %6 without "
                                   "an address of their own")
                        .arg(free.size())
                        .arg(free.size() == 1 ? QString() : QStringLiteral("es"))
                        .arg(DottedText(plan.rangeFirst), DottedText(plan.rangeLast))
                        .arg(fromRange)
                        .arg(devicesWord));
        } else {
            // Range addresses go out in slot order, the lowest to the first slot that needs one.
            size_t next = 0;
            for (size_t i = 0; i < places.size(); ++i) {
                if (places[i].ownIpText.isEmpty())
                    addresses[i] = free[next++];
            }
        }
    }
    for (size_t i = 0; i < places.size(); ++i) {
        // Without a valid netmask (said so already) the rules have nothing to check against.
        if (addresses[i] == 0 || plan.netmask == 0)
            continue;
        const Slot &s = places[i];
        // A device's own current address, when discovery found it, is passed to the rule. A slot
        // without one is checked against no address.
        const QString local = s.localIp ? DottedText(s.localIp) : QString();
        const QString rule
            = CheckStaticAddress(Entry(addresses[i], plan.netmask, plan.gateway), local);
        if (rule.isEmpty())
            continue;
        const QString place = s.ownIpText.isEmpty()
            ? QStringLiteral("ip.range (the address for %1)").arg(s.place)
            : s.place + QStringLiteral(".ip");
        AddressError(rule, place, addresses[i], plan, err);
    }
    return err.lines.size() == before;
}

void ReadDevices(const QJsonObject &root, ApplyPlan &plan, Errors &err)
{
    if (!root.contains(QStringLiteral("devices"))) {
        err.Add(QStringLiteral("devices"),
                QStringLiteral("missing: a list of devices, or \"all\" for every device found"));
        return;
    }
    const QJsonValue v = root.value(QStringLiteral("devices"));
    // Only the exact lowercase text "all" is taken; any other text is an error below.
    if (v.isString() && v.toString() == QLatin1String("all")) {
        plan.everyDevice = true;
        return;
    }
    if (!v.isArray()) {
        err.Add(QStringLiteral("devices"),
                QStringLiteral("%1 is neither a list of devices nor \"all\"").arg(Quoted(v)));
        return;
    }
    const QJsonArray list = v.toArray();
    // An empty list is an error, but the plan reading goes on.
    if (list.isEmpty())
        err.Add(QStringLiteral("devices"), QStringLiteral("the list is empty"));
    std::map<MacAddr, QString> seen;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString place = QStringLiteral("devices[%1]").arg(i);
        if (!list[i].isObject()) {
            err.Add(place,
                    QStringLiteral("%1 is not an object like {\"mac\": \"00:AA:BB:CC:DD:01\"}")
                        .arg(Quoted(list[i])));
            continue;
        }
        const QJsonObject o = list[i].toObject();
        CheckKeys(o, place,
                  {QStringLiteral("mac"), QStringLiteral("password"), QStringLiteral("ip")}, err);
        ApplyDeviceEntry d;
        d.place = place;
        QString macText;
        bool present = false;
        const QString macPlace = place + QStringLiteral(".mac");
        // A wrong type has been reported inside StringMember, so only an absent MAC needs an error
        // here.
        if (StringMember(o, QStringLiteral("mac"), macPlace, macText, present, err)) {
            if (!present) {
                err.Add(macPlace, QStringLiteral("missing"));
            } else if (!ParseMac(macText, d.mac)) {
                err.Add(macPlace,
                        QStringLiteral("\"%1\" is not a MAC address like "
                                       "00:AA:BB:CC:DD:01")
                            .arg(macText));
            } else {
                // The first place a MAC appears is remembered, and each later one is reported
                // against it.
                auto [it, fresh] = seen.emplace(d.mac, place);
                if (!fresh)
                    err.Add(macPlace,
                            QStringLiteral("%1 is listed already at %2")
                                .arg(MacToText(d.mac), it->second));
            }
        }
        const QString pwPlace = place + QStringLiteral(".password");
        if (StringMember(o, QStringLiteral("password"), pwPlace, d.password, d.hasPassword, err)
            && d.hasPassword)
            CheckPassword(d.password, pwPlace, err);
        // Set from contains so that a password of the wrong type still counts as given, and no
        // "missing" error is added on top of the one already reported.
        d.hasPassword = o.contains(QStringLiteral("password")); // a wrong one is reported
        uint32_t ip = 0;
        bool hasIp = false;
        // A wrong ip is kept as its quoted form. It then does not draw from the range, and
        // AssignAddresses skips it silently because it does not parse.
        if (AddressMember(o, QStringLiteral("ip"), place + QStringLiteral(".ip"), ip, hasIp, err))
            d.ipText = DottedText(ip);
        else if (o.contains(QStringLiteral("ip")))
            d.ipText
                = Quoted(o.value(QStringLiteral("ip"))); // wrong, and said so; not from the range
        // Entries with errors are kept too, so the later checks still see every device.
        plan.devices.push_back(d);
    }
}

void ReadIp(const QJsonObject &root, ApplyPlan &plan, Errors &err)
{
    const QJsonValue v = root.value(QStringLiteral("ip"));
    // Without an ip section, ipMode keeps the value a fresh ApplyPlan has.
    if (v.isUndefined())
        return;
    if (!v.isObject()) {
        err.Add(QStringLiteral("ip"), QStringLiteral("%1 is not an object").arg(Quoted(v)));
        return;
    }
    const QJsonObject o = v.toObject();
    CheckKeys(o, QStringLiteral("ip"),
              {QStringLiteral("mode"), QStringLiteral("range"), QStringLiteral("netmask"),
               QStringLiteral("gateway")},
              err);
    const int mode = Choice(o, QStringLiteral("mode"), QStringLiteral("ip.mode"),
                            {{QStringLiteral("dhcp"), 1}, {QStringLiteral("static"), 0}}, err);
    // A wrong word has been reported already, so only an absent mode needs an error. The other
    // keys are not read either way.
    if (mode < 0) {
        if (!o.contains(QStringLiteral("mode")))
            err.Add(QStringLiteral("ip.mode"), QStringLiteral("missing: \"dhcp\" or \"static\""));
        return;
    }
    if (mode == 1) {
        plan.ipMode = ApplyPlan::IpMode::Dhcp;
        for (const QString &key :
             {QStringLiteral("range"), QStringLiteral("netmask"), QStringLiteral("gateway")}) {
            if (o.contains(key))
                err.Add(QStringLiteral("ip.") + key,
                        QStringLiteral("goes only with \"mode\": \"static\""));
        }
        return;
    }
    plan.ipMode = ApplyPlan::IpMode::Static;
    bool present = false;
    // A wrong netmask has been reported already, so "missing" is added only when the key is
    // absent.
    if (!AddressMember(o, QStringLiteral("netmask"), QStringLiteral("ip.netmask"), plan.netmask,
                       present, err)
        && !o.contains(QStringLiteral("netmask")))
        err.Add(QStringLiteral("ip.netmask"), QStringLiteral("missing"));
    // The gateway is optional, so an absent one adds no error.
    AddressMember(o, QStringLiteral("gateway"), QStringLiteral("ip.gateway"), plan.gateway, present,
                  err);
    QString range;
    if (StringMember(o, QStringLiteral("range"), QStringLiteral("ip.range"), range, present, err)
        && present) {
        // Needs exactly two ends. A trailing dash gives an empty second end, which fails to parse.
        const QStringList ends = range.split(u'-');
        if (ends.size() != 2 || !ParseDotted(ends[0], plan.rangeFirst)
            || !ParseDotted(ends[1], plan.rangeLast)) {
            err.Add(
                QStringLiteral("ip.range"),
                QStringLiteral("\"%1\" is not a range like \"10.0.0.20-10.0.0.69\"").arg(range));
        } else if (plan.rangeFirst > plan.rangeLast) {
            err.Add(QStringLiteral("ip.range"),
                    QStringLiteral("\"%1\": the first address comes after the last").arg(range));
        } else {
            plan.hasRange = true;
        }
    }
}

void ReadWireless(const QJsonObject &root, ApplyPlan &plan, Errors &err)
{
    const QJsonValue v = root.value(QStringLiteral("wireless"));
    if (v.isUndefined())
        return;
    if (!v.isObject()) {
        err.Add(QStringLiteral("wireless"), QStringLiteral("%1 is not an object").arg(Quoted(v)));
        return;
    }
    const QJsonObject o = v.toObject();
    CheckKeys(o, QStringLiteral("wireless"),
              {QStringLiteral("ssid"), QStringLiteral("security"), QStringLiteral("key"),
               QStringLiteral("auth"), QStringLiteral("mode")},
              err);
    ApplyWireless w;
    // good decides only whether plan.wireless is set. Errors are still collected for every key.
    bool good = true;
    bool present = false;
    // When ssid is absent, w.ssid stays empty; if CheckSsid refuses that, the error says missing
    // rather than the rule's message.
    if (!StringMember(o, QStringLiteral("ssid"), QStringLiteral("wireless.ssid"), w.ssid, present,
                      err))
        good = false;
    else if (const QString rule = CheckSsid(w.ssid); !rule.isEmpty()) {
        err.Add(QStringLiteral("wireless.ssid"),
                present ? MessageText(rule) : QStringLiteral("missing"));
        good = false;
    } else if (!CheckNoNul(w.ssid, QStringLiteral("wireless.ssid"), err)) {
        good = false;
    }
    const int security = Choice(
        o, QStringLiteral("security"), QStringLiteral("wireless.security"),
        {{QStringLiteral("none"), 0}, {QStringLiteral("wep"), 1}, {QStringLiteral("wpa-psk"), 2}},
        err);
    // Without a valid security choice the key, auth and mode are not checked, since what they must
    // be depends on it.
    if (security < 0) {
        if (!o.contains(QStringLiteral("security")))
            err.Add(QStringLiteral("wireless.security"),
                    QStringLiteral("missing: \"none\", \"wep\" or \"wpa-psk\""));
        return;
    }
    w.security = security;
    const bool hasKey = o.contains(QStringLiteral("key"));
    // These errors leave good alone, because they fail the whole plan anyway.
    if (security == 0) {
        for (const QString &key :
             {QStringLiteral("key"), QStringLiteral("auth"), QStringLiteral("mode")}) {
            if (o.contains(key))
                err.Add(QStringLiteral("wireless.") + key,
                        QStringLiteral("goes not with \"security\": \"none\""));
        }
    } else if (!hasKey) {
        err.Add(QStringLiteral("wireless.key"), QStringLiteral("missing"));
        good = false;
    } else if (!StringMember(o, QStringLiteral("key"), QStringLiteral("wireless.key"), w.key,
                             present, err)
               || !CheckNoNul(w.key, QStringLiteral("wireless.key"), err)) {
        good = false;
    } else if (security == 1) {
        // The key's size tells its length, as the device tells it.
        w.wepKeyLen = WepLengthOfKey(w.key);
        if (const QString rule = CheckWepKeyBySize(w.key); !rule.isEmpty()) {
            err.Add(QStringLiteral("wireless.key"),
                    MessageText(rule)
                        + QStringLiteral(" (5 or 13 characters, or 10 or 26 hexadecimal digits)"));
            good = false;
        }
    } else if (const QString rule = CheckPskKey(w.key); !rule.isEmpty()) {
        err.Add(QStringLiteral("wireless.key"), MessageText(rule));
        good = false;
    }
    // auth is still read and stored with the wrong security, so a bad word there is reported as
    // well.
    if (o.contains(QStringLiteral("auth"))) {
        if (security != 1)
            err.Add(QStringLiteral("wireless.auth"),
                    QStringLiteral("goes only with \"security\": \"wep\""));
        const int auth = Choice(o, QStringLiteral("auth"), QStringLiteral("wireless.auth"),
                                {{QStringLiteral("open"), 0},
                                 {QStringLiteral("shared"), 1},
                                 {QStringLiteral("auto"), 2}},
                                err);
        // good falls only when the word is wrong. A misplaced but valid auth has its error already
        // and still fails the plan.
        good = good && auth >= 0;
        w.auth = auth >= 0 ? auth : w.auth;
    }
    if (o.contains(QStringLiteral("mode"))) {
        if (security != 2)
            err.Add(QStringLiteral("wireless.mode"),
                    QStringLiteral("goes only with \"security\": \"wpa-psk\""));
        const int mode = Choice(
            o, QStringLiteral("mode"), QStringLiteral("wireless.mode"),
            {{QStringLiteral("wpa"), 0}, {QStringLiteral("wpa2"), 1}, {QStringLiteral("auto"), 2}},
            err);
        good = good && mode >= 0;
        w.wpaMode = mode >= 0 ? mode : w.wpaMode;
    }
    // The profile is kept only when every part of it passed.
    if (good)
        plan.wireless = w;
}

void ReadWps(const QJsonObject &root, ApplyPlan &plan, Errors &err)
{
    const QJsonValue v = root.value(QStringLiteral("wps"));
    if (v.isUndefined())
        return;
    if (!v.isObject()) {
        err.Add(QStringLiteral("wps"), QStringLiteral("%1 is not an object").arg(Quoted(v)));
        return;
    }
    const QJsonObject o = v.toObject();
    CheckKeys(o, QStringLiteral("wps"), {QStringLiteral("method"), QStringLiteral("pin")}, err);
    const int method = Choice(o, QStringLiteral("method"), QStringLiteral("wps.method"),
                              {{QStringLiteral("pbc"), 1}, {QStringLiteral("pin"), 0}}, err);
    if (method < 0) {
        if (!o.contains(QStringLiteral("method")))
            err.Add(QStringLiteral("wps.method"), QStringLiteral("missing: \"pbc\" or \"pin\""));
        return;
    }
    ApplyWps w;
    w.pbc = method == 1;
    QString pin;
    bool present = false;
    // A pin of the wrong type ends the WPS section without setting plan.wps.
    if (!StringMember(o, QStringLiteral("pin"), QStringLiteral("wps.pin"), pin, present, err))
        return;
    // A pin given with pbc is an error, but plan.wps is still set; the error fails the plan.
    if (w.pbc) {
        if (present)
            err.Add(QStringLiteral("wps.pin"),
                    QStringLiteral("goes only with \"method\": \"pin\""));
    } else if (!present) {
        err.Add(QStringLiteral("wps.pin"), QStringLiteral("missing"));
        return;
    } else if (const QString rule = CheckWpsPin(pin); !rule.isEmpty()) {
        err.Add(QStringLiteral("wps.pin"), u'"' + pin + QStringLiteral("\": ") + MessageText(rule));
        return;
    } else {
        // CheckWpsPin has accepted it, so it reads as a number. Leading zeros are not kept in the
        // number.
        w.pin = pin.toUInt();
    }
    plan.wps = w;
}

// A key given twice in one object: the JSON reader keeps one of them without a word, so the
// plan would be run with a value its author may not have meant. Walks text that has parsed
// already, so it only needs to find its way, not to judge.
class DuplicateKeys {
public:
    // Holds references only, so text and err must outlive the object.
    DuplicateKeys(const QByteArray &text, Errors &err) : t(text), err(err) { }
    void Run()
    {
        Space();
        Value(QString());
    }

private:
    void Space()
    {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
            ++i;
    }
    QByteArray String()
    {
        // i stands on the opening quote. A backslash skips two bytes, so an escaped quote does not
        // end the string. The raw bytes between the quotes are returned without decoding escapes,
        // and i is left past the closing quote.
        const qsizetype start = ++i; // after the opening quote
        while (i < t.size() && t[i] != '"')
            i += t[i] == '\\' ? 2 : 1;
        return t.mid(start, i++ - start);
    }
    void Value(const QString &place)
    {
        if (i >= t.size())
            return;
        if (t[i] == '{') {
            ++i;
            // Each object has its own set, so one key used in different objects is no error.
            QSet<QByteArray> seen;
            for (Space(); i < t.size() && t[i] != '}'; Space()) {
                if (t[i] == ',') {
                    ++i;
                    continue;
                }
                const QByteArray key = String();
                const QString keyPlace = place.isEmpty() ? QString::fromUtf8(key)
                                                         : place + u'.' + QString::fromUtf8(key);
                if (seen.contains(key))
                    err.Add(keyPlace, QStringLiteral("given twice in one object"));
                seen.insert(key);
                Space();
                // The colon is skipped without being checked, which is safe only on text the JSON
                // reader has accepted.
                ++i; // ':'
                Space();
                Value(keyPlace);
            }
            ++i;
        } else if (t[i] == '[') {
            ++i;
            int index = 0;
            for (Space(); i < t.size() && t[i] != ']'; Space()) {
                if (t[i] == ',') {
                    ++i;
                    ++index;
                    continue;
                }
                // Places follow the error lines' style, such as devices[2].mac. index counts the
                // commas seen, and at the root the place is "[0]".
                Value(QStringLiteral("%1[%2]").arg(place).arg(index));
            }
            ++i;
        } else if (t[i] == '"') {
            String();
        } else {
            // Numbers, true, false and null run up to the next delimiter or whitespace.
            while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' '
                   && t[i] != '\n' && t[i] != '\r' && t[i] != '\t')
                ++i;
        }
    }

    const QByteArray &t;
    Errors &err;
    qsizetype i = 0;
};

// offset is a byte offset, but columns count characters. UTF-8 continuation bytes, 10xxxxxx, are
// not counted, so an "é" of two bytes adds one column.
QString LineAndColumn(const QByteArray &json, int offset)
{
    int line = 1, column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else if ((uchar(json[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

} // namespace

bool ReadApplyPlanFile(const QString &path, QByteArray &text, QString &error)
{
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // In pieces, so that a pipe is read to its end and a device file stops at the limit.
    for (;;) {
        // Never asks for more than one byte past the limit, so an endless device file stops right
        // after ApplyPlanMaxBytes and is still caught as too large.
        const QByteArray piece
            = file.read(std::min<qint64>(1 << 16, ApplyPlanMaxBytes + 1 - text.size()));
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
            return false;
        }
        // An empty read without an error is the end of the file.
        if (piece.isEmpty())
            return true;
        text += piece;
        if (text.size() > ApplyPlanMaxBytes) {
            text.clear();
            // The size in MB is ApplyPlanMaxBytes shifted right by 20, which rounds down.
            error = QStringLiteral("larger than %1 MB: not a plan").arg(ApplyPlanMaxBytes >> 20);
            return false;
        }
    }
}

bool ParseApplyPlan(const QByteArray &json, ApplyPlan &plan, QStringList &errors,
                    QStringList &notes)
{
    // Starts from a fresh plan, so nothing from an earlier parse carries over.
    plan = ApplyPlan();
    // Errors are appended to the caller's list. The result is errors.isEmpty(), so a list that was
    // not empty on entry makes this return false.
    Errors err {errors};
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // A syntax error is the only error reported; it is placed by line and column, since the
        // text has no structure to name.
        err.Add(LineAndColumn(json, parseError.offset), parseError.errorString());
        return false;
    }
    if (!doc.isObject()) {
        err.Add(QStringLiteral("the plan"), QStringLiteral("is not a JSON object"));
        return false;
    }
    // Runs only on text that has parsed, which its simple scan relies on.
    DuplicateKeys(json, err).Run();
    const QJsonObject root = doc.object();
    CheckKeys(root, QString(),
              {QStringLiteral("devices"), QStringLiteral("password"), QStringLiteral("ip"),
               QStringLiteral("wireless"), QStringLiteral("wps")},
              err);
    ReadDevices(root, plan, err);
    if (StringMember(root, QStringLiteral("password"), QStringLiteral("password"), plan.password,
                     plan.hasPassword, err)
        && plan.hasPassword)
        CheckPassword(plan.password, QStringLiteral("password"), err);
    // As with a device's password, one of the wrong type counts as given, so no "missing" error is
    // added below.
    plan.hasPassword = root.contains(QStringLiteral("password"));
    ReadIp(root, plan, err);
    ReadWireless(root, plan, err);
    ReadWps(root, plan, err);
    // Reported whenever both keys exist, even when one of them was wrong.
    if (root.contains(QStringLiteral("wireless")) && root.contains(QStringLiteral("wps")))
        err.Add(QStringLiteral("wps"),
                QStringLiteral("a plan has a wireless profile or a WPS run, not both"));

    if (plan.everyDevice && !plan.hasPassword)
        err.Add(QStringLiteral("password"),
                QStringLiteral("missing: every device found needs one"));
    for (const ApplyDeviceEntry &d : plan.devices) {
        if (!d.hasPassword && !plan.hasPassword)
            err.Add(d.place + QStringLiteral(".password"),
                    QStringLiteral("missing, and the plan has no password for every device"));
        // Device addresses need an ip section in static mode, checked after ReadIp has set the
        // mode.
        if (!d.ipText.isEmpty() && plan.ipMode != ApplyPlan::IpMode::Static)
            err.Add(d.place + QStringLiteral(".ip"),
                    QStringLiteral("goes only with an ip plan of \"mode\": \"static\""));
    }

    if (plan.ipMode == ApplyPlan::IpMode::Static) {
        // With "all", the number of devices is unknown, so only the range's ends are checked, each
        // with no current address. An end the pages would change (a last number of 255) is not
        // checked, because it is never given out.
        if (plan.everyDevice) {
            // How many take an address is known after discovery; the range's ends meet the
            // rules already now.
            if (!plan.hasRange) {
                err.Add(QStringLiteral("ip.range"),
                        QStringLiteral("missing: every device found takes its address from it"));
            } else {
                std::vector<Slot> ends {
                    {QStringLiteral("ip.range"), DottedText(plan.rangeFirst), 0}};
                // A range of one address is checked once.
                if (plan.rangeLast != plan.rangeFirst)
                    ends.push_back({QStringLiteral("ip.range"), DottedText(plan.rangeLast), 0});
                for (const Slot &end : ends) {
                    if (plan.netmask == 0)
                        break; // the netmask is missing or wrong, and said so already
                    bool adjusted = false;
                    const uint32_t ip = SentAddress(DottedValue(end.ownIpText), adjusted);
                    const QString rule
                        = CheckStaticAddress(Entry(ip, plan.netmask, plan.gateway), QString());
                    if (!rule.isEmpty() && !adjusted)
                        AddressError(rule, QStringLiteral("ip.range"), ip, plan, err);
                }
            }
        } else {
            // The devices are not discovered yet, so no current addresses are known. The addresses
            // are thrown away; this pass is for the errors and notes it adds.
            std::vector<Slot> places;
            for (const ApplyDeviceEntry &d : plan.devices)
                places.push_back({d.place, d.ipText, 0});
            std::vector<uint32_t> addresses;
            AssignAddresses(plan, places, addresses, QStringLiteral("devices"), err, notes);
        }
    }
    return errors.isEmpty();
}

bool ResolveApplyPlan(const ApplyPlan &plan, const std::vector<DeviceEntry> &found,
                      std::vector<ApplyTarget> &targets, QStringList &errors, QStringList &notes)
{
    Errors err {errors};
    const qsizetype before = errors.size();
    targets.clear();
    std::vector<Slot> places;
    // A named device that was not found gives 0, so its rule check has no current address.
    auto localOf = [&](const MacAddr &mac) -> uint32_t {
        for (const DeviceEntry &e : found) {
            if (e.mac == mac)
                return e.localIp;
        }
        return 0;
    };
    // Fills in every plan-wide setting; a device's own password replaces the plan's afterwards.
    auto base = [&](const QString &place, const MacAddr &mac) {
        ApplyTarget t;
        t.place = place;
        t.mac = mac;
        t.password = plan.password;
        t.ipMode = plan.ipMode;
        t.netmask = plan.netmask;
        t.gateway = plan.gateway;
        t.wireless = plan.wireless;
        t.wps = plan.wps;
        return t;
    };
    if (plan.everyDevice) {
        // Sorted by MAC, so range addresses go out in MAC order, whatever order discovery found
        // the devices in.
        std::vector<DeviceEntry> sorted = found;
        std::sort(sorted.begin(), sorted.end(),
                  [](const DeviceEntry &a, const DeviceEntry &b) { return a.mac < b.mac; });
        for (const DeviceEntry &e : sorted) {
            const QString place = QStringLiteral("device %1").arg(MacToText(e.mac));
            targets.push_back(base(place, e.mac));
            places.push_back({place, QString(), e.localIp});
        }
    } else {
        // Named devices become targets in plan order, whether or not they were found.
        for (const ApplyDeviceEntry &d : plan.devices) {
            ApplyTarget t = base(d.place, d.mac);
            if (d.hasPassword)
                t.password = d.password;
            targets.push_back(t);
            places.push_back({d.place, d.ipText, localOf(d.mac)});
        }
    }
    if (plan.ipMode == ApplyPlan::IpMode::Static) {
        std::vector<uint32_t> addresses;
        // Addresses are set only when every slot passed; otherwise the targets keep their default
        // ip and the errors fail the call.
        if (AssignAddresses(plan, places, addresses,
                            plan.everyDevice ? QStringLiteral("devices found")
                                             : QStringLiteral("devices"),
                            err, notes)) {
            for (size_t i = 0; i < targets.size(); ++i)
                targets[i].ip = addresses[i];
        }
    }
    return errors.size() == before;
}

WlConfig PlannedWireless(const ApplyWireless &profile, const WlConfig &current)
{
    // Starts from the current configuration, so fields the profile does not name keep their
    // values.
    WlConfig wl = current;
    CopyWireText(wl.ssid, sizeof wl.ssid, profile.ssid);
    wl.stdChannel = 0; // the device picks its channel
    wl.extChannel = 0;
    wl.securityMode = profile.security;
    if (profile.security == 0) {
        ClearWirelessSecurity(wl);
    } else if (profile.security == 1) {
        wl.wepKeyLen = profile.wepKeyLen;
        wl.authMode = profile.auth;
        CopyWireText(wl.wepKey, sizeof wl.wepKey, profile.key);
    } else {
        wl.wpaMode = profile.wpaMode;
        wl.wpaCipher = profile.wpaMode; // the cipher follows the mode
        CopyWireText(wl.wpaPsk, sizeof wl.wpaPsk, profile.key);
    }
    return wl;
}

bool WirelessAsPlanned(const ApplyWireless &profile, const WlConfig &shown)
{
    // The planned setting is built on what the device shows, so only the fields the profile sets
    // can differ.
    return ShowsWirelessSetting(PlannedWireless(profile, shown), shown);
}

LanConfig PlannedLan(const ApplyTarget &target, const LanConfig &current)
{
    LanConfig lan = current;
    // Keep leaves the LAN configuration as it is.
    if (target.ipMode == ApplyPlan::IpMode::Dhcp) {
        lan.ipMode = 1;
    } else if (target.ipMode == ApplyPlan::IpMode::Static) {
        lan.ipMode = 0;
        lan.lanIp = target.ip;
        lan.lanNetmask = target.netmask;
        lan.lanGateway = target.gateway;
        // A static plan clears both DNS servers.
        lan.dns1 = lan.dns2 = 0;
    }
    return lan;
}

bool LanAsPlanned(const ApplyTarget &target, const LanConfig &shown)
{
    // Keep always counts as planned, without comparing anything.
    return target.ipMode == ApplyPlan::IpMode::Keep
        || ShowsLanSetting(PlannedLan(target, shown), shown);
}
