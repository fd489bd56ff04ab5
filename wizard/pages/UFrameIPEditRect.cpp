#include "wizard/pages/UFrameIPEditRect.h"

#include "wizard/FormHelpers.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int ControlWidth = 116;
constexpr int ControlHeight = 21;
constexpr int BoxLeft = 6;
constexpr int BoxTop = 4;
constexpr int BoxWidth = 22;
constexpr int BoxHeight = 14;
constexpr int BoxPitch = 28;
constexpr int MaxDigits = 3;
constexpr int MaxOctet = 255;

const QColor EnabledFace(255, 255, 255);
const QColor DisabledFace(192, 192, 192);
// Disabled text must stay readable on the silver face.
const QColor DisabledText(128, 128, 128);

// Only the ASCII digits make an address; other scripts' digits are not numbers to inet_aton.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

// The character a key press would type into an edit box, or a null character for keys that
// type nothing (arrows, shortcuts with Ctrl, Alt or Meta).
QChar TypedChar(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers commands
        = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (commands != Qt::NoModifier || text.size() != 1)
        return {};
    return text.front();
}

// The value of a box: its leading digits, 0 when there are none, at most 255.
int OctetValue(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        if (!IsDigit(c))
            break;
        // Held at 256 while reading, so that no run of digits can overflow.
        value = std::min(value * 10 + (c.unicode() - '0'), MaxOctet + 1);
    }
    return std::min(value, MaxOctet);
}

// What a box may hold of a text: its leading digits, and "255" for any number above 255.
// Leading zeros that fit ("007") are kept as typed until the focus leaves the control; a
// program-set text with more digits than a box holds keeps its number, not its zeros.
QString CleanOctet(const QString &text)
{
    qsizetype digits = 0;
    while (digits < text.size() && IsDigit(text.at(digits)))
        ++digits;
    if (digits == 0)
        return {};
    const int value = OctetValue(text);
    if (value == MaxOctet || digits > MaxDigits)
        return QString::number(value);
    return text.left(digits);
}

// An address text in parts: '.' and blanks separate, blanks around a '.' do not make parts of
// their own, two dots in a row enclose an empty part, and a part in double quotes runs to the
// closing quote whatever it holds.
QStringList SplitAddress(const QString &text)
{
    QStringList parts;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlank(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        if (text.at(i) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            parts.append(text.mid(i + 1, end - i - 1));
            i = close < 0 ? n : close + 1;
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text.at(i)) && text.at(i) != QLatin1Char('.'))
                ++i;
            parts.append(text.mid(start, i - start));
        }
        skipBlanks();
        if (i < n && text.at(i) == QLatin1Char('.')) {
            ++i;
            skipBlanks();
        }
    }
    return parts;
}

// The background: a sunken two-pixel edge around the face, and a dot in each gap between the
// boxes, where a period would sit on the boxes' baseline.
QPixmap PaintBackground(const QColor &face)
{
    QPixmap pixmap(ControlWidth, ControlHeight);
    pixmap.fill(face);
    QPainter painter(&pixmap);
    const int right = ControlWidth - 1;
    const int bottom = ControlHeight - 1;
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(0, bottom, right, bottom);
    painter.drawLine(right, 0, right, bottom);
    painter.setPen(QColor(64, 64, 64));
    painter.drawLine(1, 1, right - 2, 1);
    painter.drawLine(1, 1, 1, bottom - 2);
    painter.setPen(QColor(212, 208, 200));
    painter.drawLine(1, bottom - 1, right - 1, bottom - 1);
    painter.drawLine(right - 1, 1, right - 1, bottom - 1);
    for (int i = 1; i < TFrameIPEditRect::OctetCount; ++i)
        painter.fillRect(BoxLeft + i * BoxPitch - 4, 15, 2, 2, QColor(0, 0, 0));
    return pixmap;
}

// A background image is drawn as painted in every state: a disabled label would wash its
// picture out, and the disabled look is a picture of its own.
class BackgroundImage : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap());
    }
};

using Backgrounds = std::array<QPixmap, 2>;

std::unique_ptr<Backgrounds> &BackgroundStore()
{
    static std::unique_ptr<Backgrounds> store;
    return store;
}

// Painted once and shared by every control of the run. A pixmap cannot outlive the GUI
// application, so the pair is let go while the application shuts down.
const QPixmap &SharedBackground(bool enabled)
{
    std::unique_ptr<Backgrounds> &store = BackgroundStore();
    if (!store) {
        store = std::make_unique<Backgrounds>(
            Backgrounds {PaintBackground(EnabledFace), PaintBackground(DisabledFace)});
        qAddPostRoutine([] { BackgroundStore().reset(); });
    }
    return (*store)[enabled ? 0 : 1];
}

} // namespace

TCenterEdit::TCenterEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setMaxLength(MaxDigits);
    setInputMethodHints(Qt::ImhDigitsOnly);
    QPalette colours = palette();
    colours.setColor(QPalette::Disabled, QPalette::Text, DisabledText);
    setPalette(colours);
}

TCenterEdit::~TCenterEdit() = default;

void TCenterEdit::keyPressEvent(QKeyEvent *event)
{
    // Only digits come from the keyboard. Pasted text is left to the owner's clean-up, which
    // keeps what can be kept of it.
    const QChar typed = TypedChar(event);
    if (!typed.isNull() && typed.isPrint() && !IsDigit(typed)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TFrameIPEditRect::TFrameIPEditRect(QWidget *parent) : QFrame(parent)
{
    // The caption loader must not take the boxes for captions of the page that holds us.
    MarkOwnsComponents(this);
    setFrameShape(QFrame::NoFrame);
    resize(ControlWidth, ControlHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An address reads from left to right in every language, and so do its arrow keys.
    setLayoutDirection(Qt::LeftToRight);

    const auto createBackground = [this](const char *name, bool enabled) {
        QLabel *image = new BackgroundImage(this);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(0, 0, ControlWidth, ControlHeight);
        image->setPixmap(SharedBackground(enabled));
        return image;
    };
    ImgEnableBG = createBackground("ImgEnableBG", true);
    ImgDisableBG = createBackground("ImgDisableBG", false);

    for (int i = 0; i < OctetCount; ++i) {
        auto *box = new TCenterEdit(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        box->setGeometry(BoxLeft + i * BoxPitch, BoxTop, BoxWidth, BoxHeight);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, i] { EditChange(i); });
        Edits.append(box);
    }
    for (int i = 1; i < OctetCount; ++i)
        QWidget::setTabOrder(Edits.at(i - 1), Edits.at(i));
    // The control itself is no stop of the Tab order (its boxes are); a page that focuses it
    // puts the caret into the first box (focusInEvent). A focus proxy would make the control a
    // stop of its own wherever it stands in its page's chain.

    SetAccessibleCaption(QString());
    ApplyLook(true);
    focusWatch
        = connect(qApp, &QApplication::focusChanged, this, &TFrameIPEditRect::AppFocusChanged);
}

TFrameIPEditRect::~TFrameIPEditRect()
{
    // The boxes are destroyed after this part of the object; a box that loses the focus
    // then must not call back into it.
    disconnect(focusWatch);
    for (TCenterEdit *box : std::as_const(Edits))
        box->removeEventFilter(this);
}

QSize TFrameIPEditRect::sizeHint() const
{
    return {ControlWidth, ControlHeight};
}

void TFrameIPEditRect::SetAddress(const QString &text)
{
    const QStringList parts = SplitAddress(text);
    for (int i = 0; i < OctetCount; ++i) {
        // Cleaned before the box's length limit cuts it: "1234" is a number above 255, not
        // 123.
        Edits.at(i)->setText(i < parts.size() ? CleanOctet(parts.at(i)) : QString());
    }
}

QString TFrameIPEditRect::GetAddress() const
{
    const bool allEmpty = std::all_of(Edits.cbegin(), Edits.cend(),
                                      [](const TCenterEdit *box) { return box->text().isEmpty(); });
    if (allEmpty)
        return {};
    QStringList values;
    for (const TCenterEdit *box : Edits)
        values.append(QString::number(OctetValue(box->text())));
    return values.join(QLatin1Char('.'));
}

QString TFrameIPEditRect::GetOctet(int i) const
{
    if (i < 1 || i > OctetCount)
        return {};
    return Edits.at(i - 1)->text();
}

void TFrameIPEditRect::SetEnabled(bool enabled)
{
    ApplyLook(enabled);
    setEnabled(enabled);
}

void TFrameIPEditRect::SetAccessibleCaption(const QString &caption)
{
    setAccessibleName(caption);
    for (int i = 0; i < OctetCount; ++i) {
        const QString box = QStringLiteral("box %1").arg(i + 1);
        Edits.at(i)->setAccessibleName(caption.isEmpty() ? box : caption + QLatin1Char(' ') + box);
    }
}

void TFrameIPEditRect::FrameExit()
{
    if (GetAddress().isEmpty())
        return; // an address never entered stays empty rather than becoming 0.0.0.0
    for (TCenterEdit *box : std::as_const(Edits))
        box->setText(QString::number(OctetValue(box->text())));
}

bool TFrameIPEditRect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && !focusInside && IndexOf(watched) >= 0) {
        // The focus comes into the control from outside: whoever listens (the page's mask
        // proposal) fills the boxes first, then the box is ready to be typed over, as a field
        // is in every desktop form. A click leaves the caret where the mouse put it.
        const int index = IndexOf(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        focusInside = true;
        Q_EMIT Entered();
        if (reason == Qt::BacktabFocusReason && index > 0 && Edits.first()->isEnabled()) {
            // Shift+Tab enters the address at its start, as Tab does: an address is typed from
            // its first number, whichever way the person came.
            FocusBox(0, Caret::SelectAll);
            return true;
        }
        if (reason != Qt::MouseFocusReason)
            Edits.at(index)->selectAll();
    }
    if (event->type() == QEvent::KeyPress) {
        const int index = IndexOf(watched);
        if (index >= 0) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (EditKeyDown(index, key) || EditKeyPress(index, key))
                return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TFrameIPEditRect::focusInEvent(QFocusEvent *event)
{
    Edits.first()->setFocus(event->reason());
}

void TFrameIPEditRect::changeEvent(QEvent *event)
{
    // Whatever disables the control (SetEnabled or a disabled page), it looks disabled.
    if (event->type() == QEvent::EnabledChange)
        ApplyLook(isEnabled());
    QFrame::changeEvent(event);
}

// The arrows leave a box at its ends. Held modifiers or mouse buttons mean the user is
// selecting, which stays inside the box.
bool TFrameIPEditRect::EditKeyDown(int index, QKeyEvent *event)
{
    const Qt::KeyboardModifiers held
        = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held != Qt::NoModifier || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    const TCenterEdit *box = Edits.at(index);
    if (box->hasSelectedText())
        return false;
    if (event->key() == Qt::Key_Left && box->cursorPosition() == 0 && index > 0) {
        FocusBox(index - 1, Caret::AtEnd);
        return true;
    }
    if (event->key() == Qt::Key_Right && box->cursorPosition() == box->text().size()
        && index < OctetCount - 1) {
        FocusBox(index + 1, Caret::AtStart);
        return true;
    }
    return false;
}

bool TFrameIPEditRect::EditKeyPress(int index, QKeyEvent *event)
{
    const TCenterEdit *box = Edits.at(index);
    const bool last = index == OctetCount - 1;
    const Qt::KeyboardModifiers commands
        = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_Backspace && commands == Qt::NoModifier) {
        if (box->text().isEmpty() && index > 0)
            FocusBox(index - 1, Caret::AtEnd);
        return false; // the key still does its normal work in its own box
    }
    const QChar typed = TypedChar(event);
    if (typed == QLatin1Char('.')) {
        // A '.' ends the number before it; at the start of a box there is no number to end.
        if (!box->hasSelectedText() && box->cursorPosition() > 0 && !last)
            FocusBox(index + 1, Caret::SelectAll);
        return true; // never part of a box's text
    }
    if (IsDigit(typed)) {
        // The third digit completes the box: hand over to the next one before it lands, so
        // that typing goes straight on with the next number.
        if (!box->hasSelectedText() && box->text().size() >= 2
            && box->cursorPosition() == box->text().size() && !last)
            FocusBox(index + 1, Caret::SelectAll);
        return false;
    }
    return false;
}

void TFrameIPEditRect::EditChange(int index)
{
    TCenterEdit *box = Edits.at(index);
    const QString text = box->text();
    if (text.isEmpty())
        return;
    const QString clean = CleanOctet(text);
    if (clean == text)
        return;
    // Runs again for the new text, which is then clean and left alone.
    box->setText(clean);
    box->deselect();
    box->setCursorPosition(clean.size());
}

void TFrameIPEditRect::ApplyLook(bool enabled)
{
    ImgEnableBG->setVisible(enabled);
    ImgDisableBG->setVisible(!enabled);
    for (TCenterEdit *box : std::as_const(Edits)) {
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, enabled ? EnabledFace : DisabledFace);
        box->setPalette(colours);
    }
}

void TFrameIPEditRect::AppFocusChanged(QWidget *, QWidget *now)
{
    // Coming in is seen by the boxes' focus events, which know how the focus came.
    if ((now && Contains(now)) || !focusInside)
        return;
    // Only a move to another control of this window leaves the control, or the focus taken
    // away while the window stays active (a box hidden or cleared). Another window taking
    // the focus (a message box, a menu, another program) is no reason to rewrite the boxes.
    const bool left = now ? now->window() == window() : QApplication::activeWindow() == window();
    if (!left)
        return;
    focusInside = false;
    FrameExit();
    Q_EMIT Exited();
}

bool TFrameIPEditRect::Contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

int TFrameIPEditRect::IndexOf(const QObject *object) const
{
    for (int i = 0; i < Edits.size(); ++i) {
        if (Edits.at(i) == object)
            return i;
    }
    return -1;
}

void TFrameIPEditRect::FocusBox(int index, Caret caret)
{
    TCenterEdit *box = Edits.at(index);
    box->setFocus(Qt::OtherFocusReason);
    switch (caret) {
    case Caret::SelectAll:
        box->selectAll();
        break;
    case Caret::AtStart:
        box->setCursorPosition(0);
        break;
    case Caret::AtEnd:
        box->setCursorPosition(box->text().size());
        break;
    }
}
