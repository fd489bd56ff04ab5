#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class CIniFile;
class QComboBox;
class QObject;
class QWidget;

// The components a window or page owns, in creation order: every descendant, but not what
// an embedded page (a widget marked with MarkOwnsComponents) owns in turn.
QList<QObject *> OwnedComponents(QObject *container);
// Marks a widget as an embedded page that owns its components (pages, the IP edit control).
void MarkOwnsComponents(QWidget *widget);
bool OwnsComponents(const QObject *object);

// Captions of a container from the INI section; the current caption is each default.
void LoadFormTexts(QWidget *container, const QString &section, CIniFile *ini);
// Positions ("<prefix>_CtrlPos": "left,top,width,height") and visibility ("<prefix>_Visible").
void LoadCtrlLayout(QWidget *container, const QString &prefix, CIniFile *ini);
// Items carry their value as itemData (Qt::UserRole) integers.
bool SelectComboByValue(QComboBox *combo, int value);
// Gives a control the focus when its window is shown and it can take it; a line edit then has
// its text selected, so that typing replaces what it shows.
void FocusEdit(QWidget *edit);
// When the focus of the page's window is not on the page, gives it to the page's first control
// in Tab order (of a group of options, the checked one), as Tab would: a page that arrives is
// ready for the keyboard.
void FocusFirstControl(QWidget *page);
