/*
 * Carries the wizard's window messages as Qt events of one registered type, either queued for the
 * receiver or delivered at once, and keeps the pointer to the main window that pages and the
 * engine address.
 */
#include "app/Messages.h"

#include <QCoreApplication>
#include <QPointer>

UMEvent::UMEvent(uint32_t m, intptr_t w, intptr_t l)
    : QEvent(eventType()), msg(m), wParam(w), lParam(l)
{
}

QEvent::Type UMEvent::eventType()
{
    // Registered on the first call only, so every UMEvent shares one type number that From can
    // test against.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

const UMEvent *UMEvent::From(const QEvent *event)
{
    return event && event->type() == eventType() ? static_cast<const UMEvent *>(event) : nullptr;
}

void PostMessage(QObject *receiver, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new UMEvent(msg, wParam, lParam));
}

bool SendMessage(QObject *receiver, uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    if (!receiver)
        return false;
    UMEvent ev(msg, wParam, lParam);
    return QCoreApplication::sendEvent(receiver, &ev);
}

namespace {
QPointer<QObject> &mainWindowSlot()
{
    // A QPointer, so MainWindow gives null once the window is destroyed, and PostMessage then does
    // nothing.
    static QPointer<QObject> window;
    return window;
}
} // namespace

QObject *MainWindow()
{
    return mainWindowSlot().data();
}

void SetMainWindow(QObject *window)
{
    mainWindowSlot() = window;
}
