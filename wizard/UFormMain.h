#pragma once

#include <QDialog>
#include <QList>
#include <cstdint>

class QLabel;
class TFrameBase;
class TFrameWelcome;
class TFrameLicense;
class TFrameTutorial;
class TFrameTutorial2;
class TFrameDevList;
class TFramePassword;
class TFrameSetupMethod;
class TFrameDevIPCfg;
class TFrameSetWlMethod;
class TFrameWPSMethod;
class TFrameSuccess;
class TFrameWlProfile;

// The wizard window: a borderless, skinned 600 x 450 window that holds every wizard page at
// once, shows one at a time, and moves between them on the commands the pages send
// (UM_WIZARD_CMD). It alone knows the order of the pages and the branches between them.
// The launcher runs it modally: OK ends the program, Cancel returns to the launcher.
class TFormMain : public QDialog {
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    // Hides the current page and shows the target, asking both first; false when one refused.
    bool ShowPage(TFrameBase *target, int direction, intptr_t param);
    void GoNext(intptr_t param);
    void GoBack(intptr_t param);
    // Asks MSG_Exit; any answer but No ends the modal run with OK.
    void ConfirmExit();

    TFrameBase *CurPage = nullptr;
    // The pages in ownership order.
    QList<TFrameBase *> Pages() const;

    QLabel *ImgBG = nullptr;
    TFrameWelcome *FrameWelcome1 = nullptr;
    TFrameLicense *FrameLicense1 = nullptr;
    TFrameTutorial *FrameTutorial1 = nullptr;
    TFrameDevList *FrameDevList1 = nullptr;
    TFramePassword *FramePassword1 = nullptr;
    TFrameSetupMethod *FrameSetupMethod1 = nullptr;
    TFrameDevIPCfg *FrameDevIPCfg1 = nullptr;
    TFrameSetWlMethod *FrameSetWlMethod1 = nullptr;
    TFrameWPSMethod *FrameWPSMethod1 = nullptr;
    TFrameSuccess *FrameSuccess1 = nullptr;
    TFrameWlProfile *FrameWlProfile1 = nullptr;
    TFrameTutorial2 *FrameTutorial21 = nullptr;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    bool IsStaticIpChosen() const;
    void CopyCurrentToPending();
};

// The program's wizard window (null while there is none).
extern TFormMain *FormMain;
