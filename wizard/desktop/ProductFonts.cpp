/*
 * Registers the Tahoma files of the system's Wine fonts with the application and settles on one
 * font family, which every product font is built from. RegisterProductFonts runs Register on its
 * first call and keeps the name in family; ProductFont and ProductFontPx go through it, and
 * UseProductFont makes it the application's font once.
 */
#include "wizard/desktop/ProductFonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace {

QString family;

QString Register()
{
    const QStringList files = {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"),
                               QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf")};
    QString found;
    for (const QString &file : files) {
        if (!QFile::exists(file))
            continue;
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The first file that yields a family names it; later files are still added to the
        // database.
        if (found.isEmpty() && !families.isEmpty())
            found = families.first();
    }
    if (!found.isEmpty())
        return found;
    // No file loaded: an installed Tahoma, else DejaVu Sans, so the result is never empty.
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return QStringLiteral("Tahoma");
    return QStringLiteral("DejaVu Sans");
}

} // namespace

void PrepareFontConfiguration()
{
    // The toolkit's font database asks fontconfig for its configuration when first used; once
    // loaded here, the same configuration serves it.
    FcInit();
}

QString RegisterProductFonts()
{
    // Register never returns empty, so it runs only on the first call.
    if (family.isEmpty())
        family = Register();
    return family;
}

void UseProductFont()
{
    // Later calls leave alone any application font set after the first.
    static bool done = false;
    if (done)
        return;
    done = true;
    QApplication::setFont(ProductFont(8));
}

QString ProductFontFamily()
{
    return RegisterProductFonts();
}

QFont ProductFont(int pointSize)
{
    QFont font(ProductFontFamily());
    font.setPointSize(pointSize);
    return font;
}

QFont ProductFontPx(int pixelSize)
{
    QFont font(ProductFontFamily());
    font.setPixelSize(pixelSize);
    return font;
}
