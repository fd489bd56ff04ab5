/*
 * Turns a widget into a handle for dragging its top-level window: a left press stores where the
 * cursor sits relative to the window frame, and the first move with the button held asks the
 * window system to move the window. Later moves reposition the window by hand only when that
 * request failed, and release resets both flags.
 */
#include "wizard/desktop/UWindowDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TWindowDrag::TWindowDrag(QWidget *h) : QObject(h), handle(h)
{
    handle->installEventFilter(this);
}

bool TWindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Example: cursor at (500,300) and frame top-left at (420,260) give offset (80,40), so
            // a later cursor at (600,350) puts the frame at (520,310).
            offset
                = mouse->globalPosition().toPoint() - handle->window()->frameGeometry().topLeft();
            dragging = false;
            systemMove = false;
        }
        break;
    }
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::MouseButtonRelease:
        dragging = false;
        systemMove = false;
        break;
    default:
        break;
    }
    return false;
}

void TWindowDrag::MouseMove(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    QWidget *window = handle->window();
    if (!dragging) {
        dragging = true;
        systemMove = window->windowHandle() && window->windowHandle()->startSystemMove();
    }
    if (!systemMove)
        window->move(event->globalPosition().toPoint() - offset);
}
