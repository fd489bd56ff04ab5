/*
 * Builds the setup method page, shows the device's current LAN settings from
 * GlobalVar.currentConfig, and acts on the checked option when Next is pressed. DHCP copies the
 * current LAN settings into pendingConfig and, unless the device already uses DHCP, runs SetIP
 * behind the wait window. The static, wireless and advanced options only record SetupChoice, and
 * copy settings where needed, before WIZ_NEXT. The web UI option opens the device's address in the
 * browser. UpdateNextCaption keeps the Next caption in step with the option, and Back logs out of
 * the device before returning.
 */
#include "wizard/pages/UFrameSetupMethod.h"

#include "app/AddressText.h"
#include "app/GlobalVar.h"
#include "app/Messages.h"
#include "app/Platform.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/FormHelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {
// Every option is 17 pixels high and differs only in caption, place and width; sharing a parent
// makes the options mutually exclusive.
QRadioButton *CreateRadio(QWidget *parent, const char *name, const QString &caption, int left,
                          int top, int width)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setGeometry(left, top, width, 17);
    return radio;
}
} // namespace

TFrameSetupMethod::TFrameSetupMethod(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxSetupMethod = CreateGroupBox(this, "GBoxSetupMethod", QString(), 24, 16, 553, 257);
    QWidget *box = GBoxSetupMethod;
    LbCurrentIP = CreateLabel(box, "LbCurrentIP", QStringLiteral("Current Network Information:"),
                              16, 10, 300, 16);
    QFont bold = LbCurrentIP->font();
    bold.setBold(true);
    LbCurrentIP->setFont(bold);
    LbIP = CreateLabel(box, "LbIP", QStringLiteral("IP Address:"), 32, 28, 80, 15);
    LblIP = CreateLabel(box, "LblIP", QString(), 116, 28, 160, 15);
    LbMask = CreateLabel(box, "LbMask", QStringLiteral("Subnet:"), 32, 43, 80, 15);
    LblMask = CreateLabel(box, "LblMask", QString(), 116, 43, 160, 15);
    LbGateway = CreateLabel(box, "LbGateway", QStringLiteral("Gateway:"), 32, 58, 80, 15);
    LblGateway = CreateLabel(box, "LblGateway", QString(), 116, 58, 160, 15);
    RBtnSetIPDHCP = CreateRadio(box, "RBtnSetIPDHCP",
                                QStringLiteral("‘Dynamic IP Address’ Configuration"), 16, 82, 500);
    LbDHCPInfo = CreateLabel(box, "LbDHCPInfo",
                             QStringLiteral("With this setting the 300Mbps Wireless SkylomarTM "
                                            "will attain an IP address automatically. This "
                                            "setting is recommend for most users."),
                             34, 100, 500, 30, true);
    RBtnSetIP = CreateRadio(box, "RBtnSetIP", QStringLiteral("‘Static IP Address’ Configuration"),
                            16, 136, 500);
    LbSetIPInfo = CreateLabel(
        box, "LbSetIPInfo",
        QStringLiteral("With this setting the 300Mbps Wireless SkylomarTM will maintain a "
                       "specific IP Address that does not change. An additional step of "
                       "inputting the specific IP Address is required. This feature is "
                       "recommended for advanced users only. "),
        34, 154, 500, 44, true);
    RBtnSetWireless = CreateRadio(box, "RBtnSetWireless", QStringLiteral("Wireless Configuration"),
                                  16, 204, 160);
    RBtnWebUI = CreateRadio(box, "RBtnWebUI", QStringLiteral("Go to web UI"), 186, 204, 140);
    RBtnSetAdvance
        = CreateRadio(box, "RBtnSetAdvance", QStringLiteral("Advanced setting"), 336, 204, 160);
    // These three options start hidden, so only DHCP and static show; BtnNextClick still handles
    // them if they are shown and checked.
    RBtnSetWireless->setVisible(false);
    RBtnWebUI->setVisible(false);
    RBtnSetAdvance->setVisible(false);
    LbClickNext = CreateLabel(box, "LbClickNext", QStringLiteral("Click Next to continue"), 289,
                              230, 240, 16);
    LbClickNext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
    // DHCP is checked before the toggled connections exist, so this first check does not call
    // UpdateNextCaption; CanEnter calls it instead.
    RBtnSetIPDHCP->setChecked(true);
    for (QRadioButton *option :
         {RBtnSetIPDHCP, RBtnSetIP, RBtnSetWireless, RBtnWebUI, RBtnSetAdvance})
        // The caption follows the checked option, whether a click, the arrow keys or a screen
        // reader's action checked it.
        connect(option, &QAbstractButton::toggled, this, &TFrameSetupMethod::UpdateNextCaption);
    setTabOrder(RBtnSetIPDHCP, RBtnSetIP);
    setTabOrder(RBtnSetIP, RBtnSetWireless);
    setTabOrder(RBtnSetWireless, RBtnWebUI);
    setTabOrder(RBtnWebUI, RBtnSetAdvance);
    setTabOrder(RBtnSetAdvance, BtnNext);
}

TFrameSetupMethod::~TFrameSetupMethod() = default;

void TFrameSetupMethod::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameSetupMethod::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // The labels are refilled on every entry, in either direction, so they show the configuration
    // as last read.
    const LanConfig &lan = GlobalVar.currentConfig.lan;
    LblIP->setText(DottedText(lan.lanIp));
    LblMask->setText(DottedText(lan.lanNetmask));
    // A gateway of 0 or 0xFFFFFFFF is shown as a blank field rather than as a dotted address.
    LblGateway->setText(lan.lanGateway == 0 || lan.lanGateway == 0xFFFFFFFFu
                            ? QString()
                            : DottedText(lan.lanGateway));
    // A forward entry starts afresh: SetIP's earlier run is forgotten and DHCP is selected again.
    // Going back keeps the earlier choice.
    if (direction == DIR_FORWARD) {
        SetIP.Forget();
        RBtnSetIPDHCP->setChecked(true);
    }
    // Called here as well because checking a button that is already checked emits no toggled
    // signal, and a backward entry checks nothing.
    UpdateNextCaption();
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameSetupMethod::Enter(TFrameBase *from, int direction, intptr_t param)
{
    // The keyboard starts on the chosen option.
    for (QRadioButton *option :
         {RBtnSetIPDHCP, RBtnSetIP, RBtnSetWireless, RBtnWebUI, RBtnSetAdvance}) {
        // Only one option can be checked at a time, so the loop stops at the first one it finds.
        if (option->isChecked()) {
            FocusEdit(option);
            break;
        }
    }
    TFrameBase::Enter(from, direction, param);
}

void TFrameSetupMethod::UpdateNextCaption()
{
    const QString section = QStringLiteral("TFrameSetupMethod");
    // The captions come from the keys BtnNext_DHCP and BtnNext_STATIC in this page's INI section,
    // with Configure and Next as defaults. The static caption also covers the wireless, web UI and
    // advanced options.
    BtnNext->setText(RBtnSetIPDHCP->isChecked()
                         ? GlobalVar.ReadString(section, QStringLiteral("BtnNext_DHCP"),
                                                QStringLiteral("Configure"))
                         : GlobalVar.ReadString(section, QStringLiteral("BtnNext_STATIC"),
                                                QStringLiteral("Next")));
    // The accessible name is reset along with the text, so a screen reader announces the current
    // caption.
    BtnNext->setAccessibleName(BtnNext->text());
}

void TFrameSetupMethod::BtnNextClick()
{
    // DHCP is applied on this page before moving on. If it fails, SetIP's failure key is shown and
    // the page stays, unless NonWorking is set.
    if (RBtnSetIPDHCP->isChecked()) {
        GlobalVar.SetupChoice = 0;
        // pendingConfig starts as a copy of the current LAN settings, so SwitchToDhcp sees the
        // device's present ipMode.
        GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
        if (SwitchToDhcp()) {
            PostWizardCmd(WIZ_NEXT);
            return;
        }
        ShowMessage(SetIP.FailureKey());
        if (GlobalVar.NonWorking)
            PostWizardCmd(WIZ_NEXT);
    } else if (RBtnSetIP->isChecked()) {
        // Static only prepares pendingConfig; the wizard reads RBtnSetIP to choose the page that
        // follows.
        GlobalVar.SetupChoice = 0;
        GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
        PostWizardCmd(WIZ_NEXT);
    } else if (RBtnSetWireless->isChecked()) {
        // Wireless configuration also copies the wireless settings; advanced (SetupChoice 2)
        // copies nothing.
        GlobalVar.SetupChoice = 1;
        GlobalVar.pendingConfig.lan = GlobalVar.currentConfig.lan;
        GlobalVar.pendingConfig.wl = GlobalVar.currentConfig.wl;
        PostWizardCmd(WIZ_NEXT);
    } else if (RBtnSetAdvance->isChecked()) {
        GlobalVar.SetupChoice = 2;
        PostWizardCmd(WIZ_NEXT);
    } else if (RBtnWebUI->isChecked()) {
        Shell().Execute(QStringLiteral("open"),
                        QStringLiteral("http://") + DottedText(GlobalVar.currentConfig.lan.lanIp)
                            + QStringLiteral("/"));
    }
}

bool TFrameSetupMethod::SwitchToDhcp()
{
    // A device that already takes its address by DHCP is left alone.
    if (GlobalVar.pendingConfig.lan.ipMode == 1)
        return true;
    // The mode is set in pendingConfig before SetIP runs, and it stays set even if the run fails.
    GlobalVar.pendingConfig.lan.ipMode = 1;
    // The run's result is the switch's result; on false, BtnNextClick shows SetIP.FailureKey().
    return SetIP.Run(this);
}

void TFrameSetupMethod::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    // Messages reach SetIP unfiltered, whether or not it is running.
    SetIP.HandleMessage(msg, wParam, lParam);
}

void TFrameSetupMethod::BtnBackClick()
{
    // The device search page follows; the login is given up at once.
    if (FormUDP)
        FormUDP->SendLogout(0);
    // Back is posted in every case, including when FormUDP is null and no logout is sent.
    PostWizardCmd(WIZ_BACK);
}
