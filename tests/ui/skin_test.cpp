/*
 * Tests TFormRes, which holds the named skin pictures: the built-in pictures at screen ratios 1
 * and 2, pictures replaced from a skin folder named by INI keys, and the fall-back to the built-in
 * picture when a file cannot be decoded. FakeIni stands in for the settings and records each key
 * read, so the number and order of reads can be checked. The JPEG and plain-bitmap decoders behind
 * the holder are compared pixel for pixel with the toolkit's own readers. Bitmaps whose pixels are
 * cut short must be refused rather than read with missing rows.
 */
#include "PictureKit.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "controls/UTrifaceBtn.h"
#include "readers/JpegReader.h"
#include "readers/SkinPicture.h"
#include "wizard/UFormRes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk by the time the holder
// reads the file right after this call.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// JPEG is lossy, so a decoded solid colour is compared channel by channel within slack; alpha is
// not compared at all.
bool Near(QColor a, QColor b, int slack = 6)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack
        && std::abs(a.blue() - b.blue()) <= slack;
}

// The INI as the skin holder reads it, with every read recorded.
struct FakeIni {
    QMap<QString, QString> values; // "Section/Key" -> value
    // Every key asked for, in call order, as "Section/Key"; the tests compare the whole list, so
    // an extra or repeated read fails them.
    QStringList reads;
    TFormRes::IniReader Reader()
    {
        // The lambda keeps this, so the FakeIni must outlive every use of the returned reader; a
        // key missing from values gives back the caller's default.
        return [this](const QString &section, const QString &key, const QString &def) {
            reads << section + QLatin1Char('/') + key;
            return values.value(section + QLatin1Char('/') + key, def);
        };
    }
};

} // namespace

class SkinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInPictures_data();
    void builtInPictures();
    void missingSkinFolderReadsNoImageKey();
    void filesReplaceOnlyTheirImage();
    void undecodableFileKeepsTheBuiltInPicture_data();
    void undecodableFileKeepsTheBuiltInPicture();
    void jpegFaceGivesTheButtonsAnEmptyFace();
    void holderReadsThroughTheSettings();
    void jpegReaderRefusesDamagedData();
    void jpegDecodesStraightToTheDrawnFormat();
    void plainBitmapsReadAsTheToolkitReadsThem();
    void otherBitmapsAreLeftToTheToolkit_data();
    void otherBitmapsAreLeftToTheToolkit();
    void cutShortBitmapsAreRefused_data();
    void cutShortBitmapsAreRefused();
};

void SkinTest::builtInPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("kind");
    // Kinds are stored as int so that the rows can be compared with the holder's enum by value.
    const int J = TImageHolder::Jpeg, B = TImageHolder::Bitmap;
    const struct {
        const char *name;
        QSize size;
        int kind;
    } rows[] = {
        {"ImgBGMain", {600, 450}, J},
        {"ImgFrameBG", {600, 323}, J},
        {"ImgBtnN", {85, 21}, B},
        {"ImgBtnH", {85, 21}, B},
        {"ImgBtnD", {85, 21}, B},
        {"ImgBGProgress", {190, 50}, J},
        {"ImgTutorial", {332, 275}, J},
        {"ImgTutorial2", {552, 240}, J},
        {"ImgBGAutorun", {600, 450}, J},
        {"ImgBtnSetupWizardN", {197, 32}, B},
        {"ImgBtnSetupWizardD", {197, 32}, B},
        {"ImgBtnUGN", {197, 31}, B},
        {"ImgBtnUGD", {197, 31}, B},
        {"ImgBtnProductRegN", {196, 30}, B},
        {"ImgBtnProductRegD", {196, 30}, B},
        {"ImgBtnExitN", {197, 31}, B},
        {"ImgBtnExitD", {197, 31}, B},
        {"ImgBtnUG_UGN", {198, 21}, J},
        {"ImgBtnUG_UGD", {198, 21}, J},
        {"ImgBtnUG_QIGN", {198, 21}, J},
        {"ImgBtnUG_QIGD", {198, 21}, J},
    };
    // Each row is tagged with the picture's name, so a failing picture is named in the test
    // output.
    for (const auto &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.size << row.kind;
}

void SkinTest::builtInPictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(int, kind);
    // Static, so one built-in holder serves every row; BuiltInOnly gives a holder that has read no
    // skin, so no picture may be marked replaced.
    static TFormRes holder {TFormRes::BuiltInOnly {}};
    // 21 names, as many as the data rows, so the rows cover every built-in picture.
    QCOMPARE(TFormRes::ImageNames().size(), 21);
    QVERIFY(TFormRes::ImageNames().contains(name));
    const TImageHolder *image = holder.Holder(name);
    QVERIFY(image);
    QCOMPARE(image->picture.size(), size);
    QCOMPARE(int(image->kind), kind);
    QVERIFY(!image->replaced);
    // Bitmap() gives a picture only for bitmap faces and a null image for JPEG pictures.
    QCOMPARE(holder.Bitmap(name).isNull(), kind != TImageHolder::Bitmap);
    if (kind == TImageHolder::Bitmap) {
        // Button faces have magenta corners, so shaped buttons lose them, and a solid middle.
        const QImage face = image->picture;
        QCOMPARE(face.pixelColor(0, 0), QColor(255, 0, 255));
        QCOMPARE(face.pixelColor(face.width() - 1, face.height() - 1), QColor(255, 0, 255));
        // The region keeps the pixels that are not magenta, so the middle is inside it and the
        // corner is not.
        const QRegion shape = TTrifaceBtn::BuildFaceRegion(face, QColor(255, 0, 255), 0);
        QVERIFY(shape.contains(QPoint(face.width() / 2, face.height() / 2)));
        QVERIFY(!shape.contains(QPoint(0, 0)));
    }

    // The picture drawn for screens of ratio 2: twice the size, of the same kind, laid out at
    // the same size; a face cuts its button to the same shape.
    const QImage twice = TFormRes::BuiltInPicture(name, 2);
    QCOMPARE(twice.size(), size * 2);
    QCOMPARE(twice.devicePixelRatio(), 2.0);
    QCOMPARE(twice.deviceIndependentSize(), QSizeF(size));
    // In the resources, the ratio-2 file sits beside the ratio-1 one as name@2x, with the
    // extension of its kind.
    QFile file(
        QStringLiteral(":/skin/") + name
        + (kind == TImageHolder::Jpeg ? QStringLiteral("@2x.jpg") : QStringLiteral("@2x.bmp")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QImage decoded;
    // Starting at NoPicture means a decoder that never sets the kind fails the comparison below.
    SkinPictureKind decodedKind = SkinPictureKind::NoPicture;
    QString error;
    QVERIFY(DecodeSkinPicture(file.readAll(), &decoded, &decodedKind, &error));
    QCOMPARE(int(decodedKind),
             kind == TImageHolder::Jpeg ? int(SkinPictureKind::Jpeg)
                                        : int(SkinPictureKind::Bitmap));
    if (kind == TImageHolder::Bitmap) {
        // The face region must come out the same from both sizes, so a button keeps its shape on a
        // ratio-2 screen.
        QCOMPARE(TTrifaceBtn::BuildFaceRegion(twice, QColor(255, 0, 255), 0),
                 TTrifaceBtn::BuildFaceRegion(image->picture, QColor(255, 0, 255), 0));
    }
}

void SkinTest::missingSkinFolderReadsNoImageKey()
{
    QTemporaryDir dir;
    FakeIni ini;
    // Res_Path names a folder that does not exist, so the holder must stop after that one read;
    // bg.jpg lies in the base folder to show that even a file that is present is not taken.
    ini.values[QStringLiteral("Product/Res_Path")] = QStringLiteral("nowhere");
    ini.values[QStringLiteral("FormRes_TImage/ImgBGMain")] = QStringLiteral("bg.jpg");
    WriteFile(dir.filePath(QStringLiteral("bg.jpg")), Encoded(Solid(600, 450, Qt::red), "JPG"));
    TFormRes holder {TFormRes::BuiltInOnly {}};
    holder.LoadSkin(dir.path() + QLatin1Char('/'), ini.Reader());
    QCOMPARE(ini.reads, QStringList {QStringLiteral("Product/Res_Path")});
    for (const QString &name : TFormRes::ImageNames())
        QVERIFY(!holder.Holder(name)->replaced);
}

void SkinTest::filesReplaceOnlyTheirImage()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin")));
    const QString skin = dir.filePath(QStringLiteral("skin/"));
    WriteFile(skin + QStringLiteral("main.jpg"), Encoded(Solid(600, 450, Qt::red), "JPG"));
    WriteFile(skin + QStringLiteral("hover.bmp"), Encoded(Solid(85, 21, Qt::green), "BMP"));
    WriteFile(skin + QStringLiteral("frame.bmp"), Encoded(Solid(600, 323, Qt::blue), "BMP"));

    FakeIni ini;
    // The folder is given with a Windows backslash and must still lead to skin/ under the base
    // folder, since the three files there are found.
    ini.values[QStringLiteral("Product/Res_Path")] = QStringLiteral("skin\\");
    ini.values[QStringLiteral("FormRes_TImage/ImgBGMain")] = QStringLiteral("main.jpg");
    ini.values[QStringLiteral("FormRes_TImage/ImgBtnH")] = QStringLiteral("hover.bmp");
    ini.values[QStringLiteral("FormRes_TImage/ImgFrameBG")] = QStringLiteral("frame.bmp");
    // A key naming a file that does not exist leaves ImgTutorial built in, as the replaced check
    // below confirms.
    ini.values[QStringLiteral("FormRes_TImage/ImgTutorial")] = QStringLiteral("absent.jpg");
    TFormRes holder {TFormRes::BuiltInOnly {}};
    holder.LoadSkin(dir.path() + QLatin1Char('/'), ini.Reader());

    // Every image's key is read once, in the holder's order, after the folder.
    QStringList expectedReads {QStringLiteral("Product/Res_Path")};
    for (const QString &name : TFormRes::ImageNames())
        expectedReads << QStringLiteral("FormRes_TImage/") + name;
    QCOMPARE(ini.reads, expectedReads);

    const TImageHolder *main = holder.Holder(QStringLiteral("ImgBGMain"));
    QVERIFY(main->replaced);
    QCOMPARE(int(main->kind), int(TImageHolder::Jpeg));
    // Near, because main.jpg is lossy; the bitmap colours below are compared exactly.
    QVERIFY(Near(main->picture.pixelColor(300, 200), Qt::red));
    QCOMPARE(holder.Bitmap(QStringLiteral("ImgBtnH")).pixelColor(40, 10), QColor(Qt::green));
    // A bitmap may stand in for a JPEG background.
    QCOMPARE(holder.Image(QStringLiteral("ImgFrameBG")).pixelColor(10, 10), QColor(Qt::blue));
    // The kind of a replaced picture follows its file, not the built-in kind of the slot.
    QCOMPARE(int(holder.Holder(QStringLiteral("ImgFrameBG"))->kind), int(TImageHolder::Bitmap));

    const QStringList replaced {QStringLiteral("ImgBGMain"), QStringLiteral("ImgBtnH"),
                                QStringLiteral("ImgFrameBG")};
    for (const QString &name : TFormRes::ImageNames()) {
        QCOMPARE(holder.Holder(name)->replaced, replaced.contains(name));
        if (!replaced.contains(name))
            QCOMPARE(holder.Image(name), TFormRes::BuiltInPicture(name));
    }
}

void SkinTest::undecodableFileKeepsTheBuiltInPicture_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray jpeg = Encoded(Solid(190, 50, Qt::red), "JPG");
    // Half a JPEG, its first four bytes, a bitmap signature with a size field and nothing more,
    // plain text and an empty file: each must fail to decode.
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 2);
    QTest::newRow("JPEG header only") << jpeg.left(4);
    // The explicit length 6 keeps the zero bytes, at which the C-string constructor would
    // otherwise stop.
    QTest::newRow("bitmap header only") << QByteArray("BM\x10\x00\x00\x00", 6);
    QTest::newRow("text") << QByteArray("not a picture");
    QTest::newRow("empty") << QByteArray();
}

void SkinTest::undecodableFileKeepsTheBuiltInPicture()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("wait.jpg")), content);
    FakeIni ini;
    ini.values[QStringLiteral("FormRes_TImage/ImgBGProgress")] = QStringLiteral("wait.jpg");
    QStringList log;
    // The observer collects debug lines so they can be counted; it is cleared before log goes out
    // of scope, since the lambda holds log by reference.
    SetDebugObserver([&](const QByteArray &text) { log << QString::fromUtf8(text); });
    TFormRes holder {TFormRes::BuiltInOnly {}};
    holder.LoadSkin(dir.path() + QLatin1Char('/'), ini.Reader());
    SetDebugObserver({});

    const TImageHolder *image = holder.Holder(QStringLiteral("ImgBGProgress"));
    QVERIFY(!image->replaced);
    QCOMPARE(image->picture, TFormRes::BuiltInPicture(QStringLiteral("ImgBGProgress")));
    // Exactly one line for the one bad file, naming the slot and the failure.
    QCOMPARE(log.size(), 1);
    QVERIFY(
        log.first().startsWith(QStringLiteral("TFormRes::LoadSkin() ImgBGProgress: cannot read")));
}

void SkinTest::jpegFaceGivesTheButtonsAnEmptyFace()
{
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("btn.jpg")), Encoded(Solid(85, 21, Qt::red), "JPG"));
    FakeIni ini;
    ini.values[QStringLiteral("FormRes_TImage/ImgBtnN")] = QStringLiteral("btn.jpg");
    TFormRes holder {TFormRes::BuiltInOnly {}};
    holder.LoadSkin(dir.path() + QLatin1Char('/'), ini.Reader());
    // A JPEG may stand in for a face: Image() returns it, but Bitmap() returns nothing.
    QVERIFY(!holder.Image(QStringLiteral("ImgBtnN")).isNull());
    QVERIFY(holder.Bitmap(QStringLiteral("ImgBtnN")).isNull());

    // SetupSkinButton and ApplyPageButtonFaces take their pictures through the global FormRes, so
    // it points at the local holder only while they run and is reset before the holder is
    // destroyed.
    FormRes = &holder;
    TTrifaceBtn button;
    SetupSkinButton(&button);
    QVERIFY(button.AutoShape());
    // Before the faces are applied, the button is shaped and takes the size of the built-in face,
    // 85 x 21.
    QCOMPARE(button.size(), QSize(85, 21));
    ApplyPageButtonFaces(&button);
    FormRes = nullptr;
    // No normal face: the button is no longer shaped and draws itself as a plain button,
    // while hover and pressed faces come from the skin as usual.
    QVERIFY(button.Face().isNull());
    QVERIFY(!button.AutoShape());
    QVERIFY(button.mask().isEmpty());
    QCOMPARE(button.FaceOver(), TFormRes::BuiltInPicture(QStringLiteral("ImgBtnH")));
    QCOMPARE(button.CurrentFace(), TTrifaceBtn::FaceKind::Plain);
}

void SkinTest::holderReadsThroughTheSettings()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("res")));
    WriteFile(dir.filePath(QStringLiteral("res/tut.bmp")),
              Encoded(Solid(332, 275, Qt::green), "BMP"));
    // The INI uses CR LF line ends; Load is given the path without the .ini extension and still
    // finds the file, as the replaced check shows.
    WriteFile(dir.filePath(QStringLiteral("qrx-setup.ini")),
              "[Product]\r\nRes_Path=res\r\n[FormRes_TImage]\r\nImgTutorial=tut.bmp\r\n");
    GlobalVar.Load(dir.filePath(QStringLiteral("qrx-setup")));
    TFormRes holder;
    // The default constructor reads the skin through GlobalVar rather than through a reader passed
    // to it.
    QCOMPARE(holder.objectName(), QStringLiteral("FormRes"));
    QVERIFY(holder.Holder(QStringLiteral("ImgTutorial"))->replaced);
    QCOMPARE(holder.Image(QStringLiteral("ImgTutorial")).pixelColor(5, 5), QColor(Qt::green));
    QVERIFY(!holder.Holder(QStringLiteral("ImgTutorial2"))->replaced);
    // Reloading from a path that does not exist moves the settings off this temporary folder,
    // which is removed when dir goes out of scope.
    GlobalVar.Load(dir.filePath(QStringLiteral("absent/qrx-setup")));
}

void SkinTest::jpegReaderRefusesDamagedData()
{
    const QByteArray jpeg = Encoded(Solid(64, 32, QColor(0, 0, 200)), "JPG");
    QImage image;
    QString error;
    QVERIFY(DecodeJpeg(jpeg, &image, &error));
    QCOMPARE(image.size(), QSize(64, 32));
    QVERIFY(Near(image.pixelColor(10, 10), QColor(0, 0, 200)));

    // Cut anywhere in the scan data: libjpeg would pad the picture with grey and warn; we
    // refuse it.
    for (qsizetype cut : {jpeg.size() - 2, jpeg.size() * 3 / 4, qsizetype(2)}) {
        QImage damaged;
        QVERIFY2(!DecodeJpeg(jpeg.left(cut), &damaged, &error), qPrintable(QString::number(cut)));
        QVERIFY(!error.isEmpty());
        QVERIFY(damaged.isNull());
    }
}

namespace {

// A picture with a different colour in every pixel, so that a row or byte out of place shows.
QImage Pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) * 29 % 256));
    }
    return image;
}

// Every pixel word of an RGB32 picture has its top byte set, as the format requires (the
// toolkit's pixel() and comparisons would not show a decoder that leaves it 0).
bool Opaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The raw words are read instead of using pixel(), so the top byte that the decoder wrote
        // is what gets checked.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] >> 24 != 0xFF)
                return false;
        }
    }
    return true;
}

QImage ToolkitBitmap(const QByteArray &data)
{
    // A failed read leaves the image null, and the callers compare against that.
    QImage image;
    image.loadFromData(data, "BMP");
    return image;
}

void PutU32(QByteArray &data, int at, quint32 value)
{
    // Stores value little-endian, lowest byte first, as BMP header fields are stored; at + 4 must
    // not exceed the size of data. For example, 26 becomes the bytes 1A 00 00 00.
    for (int i = 0; i < 4; ++i)
        data[at + i] = char(value >> (8 * i) & 0xFF);
}

// The rows of a bottom-up file turned into a top-down one (negative height).
QByteArray TopDown(const QByteArray &bottomUp, int w, int h)
{
    QByteArray data = bottomUp;
    // Pixels are taken to start at byte 54 (a 14-byte file header plus a 40-byte info header), at
    // 3 bytes each, with rows padded to 4 bytes: width 5 gives (15 + 3) / 4 * 4 = 16.
    const int offset = 54, row = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y)
        data.replace(offset + y * row, row, bottomUp.mid(offset + (h - 1 - y) * row, row));
    // The height field sits at 14 + 8; writing -h as unsigned stores its two's-complement bytes.
    PutU32(data, 14 + 8, quint32(-h));
    return data;
}

} // namespace

void SkinTest::jpegDecodesStraightToTheDrawnFormat()
{
    // Grey-scale and colour files alike: one 32-bit word per pixel with an opaque top byte,
    // the same colours the toolkit's own reader gives.
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(90);
    // The grey source checks that a one-channel JPEG is still widened to RGB32.
    for (const QImage &source : {Solid(40, 30, QColor(200, 40, 10)), grey}) {
        const QByteArray jpeg = Encoded(source, "JPG");
        QImage image;
        QVERIFY(DecodeJpeg(jpeg, &image));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QImage toolkit;
        QVERIFY(toolkit.loadFromData(jpeg, "JPG"));
        // Comparing with the toolkit's picture converted to RGB32 demands identical colours, not
        // merely close ones.
        QCOMPARE(image, toolkit.convertToFormat(QImage::Format_RGB32));
        QVERIFY(Opaque(image));
    }
}

void SkinTest::plainBitmapsReadAsTheToolkitReadsThem()
{
    // The built-in faces, at both sizes.
    for (const QString &name : TFormRes::ImageNames()) {
        if (TFormRes::BuiltInKind(name) != TImageHolder::Bitmap)
            continue;
        for (const int ratio : {1, 2}) {
            QFile file(QStringLiteral(":/skin/") + name
                       + (ratio == 1 ? QStringLiteral(".bmp") : QStringLiteral("@2x.bmp")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QImage image;
            QVERIFY2(DecodePlainBitmap(data, &image), qPrintable(name));
            const QImage toolkit = ToolkitBitmap(data);
            // Format and dots per metre must match as well as the pixels, so the decoder gives the
            // same image the toolkit would.
            QCOMPARE(image.format(), toolkit.format());
            QCOMPARE(image, toolkit);
            QCOMPARE(image.dotsPerMeterX(), toolkit.dotsPerMeterX());
            QVERIFY(Opaque(image));
            QImage shown = toolkit;
            shown.setDevicePixelRatio(ratio);
            // BuiltInPicture(name, ratio) must equal the toolkit's reading with only the device
            // pixel ratio set.
            QCOMPARE(TFormRes::BuiltInPicture(name, ratio), shown);
        }
    }
    // Every row padding (widths 1 to 5), one pixel, a tall picture, and top-down rows.
    for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(3, 2), QSize(4, 4), QSize(5, 7),
                             QSize(85, 21), QSize(3, 300)}) {
        const QImage source = Pattern(size.width(), size.height());
        const QByteArray data = Encoded(source, "BMP");
        for (const QByteArray &file : {data, TopDown(data, size.width(), size.height())}) {
            QImage image;
            QVERIFY(DecodePlainBitmap(file, &image));
            QCOMPARE(image, ToolkitBitmap(file));
            // Equality with the source proves that top-down rows are put back in picture order,
            // not merely read the way the toolkit reads them.
            QCOMPARE(image, source);
        }
    }
}

void SkinTest::otherBitmapsAreLeftToTheToolkit_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("toolkitReads");
    // Every row is a bitmap that DecodePlainBitmap refuses; the second column says whether the
    // toolkit still reads it.
    const QByteArray plain = Encoded(Pattern(6, 4), "BMP");
    QImage indexed = Pattern(6, 4).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("8-bit palette") << Encoded(indexed, "BMP") << true;
    QByteArray compressed = plain;
    // Field 14 + 16 is the compression; a non-zero value marks compressed pixels.
    PutU32(compressed, 14 + 16, 1);
    QTest::newRow("compressed") << compressed << false;
    QByteArray zeroWidth = plain;
    // 14 + 4 is the width field, used by this row and the next.
    PutU32(zeroWidth, 14 + 4, 0);
    QTest::newRow("no width") << zeroWidth << false;
    QByteArray huge = plain;
    PutU32(huge, 14 + 4, 0x7FFFFFFF);
    QTest::newRow("huge width") << huge << false;
    // The oldest header (12 bytes): a whole 2 x 2 picture in 42 bytes.
    QByteArray core("BM", 2);
    core += QByteArray(12, '\0');
    core += QByteArray::fromHex("0c000000"
                                "0200"
                                "0200"
                                "0100"
                                "1800");
    core += QByteArray::fromHex("0000ff00ff000000"
                                "ff000000ffff0000");
    // The file size at byte 2 and the pixel offset 26 (14 + 12) are filled in once the file is
    // built.
    PutU32(core, 2, quint32(core.size()));
    PutU32(core, 10, 26);
    QTest::newRow("oldest header") << core << true;
    QByteArray mostNegative = plain;
    // 0x80000000 read as a signed height is the most negative int, which has no positive
    // counterpart to flip to.
    PutU32(mostNegative, 14 + 8, 0x80000000u);
    QTest::newRow("most negative height") << mostNegative << false;
}

void SkinTest::otherBitmapsAreLeftToTheToolkit()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, toolkitReads);
    QImage image;
    QVERIFY(!DecodePlainBitmap(data, &image));
    QVERIFY(image.isNull());
    // The skin reader still reads what the toolkit reads, and refuses what it refuses.
    const QImage toolkit = ToolkitBitmap(data);
    QCOMPARE(!toolkit.isNull(), toolkitReads);
    SkinPictureKind kind = SkinPictureKind::NoPicture;
    QString error;
    // Once the plain reader refuses, DecodeSkinPicture must succeed exactly when the toolkit does
    // and give the same picture.
    QCOMPARE(DecodeSkinPicture(data, &image, &kind, &error), !toolkit.isNull());
    QCOMPARE(image, toolkit);
}

void SkinTest::cutShortBitmapsAreRefused_data()
{
    // The toolkit would give a picture whose missing rows are whatever the memory held.
    QTest::addColumn<QByteArray>("data");
    const QByteArray plain = Encoded(Pattern(6, 4), "BMP");
    // This file ends 5 bytes short of the end of its last row.
    QTest::newRow("24-bit pixels cut") << plain.left(plain.size() - 5);
    // 54 bytes keep both headers but no pixels; 30 bytes end inside the info header.
    QTest::newRow("headers only") << plain.left(54);
    QTest::newRow("headers cut") << plain.left(30);
    QByteArray pixelsBeyond = plain;
    // The pixel offset at byte 10 points 10 bytes past the end of the file.
    PutU32(pixelsBeyond, 10, quint32(plain.size() + 10));
    QTest::newRow("pixels beyond the end") << pixelsBeyond;
    // Rows of 8 GiB, a billion of them: the sizes must not overflow on the way.
    QByteArray huge = plain;
    PutU32(huge, 14 + 4, 0x7FFFFFFF);
    PutU32(huge, 14 + 8, 0x40000000);
    // Byte 28 (14 + 14) holds the bits per pixel; 32 bits make each row 2147483647 * 4 =
    // 8589934588 bytes, and 1073741824 rows make 0x7FFFFFFF00000000 bytes, which fits a signed
    // 64-bit count but not 32 bits.
    huge[14 + 14] = 32;
    QTest::newRow("huge rows") << huge;
    const QByteArray indexed
        = Encoded(Pattern(6, 4).convertToFormat(QImage::Format_Indexed8), "BMP");
    QTest::newRow("8-bit pixels cut") << indexed.left(indexed.size() - 1);
}

void SkinTest::cutShortBitmapsAreRefused()
{
    QFETCH(QByteArray, data);
    // BitmapCutShort must flag every row, and both decoders must refuse it with this exact
    // message, leaving no picture and no kind.
    QVERIFY(BitmapCutShort(data));
    QImage image;
    QVERIFY(!DecodePlainBitmap(data, &image));
    SkinPictureKind kind = SkinPictureKind::NoPicture;
    QString error;
    QVERIFY(!DecodeSkinPicture(data, &image, &kind, &error));
    QCOMPARE(error, QStringLiteral("the bitmap's pixels are cut short"));
    QVERIFY(image.isNull());
    QCOMPARE(kind, SkinPictureKind::NoPicture);
}

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
