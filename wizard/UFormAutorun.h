#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class CGuideOpener;
class QLabel;
class QTimer;
class TImageBtn;
class TTrifaceBtn;

// The launcher: the first window the user sees and the application's main window for the
// whole run. It offers the setup wizard (run modally), the user guides, the registration page
// and Exit; it passes the wizard's and the engine's messages on to the wizard window.
// Closing it ends the program.
class TFormAutorun : public QWidget {
    Q_OBJECT
public:
    explicit TFormAutorun(QWidget *parent = nullptr);
    ~TFormAutorun() override;
    // Decodes the built-in pictures the launcher shows; any thread may call it before the
    // launcher is built.
    static void PrefetchPictures();

    bool GuidesUnfolded() const { return guidesUnfolded; }
    // Builds the wizard window and the engine when Setup Wizard is pressed before they exist
    // (the program builds them right after the launcher's first paint).
    void SetWizardBuilder(std::function<void()> builder) { wizardBuilder = std::move(builder); }
    CGuideOpener &Guide() const { return *guide; }

    QLabel *ImgBG = nullptr;
    TTrifaceBtn *BtnSetupWizard = nullptr;
    TTrifaceBtn *BtnUG = nullptr;
    TImageBtn *BtnUG_UG = nullptr;
    TImageBtn *BtnUG_QIG = nullptr;
    TTrifaceBtn *BtnProductReg = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    QTimer *TimerInstAcrobat = nullptr;

    // How far the guide buttons push the buttons below them.
    static constexpr int FoldOffset = 48;

public Q_SLOTS:
    void BtnSetupWizardClick();
    void BtnUGClick();
    void BtnUG_UGClick();
    void BtnUG_QIGClick();
    void BtnProductRegClick();
    void BtnExitClick();
    void TimerInstAcrobatTimer();

Q_SIGNALS:
    // The launcher was closed: the program ends.
    void Closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();

    std::unique_ptr<CGuideOpener> guide;
    bool guidesUnfolded = false;
    std::function<void()> wizardBuilder;
};

// The program's launcher (null while there is none).
extern TFormAutorun *FormAutorun;
