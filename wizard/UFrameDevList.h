#pragma once

#include "wizard/UFrameBase.h"

class QGroupBox;
class QTimer;
class TListView;

// The device search page: the access points that answered a discovery, by name and MAC
// address; Configure (BtnCfg, this page's next) goes on with the selected one.
class TFrameDevList : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevList(QWidget *parent = nullptr);
    ~TFrameDevList() override;

    void Init() override;

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxDevList = nullptr;
    QLabel *LbDevListInfo = nullptr;
    TListView *LvDevList = nullptr;
    TTrifaceBtn *BtnRefresh = nullptr;
    QLabel *PlSearch = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnCfg = nullptr;
    QTimer *TimerSearch = nullptr;

public Q_SLOTS:
    void BtnCfgClick();
};
