/*
 * Exercises three custom controls on their own, each in a widget the test builds, shows and
 * inspects. The image button swaps to its hover picture while the pointer is over it and still
 * clicks. The color button etches a disabled caption in two colours, and that is counted pixel by
 * pixel. The list view keeps rows in the order they were added, ignores header clicks and selects
 * whole rows.
 */
#include "controls/UColorBtn.h"
#include "controls/UImageBtn.h"
#include "controls/UListView.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

class ControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imageButtonShowsItsHoverImage();
    void listViewKeepsTheOrderOfItsRows();
    void disabledTextIsEtchedInItsColours();
};

void ControlsTest::imageButtonShowsItsHoverImage()
{
    QWidget window;
    window.resize(300, 100);
    auto *button = new TImageBtn(&window);
    button->setGeometry(10, 10, 198, 21);
    QImage normal(198, 21, QImage::Format_RGB32), hover(198, 21, QImage::Format_RGB32);
    normal.fill(Qt::red);
    hover.fill(Qt::green);
    button->SetImage(normal);
    button->SetImageOver(hover);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The sampled point (100,20) lies inside the button, whose rect spans x 10..207 and y 10..30.
    auto pixel = [&] { return window.grab().toImage().pixelColor(100, 20); };

    QCOMPARE(pixel(), QColor(Qt::red));
    // Starting outside the button at (250,80) makes the next move a real entry into it.
    QTest::mouseMove(window.windowHandle(), QPoint(250, 80));
    QTest::mouseMove(window.windowHandle(), QPoint(100, 20));
    QTRY_VERIFY(button->Hovered());
    QCOMPARE(pixel(), QColor(Qt::green));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(100, 20));
    QCOMPARE(clicks.count(), 1);
    QTest::mouseMove(window.windowHandle(), QPoint(250, 80));
    QTRY_VERIFY(!button->Hovered());
    QCOMPARE(pixel(), QColor(Qt::red));
}

// A disabled button draws its caption twice: the highlight colour one pixel down and right,
// then the text colour in place.
void ControlsTest::disabledTextIsEtchedInItsColours()
{
    QWidget window;
    window.resize(200, 60);
    TColorBtn button(&window);
    button.setGeometry(10, 10, 160, 30);
    QFont big = button.font();
    big.setPixelSize(20);
    big.setBold(true);
    button.setFont(big);
    button.setText(QStringLiteral("WWWW"));
    button.SetColorLo(QColor(255, 0, 0));
    button.SetColorHi(QColor(0, 255, 0));
    button.setEnabled(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Counts only exact pure red and pure green pixels, because antialiased edges blend the two.
    // Green is the highlight drawn first one pixel off, and the red text drawn over it covers most
    // of it, so green needs only a lower count. Big bold "WWWW" gives enough solid strokes for
    // both.
    const QImage shot = button.grab().toImage();
    int lo = 0, hi = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            lo += c == QColor(255, 0, 0);
            hi += c == QColor(0, 255, 0);
        }
    }
    QVERIFY2(lo > 20, qPrintable(QString::number(lo)));
    QVERIFY2(hi > 5, qPrintable(QString::number(hi)));
}

void ControlsTest::listViewKeepsTheOrderOfItsRows()
{
    TListView list;
    QCOMPARE(list.property("qrxOwnerDrawList").toBool(), true);
    list.SetColumns({QStringLiteral("Name"), QStringLiteral("MAC Address")}, {300, 168});
    QCOMPARE(list.columnWidth(0), 300);
    QCOMPARE(list.columnWidth(1), 168);
    list.AddRow({QStringLiteral("zeta"), QStringLiteral("00:11:22:33:44:55")});
    list.AddRow({QStringLiteral("alpha"), QStringLiteral("00:11:22:33:44:66")});
    list.AddRow({QString(), QStringLiteral("00:11:22:33:44:77")});
    // A click on a header sorts nothing and shows no arrow.
    list.resize(500, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Clicks at (20,5), inside the first column's header.
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QVERIFY(!list.isSortingEnabled());
    QVERIFY(!list.header()->isSortIndicatorShown());
    QCOMPARE(list.RowCount(), 3);
    QCOMPARE(list.Row(0)->text(0), QStringLiteral("zeta"));
    QCOMPARE(list.Row(1)->text(0), QStringLiteral("alpha"));
    QCOMPARE(list.Row(2)->text(1), QStringLiteral("00:11:22:33:44:77"));
    // Before any current item is set, the selected row is -1.
    QCOMPARE(list.SelectedRow(), -1);
    list.setCurrentItem(list.Row(1));
    QCOMPARE(list.SelectedRow(), 1);
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
