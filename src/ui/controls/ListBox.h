#pragma once

// A list box of rows of text cells: column 0 is what the list shows and selects by; columns
// may be check boxes or editable. Selection is single-row. Change fires whenever the selected
// row changes, whether by the user or by setting ListIndex.

#include <QHash>
#include <QTableWidget>

#include <functional>

class ListBox : public QTableWidget
{
    Q_OBJECT
public:
    enum ColumnKind { Default = 0, CheckBox = 2, Editable = 3 };

    explicit ListBox(QWidget *parent = nullptr);

    void setColumnCount(int columns);

    // Adds a row whose column 0 is text; gives its index (LastIndex).
    int AddRow(const QString &text);
    int AddRow(const QStringList &cells);
    // Adds one row per text (column 0) at once; much faster than AddRow for long lists.
    void AddRows(const QStringList &texts);
    // Adds count rows at once, the text of each cell from text(row, column).
    void AddRows(int count, const std::function<QString(int row, int column)> &text);
    int LastIndex() const { return m_lastIndex; }
    void InsertRow(int row, const QString &text);
    void RemoveRow(int row);
    void DeleteAllRows();
    int ListCount() const { return rowCount(); }

    QString List(int row) const { return Cell(row, 0); }
    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // Column 0 of the selected row, or "" when none is selected.
    QString Text() const;

    int ListIndex() const;
    void setListIndex(int row);
    // Selects the row (or none) without firing Change: puts back a selection that a question
    // about the previous row has refused to leave. The key or click that moved the selection
    // then selects nothing more, until the next key or button is pressed.
    void restoreListIndex(int row);
    bool Selected(int row) const;

    void setColumnType(int column, ColumnKind kind);
    ColumnKind ColumnType(int column) const;
    // The characters the editable cells of the column refuse as they are typed or pasted (the
    // separators of the list their values are stored in, see Separators.h).
    void setRefusedCharacters(int column, const QString &characters);
    QString RefusedCharacters(int column) const { return m_refused.value(column); }
    bool CellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    // Ticks or clears a check box as the user's click does: CellAction is told.
    void userSetCellCheck(int row, int column, bool checked);

    // The button is enabled exactly while a row is selected.
    void bindButton(QWidget *button);

    // Rows may be dragged to a new place; DragReorderRows is asked first and may refuse.
    void setDragReorder(bool enabled);
    using RefuseReorder = std::function<bool(int from, int to)>;
    void setDragReorderHandler(RefuseReorder handler) { m_reorderHandler = std::move(handler); }
    // Moves a row as a drag would, asking the handler first; gives false when refused.
    bool MoveRow(int from, int to);

Q_SIGNALS:
    void Change();
    // A check box or an editable cell changed through the user.
    void CellAction(int row, int column);
    // Rows were reordered by a drag.
    void RowsReordered(int from, int to);

protected:
    void dropEvent(QDropEvent *event) override;
    // With no row selected, the first Down (or Up) arrow selects the first (or last) row rather
    // than moving on from the row the keyboard cursor happens to rest on.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // The user selects rows but never leaves the list with none: a click on the blank area below
    // the rows and a Ctrl-click on the selected row change nothing.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Tell screen readers of the cell that takes the focus or the selection by its place among
    // the list's accessible cells (ListBoxAccessible), which leave out the check-box columns.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    QTableWidgetItem *itemAt(int row, int column, bool create);
    void applyColumnType(QTableWidgetItem *item, int column) const;

    QVector<ColumnKind> m_kinds;
    QHash<int, QString> m_refused;
    int m_lastIndex = -1;
    int m_selected = -1;
    int m_programmatic = 0;
    int m_quiet = 0;
    // Set when a change of selection was put back (restoreListIndex); cleared by the next press.
    bool m_holdSelection = false;
    RefuseReorder m_reorderHandler;
};
