#pragma once

#include "wizard/pages/UFramePicturePage.h"

// The second tutorial page: one picture that shows how to set up the computer.
class TFrameTutorial2 : public TFramePicturePage {
    Q_OBJECT
public:
    explicit TFrameTutorial2(QWidget *parent = nullptr);
    ~TFrameTutorial2() override;

    QLabel *ImgTutorial2 = nullptr;
};
