#pragma once

class QTimer;
class QWidget;

// Opens the user guide for the launcher and the welcome page, and handles a computer without
// a PDF reader: it offers to run the reader's set-up program from the disc, watches for the
// set-up window (its title is AcrobatReaderTitle) with the owner's TimerInstAcrobat, and opens
// the guide again once the window has been missing on four ticks.
class CGuideOpener {
public:
    // Creates the owner's timer TimerInstAcrobat (disabled); the owner connects its timeout
    // to its TimerInstAcrobatTimer handler, which calls Tick.
    explicit CGuideOpener(QWidget *owner);

    // The user-guide button: OpenUserGuide, then ER_FILE_UG for 2, the install offer for 3.
    void Open();
    // One tick of TimerInstAcrobat.
    void Tick();

    QTimer *Timer() const { return timer; }
    int Misses() const { return misses; }

    static constexpr int FirstInterval = 10000;
    static constexpr int WatchInterval = 1000;

private:
    QTimer *timer;
    int misses = 0;
};
