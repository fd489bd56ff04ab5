#pragma once

#include "wizard/pages/UFramePicturePage.h"

// The first tutorial page: one picture that shows how to cable the access point.
class TFrameTutorial : public TFramePicturePage {
    Q_OBJECT
public:
    explicit TFrameTutorial(QWidget *parent = nullptr);
    ~TFrameTutorial() override;

    QLabel *ImgTutorial = nullptr;
};
