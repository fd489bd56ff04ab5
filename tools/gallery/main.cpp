// qrx-gallery FOLDER DISC-FILES: draws the gallery (the launcher, every page of the wizard and
// the wait window) into FOLDER as PNG pictures. Runs at build time on the offscreen platform,
// so the user guide always shows the pages as they are built.

#include "tools/gallery/Gallery.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: qrx-gallery FOLDER DISC-FILES\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "qrx-gallery: cannot make %s\n", argv[1]);
        return 1;
    }
    int failed = 0;
    const QString error
        = RunGallery(QString::fromLocal8Bit(argv[2]), [&](QWidget *window, const QString &name) {
              const QString path = folder.filePath(name + QStringLiteral(".png"));
              if (!window->grab().toImage().save(path)) {
                  std::fprintf(stderr, "qrx-gallery: cannot write %s\n", qPrintable(path));
                  ++failed;
              }
          });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "qrx-gallery: %s\n", qPrintable(error));
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
