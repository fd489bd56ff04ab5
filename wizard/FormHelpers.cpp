#include "wizard/FormHelpers.h"

#include "app/ThreadIni.h"
#include "app/utility.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

const char ownsComponentsProperty[] = "qrxOwnsComponents";
// A list view that draws its own column headers (the device list) keeps its captions.
const char ownerDrawListProperty[] = "qrxOwnerDrawList";

void CollectOwned(QObject *container, QList<QObject *> &out)
{
    for (QObject *child : container->children()) {
        out.append(child);
        // An embedded page is listed, but what it owns is its own.
        if (!OwnsComponents(child))
            CollectOwned(child, out);
    }
}

QString ReadText(CIniFile *ini, const QString &section, const QString &key, const QString &def)
{
    return ini ? ini->ReadString(section, key, def) : def;
}

bool ReadFlag(CIniFile *ini, const QString &section, const QString &key, bool def)
{
    return ini ? ini->ReadBool(section, key, def) : def;
}

} // namespace

QList<QObject *> OwnedComponents(QObject *container)
{
    QList<QObject *> owned;
    if (container)
        CollectOwned(container, owned);
    return owned;
}

void MarkOwnsComponents(QWidget *widget)
{
    if (widget)
        widget->setProperty(ownsComponentsProperty, true);
}

bool OwnsComponents(const QObject *object)
{
    return object && object->property(ownsComponentsProperty).toBool();
}

void LoadFormTexts(QWidget *container, const QString &section, CIniFile *ini)
{
    if (!container || !ini)
        return; // no INI reader: every text keeps its designed caption
    if (container->isWindow() && !container->objectName().isEmpty()) {
        container->setWindowTitle(
            ReadText(ini, section, container->objectName(), container->windowTitle()));
    }
    for (QObject *component : OwnedComponents(container)) {
        const QString name = component->objectName();
        if (name.isEmpty() || OwnsComponents(component))
            continue; // nothing can name it; an embedded page is left alone
        // Panels are labels here, and the skinned buttons are buttons; the first kind that
        // fits decides.
        if (auto *label = qobject_cast<QLabel *>(component)) {
            // A picture control shows its picture, never a caption.
            if (!label->pixmap().isNull() || !label->picture().isNull())
                continue;
            label->setText(ReadText(ini, section, name, label->text()));
        } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
            check->setText(ReadText(ini, section, name, check->text()));
            check->setAccessibleName(check->text());
        } else if (auto *list = qobject_cast<QTreeWidget *>(component)) {
            if (list->property(ownerDrawListProperty).toBool())
                continue;
            QTreeWidgetItem *header = list->headerItem();
            for (int i = 0; header && i < list->columnCount(); ++i) {
                const QString key = QStringLiteral("%1_Col%2").arg(name).arg(i);
                header->setText(i, ReadText(ini, section, key, header->text(i)));
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(component)) {
            // Push buttons and radio buttons alike; screen readers read the caption. A picture
            // button has no caption to paint: the key names it for screen readers instead.
            if (button->text().isEmpty() && !button->accessibleName().isEmpty()) {
                button->setAccessibleName(ReadText(ini, section, name, button->accessibleName()));
            } else {
                button->setText(ReadText(ini, section, name, button->text()));
                button->setAccessibleName(button->text());
            }
        } else if (auto *group = qobject_cast<QGroupBox *>(component)) {
            QString title = ReadText(ini, section, name, group->title());
            PadGroupCaption(title);
            group->setTitle(title);
            group->setAccessibleName(title.trimmed());
        } else if (auto *action = qobject_cast<QAction *>(component)) {
            action->setText(ReadText(ini, section, name, action->text()));
        }
    }
}

void LoadCtrlLayout(QWidget *container, const QString &prefix, CIniFile *ini)
{
    if (!container || !ini)
        return;
    const QString posSection = prefix + QStringLiteral("_CtrlPos");
    const QString visibleSection = prefix + QStringLiteral("_Visible");
    for (QObject *component : OwnedComponents(container)) {
        const QString name = component->objectName();
        if (name.isEmpty())
            continue;
        if (auto *action = qobject_cast<QAction *>(component)) {
            const bool visible = action->isVisible();
            const bool wanted = ReadFlag(ini, visibleSection, name, visible);
            if (wanted != visible)
                action->setVisible(wanted);
            continue;
        }
        auto *control = qobject_cast<QWidget *>(component);
        if (!control)
            continue; // timers and other objects that are not seen
        if (OwnsComponents(control))
            LoadCtrlLayout(control, prefix + QLatin1Char('_') + name, ini);

        const QString pos = ReadText(ini, posSection, name, QString()).trimmed();
        if (!pos.isEmpty()) {
            int32_t values[16] = {};
            const int count = ParseIntList(pos, values, 16);
            QRect geometry = control->geometry();
            if (count >= 1)
                geometry.moveLeft(values[0]);
            if (count >= 2)
                geometry.moveTop(values[1]);
            if (count >= 3)
                geometry.setWidth(values[2]);
            if (count >= 4)
                geometry.setHeight(values[3]);
            if (geometry != control->geometry())
                control->setGeometry(geometry);
        }

        // A window not shown yet has no visible children; the designed visibility is
        // whether the control itself is hidden.
        const bool visible = !control->isHidden();
        const bool wanted = ReadFlag(ini, visibleSection, name, visible);
        if (wanted != visible)
            control->setVisible(wanted);
    }
}

bool SelectComboByValue(QComboBox *combo, int value)
{
    if (!combo)
        return false;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i, Qt::UserRole);
        bool ok = false;
        if (data.isValid() && data.toInt(&ok) == value && ok) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void FocusFirstControl(QWidget *page)
{
    // The window may still be hidden (the wizard enters its first page before it is shown):
    // the focus set now is where the keyboard starts when it is.
    if (!page || page->isHidden())
        return;
    QWidget *top = page->window();
    const QWidget *current = top->focusWidget();
    if (current && page->isAncestorOf(current) && current->isVisibleTo(top) && current->isEnabled())
        return;
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisibleTo(top) || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto *option = qobject_cast<QRadioButton *>(w); option && option->autoExclusive()) {
            // Tab enters a group of options at its checked one.
            for (QRadioButton *sibling :
                 option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
                if (sibling->isChecked() && sibling->isVisibleTo(top) && sibling->isEnabled())
                    w = sibling;
            }
        }
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void FocusEdit(QWidget *edit)
{
    try {
        if (!edit)
            return;
        QWidget *top = edit->window();
        if (top && top->isVisible() && edit->isEnabled() && edit->isVisibleTo(top)) {
            edit->setFocus(Qt::OtherFocusReason);
            // What the field shows is typed over, as in every desktop form.
            if (auto *line = qobject_cast<QLineEdit *>(edit))
                line->selectAll();
        }
    } catch (...) {
        // Moving the focus is a courtesy; it never fails toward the caller.
    }
}
