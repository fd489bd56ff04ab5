#pragma once

// What the engine's tests put in its way: a target that records the messages the engine
// posts, and dialogs that answer its message boxes.

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "protocol/CEngineEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace engineprobes {

struct Message {
    uint32_t msg;
    intptr_t wParam;
    intptr_t lParam;
    bool operator==(const Message &) const = default;
};

inline void PrintTo(const Message &m, std::ostream *os)
{
    *os << "{0x" << std::hex << m.msg << std::dec << ", " << m.wParam << ", " << m.lParam << "}";
}

// The engine's message target: records what arrives.
class Recorder : public QObject {
public:
    bool event(QEvent *e) override
    {
        const UMEvent *um = UMEvent::From(e);
        if (!um)
            return QObject::event(e);
        messages.push_back({um->msg, um->wParam, um->lParam});
        return true;
    }
    // Delivers what is posted to the recorder, then hands the messages over.
    std::vector<Message> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(messages, {});
    }
    std::vector<Message> messages;
};

// Answers the engine's message boxes with OK and remembers their texts.
class FakeDialogs : public IDialogs {
public:
    int MessageBox(const QString &text, const QString &, MsgKind kind) override
    {
        shown.push_back(text.toStdString());
        kinds.push_back(kind);
        return IDOK;
    }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool PrintLines(const QString &, const QStringList &, const QString &) override
    {
        return false;
    }
    std::vector<std::string> shown;
    std::vector<MsgKind> kinds;
};

// The world a test hands its engine: its settings object, the adapters it pretends to have
// (none unless given), message boxes answered by the dialogs given (Dialogs() when none, the
// fake that widget tests install), the program's log (which the tests observe) and a target.
inline CEngineEnv TestEnv(CGlobalVar &settings, QObject *target,
                          std::function<std::vector<AdapterInfo>()> adapters = {},
                          IDialogs *dialogs = nullptr)
{
    CEngineEnv env;
    env.settings = &settings;
    env.adapters = std::move(adapters);
    env.message = [dialogs](const QString &text, const QString &caption) {
        (dialogs ? *dialogs : Dialogs()).MessageBox(text, caption, MsgKind::Plain);
    };
    env.log = &DebugLog;
    env.target = target;
    return env;
}

} // namespace engineprobes
