#pragma once

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Lets a borderless window be dragged by one of its controls (the background image): a mouse
// move with the left button held hands the move to the window manager, as if the window's
// caption had been pressed; without a window manager the window follows the mouse itself.
class TWindowDrag : public QObject {
    Q_OBJECT
public:
    // Watches handle; moves handle's top-level window. Owned by handle.
    explicit TWindowDrag(QWidget *handle);

    // The handle's mouse move (the window's ImgBGMouseMove).
    void MouseMove(QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *handle;
    QPoint offset;
    bool dragging = false;
    bool systemMove = false;
};
