#pragma once

#include <QStringList>
#include <cstdint>

// The programs that hold a local UDP port in this network namespace, as far as this user may
// see them: "name (process N)" for each process that has one of the port's sockets open.
// Another user's processes stay hidden unless we run as root; the list is then empty although
// the port is taken.
QStringList UdpPortHolders(uint16_t port);
