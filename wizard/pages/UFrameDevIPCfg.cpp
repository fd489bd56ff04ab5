#include "wizard/pages/UFrameDevIPCfg.h"

#include "app/AddressText.h"
#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "controls/UTrifaceBtn.h"
#include "protocol/UFormUDP.h"
#include "wizard/FormHelpers.h"
#include "wizard/pages/UFrameIPEditRect.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>

namespace {

// Dotted text for an address field of the configuration; 0 shows as an empty control.
QString AddressOrEmpty(uint32_t value)
{
    return value == 0 ? QString() : DottedText(value);
}

AddressBoxes Boxes(const TFrameIPEditRect *edit)
{
    AddressBoxes boxes;
    for (int i = 0; i < 4; ++i)
        boxes.box[size_t(i)] = edit->GetOctet(i + 1);
    return boxes;
}

// The value of a control as the page stores it: an empty control is 0.
uint32_t AddressValue(const TFrameIPEditRect *edit)
{
    return DottedValue(edit->GetAddress());
}

} // namespace

TFrameDevIPCfg::TFrameDevIPCfg(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxCfg = CreateGroupBox(this, "GBoxCfg", QString(), 24, 16, 553, 257);
    QWidget *box = GBoxCfg;
    RBtnDHCP = new QRadioButton(QStringLiteral("Obtain network settings automatically"), box);
    RBtnDHCP->setObjectName(QStringLiteral("RBtnDHCP"));
    RBtnDHCP->setGeometry(16, 10, 260, 17);
    RBtnDHCP->setVisible(false);
    RBtnStatic = new QRadioButton(QStringLiteral("Specify network settings"), box);
    RBtnStatic->setObjectName(QStringLiteral("RBtnStatic"));
    RBtnStatic->setGeometry(280, 10, 240, 17);
    RBtnStatic->setVisible(false);
    RBtnStatic->setChecked(true);
    LbCfgInfo
        = CreateLabel(box, "LbCfgInfo", QStringLiteral("Specify IP Address:"), 16, 32, 300, 16);
    QFont bold = LbCfgInfo->font();
    bold.setBold(true);
    LbCfgInfo->setFont(bold);
    auto addressEdit = [box](const char *name, int left, int top) {
        auto *edit = new TFrameIPEditRect(box);
        edit->setObjectName(QLatin1String(name));
        edit->move(left, top);
        return edit;
    };
    LbIP = CreateLabel(box, "LbIP", QStringLiteral("IP Address:"), 40, 58, 100, 21);
    IPEditIP = addressEdit("IPEditIP", 150, 58);
    LbMask = CreateLabel(box, "LbMask", QStringLiteral("Subnet Mask:"), 40, 86, 100, 21);
    IPEditMask = addressEdit("IPEditMask", 150, 86);
    LbGateway = CreateLabel(box, "LbGateway", QStringLiteral("Gateway:"), 40, 114, 100, 21);
    IPEditGateway = addressEdit("IPEditGateway", 150, 114);
    LbDNS1 = CreateLabel(box, "LbDNS1", QStringLiteral("DNS 1:"), 300, 58, 60, 21);
    IPEditDNS1 = addressEdit("IPEditDNS1", 370, 58);
    LbDNS2 = CreateLabel(box, "LbDNS2", QStringLiteral("DNS 2:"), 300, 86, 60, 21);
    IPEditDNS2 = addressEdit("IPEditDNS2", 370, 86);
    for (QWidget *hidden : {static_cast<QWidget *>(LbDNS1), static_cast<QWidget *>(LbDNS2),
                            static_cast<QWidget *>(IPEditDNS1), static_cast<QWidget *>(IPEditDNS2)})
        hidden->setVisible(false);
    LbStaticIPInfo = CreateLabel(box, "LbStaticIPInfo",
                                 QStringLiteral("Note: Please refer to your computer’s user guide "
                                                "regarding management of ‘Static IP Address’ "
                                                "information."),
                                 16, 156, 513, 32, true);
    LbClickNext = CreateLabel(box, "LbClickNext", QStringLiteral("Click Next to continue"), 289,
                              230, 240, 16);
    LbClickNext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);

    // The options act on their checked state, however they were chosen.
    connect(RBtnDHCP, &QAbstractButton::toggled, this, &TFrameDevIPCfg::ApplyEnableState);
    connect(RBtnStatic, &QAbstractButton::toggled, this, &TFrameDevIPCfg::ApplyEnableState);
    connect(IPEditMask, &TFrameIPEditRect::Entered, this, &TFrameDevIPCfg::IPEditMaskEnter);
    // Inside the group: the two hidden options, the hidden DNS controls, then the gateway, the
    // address and the mask, so that Tab leads from the address to the mask.
    // An address control takes the focus in its four boxes, so the chain runs through them.
    QWidget *previous = RBtnStatic;
    setTabOrder(RBtnDHCP, RBtnStatic);
    for (TFrameIPEditRect *edit : {IPEditDNS1, IPEditDNS2, IPEditGateway, IPEditIP, IPEditMask}) {
        for (QWidget *box : edit->Edits) {
            setTabOrder(previous, box);
            previous = box;
        }
    }
    setTabOrder(previous, BtnNext);
}

TFrameDevIPCfg::~TFrameDevIPCfg() = default;

void TFrameDevIPCfg::Init()
{
    SkinPage();
    TFrameBase::Init();
    // Each address control is read out under its label's (possibly replaced) caption.
    const std::pair<QLabel *, TFrameIPEditRect *> pairs[] = {{LbIP, IPEditIP},
                                                             {LbMask, IPEditMask},
                                                             {LbGateway, IPEditGateway},
                                                             {LbDNS1, IPEditDNS1},
                                                             {LbDNS2, IPEditDNS2}};
    for (const auto &[label, edit] : pairs)
        edit->SetAccessibleCaption(label->text());
}

bool TFrameDevIPCfg::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // Back from a later page keeps what the user typed.
    if (direction == DIR_FORWARD) {
        SetIP.Forget();
        RBtnStatic->setChecked(true);
        const LanConfig &lan = GlobalVar.pendingConfig.lan;
        IPEditIP->SetAddress(AddressOrEmpty(lan.lanIp));
        IPEditMask->SetAddress(AddressOrEmpty(lan.lanNetmask));
        IPEditDNS1->SetAddress(AddressOrEmpty(lan.dns1));
        IPEditDNS2->SetAddress(AddressOrEmpty(lan.dns2));
        IPEditGateway->SetAddress(lan.lanGateway == 0xFFFFFFFFu ? QString()
                                                                : AddressOrEmpty(lan.lanGateway));
        ApplyEnableState();
    }
    return TFrameBase::CanEnter(from, direction, param);
}

void TFrameDevIPCfg::Enter(TFrameBase *from, int direction, intptr_t param)
{
    // The keyboard starts in the address, ready to type over it (also back from a later page,
    // where the address is what the person typed).
    FocusEdit(IPEditIP->Edits[0]);
    TFrameBase::Enter(from, direction, param);
}

void TFrameDevIPCfg::ApplyEnableState()
{
    const bool on = RBtnStatic->isChecked();
    for (TFrameIPEditRect *edit : {IPEditIP, IPEditMask, IPEditGateway, IPEditDNS1, IPEditDNS2})
        edit->SetEnabled(on);
}

void TFrameDevIPCfg::IPEditMaskEnter()
{
    if (!IPEditMask->GetAddress().isEmpty() || IPEditIP->GetAddress().isEmpty())
        return;
    IPEditMask->SetAddress(ClassMaskText(AddressValue(IPEditIP)));
}

void TFrameDevIPCfg::BtnNextClick()
{
    LanConfig &pending = GlobalVar.pendingConfig.lan;
    pending.ipMode = RBtnDHCP->isChecked() ? 1 : 0;

    StaticAddressEntry entry {Boxes(IPEditIP), Boxes(IPEditMask), Boxes(IPEditGateway)};
    if (AdjustBroadcastEnding(entry.ip))
        IPEditIP->SetAddress(QStringList(entry.ip.box.begin(), entry.ip.box.end()).join(u'.'));
    // The computer's own address on the adapter where the device last answered.
    const QString lastLocalIp = FormUDP ? FormUDP->LastLocalIp() : QString();
    const QString error = CheckStaticAddress(entry, lastLocalIp);
    if (!error.isEmpty()) {
        DebugPrint("TFrameDevIPCfg::BtnNextClick() %s", error.toLatin1().constData());
        ShowMessage(error);
        // Back to the entry the message is about, its first box ready to be typed over.
        TFrameIPEditRect *wrong = error == QLatin1String("ErSubnetMask") ? IPEditMask
            : error == QLatin1String("ErDefaultGateway")                 ? IPEditGateway
                                                                         : IPEditIP;
        if (wrong->isEnabled())
            FocusEdit(wrong->Edits[0]);
        return;
    }
    pending.lanIp = AddressValue(IPEditIP);
    pending.lanNetmask = AddressValue(IPEditMask);
    pending.lanGateway = AddressValue(IPEditGateway);
    pending.dns1 = AddressValue(IPEditDNS1);
    pending.dns2 = AddressValue(IPEditDNS2);
    if (pending == GlobalVar.currentConfig.lan) {
        DebugPrint("TFrameDevIPCfg::BtnNextClick() unchanged");
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    if (SetIP.Run(this)) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    ShowMessage(SetIP.FailureKey());
    if (GlobalVar.NonWorking)
        PostWizardCmd(WIZ_NEXT);
}

void TFrameDevIPCfg::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    SetIP.HandleMessage(msg, wParam, lParam);
}
