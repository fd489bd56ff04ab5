#include "wizard/UFrameWPSMethod.h"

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
    EdtPIN->setObjectName(QStringLiteral("EdtPIN"));
    EdtPIN->setGeometry(160, 106, 120, 21);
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
    setTabOrder(RBtnPIN, RBtnPBC);
    setTabOrder(RBtnPBC, EdtPIN);
    RBtnPBC->setChecked(true);
    TimerTimerout = new QTimer(this);
    TimerTimerout->setObjectName(QStringLiteral("TimerTimerout"));
    TimerTimerout->setInterval(180000);
    // The WPS run on the device comes with the engine; until then Next only moves on (the
    // common frame's BtnNextClick).
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
}

TFrameWPSMethod::~TFrameWPSMethod() = default;

void TFrameWPSMethod::Init()
{
    SkinPage();
    TFrameBase::Init();
}
