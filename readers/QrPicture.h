#pragma once

#include "app/WifiQr.h"

#include <QImage>

// A QR code as a picture: black modules of moduleSize pixels on white, with the quiet zone of
// four modules that readers need around it. A null image for an empty matrix.
QImage QrPicture(const QrMatrix &matrix, int moduleSize);
