#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QString>

class QFocusEvent;
class QKeyEvent;
class QLabel;

// One octet box of the address control: a borderless single-line edit with centred text, at
// most 3 characters, that refuses every printable character but a decimal digit from the
// keyboard. Pasted and program-set text is not filtered here; the owning control cleans it.
class TCenterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCenterEdit(QWidget *parent = nullptr);
    ~TCenterEdit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The IPv4 address control: four octet boxes over a background that draws the sunken frame
// and the three dots. The caret moves between the boxes as in an address field, every box
// holds a number from 0 to 255, and the boxes are normalised when the focus leaves the
// control. The control keeps no value of its own; the address is read from the four texts.
class TFrameIPEditRect : public QFrame {
    Q_OBJECT
public:
    static constexpr int OctetCount = 4;

    explicit TFrameIPEditRect(QWidget *parent = nullptr);
    ~TFrameIPEditRect() override;

    // Splits the text at '.' (blanks separate as well, a part in double quotes may hold
    // either) and puts the parts into the boxes in order; each part is cleaned like typed
    // text, boxes without a part are emptied, parts after the fourth are ignored.
    void SetAddress(const QString &text);
    // The four values joined by '.' (an empty box counts as 0), or an empty text when all
    // four boxes are empty.
    QString GetAddress() const;
    // The raw text of box i, 1 to 4; an empty text for any other i.
    QString GetOctet(int i) const;
    // Enables or disables the control together with its look (background and box colour).
    void SetEnabled(bool enabled);
    // The control is read as the caption, each box as the caption and its number.
    void SetAccessibleCaption(const QString &caption);
    // Writes every box as its plain decimal value ("007" becomes "7", an empty box "0"),
    // unless all four boxes are empty. Run when the focus leaves the control as a whole.
    void FrameExit();

    QSize sizeHint() const override;

    QLabel *ImgEnableBG = nullptr;
    QLabel *ImgDisableBG = nullptr;
    // Box 1 holds the most significant number.
    QList<TCenterEdit *> Edits;

Q_SIGNALS:
    // The focus came into one of the boxes from outside the control. Once every receiver has
    // run, that box's text is selected (unless a click brought the focus), so typing replaces it.
    void Entered();
    // The focus left the control as a whole; FrameExit has run.
    void Exited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Each returns true when the key was consumed and must not reach the box.
    bool EditKeyDown(int index, QKeyEvent *event);
    bool EditKeyPress(int index, QKeyEvent *event);
    void EditChange(int index);
    void ApplyLook(bool enabled);
    void AppFocusChanged(QWidget *old, QWidget *now);
    bool Contains(const QWidget *widget) const;
    int IndexOf(const QObject *object) const;

    enum class Caret { SelectAll, AtStart, AtEnd };
    void FocusBox(int index, Caret caret);

    // Whether the focus of this control's window is in one of the boxes; the window losing
    // activation or a dialog taking the focus does not count as leaving.
    bool focusInside = false;
    QMetaObject::Connection focusWatch;
};
