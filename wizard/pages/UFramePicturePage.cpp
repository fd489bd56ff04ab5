/*
 * Builds a page whose content is one skin picture above the standard buttons, and lets the
 * SkipTutorial switch pass it over. Init loads the picture from the skin by the label's object
 * name. It also sets the label's accessible name and description, which the INI may override.
 */
#include "wizard/pages/UFramePicturePage.h"

#include "app/GlobalVar.h"
#include "wizard/UFormRes.h"

#include <QLabel>

TFramePicturePage::TFramePicturePage(QWidget *parent, const char *pictureName,
                                     const QRect &pictureGeometry, const QString &t,
                                     const QString &s, int pageHeight)
    : TFrameBase(parent), title(t), steps(s)
{
    resize(PageWidth, pageHeight);
    ImgBG = CreateBackground(pageHeight);
    picture = new QLabel(this);
    picture->setObjectName(QLatin1String(pictureName));
    picture->setGeometry(pictureGeometry);
    picture->setAlignment(Qt::AlignCenter);

    CreateStandardButtons(BtnExit, BtnBack, BtnNext);
}

TFramePicturePage::~TFramePicturePage() = default;

void TFramePicturePage::Init()
{
    SkinPage();
    picture->setPixmap(QPixmap::fromImage(SkinImage(picture->objectName())));
    // The section is the most derived class name, such as TFrameTutorial, so each picture page
    // reads its own keys.
    const QString section = QLatin1String(metaObject()->className());
    const QString name = picture->objectName();
    picture->setAccessibleName(
        GlobalVar.ReadString(section, name + QStringLiteral("_Name"), title));
    picture->setAccessibleDescription(
        GlobalVar.ReadString(section, name + QStringLiteral("_Description"), steps));
    TFrameBase::Init();
}

bool TFramePicturePage::CanEnter(TFrameBase *from, int direction, intptr_t param)
{
    // Skipping continues in the direction of travel: a backward step goes on backward, and any
    // other direction goes on forward.
    if (GlobalVar.ReadBool(QStringLiteral("Setting"), QStringLiteral("SkipTutorial"), false)) {
        if (direction == DIR_BACK)
            BtnBackClick();
        else
            BtnNextClick();
    }
    return TFrameBase::CanEnter(from, direction, param);
}
