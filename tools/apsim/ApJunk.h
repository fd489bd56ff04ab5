#pragma once

#include "app/DeviceRecords.h"

#include <QByteArray>
#include <cstdint>

class QRandomGenerator;

// Junk that a misbehaving device sends to a client, for flood tests. Every kind is a datagram
// the wizard must drop (a failed check, an opcode without meaning, or a TLV that runs past
// its payload) - none of them may change what the wizard knows:
//   0 random bytes                 6 payload length field one short of the bytes sent
//   1 17 bytes (short header)      7 opcode without meaning, random payload
//   2 wrong magic word             8 Event whose only TLV runs past the payload
//   3 wrong version                9 1400 bytes under an opcode without meaning
//   4 the client's own MAC        10 Discover reply whose only TLV runs past the payload
//   5 another device's MAC, opcode without meaning
// Near-valid kinds are enciphered under the device password like real datagrams, so that
// what the client deciphers is exactly the junk intended.
inline constexpr int ApJunkKinds = 11;
QByteArray ApJunkDatagram(int kind, const MacAddr &device, const MacAddr &client,
                          const QByteArray &password, QRandomGenerator &random);
