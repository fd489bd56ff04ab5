/*
 * Holds the program's skin images: each name in a fixed table has a built-in picture compiled into
 * the resources, and the INI may name a file in the skin folder to replace it. The constructor
 * lists holders without pictures, then LoadSkin decodes the named files, preferring a usable 2x
 * file at ratio 2. A holder that was not replaced gets its built-in picture only on its first
 * Holder call. Built-in decodes are cached process-wide under a mutex, so any thread may prefetch
 * them. Free helpers fetch images through the global FormRes and set up button faces.
 */
#include "wizard/UFormRes.h"

#include "app/Debug.h"
#include "app/GlobalVar.h"
#include "controls/UTrifaceBtn.h"
#include "readers/JpegReader.h"
#include "readers/SkinPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QResource>

TFormRes *FormRes = nullptr;

// The pictures are compiled into the static UI library; nothing else refers to them, so they
// are registered by hand.
static void InitSkinResources()
{
    // A function-local static runs its initialiser once, even when several threads call at the
    // same time.
    static const bool done = [] {
        Q_INIT_RESOURCE(skin);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// The kind chooses both the .jpg or .bmp extension of the resource and the decoder DecodeBuiltIn
// uses.
struct ImageEntry {
    const char *name;
    TImageHolder::Kind kind;
};

// The skin images in the holder's order with the kind of their built-in picture.
constexpr ImageEntry imageEntries[] = {
    {"ImgBGMain", TImageHolder::Jpeg},
    {"ImgFrameBG", TImageHolder::Jpeg},
    {"ImgBtnN", TImageHolder::Bitmap},
    {"ImgBtnH", TImageHolder::Bitmap},
    {"ImgBtnD", TImageHolder::Bitmap},
    {"ImgBGProgress", TImageHolder::Jpeg},
    {"ImgTutorial", TImageHolder::Jpeg},
    {"ImgTutorial2", TImageHolder::Jpeg},
    {"ImgBGAutorun", TImageHolder::Jpeg},
    {"ImgBtnSetupWizardN", TImageHolder::Bitmap},
    {"ImgBtnSetupWizardD", TImageHolder::Bitmap},
    {"ImgBtnUGN", TImageHolder::Bitmap},
    {"ImgBtnUGD", TImageHolder::Bitmap},
    {"ImgBtnProductRegN", TImageHolder::Bitmap},
    {"ImgBtnProductRegD", TImageHolder::Bitmap},
    {"ImgBtnExitN", TImageHolder::Bitmap},
    {"ImgBtnExitD", TImageHolder::Bitmap},
    {"ImgBtnUG_UGN", TImageHolder::Jpeg},
    {"ImgBtnUG_UGD", TImageHolder::Jpeg},
    {"ImgBtnUG_QIGN", TImageHolder::Jpeg},
    {"ImgBtnUG_QIGD", TImageHolder::Jpeg},
};

// A linear, case-sensitive search; an unknown name gives null, which callers turn into an empty
// image or NoPicture.
const ImageEntry *FindEntry(const QString &name)
{
    for (const ImageEntry &entry : imageEntries) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// The built-in picture drawn for a device pixel ratio: name.jpg, name@2x.jpg.
QString ResourcePath(const ImageEntry &entry, int ratio)
{
    return QStringLiteral(":/skin/") + QLatin1String(entry.name)
        + (ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio))
        + (entry.kind == TImageHolder::Jpeg ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
}

// A product picture's 2x file: "name@2x.ext" beside "name.ext".
QString DoubleSizePath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > slash ? dot : path.size();
    return path.left(at) + QStringLiteral("@2x") + path.mid(at);
}

// Reads a picture file by its content: a JPEG file gives a JPEG picture, a BMP file a bitmap.
bool LoadPictureFile(const QString &fileName, QImage *picture, TImageHolder::Kind *kind,
                     QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    SkinPictureKind decoded = SkinPictureKind::NoPicture;
    // Any decoded kind other than Jpeg is recorded as Bitmap.
    if (!DecodeSkinPicture(file.readAll(), picture, &decoded, error))
        return false;
    *kind = decoded == SkinPictureKind::Jpeg ? TImageHolder::Jpeg : TImageHolder::Bitmap;
    return true;
}

} // namespace

// Delegates first, so every holder exists with its built-in entry before the INI is read.
TFormRes::TFormRes(QWidget *parent) : TFormRes(BuiltInOnly {}, parent)
{
    LoadSkin(GlobalVar.AppPath, [](const QString &section, const QString &key, const QString &def) {
        return GlobalVar.ReadString(section, key, def);
    });
}

// The ratio is taken once here; a later change of screens does not alter this holder's pictures.
TFormRes::TFormRes(BuiltInOnly, QWidget *parent) : QWidget(parent), ratio(ScreenRatio())
{
    setObjectName(QStringLiteral("FormRes"));
    // The widget never appears on screen even if something shows it.
    setAttribute(Qt::WA_DontShowOnScreen);
    LoadBuiltIn();
}

TFormRes::~TFormRes()
{
    // The global is cleared only when it points at this holder, so destroying another holder
    // leaves the program's one in place.
    if (FormRes == this)
        FormRes = nullptr;
}

const QStringList &TFormRes::ImageNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const ImageEntry &entry : imageEntries)
            list << QLatin1String(entry.name);
        return list;
    }();
    return names;
}

int TFormRes::ScreenRatio()
{
    // Any ratio above 1 becomes 2, so a 1.25 screen gets the 2x pictures; with no application
    // object the answer is 1.
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? 2 : 1;
}

int TFormRes::ExpectedRatio()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    // An unset or unparsable variable gives 1; "1.5" gives 2.
    return ok && factor > 1.0 ? 2 : 1;
}

namespace {

// Built-in pictures already decoded, by name and ratio; any thread may decode them.
QMutex builtInLock;
QHash<QString, QImage> builtInCache;

QString CacheKey(const QString &name, int ratio)
{
    return ratio == 1 ? name : name + QStringLiteral("@2x");
}

QImage DecodeBuiltIn(const ImageEntry &entry, int ratio)
{
    InitSkinResources();
    QImage picture;
    // Read as a resource, not as a file: a file object would be a toolkit object made on
    // whichever thread asks, possibly before the application exists.
    const QByteArray data = QResource(ResourcePath(entry, ratio)).uncompressedData();
    QString error;
    if (entry.kind == TImageHolder::Jpeg) {
        if (!DecodeJpeg(data, &picture, &error))
            DebugPrint("TFormRes: built-in picture %s: %s", entry.name, qPrintable(error));
    } else if (!DecodePlainBitmap(data, &picture)) {
        picture.loadFromData(data, "BMP");
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

QImage TFormRes::BuiltInPicture(const QString &name, int pictureRatio)
{
    const ImageEntry *entry = FindEntry(name);
    if (!entry)
        return {};
    // Any ratio other than 2 is treated as 1, so the cache holds at most two sizes per name.
    const int ratio = pictureRatio == 2 ? 2 : 1;
    const QString key = CacheKey(name, ratio);
    {
        const QMutexLocker lock(&builtInLock);
        if (const auto it = builtInCache.constFind(key); it != builtInCache.constEnd())
            return it.value();
    }
    // Decoding happens outside the lock so lookups of other pictures are not held up; two threads
    // may then decode the same picture once each.
    const QImage picture = DecodeBuiltIn(*entry, ratio);
    const QMutexLocker lock(&builtInLock);
    // Should another thread have decoded it meanwhile, every caller keeps sharing one copy.
    auto it = builtInCache.find(key);
    if (it == builtInCache.end())
        it = builtInCache.insert(key, picture);
    return it.value();
}

bool TFormRes::BuiltInDecoded(const QString &name, int pictureRatio)
{
    const QMutexLocker lock(&builtInLock);
    // Only looks at the cache and never decodes.
    return builtInCache.contains(CacheKey(name, pictureRatio));
}

void TFormRes::PrefetchBuiltIn(const QStringList &names, int pictureRatio)
{
    // Each result is dropped; the call only fills the shared cache.
    for (const QString &name : names)
        BuiltInPicture(name, pictureRatio);
}

TImageHolder::Kind TFormRes::BuiltInKind(const QString &name)
{
    const ImageEntry *entry = FindEntry(name);
    // The kind of the built-in picture, whatever a skin file has replaced it with.
    return entry ? entry->kind : TImageHolder::NoPicture;
}

void TFormRes::LoadBuiltIn()
{
    // A built-in picture is decoded when it is first asked for (Holder): the launcher shows
    // before the wizard's pictures are needed.
    images.clear();
    // Holders follow the table's order, which ImageNames also gives; clearing first keeps a second
    // call from duplicating them.
    for (const ImageEntry &entry : imageEntries) {
        TImageHolder holder;
        holder.name = QLatin1String(entry.name);
        holder.kind = entry.kind;
        images << holder;
    }
}

void TFormRes::LoadSkin(const QString &appPath, const IniReader &read)
{
    // Paths in the INI file may be written with backslashes.
    QString skinDir = appPath + read(QStringLiteral("Product"), QStringLiteral("Res_Path"), {});
    skinDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!skinDir.endsWith(QLatin1Char('/')))
        skinDir += QLatin1Char('/');
    // Without the folder every holder keeps its built-in picture.
    if (!QFileInfo(skinDir).isDir())
        return;
    for (TImageHolder &holder : images) {
        // The keys of section FormRes_TImage are the image names.
        QString file = read(QStringLiteral("FormRes_TImage"), holder.name, {});
        if (file.isEmpty())
            continue;
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = skinDir + file;
        if (!QFileInfo(path).isFile())
            continue;
        QImage picture;
        TImageHolder::Kind kind = TImageHolder::NoPicture;
        QString error;
        if (!LoadPictureFile(path, &picture, &kind, &error)) {
            // The built-in picture stays, so the window still has a usable look.
            DebugPrint("TFormRes::LoadSkin() %s: cannot read %s: %s", qPrintable(holder.name),
                       qPrintable(path), qPrintable(error));
            continue;
        }
        // At ratio 1 a 2x file is never looked for.
        if (ratio == 2)
            picture = DoubleSizePicture(path, picture, kind);
        holder.picture = picture;
        holder.kind = kind;
        // Marking it replaced keeps Holder from overwriting the picture with the built-in one.
        holder.replaced = true;
    }
}

QImage TFormRes::DoubleSizePicture(const QString &path, const QImage &picture,
                                   TImageHolder::Kind kind)
{
    const QString doublePath = DoubleSizePath(path);
    if (!QFileInfo(doublePath).isFile())
        return picture;
    QImage doubled;
    TImageHolder::Kind doubledKind = TImageHolder::NoPicture;
    QString error;
    if (!LoadPictureFile(doublePath, &doubled, &doubledKind, &error)) {
        DebugPrint("TFormRes::LoadSkin() cannot read %s: %s", qPrintable(doublePath),
                   qPrintable(error));
        return picture;
    }
    // A picture of another size or kind would not fit where the 1x picture is laid out.
    if (doubled.size() != picture.size() * 2 || doubledKind != kind) {
        DebugPrint("TFormRes::LoadSkin() %s is not %s at twice its size, left unused",
                   qPrintable(doublePath), qPrintable(path));
        return picture;
    }
    // Tagged ratio 2, the doubled picture is laid out at the size of the 1x picture.
    doubled.setDevicePixelRatio(2);
    return doubled;
}

const TImageHolder *TFormRes::Holder(const QString &name) const
{
    // The list is mutable so that this const lookup can fill pictures in on first use.
    for (TImageHolder &holder : images) {
        if (holder.name != name)
            continue;
        // The built-in picture decoded here is stored in the holder, so later calls skip the
        // shared cache.
        if (!holder.replaced && holder.picture.isNull())
            holder.picture = BuiltInPicture(holder.name, ratio);
        return &holder;
    }
    return nullptr;
}

QImage TFormRes::Image(const QString &name) const
{
    const TImageHolder *holder = Holder(name);
    return holder ? holder->picture : QImage();
}

QImage TFormRes::Bitmap(const QString &name) const
{
    const TImageHolder *holder = Holder(name);
    // A picture of another kind gives an empty image: a skin that replaces ImgBtnN with a JPEG
    // file leaves that face empty.
    if (!holder || holder->kind != TImageHolder::Bitmap)
        return {};
    return holder->picture;
}

QImage SkinImage(const QString &name)
{
    // With no holder the result is an empty image.
    return FormRes ? FormRes->Image(name) : QImage();
}

QImage SkinBitmap(const QString &name)
{
    return FormRes ? FormRes->Bitmap(name) : QImage();
}

void SetupSkinButton(TTrifaceBtn *button, const QString &designFace)
{
    button->SetTransColor(QColor(255, 0, 255));
    // Always the built-in face, whatever the skin replaced, at the holder's ratio or the screen's
    // when there is no holder.
    button->SetFace(
        TFormRes::BuiltInPicture(designFace, FormRes ? FormRes->Ratio() : TFormRes::ScreenRatio()));
    button->SetAutoShape(true);
}

void ApplySkinFaces(TTrifaceBtn *button, const QString &normal, const QString &hover,
                    const QString &down)
{
    // Each face comes from Bitmap, so a missing holder or a non-bitmap skin file gives the button
    // an empty face.
    button->SetFace(SkinBitmap(normal));
    button->SetFaceOver(SkinBitmap(hover));
    button->SetFaceDown(SkinBitmap(down));
}

void ApplyPageButtonFaces(TTrifaceBtn *button)
{
    ApplySkinFaces(button, QStringLiteral("ImgBtnN"), QStringLiteral("ImgBtnH"),
                   QStringLiteral("ImgBtnD"));
}
