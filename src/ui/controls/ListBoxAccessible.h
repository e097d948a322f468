#pragma once

// The accessibility interface of a list box (ListBox): a table of its text columns, one cell per
// row and column. A check-box column is not shown as cells of its own: the row's named cell
// carries the tick (checkable, checked) and its toggle action ticks the box as a click does.
// Selecting a row through the interface selects it as a click does; the list never leaves the
// user with no row selected, so unselecting is refused.

#include <QAccessibleWidget>
#include <QHash>

class ListBox;

class ListBoxAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListBoxAccessible(ListBox *list);
    ~ListBoxAccessible() override;

    ListBox *list() const;

    // The model columns shown as cells (every column but the check boxes), in order.
    QVector<int> shownColumns() const;
    // The check-box column whose tick the row's named cell carries, or -1.
    int checkColumn() const;
    // The model column of the cell that carries the tick, or -1.
    int namedColumn() const;
    // The index among the list's accessible cells of the cell at index (the named cell for a
    // check box), or -1.
    static int childIndex(const ListBox *list, const QModelIndex &index);

    // QAccessibleInterface
    QAccessible::Role role() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    void forgetCells();

    mutable QHash<qint64, QAccessible::Id> m_cells;
};
