#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class TTrifaceBtn;

// One skin image: its picture and the kind of file the picture came from. The picture is the
// one for the holder's device pixel ratio (QImage::devicePixelRatio set), so that windows lay
// it out at its size in window pixels whichever it is.
struct TImageHolder {
    enum Kind { NoPicture, Jpeg, Bitmap };
    QString name;
    QImage picture;
    Kind kind = NoPicture;
    bool replaced = false; // loaded from a skin file instead of the built-in picture
};

// The skin holder: a window that is never shown and only holds the skin images, each with a
// built-in picture that a file in the skin folder may replace. Every other window takes its
// background and button faces from here by name when it is created.
class TFormRes : public QWidget {
    Q_OBJECT
public:
    // Reads the skin folder and file names through GlobalVar (Product/Res_Path,
    // FormRes_TImage/<image name>) beside GlobalVar.AppPath.
    explicit TFormRes(QWidget *parent = nullptr);
    // Built-in pictures only; LoadSkin may replace them later.
    struct BuiltInOnly { };
    TFormRes(BuiltInOnly, QWidget *parent = nullptr);
    ~TFormRes() override;

    // The image names in the holder's order.
    static const QStringList &ImageNames();

    // The device pixel ratio whose pictures the screens want: 2 when any screen has a ratio
    // above 1 (pictures drawn at twice the size are then shown at the windows' size), else 1.
    static int ScreenRatio();
    // The ratio ScreenRatio will most likely give, known before the application object exists
    // (from the scale the toolkit is told to apply): a guess for decoding pictures early.
    static int ExpectedRatio();
    // The ratio of this holder's pictures, ScreenRatio when it was created.
    int Ratio() const { return ratio; }

    using IniReader
        = std::function<QString(const QString &section, const QString &key, const QString &def)>;
    // Replaces built-in pictures by the files that the INI names: the skin folder is appPath
    // followed by Product/Res_Path; a missing folder reads no image key; an image whose key
    // is empty or whose file is missing keeps its picture; a file that exists but cannot be
    // decoded keeps it too (with a log line). At ratio 2 a file "name@2x.ext" beside the named
    // "name.ext" is shown in its place when it is twice its size and of its kind.
    void LoadSkin(const QString &appPath, const IniReader &read);

    // The holder of an image by name, null for an unknown name.
    const TImageHolder *Holder(const QString &name) const;
    // The picture of an image, whatever its kind; null for an unknown name.
    QImage Image(const QString &name) const;
    // The picture taken as a bitmap (button faces): a picture of another kind gives an empty
    // bitmap.
    QImage Bitmap(const QString &name) const;
    // The built-in picture of an image (before any replacement) at a device pixel ratio of 1
    // or 2 (ScreenRatio by default). Each size is decoded once, by whichever thread first
    // asks for it, and only when asked: a screen of ratio 1 never decodes a 2x picture.
    static QImage BuiltInPicture(const QString &name, int pictureRatio = ScreenRatio());
    // Whether that picture has been decoded.
    static bool BuiltInDecoded(const QString &name, int pictureRatio);
    // Decodes the named built-in pictures at a ratio now, on any thread, so that the windows
    // that take them find them ready.
    static void PrefetchBuiltIn(const QStringList &names, int pictureRatio);
    static TImageHolder::Kind BuiltInKind(const QString &name);

private:
    void LoadBuiltIn();
    // The product picture to show at ratio 2: its 2x file when there is a usable one, else
    // the picture itself.
    static QImage DoubleSizePicture(const QString &path, const QImage &picture,
                                    TImageHolder::Kind kind);
    mutable QList<TImageHolder> images; // built-in pictures are decoded on first use
    int ratio = 1;
};

// The program's skin holder, created by the main routine before any other window.
extern TFormRes *FormRes;

// The skin images by name from FormRes (empty pictures while there is no holder).
QImage SkinImage(const QString &name);
QImage SkinBitmap(const QString &name);

// How every button of the program is set up when created: the built-in face of the named
// image, AutoShape on, transparent colour magenta (255, 0, 255).
void SetupSkinButton(TTrifaceBtn *button, const QString &designFace = QStringLiteral("ImgBtnN"));
// Hands a button its normal, hover and pressed faces from the skin holder (as bitmaps).
void ApplySkinFaces(TTrifaceBtn *button, const QString &normal, const QString &hover,
                    const QString &down);
// The pages' buttons: ImgBtnN, ImgBtnH, ImgBtnD.
void ApplyPageButtonFaces(TTrifaceBtn *button);
