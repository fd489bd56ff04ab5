// Renders every window and page to PNG files under the build folder (screenshots/), so the
// look can be reviewed, and checks that each picture is a full, drawn window in the product's
// font. On a screen of device pixel ratio 2 (QT_SCALE_FACTOR=2) the pictures are twice the
// size and named name@2x.png.

#include "WizardTestKit.h"

#include "tools/gallery/Gallery.h"

#include "controls/UImageBtn.h"
#include "controls/UListView.h"
#include "wizard/UFormAutorun.h"
#include "wizard/UFormMain.h"
#include "wizard/UFormProgress.h"
#include "wizard/pages/UFrameDevList.h"
#include "wizard/pages/UFrameLicense.h"
#include "wizard/pages/UFrameSetupMethod.h"
#include "wizard/pages/UFrameWelcome.h"
#include "wizard/pages/UFrameWlProfile.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <cstring>

using namespace wiztest;

class RenderTest : public QObject {
    Q_OBJECT

private:
    static QString Folder()
    {
        return QDir::cleanPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/../../screenshots"));
    }
    // Checks a window's picture (its size, many colours rather than one fill, the product's
    // font on every shown label) and saves it; what is wrong is noted in `problems`.
    void Check(QWidget *window, const QString &name)
    {
        const QImage image = window->grab().toImage();
        const int ratio = qRound(qApp->devicePixelRatio());
        const QSize size = name == QLatin1String("wait-window") ? QSize(190, 50)
            : name == QLatin1String("qr-code")                  ? window->size()
                                                                : QSize(600, 450);
        if (image.size() != size * ratio || image.devicePixelRatio() != qreal(ratio))
            problems << QStringLiteral("%1 is %2x%3 at ratio %4")
                            .arg(name)
                            .arg(image.width())
                            .arg(image.height())
                            .arg(image.devicePixelRatio());
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        if (colours.size() <= 30)
            problems << name + QStringLiteral(" is hardly drawn");
        const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
        if (!image.save(Folder() + QLatin1Char('/') + name + suffix + QStringLiteral(".png")))
            problems << name + QStringLiteral(" cannot be saved");
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty()
                && label->font().family() != ProductFontFamily())
                problems << name + QStringLiteral(": ") + label->objectName()
                        + QStringLiteral(" in ") + label->font().family();
        }
        if (name == QLatin1String("wizard-05-FramePassword1")) {
            // The device password shows as stars.
            const auto *edit = window->findChild<QLineEdit *>(QStringLiteral("EdtPassword"));
            if (!edit || edit->displayText() != QString(edit->text().size(), QLatin1Char('*')))
                problems << QStringLiteral("the password does not show as stars");
        }
        if (name == QLatin1String("wizard-01-FrameLicense1")) {
            const auto *page = window->findChild<TFrameLicense *>();
            if (!page || page->REdtLicense->toPlainText().isEmpty()
                || page->ChkAccept->font().family() != ProductFontFamily())
                problems << QStringLiteral("the licence page shows no licence in the product font");
        }
        names << name;
    }

    QStringList problems;
    QStringList names;

private Q_SLOTS:
    // Every window and page, drawn as the build draws them for the user guide.
    void gallery()
    {
        QDir().mkpath(Folder());
        const QString error
            = RunGallery(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../disc/files"),
                         [this](QWidget *w, const QString &name) { Check(w, name); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QCOMPARE(GlobalVar.AppTitle, QStringLiteral("QRX-502WB Setup Wizard"));
        QCOMPARE(names.size(), 22);
        QCOMPARE(names.first(), QStringLiteral("launcher"));
        QVERIFY(names.contains(QStringLiteral("wizard-04-FrameDevList1")));
        QVERIFY(names.contains(QStringLiteral("wizard-15-FrameWlProfConfirm1-2")));
        QVERIFY(names.contains(QStringLiteral("summary-opens-network")));
        QVERIFY(names.contains(QStringLiteral("qr-code")));
        QCOMPARE(names.last(), QStringLiteral("wait-window"));
    }
};

QTEST_MAIN(RenderTest)
#include "render_test.moc"
