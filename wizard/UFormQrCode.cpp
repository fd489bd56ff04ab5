/*
 * Builds a dialog that shows the given Wi-Fi text as a QR code, with a caption naming the network
 * above it and a Close button below. Captions are read from the FormQrCode section with built-in
 * defaults, and "%1" in them is replaced by the network name. The code is drawn at the window's
 * device pixel ratio and tagged with it, so it keeps its size in window pixels while each module
 * stays sharp.
 */
#include "wizard/UFormQrCode.h"

#include "app/GlobalVar.h"
#include "readers/QrPicture.h"
#include "wizard/desktop/ProductFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QString Caption(const char *key, const QString &def)
{
    return GlobalVar.ReadString(QStringLiteral("FormQrCode"), QLatin1String(key), def);
}
} // namespace

TFormQrCode::TFormQrCode(QWidget *parent, const QString &ssid, const QString &wifiText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQrCode"));
    setWindowTitle(GlobalVar.AppTitle);
    setFont(ProductFont(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    LbScan = new QLabel(this);
    LbScan->setObjectName(QStringLiteral("LbScan"));
    LbScan->setTextFormat(Qt::PlainText);
    LbScan->setWordWrap(true);
    LbScan->setAlignment(Qt::AlignCenter);
    LbScan->setText(Caption("LbScan", QStringLiteral("Scan this code with a phone to join %1."))
                        .replace(QStringLiteral("%1"), ssid));

    // Drawn at the screen's pixel ratio, so that a module is as sharp at 2x as at 1x.
    const qreal ratio = devicePixelRatioF();
    // The module size in device pixels is rounded: at ratio 1.5 it is qRound(9) = 9, at ratio 2 it
    // is 12, so a module always spans six window pixels.
    code = QrPicture(EncodeQr(wifiText.toUtf8()), qRound(ModulePixels * ratio));
    code.setDevicePixelRatio(ratio);
    ImgQr = new QLabel(this);
    ImgQr->setObjectName(QStringLiteral("ImgQr"));
    ImgQr->setAlignment(Qt::AlignCenter);
    ImgQr->setPixmap(QPixmap::fromImage(code));
    // The caption is at least 260 window pixels wide, or as wide as the code in window pixels when
    // that is wider: a 1200-pixel code at ratio 2 gives 600.
    LbScan->setMinimumWidth(std::max(260, qRound(code.width() / ratio)));
    ImgQr->setAccessibleName(
        Caption("ImgQr", QStringLiteral("QR code to join %1")).replace(QStringLiteral("%1"), ssid));

    BtnClose = new QPushButton(Caption("BtnClose", QStringLiteral("Close")), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAccessibleName(BtnClose->text());
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LbScan);
    layout->addWidget(ImgQr, 0, Qt::AlignHCenter);
    layout->addWidget(BtnClose, 0, Qt::AlignHCenter);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BtnClose->setFocus(Qt::OtherFocusReason);
}

TFormQrCode::~TFormQrCode() = default;
