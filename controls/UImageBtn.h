#pragma once

#include <QAbstractButton>
#include <QImage>

// A picture button: it shows its image, and its hover image while the mouse is over it.
// It has no caption of its own; the picture carries the words. clicked() as any button.
class TImageBtn : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageBtn(QWidget *parent = nullptr);
    ~TImageBtn() override;

    const QImage &Image() const { return image; }
    void SetImage(const QImage &picture);
    const QImage &ImageOver() const { return imageOver; }
    void SetImageOver(const QImage &picture); // empty: the image is shown under the mouse too
    bool Hovered() const { return hovered; }
    // The picture the next paint shows.
    const QImage &CurrentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QImage image;
    QImage imageOver;
    bool hovered = false;
};
