#include "controls/UColorBtn.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

TColorBtn::TColorBtn(QWidget *parent)
    : QAbstractButton(parent), FColorLo(palette().color(QPalette::Active, QPalette::ButtonText)),
      FColorHi(palette().color(QPalette::Active, QPalette::Light)),
      buttonColor(palette().color(QPalette::Active, QPalette::Button))
{
    setFocusPolicy(Qt::StrongFocus);
}

TColorBtn::~TColorBtn() = default;

void TColorBtn::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && !event->isAutoRepeat()) {
        if (isEnabled())
            animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TColorBtn::SetColorLo(const QColor &color)
{
    if (FColorLo == color)
        return;
    FColorLo = color;
    update();
}

void TColorBtn::SetColorHi(const QColor &color)
{
    if (FColorHi == color)
        return;
    FColorHi = color;
    update();
}

void TColorBtn::SetGlyphIndex(int index)
{
    if (FGlyphIndex == index)
        return;
    FGlyphIndex = index;
    update();
}

void TColorBtn::SetGlyphs(const QList<QPixmap> &glyphs)
{
    FGlyphs = glyphs;
    update();
}

void TColorBtn::SetButtonColor(const QColor &color)
{
    if (buttonColor == color)
        return;
    buttonColor = color;
    update();
}

void TColorBtn::SetDefault(bool value)
{
    if (isDefault == value)
        return;
    isDefault = value;
    update();
}

void TColorBtn::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
}

QPixmap TColorBtn::CurrentGlyph() const
{
    if (FGlyphIndex < 0 || FGlyphIndex >= FGlyphs.size())
        return {};
    return FGlyphs.at(FGlyphIndex);
}

TColorBtn::DrawState TColorBtn::CurrentDrawState() const
{
    DrawState state = 0;
    if (isDown())
        state |= dsPressed;
    if (!isEnabled())
        state |= dsDisabled;
    if (hasFocus())
        state |= dsFocused;
    return state;
}

QSize TColorBtn::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 8);
}

void TColorBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect client = rect();
    const DrawState state = CurrentDrawState();
    DoDrawButtonFace(painter, client, state);
    DoDrawGlyph(painter, client, state);
    DoDrawButtonText(painter, client, state);
}

void TColorBtn::DoDrawButtonFace(QPainter &painter, const QRect &rect, DrawState state)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, buttonColor);
    const QBrush fill(buttonColor);
    qDrawWinButton(&painter, rect, pal, (state & dsPressed) != 0, &fill);
}

void TColorBtn::DoDrawGlyph(QPainter &painter, const QRect &rect, DrawState state)
{
    const QPixmap glyph = CurrentGlyph();
    if (glyph.isNull())
        return;
    int x = rect.left() + 3;
    int y = rect.top() + (rect.height() - glyph.height()) / 2;
    if (state & dsPressed) {
        ++x;
        ++y;
    }
    if (state & dsDisabled)
        painter.setOpacity(0.4);
    painter.drawPixmap(x, y, glyph);
    painter.setOpacity(1.0);
}

QRect TColorBtn::TextRect(const QRect &client) const
{
    QRect r = client;
    const QPixmap glyph = CurrentGlyph();
    if (!glyph.isNull())
        r.setLeft(r.left() + glyph.width() + 6);
    return r;
}

void TColorBtn::DoDrawButtonText(QPainter &painter, const QRect &rect, DrawState state)
{
    QRect r = TextRect(rect);
    constexpr int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setFont(font());
    if (state & dsPressed)
        r.translate(1, 1);
    if (state & dsDisabled) {
        // Etched: the highlight one pixel down and right, the text colour in place.
        painter.setPen(FColorHi);
        painter.drawText(r.translated(1, 1), flags, text());
        painter.setPen(FColorLo);
        painter.drawText(r, flags, text());
    } else {
        painter.setPen(FColorLo);
        painter.drawText(r, flags, text());
    }
    if (state & dsFocused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect.adjusted(4, 4, -4, -4);
        option.backgroundColor = buttonColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
