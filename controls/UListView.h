#pragma once

#include <QTreeWidget>

// A report list view: rows of cells under column headers that the view draws itself. It has
// no sort arrow and never sorts: rows stay in the order they were added. Read-only, whole-row
// single selection, grid lines, the selection stays visible without focus.
// The widget carries the property "qrxOwnerDrawList" = true.
class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget *parent = nullptr);
    ~TListView() override;

    // Sets the columns: captions and widths in pixels.
    void SetColumns(const QStringList &captions, const QList<int> &widths);
    // Appends a row; the first text is the caption, the others the sub-items. The returned
    // item belongs to the view.
    QTreeWidgetItem *AddRow(const QStringList &texts);
    int RowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem *Row(int index) const { return topLevelItem(index); }
    // Index of the selected row, -1 without one.
    int SelectedRow() const;

protected:
    // With no row selected, Down or Up selects the row the keyboard stands on (the first, once
    // Tab entered the list) instead of moving past it.
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
};
