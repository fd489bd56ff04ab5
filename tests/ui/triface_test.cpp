/*
 * Tests a button that paints one of several face images chosen by its state, and its static
 * builder that turns every pixel not near a key colour into a QRegion, counting the batches it
 * built. Region tests call BuildFaceRegion directly and then check that a button given the same
 * face reports the same result. Widget tests place the button in a grey Fixture window and read
 * painted pixels back from a grab. SetFace comes before SetAutoShape throughout, because shaping
 * without a face is refused.
 */
#include "PictureKit.h"

#include "controls/UTrifaceBtn.h"

#include <QPainter>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

// Magenta is passed as the key (transparent) colour in every BuildFaceRegion call here.
const QColor Magenta(255, 0, 255);

// A face of a solid colour with magenta corner pixels, like the skin's rounded buttons.
QImage CorneredFace(int w, int h, QColor color)
{
    // The corners are set after the fill, so exactly four pixels are cut; for a 40x20 face they
    // are (0,0), (39,0), (0,19) and (39,19).
    QImage image = Solid(w, h, color);
    for (QPoint p : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        image.setPixelColor(p, Magenta);
    return image;
}

// A grey window holding one button at (10, 10).
struct Fixture {
    // The window parents the button, so both go away with the Fixture.
    QWidget window;
    TTrifaceBtn *button;
    Fixture()
    {
        // 200x100 leaves room for the point (150,80) that the hover tests use as outside the
        // button, which covers x 10..49 and y 10..29.
        window.resize(200, 100);
        // A known grey background shows through wherever a shaped button paints nothing.
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        window.setPalette(pal);
        button = new TTrifaceBtn(&window);
        button->SetBounds(10, 10, 40, 20);
    }
    QColor PixelAt(QPoint inButton)
    {
        // Grabs the whole window on each call, so it sees the latest repaint; for example, button
        // offset (20,10) reads window pixel (30,20).
        return window.grab().toImage().pixelColor(button->geometry().topLeft() + inButton);
    }
    bool Show()
    {
        window.show();
        // False when the window is not exposed in time; every test verifies this before grabbing.
        return QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace

class TrifaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void regionBatches_data();
    void regionBatches();
    void regionOfKnownFace();
    void regionEqualsTheUnionOfItsRuns();
    void toleranceCutsPinkEdges_data();
    void toleranceCutsPinkEdges();
    void nullFaceIsAGraphicsError();
    void allTransparentFaceIsInvisible();
    void shapedFaceCutsCorners();
    void autoShapeAndFocusRectExcludeEachOther();
    void autoShapeNeedsAFace();
    void emptyFaceTurnsShapingOff();
    void boundsFollowTheFaceWhenShaped();
    void faceFollowsTheState();
    void shiftOnOverDrawsTheFaceShifted();
    void focusMarksAtTheCorners();
};

void TrifaceTest::regionBatches_data()
{
    // The rows expect one batch per started thousand runs: 1000 gives 1, 1001 gives 2, 2500 gives
    // 3.
    QTest::addColumn<int>("runs");
    QTest::addColumn<int>("batches");
    QTest::newRow("one run") << 1 << 1;
    QTest::newRow("1000 runs") << 1000 << 1;
    QTest::newRow("1001 runs") << 1001 << 2;
    QTest::newRow("2500 runs") << 2500 << 3;
}

void TrifaceTest::regionBatches()
{
    QFETCH(int, runs);
    QFETCH(int, batches);
    // One opaque pixel, one magenta pixel, repeated: each opaque pixel is a run of its own.
    QImage face = Solid(2 * runs, 1, Magenta);
    // Opaque pixels sit at even x and magenta at odd x; for runs = 3 the face is 6 wide with
    // single-pixel runs at 0, 2 and 4.
    for (int i = 0; i < runs; ++i)
        face.setPixelColor(2 * i, 0, Qt::black);
    // Starts at -1, so a builder that never writes the count fails the comparison.
    int built = -1;
    const QRegion region = TTrifaceBtn::BuildFaceRegion(face, Magenta, 0, &built);
    QCOMPARE(built, batches);
    QCOMPARE(region.rectCount(), runs);
    // The last opaque pixel is at 2*(runs-1); the final pixel, 2*runs-1, is magenta and must stay
    // out.
    QVERIFY(region.contains(QPoint(2 * (runs - 1), 0)));
    QVERIFY(!region.contains(QPoint(2 * runs - 1, 0)));

    // The button reports the same count for its own face.
    TTrifaceBtn button;
    button.SetFace(face);
    button.SetAutoShape(true);
    QCOMPARE(button.LastBatchCount(), batches);
}

void TrifaceTest::regionOfKnownFace()
{
    // Rows (X opaque, . magenta):
    //   X X . X
    //   . . . .
    //   . X X X
    QImage face = Solid(4, 3, Magenta);
    // Row 0 splits at the magenta x=2 into runs of width 2 and 1, row 1 is empty, and row 2 is one
    // run from x=1, 3 wide.
    for (QPoint p :
         {QPoint(0, 0), QPoint(1, 0), QPoint(3, 0), QPoint(1, 2), QPoint(2, 2), QPoint(3, 2)})
        face.setPixelColor(p, QColor(10, 20, 30));
    int batches = 0;
    const QRegion region = TTrifaceBtn::BuildFaceRegion(face, Magenta, 0, &batches);
    QRegion expected;
    expected += QRect(0, 0, 2, 1);
    expected += QRect(3, 0, 1, 1);
    expected += QRect(1, 2, 3, 1);
    QCOMPARE(region, expected);
    QCOMPARE(batches, 1);
}

// The region covers exactly the opaque pixels, as adding them one by one does; rows with the
// same runs may share taller rectangles.
void TrifaceTest::regionEqualsTheUnionOfItsRuns()
{
    // A fixed seed keeps the random pattern the same on every run.
    QRandomGenerator random(7);
    const std::function<bool(int, int)> patterns[] = {
        [&](int, int) { return random.bounded(3) != 0; },
        [](int x, int y) { return (x / 3 + y / 5) % 2 == 0; },
        [](int x, int y) { return x > 5 && x < 30 && y > 2 && y < 20; },
        [](int x, int) { return x % 4 != 0; },
        [](int x, int y) { return (x + y) % 2 == 0; },
    };
    for (const auto &opaque : patterns) {
        QImage face = Solid(40, 30, Magenta);
        QRegion expected;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                if (opaque(x, y)) {
                    face.setPixelColor(x, y, Qt::black);
                    expected += QRect(x, y, 1, 1);
                }
            }
        }
        const QRegion built = TTrifaceBtn::BuildFaceRegion(face, Magenta, 0);
        // An empty symmetric difference means both regions cover the same pixels; the rect count
        // may only shrink through merging.
        QVERIFY((built ^ expected).isEmpty());
        QVERIFY(built.rectCount() <= expected.rectCount());
    }
}

void TrifaceTest::toleranceCutsPinkEdges_data()
{
    // Tolerance is a distance in RGB space: 13 cuts pink at 12.25 and 12 does not, while blue
    // stays opaque in every row.
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("pinkOpaque");
    QTest::addColumn<bool>("blueOpaque");
    // The pink pixel (250, 10, 250) lies sqrt(5² + 10² + 5²) = 12.25 from magenta.
    QTest::newRow("0: only exact magenta") << 0 << true << true;
    QTest::newRow("12: just short") << 12 << true << true;
    QTest::newRow("13: pink cut") << 13 << false << true;
    QTest::newRow("-1: nothing cut") << -1 << true << true;
}

void TrifaceTest::toleranceCutsPinkEdges()
{
    QFETCH(int, tolerance);
    QFETCH(bool, pinkOpaque);
    QFETCH(bool, blueOpaque);
    QImage face = Solid(3, 1, Magenta);
    face.setPixelColor(1, 0, QColor(250, 10, 250));
    face.setPixelColor(2, 0, QColor(0, 0, 255));
    const QRegion region = TTrifaceBtn::BuildFaceRegion(face, Magenta, tolerance);
    // Exact magenta is cut at any tolerance of 0 or more; a negative tolerance keeps every pixel.
    QCOMPARE(region.contains(QPoint(0, 0)), tolerance < 0);
    QCOMPARE(region.contains(QPoint(1, 0)), pinkOpaque);
    QCOMPARE(region.contains(QPoint(2, 0)), blueOpaque);

    // The button takes its tolerance the same way.
    TTrifaceBtn button;
    button.SetFace(face);
    button.SetAutoShape(true);
    // Set after shaping is on, so the shape must be rebuilt with the new tolerance to match the
    // static result.
    button.SetTransTolerance(static_cast<int16_t>(tolerance));
    QCOMPARE(button.Shape(), region);
}

void TrifaceTest::nullFaceIsAGraphicsError()
{
    // The builder must throw EGraphicsError for a null image; QFAIL runs only when nothing is
    // thrown.
    try {
        TTrifaceBtn::BuildFaceRegion(QImage(), Magenta, 0);
        QFAIL("no error raised");
    } catch (const EGraphicsError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Failed to create DIB section."));
    }
}

void TrifaceTest::allTransparentFaceIsInvisible()
{
    Fixture f;
    QSignalSpy clicks(f.button, &QAbstractButton::clicked);
    // An all-magenta face gives an empty region with zero batches, yet the button still counts as
    // shaped.
    f.button->SetFace(Solid(40, 20, Magenta));
    f.button->SetAutoShape(true);
    QVERIFY(f.button->IsShaped());
    QVERIFY(f.button->Shape().isEmpty());
    QCOMPARE(f.button->LastBatchCount(), 0);
    QVERIFY(f.Show());

    // Nothing of the button is painted: the window's grey shows through.
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(128, 128, 128));
    // A click where the button stands reaches the window, not the button.
    const QPoint centre = f.button->geometry().center();
    // An empty mask also removes the button from hit testing, so childAt finds nothing there.
    QCOMPARE(f.window.childAt(centre), nullptr);
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicks.count(), 0);

    // A face with opaque pixels makes it visible and clickable again.
    f.button->SetFace(Solid(40, 20, Qt::red));
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::red));
    QCOMPARE(f.window.childAt(centre), f.button);
    QTest::mouseClick(f.window.windowHandle(), Qt::LeftButton, {}, centre);
    QCOMPARE(clicks.count(), 1);
}

void TrifaceTest::shapedFaceCutsCorners()
{
    Fixture f;
    f.button->SetFace(CorneredFace(40, 20, Qt::red));
    f.button->SetAutoShape(true);
    QVERIFY(f.Show());
    // Corner pixels show the window grey because the mask cuts them; the neighbour at (1,0) is
    // red.
    QCOMPARE(f.PixelAt(QPoint(0, 0)), QColor(128, 128, 128));
    QCOMPARE(f.PixelAt(QPoint(39, 19)), QColor(128, 128, 128));
    QCOMPARE(f.PixelAt(QPoint(1, 0)), QColor(Qt::red));
    QCOMPARE(f.button->mask(), f.button->Shape());
    QVERIFY(!f.button->mask().contains(QPoint(0, 0)));
}

void TrifaceTest::autoShapeAndFocusRectExcludeEachOther()
{
    TTrifaceBtn button;
    // FocusRect starts on and AutoShape off; turning either on turns the other off.
    QVERIFY(button.FocusRect());
    QVERIFY(!button.AutoShape());
    button.SetFace(CorneredFace(40, 20, Qt::red));
    button.SetAutoShape(true);
    QVERIFY(button.AutoShape());
    QVERIFY(!button.FocusRect());
    QVERIFY(button.IsShaped());

    button.SetFocusRect(true);
    QVERIFY(button.FocusRect());
    QVERIFY(!button.AutoShape());
    // Turning FocusRect on also drops the shape and clears the mask.
    QVERIFY(!button.IsShaped());
    QVERIFY(button.mask().isEmpty());
}

void TrifaceTest::autoShapeNeedsAFace()
{
    TTrifaceBtn button;
    // With no face the request is ignored and AutoShape stays false.
    button.SetAutoShape(true);
    QVERIFY(!button.AutoShape());
    QVERIFY(!button.IsShaped());
    // Not shaped, so the focus marks stay on.
    QVERIFY(button.FocusRect());
}

void TrifaceTest::emptyFaceTurnsShapingOff()
{
    TTrifaceBtn button;
    button.SetFace(CorneredFace(40, 20, Qt::red));
    button.SetAutoShape(true);
    QVERIFY(!button.mask().isEmpty());
    // Clearing the face ends shaping, clears the mask and leaves the Plain face kind.
    button.SetFace(QImage());
    QVERIFY(!button.AutoShape());
    QVERIFY(!button.IsShaped());
    QVERIFY(button.mask().isEmpty());
    QCOMPARE(button.CurrentFace(), TTrifaceBtn::FaceKind::Plain);
    // The window is rectangular and free in size again.
    button.SetBounds(0, 0, 70, 30);
    QCOMPARE(button.size(), QSize(70, 30));
}

void TrifaceTest::boundsFollowTheFaceWhenShaped()
{
    TTrifaceBtn button;
    button.SetFace(CorneredFace(85, 21, Qt::red));
    // Unshaped, the bounds are taken as given.
    button.SetBounds(5, 6, 100, 40);
    QCOMPARE(button.geometry(), QRect(5, 6, 100, 40));
    // Once shaped, the size snaps to the face's 85x21 while the position from SetBounds is kept.
    button.SetAutoShape(true);
    QCOMPARE(button.geometry(), QRect(5, 6, 85, 21));
    button.SetBounds(24, 288, 120, 50);
    QCOMPARE(button.geometry(), QRect(24, 288, 85, 21));
}

void TrifaceTest::faceFollowsTheState()
{
    using K = TTrifaceBtn::FaceKind;
    Fixture f;
    f.button->SetFace(Solid(40, 20, Qt::red));
    f.button->SetFaceOver(Solid(40, 20, Qt::green));
    f.button->SetFaceDown(Solid(40, 20, Qt::blue));
    f.button->SetFaceDisable(Solid(40, 20, Qt::yellow));
    QVERIFY(f.Show());
    QWindow *win = f.window.windowHandle();
    const QPoint inside = f.button->geometry().center();
    const QPoint outside(150, 80);

    QCOMPARE(f.button->CurrentFace(), K::Normal);
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::red));

    // The toolkit drops a move to where the pointer already is, so start outside.
    QTest::mouseMove(win, outside);
    QTest::mouseMove(win, inside);
    // The hover state arrives through the event loop, hence the retrying check.
    QTRY_VERIFY(f.button->Hovered());
    QCOMPARE(f.button->CurrentFace(), K::Over);
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::green));

    QTest::mousePress(win, Qt::LeftButton, {}, inside);
    // A pressed button shows the down face even while the pointer is over it.
    QCOMPARE(f.button->CurrentFace(), K::Down);
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::blue));
    QTest::mouseRelease(win, Qt::LeftButton, {}, inside);

    QTest::mouseMove(win, outside);
    QTRY_VERIFY(!f.button->Hovered());
    QCOMPARE(f.button->CurrentFace(), K::Normal);

    f.button->setEnabled(false);
    QCOMPARE(f.button->CurrentFace(), K::Disable);
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::yellow));
    // A missing face falls back on the normal face.
    f.button->SetFaceDisable(QImage());
    QCOMPARE(f.button->CurrentFace(), K::Normal);
    QCOMPARE(f.PixelAt(QPoint(20, 10)), QColor(Qt::red));
    f.button->setEnabled(true);
    // Without an over face, hovering keeps Normal; turning on shift-on-over then gives
    // ShiftedNormal.
    f.button->SetFaceOver(QImage());
    QTest::mouseMove(win, inside);
    QTRY_VERIFY(f.button->Hovered());
    QCOMPARE(f.button->CurrentFace(), K::Normal);
    f.button->SetShiftOnOver(true);
    QCOMPARE(f.button->CurrentFace(), K::ShiftedNormal);
    // Without any face the button is a plain coloured button.
    f.button->SetFace(QImage());
    QCOMPARE(f.button->CurrentFace(), K::Plain);
}

// Shifting draws the over face one pixel to the left: face column 10 lands at x 9, and x 10 shows
// the green of column 11.
void TrifaceTest::shiftOnOverDrawsTheFaceShifted()
{
    Fixture f;
    // Green over-face with one blue column at x = 10.
    QImage over = Solid(40, 20, Qt::green);
    for (int y = 0; y < 20; ++y)
        over.setPixelColor(10, y, Qt::blue);
    f.button->SetFace(Solid(40, 20, Qt::red));
    f.button->SetFaceOver(over);
    f.button->SetShiftOnOver(true);
    QVERIFY(f.Show());
    QTest::mouseMove(f.window.windowHandle(), QPoint(150, 80));
    QTest::mouseMove(f.window.windowHandle(), f.button->geometry().center());
    QTRY_VERIFY(f.button->Hovered());
    QCOMPARE(f.button->CurrentFace(), TTrifaceBtn::FaceKind::ShiftedOver);
    QCOMPARE(f.PixelAt(QPoint(9, 5)), QColor(Qt::blue));
    QCOMPARE(f.PixelAt(QPoint(10, 5)), QColor(Qt::green));
}

void TrifaceTest::focusMarksAtTheCorners()
{
    Fixture f;
    f.button->SetFace(Solid(40, 20, Qt::red));
    // Without focus, the marks can only come from the default state.
    f.button->setFocusPolicy(Qt::NoFocus);
    QVERIFY(f.button->FocusRect());
    QVERIFY(f.Show());
    const QColor frame = f.button->palette().color(QPalette::WindowText);
    // Each corner sample covers the corner pixel and both arm ends at offset 5; (6,0) then checks
    // that the arm stops there.
    const QPoint marks[] = {QPoint(0, 0),   QPoint(5, 0),   QPoint(0, 5),
                            QPoint(39, 19), QPoint(34, 19), QPoint(39, 14)};
    QCOMPARE(f.PixelAt(QPoint(0, 0)), QColor(Qt::red));

    // The default button shows the marks: an L of six pixels at each corner.
    f.button->SetDefault(true);
    for (QPoint p : marks)
        QCOMPARE(f.PixelAt(p), frame);
    QCOMPARE(f.PixelAt(QPoint(6, 0)), QColor(Qt::red));
    f.button->SetDefault(false);
    QCOMPARE(f.PixelAt(QPoint(0, 0)), QColor(Qt::red));

    // So does the focused one, unless FocusRect is off.
    f.button->setFocusPolicy(Qt::StrongFocus);
    f.button->setFocus();
    QTRY_VERIFY(f.button->hasFocus());
    for (QPoint p : marks)
        QCOMPARE(f.PixelAt(p), frame);
    // Turning FocusRect off hides the marks even while the button has focus.
    f.button->SetFocusRect(false);
    QCOMPARE(f.PixelAt(QPoint(0, 0)), QColor(Qt::red));
}

// QTEST_MAIN builds the application object that the widget tests need.
QTEST_MAIN(TrifaceTest)
#include "triface_test.moc"
