#pragma once

#include "wizard/pages/UFrameBase.h"

class QGroupBox;

// The page that ends a successful run: a congratulation, Exit, and Back to the setup method
// page to configure something else on the same access point. Next is hidden; an INI layout
// override can show it, and it leads to the setup method page as well.
class TFrameSuccess : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameSuccess(QWidget *parent = nullptr);
    ~TFrameSuccess() override;

    void Init() override;
    // Arrives with the focus on Exit: the run is over, so Return finishes instead of going back.
    void Enter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxSuccess = nullptr;
    QLabel *LbSuccess1 = nullptr;
    QLabel *LbSuccess2 = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;
};
