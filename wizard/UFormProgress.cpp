#include "wizard/UFormProgress.h"

#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "wizard/FormHelpers.h"
#include "wizard/UFormRes.h"
#include "wizard/desktop/ProductFonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <exception>

namespace {
int timerIntervalOverride = 0;
}

void TFormProgress::SetTimerIntervalOverride(int milliseconds)
{
    timerIntervalOverride = milliseconds > 0 ? milliseconds : 0;
}

TFormProgress::TFormProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormProgress"));
    setFixedSize(190, 50);
    setFont(ProductFont(8));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ImgBG = new QLabel(this);
    ImgBG->setObjectName(QStringLiteral("ImgBG"));
    ImgBG->setGeometry(0, 0, 190, 50);
    ImgBG->setScaledContents(true);

    LbWait = new QLabel(QStringLiteral("Please wait..."), this);
    LbWait->setObjectName(QStringLiteral("LbWait"));
    LbWait->setGeometry(20, 8, 150, 13);
    QFont bold = font();
    bold.setBold(true);
    LbWait->setFont(bold);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 25, 150, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    TimerProc = new QTimer(this);
    TimerProc->setObjectName(QStringLiteral("TimerProc"));
    TimerProc->setInterval(timerIntervalOverride > 0 ? timerIntervalOverride : TimerInterval);
    connect(TimerProc, &QTimer::timeout, this, &TFormProgress::TimerProcTimer);

    setWindowTitle(GlobalVar.AppTitle);
    {
        IniLock lock(*GlobalVar.Ini());
        LoadFormTexts(this, QStringLiteral("FormProgress"), lock.get());
    }
    waitCaption = LbWait->text();
    secondsLeft = GlobalVar.ReadString(QStringLiteral("FormProgress"),
                                       QStringLiteral("SecondsLeft"), QStringLiteral("%1 s left"));
    setAccessibleName(waitCaption);
    ProgressBar1->setAccessibleName(waitCaption);
    ImgBG->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgBGProgress"))));
    {
        IniLock lock(*GlobalVar.Ini());
        LoadCtrlLayout(this, QStringLiteral("FormProgress"), lock.get());
    }
    OnStart = nullptr;
}

TFormProgress::~TFormProgress() = default;

int TFormProgress::ShowCentered(QWidget *page)
{
    try {
        QWidget *owner = page ? page->window() : nullptr;
        if (!owner || owner == this || !owner->isWindow())
            owner = qobject_cast<QWidget *>(MainWindow());
        if (owner) {
            const QRect frame = owner->geometry();
            // Integer division truncating toward zero, also for a window larger than its owner.
            const int top = frame.top() + (frame.height() - height()) / 2;
            const int left = frame.left() + (frame.width() - width()) / 2;
            move(left, top);
        }
        modalResult = 0;
        tickCounter = 0; // the work starts on the first tick of this run
        return exec();
    } catch (const std::exception &) {
        return 0;
    } catch (...) {
        return 0;
    }
}

void TFormProgress::SetModalResult(int result)
{
    modalResult = result;
    if (result != 0) {
        TimerProc->stop();
        QDialog::done(result);
    }
}

void TFormProgress::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown again after being minimised, the wait goes on where it was: the work has started
    // once per run, and the limit keeps counting.
    if (modalResult == 0 && !startRunning && !TimerProc->isActive())
        TimerProc->start();
}

void TFormProgress::SetInstruction(const QString &text)
{
    setAccessibleDescription(text);
}

void TFormProgress::ShowTimeLeft()
{
    int length = 0;
    int left = 0;
    if (!Remaining || !Remaining(length, left) || length <= 0) {
        // Nothing to count down: a full sweep takes 100 ticks, past the end the bar starts
        // again.
        int value = ProgressBar1->value() + 1;
        if (value > ProgressBar1->maximum())
            value = ProgressBar1->minimum();
        ProgressBar1->setValue(value);
        if (LbWait->text() != waitCaption)
            LbWait->setText(waitCaption);
        ProgressBar1->setAccessibleDescription(QString());
        return;
    }
    left = std::clamp(left, 0, length);
    ProgressBar1->setValue(
        static_cast<int>(int64_t(length - left) * ProgressBar1->maximum() / length));
    // Whole seconds, rounded up: "0 s" only when the wait is over.
    const QString seconds
        = QString(secondsLeft).replace(QStringLiteral("%1"), QString::number((left + 999) / 1000));
    const QString text = waitCaption + QLatin1Char(' ') + seconds;
    if (LbWait->text() != text) {
        LbWait->setText(text);
        ProgressBar1->setAccessibleDescription(seconds);
    }
}

void TFormProgress::TimerProcTimer()
{
    ShowTimeLeft();

    if (tickCounter == 0) {
        // The work runs once, with the timer stopped while it runs.
        TimerProc->stop();
        tickCounter = 1;
        if (OnStart) {
            // An error of the work ends the wait with no result (ShowCentered returns 0);
            // nothing may leave a timer slot by an exception.
            startRunning = true;
            try {
                OnStart();
            } catch (...) {
                startRunning = false;
                modalResult = mrNone;
                QDialog::done(mrNone);
                return;
            }
            startRunning = false;
        }
        if (modalResult == 0) {
            if (Remaining)
                ShowTimeLeft(); // the wait the work has just started
            TimerProc->start();
        }
        return;
    }
    ++tickCounter;
    if (tickCounter > MaxTicks)
        SetModalResult(mrCancel);
}

void TFormProgress::keyPressEvent(QKeyEvent *event)
{
    // Alt+F4 and Escape do not close the wait window.
    const bool altF4 = event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier);
    if (altF4 || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormProgress::closeEvent(QCloseEvent *event)
{
    // Only the page's result or the time-out ends the wait.
    if (modalResult == 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormProgress::reject()
{
    if (modalResult != 0)
        QDialog::reject();
}

void TFormProgress::hideEvent(QHideEvent *event)
{
    // Minimising hides the window without ending the wait: the limit keeps counting.
    if (!event->spontaneous() && !isMinimized())
        TimerProc->stop();
    QDialog::hideEvent(event);
}
