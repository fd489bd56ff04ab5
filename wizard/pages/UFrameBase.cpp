/*
 * Gives every wizard page its shared frame and default behaviour: helpers build the background,
 * group boxes, labels and skinned buttons, and the Exit/Back/Next trio posts wizard commands to
 * the main window. An event override routes the engine's reply, timeout and event messages to
 * HandleMessage. CanEnter and CanLeave keep PrevPage as the page a forward move came from, cleared
 * on a backward leave. Init loads the page's texts and SkinPage applies its images.
 */
#include "wizard/pages/UFrameBase.h"

#include "app/Messages.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/FormHelpers.h"
#include "wizard/GlobalIniLock.h"
#include "wizard/UFormRes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

TFrameBase::TFrameBase(QWidget *parent) : QFrame(parent)
{
    MarkOwnsComponents(this);
    setFrameShape(QFrame::NoFrame);
    resize(PageWidth, PageHeight);
}

TFrameBase::~TFrameBase() = default;

void TFrameBase::Init()
{
    CGlobalIniLock lock;
    // Texts load only when the lock yields the INI reader; otherwise the page keeps its built-in
    // captions. The section name comes from metaObject(), so it is the most derived class that
    // declares Q_OBJECT, not TFrameBase.
    if (lock.get())
        LoadFormTexts(this, QString::fromLatin1(metaObject()->className()), lock.get());
}

void TFrameBase::Done() { }

bool TFrameBase::CanEnter(TFrameBase *from, int direction, intptr_t)
{
    // Only a forward move records the origin, so a back move onto this page leaves PrevPage
    // pointing at the page it was first entered from.
    if (direction == DIR_FORWARD)
        PrevPage = from;
    return true;
}

void TFrameBase::Enter(TFrameBase *, int, intptr_t) { }

bool TFrameBase::CanLeave(TFrameBase *, int direction, intptr_t)
{
    // A page left backward forgets its origin; the next forward entry sets it again.
    if (direction == DIR_BACK)
        PrevPage = nullptr;
    return true;
}

void TFrameBase::Leave(TFrameBase *, int, intptr_t) { }

void TFrameBase::HandleMessage(uint32_t, intptr_t, intptr_t) { }

void TFrameBase::PostWizardCmd(intptr_t command)
{
    PostMessage(MainWindow(), UM_WIZARD_CMD, command, 0);
}

void TFrameBase::ReturnPresses(QLineEdit *edit, QAbstractButton *button)
{
    connect(edit, &QLineEdit::returnPressed, button, [button] {
        // A hidden or disabled button ignores Return, so the shortcut never triggers an action the
        // page does not currently offer.
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
}

void TFrameBase::BtnExitClick()
{
    PostWizardCmd(WIZ_EXIT);
}

void TFrameBase::BtnBackClick()
{
    PostWizardCmd(WIZ_BACK);
}

void TFrameBase::BtnNextClick()
{
    PostWizardCmd(WIZ_NEXT);
}

bool TFrameBase::event(QEvent *event)
{
    // Only the three engine messages are taken here and reported as handled; every other event,
    // including other custom messages, goes on to QFrame.
    if (const UMEvent *message = UMEvent::From(event)) {
        switch (message->msg) {
        case UM_UDP_REPLY:
        case UM_UDP_TIMEOUT:
        case UM_UDP_EVENT:
            HandleMessage(message->msg, message->wParam, message->lParam);
            return true;
        default:
            break;
        }
    }
    return QFrame::event(event);
}

QLabel *TFrameBase::CreateBackground(int height)
{
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("ImgBG"));
    image->setGeometry(0, 0, PageWidth, height);
    image->setScaledContents(false);
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return image;
}

QGroupBox *TFrameBase::CreateGroupBox(QWidget *parent, const char *name, const QString &caption,
                                      int left, int top, int width, int height)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, width, height);
    // The pages' group boxes are white panels with a thin blue-grey frame.
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: white; border: 1px solid #8ea4bd; border-radius: 4px;"
        " margin-top: 0px; }"
        "QGroupBox::title { subcontrol-origin: padding; subcontrol-position: top left;"
        " left: 10px; top: -1px; color: #1f4e86; font-weight: bold; background-color: white; }"));
    return box;
}

QLabel *TFrameBase::CreateLabel(QWidget *parent, const char *name, const QString &caption, int left,
                                int top, int width, int height, bool wordWrap)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(left, top, width, height);
    label->setWordWrap(wordWrap);
    // Wrapped text starts at the top left; a single line is centred vertically within its height.
    label->setAlignment(wordWrap ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

TTrifaceBtn *TFrameBase::CreateButton(const char *name, const QString &caption, int left, int top,
                                      QWidget *parent)
{
    auto *button = new TTrifaceBtn(parent ? parent : this);
    button->setObjectName(QLatin1String(name));
    SetupSkinButton(button);
    button->setText(caption);
    button->SetBounds(left, top, 85, 21);
    return button;
}

void TFrameBase::CreateStandardButtons(TTrifaceBtn *&exit, TTrifaceBtn *&back, TTrifaceBtn *&next)
{
    CreateStandardButtons(exit, back, next, "BtnNext", QStringLiteral("Next"));
    connect(next, &QAbstractButton::clicked, this, &TFrameBase::BtnNextClick);
}

void TFrameBase::CreateStandardButtons(TTrifaceBtn *&exit, TTrifaceBtn *&back, TTrifaceBtn *&next,
                                       const char *nextName, const QString &nextCaption)
{
    exit = CreateButton("BtnExit", QStringLiteral("Exit"), 24);
    back = CreateButton("BtnBack", QStringLiteral("Back"), 389);
    next = CreateButton(nextName, nextCaption, 492);
    // Every page ends its Tab order with Next, Back, Exit. Ordered here, before a page puts its
    // own controls ahead of Next: the three then move as one block.
    setTabOrder(next, back);
    setTabOrder(back, exit);
    connect(exit, &QAbstractButton::clicked, this, &TFrameBase::BtnExitClick);
    connect(back, &QAbstractButton::clicked, this, &TFrameBase::BtnBackClick);
}

void TFrameBase::SkinPage()
{
    // Only a direct child named ImgBG gets the background, so a page built without
    // CreateBackground is left as it is; each owned TTrifaceBtn then gets the page button faces.
    if (auto *image = findChild<QLabel *>(QStringLiteral("ImgBG"), Qt::FindDirectChildrenOnly))
        image->setPixmap(QPixmap::fromImage(SkinImage(QStringLiteral("ImgFrameBG"))));
    for (QObject *component : OwnedComponents(this)) {
        if (auto *button = qobject_cast<TTrifaceBtn *>(component))
            ApplyPageButtonFaces(button);
    }
}
