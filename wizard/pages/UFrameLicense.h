#pragma once

#include "wizard/pages/UFrameBase.h"

class QCheckBox;
class QGroupBox;
class QTextEdit;

// The licence agreement: the licence file of the disc in a read-only view and a check box
// that the user must tick before Next leads on. The INI switch Setting/SkipLicense passes the
// page over; once accepted, the licence is not asked again in the same run.
class TFrameLicense : public TFrameBase {
    Q_OBJECT
public:
    explicit TFrameLicense(QWidget *parent = nullptr);
    ~TFrameLicense() override;

    void Init() override;
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void Enter(TFrameBase *from, int direction, intptr_t param) override;
    bool CanLeave(TFrameBase *to, int direction, intptr_t param) override;

    // Fills REdtLicense from a file: rich text formatted, anything else as plain text.
    // False when the file cannot be read.
    bool LoadLicense(const QString &path);

    QLabel *ImgBG = nullptr;
    QGroupBox *GBoxLicense = nullptr;
    QTextEdit *REdtLicense = nullptr;
    QCheckBox *ChkAccept = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

public Q_SLOTS:
    void ChkAcceptClick();
};
