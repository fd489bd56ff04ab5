#pragma once

#include "app/DeviceRecords.h"
#include "wizard/pages/UFrameBase.h"

class QGroupBox;
class QTimer;
class TListView;

// The device search page: a discovery on every local adapter when the page is entered by Next
// or Refresh is pressed, then the access points that answered, by name and MAC address, in
// the order they answered. Configure (BtnCfg, this page's next) goes on with the selected one.
class TFrameDevList : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameDevList(QWidget *parent = nullptr);
    ~TFrameDevList() override;

    void Init() override;
    void Done() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    // True while a search runs (TimerSearch enabled).
    bool Searching() const;
    // Appends a row that owns a copy of the device (the end of a search adds one per device).
    void AddDevice(const DeviceEntry &entry);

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
    void BtnRefreshClick();
    void BtnCfgClick();
    void LvDevListSelectItem();
    void TimerSearchTimer();

private:
    void ClearList();
    void EndSearch();
};
