#pragma once

// What the engine's tests put in its way: a target that records the messages the engine
// posts, and dialogs that answer its message boxes.

#include "app/Messages.h"
#include "app/Platform.h"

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
    bool PrintLines(const QString &, const QStringList &) override { return false; }
    std::vector<std::string> shown;
    std::vector<MsgKind> kinds;
};

} // namespace engineprobes
