// mkguide IN.html PICTURES OUT.pdf: renders the user guide's HTML source into the PDF of the
// disc; the pictures it names (<img src="launcher.png">) are taken from the folder PICTURES,
// the gallery the build has just drawn. Runs at build time on the offscreen platform. A
// picture that is missing fails the guide rather than leaving a hole in it.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: mkguide IN.html PICTURES OUT.pdf\n");
        return 2;
    }
    const QDir pictures(QString::fromLocal8Bit(argv[2]));
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkguide: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(in.readAll());

    QString family = QStringLiteral("DejaVu Sans");
    const int id
        = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();

    QPdfWriter writer(QString::fromLocal8Bit(argv[3]));
    writer.setTitle(QStringLiteral("QRX-502WB User Guide"));
    writer.setCreator(QStringLiteral("mkguide"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
    writer.setResolution(300);

    QTextDocument document;
    document.setDefaultFont(QFont(family, 10));
    document.setDefaultStyleSheet(QStringLiteral("td, th { padding: 3px; }"));
    document.setHtml(html);
    // Each picture from the gallery; its size on the page is the <img> width in the source.
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QString name = it.next().captured(1);
        QImage picture(pictures.filePath(name));
        if (picture.isNull()) {
            std::fprintf(stderr, "mkguide: no picture %s in %s\n", qPrintable(name),
                         qPrintable(pictures.path()));
            return 1;
        }
        document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
    }
    document.print(&writer);
    return 0;
}
