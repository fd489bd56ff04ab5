#include "protocol/CIPHelp.h"

#include "app/AddressText.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <algorithm>
#include <mutex>

namespace {

std::mutex sourceLock;
std::function<std::vector<AdapterInfo>()> &adapterSource()
{
    static std::function<std::vector<AdapterInfo>()> source;
    return source;
}

// The routing table of this network namespace (/proc/net/route): per interface, the gateway
// of its default route, or else of its first route through a gateway. Addresses in that file
// are hexadecimal in the machine's byte order (the kernel prints the raw 32-bit value).
QString FirstGateway(const QString &iface)
{
    QFile file(QStringLiteral("/proc/net/route"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    constexpr uint RTF_UP = 0x1, RTF_GATEWAY = 0x2;
    QString any;
    file.readLine(); // column titles
    while (!file.atEnd()) {
        const QList<QByteArray> cols = file.readLine().simplified().split(' ');
        if (cols.size() < 4 || QString::fromLatin1(cols[0]) != iface)
            continue;
        bool okDest = false, okGw = false, okFlags = false;
        const uint32_t dest = cols[1].toUInt(&okDest, 16);
        const uint32_t raw = cols[2].toUInt(&okGw, 16);
        const uint flags = cols[3].toUInt(&okFlags, 16);
        if (!okDest || !okGw || !okFlags || raw == 0
            || (flags & (RTF_UP | RTF_GATEWAY)) != (RTF_UP | RTF_GATEWAY))
            continue;
        // raw holds the address bytes in network order as they lie in memory.
        const uint8_t *b = reinterpret_cast<const uint8_t *>(&raw);
        const QString text = QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
        if (dest == 0)
            return text;
        if (any.isEmpty())
            any = text;
    }
    return any;
}

} // namespace

std::vector<AdapterInfo> CIPHelp::SystemAdapters()
{
    std::vector<AdapterInfo> list;
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    std::sort(interfaces.begin(), interfaces.end(),
              [](const QNetworkInterface &a, const QNetworkInterface &b) {
                  return a.index() < b.index();
              });
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        AdapterInfo info;
        info.index = iface.index();
        info.name = iface.name();
        info.description = iface.name();
        ParseMac(iface.hardwareAddress(), info.mac); // stays zero when the link has none
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            info.addresses.push_back({entry.ip().toString(), entry.netmask().toString()});
        }
        info.gateway = FirstGateway(info.name);
        list.push_back(std::move(info));
    }
    return list;
}

void CIPHelp::SetAdapterSource(std::function<std::vector<AdapterInfo>()> source)
{
    std::lock_guard<std::mutex> guard(sourceLock);
    adapterSource() = std::move(source);
}

std::vector<AdapterInfo> CIPHelp::GetAdapterList() const
{
    std::function<std::vector<AdapterInfo>()> source;
    {
        std::lock_guard<std::mutex> guard(sourceLock);
        source = adapterSource();
    }
    return source ? source() : SystemAdapters();
}

bool CIPHelp::FindAdapter(uint32_t &address, uint32_t &netmask, uint32_t &gateway,
                          MacAddr *mac) const
{
    const std::vector<AdapterInfo> list = GetAdapterList();
    if (list.empty())
        return false;
    const uint32_t wanted = address;
    address = 0;
    bool haveFirst = false;
    uint32_t firstMask = 0, firstGateway = 0;
    for (const AdapterInfo &adapter : list) {
        for (const AdapterAddress &entry : adapter.addresses) {
            address = DottedValue(entry.ip);
            if (address == 0)
                continue;
            const uint32_t mask = DottedValue(entry.mask);
            const uint32_t gw = DottedValue(adapter.gateway);
            if (!haveFirst) {
                haveFirst = true;
                firstMask = mask;
                firstGateway = gw;
                if (wanted == 0) {
                    netmask = mask;
                    gateway = gw;
                    if (mac)
                        *mac = adapter.mac;
                    return true;
                }
            }
            if (address == wanted) {
                netmask = mask;
                gateway = gw;
                if (mac)
                    *mac = adapter.mac;
                return true;
            }
        }
    }
    netmask = firstMask;
    gateway = firstGateway;
    return false;
}

CIPHelp &IPHelp()
{
    static CIPHelp help;
    return help;
}
