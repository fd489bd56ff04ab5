#pragma once

#include "wizard/pages/UFrameBase.h"

#include <QList>
#include <QPair>
#include <initializer_list>

class QComboBox;
class QGroupBox;
class QLineEdit;

// The common frame of the wireless profile's inner pages: the background, a white
// group box at 24,16 of 553 x 257 with the page's caption, and Exit, Back and Next. Each row of
// a page is a right-aligned caption label and the control it names; the control is read out
// under its label's caption (replaceable from the INI like the caption).
class TFrameWlProfPage : public TFrameBase {
    Q_OBJECT
public:
    ~TFrameWlProfPage() override;

    // Skin images, then the page's lists (FillLists), then the captions from the INI section
    // named after the page's class; then every control takes its label's caption as its
    // accessible name.
    void Init() override;
    // The first control of the Tab chain takes the focus (pages with an edit give it to the
    // edit instead).
    void Enter(TFrameBase *from, int direction, intptr_t param) override;

    QLabel *ImgBG = nullptr;
    TTrifaceBtn *BtnExit = nullptr;
    TTrifaceBtn *BtnBack = nullptr;
    TTrifaceBtn *BtnNext = nullptr;

protected:
    TFrameWlProfPage(QWidget *parent, const char *boxName, const QString &boxCaption);

    QGroupBox *Box() const { return box; }
    // The page's combo boxes get their items here, before the captions are read.
    virtual void FillLists() { }

    // A row of the group box: the caption label (right-aligned, ending at x 168) and the control
    // at x 176 that it names.
    QLabel *CreateCaption(const char *name, const QString &caption, int top);
    QComboBox *CreateList(const char *name, QLabel *caption, int width = 200);
    QLineEdit *CreateEdit(const char *name, QLabel *caption, int maxLength, int width = 320);
    // Tab leads through the controls in this order, then Next, Back and Exit.
    void SetTabChain(std::initializer_list<QWidget *> controls);

private:
    void Name(QWidget *control, QLabel *caption);

    QGroupBox *box = nullptr;
    QWidget *firstControl = nullptr;
    QList<QPair<QLabel *, QWidget *>> named;
};

// Adds an item that carries its value (Qt::UserRole), as SelectComboByValue reads it.
void AddComboItem(QComboBox *combo, const QString &text, int value);
// The value of the selected item, or def when no item is selected.
int SelectedComboValue(const QComboBox *combo, int def);
