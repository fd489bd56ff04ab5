/*
 * Names the processes that hold a local UDP port. The kernel's UDP tables give the inodes of the
 * sockets bound to that port, and then each process's descriptor links are searched for a socket
 * with one of those inodes. The process walk is skipped when no inode is found.
 */
#include "protocol/PortHolders.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <unistd.h>

namespace {

// The inodes of the sockets bound to the port, from the kernel's tables of this namespace
// ("sl local_address rem_address st ... uid timeout inode", the address as HEX:PORT).
QSet<QString> PortInodes(uint16_t port)
{
    QSet<QString> inodes;
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // The first line of each table is the heading, so it is skipped before the rows are
        // parsed.
        file.readLine(); // the heading
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 10)
                continue;
            const qsizetype colon = fields[1].lastIndexOf(':');
            bool ok = false;
            // The port is the hex after the last colon of the local address, e.g. "0100007F:1538"
            // gives 0x1538 = 5432.
            const uint portHere = fields[1].mid(colon + 1).toUInt(&ok, 16);
            // A missing colon makes mid() take the whole field, so the colon is checked here as
            // well. Rows whose inode is "0" are left out.
            if (colon < 0 || !ok || portHere != port || fields[9] == "0")
                continue;
            inodes.insert(QString::fromLatin1(fields[9]));
        }
    }
    return inodes;
}

} // namespace

QStringList UdpPortHolders(uint16_t port)
{
    const QSet<QString> inodes = PortInodes(port);
    QStringList holders;
    if (inodes.isEmpty())
        return holders;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList processes = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        bool isNumber = false;
        // Only the numeric entries under /proc are processes.
        pid.toUInt(&isNumber);
        if (!isNumber)
            continue;
        // Another user's descriptors cannot be listed: that process stays unnamed.
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        bool holds = false;
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
            char target[64] = {};
            const QByteArray path = QFile::encodeName(fds.filePath(fd));
            // readlink does not add a terminator and returns -1 on failure, which gives an empty
            // link here.
            const ssize_t length = ::readlink(path.constData(), target, sizeof target - 1);
            const QLatin1String link(target, length > 0 ? length : 0);
            if (link.startsWith(QLatin1String("socket:[")) && link.endsWith(u']')
                && inodes.contains(QString(link.sliced(8, link.size() - 9)))) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        // A process whose comm file cannot be read is shown as "?".
        const QString name = comm.open(QIODevice::ReadOnly)
            ? QString::fromLocal8Bit(comm.readAll()).trimmed()
            : QStringLiteral("?");
        holders << QStringLiteral("%1 (process %2)").arg(name, pid);
    }
    return holders;
}
