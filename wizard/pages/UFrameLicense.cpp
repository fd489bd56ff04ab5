/*
 * Shows the licence page and decides in CanEnter whether it appears at all. Setting/SkipLicense,
 * an acceptance already recorded in GlobalVar.LicenseAccepted, or no readable licence file make
 * the page pass itself over by calling BtnNextClick. Going back with SkipLicense set passes on to
 * the previous page. Otherwise the file named by Product/License under AppPath is loaded, as RTF
 * or as plain text, and the accept box starts unchecked. Next follows the box, and leaving forward
 * records the acceptance so that later entries skip the page.
 */
#include "wizard/pages/UFrameLicense.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "controls/UTrifaceBtn.h"
#include "readers/URtfReader.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// A licence is a few pages; a larger file is shown up to this size.
constexpr qint64 MaxLicenseBytes = 4 * 1024 * 1024;
} // namespace

TFrameLicense::TFrameLicense(QWidget *parent) : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    GBoxLicense = CreateGroupBox(this, "GBoxLicense", QStringLiteral("License Agreement"), 24, 16,
                                 553, 257);
    REdtLicense = new QTextEdit(GBoxLicense);
    REdtLicense->setObjectName(QStringLiteral("REdtLicense"));
    REdtLicense->setGeometry(24, 24, 513, 194);
    REdtLicense->setReadOnly(true);
    REdtLicense->setAcceptRichText(true);
    REdtLicense->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REdtLicense->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    REdtLicense->setLineWrapMode(QTextEdit::WidgetWidth);
    REdtLicense->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #8ea4bd; }"));
    ChkAccept = new QCheckBox(QStringLiteral("I accept the terms in the License Agreement."),
                              GBoxLicense);
    ChkAccept->setObjectName(QStringLiteral("ChkAccept"));
    ChkAccept->setGeometry(24, 224, 513, 17);

    CreateStandardButtons(BtnExit, BtnBack, BtnNext);

    connect(ChkAccept, &QCheckBox::toggled, this, &TFrameLicense::ChkAcceptClick);
}

TFrameLicense::~TFrameLicense() = default;

void TFrameLicense::Init()
{
    SkinPage();
    TFrameBase::Init();
}

bool TFrameLicense::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    const bool skip
        = GlobalVar.ReadBool(QStringLiteral("Setting"), QStringLiteral("SkipLicense"), false);
    if (direction == DIR_BACK) {
        // Going back with SkipLicense set moves straight on to the page before this one.
        if (skip)
            BtnBackClick();
        return TFrameBase::CanEnter(from, direction, param);
    }
    if (skip) {
        // The box is checked first so that CanLeave accepts the forward move that BtnNextClick
        // starts.
        ChkAccept->setChecked(true);
        BtnNextClick();
        return true;
    }
    // Once accepted, the page is passed over without showing the text again.
    if (GlobalVar.LicenseAccepted) {
        BtnNextClick();
        return true;
    }
    const QString license
        = GlobalVar.ReadString(QStringLiteral("Product"), QStringLiteral("License"), QString());
    if (!license.isEmpty() && LoadLicense(GlobalVar.AppPath + license)) {
        // Each showing asks again: the box starts unchecked, and Enter disables Next to match.
        ChkAccept->setChecked(false);
        return TFrameBase::CanEnter(from, direction, param);
    }
    // No licence text to agree to (no key, or the file is missing or unreadable): an empty
    // view with an "I accept" box would only trap the user, so the page passes itself over
    // as with SkipLicense.
    DebugPrint("TFrameLicense::CanEnter() no licence text, passed over");
    REdtLicense->clear();
    ChkAccept->setChecked(true);
    BtnNextClick();
    return true;
}

void TFrameLicense::Enter(TFrameBase *from, int direction, intptr_t param)
{
    // Set here as well, because setChecked emits toggled only when the state actually changes.
    BtnNext->setEnabled(ChkAccept->isChecked());
    TFrameBase::Enter(from, direction, param);
}

bool TFrameLicense::CanLeave(TFrameBase *to, int direction, intptr_t param)
{
    if (direction == DIR_FORWARD) {
        // Forward needs the box checked; going back is never held up by this page.
        if (!ChkAccept->isChecked())
            return false;
        // Recorded here, so the next forward entry takes the LicenseAccepted branch in CanEnter.
        GlobalVar.LicenseAccepted = true;
    }
    return TFrameBase::CanLeave(to, direction, param);
}

bool TFrameLicense::LoadLicense(const QString &path)
{
    QFile file(path);
    // A directory, a missing file or a file that cannot be opened gives false, which CanEnter
    // treats as no licence.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.read(MaxLicenseBytes);
    REdtLicense->clear();
    // RTF is recognised from the data itself, not from the file name.
    if (CRtfReader::IsRtf(data))
        CRtfReader::Read(data, REdtLicense->document());
    else
        REdtLicense->setPlainText(CRtfReader::DecodeText(data));
    // Moving the cursor to the start and resetting the scroll bar shows the top of the text rather
    // than wherever loading left it.
    REdtLicense->moveCursor(QTextCursor::Start);
    REdtLicense->verticalScrollBar()->setValue(0);
    return true;
}

void TFrameLicense::ChkAcceptClick()
{
    BtnNext->setEnabled(ChkAccept->isChecked());
}
