/*
 * Builds a read-only report list on a tree widget that holds only top-level items. A private
 * header paints flat raised cells, a row delegate pads rows and indents text, and drawRow paints
 * the grid over each row. SetColumns sets captions before widths, and SelectedRow maps the single
 * selection back to a top-level index.
 */
#include "controls/UListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Column headers drawn by the list itself: a flat raised cell per column, caption left-aligned,
// never a sort arrow.
class TListHeader : public QHeaderView {
public:
    explicit TListHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // Sections ignore clicks and show no sort indicator, so the header never offers sorting.
        setSectionsClickable(false);
        setSortIndicatorShown(false);
        setSectionsMovable(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setStretchLastSection(false);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        const QPalette &pal = palette();
        painter->fillRect(rect, pal.color(QPalette::Button));
        // Light on the top and left edges and Mid on the bottom and right give the raised look;
        // the caption is inset 6 pixels left and 4 right.
        painter->setPen(pal.color(QPalette::Light));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        const QString caption
            = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        painter->setPen(pal.color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter->restore();
    }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        // The height is the font height plus 6, for example 13 + 6 = 19, whatever the base
        // computes; the width stays the base's.
        size.setHeight(fontMetrics().height() + 6);
        return size;
    }
};

// Rows a few pixels taller than the text, so that it clears the grid lines; the text starts a
// little right of the cell's left line.
class TRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row is at least the font height plus 5, for example 18 for a 13-pixel font, so the
        // text clears the grid line at the row's bottom.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 5));
        return size;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The leading space moves the drawn text right of the cell's left line; the item's own
        // text is not changed.
        option->text.prepend(QLatin1Char(' '));
    }
};

} // namespace

TListView::TListView(QWidget *parent) : QTreeWidget(parent)
{
    setProperty("qrxOwnerDrawList", true);
    setHeader(new TListHeader(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setIndentation(0);
    setItemDelegate(new TRowDelegate(this));
    // The selection keeps its highlight colour when the list loses the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}

TListView::~TListView() = default;

void TListView::SetColumns(const QStringList &captions, const QList<int> &widths)
{
    // The column count follows the captions; surplus widths are ignored, and columns without a
    // width keep the default.
    setColumnCount(static_cast<int>(captions.size()));
    setHeaderLabels(captions);
    for (int i = 0; i < captions.size() && i < widths.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

QTreeWidgetItem *TListView::AddRow(const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(texts);
    addTopLevelItem(item); // the view owns its items
    return item;
}

int TListView::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.first());
}

void TListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    QTreeWidget::drawRow(painter, option, index);
    // Grid lines: under each row and right of each cell.
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Starting at minus the scroll offset, sizes add up in visual order, and each line sits one
    // pixel left of a section's edge: widths 100 and 80, unscrolled, give lines at 99 and 179.
    int x = -header()->offset();
    for (int i = 0; i < header()->count(); ++i) {
        x += header()->sectionSize(header()->logicalIndex(i));
        painter->drawLine(x - 1, r.top(), x - 1, r.bottom());
    }
    painter->restore();
}

void TListView::keyPressEvent(QKeyEvent *event)
{
    const bool upDown = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    // A keypad flag alone still counts as no modifier. With rows but no selection, the current
    // item, or row 0, is made current instead of moving on.
    if (upDown && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && selectedItems().isEmpty() && topLevelItemCount() > 0) {
        setCurrentItem(currentItem() ? currentItem() : topLevelItem(0));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
