#pragma once

#include "controls/UColorBtn.h"

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <stdexcept>

// A graphics failure while the button cuts itself to the shape of its face.
class EGraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The skinned push button: it shows one of four faces by its state (normal, hover, pressed,
// disabled), follows the mouse for the hover face and can cut itself to the shape of its face,
// every pixel of the transparent colour (within the tolerance) being cut away. The program's
// buttons are shaped on magenta; the pages then hand in the faces of the skin.
class TTrifaceBtn : public TColorBtn {
    Q_OBJECT
public:
    // The face a paint shows.
    enum class FaceKind { Plain, Normal, Over, Down, Disable, ShiftedOver, ShiftedNormal };

    explicit TTrifaceBtn(QWidget *parent = nullptr);
    ~TTrifaceBtn() override;

    const QImage &Face() const { return FFace; }
    void SetFace(const QImage &face);
    const QImage &FaceOver() const { return FFaceOver; }
    void SetFaceOver(const QImage &face);
    const QImage &FaceDown() const { return FFaceDown; }
    void SetFaceDown(const QImage &face);
    const QImage &FaceDisable() const { return FFaceDisable; }
    void SetFaceDisable(const QImage &face);

    bool AutoShape() const { return FAutoShape; }
    void SetAutoShape(bool value);
    bool FocusRect() const { return FFocusRect; }
    void SetFocusRect(bool value);
    QColor TransColor() const { return FTransColor; }
    void SetTransColor(const QColor &color);
    int16_t TransTolerance() const { return FTransTolerance; }
    void SetTransTolerance(int16_t tolerance);
    bool ShiftOnOver() const { return FShiftOnOver; }
    void SetShiftOnOver(bool value);

    // When shaped, the size is forced to the face's size; the position stays.
    void SetBounds(int left, int top, int width, int height) override;

    // Whether the pointer is inside the client rectangle.
    bool Hovered() const { return hovered; }
    // The face the next paint shows, and that face's picture (null for the plain button).
    FaceKind CurrentFace() const;
    QImage CurrentFaceImage() const;
    // The region the button is cut to; empty while not shaped. A shaped button whose face is
    // transparent all over has an empty shape and is invisible: it paints nothing and takes
    // no mouse input.
    const QRegion &Shape() const { return shape; }
    bool IsShaped() const { return shaped; }
    // How many batches the last shaping built its region in.
    int LastBatchCount() const { return lastBatches; }

    // The whole device pixels of a face to each window pixel (its device pixel ratio, at
    // least 1), and the face's size in window pixels, the size a shaped button takes.
    static int FaceRatio(const QImage &face);
    static QSize FaceSize(const QImage &face);

    // The region of the opaque pixels of a face, in window pixels: a pixel is transparent when
    // the Euclidean distance of its RGB colour to the transparent colour is at most the
    // tolerance; a face drawn for a device pixel ratio n has n x n pixels to each window pixel,
    // which is opaque when all of them are. Each run of opaque window pixels in a row is one
    // rectangle; the rectangles are combined in batches of at most 1000, each batch ORed into
    // the result. batches receives the batch count.
    // Throws EGraphicsError when the face cannot be taken as a 24-bit bitmap.
    static QRegion BuildFaceRegion(const QImage &face, const QColor &transColor, int tolerance,
                                   int *batches = nullptr);
    static constexpr int MaxBatchRects = 1000;

protected:
    void DoDrawButtonFace(QPainter &painter, const QRect &rect, DrawState state) override;
    void DoDrawButtonText(QPainter &painter, const QRect &rect, DrawState state) override;
    virtual void DoShapeButton();
    // The face as a 24-bit bitmap with 4-byte aligned rows.
    virtual QImage DoCreateDIBSection(const QImage &face);
    virtual void DrawShiftFace(QPainter &painter, const QRect &rect, const QImage &face);
    virtual void DoRedrawButton();

    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetHovered(bool value);
    void ApplyShape(const QRegion &region);

    bool FFocusRect = true;
    bool FAutoShape = false;
    QColor FTransColor {255, 0, 255};
    int16_t FTransTolerance = 0;
    QImage FFace;
    QImage FFaceOver;
    QImage FFaceDown;
    QImage FFaceDisable;
    bool hovered = false;
    bool tracking = false;
    bool FShiftOnOver = false;

    bool shaped = false;
    QRegion shape;
    int lastBatches = 0;
};
