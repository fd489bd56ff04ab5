#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The summary's QR code shown large, for a phone to scan from the screen: the "WIFI:" text of
// the network about to be set, its modules at least six pixels wide at every device pixel
// ratio. Captions come from the INI section FormQrCode; the picture's accessible name ImgQr
// ("QR code to join %1") names the network.
class TFormQrCode : public QDialog {
    Q_OBJECT
public:
    TFormQrCode(QWidget *parent, const QString &ssid, const QString &wifiText);
    ~TFormQrCode() override;

    // The code as drawn, at the screen's device pixel ratio (null when it could not be made).
    QImage Code() const { return code; }

    QLabel *LbScan = nullptr;
    QLabel *ImgQr = nullptr;
    QPushButton *BtnClose = nullptr;

    static constexpr int ModulePixels = 6;

private:
    QImage code;
};
