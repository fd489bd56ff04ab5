#pragma once

#include "protocol/CIPHelp.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class CDebug;
class CGlobalVar;
class QObject;

// Everything the protocol engine reads or reaches outside itself, handed to it by whoever
// builds it: the program's main routine, the command-line tool (one per device of a fleet
// run), a test or a benchmark. Nothing here falls back to a process-wide object.
struct CEngineEnv {
    // The password (cipher key), the selected device, the configuration read and the one to
    // send, the message caption and texts. Not owned; must outlive the engine.
    CGlobalVar *settings = nullptr;
    // The local adapters, asked at start (the engine's own MAC) and by every discovery that
    // reopens the sockets. Empty: no adapter.
    std::function<std::vector<AdapterInfo>()> adapters;
    // Shows a message (text, caption) to the person using the program: a message box in the
    // wizard, a line on stderr in the command-line tool. Empty: shown nowhere.
    std::function<void(const QString &text, const QString &caption)> message;
    // The trace of every step and datagram. Null: no trace.
    CDebug *log = nullptr;
    // Receives UM_UDP_REPLY, UM_UDP_TIMEOUT and UM_UDP_EVENT. Null: nobody hears them.
    QPointer<QObject> target;
};
