#pragma once

#include "wizard/UFrameBase.h"

// The manual wireless set-up: one wizard page that runs its own sequence of inner pages
// (network name, security, key, confirmation). The wizard window asks it to step forward or
// back while it is the current page, and leaves it only when Step answers true.
//
// The inner pages are not built yet: the container now shows the common page frame itself,
// and its sequence is empty, so a step in either direction leaves it at once (next to the
// success page, back to the wireless method page).
class TFrameWlProfile : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameWlProfile(QWidget *parent = nullptr);
    ~TFrameWlProfile() override;

    void Init() override;
    // Next (true) or Back (false) inside the container; true when the wizard is to leave it.
    bool Step(bool forward);

    QLabel *ImgBG = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;
};
