// The shaped button's region from any face: width and height (1 to 32 each), the transparent
// colour (3 bytes), the tolerance (1 byte, signed), then the pixels (3 bytes each, missing ones
// black). The region must hold exactly the pixels whose colour lies farther than the
// tolerance from the transparent colour, each once: its rectangles are painted into a mask
// and the mask compared pixel by pixel.

#include "FuzzInput.h"

#include "controls/UTrifaceBtn.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const int width = input.Byte() % 32 + 1;
    const int height = input.Byte() % 32 + 1;
    const int tr = input.Byte(), tg = input.Byte(), tb = input.Byte();
    const int tolerance = static_cast<int8_t>(input.Byte());
    QImage face(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *row = face.scanLine(y);
        for (int x = 0; x < 3 * width; ++x)
            row[x] = input.Byte();
    }

    const QRegion region = TTrifaceBtn::BuildFaceRegion(face, QColor(tr, tg, tb), tolerance);
    // The region's rectangles, painted into a mask: inside the face and never overlapping.
    std::vector<uint8_t> inside(static_cast<size_t>(width * height), 0);
    for (const QRect &rect : region) {
        if (!QRect(0, 0, width, height).contains(rect))
            std::abort();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (inside[static_cast<size_t>(y * width + x)]++)
                    std::abort();
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        const uchar *row = face.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const int dr = row[3 * x] - tr, dg = row[3 * x + 1] - tg, db = row[3 * x + 2] - tb;
            const bool opaque
                = tolerance < 0 || dr * dr + dg * dg + db * db > tolerance * tolerance;
            if ((inside[static_cast<size_t>(y * width + x)] != 0) != opaque)
                std::abort();
        }
    }
    return 0;
}
