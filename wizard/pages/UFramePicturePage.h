#pragma once

#include "wizard/pages/UFrameBase.h"

#include <QRect>
#include <QString>

// A page that shows one skin picture above the common frame's Exit, Back and Next, such as
// the tutorial pages. The INI switch Setting/SkipTutorial passes such a page over in either
// direction.
class TFramePicturePage : public TFrameBase {
    Q_OBJECT
public:
    ~TFramePicturePage() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

protected:
    // The picture is the skin image pictureName, shown in a label of that name at the given
    // place; the page is pageHeight pixels high. What the picture says in drawn words is its
    // accessible name (title) and description (the steps) for screen readers; the page's INI
    // section may replace them with the keys <pictureName>_Name and <pictureName>_Description.
    TFramePicturePage(QWidget *parent, const char *pictureName, const QRect &pictureGeometry,
                      const QString &title, const QString &steps, int pageHeight = PageHeight);

    QLabel *Picture() const { return picture; }

private:
    QLabel *picture = nullptr;
    QString title;
    QString steps;
};
