#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// The wait window: a small borderless modal window with a progress bar that a page shows while
// it talks to the device. Given the wait it stands for (Remaining), the bar fills with the share
// of it that has passed and the seconds left follow "Please wait..."; otherwise the bar cycles. Its
// first timer tick after it became visible starts the page's work (OnStart); the page ends it with
// SetModalResult(mrOK / mrCancel) from its message handler. Nobody closing it ends it after 1500
// ticks (5 minutes) with Cancel; the user cannot close it.
class TFormProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget *parent = nullptr);
    ~TFormProgress() override;

    // Centres on the page's window (or the application's main window) and runs modally.
    // Returns the modal result: mrOK, mrCancel, or 0 when showing failed.
    int ShowCentered(QWidget *page);

    // Ends the modal run with this result (closes the window).
    void SetModalResult(int result);
    int ModalResult() const { return modalResult; }

    // The page's work, run once on the first tick.
    std::function<void()> OnStart;
    // The wait in progress: its length and what is left of it (ms); false when there is none.
    std::function<bool(int &length, int &left)> Remaining;
    // What the person does meanwhile (for example on another device), read by screen readers
    // as the window's description.
    void SetInstruction(const QString &text);

    // The tick counter: 0 until the work has been started.
    uint32_t TickCounter() const { return tickCounter; }
    static constexpr uint32_t MaxTicks = 1500;
    static constexpr int TimerInterval = 200;
    // Tests shorten the ticks of every wait window created afterwards (0 restores 200 ms).
    static void SetTimerIntervalOverride(int milliseconds);

    // One tick of TimerProc.
    void TimerProcTimer();

    QLabel *ImgBG = nullptr;
    QLabel *LbWait = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *TimerProc = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void ShowTimeLeft(); // the bar and the seconds left, once a tick
    QString waitCaption; // "Please wait...", or the INI's text
    QString secondsLeft; // "%1 s left", or the INI's text
    uint32_t tickCounter = 0;
    int modalResult = 0;
    bool startRunning = false; // OnStart is running
};
