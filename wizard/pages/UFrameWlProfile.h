#pragma once

#include "wizard/pages/UFrameBase.h"

class TFrameWlProfBand;
class TFrameWlProfSSID;
class TFrameWlProfSecurity;
class TFrameWlProfWEP;
class TFrameWlProfPSK;
class TFrameWlProfConfirm;

// The manual wireless set-up: one wizard page that runs its own sequence of inner pages
// (network name, security, WEP key or pre-shared key or nothing, confirmation). The wizard
// window asks it to step forward or back while it is the current page, and leaves it only
// when Step answers true. Every entry (the wizard enters it forward only) starts again at the
// network name.
class TFrameWlProfile : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfile(QWidget *parent = nullptr);
    ~TFrameWlProfile() override;

    // Each inner page's Init, then hidden; then the base Init.
    void Init() override;
    void Done() override;
    // Forward: the network name page is shown.
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    // The engine's messages go on to the inner page now shown.
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    // Next (true) or Back (false) inside the container; true when the wizard is to leave it.
    bool Step(bool forward);
    // Hides the current inner page and shows this one, asking it first; false when it refused.
    bool ShowInnerPage(TFrameBase *page, int direction);

    // The inner pages in ownership order.
    QList<TFrameBase *> InnerPages() const;

    // The inner page now shown (none until the container is first entered).
    TFrameBase *CurrentPage = nullptr;

    TFrameWlProfBand *FrameWlProfBand1 = nullptr;
    TFrameWlProfSSID *FrameWlProfSSID1 = nullptr;
    TFrameWlProfSecurity *FrameWlProfSecurity1 = nullptr;
    TFrameWlProfWEP *FrameWlProfWEP1 = nullptr;
    TFrameWlProfPSK *FrameWlProfPSK1 = nullptr;
    TFrameWlProfConfirm *FrameWlProfConfirm1 = nullptr;
};
