/*
 * Supplies the shared frame of the wireless profile pages. The constructor makes the background,
 * the group box and the standard buttons. The row helpers place a caption at x 24 and its control
 * at x 176 on the caption's top, make the caption the control's buddy and record the pair.
 * SetTabChain also picks the control that Enter focuses. The two free functions store and read a
 * combo item's int value under Qt::UserRole.
 */
#include "wizard/pages/UFrameWlProfPage.h"

#include "controls/UTrifaceBtn.h"
#include "wizard/FormHelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int CaptionLeft = 24;
constexpr int CaptionWidth = 144;
constexpr int ControlLeft = 176;
constexpr int RowHeight = 21;
} // namespace

TFrameWlProfPage::TFrameWlProfPage(QWidget *parent, const char *boxName, const QString &boxCaption)
    : TFrameBase(parent)
{
    ImgBG = CreateBackground();
    box = CreateGroupBox(this, boxName, boxCaption, 24, 16, 553, 257);
    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
}

TFrameWlProfPage::~TFrameWlProfPage() = default;

void TFrameWlProfPage::Init()
{
    SkinPage();
    FillLists();
    TFrameBase::Init();
    // This runs after TFrameBase::Init, so each name takes the caption's text as it stands then;
    // run earlier, it would take only the built-in caption.
    for (const auto &[caption, control] : named)
        control->setAccessibleName(caption->text());
}

void TFrameWlProfPage::Enter(TFrameBase *from, int direction, intptr_t param)
{
    TFrameBase::Enter(from, direction, param);
    FocusEdit(firstControl);
}

QLabel *TFrameWlProfPage::CreateCaption(const char *name, const QString &caption, int top)
{
    // The caption ends at 24 + 144 = 168, leaving an 8 pixel gap before the control at 176.
    QLabel *label = CreateLabel(box, name, caption, CaptionLeft, top, CaptionWidth, RowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void TFrameWlProfPage::Name(QWidget *control, QLabel *caption)
{
    caption->setBuddy(control);
    named.append({caption, control});
}

QComboBox *TFrameWlProfPage::CreateList(const char *name, QLabel *caption, int width)
{
    // A drop-down list: the user picks an item and cannot type.
    auto *combo = new QComboBox(box);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(false);
    // The control takes its caption's y, so both sit on one 21 pixel row.
    combo->setGeometry(ControlLeft, caption->y(), width, RowHeight);
    Name(combo, caption);
    return combo;
}

QLineEdit *TFrameWlProfPage::CreateEdit(const char *name, QLabel *caption, int maxLength, int width)
{
    auto *edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    edit->setGeometry(ControlLeft, caption->y(), width, RowHeight);
    Name(edit, caption);
    ReturnPresses(edit, BtnNext);
    return edit;
}

void TFrameWlProfPage::SetTabChain(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    // With an empty list, Next becomes the focused control and no Tab order is set.
    firstControl = controls.size() ? *controls.begin() : static_cast<QWidget *>(BtnNext);
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
    // Next, Back and Exit follow, in the order every page gives them.
    if (previous)
        setTabOrder(previous, BtnNext);
}

void AddComboItem(QComboBox *combo, const QString &text, int value)
{
    combo->addItem(text, QVariant(value));
}

int SelectedComboValue(const QComboBox *combo, int def)
{
    // A null combo, or no selection (index -1), gives def.
    if (!combo || combo->currentIndex() < 0)
        return def;
    bool ok = false;
    const int value = combo->currentData(Qt::UserRole).toInt(&ok);
    // An item whose data does not convert to int, such as one added without a value, also gives
    // def.
    return ok ? value : def;
}
