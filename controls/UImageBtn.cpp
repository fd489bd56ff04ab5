/*
 * Shows one of two images as a button: entering and leaving set the hover flag and repaint, and
 * each paint stretches CurrentImage over the whole widget.
 */
#include "controls/UImageBtn.h"

#include <QPainter>

TImageBtn::TImageBtn(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

TImageBtn::~TImageBtn() = default;

void TImageBtn::SetImage(const QImage &picture)
{
    image = picture;
    update();
}

void TImageBtn::SetImageOver(const QImage &picture)
{
    imageOver = picture;
    update();
}

const QImage &TImageBtn::CurrentImage() const
{
    return hovered && !imageOver.isNull() ? imageOver : image;
}

QSize TImageBtn::sizeHint() const
{
    // With an image, the hint is its size in device-independent pixels, so a 400 by 42 image at
    // ratio 2 hints 200 by 21.
    return image.isNull() ? QSize(198, 21) : image.deviceIndependentSize().toSize();
}

void TImageBtn::paintEvent(QPaintEvent *)
{
    const QImage &picture = CurrentImage();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), picture);
}

void TImageBtn::enterEvent(QEnterEvent *event)
{
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TImageBtn::leaveEvent(QEvent *event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
