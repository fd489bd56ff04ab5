#pragma once

#include "app/DeviceRules.h"
#include "app/Messages.h"
#include "wizard/CDeviceSetting.h"
#include "wizard/pages/UFrameWlProfPage.h"

#include <QPointer>
#include <QStringList>

class TFormQrCode;

// The last page of the wireless profile: a summary of the new settings (from pendingConfig),
// which the user may save to a text file or print, and Next, which sends the wireless settings
// behind the wait window (one re-login, a pause while the device applies them, a configuration
// read) before the wizard moves on to the success page. Keys are shown, saved and printed in
// clear text.
class TFrameWlProfConfirm : public TFrameWlProfPage {
    Q_OBJECT
public:
    explicit TFrameWlProfConfirm(QWidget *parent = nullptr);
    ~TFrameWlProfConfirm() override;

    void Init() override;
    // Forward: the summary is built afresh.
    bool CanEnter(TFrameBase *from, int direction, intptr_t param) override;
    void HandleMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;

    // The summary as saved, one entry a line without its line end: the two headings, and the
    // rows "\t<caption> <value>" (the variable rows only where their caption is not empty).
    QStringList SummaryLines() const;
    // The summary as printed: the saved lines with an empty line (100 device units) before
    // the wireless heading.
    QStringList PrintoutLines() const;
    // What a phone scans to join the network as it will be set ("WIFI:..."): shown large by
    // BtnQr and printed under the summary; never in the saved file.
    QString QrText() const;
    // Writes the summary to the file (CR LF line ends, UTF-8), replacing it only once the
    // whole text is written; false when it could not be written (an old file stays as it was).
    // Where no new file can be made beside an existing one, that file is written in place.
    static bool WriteSummary(const QString &path, const QStringList &lines);
    static bool WriteInPlace(const QString &path, const QByteArray &text);

    QPointer<TFormQrCode> QrDialog; // the code shown large, while it is open
    QGroupBox *GBoxConfirm = nullptr;
    QLabel *LbNetworkInfo = nullptr;
    QLabel *LbIP = nullptr;
    QLabel *LblIP = nullptr;
    QLabel *LbMask = nullptr;
    QLabel *LblMask = nullptr;
    QLabel *LbGateway = nullptr;
    QLabel *LblGateway = nullptr;
    QLabel *LbWirelessInfo = nullptr;
    QLabel *LbSSID = nullptr;
    QLabel *LblSSID = nullptr;
    QLabel *LbSecurity = nullptr;
    QLabel *LblSecurity = nullptr;
    QLabel *LbInfo1 = nullptr;
    QLabel *LblInfo1 = nullptr;
    QLabel *LbInfo2 = nullptr;
    QLabel *LblInfo2 = nullptr;
    QLabel *LbInfo3 = nullptr;
    QLabel *LblInfo3 = nullptr;
    // Shown in place of the key rows when a secured network is to become open: anyone nearby
    // could then join it. Not a line of the saved file; the printout ends with it.
    QLabel *LbOpenWarning = nullptr;
    QLabel *LbComfirmMsg = nullptr;
    TTrifaceBtn *BtnQr = nullptr;
    TTrifaceBtn *BtnSave = nullptr;
    TTrifaceBtn *BtnPrint = nullptr;

    // The wireless setting behind the wait window (its one re-login included).
    CDeviceSetting SetWl {CDeviceOperation::Kind::WlSetting, Timeouts::WlSetting,
                          "TFrameWlProfConfirm"};

    // The save dialog's default extension and filter.
    static constexpr const char *SaveFilter = "Text File(*.txt)|.txt";

public Q_SLOTS:
    void BtnNextClick() override;
    void BtnSaveClick();
    void BtnQrClick();
    void BtnPrintClick();

private:
    void FillSummary();
};
