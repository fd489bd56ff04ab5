#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPixmap>

class QKeyEvent;
class QPainter;

// An owner-drawn push button: the face is a plain button in its background colour, the text
// is drawn by the button itself (pressed text one pixel down and right, disabled text
// embossed in ColorHi under ColorLo), an optional glyph comes from the button's own image list.
class TColorBtn : public QAbstractButton {
    Q_OBJECT
public:
    // The state handed to each drawing step, taken from the paint request.
    enum DrawFlag { dsPressed = 1, dsDisabled = 2, dsFocused = 4 };
    using DrawState = int;

    explicit TColorBtn(QWidget *parent = nullptr);
    ~TColorBtn() override;

    QColor ColorLo() const { return FColorLo; }
    void SetColorLo(const QColor &color);
    QColor ColorHi() const { return FColorHi; }
    void SetColorHi(const QColor &color);
    int GlyphIndex() const { return FGlyphIndex; }
    void SetGlyphIndex(int index); // negative: no glyph
    const QList<QPixmap> &Glyphs() const { return FGlyphs; }
    void SetGlyphs(const QList<QPixmap> &glyphs); // the button keeps its own copy
    // The button's background colour (the plain face).
    QColor ButtonColor() const { return buttonColor; }
    void SetButtonColor(const QColor &color);
    // The default button of its window also shows the focus marks.
    bool IsDefault() const { return isDefault; }
    void SetDefault(bool value);

    // Position and size in the parent's client coordinates.
    virtual void SetBounds(int left, int top, int width, int height);

    // The glyph shown now, or a null pixmap.
    QPixmap CurrentGlyph() const;
    // The state that the next paint hands to the drawing steps.
    DrawState CurrentDrawState() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press a button that has the focus, as Space does.
    void keyPressEvent(QKeyEvent *event) override;

    // Drawing steps of a paint, in this order: face, glyph, text.
    virtual void DoDrawButtonFace(QPainter &painter, const QRect &rect, DrawState state);
    virtual void DoDrawGlyph(QPainter &painter, const QRect &rect, DrawState state);
    virtual void DoDrawButtonText(QPainter &painter, const QRect &rect, DrawState state);

    // The text rectangle of the client rectangle: the glyph width plus 6 taken off the left
    // when a glyph is shown.
    QRect TextRect(const QRect &client) const;

private:
    QColor FColorLo;
    QColor FColorHi;
    int FGlyphIndex = 0;
    QList<QPixmap> FGlyphs;
    QColor buttonColor;
    bool isDefault = false;
};
