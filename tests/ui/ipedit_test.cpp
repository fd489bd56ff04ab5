/*
 * Runs a Qt Test suite against TFrameIPEditRect, a control of four boxes that make up one address.
 * The suite covers its layout, how keys move between boxes, how pasted and set text is cleaned,
 * how text is split into boxes, how it normalises on leaving, focus across windows, tab order, the
 * disabled look and accessible names. Harness shows a window with the control and one other edit,
 * Prepare sets the texts and the focus, Type sends keys, and Texts and FocusedBox read the result
 * back. Each data-driven slot is paired with a _data slot that adds the rows it fetches. Every
 * test builds its own control, so no state passes from one test to the next.
 */
#include "wizard/pages/UFrameIPEditRect.h"

#include "KeyKit.h"
#include "wizard/FormHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// A shown window holding the control and, after it, one other edit to leave it for.
struct Harness {
    // The window is shown and activated here, but tests must still wait on Ready before sending
    // keys or reading the focus.
    Harness()
    {
        window.resize(200, 80);
        ip = new TFrameIPEditRect(&window);
        ip->move(10, 10);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("Other"));
        other->setGeometry(10, 45, 120, 21);
        window.show();
        window.activateWindow();
    }
    // FocusedBox reads QApplication::focusWidget, which follows the active window, so focus checks
    // made before the window is active would fail.
    bool Ready() { return QTest::qWaitForWindowActive(&window); }

    // Box texts, then the focus in box `box` (1..4) with the caret at `cursor`, or with its
    // whole text selected when `cursor` is negative.
    void Prepare(const QStringList &texts, int box, int cursor)
    {
        // QStringList::value returns an empty string past the end of the list, so a shorter list
        // leaves the remaining boxes empty.
        for (int i = 0; i < 4; ++i)
            ip->Edits.at(i)->setText(texts.value(i));
        // Precondition: box is 1..4, because Edits.at is indexed from 0.
        QLineEdit *edit = ip->Edits.at(box - 1);
        // The focus is set before the caret because the control can select a box's text when focus
        // arrives; placing the caret afterwards overrides that selection.
        edit->setFocus(Qt::OtherFocusReason);
        if (cursor < 0)
            edit->selectAll();
        else
            edit->setCursorPosition(cursor);
    }

    // The four box texts in box order, for comparison with Boxes(...) lists.
    QStringList Texts() const
    {
        QStringList texts;
        for (const QLineEdit *edit : ip->Edits)
            texts << edit->text();
        return texts;
    }

    // The box with the focus, 1..4; 0 for the other edit; -1 for anything else.
    int FocusedBox() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus == other)
            return 0;
        // The cast only serves the indexOf lookup and the pointer is never dereferenced, so a null
        // focus or a widget that is not a box gives -1.
        const int index = ip->Edits.indexOf(static_cast<TCenterEdit *>(focus));
        return index < 0 ? -1 : index + 1;
    }

    // Keys as the keyboard sends them, to whatever has the focus (KeyKit.h).
    void Type(const QString &keys) { TypeKeys(window.windowHandle(), keys); }

    // The window is held by value; ip and other are its children and are destroyed with it.
    QWidget window;
    TFrameIPEditRect *ip = nullptr;
    QLineEdit *other = nullptr;
};

// Builds the four box texts, in box order, from Latin-1 literals.
QStringList Boxes(const char *b1, const char *b2, const char *b3, const char *b4)
{
    return {QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromLatin1(b3),
            QString::fromLatin1(b4)};
}

// All four boxes blank, used both as input and as an expected result.
const QStringList Empty = Boxes("", "", "", "");

} // namespace

// QTest runs each private slot as a test, feeding the rows of a slot's _data counterpart to it one
// row at a time.
class IpEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlIsLaidOutAsDrawn();
    void keysMoveTheCaretBetweenBoxes_data();
    void keysMoveTheCaretBetweenBoxes();
    void typingOnArrivalReplacesTheAddress_data();
    void typingOnArrivalReplacesTheAddress();
    void pastedTextIsCleaned_data();
    void pastedTextIsCleaned();
    void setAddressSplitsAndCleans_data();
    void setAddressSplitsAndCleans();
    void getOctetReadsRawBoxes();
    void leavingTheControlNormalisesIt_data();
    void leavingTheControlNormalisesIt();
    void anotherWindowTakingTheFocusIsNotLeaving();
    void focusGivenWhileAnotherWindowIsActive();
    void pageTabOrderMovesTheControlAsOne();
    void disabledControlLooksDisabled();
    void accessibleNamesFollowTheCaption();
};

void IpEditTest::controlIsLaidOutAsDrawn()
{
    TFrameIPEditRect ip;
    QCOMPARE(ip.size(), QSize(116, 21));
    // The expected geometry is 116 by 21, with boxes 28 pixels apart: box i starts at x = 6 + 28 *
    // i, which gives 6, 34, 62 and 90.
    QVERIFY(OwnsComponents(&ip));
    QCOMPARE(ip.Edits.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const TCenterEdit *box = ip.Edits.at(i);
        QCOMPARE(box->objectName(), QStringLiteral("Edit%1").arg(i + 1));
        // Worked example: box 1 covers x 6..27 and box 2 starts at 34, which leaves a 6-pixel gap
        // between boxes where the separator dots are drawn.
        QCOMPARE(box->geometry(), QRect(6 + 28 * i, 4, 22, 14));
        QCOMPARE(box->maxLength(), 3);
        QVERIFY(!box->hasFrame());
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 255));
        QVERIFY(box->text().isEmpty());
    }
    QCOMPARE(ip.ImgEnableBG->geometry(), QRect(0, 0, 116, 21));
    QVERIFY(!ip.ImgEnableBG->isHidden());
    QVERIFY(ip.ImgDisableBG->isHidden());

    // Every control shares one painting of each background.
    TFrameIPEditRect second;
    // Equal cache keys mean both controls hold the same pixmap data, so each background is painted
    // once and then shared.
    QCOMPARE(second.ImgEnableBG->pixmap().cacheKey(), ip.ImgEnableBG->pixmap().cacheKey());
    QCOMPARE(second.ImgDisableBG->pixmap().cacheKey(), ip.ImgDisableBG->pixmap().cacheKey());
    const QImage face = ip.ImgEnableBG->pixmap().toImage();
    // Each left value is 30 + 28 * i, which lies inside the gap after box i + 1. The dot is black
    // at y 15 and 16, low in the box, and the face is white at y 8 above it.
    for (int left : {30, 58, 86}) {
        QCOMPARE(face.pixelColor(left, 15), QColor(0, 0, 0));
        QCOMPARE(face.pixelColor(left + 1, 16), QColor(0, 0, 0));
        QCOMPARE(face.pixelColor(left, 8), QColor(255, 255, 255));
    }
    // The disabled background is plain grey; (20, 10) falls inside box 1's area on the face.
    QCOMPARE(ip.ImgDisableBG->pixmap().toImage().pixelColor(20, 10), QColor(192, 192, 192));
}

void IpEditTest::keysMoveTheCaretBetweenBoxes_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("cursor"); // negative: the box's text selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focusBox"); // 0: the other edit
    QTest::addColumn<int>("focusCursor");
    QTest::addColumn<bool>("selected");

    // Digits and '.'
    QTest::newRow("third digit hands over, next text selected")
        << Boxes("", "7", "", "") << 1 << 0 << "192" << Boxes("192", "7", "", "") << 2 << 1 << true;
    // Trace: 192 fills box 1 and moves the focus to box 2 with 7 selected, then 4 replaces that
    // selection, leaving 4 with the caret at 1.
    QTest::newRow("fourth digit replaces the selection")
        << Boxes("", "7", "", "") << 1 << 0 << "1924" << Boxes("192", "4", "", "") << 2 << 1
        << false;
    // After 192 the focus sits at the start of the empty box 2, so the dot is dropped rather than
    // moving on to box 3.
    QTest::newRow("dot at the start of an empty box is discarded")
        << Empty << 1 << 0 << "192." << Boxes("192", "", "", "") << 2 << 0 << false;
    // Each dot that follows a digit moves to the next box; the last 4 lands in box 4 with the
    // caret after it.
    QTest::newRow("dot after a number moves on")
        << Empty << 1 << 0 << "1.2.3.4" << Boxes("1", "2", "3", "4") << 4 << 1 << false;
    QTest::newRow("a whole address typed straight through")
        << Empty << 1 << 0 << "192.168.1.20" << Boxes("192", "168", "1", "20") << 4 << 2 << false;
    QTest::newRow("dot in the last box moves nothing")
        << Boxes("1", "2", "3", "5") << 4 << 1 << "." << Boxes("1", "2", "3", "5") << 4 << 1
        << false;
    QTest::newRow("dot over a selection moves nothing")
        << Boxes("12", "", "", "") << 1 << -1 << "." << Boxes("12", "", "", "") << 1 << 2 << true;
    QTest::newRow("digit inside a number stays")
        << Boxes("12", "", "", "") << 1 << 1 << "5" << Boxes("152", "", "", "") << 1 << 2 << false;
    // With the caret at the end of a full box, the 4 only moves the focus to the start of box 2
    // and is not inserted anywhere.
    QTest::newRow("digit after a full box hands over and is dropped")
        << Boxes("123", "", "", "") << 1 << 3 << "4" << Boxes("123", "", "", "") << 2 << 0 << false;
    QTest::newRow("third digit in the last box stays")
        << Boxes("1", "2", "3", "25") << 4 << 2 << "4" << Boxes("1", "2", "3", "254") << 4 << 3
        << false;
    // 256 is stored as 255, and three digits hand the focus to the empty box 2, so nothing is
    // selected there.
    QTest::newRow("number above 255 becomes 255")
        << Empty << 1 << 0 << "256" << Boxes("255", "", "", "") << 2 << 0 << false;
    // Only the digits 1 and 2 are accepted; the letters, the blank and the minus sign are refused.
    // With two characters the box does not hand over.
    QTest::newRow("letters and blanks are refused")
        << Empty << 1 << 0 << "a1b -2" << Boxes("12", "", "", "") << 1 << 2 << false;

    // Backspace
    QTest::newRow("backspace in an empty box goes back")
        << Boxes("1", "23", "", "") << 3 << 0 << "{BS}" << Boxes("1", "23", "", "") << 2 << 2
        << false;
    // The first backspace moves to the end of box 2 (caret 2); the second deletes the 3 there.
    QTest::newRow("second backspace deletes there")
        << Boxes("1", "23", "", "") << 3 << 0 << "{BS}{BS}" << Boxes("1", "2", "", "") << 2 << 1
        << false;
    // Trace: box 3 holds 4 with the caret at 1. The first backspace deletes it, the second moves
    // back to the end of box 2, and the third deletes 3, leaving 2 with the caret at 1.
    QTest::newRow("backspace in a box with text deletes only")
        << Boxes("1", "23", "4", "") << 3 << 1 << "{BS}{BS}{BS}" << Boxes("1", "2", "", "") << 2
        << 1 << false;
    QTest::newRow("backspace in the empty first box stays")
        << Empty << 1 << 0 << "{BS}" << Empty << 1 << 0 << false;

    // Arrows
    QTest::newRow("left at the start goes back to the end")
        << Boxes("1", "23", "", "") << 2 << 0 << "{Left}" << Boxes("1", "23", "", "") << 1 << 1
        << false;
    QTest::newRow("left inside a number moves the caret")
        << Boxes("1", "23", "", "") << 2 << 2 << "{Left}" << Boxes("1", "23", "", "") << 2 << 1
        << false;
    QTest::newRow("left in the first box stays") << Boxes("1", "", "", "") << 1 << 0 << "{Left}"
                                                 << Boxes("1", "", "", "") << 1 << 0 << false;
    QTest::newRow("right at the end goes on to the start")
        << Boxes("1", "23", "45", "") << 2 << 2 << "{Right}" << Boxes("1", "23", "45", "") << 3 << 0
        << false;
    QTest::newRow("right in the last box stays") << Boxes("1", "2", "3", "4") << 4 << 1 << "{Right}"
                                                 << Boxes("1", "2", "3", "4") << 4 << 1 << false;
    // Shift+Left with the caret at 0 has nothing to select and does not cross into box 1.
    QTest::newRow("shift+left selects inside the box")
        << Boxes("1", "23", "", "") << 2 << 0 << "{S-Left}" << Boxes("1", "23", "", "") << 2 << 0
        << false;
    QTest::newRow("shift+right selects inside the box")
        << Boxes("1", "23", "", "") << 2 << 2 << "{S-Right}" << Boxes("1", "23", "", "") << 2 << 2
        << false;
    QTest::newRow("ctrl+left stays in the box") << Boxes("1", "23", "", "") << 2 << 0 << "{C-Left}"
                                                << Boxes("1", "23", "", "") << 2 << 0 << false;
    // With box 2's text selected, Left stays in box 2 and leaves the caret at 1 with no selection.
    QTest::newRow("left over a selection stays in the box")
        << Boxes("1", "23", "", "") << 2 << -1 << "{Left}" << Boxes("1", "23", "", "") << 2 << 1
        << false;

    // Tab order, and leaving the control by Tab
    QTest::newRow("tab runs box 1 to box 4")
        << Boxes("1", "2", "3", "4") << 1 << 0 << "{Tab}{Tab}{Tab}" << Boxes("1", "2", "3", "4")
        << 4 << 1 << true;
    // Tab out of box 4 gives the focus to the other edit (0). Box 1's 01 becomes 1 and the empty
    // boxes become 0.
    QTest::newRow("tab out of box 4 leaves and normalises")
        << Boxes("01", "", "", "") << 4 << 0 << "{Tab}" << Boxes("1", "0", "0", "0") << 0 << 0
        << false;
}

void IpEditTest::keysMoveTheCaretBetweenBoxes()
{
    QFETCH(QStringList, before);
    QFETCH(int, box);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QStringList, after);
    QFETCH(int, focusBox);
    QFETCH(int, focusCursor);
    QFETCH(bool, selected);

    Harness h;
    QVERIFY(h.Ready());
    h.Prepare(before, box, cursor);
    // This confirms that Prepare put the focus where the row says, so a wrong result after typing
    // comes from the keys.
    QCOMPARE(h.FocusedBox(), box);
    h.Type(keys);
    QCOMPARE(h.Texts(), after);
    QCOMPARE(h.FocusedBox(), focusBox);
    // The cast works both for the boxes and for the other edit, since the boxes are used as
    // QLineEdit here too.
    auto *focus = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(focus);
    QCOMPARE(focus->cursorPosition(), focusCursor);
    QCOMPARE(focus->hasSelectedText(), selected);
    // The whole-text check applies only to boxes; for the other edit, only the selection flag is
    // compared.
    if (selected && focusBox > 0)
        QCOMPARE(focus->selectedText(), focus->text());
}

void IpEditTest::typingOnArrivalReplacesTheAddress_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("enter"); // how the focus comes in from the other edit
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("address");

    // Three ways in times four addresses makes twelve rows, each named after the way in.
    for (const char *enter : {"tab", "backtab", "page"}) {
        const QString how = QString::fromLatin1(enter);
        // If 10 were not replaced, typing 1 and 0 into it would mix with the shown address; the
        // row expects exactly the typed one.
        QTest::addRow("%s: two-digit first box", enter) << "10.77.0.2" << how << "10.77.0.61"
                                                        << "10.77.0.61";
        QTest::addRow("%s: full first box", enter) << "192.168.1.254" << how << "10.0.0.5"
                                                   << "10.0.0.5";
        QTest::addRow("%s: three-digit numbers typed straight on", enter)
            << "10.0.0.1" << how << "192.168.100.254"
            << "192.168.100.254";
        QTest::addRow("%s: into an empty control", enter) << "" << how << "172.16.5.9"
                                                          << "172.16.5.9";
    }
}

// Whatever the control shows when the focus comes into it is typed over: an address typed
// on arrival is the address, never mixed with the one shown.
void IpEditTest::typingOnArrivalReplacesTheAddress()
{
    QFETCH(QString, shown);
    QFETCH(QString, enter);
    QFETCH(QString, keys);
    QFETCH(QString, address);

    Harness h;
    QVERIFY(h.Ready());
    h.ip->SetAddress(shown);
    h.other->setFocus(Qt::OtherFocusReason);
    QCOMPARE(h.FocusedBox(), 0);
    // Backtab from the other edit must still land on box 1, as the check after this branch
    // requires.
    if (enter == QLatin1String("tab"))
        h.Type(QStringLiteral("{Tab}"));
    else if (enter == QLatin1String("backtab"))
        h.Type(QStringLiteral("{Backtab}"));
    else
        FocusEdit(h.ip->Edits.at(0)); // as a page gives it the focus on arrival
    QCOMPARE(h.FocusedBox(), 1);
    h.Type(keys);
    QCOMPARE(h.ip->GetAddress(), address);

    // A click puts the caret where the mouse is, and typing goes in there.
    h.other->setFocus(Qt::OtherFocusReason);
    h.ip->SetAddress(QStringLiteral("10.0.0.1"));
    QLineEdit *first = h.ip->Edits.at(0);
    // Clicking at x 1, half-way down box 1, puts the caret before its first digit without
    // selecting anything.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(1, first->height() / 2));
    QCOMPARE(h.FocusedBox(), 1);
    QVERIFY(!first->hasSelectedText());
    h.Type(QStringLiteral("1"));
    // 10 plus the inserted 1 gives three characters, which shows the click left nothing selected
    // to replace.
    QCOMPARE(first->text().size(), 3); // inserted at the caret, not typed over
}

void IpEditTest::pastedTextIsCleaned_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("viaProgram"); // set by the program instead of pasted

    // Rows with viaProgram false paste the clipboard text into box 2 after its text is set to
    // before; rows with true set the clipboard text directly.
    QTest::newRow("cut at the first non-digit") << ""
                                                << "3x9"
                                                << "3" << false;
    QTest::newRow("above 255") << ""
                               << "999"
                               << "255" << false;
    // The box's length limit cuts a paste first; what is left is a number that fits.
    QTest::newRow("longer than a box") << ""
                                       << "1234"
                                       << "123" << false;
    QTest::newRow("nothing numeric") << ""
                                     << "x9"
                                     << "" << false;
    QTest::newRow("appended to a number") << "2"
                                          << "7x"
                                          << "27" << false;
    QTest::newRow("set by the program") << ""
                                        << "12x"
                                        << "12" << true;
    QTest::newRow("set above 255 by the program") << ""
                                                  << "300"
                                                  << "255" << true;
}

void IpEditTest::pastedTextIsCleaned()
{
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);
    QFETCH(bool, viaProgram);

    Harness h;
    QVERIFY(h.Ready());
    h.Prepare(Boxes("", "", "", ""), 2, 0);
    TCenterEdit *box = h.ip->Edits.at(1);
    if (viaProgram) {
        box->setText(clipboard);
    } else {
        box->setText(before);
        QApplication::clipboard()->setText(clipboard);
        // This confirms the clipboard took the text, so the paste cannot insert whatever it held
        // before.
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
        h.Type(QStringLiteral("{C-V}"));
    }
    QCOMPARE(box->text(), after);
    // After cleaning, the caret sits at the end of the kept text and nothing is selected,
    // whichever path supplied the text.
    QCOMPARE(box->cursorPosition(), after.size());
    QVERIFY(!box->hasSelectedText());
    QCOMPARE(h.FocusedBox(), 2);
}

void IpEditTest::setAddressSplitsAndCleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("address");

    QTest::newRow("empty") << "" << Empty << "";
    QTest::newRow("blanks only") << "  " << Empty << "";
    QTest::newRow("four parts") << "192.168.1.254" << Boxes("192", "168", "1", "254")
                                << "192.168.1.254";
    QTest::newRow("three parts") << "1.2.3" << Boxes("1", "2", "3", "") << "1.2.3.0";
    // Each part is cleaned as a box would be: 300 becomes 255, and 12x is cut to 12.
    QTest::newRow("cleaned parts") << "300.12x.0.1" << Boxes("255", "12", "0", "1") << "255.12.0.1";
    QTest::newRow("blanks separate") << "1 2 3 4" << Boxes("1", "2", "3", "4") << "1.2.3.4";
    QTest::newRow("blanks around dots")
        << " 10 . 0 .0.\t7 " << Boxes("10", "0", "0", "7") << "10.0.0.7";
    QTest::newRow("fifth part ignored") << "1.2.3.4.5" << Boxes("1", "2", "3", "4") << "1.2.3.4";
    QTest::newRow("two dots enclose an empty part")
        << "1..3.4" << Boxes("1", "", "3", "4") << "1.0.3.4";
    // The quotes group 1 2 and 3.4 as two parts, which are then cut at the first non-digit to 1
    // and 3; boxes 3 and 4 stay empty.
    QTest::newRow("quoted parts hold dots and blanks")
        << "\"1 2\".\"3.4\"" << Boxes("1", "3", "", "") << "1.3.0.0";
    // The boxes keep 007 as it was typed, while GetAddress reports the number 7.
    QTest::newRow("leading zeros kept")
        << "007.0.10.1" << Boxes("007", "0", "10", "1") << "7.0.10.1";
    // Parts longer than a box: the number counts, not the characters that fit.
    QTest::newRow("longer than a box")
        << "0001.1234.5.6" << Boxes("1", "255", "5", "6") << "1.255.5.6";
}

void IpEditTest::setAddressSplitsAndCleans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, boxes);
    QFETCH(QString, address);

    TFrameIPEditRect ip;
    // The first address fills every box, so a row that expects empty boxes proves SetAddress
    // clears them.
    ip.SetAddress(QStringLiteral("9.9.9.9")); // every box is overwritten, empty or not
    ip.SetAddress(text);
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(ip.GetOctet(i), boxes.at(i - 1));
    QCOMPARE(ip.GetAddress(), address);
}

// GetOctet is 1-based and returns a box's raw text, so 020 keeps its zero; 0, 5 and -1 give an
// empty string.
void IpEditTest::getOctetReadsRawBoxes()
{
    TFrameIPEditRect ip;
    ip.SetAddress(QStringLiteral("10.020.3.4"));
    QCOMPARE(ip.GetOctet(2), QStringLiteral("020"));
    QCOMPARE(ip.GetOctet(4), QStringLiteral("4"));
    QVERIFY(ip.GetOctet(0).isEmpty());
    QVERIFY(ip.GetOctet(5).isEmpty());
    QVERIFY(ip.GetOctet(-1).isEmpty());
}

void IpEditTest::leavingTheControlNormalisesIt_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("leading zeros and empty boxes")
        << Boxes("007", "", "10", "") << Boxes("7", "0", "10", "0");
    QTest::newRow("box 4 empty") << Boxes("192", "168", "1", "") << Boxes("192", "168", "1", "0");
    QTest::newRow("all zeros") << Boxes("000", "00", "0", "") << Boxes("0", "0", "0", "0");
    // When all boxes are empty nothing is filled with 0, and GetAddress is then empty.
    QTest::newRow("all empty stays empty") << Empty << Empty;
}

void IpEditTest::leavingTheControlNormalisesIt()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    Harness h;
    QVERIFY(h.Ready());
    h.other->setFocus(Qt::OtherFocusReason);
    // The spies start after the other edit has the focus, so Prepare's move into box 1 counts as
    // exactly one entry.
    QSignalSpy entered(h.ip, &TFrameIPEditRect::Entered);
    QSignalSpy exited(h.ip, &TFrameIPEditRect::Exited);
    h.Prepare(before, 1, 0);
    QCOMPARE(entered.count(), 1);

    // Moving between its own boxes is not leaving.
    h.Type(QStringLiteral("{Tab}{Tab}{Tab}"));
    QCOMPARE(h.FocusedBox(), 4);
    // A mouse move back to box 2 also stays inside the control, so the texts are neither
    // normalised nor signalled.
    h.ip->Edits.at(1)->setFocus(Qt::MouseFocusReason);
    QCOMPARE(h.Texts(), before);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(exited.count(), 0);

    h.other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(h.Texts(), after);
    QCOMPARE(exited.count(), 1);
    // An empty first box only occurs in the all-empty row, where GetAddress returns an empty
    // string rather than dots.
    QCOMPARE(h.ip->GetAddress(), after.first().isEmpty() ? QString() : after.join(u'.'));

    // Back in from outside by Shift+Tab, which reaches the last box first: the address is
    // entered at its start, ready to be typed over.
    QTest::keyClick(h.window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(h.FocusedBox(), 1);
    // Box 1's whole text is selected, so the first key typed replaces the normalised address.
    QCOMPARE(h.ip->Edits.at(0)->selectedText(), h.ip->Edits.at(0)->text());
    QCOMPARE(entered.count(), 2);
    QCOMPARE(exited.count(), 1);
}

void IpEditTest::anotherWindowTakingTheFocusIsNotLeaving()
{
    Harness h;
    QVERIFY(h.Ready());
    QSignalSpy exited(h.ip, &TFrameIPEditRect::Exited);
    QSignalSpy entered(h.ip, &TFrameIPEditRect::Entered);
    // 007 is used because normalising would turn it into 7, which would show if leaving had
    // happened.
    h.Prepare(Boxes("007", "", "", ""), 1, 3);

    QWidget dialog;
    auto *edit = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus moves asynchronously once the dialog is active, so this comparison retries until
    // it holds.
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(h.Texts(), Boxes("007", "", "", ""));
    QCOMPARE(exited.count(), 0);

    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // Reactivating the window restores the focus to box 1 without a new Entered signal, since the
    // control was never left.
    QTRY_COMPARE(h.FocusedBox(), 1);
    QCOMPARE(entered.count(), 0);
    QCOMPARE(exited.count(), 0);
}

// A page that gives the control the focus while a message box is still active (as after a
// rule's message) has it come in when its window is active again: what the page's Entered
// handler then fills in (the mask proposal) is selected, ready to be typed over.
void IpEditTest::focusGivenWhileAnotherWindowIsActive()
{
    Harness h;
    QVERIFY(h.Ready());
    h.other->setFocus(Qt::OtherFocusReason);
    // The lambda captures h by reference, which is valid because h outlives every use here; using
    // h.ip as the context ties the connection to the control.
    connect(h.ip, &TFrameIPEditRect::Entered, h.ip, [&h] {
        if (h.ip->GetAddress().isEmpty())
            h.ip->SetAddress(QStringLiteral("255.0.0.0"));
    });
    QWidget box;
    box.show();
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));

    // The focus is given while box is the active window, so the control's entry waits until the
    // harness window is active again.
    FocusEdit(h.ip->Edits.at(0));
    box.hide();
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    QTRY_COMPARE(h.FocusedBox(), 1);
    // The handler found the control empty on entry and filled all four boxes before the selection
    // was made.
    QCOMPARE(h.Texts(), Boxes("255", "0", "0", "0"));
    QCOMPARE(h.ip->Edits.at(0)->selectedText(), QStringLiteral("255"));
    // Typing starts over the selected 255, so the result contains only the typed address.
    h.Type(QStringLiteral("255.255.255.0"));
    QCOMPARE(h.ip->GetAddress(), QStringLiteral("255.255.255.0"));
}

void IpEditTest::pageTabOrderMovesTheControlAsOne()
{
    // A page orders its controls after creating them; the boxes follow their control.
    Harness h;
    // This edit is added after the window is shown, so it needs its own show call.
    auto *first = new QLineEdit(&h.window);
    first->setGeometry(140, 10, 50, 21);
    first->show();
    QVERIFY(h.Ready());
    // The order is set on the control itself, not on its boxes; the loop below checks that the
    // boxes follow it as a group.
    QWidget::setTabOrder(first, h.ip);
    QWidget::setTabOrder(h.ip, h.other);
    first->setFocus(Qt::OtherFocusReason);
    // Focusing the control itself must land on box 1.
    h.ip->setFocus(Qt::OtherFocusReason); // focusing the control focuses its first box
    QCOMPARE(h.FocusedBox(), 1);
    first->setFocus(Qt::OtherFocusReason);
    // From first, Tab visits boxes 1 to 4 and then the other edit.
    for (int box : {1, 2, 3, 4, 0}) {
        h.Type(QStringLiteral("{Tab}"));
        QCOMPARE(h.FocusedBox(), box);
    }
}

void IpEditTest::disabledControlLooksDisabled()
{
    Harness h;
    QVERIFY(h.Ready());
    h.ip->SetAddress(QStringLiteral("1.2.3.4"));
    // The face beside box 1, and a corner of box 1 clear of its text.
    const auto face = [&] { return h.ip->grab().toImage().pixelColor(3, 10); };
    const auto boxFace = [&] { return h.ip->grab().toImage().pixelColor(7, 5); };
    QCOMPARE(face(), QColor(255, 255, 255));
    QCOMPARE(boxFace(), QColor(255, 255, 255));

    h.ip->SetEnabled(false);
    QVERIFY(!h.ip->isEnabled());
    QVERIFY(h.ip->ImgEnableBG->isHidden());
    QVERIFY(!h.ip->ImgDisableBG->isHidden());
    for (const TCenterEdit *box : h.ip->Edits) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->palette().color(QPalette::Base), QColor(192, 192, 192));
    }
    QCOMPARE(face(), QColor(192, 192, 192));
    QCOMPARE(boxFace(), QColor(192, 192, 192));
    // Disabling changes only the look and the enabled state, not the address held.
    QCOMPARE(h.ip->GetAddress(), QStringLiteral("1.2.3.4"));

    h.ip->SetEnabled(true);
    QVERIFY(h.ip->isEnabled());
    QVERIFY(!h.ip->ImgEnableBG->isHidden());
    QVERIFY(h.ip->ImgDisableBG->isHidden());
    // Box 3 is checked as a sample that the white base is restored on re-enabling.
    QCOMPARE(h.ip->Edits.at(2)->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(face(), QColor(255, 255, 255));
}

void IpEditTest::accessibleNamesFollowTheCaption()
{
    TFrameIPEditRect ip;
    // With no caption set, a box's accessible name is box followed by its 1-based number.
    QCOMPARE(ip.Edits.at(0)->accessibleName(), QStringLiteral("box 1"));
    ip.SetAccessibleCaption(QStringLiteral("IP Address:"));
    QCOMPARE(ip.accessibleName(), QStringLiteral("IP Address:"));
    // Once a caption is set, each box name is the caption, a blank and the default name, while the
    // control's own name is the caption alone.
    QCOMPARE(ip.Edits.at(1)->accessibleName(), QStringLiteral("IP Address: box 2"));
    QCOMPARE(ip.Edits.at(3)->accessibleName(), QStringLiteral("IP Address: box 4"));
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(IpEditTest)
#include "ipedit_test.moc"
