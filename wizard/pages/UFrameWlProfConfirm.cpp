#include "wizard/pages/UFrameWlProfConfirm.h"

#include "app/AddressText.h"
#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "app/Platform.h"
#include "app/WifiQr.h"
#include "app/utility.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormQrCode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QSaveFile>
#include <QStyle>

namespace {

constexpr char Section[] = "TFrameWlProfConfirm";
constexpr int HeadingLeft = 32;
constexpr int CaptionLeft = 64;
constexpr int ValueLeft = 192;
constexpr int ValueWidth = 329;
constexpr int RowHeight = 17;

// A value of the summary: its text stays whole (saved, printed, read out by screen readers)
// and is cut with an ellipsis at the end only where it is drawn too long for the label.
// Network names and keys are shown as they are: no rich text, no mnemonics.
class TEllipsisLabel : public QLabel {
public:
    explicit TEllipsisLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

QString Caption(const char *key, const char *def)
{
    return GlobalVar.ReadString(QLatin1String(Section), QLatin1String(key), QLatin1String(def));
}

} // namespace

TFrameWlProfConfirm::TFrameWlProfConfirm(QWidget *parent)
    : TFrameWlProfPage(parent, "GBoxConfirm", QStringLiteral("Confirm New Settings"))
{
    GBoxConfirm = Box();
    QWidget *box = GBoxConfirm;
    const QString grey = QStringLiteral("color: rgb(79, 79, 79);");
    int top = 32;
    auto heading = [&](const char *name, const QString &caption) {
        QLabel *label = CreateLabel(box, name, caption, HeadingLeft, top, 300, RowHeight);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setStyleSheet(grey);
        top += 19;
        return label;
    };
    auto row
        = [&](const char *name, const QString &caption, const char *valueName, QLabel *&value) {
              QLabel *label = CreateLabel(box, name, caption, CaptionLeft, top,
                                          ValueLeft - CaptionLeft, RowHeight);
              label->setStyleSheet(grey);
              value = new TEllipsisLabel(box);
              value->setObjectName(QLatin1String(valueName));
              value->setGeometry(ValueLeft, top, ValueWidth, RowHeight);
              value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
              value->setStyleSheet(grey);
              top += 19;
              return label;
          };
    LbNetworkInfo = heading("LbNetworkInfo", QStringLiteral("Network Settings"));
    LbIP = row("LbIP", QStringLiteral("IP Address:"), "LblIP", LblIP);
    LbMask = row("LbMask", QStringLiteral("Subnet:"), "LblMask", LblMask);
    LbGateway = row("LbGateway", QStringLiteral("Gateway:"), "LblGateway", LblGateway);
    LbWirelessInfo = heading("LbWirelessInfo", QStringLiteral("Wireless Settings"));
    LbSSID = row("LbSSID", QStringLiteral("SSID"), "LblSSID", LblSSID);
    LbSecurity = row("LbSecurity", QStringLiteral("Security Mode:"), "LblSecurity", LblSecurity);
    LbInfo1 = row("LbInfo1", QString(), "LblInfo1", LblInfo1);
    LbInfo2 = row("LbInfo2", QString(), "LblInfo2", LblInfo2);
    LbInfo3 = row("LbInfo3", QString(), "LblInfo3", LblInfo3);
    LbOpenWarning = new QLabel(box);
    LbOpenWarning->setObjectName(QStringLiteral("LbOpenWarning"));
    LbOpenWarning->setGeometry(CaptionLeft, top - 3 * 19, ValueLeft - CaptionLeft + ValueWidth,
                               3 * 19);
    LbOpenWarning->setTextFormat(Qt::PlainText);
    LbOpenWarning->setWordWrap(true);
    LbOpenWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        QFont bold = LbOpenWarning->font();
        bold.setBold(true);
        LbOpenWarning->setFont(bold);
    }
    LbOpenWarning->setStyleSheet(QStringLiteral("color: rgb(178, 34, 34);"));
    LbOpenWarning->hide();
    LbComfirmMsg = CreateLabel(box, "LbComfirmMsg",
                               QStringLiteral("Save or print your configuration settings "
                                              "(recommended)"),
                               32, 224, 300, 28, true);
    // In the free place right of the Wireless Settings heading: the QR code to join the
    // network, shown large.
    BtnQr = CreateButton("BtnQr", QStringLiteral("QR Code"), 436, 106, box);
    BtnSave = CreateButton("BtnSave", QStringLiteral("Save"), 343, 222, box);
    BtnPrint = CreateButton("BtnPrint", QStringLiteral("Print"), 445, 222, box);
    connect(BtnSave, &QAbstractButton::clicked, this, &TFrameWlProfConfirm::BtnSaveClick);
    connect(BtnPrint, &QAbstractButton::clicked, this, &TFrameWlProfConfirm::BtnPrintClick);
    connect(BtnQr, &QAbstractButton::clicked, this, &TFrameWlProfConfirm::BtnQrClick);
    SetTabChain({BtnQr, BtnSave, BtnPrint});
}

TFrameWlProfConfirm::~TFrameWlProfConfirm() = default;

void TFrameWlProfConfirm::Init()
{
    TFrameWlProfPage::Init();
    // The values are set on entry; the INI names only captions.
    for (QLabel *value :
         {LblIP, LblMask, LblGateway, LblSSID, LblSecurity, LblInfo1, LblInfo2, LblInfo3})
        value->clear();
}

bool TFrameWlProfConfirm::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        SetWl.Forget();
        FillSummary();
    }
    return TFrameWlProfPage::CanEnter(from, direction, param);
}

void TFrameWlProfConfirm::FillSummary()
{
    for (QLabel *label : {LbInfo1, LblInfo1, LbInfo2, LblInfo2, LbInfo3, LblInfo3})
        label->clear();
    const LanConfig &lan = GlobalVar.pendingConfig.lan;
    const WlConfig &wl = GlobalVar.pendingConfig.wl;
    // The device's network as read at login was secured: None opens it to anyone nearby.
    const int securedBefore = GlobalVar.currentConfig.wl.securityMode;
    const bool opens = wl.securityMode == 0 && securedBefore >= 1 && securedBefore <= 3;
    LbOpenWarning->setText(opens ? MessageText(QStringLiteral("MSG_OpenNetwork")) : QString());
    LbOpenWarning->setVisible(opens);
    // Tabbing to Next, a screen reader says it too.
    BtnNext->setAccessibleDescription(LbOpenWarning->text());
    LblIP->setText(DottedText(lan.lanIp));
    LblMask->setText(DottedText(lan.lanNetmask));
    LblGateway->setText(DottedText(lan.lanGateway));
    LblSSID->setText(WireText(wl.ssid, sizeof wl.ssid));
    switch (wl.securityMode) {
    case 0:
        LblSecurity->setText(GlobalVar.SecurityNone);
        break;
    case 1:
        LblSecurity->setText(GlobalVar.SecurityWEP);
        // The captions are read anew on each entry, so an INI text for LbKey names the key
        // row of both WEP and WPA-PSK.
        LbInfo1->setText(Caption("LbWEPMode", "WEP Key Length:"));
        LblInfo1->setText(GlobalVar.ChoiceText(CGlobalVar::Choice::WepKeyLength, wl.wepKeyLen));
        LbInfo2->setText(Caption("LbAuthen", "Authentication:"));
        LblInfo2->setText(GlobalVar.ChoiceText(CGlobalVar::Choice::Authentication, wl.authMode));
        LbInfo3->setText(Caption("LbKey", "Key:"));
        LblInfo3->setText(WireText(wl.wepKey, sizeof wl.wepKey));
        break;
    case 2:
        LblSecurity->setText(GlobalVar.SecurityWPAPSK);
        LbInfo1->setText(Caption("LbWPAMode", "WPA Mode:"));
        LblInfo1->setText(GlobalVar.ChoiceText(CGlobalVar::Choice::WpaMode, wl.wpaMode));
        LbInfo2->setText(Caption("LbCipher", "Cipher Type:"));
        LblInfo2->setText(GlobalVar.ChoiceText(CGlobalVar::Choice::Cipher, wl.wpaCipher));
        LbInfo3->setText(Caption("LbKey", "Key:"));
        LblInfo3->setText(WireText(wl.wpaPsk, sizeof wl.wpaPsk));
        break;
    default:
        LblSecurity->clear();
        break;
    }
}

QStringList TFrameWlProfConfirm::SummaryLines() const
{
    auto pair = [](const QLabel *caption, const QLabel *value) {
        return QLatin1Char('\t') + caption->text() + QLatin1Char(' ') + value->text();
    };
    QStringList lines;
    lines << LbNetworkInfo->text() << pair(LbIP, LblIP) << pair(LbMask, LblMask)
          << pair(LbGateway, LblGateway) << LbWirelessInfo->text() << pair(LbSSID, LblSSID)
          << pair(LbSecurity, LblSecurity);
    const std::pair<const QLabel *, const QLabel *> rows[]
        = {{LbInfo1, LblInfo1}, {LbInfo2, LblInfo2}, {LbInfo3, LblInfo3}};
    for (const auto &[caption, value] : rows) {
        if (!caption->text().isEmpty())
            lines << pair(caption, value);
    }
    return lines;
}

QStringList TFrameWlProfConfirm::PrintoutLines() const
{
    QStringList lines = SummaryLines();
    if (!LbOpenWarning->text().isEmpty())
        lines << QString() << LbOpenWarning->text();
    // The print layout moves an empty line down by 100 units; a heading without text still
    // takes its own height.
    for (int i : {0, 4}) {
        if (lines[i].isEmpty())
            lines[i] = QStringLiteral(" ");
    }
    lines.insert(4, QString());
    return lines;
}

bool TFrameWlProfConfirm::WriteSummary(const QString &path, const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteInPlace(path, text);
    bool written = file.write(text) == text.size();
    // A write that stops half-way (a full disk, a file size limit) shows at the flush; commit
    // alone does not report it in every Qt version, and would put a cut file in place.
    while (written && file.bytesToWrite() > 0)
        written = file.flush();
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TFrameWlProfConfirm::WriteInPlace(const QString &path, const QByteArray &text)
{
    // The replace needs a new file beside the old one. In a folder that takes no new file, an
    // existing file that may be written is written over where it is (a write that fails
    // half-way then leaves it cut, and the caller reports it). Any other failure (a full disk)
    // leaves the old file whole.
    const QFileInfo info(path);
    if (!info.isFile() || QFileInfo(info.absolutePath()).isWritable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    DebugPrint("TFrameWlProfConfirm::WriteSummary() no file beside it: written in place");
    bool written = file.write(text) == text.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void TFrameWlProfConfirm::BtnSaveClick()
{
    const QString caption = GlobalVar.ReadString(
        QLatin1String(Section), QStringLiteral("SaveDlgSetting"), QStringLiteral("Save As"));
    const QString path
        = Dialogs().SaveFileName(caption, QString(), QString::fromLatin1(SaveFilter));
    if (path.isEmpty())
        return; // cancelled
    if (WriteSummary(path, SummaryLines())) {
        DebugPrint("TFrameWlProfConfirm::BtnSaveClick() saved");
        return;
    }
    DebugPrint("TFrameWlProfConfirm::BtnSaveClick() cannot write the file");
    // The message names the file; whatever was there before is left as it was.
    Dialogs().MessageBox(MessageText(QStringLiteral("ER_Save")) + QLatin1Char('\n')
                             + QDir::toNativeSeparators(path),
                         GlobalVar.MsgTitle, MsgKind::Error);
}

void TFrameWlProfConfirm::BtnPrintClick()
{
    // A cancelled print dialog prints nothing and says nothing.
    const bool printed = Dialogs().PrintLines(GlobalVar.AppTitle, PrintoutLines(), QrText());
    DebugPrint("TFrameWlProfConfirm::BtnPrintClick() %s", printed ? "printed" : "not printed");
}

QString TFrameWlProfConfirm::QrText() const
{
    return WifiQrText(GlobalVar.pendingConfig.wl);
}

void TFrameWlProfConfirm::BtnQrClick()
{
    if (QrDialog)
        QrDialog->close();
    const WlConfig &wl = GlobalVar.pendingConfig.wl;
    QrDialog = new TFormQrCode(window(), WireText(wl.ssid, sizeof wl.ssid), QrText());
    QrDialog->setAttribute(Qt::WA_DeleteOnClose);
    QrDialog->open(); // over the wizard, which waits until it is closed
}

void TFrameWlProfConfirm::BtnNextClick()
{
    if (SetWl.Run(this)) {
        PostWizardCmd(WIZ_NEXT);
        return;
    }
    ShowMessage(SetWl.FailureKey());
    // pendingConfig stays as it was, so Next tries again with the same values (or, once the
    // device took them, only reads them back).
    if (GlobalVar.NonWorking)
        PostWizardCmd(WIZ_NEXT);
}

void TFrameWlProfConfirm::HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam)
{
    SetWl.HandleMessage(msg, wParam, lParam);
}
