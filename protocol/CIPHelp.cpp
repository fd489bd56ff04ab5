#include "protocol/CIPHelp.h"

#include "app/AddressText.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>

namespace {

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
    // One walk over the system's interface addresses: the link entries (AF_PACKET) give each
    // interface's index and MAC, the IPv4 entries its addresses in the system's order.
    ifaddrs *all = nullptr;
    if (::getifaddrs(&all) != 0)
        return {};
    struct Found {
        AdapterInfo info;
        unsigned flags = 0;
    };
    std::map<QString, Found> byName;
    auto text = [](const sockaddr *address) {
        char buffer[INET_ADDRSTRLEN] = {};
        const auto *in = reinterpret_cast<const sockaddr_in *>(address);
        return ::inet_ntop(AF_INET, &in->sin_addr, buffer, sizeof buffer)
            ? QString::fromLatin1(buffer)
            : QString();
    };
    for (const ifaddrs *entry = all; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        // An address with a label ("eth0:1") belongs to its interface ("eth0").
        QString name = QString::fromLocal8Bit(entry->ifa_name);
        if (const qsizetype colon = name.indexOf(QLatin1Char(':')); colon > 0)
            name.truncate(colon);
        Found &found = byName[name];
        found.flags |= entry->ifa_flags;
        if (!entry->ifa_addr)
            continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            found.info.index = link->sll_ifindex;
            if (link->sll_halen == 6) // stays zero when the link has no MAC
                std::copy(link->sll_addr, link->sll_addr + 6, found.info.mac.begin());
        } else if (entry->ifa_addr->sa_family == AF_INET) {
            found.info.addresses.push_back(
                {text(entry->ifa_addr), entry->ifa_netmask ? text(entry->ifa_netmask) : QString()});
        }
    }
    ::freeifaddrs(all);

    std::vector<AdapterInfo> list;
    for (auto &[name, found] : byName) {
        if (!(found.flags & IFF_UP) || !(found.flags & IFF_BROADCAST)
            || (found.flags & IFF_LOOPBACK))
            continue;
        AdapterInfo info = std::move(found.info);
        if (info.index == 0)
            info.index = static_cast<int>(::if_nametoindex(name.toLocal8Bit().constData()));
        info.name = name;
        info.description = name;
        info.gateway = FirstGateway(name);
        list.push_back(std::move(info));
    }
    std::sort(list.begin(), list.end(),
              [](const AdapterInfo &a, const AdapterInfo &b) { return a.index < b.index; });
    return list;
}

bool CIPHelp::FindAdapterIn(const std::vector<AdapterInfo> &list, uint32_t &address,
                            uint32_t &netmask, uint32_t &gateway, MacAddr *mac)
{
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
