/*
 * Drives the progress form TFormProgress through whole runs of ShowCentered, whose modal wait is
 * paced by the TimerProc timer and counted by TickCounter. The work is the OnStart callback, which
 * the form calls on the first tick. Tests end a run with SetModalResult, from OnStart or from
 * their own timeout slots, or let the tick limit end it. initTestCase loads an INI with the form's
 * texts into GlobalVar, publishes a built-in resource set through FormRes and sets a 1 ms tick so
 * runs are quick. Direct TimerProcTimer calls check the bar and caption outside a run, with
 * Remaining supplying a wait for the countdown test.
 */
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "wizard/UFormProgress.h"
#include "wizard/UFormRes.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

class ProgressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void layoutAndTexts();
    void firstTickStartsTheWorkOnce();
    void shownAgainKeepsTheRun();
    void workThatFinishesAtOnceClosesOnTheFirstTick();
    void nobodyClosingItEndsWithCancelAfter1500Ticks();
    void userCannotCloseIt();
    void centresOnThePagesWindow_data();
    void centresOnThePagesWindow();
    void errorOfTheWorkReturnsZero();
    void progressWrapsAfterAFullSweep();
    void countsDownTheWaitItStandsFor();

private:
    // Owns the resource set that FormRes points at while the tests run.
    std::unique_ptr<TFormRes> holder;
    QTemporaryDir dir;
};

void ProgressTest::initTestCase()
{
    QFile ini(dir.filePath(QStringLiteral("qrx-setup.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The INI uses CRLF line ends. AppTitle becomes the form's title, LbWait its caption and
    // SecondsLeft the countdown text, with %1 standing for the seconds.
    ini.write("[Product]\r\nAppTitle=QRX Setup\r\n[FormProgress]\r\nLbWait=Working...\r\n"
              "SecondsLeft=%1 s to go\r\n");
    ini.close();
    // Given the path without the .ini suffix that the written file carries.
    GlobalVar.Load(dir.filePath(QStringLiteral("qrx-setup")));
    holder = std::make_unique<TFormRes>(TFormRes::BuiltInOnly {});
    FormRes = holder.get();
    // Fast ticks keep the tests short; the tick rules do not depend on the interval.
    TFormProgress::SetTimerIntervalOverride(1);
}

void ProgressTest::cleanupTestCase()
{
    TFormProgress::SetTimerIntervalOverride(0);
    // FormRes is cleared before the holder destroys the resources, so the global never points at a
    // freed object.
    FormRes = nullptr;
    holder.reset();
}

void ProgressTest::cleanup()
{
    // Runs after each test function and each data row, so no main window set by one test reaches
    // the next.
    SetMainWindow(nullptr);
}

void ProgressTest::layoutAndTexts()
{
    // Override 0 around construction lets this form keep the 200 ms interval it reports below. The
    // interval is fixed when the form is built, because 1 is back in place before the checks.
    TFormProgress::SetTimerIntervalOverride(0);
    TFormProgress form;
    TFormProgress::SetTimerIntervalOverride(1);
    QCOMPARE(form.objectName(), QStringLiteral("FormProgress"));
    QCOMPARE(form.size(), QSize(190, 50));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("QRX Setup"));
    QCOMPARE(form.LbWait->text(), QStringLiteral("Working..."));
    QVERIFY(form.LbWait->font().bold());
    QCOMPARE(form.LbWait->geometry(), QRect(20, 8, 150, 13));
    QCOMPARE(form.ProgressBar1->geometry(), QRect(20, 25, 150, 17));
    QCOMPARE(form.ProgressBar1->minimum(), 0);
    QCOMPARE(form.ProgressBar1->maximum(), 100);
    QCOMPARE(form.ImgBG->geometry(), QRect(0, 0, 190, 50));
    // Both images are converted to one pixel format, so only the pixels are compared.
    QCOMPARE(
        form.ImgBG->pixmap().toImage().convertToFormat(QImage::Format_RGB888),
        FormRes->Image(QStringLiteral("ImgBGProgress")).convertToFormat(QImage::Format_RGB888));
    QCOMPARE(form.TimerProc->interval(), 200);
    QVERIFY(!form.TimerProc->isActive());
    // Nothing runs before ShowCentered: the timer is idle and no tick has been counted.
    QCOMPARE(form.TickCounter(), 0u);
}

void ProgressTest::firstTickStartsTheWorkOnce()
{
    TFormProgress form;
    int starts = 0;
    bool timerStoppedDuringWork = false;
    form.OnStart = [&] {
        ++starts;
        // OnStart sees the timer stopped and the counter at 1, so no tick arrives while the work
        // runs.
        timerStoppedDuringWork = !form.TimerProc->isActive() && form.TickCounter() == 1;
    };
    // The page answers later, from its message handler; here after a few more ticks.
    connect(form.TimerProc, &QTimer::timeout, &form, [&] {
        // Stands in for the page answering later. The run ends on tick 10, and no further tick is
        // counted.
        if (form.TickCounter() >= 10)
            form.SetModalResult(mrOK);
    });
    QCOMPARE(form.ShowCentered(nullptr), int(mrOK));
    QCOMPARE(starts, 1);
    QVERIFY(timerStoppedDuringWork);
    QCOMPARE(form.TickCounter(), 10u);
    // After the run, the form is hidden and its timer stopped.
    QVERIFY(!form.isVisible());
    QVERIFY(!form.TimerProc->isActive());
}

// Shown again during a run (restored after being minimised), the wait goes on: the work is not
// started a second time and the limit is not restarted.
void ProgressTest::shownAgainKeepsTheRun()
{
    TFormProgress form;
    int starts = 0;
    uint32_t ticksBefore = 0;
    form.OnStart = [&] { ++starts; };
    connect(form.TimerProc, &QTimer::timeout, &form, [&] {
        // ticksBefore makes the restore happen only once, at tick 5.
        if (form.TickCounter() == 5 && ticksBefore == 0) {
            ticksBefore = form.TickCounter();
            form.showMinimized();
            form.showNormal();
            QShowEvent restored; // what the window receives when it is mapped again
            QCoreApplication::sendEvent(&form, &restored);
        } else if (form.TickCounter() >= 20) {
            form.SetModalResult(mrOK);
        }
    });
    QCOMPARE(form.ShowCentered(nullptr), int(mrOK));
    QCOMPARE(starts, 1);
    QCOMPARE(ticksBefore, 5u);
    // The count went on to 20 instead of restarting after the restore.
    QCOMPARE(form.TickCounter(), 20u);
    // A new run starts its work afresh.
    connect(form.TimerProc, &QTimer::timeout, &form, [&] { form.SetModalResult(mrCancel); });
    QCOMPARE(form.ShowCentered(nullptr), int(mrCancel));
    QCOMPARE(starts, 2);
}

void ProgressTest::workThatFinishesAtOnceClosesOnTheFirstTick()
{
    TFormProgress form;
    int starts = 0;
    form.OnStart = [&] {
        ++starts;
        // Setting the result inside OnStart ends the run on tick 1. No second tick is counted, and
        // the timer is stopped.
        form.SetModalResult(mrCancel);
    };
    QCOMPARE(form.ShowCentered(nullptr), int(mrCancel));
    QCOMPARE(starts, 1);
    QCOMPARE(form.TickCounter(), 1u);
    QVERIFY(!form.TimerProc->isActive());
}

void ProgressTest::nobodyClosingItEndsWithCancelAfter1500Ticks()
{
    TFormProgress form;
    int starts = 0;
    form.OnStart = [&] { ++starts; };
    QCOMPARE(form.ShowCentered(nullptr), int(mrCancel));
    QCOMPARE(starts, 1);
    // Tick 1 starts the work, ticks 2..1501 count; the count past 1500 ends the wait.
    QCOMPARE(form.TickCounter(), 1501u);
    // At the default 200 ms interval, the 1500 counted ticks make 300 seconds. ModalResult also
    // reports the cancel.
    QCOMPARE(form.ModalResult(), int(mrCancel));
}

void ProgressTest::userCannotCloseIt()
{
    TFormProgress form;
    bool stillShown = false;
    form.OnStart = [&] {
        // Alt+F4, Escape and close() are all tried while the run goes on; the form stays visible,
        // and only SetModalResult ends the run.
        QTest::keyClick(&form, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(&form, Qt::Key_Escape);
        form.close();
        stillShown = form.isVisible();
        form.SetModalResult(mrOK);
    };
    QCOMPARE(form.ShowCentered(nullptr), int(mrOK));
    QVERIFY(stillShown);
}

void ProgressTest::centresOnThePagesWindow_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QPoint>("expected");
    // left + (width - 190) / 2, top + (height - 50) / 2, truncated toward zero.
    QTest::newRow("wizard") << QRect(100, 50, 600, 450) << QPoint(305, 250);
    QTest::newRow("odd sizes") << QRect(10, 20, 301, 101) << QPoint(65, 45);
    // Truncation toward zero matters when the owner is smaller: (101 - 190) / 2 is -44, not -45,
    // giving 156, and (21 - 50) / 2 is -14, giving 186.
    QTest::newRow("smaller than the window") << QRect(200, 200, 101, 21) << QPoint(156, 186);
}

void ProgressTest::centresOnThePagesWindow()
{
    QFETCH(QRect, owner);
    QFETCH(QPoint, expected);
    QWidget window;
    window.setGeometry(owner);
    QWidget *page = new QWidget(&window);
    // The page is a child at y 104, but the expected points come from the whole window's rect, not
    // the page's.
    page->setGeometry(0, 104, 600, 323);

    TFormProgress form;
    QPoint at;
    form.OnStart = [&] {
        // Read in OnStart, on the first tick, once the form has been placed.
        at = form.pos();
        form.SetModalResult(mrOK);
    };
    QCOMPARE(form.ShowCentered(page), int(mrOK));
    QCOMPARE(at, expected);

    // A page that is not in a window of its own is centred on the main window.
    QWidget main;
    main.setGeometry(owner);
    // cleanup() clears this main window again after each row.
    SetMainWindow(&main);
    TFormProgress second;
    second.OnStart = [&] {
        at = second.pos();
        second.SetModalResult(mrOK);
    };
    QCOMPARE(second.ShowCentered(nullptr), int(mrOK));
    QCOMPARE(at, expected);
}

void ProgressTest::errorOfTheWorkReturnsZero()
{
    TFormProgress form;
    // An exception from the work does not leave ShowCentered. The run ends with 0, which is
    // neither mrOK nor mrCancel, with the form hidden and its timer stopped.
    form.OnStart = [] { throw std::runtime_error("socket gone"); };
    QCOMPARE(form.ShowCentered(nullptr), 0);
    QVERIFY(!form.isVisible());
    QVERIFY(!form.TimerProc->isActive());
}

void ProgressTest::progressWrapsAfterAFullSweep()
{
    TFormProgress form;
    QCOMPARE(form.ProgressBar1->value(), 0);
    // Without Remaining set, each tick steps the bar by one. 100 ticks reach the maximum and the
    // 101st wraps to 0, so one sweep spans 101 values.
    for (int i = 0; i < 100; ++i)
        form.TimerProcTimer();
    QCOMPARE(form.ProgressBar1->value(), 100);
    form.TimerProcTimer();
    QCOMPARE(form.ProgressBar1->value(), 0);
    form.TimerProcTimer();
    QCOMPARE(form.ProgressBar1->value(), 1);
}

// Given a wait, the bar shows the share of it that has passed and the label the whole seconds
// left (rounded up, in the INI's words); without one, the bar cycles under the plain caption.
void ProgressTest::countsDownTheWaitItStandsFor()
{
    TFormProgress form;
    int length = 35000;
    int left = 35000;
    bool waiting = true;
    // Remaining reports the wait's full length and the part left, in milliseconds, and returns
    // whether a wait is going on.
    form.Remaining = [&](int &l, int &r) {
        l = length;
        r = left;
        return waiting;
    };
    // The instruction becomes the form's accessible description.
    form.SetInstruction(QStringLiteral("Press the button on the client."));
    QCOMPARE(form.accessibleDescription(), QStringLiteral("Press the button on the client."));
    // With 34001 of 35000 ms left, 999 ms have passed, which is 2.85 per cent, shown as 2; the
    // 34.001 s left round up to 35. Likewise 17500 ms left give 50 and 18 s, and 1 ms left gives
    // 99 and 1 s.
    const struct {
        int left;
        int value;
        const char *label;
    } steps[] = {{35000, 0, "Working... 35 s to go"},
                 {34001, 2, "Working... 35 s to go"},
                 {17500, 50, "Working... 18 s to go"},
                 {1, 99, "Working... 1 s to go"},
                 {0, 100, "Working... 0 s to go"}};
    for (const auto &step : steps) {
        left = step.left;
        form.TimerProcTimer();
        QCOMPARE(form.ProgressBar1->value(), step.value);
        QCOMPARE(form.LbWait->text(), QString::fromLatin1(step.label));
    }
    // After the last step, the bar's accessible name is the plain caption and its description is
    // the seconds text alone.
    QCOMPARE(form.ProgressBar1->accessibleName(), QStringLiteral("Working..."));
    QCOMPARE(form.ProgressBar1->accessibleDescription(), QStringLiteral("0 s to go"));
    // A longer wait begins (a retry): counted from its own length.
    length = 90000;
    left = 90000;
    // The share is counted from the new 90000 ms length, so the bar drops back to 0.
    form.TimerProcTimer();
    QCOMPARE(form.ProgressBar1->value(), 0);
    QCOMPARE(form.LbWait->text(), QStringLiteral("Working... 90 s to go"));
    waiting = false;
    // With no wait, the caption returns to the plain text and the bar cycles on, one step up from
    // 0.
    form.TimerProcTimer();
    QCOMPARE(form.ProgressBar1->value(), 1);
    QCOMPARE(form.LbWait->text(), QStringLiteral("Working..."));
}

// QTEST_MAIN builds the application object and runs the private slots in order, with cleanup after
// each.
QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
