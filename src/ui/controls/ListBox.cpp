/*
 * A single-selection list built on a table, whose cells get their flags from the kind of their
 * column (check box, editable, draggable) each time they are made or the kind or drag mode
 * changes. Two counters tell program changes from the user's: m_programmatic keeps itemChanged
 * from becoming CellAction, and m_quiet keeps a selection change from becoming Change. Change is
 * emitted only when the selected row, kept in m_selected, really differs. restoreListIndex sets
 * m_holdSelection, which makes setSelection ignore requests until the next key or mouse press.
 * Drops are turned into MoveRow calls, which ask the reorder handler first.
 */
#include "ui/controls/ListBox.h"

#include "ui/controls/Accessibility.h"
#include "ui/controls/ListBoxAccessible.h"
#include "ui/controls/Separators.h"

#include <QAccessible>
#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

namespace {
// The cell editor: a line edit that refuses the characters of its column.
class CellDelegate : public QStyledItemDelegate
{
public:
    // The list is the delegate's QObject parent, so the delegate is deleted with it.
    explicit CellDelegate(ListBox *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A column with no refused characters gets "", and its editor is left as the base delegate
        // made it; editors that are not line edits are never changed.
        const QString refused = m_list->RefusedCharacters(index.column());
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !refused.isEmpty())
            Separators::refuse(edit, QStringLiteral("value"), refused);
        return editor;
    }

private:
    ListBox *m_list;
};
} // namespace
#include <QSignalBlocker>
#include <QStyleOptionViewItem>

ListBox::ListBox(QWidget *parent)
    : QTableWidget(parent)
{
    Accessibility::install();
    // The base call is used because this class's setColumnCount also resizes m_kinds, which the
    // next line does by hand for the one column.
    QTableWidget::setColumnCount(1);
    m_kinds.resize(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells cannot be edited until setColumnType makes some column Editable, which turns the edit
    // triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    // Rows are the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setShowGrid(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    setItemDelegate(new CellDelegate(this));

    // itemSelectionChanged can fire while the selected row stays the same; comparing with
    // m_selected makes Change fire once per real change. Under m_quiet the row is still recorded,
    // so the next comparison starts from the restored row.
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        const int now = ListIndex();
        if (now != m_selected) {
            m_selected = now;
            if (m_quiet == 0)
                Q_EMIT Change();
        }
    });
    // Every change made through this class's own setters runs with m_programmatic above zero, so
    // only edits, clicks and userSetCellCheck reach CellAction.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_programmatic == 0 && item)
            Q_EMIT CellAction(item->row(), item->column());
    });
}

void ListBox::setColumnCount(int columns)
{
    QTableWidget::setColumnCount(columns);
    m_kinds.resize(columns);
    // With more than one column, column 0 fits its contents and the last column takes the rest.
    if (columns > 1)
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

QTableWidgetItem *ListBox::itemAt(int row, int column, bool create)
{
    QTableWidgetItem *it = item(row, column);
    // Out-of-range positions give nullptr and create nothing.
    if (!it && create && row >= 0 && row < rowCount() && column >= 0 && column < columnCount()) {
        ++m_programmatic;
        it = new QTableWidgetItem;
        applyColumnType(it, column);
        setItem(row, column, it);
        --m_programmatic;
    }
    return it;
}

void ListBox::applyColumnType(QTableWidgetItem *item, int column) const
{
    // Flags are built anew each time, so a column changed away from CheckBox loses the checkable
    // flag (its stored check state stays).
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColumnKind kind = m_kinds.value(column);
    if (kind == CheckBox) {
        flags |= Qt::ItemIsUserCheckable;
        // Only a cell with no check state yet gets Unchecked, so applying the kind again keeps
        // existing ticks.
        if (item->data(Qt::CheckStateRole).isNull())
            item->setCheckState(Qt::Unchecked);
    }
    if (kind == Editable)
        flags |= Qt::ItemIsEditable;
    // The drag flag depends on the list's current drag mode, which is why setDragReorder applies
    // the flags to every cell again.
    if (dragDropMode() == QAbstractItemView::InternalMove)
        flags |= Qt::ItemIsDragEnabled;
    item->setFlags(flags);
}

int ListBox::AddRow(const QString &text)
{
    return AddRow(QStringList{text});
}

int ListBox::AddRow(const QStringList &cells)
{
    const int row = rowCount();
    ++m_programmatic;
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        // Missing cells give "" through value(); cells beyond the column count are ignored.
        auto *it = new QTableWidgetItem(cells.value(c));
        applyColumnType(it, c);
        setItem(row, c, it);
    }
    --m_programmatic;
    m_lastIndex = row;
    return row;
}

void ListBox::AddRows(const QStringList &texts)
{
    AddRows(int(texts.size()), [&texts](int row, int column) { return column == 0 ? texts[row] : QString(); });
}

void ListBox::AddRows(int count, const std::function<QString(int, int)> &text)
{
    if (count <= 0)
        return;
    // The earlier state is restored at the end, so a caller that had already turned updates off
    // keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    ++m_programmatic;
    const int first = rowCount();
    const int columns = columnCount();
    // The table grows once rather than one insertRow per row.
    setRowCount(first + count);
    // Each cell is a copy of its column's first cell, made once with the column's flags and
    // check box, given its text: cheaper than making every cell's flags and check box anew.
    std::vector<std::unique_ptr<QTableWidgetItem>> blanks;
    // The patterns are owned here and freed on return; only their copies go into the table.
    for (int c = 0; c < columns; ++c) {
        blanks.push_back(std::make_unique<QTableWidgetItem>(QString()));
        applyColumnType(blanks.back().get(), c);
    }
    // The cells go in without a change notice each (a notice per cell costs more than the cell);
    // the views hear of the new rows once, at the end.
    {
        // Blocking the model's signals also keeps itemChanged, and so CellAction, from firing for
        // these cells.
        const QSignalBlocker quiet(model());
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < columns; ++c) {
                // The copy carries the pattern's flags and check state; only the text differs.
                auto *it = new QTableWidgetItem(*blanks[c]);
                it->setText(text(i, c));
                setItem(first + i, c, it);
            }
        }
    }
    // One notice spans the new block, e.g. 3 rows already there and count 2 gives rows 3 to 4
    // across every column.
    Q_EMIT model()->dataChanged(model()->index(first, 0), model()->index(rowCount() - 1, columnCount() - 1));
    --m_programmatic;
    m_lastIndex = rowCount() - 1;
    setUpdatesEnabled(updates);
}

void ListBox::InsertRow(int row, const QString &text)
{
    // The position is clamped: with 4 rows, 9 becomes 4 (append) and -2 becomes 0.
    row = qBound(0, row, rowCount());
    ++m_programmatic;
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        auto *it = new QTableWidgetItem(c == 0 ? text : QString());
        applyColumnType(it, c);
        setItem(row, c, it);
    }
    --m_programmatic;
    m_lastIndex = row;
}

void ListBox::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const bool removingSelected = row == m_selected;
    if (removingSelected)
        selectionModel()->clear(); // fires Change: nothing is selected any more
    // After this, ListIndex gives -1 when the selected row went, or the selected row's new index.
    removeRow(row);
    // a row above the selected one moves it up without changing what is selected
    m_selected = ListIndex();
}

void ListBox::DeleteAllRows()
{
    ++m_programmatic;
    // The selection lambda may already emit Change and set m_selected to -1 here; the check below
    // then emits nothing more, so Change fires at most once.
    clearSelection();
    setRowCount(0);
    --m_programmatic;
    m_lastIndex = -1;
    if (m_selected != -1) {
        m_selected = -1;
        Q_EMIT Change();
    }
}

QString ListBox::Cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    // A missing cell or an out-of-range position reads as "".
    return it ? it->text() : QString();
}

void ListBox::setCell(int row, int column, const QString &text)
{
    // A missing cell inside the table is created first; out of range, nothing is written.
    if (QTableWidgetItem *it = itemAt(row, column, true)) {
        ++m_programmatic;
        it->setText(text);
        --m_programmatic;
    }
}

QString ListBox::Text() const
{
    const int row = ListIndex();
    return row < 0 ? QString() : Cell(row, 0);
}

int ListBox::ListIndex() const
{
    // selectedItems lists only cells that have items, so a selected row whose cells were never
    // made is found through the selection model's fully selected rows.
    const QList<QTableWidgetItem *> sel = selectedItems();
    if (sel.isEmpty()) {
        const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    return sel.first()->row();
}

void ListBox::setListIndex(int row)
{
    // Any index outside the rows, -1 included, leaves nothing selected and no current cell;
    // NoUpdate moves the current cell without touching the selection.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    } else {
        selectRow(row);
        setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(item(row, 0));
    }
}

void ListBox::restoreListIndex(int row)
{
    ++m_quiet;
    setListIndex(row);
    --m_quiet;
    // The hold is set only after the row was selected, so setListIndex's own selection goes
    // through.
    m_holdSelection = true;
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    const QItemSelectionModel::SelectionFlags command = QTableWidget::selectionCommand(index, event);
    // Only user actions (those with an event) are filtered; program calls without an event keep
    // the base command.
    if (event && (!index.isValid() || (command & QItemSelectionModel::Deselect)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

void ListBox::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // A key moves the current row and then selects it once more: after the first selection was
    // put back, the second would ask the question about the previous row again.
    if (m_holdSelection)
        return;
    QTableWidget::setSelection(rect, command);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // Each key press lifts the hold before the base handling, so this key's selection applies
    // again.
    m_holdSelection = false;
    QTableWidget::keyPressEvent(event);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    m_holdSelection = false;
    QTableWidget::mousePressEvent(event);
}

QModelIndex ListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (ListIndex() < 0 && rowCount() > 0) {
        // With no current cell, currentColumn gives -1, and column 0 is used.
        const int column = qMax(0, currentColumn());
        if (cursorAction == MoveDown)
            return model()->index(0, column);
        if (cursorAction == MoveUp)
            return model()->index(rowCount() - 1, column);
    }
    return QTableWidget::moveCursor(cursorAction, modifiers);
}

bool ListBox::Selected(int row) const
{
    // -1 or any other negative row is never selected.
    return row >= 0 && row == ListIndex();
}

void ListBox::setColumnType(int column, ColumnKind kind)
{
    if (column < 0)
        return;
    // A kind may be set before its column exists; columns in between default to Default.
    if (column >= m_kinds.size())
        m_kinds.resize(column + 1);
    m_kinds[column] = kind;
    // The triggers stay on for the whole list once any column is Editable; only cells with the
    // editable flag can actually be edited.
    if (kind == Editable)
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::SelectedClicked);
    ++m_programmatic;
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, column))
            applyColumnType(it, column);
    }
    --m_programmatic;
    if (kind == CheckBox && column < columnCount()) {
        // A check box is as wide in every row: the column is given that width rather than
        // measured row by row, which for a list of thousands of names took longer than filling it.
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Fixed);
        QStyleOptionViewItem option;
        option.initFrom(this);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        // Width is the indicator plus four margins of focus frame plus one: an indicator of 13 and
        // a focus margin of 2 give 13 + 4 × 3 = 25 pixels.
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
        setColumnWidth(column, style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) + 4 * margin);
    }
}

void ListBox::setRefusedCharacters(int column, const QString &characters)
{
    // The characters are read when an editor is made, so a change takes effect at the next edit; a
    // later call for the same column replaces the earlier one.
    m_refused.insert(column, characters);
}

ListBox::ColumnKind ListBox::ColumnType(int column) const
{
    return m_kinds.value(column, Default);
}

bool ListBox::CellCheck(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    // A missing cell reads as unchecked.
    return it && it->checkState() == Qt::Checked;
}

void ListBox::setCellCheck(int row, int column, bool checked)
{
    if (QTableWidgetItem *it = itemAt(row, column, true)) {
        ++m_programmatic;
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        --m_programmatic;
    }
}

void ListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(ListBoxAccessible::childIndex(this, current));
        QAccessible::updateAccessibility(&event);
    }
    // The table view's own notice counts cells the accessible list does not have.
    QAbstractItemView::currentChanged(current, previous);
}

void ListBox::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        // Rows are selected whole, so the first index of each range stands for its row.
        const QModelIndex added = selected.indexes().value(0);
        if (added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(ListBoxAccessible::childIndex(this, added));
            QAccessible::updateAccessibility(&event);
        }
        const QModelIndex removed = deselected.indexes().value(0);
        if (removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(ListBoxAccessible::childIndex(this, removed));
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

void ListBox::userSetCellCheck(int row, int column, bool checked)
{
    // Unlike setCellCheck this runs without m_programmatic, so itemChanged reaches CellAction.
    if (QTableWidgetItem *it = itemAt(row, column, true))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ListBox::bindButton(QWidget *button)
{
    if (!button)
        return;
    // The button starts in the right state and then follows each Change.
    button->setEnabled(ListIndex() >= 0);
    connect(this, &ListBox::Change, button, [this, button] { button->setEnabled(ListIndex() >= 0); });
}

void ListBox::setDragReorder(bool enabled)
{
    setDragEnabled(enabled);
    setAcceptDrops(enabled);
    setDropIndicatorShown(enabled);
    setDragDropMode(enabled ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Cells that already exist gain or lose the drag flag to match the new mode.
    ++m_programmatic;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                applyColumnType(it, c);
    --m_programmatic;
}

bool ListBox::MoveRow(int from, int to)
{
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount() || from == to)
        return false;
    // A handler returning true refuses the move.
    if (m_reorderHandler && m_reorderHandler(from, to))
        return false;
    const bool wasSelected = ListIndex() == from;
    ++m_programmatic;
    QList<QTableWidgetItem *> cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << takeItem(from, c);
    removeRow(from);
    insertRow(to);
    for (int c = 0; c < columnCount(); ++c)
        setItem(to, c, cells[c]);
    --m_programmatic;
    if (wasSelected)
        setListIndex(to);
    Q_EMIT RowsReordered(from, to);
    return true;
}

void ListBox::dropEvent(QDropEvent *event)
{
    if (dragDropMode() != QAbstractItemView::InternalMove || event->source() != this) {
        event->ignore();
        return;
    }
    const int from = currentRow();
    // A drop below the last row goes to the end; otherwise the indicator side adjusts the row,
    // e.g. from 4 dropped below row 1 gives 2, and from 2 dropped above row 5 gives 4.
    int to = rowAt(event->position().toPoint().y());
    if (to < 0)
        to = rowCount() - 1;
    else if (dropIndicatorPosition() == QAbstractItemView::BelowItem && to < from)
        to += 1;
    else if (dropIndicatorPosition() == QAbstractItemView::AboveItem && to > from)
        to -= 1;
    // With IgnoreAction the drag ends as no move, so the row is moved only by MoveRow and not also
    // removed as the source of a move.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    MoveRow(from, to);
}
