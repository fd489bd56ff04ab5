#pragma once

#include "protocol/UFormUDP.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

// The engine's own steps, for tests, the fuzz target and benchmarks: they open the adapters,
// add sockets that need no adapter and hand datagrams to the receive path without a socket
// read (a socket read is reached with a UM_UDP_READ notice, as in the program). The program
// and its tools never include this header; they drive the engine through its operations.
class TFormUDPProbe {
public:
    // Opens one socket per adapter (first address that binds); true when any opened.
    static bool OpenAdapters(TFormUDP &engine) { return engine.OpenAdapters(); }
    // Adds an already prepared socket to the engine's list.
    static void AddSocket(TFormUDP &engine, std::unique_ptr<CUDPSocket> socket)
    {
        engine.AddSocket(std::move(socket));
    }
    // One received datagram, checked, deciphered in place, logged and dispatched.
    static void ProcRecvData(TFormUDP &engine, uint8_t *data, int size, CUDPSocket *socket,
                             uint16_t senderPort, const QString &senderAddress)
    {
        engine.ProcRecvData(data, size, socket, senderPort, senderAddress);
    }
};
