// The shaped button's region from its face: a checkerboard of transparent pixels is the worst
// case (one run per opaque pixel, no two rows alike), a round face the usual one.

#include "controls/UTrifaceBtn.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const QColor Magenta(255, 0, 255);

QImage Checkerboard(int side)
{
    QImage face(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(face.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = (x + y) % 2 ? Magenta.rgb() : qRgb(40, 40, 40);
    }
    return face;
}

QImage Round(int side)
{
    QImage face(side, side, QImage::Format_RGB32);
    face.fill(Magenta);
    QPainter painter(&face);
    painter.setBrush(QColor(40, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(0, 0, side, side);
    return face;
}

void Shape(benchmark::State &state, const QImage &face)
{
    int rects = 0;
    for (auto _ : state) {
        const QRegion region = TTrifaceBtn::BuildFaceRegion(face, Magenta, 0);
        rects = region.rectCount();
        benchmark::DoNotOptimize(rects);
    }
    state.counters["rects"] = rects;
}

void BM_Checkerboard(benchmark::State &state)
{
    Shape(state, Checkerboard(int(state.range(0))));
}
BENCHMARK(BM_Checkerboard)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_RoundFace(benchmark::State &state)
{
    Shape(state, Round(int(state.range(0))));
}
BENCHMARK(BM_RoundFace)->Arg(85)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
