// Draws the wizard's built-in skin pictures: backgrounds and tutorial drawings as JPEG files,
// button faces as 24-bit BMP files whose corners are pure magenta (255, 0, 255), the colour the
// buttons cut away. Every picture is drawn twice: at its size in the windows (name.jpg) and at
// twice that size for screens of device pixel ratio 2 (name@2x.jpg), the second drawn at that
// size (words, edges and gradients rendered for the finer grid), never enlarged from the first.
// Run once; the pictures are committed and compiled into the program.
//
//   qrx-skinart <output folder>
//   qrx-skinart --icon <file.png>     the program's 256 x 256 desktop icon only

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The product's palette.
const QColor Navy(10, 42, 102);
const QColor Blue(21, 94, 191);
const QColor BlueLight(64, 148, 232);
const QColor Sky(120, 200, 250);
const QColor Ice(232, 241, 252);
const QColor Paper(246, 249, 253);
const QColor Ink(38, 46, 60);
const QColor Grey(110, 120, 135);
const QColor Magenta(255, 0, 255);

QString family = QStringLiteral("DejaVu Sans");
QString outDir;
// Device pixels per window pixel of the pictures being drawn: 1 or 2. Every drawing works in
// window pixels; the picture's device pixel ratio makes the painter draw at this scale.
int scale = 1;

QFont Font(int pixelSize, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// The file name of a picture at the scale being drawn.
QString PicturePath(const QString &name, const char *extension)
{
    return outDir + QLatin1Char('/') + name
        + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale)) + QLatin1Char('.')
        + QLatin1String(extension);
}

void SaveJpeg(const QImage &image, const QString &name)
{
    const QString path = PicturePath(name, "jpg");
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "JPG", 92)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void SaveBmp(const QImage &image, const QString &name)
{
    const QString path = PicturePath(name, "bmp");
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// A picture of w x h window pixels at the scale being drawn, filled with one colour.
QImage NewImage(int w, int h, const QColor &fill = Qt::white)
{
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(fill);
    return image;
}

// Fills each row of a picture with its own colour; under gets the row's position in window
// pixels (its top edge).
void FillRows(QImage &image, const std::function<QColor(qreal y)> &under)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb c = under(qreal(y) / scale).rgb();
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), c);
    }
}

// A one-pixel frame just inside rect, in window pixels: as wide as a window pixel at any scale.
void Frame(QPainter &p, const QRect &rect, const QColor &color)
{
    p.fillRect(rect.left(), rect.top(), rect.width(), 1, color);
    p.fillRect(rect.left(), rect.bottom(), rect.width(), 1, color);
    p.fillRect(rect.left(), rect.top() + 1, 1, rect.height() - 2, color);
    p.fillRect(rect.right(), rect.top() + 1, 1, rect.height() - 2, color);
}

QPainterPath Rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// Radio waves: arcs around a centre, fading outwards.
void DrawWaves(QPainter &p, QPointF centre, qreal start, qreal step, int count, qreal angle,
               qreal span, QColor color, qreal width)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        QColor c = color;
        c.setAlphaF(color.alphaF() * (1.0 - 0.22 * i));
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        const qreal r = start + step * i;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
                  int((angle - span / 2) * 16), int(span * 16));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Illustrations

// The access point seen from the front, slightly from above: a flat white body with a blue
// light strip, status lights and two antennas. width is the body's width.
void DrawAccessPoint(QPainter &p, QPointF origin, qreal width, bool waves = true)
{
    const qreal w = width, h = width * 0.22, depth = width * 0.16;
    const qreal x = origin.x(), y = origin.y();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow on the table.
    QRadialGradient shadow(QPointF(x + w / 2, y + h + depth * 0.2), w * 0.6);
    shadow.setColorAt(0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(x + w / 2, y + h + depth * 0.15), w * 0.58, depth * 0.45);

    // Antennas behind the body.
    for (qreal ax : {x + w * 0.18, x + w * 0.82}) {
        QLinearGradient g(ax - 4, 0, ax + 4, 0);
        g.setColorAt(0, QColor(40, 44, 52));
        g.setColorAt(0.5, QColor(95, 102, 115));
        g.setColorAt(1, QColor(30, 33, 40));
        p.setBrush(g);
        const qreal aw = w * 0.045;
        p.drawPath(Rounded(QRectF(ax - aw / 2, y - depth - w * 0.38, aw, w * 0.42), aw / 2));
        p.setBrush(QColor(60, 64, 74));
        p.drawRect(QRectF(ax - aw * 0.7, y - depth - w * 0.02, aw * 1.4, w * 0.04));
    }

    // Top face.
    QPainterPath top;
    top.moveTo(x + depth * 0.9, y - depth);
    top.lineTo(x + w - depth * 0.9, y - depth);
    top.quadTo(x + w, y - depth, x + w, y);
    top.lineTo(x, y);
    top.quadTo(x, y - depth, x + depth * 0.9, y - depth);
    QLinearGradient tg(0, y - depth, 0, y);
    tg.setColorAt(0, QColor(252, 253, 255));
    tg.setColorAt(1, QColor(222, 228, 238));
    p.setBrush(tg);
    p.setPen(QPen(QColor(170, 180, 196), 1));
    p.drawPath(top);

    // Front face.
    QLinearGradient fg(0, y, 0, y + h);
    fg.setColorAt(0, QColor(245, 247, 251));
    fg.setColorAt(1, QColor(198, 206, 220));
    p.setBrush(fg);
    p.drawPath(Rounded(QRectF(x, y, w, h), h * 0.25));

    // Light strip and status lights.
    QLinearGradient sg(x, 0, x + w, 0);
    sg.setColorAt(0, Blue);
    sg.setColorAt(0.5, BlueLight);
    sg.setColorAt(1, Blue);
    p.setPen(Qt::NoPen);
    p.setBrush(sg);
    p.drawPath(Rounded(QRectF(x + w * 0.06, y + h * 0.62, w * 0.88, h * 0.14), h * 0.07));
    const QColor lights[] = {QColor(80, 220, 120), QColor(80, 220, 120), Sky, Sky};
    for (int i = 0; i < 4; ++i) {
        const QPointF c(x + w * (0.58 + 0.09 * i), y + h * 0.33);
        QRadialGradient lg(c, h * 0.14);
        lg.setColorAt(0, Qt::white);
        lg.setColorAt(0.4, lights[i]);
        lg.setColorAt(1, QColor(lights[i].red(), lights[i].green(), lights[i].blue(), 0));
        p.setBrush(lg);
        p.drawEllipse(c, h * 0.14, h * 0.14);
    }
    if (w >= 120) {
        p.setPen(QColor(80, 95, 120));
        p.setFont(Font(std::max(8, int(h * 0.26)), true));
        p.drawText(QRectF(x + w * 0.07, y + h * 0.12, w * 0.45, h * 0.42),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QRX-502WB"));
    }

    if (waves) {
        DrawWaves(p, QPointF(x + w * 0.18, y - depth - w * 0.36), w * 0.08, w * 0.07, 3, 90, 100,
                  QColor(64, 148, 232, 200), std::max(2.0, w * 0.015));
        DrawWaves(p, QPointF(x + w * 0.82, y - depth - w * 0.36), w * 0.08, w * 0.07, 3, 90, 100,
                  QColor(64, 148, 232, 200), std::max(2.0, w * 0.015));
    }
    p.restore();
}

// A desktop computer: a monitor with a blue screen on a stand. Returns the point of its
// network port (at the foot of the monitor, where the cable leaves).
QPointF DrawComputer(QPainter &p, QRectF screen)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal bezel = screen.width() * 0.05;
    const QRectF body = screen.adjusted(-bezel, -bezel, bezel, bezel * 2.2);
    // Stand.
    const qreal cx = body.center().x();
    QLinearGradient st(0, body.bottom(), 0, body.bottom() + screen.height() * 0.35);
    st.setColorAt(0, QColor(70, 76, 88));
    st.setColorAt(1, QColor(40, 44, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(st);
    QPainterPath neck;
    neck.addRect(QRectF(cx - body.width() * 0.06, body.bottom() - 2, body.width() * 0.12,
                        screen.height() * 0.26));
    p.drawPath(neck);
    p.drawPath(Rounded(QRectF(cx - body.width() * 0.26, body.bottom() + screen.height() * 0.22,
                              body.width() * 0.52, screen.height() * 0.1),
                       screen.height() * 0.04));
    // Body and screen.
    QLinearGradient bg(0, body.top(), 0, body.bottom());
    bg.setColorAt(0, QColor(60, 66, 78));
    bg.setColorAt(1, QColor(28, 31, 38));
    p.setBrush(bg);
    p.drawPath(Rounded(body, bezel));
    QLinearGradient sg(screen.topLeft(), screen.bottomRight());
    sg.setColorAt(0, BlueLight);
    sg.setColorAt(1, Navy);
    p.setBrush(sg);
    p.drawRect(screen);
    // A window on the screen: the wizard itself.
    const QRectF win = screen.adjusted(screen.width() * 0.18, screen.height() * 0.2,
                                       -screen.width() * 0.18, -screen.height() * 0.18);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRect(win);
    p.setBrush(Blue);
    p.drawRect(QRectF(win.left(), win.top(), win.width(), win.height() * 0.28));
    p.setBrush(QColor(180, 200, 230));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(win.left() + win.width() * 0.1,
                          win.top() + win.height() * (0.42 + 0.15 * i),
                          win.width() * (0.7 - 0.15 * i), win.height() * 0.07));
    // Glare.
    QLinearGradient glare(screen.topLeft(), screen.center());
    glare.setColorAt(0, QColor(255, 255, 255, 60));
    glare.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(glare);
    QPainterPath gp;
    gp.moveTo(screen.topLeft());
    gp.lineTo(screen.left() + screen.width() * 0.55, screen.top());
    gp.lineTo(screen.left(), screen.top() + screen.height() * 0.6);
    gp.closeSubpath();
    p.drawPath(gp);
    p.restore();
    return QPointF(body.right() - bezel * 1.5, body.bottom() - bezel);
}

// An RJ45 plug pointing in the direction (dx, dy) (unit vector on one axis).
void DrawPlug(QPainter &p, QPointF tip, QPointF dir, qreal size, QColor boot)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(tip);
    p.rotate(qRadiansToDegrees(std::atan2(dir.y(), dir.x())));
    // The plug's body runs from -2.2*size to 0 along x.
    p.setPen(Qt::NoPen);
    p.setBrush(boot);
    p.drawPath(Rounded(QRectF(-size * 2.4, -size * 0.45, size * 1.3, size * 0.9), size * 0.2));
    QLinearGradient g(0, -size * 0.5, 0, size * 0.5);
    g.setColorAt(0, QColor(250, 252, 255, 240));
    g.setColorAt(1, QColor(200, 210, 225, 240));
    p.setBrush(g);
    p.setPen(QPen(QColor(140, 150, 170), 0.8));
    p.drawRect(QRectF(-size * 1.15, -size * 0.5, size * 1.15, size));
    p.setPen(QPen(QColor(212, 175, 55), 0.8));
    for (int i = 0; i < 4; ++i) {
        const qreal yy = -size * 0.3 + i * size * 0.2;
        p.drawLine(QPointF(-size * 0.35, yy), QPointF(-size * 0.05, yy));
    }
    p.restore();
}

// A cable along a smooth curve.
void DrawCable(QPainter &p, const QPainterPath &path, QColor color, qreal width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color.darker(150), width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(color.lighter(140), width * 0.3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path.translated(-width * 0.15, -width * 0.2));
    p.restore();
}

// The power adapter: a black brick with its wall plug; returns the end of its output lead.
void DrawAdapter(QPainter &p, QRectF brick)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(brick.topLeft(), brick.bottomRight());
    g.setColorAt(0, QColor(70, 74, 82));
    g.setColorAt(1, QColor(22, 24, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(Rounded(brick, brick.width() * 0.14));
    // Prongs.
    p.setBrush(QColor(200, 200, 205));
    const qreal pw = brick.width() * 0.09, ph = brick.height() * 0.26;
    p.drawRect(
        QRectF(brick.center().x() - brick.width() * 0.22 - pw / 2, brick.top() - ph, pw, ph));
    p.drawRect(
        QRectF(brick.center().x() + brick.width() * 0.22 - pw / 2, brick.top() - ph, pw, ph));
    // Lightning mark.
    p.setBrush(QColor(250, 200, 60));
    QPainterPath bolt;
    const QPointF c = brick.center();
    const qreal s = brick.height() * 0.22;
    bolt.moveTo(c + QPointF(s * 0.2, -s));
    bolt.lineTo(c + QPointF(-s * 0.45, s * 0.1));
    bolt.lineTo(c + QPointF(-s * 0.02, s * 0.1));
    bolt.lineTo(c + QPointF(-s * 0.25, s));
    bolt.lineTo(c + QPointF(s * 0.45, -s * 0.15));
    bolt.lineTo(c + QPointF(s * 0.02, -s * 0.15));
    bolt.closeSubpath();
    p.drawPath(bolt);
    p.restore();
}

// A wall outlet plate.
void DrawOutlet(QPainter &p, QRectF plate)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(plate.topLeft(), plate.bottomRight());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(215, 220, 228));
    p.setPen(QPen(QColor(160, 168, 180), 1));
    p.setBrush(g);
    p.drawPath(Rounded(plate, plate.width() * 0.12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 64, 72));
    const qreal sw = plate.width() * 0.09, sh = plate.height() * 0.2;
    const QPointF c = plate.center();
    p.drawPath(
        Rounded(QRectF(c.x() - plate.width() * 0.2 - sw / 2, c.y() - sh / 2, sw, sh), sw / 3));
    p.drawPath(
        Rounded(QRectF(c.x() + plate.width() * 0.2 - sw / 2, c.y() - sh / 2, sw, sh), sw / 3));
    p.restore();
}

// A label, word-wrapped in its rectangle. Its text must lie wholly inside the picture and on
// clear ground (nothing darker than a light tint drawn under it yet, such as a cable), or the
// program stops: no picture goes out with a cut-off or covered word.
void Label(QPainter &p, QRectF rect, const QString &text, int px, Qt::Alignment align,
           QColor color = Ink, bool bold = false)
{
    p.save();
    p.setPen(color);
    p.setFont(Font(px, bold));
    const int flags = int(align) | Qt::TextWordWrap;
    const QRect box
        = p.deviceTransform().mapRect(p.boundingRect(rect, flags, text)).toAlignedRect();
    const auto *image = dynamic_cast<const QImage *>(p.device());
    bool clear = image && image->rect().contains(box);
    for (int y = box.top(); clear && y <= box.bottom(); ++y) {
        for (int x = box.left(); clear && x <= box.right(); ++x) {
            const QColor ground = image->pixelColor(x, y);
            clear = std::min({ground.red(), ground.green(), ground.blue()}) >= 200;
        }
    }
    if (!clear) {
        std::fprintf(stderr, "the label \"%s\" at %d,%d %dx%d is cut off or covered\n",
                     qPrintable(text), box.x(), box.y(), box.width(), box.height());
        std::exit(1);
    }
    p.drawText(rect, flags, text);
    p.restore();
}

// A numbered step badge.
void Badge(QPainter &p, QPointF centre, qreal r, int number)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(centre.x(), centre.y() - r, centre.x(), centre.y() + r);
    g.setColorAt(0, BlueLight);
    g.setColorAt(1, Blue);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
    p.setPen(Qt::white);
    p.setFont(Font(int(r * 1.2), true));
    p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter,
               QString::number(number));
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

void DrawHeaderBand(QPainter &p, int w, int h)
{
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, Navy);
    g.setColorAt(0.6, Blue);
    g.setColorAt(1, BlueLight);
    p.fillRect(0, 0, w, h, g);
    // Soft light from the right and faint waves.
    QRadialGradient glow(QPointF(w * 0.85, h * 0.2), w * 0.45);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, w, h, glow);
    p.setRenderHint(QPainter::Antialiasing);
    DrawWaves(p, QPointF(w - 70, h + 30), 40, 22, 5, 120, 70, QColor(255, 255, 255, 70), 3);
}

QImage MainBackground()
{
    QImage image = NewImage(600, 450, Paper);
    QPainter p(&image);
    DrawHeaderBand(p, 600, 104);
    // A thin cyan line under the header.
    QLinearGradient line(0, 0, 600, 0);
    line.setColorAt(0, Sky);
    line.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(0, 101, 600, 3, line);

    // Product mark: a small access point with its waves.
    DrawAccessPoint(p, QPointF(488, 66), 84, true);

    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(Font(30, true));
    p.drawText(QRectF(28, 16, 400, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("QRX-502WB"));
    p.setPen(QColor(205, 228, 255));
    p.setFont(Font(17));
    p.drawText(QRectF(30, 54, 400, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Setup Wizard"));
    p.setFont(Font(11));
    p.setPen(QColor(170, 205, 245));
    p.drawText(QRectF(30, 76, 400, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wireless Access Point"));

    // Footer below the pages (427..450).
    QLinearGradient foot(0, 427, 0, 450);
    foot.setColorAt(0, QColor(226, 234, 246));
    foot.setColorAt(1, QColor(206, 218, 236));
    p.fillRect(0, 427, 600, 23, foot);
    p.fillRect(0, 427, 600, 1, QColor(180, 196, 222));
    p.setPen(Grey);
    p.setFont(Font(10));
    p.drawText(QRectF(0, 428, 588, 22), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("QRX-502WB Wireless Access Point"));
    // Edge of the borderless window.
    Frame(p, QRect(0, 0, 600, 450), QColor(8, 30, 75));
    return image;
}

QImage FrameBackground()
{
    QImage image = NewImage(600, 323, Qt::white);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 323);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(0.8, QColor(248, 251, 255));
    g.setColorAt(1, QColor(236, 243, 252));
    p.fillRect(image.rect(), g);
    // The button row sits on a faint band with a hairline above it.
    p.fillRect(0, 279, 600, 1, QColor(214, 226, 243));
    p.fillRect(0, 280, 600, 1, Qt::white);
    // Faint waves in the bottom right corner.
    p.setRenderHint(QPainter::Antialiasing);
    DrawWaves(p, QPointF(610, 330), 60, 26, 4, 135, 60, QColor(64, 148, 232, 28), 6);
    // Left and right edges continue the window's frame.
    p.fillRect(0, 0, 1, 323, QColor(8, 30, 75));
    p.fillRect(599, 0, 1, 323, QColor(8, 30, 75));
    return image;
}

QImage ProgressBackground()
{
    QImage image = NewImage(190, 50, Qt::white);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 50);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(232, 241, 252));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    DrawWaves(p, QPointF(186, 46), 10, 9, 3, 135, 80, QColor(64, 148, 232, 60), 2);
    Frame(p, QRect(0, 0, 190, 50), Blue);
    Frame(p, QRect(1, 1, 188, 48), QColor(200, 218, 242));
    return image;
}

// The autorun window's column of buttons lies on this panel colour.
const QColor PanelTop(250, 252, 255);
const QColor PanelBottom(230, 239, 251);
const QRect PanelRect(340, 40, 232, 380);

QColor PanelColorAt(qreal y)
{
    const qreal t = qBound(0.0, (y - PanelRect.top()) / qreal(PanelRect.height()), 1.0);
    return QColor::fromRgbF(PanelTop.redF() + (PanelBottom.redF() - PanelTop.redF()) * t,
                            PanelTop.greenF() + (PanelBottom.greenF() - PanelTop.greenF()) * t,
                            PanelTop.blueF() + (PanelBottom.blueF() - PanelTop.blueF()) * t);
}

QImage AutorunBackground()
{
    QImage image = NewImage(600, 450);
    QPainter p(&image);
    QLinearGradient g(0, 0, 600, 450);
    g.setColorAt(0, Navy);
    g.setColorAt(0.55, Blue);
    g.setColorAt(1, BlueLight);
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    // Big soft glow behind the product.
    QRadialGradient glow(QPointF(170, 250), 230);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    DrawWaves(p, QPointF(170, 205), 70, 30, 5, 90, 120, QColor(255, 255, 255, 90), 4);

    // The product.
    DrawAccessPoint(p, QPointF(50, 262), 240, false);

    // Name and claim.
    p.setPen(Qt::white);
    p.setFont(Font(34, true));
    p.drawText(QRectF(30, 28, 300, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("QRX-502WB"));
    p.setFont(Font(16));
    p.setPen(QColor(210, 230, 255));
    p.drawText(QRectF(32, 72, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wireless Access Point"));
    p.setFont(Font(12));
    p.setPen(QColor(180, 210, 245));
    p.drawText(QRectF(32, 380, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Fast, secure wireless for your network"));
    p.drawText(QRectF(32, 398, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Wi-Fi Protected Setup \u2022 WPA2 \u2022 WEP"));

    // The panel that holds the button column (x 356..554).
    QPainterPath panel = Rounded(PanelRect, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(panel.translated(3, 4));
    QLinearGradient pg(0, PanelRect.top(), 0, PanelRect.bottom());
    pg.setColorAt(0, PanelTop);
    pg.setColorAt(1, PanelBottom);
    p.setBrush(pg);
    p.drawPath(panel);
    p.setPen(Blue);
    p.setFont(Font(15, true));
    p.drawText(QRectF(356, 52, 200, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Installation CD"));
    p.setPen(Grey);
    p.setFont(Font(11));
    p.drawText(QRectF(356, 70, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Choose an option below"));
    p.setPen(QColor(150, 165, 190));
    p.setFont(Font(10));
    p.drawText(QRectF(356, 392, 200, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("QRX-502WB Setup Wizard"));
    // Edge of the borderless window.
    Frame(p, QRect(0, 0, 600, 450), QColor(8, 30, 75));
    return image;
}

// ---------------------------------------------------------------------------------------------
// Button faces

// Draws a rounded face anti-aliased over the colour it will stand on, then paints everything
// outside the hard outline magenta, so that the button cuts away its corners with tolerance 0
// and its edges still blend with the background.
QImage ShapedFace(int w, int h, qreal radius, const std::function<QColor(qreal y)> &under,
                  const std::function<void(QPainter &, const QRectF &)> &body)
{
    QImage image = NewImage(w, h);
    FillRows(image, under);
    const QRectF rect(0.5, 0.5, w - 1, h - 1);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setClipPath(Rounded(rect, radius));
        body(p, rect);
        p.setClipping(false);
    }
    // The hard outline: a window pixel belongs to the button when its centre lies in the shape
    // grown by a third of a pixel. The button is cut to whole window pixels, so at any scale
    // the outline follows the same window pixels and the button keeps one shape.
    const QPainterPath outline = Rounded(QRectF(0.15, 0.15, w - 0.3, h - 0.3), radius);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!outline.contains(QPointF(x / scale + 0.5, y / scale + 0.5)))
                line[x] = Magenta.rgb();
        }
    }
    return image;
}

struct FaceStyle {
    QColor top, bottom, border, glossTop, text;
};

void FaceBodyDraw(QPainter &p, const QRectF &rect, qreal radius, const FaceStyle &s)
{
    QLinearGradient g(0, rect.top(), 0, rect.bottom());
    g.setColorAt(0, s.top);
    g.setColorAt(1, s.bottom);
    p.setPen(QPen(s.border, 1));
    p.setBrush(g);
    p.drawPath(Rounded(rect, radius));
    // Gloss on the upper half.
    QLinearGradient gloss(0, rect.top(), 0, rect.center().y());
    gloss.setColorAt(0, s.glossTop);
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawPath(Rounded(rect.adjusted(1.5, 1.5, -1.5, -rect.height() / 2), radius - 1.5));
}

// The pages' 85 x 21 buttons: the page draws the caption over the face in black, so the
// faces are light.
QImage PageButton(const FaceStyle &s)
{
    const QColor under(238, 244, 252); // the page's button band
    return ShapedFace(
        85, 21, 7, [&](qreal) { return under; },
        [&](QPainter &p, const QRectF &r) { FaceBodyDraw(p, r, 7, s); });
}

// A glyph for the autorun buttons.
enum class Glyph { Wizard, Book, Register, Exit };

void DrawGlyph(QPainter &p, QPointF c, qreal r, Glyph glyph, QColor color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Wizard: // a play triangle in a circle
        p.drawEllipse(c, r, r);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        {
            QPainterPath t;
            t.moveTo(c + QPointF(-r * 0.3, -r * 0.45));
            t.lineTo(c + QPointF(r * 0.5, 0));
            t.lineTo(c + QPointF(-r * 0.3, r * 0.45));
            t.closeSubpath();
            p.drawPath(t);
        }
        break;
    case Glyph::Book: // an open book
        p.drawLine(c + QPointF(0, -r * 0.6), c + QPointF(0, r * 0.7));
        p.drawPath([&] {
            QPainterPath b;
            b.moveTo(c + QPointF(0, -r * 0.6));
            b.quadTo(c + QPointF(-r * 0.5, -r * 0.9), c + QPointF(-r, -r * 0.6));
            b.lineTo(c + QPointF(-r, r * 0.7));
            b.quadTo(c + QPointF(-r * 0.5, r * 0.4), c + QPointF(0, r * 0.7));
            b.quadTo(c + QPointF(r * 0.5, r * 0.4), c + QPointF(r, r * 0.7));
            b.lineTo(c + QPointF(r, -r * 0.6));
            b.quadTo(c + QPointF(r * 0.5, -r * 0.9), c + QPointF(0, -r * 0.6));
            return b;
        }());
        break;
    case Glyph::Register: // a check mark on a card
        p.drawRoundedRect(QRectF(c.x() - r, c.y() - r * 0.75, 2 * r, 1.5 * r), 2, 2);
        p.drawPolyline(QPolygonF({c + QPointF(-r * 0.45, 0), c + QPointF(-r * 0.1, r * 0.35),
                                  c + QPointF(r * 0.5, -r * 0.35)}));
        break;
    case Glyph::Exit: // a power symbol
        p.drawArc(QRectF(c.x() - r * 0.85, c.y() - r * 0.75, r * 1.7, r * 1.7), 125 * 16, 290 * 16);
        p.drawLine(c + QPointF(0, -r * 0.95), c + QPointF(0, -r * 0.05));
        break;
    }
    p.restore();
}

// An autorun button: N light with blue words, D blue with white words.
QImage AutorunButton(int w, int h, int top, const QString &words, Glyph glyph, bool hot)
{
    const FaceStyle light {QColor(255, 255, 255), QColor(214, 229, 249), QColor(120, 156, 210),
                           QColor(255, 255, 255, 200), Blue};
    const FaceStyle dark {BlueLight, Blue, Navy, QColor(255, 255, 255, 110), Qt::white};
    const FaceStyle &s = hot ? dark : light;
    const qreal radius = h / 2.0 - 1;
    return ShapedFace(
        w, h, radius, [&](qreal y) { return PanelColorAt(top + y); },
        [&](QPainter &p, const QRectF &r) {
            FaceBodyDraw(p, r, radius, s);
            DrawGlyph(p, QPointF(r.left() + h * 0.72, r.center().y()), h * 0.26, glyph, s.text);
            p.setPen(s.text);
            p.setFont(Font(13, true));
            p.drawText(QRectF(r.left() + h * 1.3, r.top(), r.width() - h * 1.5, r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, words);
        });
}

// The guide entries under the user-guide button: a line on the panel, highlighted under the
// mouse.
QImage GuideEntry(int top, const QString &words, bool hot)
{
    QImage image = NewImage(198, 21);
    FillRows(image, [&](qreal y) { return PanelColorAt(top + y); });
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (hot) {
        QLinearGradient g(0, 0, 198, 0);
        g.setColorAt(0, QColor(205, 225, 250));
        g.setColorAt(1, QColor(225, 237, 252));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(14, 1.5, 182, 18), 4, 4);
    }
    const QColor ink = hot ? Navy : Blue;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath arrow;
    arrow.moveTo(26, 6.5);
    arrow.lineTo(31, 10.5);
    arrow.lineTo(26, 14.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(ink);
    QFont font = Font(12, hot);
    font.setUnderline(hot);
    p.setFont(font);
    p.drawText(QRectF(38, 0, 158, 21), Qt::AlignLeft | Qt::AlignVCenter, words);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Tutorial pictures

// A tutorial picture: white fading to a pale blue towards the bottom, the drawing itself by
// draw on an anti-aliased painter, and a thin blue-grey frame round it all.
QImage TutorialPicture(int width, int height, const std::function<void(QPainter &)> &draw)
{
    QImage image = NewImage(width, height, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(236, 243, 252));
    p.fillRect(image.rect(), g);

    draw(p);

    Frame(p, QRect(0, 0, width, height), QColor(200, 216, 240));
    return image;
}

void DrawTutorial1(QPainter &p)
{
    // Title.
    Label(p, QRectF(10, 6, 312, 20), QStringLiteral("Connect the access point to your PC"), 12,
          Qt::AlignLeft | Qt::AlignVCenter, Navy, true);
    p.fillRect(QRectF(10, 28, 312, 1), QColor(200, 216, 240));

    // The steps, top left.
    Badge(p, QPointF(19, 47), 8, 1);
    Label(p, QRectF(32, 38, 140, 18), QStringLiteral("Ethernet cable"), 11,
          Qt::AlignLeft | Qt::AlignVCenter, Ink, true);
    Label(p, QRectF(32, 56, 140, 30), QStringLiteral("From the PC's network port to the LAN port."),
          10, Qt::AlignLeft | Qt::AlignTop, Grey);
    Badge(p, QPointF(19, 99), 8, 2);
    Label(p, QRectF(32, 90, 140, 18), QStringLiteral("Power"), 11, Qt::AlignLeft | Qt::AlignVCenter,
          Ink, true);
    Label(p, QRectF(32, 108, 140, 30), QStringLiteral("Adapter into POWER and a wall outlet."), 10,
          Qt::AlignLeft | Qt::AlignTop, Grey);

    // The access point, top right.
    DrawAccessPoint(p, QPointF(184, 100), 132, false);
    const QPointF apLan(224, 129); // its LAN port on the front-bottom edge
    const QPointF apPower(292, 129);

    // Ports drawn on the access point's bottom edge.
    p.setPen(QPen(QColor(60, 66, 78), 1));
    p.setBrush(QColor(35, 38, 45));
    p.drawRect(QRectF(apLan.x() - 7, apLan.y() - 8, 14, 8));
    p.drawEllipse(QPointF(apPower.x(), apPower.y() - 4), 3.5, 3.5);

    // The computer, bottom left.
    const QPointF pcPort = DrawComputer(p, QRectF(24, 156, 100, 62));

    // The Ethernet cable from the computer's network port to the LAN port.
    QPainterPath cable;
    const QPointF pcPlug = pcPort + QPointF(14, 8);
    cable.moveTo(pcPlug + QPointF(14, 0));
    cable.cubicTo(QPointF(210, 262), QPointF(224, 210), apLan + QPointF(0, 32));
    DrawCable(p, cable, QColor(40, 120, 220), 4);
    DrawPlug(p, apLan + QPointF(0, 2), QPointF(0, -1), 9, QColor(40, 120, 220));
    DrawPlug(p, pcPlug, QPointF(-1, 0), 8, QColor(40, 120, 220));

    // The power adapter in the wall outlet, bottom right.
    const QRectF brick(277, 214, 30, 24);
    DrawOutlet(p, QRectF(269, 192, 46, 56));
    DrawAdapter(p, brick);
    QPainterPath lead;
    lead.moveTo(brick.center().x(), brick.top() - 8);
    lead.cubicTo(QPointF(brick.center().x() - 24, 180), QPointF(apPower.x() + 16, 168),
                 apPower + QPointF(0, 26));
    DrawCable(p, lead, QColor(40, 42, 48), 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 42, 48));
    p.drawRoundedRect(QRectF(apPower.x() - 3.5, apPower.y() - 2, 7, 28), 2, 2);

    // Labels.
    Label(p, QRectF(186, 146, 32, 14), QStringLiteral("LAN"), 10, Qt::AlignRight, Blue, true);
    Label(p, QRectF(238, 146, 46, 14), QStringLiteral("POWER"), 10, Qt::AlignLeft, Blue, true);
    Label(p, QRectF(24, 250, 110, 14), QStringLiteral("Your PC"), 11, Qt::AlignHCenter, Ink, true);
    Label(p, QRectF(122, 214, 80, 28), QStringLiteral("Ethernet cable"), 10, Qt::AlignHCenter,
          Grey);
    Label(p, QRectF(236, 254, 94, 14), QStringLiteral("Power adapter"), 10, Qt::AlignHCenter, Grey);
}

// The rear panel of the access point in close-up, with the three steps beside it.
void DrawTutorial2(QPainter &p)
{
    Label(p, QRectF(12, 6, 300, 20), QStringLiteral("The back of the access point"), 13,
          Qt::AlignLeft | Qt::AlignVCenter, Navy, true);

    // Rear panel.
    const QRectF panel(18, 66, 290, 70);
    QLinearGradient pg(0, panel.top(), 0, panel.bottom());
    pg.setColorAt(0, QColor(246, 248, 252));
    pg.setColorAt(1, QColor(196, 205, 220));
    p.setPen(QPen(QColor(150, 160, 178), 1.2));
    p.setBrush(pg);
    p.drawPath(Rounded(panel, 10));
    // Antenna bases at the ends.
    for (qreal ax : {panel.left() + 22, panel.right() - 22}) {
        p.setPen(Qt::NoPen);
        QLinearGradient ag(ax - 6, 0, ax + 6, 0);
        ag.setColorAt(0, QColor(40, 44, 52));
        ag.setColorAt(0.5, QColor(100, 106, 120));
        ag.setColorAt(1, QColor(30, 33, 40));
        p.setBrush(ag);
        p.drawPath(Rounded(QRectF(ax - 6, 24, 12, 50), 6));
        p.setBrush(QColor(70, 74, 84));
        p.drawEllipse(QPointF(ax, panel.top() + 16), 9, 9);
    }

    // Ports: POWER jack, LAN socket, RESET hole.
    const QPointF power(104, 104), lan(170, 104), reset(232, 104);
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    p.setBrush(QColor(30, 32, 38));
    p.drawEllipse(power, 9, 9);
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(power, 2.5, 2.5);
    p.setBrush(QColor(30, 32, 38));
    p.drawRect(QRectF(lan.x() - 13, lan.y() - 11, 26, 20));
    p.setBrush(QColor(212, 175, 55));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(lan.x() - 9 + i * 3.4, lan.y() - 9, 1.6, 5));
    p.setBrush(QColor(90, 220, 120));
    p.drawEllipse(QPointF(lan.x() - 9, lan.y() + 13), 2, 2);
    p.setBrush(QColor(250, 190, 60));
    p.drawEllipse(QPointF(lan.x() + 9, lan.y() + 13), 2, 2);
    p.setPen(QPen(QColor(40, 44, 52), 1.2));
    p.setBrush(QColor(60, 64, 72));
    p.drawEllipse(reset, 3, 3);
    Label(p, QRectF(power.x() - 30, panel.top() + 4, 60, 12), QStringLiteral("POWER"), 9,
          Qt::AlignHCenter, QColor(70, 78, 92), true);
    Label(p, QRectF(lan.x() - 30, panel.top() + 4, 60, 12), QStringLiteral("LAN"), 9,
          Qt::AlignHCenter, QColor(70, 78, 92), true);
    Label(p, QRectF(reset.x() - 30, panel.top() + 4, 60, 12), QStringLiteral("RESET"), 9,
          Qt::AlignHCenter, QColor(70, 78, 92), true);

    // The power lead comes in from below to the POWER jack.
    QPainterPath lead;
    lead.moveTo(60, 240);
    lead.cubicTo(QPointF(70, 190), QPointF(power.x(), 180), power + QPointF(0, 30));
    DrawCable(p, lead, QColor(40, 42, 48), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 42, 48));
    p.drawRoundedRect(QRectF(power.x() - 5, power.y() + 8, 10, 24), 3, 3);
    p.setBrush(QColor(170, 175, 185));
    p.drawRect(QRectF(power.x() - 2, power.y() + 4, 4, 5));

    // The Ethernet cable comes in from below to the LAN socket.
    QPainterPath cable;
    cable.moveTo(210, 240);
    cable.cubicTo(QPointF(200, 200), QPointF(lan.x(), 200), lan + QPointF(0, 52));
    DrawCable(p, cable, QColor(40, 120, 220), 5);
    DrawPlug(p, lan + QPointF(0, 24), QPointF(0, -1), 12, QColor(40, 120, 220));

    Badge(p, QPointF(power.x() - 26, 170), 10, 1);
    Badge(p, QPointF(lan.x() + 36, 176), 10, 2);
    // Each cable's words stand to the right of it, clear of the line.
    Label(p, QRectF(84, 208, 90, 14), QStringLiteral("to the adapter"), 9, Qt::AlignLeft, Grey);
    Label(p, QRectF(216, 208, 90, 14), QStringLiteral("to your PC"), 9, Qt::AlignLeft, Grey);

    // The steps.
    const qreal tx = 336;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawPath(Rounded(QRectF(tx - 12, 30, 222, 196), 10));
    struct Step {
        int number;
        const char *title;
        const char *text;
    };
    const Step steps[] = {
        {1, "Power", "Plug the power adapter into POWER and into a wall outlet."},
        {2, "Network", "Connect the Ethernet cable from your PC's network port to LAN."},
        {3, "Check", "Wait until the Power and LAN lights are on, then click Next."},
    };
    qreal y = 42;
    for (const Step &step : steps) {
        Badge(p, QPointF(tx + 10, y + 9), 10, step.number);
        Label(p, QRectF(tx + 28, y, 172, 18), QString::fromUtf8(step.title), 12,
              Qt::AlignLeft | Qt::AlignVCenter, Ink, true);
        Label(p, QRectF(tx + 28, y + 18, 176, 40), QString::fromUtf8(step.text), 11,
              Qt::AlignLeft | Qt::AlignTop, Grey);
        y += 62;
    }
}

} // namespace

// The program's desktop icon: the access point with its waves on a rounded blue tile.
QImage AppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(size * 0.04, size * 0.04, size * 0.92, size * 0.92);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, BlueLight);
    fill.setColorAt(1, Navy);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, size * 0.18, size * 0.18);
    // A soft highlight over the upper half.
    QLinearGradient gloss(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(tile.topLeft(), QSizeF(tile.width(), tile.height() / 2)), size * 0.18,
                      size * 0.18);
    const qreal body = size * 0.62;
    DrawAccessPoint(p, QPointF((size - body) / 2, size * 0.56), body, true);
    p.end();
    return image;
}

// Every skin picture at the current scale.
void DrawPictures()
{
    SaveJpeg(MainBackground(), QStringLiteral("ImgBGMain"));
    SaveJpeg(FrameBackground(), QStringLiteral("ImgFrameBG"));
    SaveJpeg(ProgressBackground(), QStringLiteral("ImgBGProgress"));
    SaveJpeg(AutorunBackground(), QStringLiteral("ImgBGAutorun"));
    SaveJpeg(TutorialPicture(332, 275, DrawTutorial1), QStringLiteral("ImgTutorial"));
    SaveJpeg(TutorialPicture(552, 240, DrawTutorial2), QStringLiteral("ImgTutorial2"));

    const FaceStyle normal {QColor(255, 255, 255), QColor(218, 230, 247), QColor(110, 146, 200),
                            QColor(255, 255, 255, 220), Ink};
    const FaceStyle hover {QColor(250, 253, 255), QColor(168, 204, 248), QColor(40, 110, 210),
                           QColor(255, 255, 255, 230), Ink};
    const FaceStyle down {QColor(176, 202, 238), QColor(226, 236, 250), QColor(20, 70, 150),
                          QColor(255, 255, 255, 40), Ink};
    SaveBmp(PageButton(normal), QStringLiteral("ImgBtnN"));
    SaveBmp(PageButton(hover), QStringLiteral("ImgBtnH"));
    SaveBmp(PageButton(down), QStringLiteral("ImgBtnD"));

    struct AutorunFace {
        const char *name;
        int w, h, top;
        const char *words;
        Glyph glyph;
    };
    const AutorunFace faces[] = {
        {"ImgBtnSetupWizard", 197, 32, 94, "Setup Wizard", Glyph::Wizard},
        {"ImgBtnUG", 197, 31, 143, "User Guide", Glyph::Book},
        {"ImgBtnProductReg", 196, 30, 238, "Product Registration", Glyph::Register},
        {"ImgBtnExit", 197, 31, 287, "Exit", Glyph::Exit},
    };
    for (const AutorunFace &f : faces) {
        const QString words = QString::fromUtf8(f.words);
        SaveBmp(AutorunButton(f.w, f.h, f.top, words, f.glyph, false),
                QLatin1String(f.name) + QLatin1Char('N'));
        SaveBmp(AutorunButton(f.w, f.h, f.top, words, f.glyph, true),
                QLatin1String(f.name) + QLatin1Char('D'));
    }
    SaveJpeg(GuideEntry(173, QStringLiteral("User Guide"), false), QStringLiteral("ImgBtnUG_UGN"));
    SaveJpeg(GuideEntry(173, QStringLiteral("User Guide"), true), QStringLiteral("ImgBtnUG_UGD"));
    SaveJpeg(GuideEntry(194, QStringLiteral("Quick Installation Guide"), false),
             QStringLiteral("ImgBtnUG_QIGN"));
    SaveJpeg(GuideEntry(194, QStringLiteral("Quick Installation Guide"), true),
             QStringLiteral("ImgBtnUG_QIGD"));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "--icon") == 0) {
        const QString file = QString::fromLocal8Bit(argv[2]);
        if (!AppIcon(256).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
            return 1;
        }
        return 0;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    const int id
        = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        family = QFontDatabase::applicationFontFamilies(id).first();

    // Both sizes, in one run: the 2x pictures never lag behind the 1x ones.
    for (scale = 1; scale <= 2; ++scale)
        DrawPictures();
    return 0;
}
