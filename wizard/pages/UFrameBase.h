#pragma once

#include <QFrame>
#include <cstdint>

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QLabel;
class TTrifaceBtn;

// Directions of a page move: a next command moves forward, a back command backward.
enum : int { DIR_FORWARD = 0, DIR_BACK = 1 };

// The base of every wizard page. The wizard window enters and leaves its pages only through
// the six operations below; a page may refuse to be entered or left. A page asks the wizard
// for next, back or exit by posting UM_WIZARD_CMD to the application's main window.
class TFrameBase : public QFrame {
    Q_OBJECT
public:
    // Pages are 600 x 323 pixels (the second tutorial page one more).
    static constexpr int PageWidth = 600;
    static constexpr int PageHeight = 323;

    explicit TFrameBase(QWidget *parent = nullptr);
    ~TFrameBase() override;

    // The page from which this page was last entered by a forward move.
    TFrameBase *PrevPage = nullptr;

    // Texts from the INI section named after the page's class, under the INI reader's lock.
    virtual void Init();
    virtual void Done();
    // Forward: PrevPage := from. Always true.
    virtual bool CanEnter(TFrameBase *from, int direction, intptr_t param);
    virtual void Enter(TFrameBase *from, int direction, intptr_t param);
    // Backward: PrevPage := none. Always true.
    virtual bool CanLeave(TFrameBase *to, int direction, intptr_t param);
    virtual void Leave(TFrameBase *to, int direction, intptr_t param);

    // The engine's messages (UM_UDP_REPLY, UM_UDP_TIMEOUT, UM_UDP_EVENT), handed over by the
    // wizard window while this page is current. The base ignores them.
    virtual void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam);

    // Posts a wizard command (WIZ_EXIT, WIZ_NEXT, WIZ_BACK) to the application's main window.
    static void PostWizardCmd(intptr_t command);
    // Return in the edit presses the button, as in a form with a default button.
    static void ReturnPresses(QLineEdit *edit, QAbstractButton *button);

public Q_SLOTS:
    // The common frame's buttons: Exit, Back and Next ask the wizard to exit, go back or go on.
    // A page that has more to do on a click overrides the handler and posts the command itself.
    virtual void BtnExitClick();
    virtual void BtnBackClick();
    virtual void BtnNextClick();

protected:
    bool event(QEvent *event) override;

    // Building blocks of the common page frame.
    QLabel *CreateBackground(int height = PageHeight);
    QGroupBox *CreateGroupBox(QWidget *parent, const char *name, const QString &caption, int left,
                              int top, int width, int height);
    QLabel *CreateLabel(QWidget *parent, const char *name, const QString &caption, int left,
                        int top, int width, int height, bool wordWrap = false);
    // A skinned 85 x 21 button; on the page itself unless another parent is given.
    TTrifaceBtn *CreateButton(const char *name, const QString &caption, int left, int top = 288,
                              QWidget *parent = nullptr);
    // The common frame's three buttons: BtnExit (24,288), BtnBack (389,288) and BtnNext
    // (492,288), connected to BtnExitClick, BtnBackClick and BtnNextClick.
    void CreateStandardButtons(TTrifaceBtn *&exit, TTrifaceBtn *&back, TTrifaceBtn *&next);
    // The same frame for a page whose next button has a name, caption and handler of its own
    // (BtnCfg, BtnLogin): Exit and Back are connected as above, the page connects its next
    // button itself.
    void CreateStandardButtons(TTrifaceBtn *&exit, TTrifaceBtn *&back, TTrifaceBtn *&next,
                               const char *nextName, const QString &nextCaption);
    // Sets the page background (ImgFrameBG) and the faces of every skinned button of the page.
    void SkinPage();
};
