#include "wizard/GuideOpener.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"

#include <QTimer>
#include <QWidget>

CGuideOpener::CGuideOpener(QWidget *owner) : timer(new QTimer(owner))
{
    timer->setObjectName(QStringLiteral("TimerInstAcrobat"));
    timer->setSingleShot(false);
}

void CGuideOpener::Open()
{
    const int result = GlobalVar.OpenUserGuide();
    DebugPrint("CGuideOpener::Open() OpenUserGuide=%d", result);
    if (result == 2) {
        ShowMessage(QStringLiteral("ER_FILE_UG"));
    } else if (result == 3 && !timer->isActive()) {
        if (ShowMessage(QStringLiteral("MSG_InstAcrobat")) == IDNO)
            return;
        // No set-up program named in the INI file is the same as a missing one.
        if (!GlobalVar.AcrobatReader.isEmpty()
            && Shell().Execute(QStringLiteral("open"), GlobalVar.AcrobatReader) > 32) {
            timer->setInterval(FirstInterval);
            timer->start();
        } else {
            ShowMessage(QStringLiteral("ER_FILE_Acrobat"));
        }
    }
    // 3 while the timer runs: the set-up program is already being watched. 0: opened.
}

void CGuideOpener::Tick()
{
    if (Shell().FindWindowByTitle(GlobalVar.AcrobatReaderTitle)) {
        timer->setInterval(WatchInterval);
        return;
    }
    // Misses before and after the set-up window appeared add up; the fourth one ends the watch.
    if (misses++ >= 3) {
        timer->stop();
        misses = 0;
        GlobalVar.OpenUserGuide();
    }
}
