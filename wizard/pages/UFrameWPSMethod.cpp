/*
 * Builds the Wi-Fi Protected Setup page and starts the WPS run with the chosen method. The toggled
 * signals of both buttons keep the PIN field enabled only while the PIN option is checked. Next
 * checks the PIN when needed and records WpsMethod and the enrollee PIN. While WpsRun runs behind
 * the wait window, the page's note is replaced by the instruction and is restored afterwards.
 * Messages routed to the page go to WpsRun.
 */
#include "wizard/pages/UFrameWPSMethod.h"

#include "app/Debug.h"
#include "app/DeviceRules.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/utility.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/FormHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

TFrameWPSMethod::TFrameWPSMethod(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxWPSMethod = CreateGroupBox(this, "GBoxWPSMethod", QStringLiteral("Wi-Fi Protected Setup"),
                                   24, 16, 553, 257);
    QWidget *box = GBoxWPSMethod;
    RBtnPBC = new QRadioButton(QStringLiteral("Push Button Method"), box);
    RBtnPBC->setObjectName(QStringLiteral("RBtnPBC"));
    RBtnPBC->setGeometry(16, 24, 300, 17);
    LbPBCInfo = CreateLabel(box, "LbPBCInfo",
                            QStringLiteral("This devise and an adapter is setup automatically by "
                                           "pushing the WPS buttons on each respective device. "
                                           "The Push Button Method is recommended."),
                            34, 42, 495, 30, true);
    RBtnPIN = new QRadioButton(QStringLiteral("PIN Method"), box);
    RBtnPIN->setObjectName(QStringLiteral("RBtnPIN"));
    RBtnPIN->setGeometry(16, 84, 300, 17);
    LbDevPIN
        = CreateLabel(box, "LbDevPIN", QStringLiteral("Wireless Device PIN:"), 34, 106, 120, 21);
    EdtPIN = new QLineEdit(box);
    LbDevPIN->setBuddy(EdtPIN); // screen readers name the edit by its label
    EdtPIN->setObjectName(QStringLiteral("EdtPIN"));
    EdtPIN->setGeometry(160, 106, 120, 21);
    // The validator admits 0 to 8 digits only, so an empty or short PIN gets past the edit and is
    // left to CheckWpsPin.
    EdtPIN->setMaxLength(8);
    EdtPIN->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), EdtPIN));
    LbPINInfo = CreateLabel(box, "LbPINInfo",
                            QStringLiteral("This devise and an adapter is setup by imputing the "
                                           "PIN number from each respective device. "),
                            34, 132, 495, 30, true);
    LbWPSMethodMsg = CreateLabel(box, "LbWPSMethodMsg",
                                 QStringLiteral("When using Wi-Fi Protected Setup, select the one "
                                                "of the two options available, refer to your "
                                                "User’s Guide for further instructions."),
                                 16, 180, 513, 44, true);
    RBtnPBC->setChecked(true);
    // The run's time limit is the operation's.
    TimerTimerout = WpsRun.Operation.TimerTimerout;
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    ReturnPresses(EdtPIN, BtnNext);

    // The PIN field follows the checked option, however it was chosen.
    connect(RBtnPBC, &QAbstractButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);
    connect(RBtnPIN, &QAbstractButton::toggled, this, &TFrameWPSMethod::RBtnPINClick);
    setTabOrder(RBtnPIN, RBtnPBC);
    setTabOrder(RBtnPBC, EdtPIN);
    setTabOrder(EdtPIN, BtnNext);
    // Called directly because Push Button was checked before the connections existed, so the field
    // starts disabled to match.
    RBtnPINClick();
}

TFrameWPSMethod::~TFrameWPSMethod() = default;

void TFrameWPSMethod::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameWPSMethod::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        // A forward entry resets to Push Button. The explicit call covers the case where it was
        // already checked and no toggled signal fires.
        RBtnPBC->setChecked(true);
        RBtnPINClick();
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameWPSMethod::RBtnPINClick()
{
    EdtPIN->setEnabled(RBtnPIN->isChecked());
}

void TFrameWPSMethod::BtnNextClick()
{
    if (WpsRun.Running())
        return; // a run is on
    if (RBtnPBC->isChecked()) {
        GlobalVar.WpsMethod = 1;
    } else {
        const QString pin = EdtPIN->text();
        // CheckWpsPin returns what to show, empty when the PIN is acceptable. On a refusal the
        // page stays and the field is focused for correction.
        if (const QString rule = CheckWpsPin(pin); !rule.isEmpty()) {
            ShowMessage(rule);
            FocusEdit(EdtPIN);
            return;
        }
        GlobalVar.WpsMethod = 0;
        // A 4-digit PIN keeps its value; the engine sends it as eight digits with leading
        // zeros.
        GlobalVar.pendingConfig.wl.enrolleePin = pin.toUInt();
    }
    CDeviceOperation::Options options;
    // wpsPushButton follows WpsMethod: 1 means push button and 0 means PIN.
    options.wpsPushButton = GlobalVar.WpsMethod == 1;
    // While the device waits, the page says what to do on the client, and so does the wait
    // window to a screen reader.
    WpsRun.Instruction = options.wpsPushButton ? MessageText(QStringLiteral("MSG_WpsPushNow"))
                                               : MessageText(QStringLiteral("MSG_WpsPinNow"))
                                                     .replace(QStringLiteral("%1"), EdtPIN->text());
    // The note's text and font are saved first, so they come back after the run whatever its
    // result.
    const QString methodMsg = LbWPSMethodMsg->text();
    QFont bold = LbWPSMethodMsg->font();
    bold.setBold(true);
    // Copied before any setFont call, so plain holds the label's font as it was.
    const QFont plain = LbWPSMethodMsg->font();
    LbWPSMethodMsg->setText(WpsRun.Instruction);
    LbWPSMethodMsg->setFont(bold);
    // Run returns only when the operation is over, which is why the instruction is shown just
    // around this call.
    const bool done = WpsRun.Run(this, options);
    LbWPSMethodMsg->setText(methodMsg);
    LbWPSMethodMsg->setFont(plain);
    DebugPrint("TFrameWPSMethod::BtnNextClick() %d", WpsRun.LastModalResult());
    if (done) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    // On failure the page stays with its choices, unless NonWorking sends the wizard on anyway.
    ShowMessage(WpsRun.FailureKey());
    if (GlobalVar.NonWorking)
        PostWizardCmd(WIZ_NEXT);
}

void TFrameWPSMethod::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // Every routed message goes to WpsRun unfiltered.
    WpsRun.HandleMessage(msg, wParam, lParam);
}
