/*
 * Builds the junk datagrams that a misbehaving simulated device floods a client with, one per kind
 * number listed in ApJunk.h. Each kind starts from the protocol's own BuildDatagram and then
 * spoils it: a byte overwritten, the datagram cut short, a foreign MAC address, or an opcode with
 * no meaning. Sizes and contents come from the caller's QRandomGenerator, so the same seed and the
 * same calls give the same junk. Near-valid kinds are enciphered with CipherPayload under the
 * device password.
 */
#include "tools/apsim/ApJunk.h"

#include "protocol/Datagram.h"

#include <QRandomGenerator>

namespace {

QByteArray RandomBytes(QRandomGenerator &random, int size)
{
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

// An opcode that carries no meaning: 5 or 7 to 255.
uint8_t MeaninglessOpcode(QRandomGenerator &random)
{
    // Every value from 5 to 255 except 6 has a chance of 1 in 250; for example n = 1 gives 7 and n
    // = 249 gives 255.
    const int n = random.bounded(250); // 0..249 -> 5, 7..255
    return static_cast<uint8_t>(n == 0 ? 5 : n + 6);
}

} // namespace

QByteArray ApJunkDatagram(int kind, const MacAddr &device, const MacAddr &client,
                          const QByteArray &password, QRandomGenerator &random)
{
    switch (kind) {
    case 0:
        // The length is also random, from 0 to 64 bytes, so an empty datagram can appear.
        return RandomBytes(random, random.bounded(65));
    case 1:
        return BuildDatagram(device, Wire::OP_GETCONFIG, {}).left(17);
    case 2: {
        QByteArray d = BuildDatagram(device, Wire::OP_SETCONFIG, QByteArray("\x91\x01\x01", 3));
        d[7] = '6'; // "SWP12346"
        return d;
    }
    case 3: {
        QByteArray d = BuildDatagram(device, Wire::OP_SETCONFIG, QByteArray("\x91\x01\x01", 3));
        d[8] = 3;
        return d;
    }
    case 4: {
        QByteArray p;
        AppendTlv(p, Wire::DEV_NAME, "echo", 4);
        // Built under the client's MAC address and left unenciphered, like a real Discover reply.
        return BuildDatagram(client, Wire::OP_DISCOVER, p);
    }
    case 5: {
        MacAddr other = device;
        // Flipping the top bit of the last MAC byte always gives an address that differs from this
        // device's.
        other[5] ^= 0x80;
        QByteArray d = BuildDatagram(other, 5, RandomBytes(random, random.bounded(32)));
        CipherPayload(d, password);
        return d;
    }
    case 6: {
        QByteArray d = BuildDatagram(device, Wire::OP_SETCONFIG, QByteArray("\x91\x01\x01", 3));
        d[17] = 2; // says two payload bytes, three follow
        return d;
    }
    case 7: {
        QByteArray d = BuildDatagram(device, MeaninglessOpcode(random),
                                     RandomBytes(random, random.bounded(64)));
        CipherPayload(d, password);
        return d;
    }
    case 8: {
        QByteArray d = BuildDatagram(device, Wire::OP_EVENT, QByteArray("\x96\x04\x00", 3));
        CipherPayload(d, password);
        return d;
    }
    case 9: {
        QByteArray d
            = BuildDatagram(device, MeaninglessOpcode(random), RandomBytes(random, 1400 - 18));
        CipherPayload(d, password);
        return d;
    }
    default:
        // Kind 10 and every number outside 0 to 9, negative ones included, end here.
        return BuildDatagram(device, Wire::OP_DISCOVER, QByteArray("\x01\x05\x41", 3));
    }
}
