// On a screen of device pixel ratio 2 (run with QT_SCALE_FACTOR=2): the windows keep their size
// and places in window pixels and show the pictures drawn at twice the size, pixel for pixel;
// shaped buttons keep their shape; a product's own pictures work at either size.

#include "PictureKit.h"
#include "WizardTestKit.h"

#include "controls/UImageBtn.h"
#include "controls/UTrifaceBtn.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameTutorial.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace wiztest;
using namespace Qt::StringLiterals;

namespace {

// A widget that shows a picture and the built-in picture it should show.
struct PictureSpot {
    QWidget *widget;
    const char *picture;
};

// Where a widget shows its picture, in its own coordinates, and the region of the widget the
// picture is drawn on; false for a widget that shows none.
bool PictureOf(QWidget *widget, QImage *picture, QPoint *origin, QRegion *area)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        *picture = label->pixmap().toImage();
        const QRect at
            = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                  picture->deviceIndependentSize().toSize(), label->contentsRect());
        *origin = at.topLeft();
        *area = QRegion(at) & label->contentsRect();
    } else if (auto *button = qobject_cast<TTrifaceBtn *>(widget)) {
        *picture = button->CurrentFaceImage();
        *origin = QPoint();
        *area = button->IsShaped() ? button->Shape() : QRegion(button->rect());
        // A page button writes its caption over the face.
        if (!button->text().isEmpty()) {
            const QRect words = button->fontMetrics().boundingRect(
                button->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
            *area -= words.adjusted(-2, -2, 2, 2);
        }
    } else if (auto *image = qobject_cast<TImageBtn *>(widget)) {
        *picture = image->CurrentImage();
        *origin = QPoint();
        *area = QRegion(image->rect());
    } else {
        return false;
    }
    return !picture->isNull();
}

int Area(const QRegion &region)
{
    int area = 0;
    for (const QRect &rect : region)
        area += rect.width() * rect.height();
    return area;
}

// The visible widgets of a window in the order they are drawn, the window first.
void DrawingOrder(QWidget *widget, QList<QWidget *> *order)
{
    order->append(widget);
    for (QObject *child : widget->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && !w->isWindow() && w->isVisible())
            DrawingOrder(w, order);
    }
}

// Compares the window's picture with each spot's built-in 2x picture wherever nothing is drawn
// over the spot: every window pixel there is the picture's 2 x 2 pixels, exactly.
void ComparePictures(QWidget *window, const QList<PictureSpot> &spots)
{
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.devicePixelRatio(), 2.0);
    QCOMPARE(shot.size(), window->size() * 2);
    QList<QWidget *> order;
    DrawingOrder(window, &order);
    for (const PictureSpot &spot : spots) {
        QImage picture;
        QPoint origin;
        QRegion area;
        QVERIFY2(PictureOf(spot.widget, &picture, &origin, &area), spot.picture);
        const QImage expected = TFormRes::BuiltInPicture(QLatin1String(spot.picture), 2)
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), expected);

        // The area in window coordinates, less every widget drawn after this one (its
        // children and whatever lies above it), each taken as its whole rectangle or shape.
        const QPoint offset = spot.widget->mapTo(window, QPoint());
        QRegion uncovered = area.translated(offset);
        const qsizetype at = order.indexOf(spot.widget);
        QVERIFY2(at >= 0, spot.picture); // shown
        for (qsizetype i = at + 1; i < order.size(); ++i) {
            QWidget *above = order[i];
            const QRegion shape = above->mask().isEmpty() ? QRegion(above->rect()) : above->mask();
            uncovered -= shape.translated(above->mapTo(window, QPoint()));
        }
        QVERIFY2(Area(uncovered) * 4 >= Area(area), spot.picture); // most of it shows

        int compared = 0, differing = 0;
        QString first;
        for (const QRect &rect : uncovered) {
            for (int y = rect.top() * 2; y <= rect.bottom() * 2 + 1; ++y) {
                for (int x = rect.left() * 2; x <= rect.right() * 2 + 1; ++x) {
                    const QPoint in(x - (offset.x() + origin.x()) * 2,
                                    y - (offset.y() + origin.y()) * 2);
                    ++compared;
                    if (shot.pixel(x, y) != expected.pixel(in)) {
                        if (!differing++)
                            first = QStringLiteral("%1 at %2,%3: %4, the picture %5")
                                        .arg(QLatin1String(spot.picture))
                                        .arg(x)
                                        .arg(y)
                                        .arg(shot.pixel(x, y), 8, 16)
                                        .arg(expected.pixel(in), 8, 16);
                    }
                }
            }
        }
        QVERIFY(compared > 0);
        QVERIFY2(differing == 0,
                 qPrintable(QStringLiteral("%1 of %2 pixels differ; %3")
                                .arg(differing)
                                .arg(compared)
                                .arg(first)));
    }
}

// The steepest step in brightness between neighbouring pixels of a picture within rect (in
// window pixels), per device pixel: 255 for a black edge on white that takes one pixel.
int SharpestEdge(const QImage &image, const QRect &rect)
{
    const qreal n = image.devicePixelRatio();
    const QRect area = QRectF(QPointF(rect.topLeft()) * n, QSizeF(rect.size()) * n).toRect();
    int sharpest = 0;
    auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    for (int y = area.top(); y < area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            sharpest = std::max({sharpest, std::abs(grey(x + 1, y) - grey(x, y)),
                                 std::abs(grey(x, y + 1) - grey(x, y))});
        }
    }
    return sharpest;
}

} // namespace

class HiDpiTest : public QObject, public WizardFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0); // QT_SCALE_FACTOR=2
        QCOMPARE(TFormRes::ScreenRatio(), 2);
        QCOMPARE(TFormRes::ExpectedRatio(), 2);
        InstallFakes();
        QCOMPARE(FormRes->Ratio(), 2);
        QVERIFY(QDir().mkpath(disc.Path(QStringLiteral("skin"))));
    }
    void cleanupTestCase() { RemoveFakes(); }
    void init() { ResetFakes(); }

    void launcherShowsThe2xPictures()
    {
        // An INI position moves a button by window pixels.
        disc.Load("[Product]\n[FormAutorun_CtrlPos]\nBtnExit=357,330\n");
        TFormAutorun launcher;
        launcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        QCOMPARE(launcher.size(), QSize(600, 450));
        QCOMPARE(launcher.BtnSetupWizard->geometry(), QRect(356, 94, 197, 32));
        QCOMPARE(launcher.BtnExit->geometry(), QRect(357, 330, 197, 31));
        // The launcher decoded its pictures at 2x only.
        for (const QString &name : TFormRes::ImageNames())
            QVERIFY2(!TFormRes::BuiltInDecoded(name, 1), qPrintable(name));

        // Each shaped button has the shape of its 1x face, in window pixels.
        const QList<std::pair<TTrifaceBtn *, const char *>> buttons
            = {{launcher.BtnSetupWizard, "ImgBtnSetupWizardN"},
               {launcher.BtnUG, "ImgBtnUGN"},
               {launcher.BtnProductReg, "ImgBtnProductRegN"},
               {launcher.BtnExit, "ImgBtnExitN"}};
        for (const auto &[button, face] : buttons) {
            QVERIFY(button->IsShaped());
            const QImage small = TFormRes::BuiltInPicture(QLatin1String(face), 1);
            QCOMPARE(button->size(), small.size());
            QCOMPARE(button->Shape(), TTrifaceBtn::BuildFaceRegion(small, QColor(255, 0, 255), 0));
            QCOMPARE(button->mask(), button->Shape());
        }

        ComparePictures(&launcher,
                        {{launcher.ImgBG, "ImgBGAutorun"},
                         {launcher.BtnSetupWizard, "ImgBtnSetupWizardN"},
                         {launcher.BtnUG, "ImgBtnUGN"},
                         {launcher.BtnProductReg, "ImgBtnProductRegN"},
                         {launcher.BtnExit, "ImgBtnExitN"}});
        ClickButton(launcher.BtnUG);
        QVERIFY(launcher.GuidesUnfolded());
        QCOMPARE(launcher.BtnUG_UG->geometry(), QRect(356, 173, 198, 21));
        ComparePictures(&launcher,
                        {{launcher.BtnUG_UG, "ImgBtnUG_UGN"},
                         {launcher.BtnUG_QIG, "ImgBtnUG_QIGN"},
                         {launcher.BtnProductReg, "ImgBtnProductRegN"}});
    }

    void tutorialPageShowsThe2xPictures()
    {
        disc.Load("[Product]\n");
        TFormAutorun launcher;
        TFormMain wizard;
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QCOMPARE(wizard.size(), QSize(600, 450));
        QTRY_COMPARE(wizard.CurPage, static_cast<TFrameBase *>(wizard.FrameLicense1));
        wizard.FrameLicense1->ChkAccept->setChecked(true);
        DrainPosted();
        QVERIFY(wizard.ShowPage(wizard.FrameTutorial1, DIR_FORWARD, 0));
        DrainPosted();
        QCOMPARE(wizard.CurPage, static_cast<TFrameBase *>(wizard.FrameTutorial1));
        QVERIFY(wizard.FrameTutorial1->isVisible());
        TFrameBase *page = wizard.FrameTutorial1;
        auto *picture = page->findChild<QLabel *>(QStringLiteral("ImgTutorial"));
        QVERIFY(picture);
        ComparePictures(
            &wizard,
            {{wizard.ImgBG, "ImgBGMain"},
             {page->findChild<QLabel *>(QStringLiteral("ImgBG"), Qt::FindDirectChildrenOnly),
              "ImgFrameBG"},
             {picture, "ImgTutorial"},
             {page->findChild<TTrifaceBtn *>(QStringLiteral("BtnExit")), "ImgBtnN"},
             {page->findChild<TTrifaceBtn *>(QStringLiteral("BtnBack")), "ImgBtnN"},
             {page->findChild<TTrifaceBtn *>(QStringLiteral("BtnNext")), "ImgBtnN"}});
    }

    // The launcher's title drawn at 2x keeps the sharp edges of the 1x picture; the 1x
    // picture enlarged (what a product skin without 2x files shows) does not.
    void titleStaysSharp()
    {
        const QRect title(30, 28, 300, 44);
        const QImage small = TFormRes::BuiltInPicture(QStringLiteral("ImgBGAutorun"), 1);
        const int reference = SharpestEdge(small, title);
        QVERIFY(reference > 100);

        disc.Load("[Product]\n");
        TFormAutorun drawn;
        drawn.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drawn));
        const qreal crisp = SharpestEdge(drawn.grab().toImage(), title) / qreal(reference);

        // The same launcher with the 1x pictures as a product's own skin.
        disc.Write(u"skin/ImgBGAutorun.jpg"_s, Encoded(small, "JPG"));
        disc.Load("[Product]\nRes_Path=skin\n[FormRes_TImage]\nImgBGAutorun=ImgBGAutorun.jpg\n");
        TFormRes productSkin;
        TFormRes *const builtIn = FormRes;
        FormRes = &productSkin;
        TFormAutorun enlarged;
        FormRes = builtIn;
        enlarged.show();
        QVERIFY(QTest::qWaitForWindowExposed(&enlarged));
        QCOMPARE(enlarged.ImgBG->pixmap().devicePixelRatio(), 1.0);
        QCOMPARE(enlarged.size(), QSize(600, 450));
        const qreal soft = SharpestEdge(enlarged.grab().toImage(), title) / qreal(reference);
        qInfo("sharpest title edge at 2x against 1x: drawn at 2x %.2f, the 1x picture enlarged "
              "%.2f",
              crisp, soft);
        QVERIFY2(crisp >= 0.9, qPrintable(QString::number(crisp)));
        QVERIFY2(soft < 0.8, qPrintable(QString::number(soft)));
    }

    // A product picture comes with its 2x file or without: "name@2x.ext" beside "name.ext" is
    // shown when it is twice the size and of the same kind, else the 1x picture.
    void productPicturesAt2x()
    {
        const QImage face = TFormRes::BuiltInPicture(QStringLiteral("ImgBtnExitN"), 1);
        QImage faceTwice = TFormRes::BuiltInPicture(QStringLiteral("ImgBtnExitN"), 2);
        faceTwice.setDevicePixelRatio(1);
        disc.Write(u"skin/bg.jpg"_s, Encoded(Solid(600, 450, Qt::red), "JPG"));
        disc.Write(u"skin/bg@2x.jpg"_s, Encoded(Solid(1200, 900, Qt::darkGreen), "JPG"));
        disc.Write(u"skin/exit.bmp"_s, Encoded(face, "BMP"));
        disc.Write(u"skin/exit@2x.bmp"_s, Encoded(faceTwice, "BMP"));
        disc.Write(u"skin/frame.jpg"_s, Encoded(Solid(600, 323, Qt::red), "JPG"));
        disc.Write(u"skin/frame@2x.jpg"_s, Encoded(Solid(1201, 646, Qt::red), "JPG"));
        disc.Write(u"skin/tutorial.jpg"_s, Encoded(Solid(332, 275, Qt::red), "JPG"));
        disc.Write(u"skin/tutorial@2x.bmp"_s, Encoded(Solid(664, 550, Qt::red), "BMP"));
        disc.Write(u"skin/noext"_s, Encoded(Solid(190, 50, Qt::red), "BMP"));
        disc.Write(u"skin/noext@2x"_s, Encoded(Solid(380, 100, Qt::red), "BMP"));
        disc.Load("[Product]\nRes_Path=skin\\\n[FormRes_TImage]\nImgBGAutorun=bg.jpg\n"
                  "ImgBtnExitN=exit.bmp\nImgFrameBG=frame.jpg\nImgTutorial=tutorial.jpg\n"
                  "ImgBGProgress=noext\nImgBtnH=exit.bmp\n");
        TFormRes holder;
        const struct {
            const char *name;
            qreal ratio;
            QSizeF size;
        } rows[] = {
            {"ImgBGAutorun", 2, {600, 450}}, {"ImgBtnExitN", 2, {197, 31}},
            {"ImgBtnH", 2, {197, 31}},       {"ImgBGProgress", 2, {190, 50}},
            {"ImgFrameBG", 1, {600, 323}}, // its 2x file is not twice the size
            {"ImgTutorial", 1, {332, 275}}, // its 2x file is of another kind
            {"ImgBGMain", 2, {600, 450}}, // not replaced: the built-in 2x picture
        };
        for (const auto &row : rows) {
            const QImage shown = holder.Image(QLatin1String(row.name));
            QCOMPARE(shown.devicePixelRatio(), row.ratio);
            QCOMPARE(shown.deviceIndependentSize(), row.size);
        }
        const QColor green = holder.Image(QStringLiteral("ImgBGAutorun")).pixelColor(600, 450);
        QVERIFY(green.red() < 8 && std::abs(green.green() - 128) < 8);

        // A button given a product face at 2x keeps its shape.
        TTrifaceBtn button;
        SetupSkinButton(&button, QStringLiteral("ImgBtnExitN"));
        TFormRes *const builtIn = FormRes;
        FormRes = &holder;
        ApplySkinFaces(&button, QStringLiteral("ImgBtnExitN"), QStringLiteral("ImgBtnExitN"),
                       QStringLiteral("ImgBtnExitN"));
        FormRes = builtIn;
        QCOMPARE(button.Face().devicePixelRatio(), 2.0);
        QCOMPARE(button.size(), QSize(197, 31));
        QCOMPARE(button.Shape(), TTrifaceBtn::BuildFaceRegion(face, QColor(255, 0, 255), 0));
    }
};

QTEST_MAIN(HiDpiTest)
#include "hidpi_test.moc"
