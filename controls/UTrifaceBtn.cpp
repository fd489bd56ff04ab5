#include "controls/UTrifaceBtn.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <new>
#include <vector>

TTrifaceBtn::TTrifaceBtn(QWidget *parent) : TColorBtn(parent)
{
    // Moves arrive without a button held, so the hover flag follows the pointer.
    setMouseTracking(true);
}

TTrifaceBtn::~TTrifaceBtn() = default;

void TTrifaceBtn::SetFace(const QImage &face)
{
    if (face == FFace && face.isNull() == FFace.isNull())
        return;
    FFace = face;
    if (FFace.isNull() && FAutoShape) {
        SetAutoShape(false);
        return;
    }
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceOver(const QImage &face)
{
    if (face == FFaceOver && face.isNull() == FFaceOver.isNull())
        return;
    FFaceOver = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDown(const QImage &face)
{
    if (face == FFaceDown && face.isNull() == FFaceDown.isNull())
        return;
    FFaceDown = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetFaceDisable(const QImage &face)
{
    if (face == FFaceDisable && face.isNull() == FFaceDisable.isNull())
        return;
    FFaceDisable = face;
    DoRedrawButton();
}

void TTrifaceBtn::SetAutoShape(bool value)
{
    if (value == FAutoShape)
        return;
    FAutoShape = value && !FFace.isNull();
    DoShapeButton();
    if (FAutoShape && FFocusRect)
        SetFocusRect(false);
    else
        DoRedrawButton();
}

void TTrifaceBtn::SetFocusRect(bool value)
{
    if (value == FFocusRect)
        return;
    FFocusRect = value;
    if (FFocusRect && FAutoShape)
        SetAutoShape(false);
    else
        DoRedrawButton();
}

void TTrifaceBtn::SetTransColor(const QColor &color)
{
    if (color == FTransColor)
        return;
    FTransColor = color;
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetTransTolerance(int16_t tolerance)
{
    if (tolerance == FTransTolerance)
        return;
    FTransTolerance = tolerance;
    DoShapeButton();
    DoRedrawButton();
}

void TTrifaceBtn::SetShiftOnOver(bool value)
{
    if (value == FShiftOnOver)
        return;
    FShiftOnOver = value;
    DoRedrawButton();
}

void TTrifaceBtn::SetBounds(int left, int top, int width, int height)
{
    if (FAutoShape && !FFace.isNull()) {
        const QSize size = FaceSize(FFace);
        width = size.width();
        height = size.height();
    }
    TColorBtn::SetBounds(left, top, width, height);
}

TTrifaceBtn::FaceKind TTrifaceBtn::CurrentFace() const
{
    const QImage *chosen = &FFace;
    FaceKind kind = FaceKind::Normal;
    if (!isEnabled()) {
        chosen = &FFaceDisable;
        kind = FaceKind::Disable;
    } else if (isDown()) {
        chosen = &FFaceDown;
        kind = FaceKind::Down;
    } else if (hovered) {
        if (FShiftOnOver) {
            if (!FFaceOver.isNull())
                return FaceKind::ShiftedOver;
            return FFace.isNull() ? FaceKind::Plain : FaceKind::ShiftedNormal;
        }
        chosen = &FFaceOver;
        kind = FaceKind::Over;
    }
    if (chosen->isNull()) {
        chosen = &FFace;
        kind = FaceKind::Normal;
    }
    return chosen->isNull() ? FaceKind::Plain : kind;
}

QImage TTrifaceBtn::CurrentFaceImage() const
{
    switch (CurrentFace()) {
    case FaceKind::Normal:
    case FaceKind::ShiftedNormal:
        return FFace;
    case FaceKind::Over:
    case FaceKind::ShiftedOver:
        return FFaceOver;
    case FaceKind::Down:
        return FFaceDown;
    case FaceKind::Disable:
        return FFaceDisable;
    case FaceKind::Plain:
        break;
    }
    return {};
}

void TTrifaceBtn::paintEvent(QPaintEvent *event)
{
    // A shape without a single opaque pixel leaves nothing of the button to see.
    if (shaped && shape.isEmpty())
        return;
    TColorBtn::paintEvent(event);
}

void TTrifaceBtn::DoDrawButtonFace(QPainter &painter, const QRect &rect, DrawState state)
{
    const FaceKind kind = CurrentFace();
    if (kind == FaceKind::Plain) {
        TColorBtn::DoDrawButtonFace(painter, rect, state);
    } else if (kind == FaceKind::ShiftedOver || kind == FaceKind::ShiftedNormal) {
        DrawShiftFace(painter, rect, CurrentFaceImage());
    } else {
        painter.drawImage(rect, CurrentFaceImage());
    }

    if (FFocusRect && ((state & dsFocused) || IsDefault())) {
        // An L of two six-pixel strokes at each corner.
        painter.save();
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        constexpr int n = 5; // six pixels including the corner
        painter.drawLine(l, t, l + n, t);
        painter.drawLine(l, t, l, t + n);
        painter.drawLine(r - n, t, r, t);
        painter.drawLine(r, t, r, t + n);
        painter.drawLine(l, b, l + n, b);
        painter.drawLine(l, b - n, l, b);
        painter.drawLine(r - n, b, r, b);
        painter.drawLine(r, b - n, r, b);
        painter.restore();
    }
}

void TTrifaceBtn::DrawShiftFace(QPainter &painter, const QRect &rect, const QImage &face)
{
    const QRect shifted = rect.translated(-1, -1);
    if (!FAutoShape || !shaped) {
        painter.drawImage(shifted, face);
        return;
    }
    // The face shifted up and left, but only where the shifted shape covers it: along the
    // right and bottom of the shape a one-pixel rim of the unshifted face stays.
    painter.save();
    painter.drawImage(rect, face);
    painter.setClipRegion(shape.translated(-1, -1));
    painter.drawImage(shifted, face);
    painter.restore();
}

void TTrifaceBtn::DoDrawButtonText(QPainter &painter, const QRect &rect, DrawState state)
{
    // A face brings its own look; the corner marks show its focus when they are on. A shaped
    // face has no corner marks, so it keeps the focus rectangle over its text: a person using
    // the keyboard must see which button Space or Return presses.
    if (!FFace.isNull() && FFocusRect)
        state &= ~dsFocused;
    if (hovered && FShiftOnOver && !(state & (dsDisabled | dsPressed))) {
        painter.setFont(font());
        painter.setPen(ColorLo());
        painter.drawText(TextRect(rect).translated(-1, -1),
                         Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
        return;
    }
    TColorBtn::DoDrawButtonText(painter, rect, state);
}

void TTrifaceBtn::DoRedrawButton()
{
    if (QWidget *parent = parentWidget())
        parent->update(geometry());
    update();
}

int TTrifaceBtn::FaceRatio(const QImage &face)
{
    return std::max(1, qRound(face.devicePixelRatio()));
}

QSize TTrifaceBtn::FaceSize(const QImage &face)
{
    const int n = FaceRatio(face);
    return QSize(face.width() / n, face.height() / n);
}

QImage TTrifaceBtn::DoCreateDIBSection(const QImage &face)
{
    // QImage rows are 32-bit aligned, as a 24-bit DIB's rows are.
    QImage dib = face.convertToFormat(QImage::Format_RGB888);
    if (dib.isNull() || dib.size() != face.size())
        throw EGraphicsError("Failed to create DIB section.");
    return dib;
}

QRegion TTrifaceBtn::BuildFaceRegion(const QImage &face, const QColor &transColor, int tolerance,
                                     int *batches)
{
    if (batches)
        *batches = 0;
    const QImage dib = face.convertToFormat(QImage::Format_RGB888);
    if (dib.isNull() || dib.size() != face.size())
        throw EGraphicsError("Failed to create DIB section.");

    // The region is in window pixels: a face drawn for a device pixel ratio of n has n x n
    // pixels to each window pixel, which is opaque only when all of them are, so that the
    // transparent colour never shows along the edge.
    const int n = FaceRatio(face);
    const int width = dib.width() / n;
    const int height = dib.height() / n;
    const int tr = transColor.red(), tg = transColor.green(), tb = transColor.blue();
    // sqrt(d2) <= tolerance, without the square root; a negative tolerance cuts nothing.
    const long long limit = tolerance < 0 ? -1 : static_cast<long long>(tolerance) * tolerance;
    auto opaquePixel = [&](const uchar *px) {
        const long long dr = px[0] - tr, dg = px[1] - tg, db = px[2] - tb;
        return dr * dr + dg * dg + db * db > limit;
    };
    // Window pixel x of the window row whose first device row is row.
    auto opaqueAt = [&](int y, int x) {
        for (int dy = 0; dy < n; ++dy) {
            const uchar *line = dib.constScanLine(y * n + dy);
            for (int dx = 0; dx < n; ++dx) {
                if (!opaquePixel(line + 3 * (x * n + dx)))
                    return false;
            }
        }
        return true;
    };

    // First pass: count the runs of opaque pixels.
    size_t runs = 0;
    for (int y = 0; y < height; ++y) {
        bool prevOpaque = false;
        for (int x = 0; x < width; ++x) {
            const bool op = opaqueAt(y, x);
            if (op && !prevOpaque)
                ++runs;
            prevOpaque = op;
        }
    }
    if (runs == 0)
        return {};

    // Second pass: the runs of each row; a row whose runs are those of the row above widens
    // that row's rectangles downward instead. The result is the region's own banded form, set
    // in one step: cost grows with the pixels, not with the square of the runs.
    std::vector<QRect> rects;
    try {
        rects.reserve(std::min<size_t>(runs, size_t(1) << 20));
    } catch (const std::bad_alloc &) {
        throw EGraphicsError("Failed to create region.");
    }
    std::vector<QRect> row;
    size_t bandStart = 0; // first rectangle of the band of the row above
    size_t bandSize = 0;
    for (int y = 0; y < height; ++y) {
        row.clear();
        int x = 0;
        while (x < width) {
            if (!opaqueAt(y, x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && opaqueAt(y, x))
                ++x;
            row.emplace_back(start, y, x - start, 1);
        }
        const bool sameAsAbove = !row.empty() && bandSize == row.size()
            && rects[bandStart].bottom() == y - 1
            && std::equal(row.begin(), row.end(), rects.begin() + qsizetype(bandStart),
                          [](const QRect &a, const QRect &b) {
                              return a.left() == b.left() && a.right() == b.right();
                          });
        if (sameAsAbove) {
            for (size_t i = bandStart; i < bandStart + bandSize; ++i)
                rects[i].setBottom(y);
        } else if (!row.empty()) {
            bandStart = rects.size();
            bandSize = row.size();
            rects.insert(rects.end(), row.begin(), row.end());
        } else {
            bandSize = 0;
        }
    }

    QRegion result;
    result.setRects(rects.data(), int(rects.size()));
    if (result.isEmpty())
        throw EGraphicsError("!hBatchRgn");
    // The runs go to the region in batches of MaxBatchRects, as the shape has always been
    // counted; they now arrive in one step.
    if (batches)
        *batches = int((runs + MaxBatchRects - 1) / MaxBatchRects);
    return result;
}

void TTrifaceBtn::DoShapeButton()
{
    if (!FAutoShape || FFace.isNull()) {
        if (shaped) {
            shaped = false;
            shape = QRegion();
            lastBatches = 0;
            clearMask();
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
        }
        return;
    }
    // A shaped button always has its face's size.
    setFixedSize(FaceSize(FFace));
    const QImage dib = DoCreateDIBSection(FFace);
    int batches = 0;
    const QRegion region = BuildFaceRegion(dib, FTransColor, FTransTolerance, &batches);
    lastBatches = batches;
    ApplyShape(region);
}

void TTrifaceBtn::ApplyShape(const QRegion &region)
{
    shaped = true;
    shape = region;
    if (region.isEmpty()) {
        // An empty mask means "no mask" to the toolkit: the invisible shape is kept by
        // painting nothing and letting the mouse through to what lies below.
        clearMask();
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        if (hovered)
            SetHovered(false);
        return;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setMask(region);
    if (mask() != region)
        throw EGraphicsError("Failed to set window region.");
}

bool TTrifaceBtn::hitButton(const QPoint &pos) const
{
    if (shaped)
        return shape.contains(pos);
    return TColorBtn::hitButton(pos);
}

void TTrifaceBtn::SetHovered(bool value)
{
    if (hovered == value)
        return;
    hovered = value;
    DoRedrawButton();
}

void TTrifaceBtn::enterEvent(QEnterEvent *event)
{
    tracking = true;
    SetHovered(rect().contains(event->position().toPoint()));
    TColorBtn::enterEvent(event);
}

void TTrifaceBtn::leaveEvent(QEvent *event)
{
    tracking = false;
    SetHovered(false);
    TColorBtn::leaveEvent(event);
}

void TTrifaceBtn::mouseMoveEvent(QMouseEvent *event)
{
    // The first move asks for the leave notification; the toolkit always sends it.
    tracking = true;
    SetHovered(rect().contains(event->position().toPoint()));
    TColorBtn::mouseMoveEvent(event);
}

void TTrifaceBtn::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        DoRedrawButton();
    TColorBtn::changeEvent(event);
}
