/*
 * Exposes a ListBox to assistive tools as a table or list of text cells, leaving out check-box
 * columns and letting the named cell carry the row's tick. ListBoxAccessible maps between model
 * columns and shown column indexes. It creates ListBoxCell objects lazily in cellAt, registers
 * them with QAccessible and caches their ids in m_cells until forgetCells deletes them on a model
 * change or on destruction. Each cell keeps only a guarded list pointer, a row and a shown index,
 * and asks the table for its model column on every call. Selection is the list's single ListIndex
 * row.
 */
#include "ui/controls/ListBoxAccessible.h"

#include "ui/controls/ListBox.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableWidgetItem>

namespace {

// One cell of a list box: row and shown column (an index into shownColumns).
class ListBoxCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface
{
public:
    // m_shown is a position in shownColumns, not a model column; the model column is looked up
    // again through column() on every call, so it follows later changes to the column types.
    ListBoxCell(ListBox *list, int row, int shown)
        : m_list(list)
        , m_row(row)
        , m_shown(shown)
    {
    }

    bool isValid() const override
    {
        // A cell goes invalid once the list is destroyed (the QPointer turns null), when its row
        // falls beyond rowCount, or when its shown index no longer maps to a model column because
        // fewer non-check-box columns remain.
        return m_list && m_row >= 0 && m_row < m_list->rowCount() && table() && column() >= 0;
    }
    // The cell has no QObject of its own; it is reached through table(), the list's registered
    // interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return table() ? table()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return table(); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override
    {
        // This mirrors the table's own role: with one shown column the list is a List of
        // ListItems, and with two or more it is a Table of Cells.
        return accessibleTable() && accessibleTable()->shownColumns().size() > 1 ? QAccessible::Cell
                                                                                 : QAccessible::ListItem;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return m_list->Cell(m_row, column());
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // visualRect is in viewport coordinates, so its top left is mapped to screen coordinates,
        // which is what accessibility rectangles use.
        const QRect r = m_list->visualRect(m_list->model()->index(m_row, column()));
        return QRect(m_list->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        // Selected follows ListIndex, the list's single selected row, while focused needs both
        // keyboard focus on the list and this row being the current row.
        s.selected = m_list->ListIndex() == m_row;
        s.focused = m_list->hasFocus() && m_list->currentRow() == m_row;
        const QRect r = m_list->visualRect(m_list->model()->index(m_row, column()));
        // A hidden list, or a row scrolled out of the viewport, marks the cell invisible even
        // though it stays valid.
        if (!m_list->isVisible() || !m_list->viewport()->rect().intersects(r))
            s.invisible = true;
        if (m_list->ColumnType(column()) == ListBox::Editable)
            s.editable = true;
        // Only the named cell reports a tick, and its checked state is read from the check-box
        // column of the same row.
        if (carriesTick()) {
            s.checkable = true;
            s.checked = m_list->CellCheck(m_row, accessibleTable()->checkColumn());
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_list->ListIndex() == m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_shown; }
    int rowIndex() const override { return m_row; }
    QAccessibleInterface *table() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }

    // QAccessibleActionInterface: every cell selects its row as a click does; the cell that
    // carries the tick also toggles it as a click on the check box does.
    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        if (carriesTick())
            names << toggleAction();
        return names;
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        // Press selects the row. Toggle flips the check-box column of this row through
        // userSetCellCheck, and it is ignored on cells that do not carry the tick.
        if (name == pressAction())
            m_list->setListIndex(m_row);
        else if (name == toggleAction() && carriesTick())
            m_list->userSetCellCheck(m_row, accessibleTable()->checkColumn(),
                                     !m_list->CellCheck(m_row, accessibleTable()->checkColumn()));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // table() gives whatever interface is registered for the list. If that is not a
    // ListBoxAccessible, this returns null, column() becomes -1 and the cell turns invalid.
    ListBoxAccessible *accessibleTable() const { return dynamic_cast<ListBoxAccessible *>(table()); }
    int column() const
    {
        const ListBoxAccessible *t = accessibleTable();
        return t ? t->shownColumns().value(m_shown, -1) : -1;
    }
    bool carriesTick() const
    {
        const ListBoxAccessible *t = accessibleTable();
        // Example: with column types CheckBox, text, text and no nameColumn property, namedColumn
        // is 1, so only the cell at shown index 0 (model column 1) carries the tick.
        return t && t->checkColumn() >= 0 && column() == t->namedColumn();
    }

    QPointer<ListBox> m_list;
    int m_row;
    int m_shown;
};

} // namespace

ListBoxAccessible::ListBoxAccessible(ListBox *list)
    : QAccessibleWidget(list, QAccessible::Table)
{
}

ListBoxAccessible::~ListBoxAccessible()
{
    // Deletes the registered cells so that none of them stays registered after the table is gone.
    forgetCells();
}

ListBox *ListBoxAccessible::list() const
{
    // The static_cast holds because the constructor only ever receives a ListBox as the widget.
    return static_cast<ListBox *>(widget());
}

QVector<int> ListBoxAccessible::shownColumns() const
{
    QVector<int> columns;
    // Example: column types CheckBox, text, text give {1, 2}. A list whose columns are all check
    // boxes gives an empty vector, so columnCount and childCount are 0.
    for (int c = 0; c < list()->columnCount(); ++c) {
        if (list()->ColumnType(c) != ListBox::CheckBox)
            columns << c;
    }
    return columns;
}

int ListBoxAccessible::checkColumn() const
{
    // Only the first check-box column counts; any further check-box columns are neither shown nor
    // carried by a cell.
    for (int c = 0; c < list()->columnCount(); ++c) {
        if (list()->ColumnType(c) == ListBox::CheckBox)
            return c;
    }
    return -1;
}

int ListBoxAccessible::namedColumn() const
{
    if (checkColumn() < 0)
        return -1;
    // The list's nameColumn property picks which cell carries the tick. It is ignored when it
    // names a check-box column, and the first shown column is used instead.
    const QVariant named = list()->property("nameColumn");
    if (named.isValid() && list()->ColumnType(named.toInt()) != ListBox::CheckBox)
        return named.toInt();
    return shownColumns().value(0, -1);
}

// Counts shown columns the same way shownColumns does and gives row * shown + position, the same
// row-major numbering that child() decodes.
int ListBoxAccessible::childIndex(const ListBox *list, const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    int shown = 0;
    int at = -1;
    int firstShown = -1;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->ColumnType(c) == ListBox::CheckBox)
            continue;
        if (firstShown < 0)
            firstShown = shown;
        if (c == index.column())
            at = shown;
        ++shown;
    }
    if (at < 0) {
        // A check box: its tick is on the named cell.
        const QVariant named = list->property("nameColumn");
        // Example: types CheckBox, text, text with index (row 2, column 2) give shown 2 and at 1,
        // so 5. For (row 2, column 0), a check box, at falls back to firstShown 0, giving 4,
        // unless nameColumn names column 2, which makes at 1 and gives 5.
        at = firstShown;
        if (named.isValid() && list->ColumnType(named.toInt()) != ListBox::CheckBox) {
            at = 0;
            for (int c = 0; c < named.toInt(); ++c)
                at += list->ColumnType(c) == ListBox::CheckBox ? 0 : 1;
        }
    }
    // When every column is a check box, at stays -1 and the result is -1.
    return at < 0 ? -1 : index.row() * shown + at;
}

QAccessible::Role ListBoxAccessible::role() const
{
    return shownColumns().size() > 1 ? QAccessible::Table : QAccessible::List;
}

int ListBoxAccessible::childCount() const
{
    return rowCount() * columnCount();
}

QAccessibleInterface *ListBoxAccessible::child(int index) const
{
    // Children are numbered row-major over shown columns: with 3 shown columns, index 7 is row 2,
    // shown column 1.
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount())
        return nullptr;
    return cellAt(index / columns, index % columns);
}

int ListBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    auto *cell = child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    // Only cells whose table is this very interface get an index here; cells of any other table
    // give -1.
    if (!cell || cell->table() != this)
        return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface *ListBoxAccessible::childAt(int x, int y) const
{
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(at);
    // A point over a check-box column maps to no shown index and gives null, not the named cell.
    const int shown = shownColumns().indexOf(index.column());
    return index.isValid() && shown >= 0 ? cellAt(index.row(), shown) : nullptr;
}

QAccessibleInterface *ListBoxAccessible::focusChild() const
{
    const int row = list()->currentRow();
    if (row < 0 || !list()->hasFocus())
        return nullptr;
    const int shown = shownColumns().indexOf(list()->currentColumn());
    // When the current column is a check box or there is none, indexOf gives -1 and the first
    // shown cell is returned.
    return cellAt(row, qMax(0, shown));
}

void *ListBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *ListBoxAccessible::cellAt(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    // Cells are cached by a key built from row and shown column; for example, row 3 and column 2
    // give key 3074.
    const qint64 key = qint64(row) * 1024 + column;
    const auto it = m_cells.constFind(key);
    if (it != m_cells.constEnd())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface *cell = new ListBoxCell(list(), row, column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int ListBoxAccessible::selectedCellCount() const
{
    // At most one row is selected, so this is either 0 or the shown column count.
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface *> ListBoxAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    for (int row : selectedRows()) {
        for (int c = 0; c < columnCount(); ++c)
            cells << cellAt(row, c);
    }
    return cells;
}

QString ListBoxAccessible::columnDescription(int column) const
{
    // column is a shown index, so it is mapped to its model column before the header item is read;
    // check-box headers are therefore never described.
    const int c = shownColumns().value(column, -1);
    const QTableWidgetItem *heading = c >= 0 ? list()->horizontalHeaderItem(c) : nullptr;
    return heading ? heading->text() : QString();
}

int ListBoxAccessible::selectedRowCount() const
{
    // Selection is the single row given by ListIndex, and a negative ListIndex means no row is
    // selected.
    return list()->ListIndex() >= 0 ? 1 : 0;
}

int ListBoxAccessible::columnCount() const
{
    return int(shownColumns().size());
}

int ListBoxAccessible::rowCount() const
{
    return list()->rowCount();
}

QList<int> ListBoxAccessible::selectedRows() const
{
    const int row = list()->ListIndex();
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

bool ListBoxAccessible::isRowSelected(int row) const
{
    return row >= 0 && list()->ListIndex() == row;
}

bool ListBoxAccessible::selectRow(int row)
{
    // Rows out of range are refused without touching the list.
    if (row < 0 || row >= rowCount())
        return false;
    list()->setListIndex(row);
    return true;
}

void ListBoxAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Rows come and go in whole refills: the cells are made again when next asked for.
    forgetCells();
}

void ListBoxAccessible::forgetCells()
{
    // Each registered cell is deleted through QAccessible, and the hash is cleared afterwards so
    // that cellAt cannot hand back an id that was deleted.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}
