/*
 * Tests the helpers that apply INI texts, places and visibility to Qt forms, together with the
 * small focus, combo and wait helpers. TestWindow builds a form shaped like the wizard's windows.
 * WriteIni writes INI text to a temporary file that CIniFile then reads. Each helper is checked
 * against the form's designed state. The wait tests measure wall-clock time and, through
 * getrusage, processor time, to show that waiting does not spin. Qt Test runs slots in declaration
 * order, so the quit test must stay last.
 */
#include "app/ThreadIni.h"
#include "app/utility.h"
#include "wizard/FormHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// A window laid out the way the wizard's windows are: named controls at fixed places, a
// menu item, and an embedded page that owns its own controls.
struct TestWindow {
    // Every control gets the same place, 11,12,50,20, so any change made from the INI shows. The
    // page is marked as owning its components before its children are added.
    TestWindow()
    {
        window = std::make_unique<QWidget>();
        QWidget *w = window.get();
        w->setObjectName(QStringLiteral("FormTest"));
        w->setWindowTitle(QStringLiteral("Designed"));
        w->resize(400, 300);
        title = Make<QLabel>(w, "LbTitle", "Title");
        agree = Make<QCheckBox>(w, "ChkAgree", "Agree");
        list = Make<QTreeWidget>(w, "LvList");
        list->setHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        devices = Make<QTreeWidget>(w, "LvDevices");
        devices->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("MAC")});
        devices->setProperty("qrxOwnerDrawList", true);
        next = Make<QPushButton>(w, "BtnNext", "Next");
        wps = Make<QRadioButton>(w, "RBtnWPS", "WPS");
        mode = Make<QGroupBox>(w, "GBoxMode");
        mode->setTitle(QStringLiteral("Mode"));
        manual = Make<QRadioButton>(mode, "RBtnManual", "Manual");
        other = Make<QGroupBox>(w, "GBoxOther");
        other->setTitle(QStringLiteral("Other"));
        help = new QAction(QStringLiteral("Help"), w);
        help->setObjectName(QStringLiteral("MnuHelp"));
        edit = Make<QLineEdit>(w, "EdtName", "keep");
        page = Make<QWidget>(w, "FramePage1");
        MarkOwnsComponents(page);
        inner = Make<QLabel>(page, "LbInner", "Inner");
        innerButton = Make<QPushButton>(page, "BtnInner", "Inner button");
        hidden = Make<QLabel>(w, "LbHidden", "Hidden");
        hidden->hide();
        for (QWidget *c :
             std::initializer_list<QWidget *> {title, agree, list, devices, next, wps, mode, manual,
                                               other, edit, page, inner, innerButton, hidden})
            c->setGeometry(11, 12, 50, 20);
    }

    // The requires check passes text only to types that have setText; a QTreeWidget, QGroupBox or
    // plain QWidget keeps its default even if text is given. A null text leaves the default too.
    template<class T> T *Make(QWidget *parent, const char *name, const char *text = nullptr)
    {
        T *widget = new T(parent);
        widget->setObjectName(QString::fromLatin1(name));
        if constexpr (requires(T * t) { t->setText(QString()); }) {
            if (text)
                widget->setText(QString::fromLatin1(text));
        }
        return widget;
    }

    std::unique_ptr<QWidget> window;
    QLabel *title, *inner, *hidden;
    QCheckBox *agree;
    QTreeWidget *list, *devices;
    QPushButton *next, *innerButton;
    QRadioButton *wps, *manual;
    QGroupBox *mode, *other;
    QAction *help;
    QLineEdit *edit;
    QWidget *page;
};

// Returns the process's user plus system processor time in seconds, from whole seconds and
// microseconds.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

class FormHelpersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Each call writes to the same path and truncates it, so a test sees only its own INI; a
    // failed open aborts the run.
    QString WriteIni(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("qrx-setup.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

private Q_SLOTS:
    void ownedComponentsStopAtEmbeddedPages()
    {
        TestWindow t;
        QStringList names;
        // Unnamed objects and Qt's internal "qt_" children are skipped. The expected list is in
        // creation order. It includes the action and the hidden label, and it includes RBtnManual
        // because the group box does not own components. It leaves out LbInner and BtnInner, which
        // the marked page owns.
        for (QObject *o : OwnedComponents(t.window.get())) {
            if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")))
                names.append(o->objectName());
        }
        QCOMPARE(
            names,
            (QStringList {u"LbTitle"_s, u"ChkAgree"_s, u"LvList"_s, u"LvDevices"_s, u"BtnNext"_s,
                          u"RBtnWPS"_s, u"GBoxMode"_s, u"RBtnManual"_s, u"GBoxOther"_s,
                          u"MnuHelp"_s, u"EdtName"_s, u"FramePage1"_s, u"LbHidden"_s}));
        QVERIFY(OwnsComponents(t.page));
        QVERIFY(!OwnsComponents(t.mode));
        QVERIFY(OwnedComponents(t.page).contains(t.inner));
    }

    void formTextsFromIni()
    {
        TestWindow t;
        // ChkAgree= is present but empty. LvList has no Col1 key. LvDevices is an owner-drawn
        // list, so its key must not apply. LbInner belongs to the page, so the window load leaves
        // it alone.
        CIniFile ini(WriteIni("[FormTest]\nFormTest=Window Caption\nLbTitle=New Title\n"
                              "ChkAgree=\nLvList_Col0=First\nLvList_Col2=Third\n"
                              "LvDevices_Col0=Changed\nBtnNext=Continue\nRBtnWPS=Push\n"
                              "GBoxMode=Method\nRBtnManual=By hand\nMnuHelp=Assist\n"
                              "EdtName=changed\nLbInner=not for the page\nLbHidden=Shown text\n"));
        LoadFormTexts(t.window.get(), QStringLiteral("FormTest"), &ini);
        QCOMPARE(t.window->windowTitle(), QStringLiteral("Window Caption"));
        QCOMPARE(t.title->text(), QStringLiteral("New Title"));
        QCOMPARE(t.agree->text(), QString()); // present but empty empties the text
        QCOMPARE(t.list->headerItem()->text(0), QStringLiteral("First"));
        QCOMPARE(t.list->headerItem()->text(1), QStringLiteral("B"));
        QCOMPARE(t.list->headerItem()->text(2), QStringLiteral("Third"));
        QCOMPARE(t.devices->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(t.next->text(), QStringLiteral("Continue"));
        QCOMPARE(t.wps->text(), QStringLiteral("Push"));
        QCOMPARE(t.mode->title(), QStringLiteral(" Method "));
        QCOMPARE(t.other->title(), QStringLiteral(" Other ")); // padded even without a key
        QCOMPARE(t.manual->text(), QStringLiteral("By hand"));
        QCOMPARE(t.help->text(), QStringLiteral("Assist"));
        QCOMPARE(t.edit->text(), QStringLiteral("keep"));
        QCOMPARE(t.inner->text(), QStringLiteral("Inner"));
        QCOMPARE(t.hidden->text(), QStringLiteral("Shown text"));

        // The page reads its own section when the page base loads it.
        LoadFormTexts(t.page, QStringLiteral("FormTest"), &ini);
        QCOMPARE(t.inner->text(), QStringLiteral("not for the page"));

        // Without a reader nothing changes.
        TestWindow u;
        LoadFormTexts(u.window.get(), QStringLiteral("FormTest"), nullptr);
        QCOMPARE(u.title->text(), QStringLiteral("Title"));
    }

    void ctrlLayoutFromIni()
    {
        TestWindow t;
        // BtnInner=100,100 in the window's section is ignored, because the page owns that button
        // and its own section decides. The same holds for LbInner=1 under the Visible section,
        // which the page's 0 overrides. In the Visible section, 1 shows a control, and 0 hides a
        // control or an action.
        CIniFile ini(WriteIni("[FormTest_CtrlPos]\nLbTitle=10,20,30,40\nBtnNext= 5 \n"
                              "RBtnWPS=   \nChkAgree=7,8\nGBoxMode=1,2,3,4,5,6\n"
                              "FramePage1=50,60\nBtnInner=100,100\nEdtName=x,y\n"
                              "[FormTest_FramePage1_CtrlPos]\nBtnInner=1,2,3,4\n"
                              "[FormTest_Visible]\nLbHidden=1\nBtnNext=0\nMnuHelp=0\n"
                              "LbInner=1\n"
                              "[FormTest_FramePage1_Visible]\nLbInner=0\n"));
        LoadCtrlLayout(t.window.get(), QStringLiteral("FormTest"), &ini);
        QCOMPARE(t.title->geometry(), QRect(10, 20, 30, 40));
        QCOMPARE(t.next->geometry(), QRect(5, 12, 50, 20)); // one number: the left edge only
        QCOMPARE(t.wps->geometry(), QRect(11, 12, 50, 20)); // blanks change nothing
        QCOMPARE(t.agree->geometry(), QRect(7, 8, 50, 20)); // two numbers keep the size
        QCOMPARE(t.mode->geometry(), QRect(1, 2, 3, 4)); // later numbers are ignored
        QCOMPARE(t.edit->geometry(), QRect(11, 12, 50, 20)); // no number at all
        QCOMPARE(t.page->geometry(), QRect(50, 60, 50, 20));
        QCOMPARE(t.innerButton->geometry(), QRect(1, 2, 3, 4)); // from the page's own section
        QVERIFY(!t.hidden->isHidden());
        QVERIFY(t.next->isHidden());
        QVERIFY(!t.help->isVisible());
        QVERIFY(t.inner->isHidden());
        QVERIFY(!t.title->isHidden());
    }

    void ctrlLayoutWithoutVisibleSectionKeepsVisibility()
    {
        // The INI has no Visible section, and the loop checks both a window that is not yet shown
        // and one already shown.
        CIniFile ini(WriteIni("[FormTest_CtrlPos]\nLbTitle=1,1\n"));
        for (bool shownFirst : {false, true}) {
            TestWindow t;
            if (shownFirst) {
                t.window->show();
                QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
            }
            // Records every child's hidden flag first, so any change made by the load shows up.
            QList<QWidget *> widgets = t.window->findChildren<QWidget *>();
            QList<bool> before;
            for (QWidget *w : widgets)
                before.append(w->isHidden());
            LoadCtrlLayout(t.window.get(), QStringLiteral("FormTest"), &ini);
            for (int i = 0; i < widgets.size(); ++i)
                QCOMPARE(widgets[i]->isHidden(), before[i]);
            QVERIFY(t.help->isVisible());
            t.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
            QVERIFY(t.next->isVisible());
            QVERIFY(t.inner->isVisible());
            QVERIFY(!t.hidden->isVisible());
            // The place from CtrlPos is still applied, even though visibility is left alone.
            QCOMPARE(t.title->pos(), QPoint(1, 1));
        }
    }

    void selectComboByValue()
    {
        QComboBox combo;
        combo.addItem(QStringLiteral("a"), 10);
        combo.addItem(QStringLiteral("b"), 20);
        combo.addItem(QStringLiteral("c")); // no value
        combo.addItem(QStringLiteral("d"), 20);
        combo.addItem(QStringLiteral("e"), 0);
        // Two items carry 20, and the first one, at index 1, wins.
        QVERIFY(SelectComboByValue(&combo, 20));
        QCOMPARE(combo.currentIndex(), 1);
        // A value no item carries returns false and keeps the current item.
        QVERIFY(!SelectComboByValue(&combo, 99));
        QCOMPARE(combo.currentIndex(), 1);
        QVERIFY(SelectComboByValue(&combo, 0));
        // Value 0 matches the item with data 0 at index 4, not the item at index 2, which has no
        // data at all.
        QCOMPARE(combo.currentIndex(), 4); // the item without a value does not carry 0
        QVERIFY(!SelectComboByValue(nullptr, 0));
    }

    void focusEdit()
    {
        QWidget window;
        auto *first = new QLineEdit(&window);
        auto *second = new QLineEdit(&window);
        auto *disabled = new QLineEdit(&window);
        auto *hiddenEdit = new QLineEdit(&window);
        second->move(0, 30);
        disabled->setEnabled(false);
        hiddenEdit->hide();

        // Before the window is shown, FocusEdit does nothing; a null pointer is also accepted
        // without effect.
        FocusEdit(second); // the window is not shown yet: nothing happens
        QCOMPARE(window.focusWidget(), nullptr);
        FocusEdit(nullptr);

        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        FocusEdit(second);
        QCOMPARE(QApplication::focusWidget(), second);
        // Typing proves that keyboard input now reaches the second box and not the first.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(second->text(), QStringLiteral("abc"));
        QCOMPARE(first->text(), QString());
        // A disabled or hidden box is refused, and the focus stays on the second box.
        FocusEdit(disabled);
        FocusEdit(hiddenEdit);
        QCOMPARE(QApplication::focusWidget(), second);
    }

    void waitWithMessagesZeroReturnsAtOnce()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&fired] { fired = true; });
        // Zero returns true at once without dispatching anything; the pending zero-delay timer
        // fires only later, under QTRY.
        QVERIFY(WaitWithMessages(0));
        QVERIFY(!fired); // no event was dispatched
        QTRY_VERIFY(fired);
    }

    void waitWithMessagesKeepsEventsGoingWithoutSpinning()
    {
        bool timerFired = false;
        bool postedRan = false;
        QTimer::singleShot(20, this, [&timerFired] { timerFired = true; });
        QMetaObject::invokeMethod(
            this, [&postedRan] { postedRan = true; }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = CpuSeconds();
        // Within 300 ms both the 20 ms timer and the queued call must run, the wait must last the
        // full time, and it must use under 0.1 s of processor time.
        QVERIFY(WaitWithMessages(300));
        const double cpuUsed = CpuSeconds() - cpuBefore;
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(timerFired);
        QVERIFY(postedRan);
        // A busy loop would burn about 0.3 s of processor time.
        QVERIFY2(cpuUsed < 0.1, qPrintable(QString::number(cpuUsed)));
    }

    void waitWithMessagesNests()
    {
        QElapsedTimer clock;
        clock.start();
        qint64 innerDone = -1;
        // The inner wait starts at about 10 ms and lasts 50 ms, so it ends at 60 ms or later. The
        // outer 100 ms wait must still run its full time around it.
        QTimer::singleShot(10, this, [&] {
            WaitWithMessages(50);
            innerDone = clock.elapsed();
        });
        WaitWithMessages(100);
        QVERIFY(innerDone >= 60);
        QVERIFY(clock.elapsed() >= 100);
    }

    // Last of all: once the application was told to quit, every new event loop ends at once,
    // and the wait sleeps out its time instead of spinning through loop after loop.
    void waitWithMessagesAfterQuitSleeps()
    {
        // After exit(0), every new event loop returns at once. Any later test would run in that
        // state, which is why this test stays last.
        QCoreApplication::exit(0);
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = CpuSeconds();
        QVERIFY(WaitWithMessages(300));
        const double cpuUsed = CpuSeconds() - cpuBefore;
        QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(cpuUsed < 0.1, qPrintable(QString::number(cpuUsed)));
    }
};

QTEST_MAIN(FormHelpersTest)
#include "form_helpers_test.moc"
