/*
 * Paints each dark module as a moduleSize black square on a white grey-scale image, shifted in by
 * the four-module border.
 */
#include "readers/QrPicture.h"

#include <QPainter>

QImage QrPicture(const QrMatrix &matrix, int moduleSize)
{
    if (matrix.size <= 0 || moduleSize <= 0)
        return {};
    constexpr int QuietZone = 4;
    // A 21-module matrix at 4 pixels gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (matrix.size + 2 * QuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.Dark(x, y))
                painter.fillRect((x + QuietZone) * moduleSize, (y + QuietZone) * moduleSize,
                                 moduleSize, moduleSize, Qt::black);
        }
    }
    return image;
}
