#pragma once

// The grid table editor: the user picks a table of the world from the pop-up menu or makes a
// new one, types into its cells, inserts, appends and deletes rows and columns through the
// menus of the row and column headings, and saves. The world tells the other windows of every
// saved or deleted table (a change of the table "Coins" reaches the coin pop-ups of the open
// equipment editors).
//
// The window's modified mark is the unsaved-changes flag: a cell the user edits and every row
// or column command set it; loading, saving and deleting a table clear it. Choosing another
// table, making a new one and closing the window ask about a modified table first.

#include "app/MenuTarget.h"
#include "tables/Tables.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTableWidget;

class winTables : public QWidget, public MenuTarget
{
    Q_OBJECT
public:
    explicit winTables(QWidget *parent = nullptr);
    ~winTables() override;

    // The table being edited (an empty, unnamed one until a table is chosen or made).
    Tables table;
    // The pop-up position of the table last loaded.
    int previousTable = 0;
    // True while the pop-up is put back after a cancelled change, so that the change it causes
    // neither asks nor loads.
    bool dontCheck = false;

    // Shows the table in the grid: its rows and columns, the counts, the cells' texts.
    void ShowTable(const Tables &shown);
    // Puts the grid back at its unscrolled position (before another table is shown).
    void newTable();
    // True when the column heading with that index (0..19) lies in the visible part of the grid.
    bool columnVisible(int index) const;

    // The menu choice of a heading button, by its index 0..19 ("Delete Row", "Insert Row",
    // "Append Row"; "Delete Column", "Insert Column", "Append Column").
    void butRow_Action(int index, const QString &item);
    void butColumn_Action(int index, const QString &item);

    // Saves the current table; false (after telling the user) when nothing was saved.
    bool SaveTable();

    // The text of the cell at row r, column k (1-based) as the grid shows it.
    QString cellText(int row, int column) const;

    // MenuTarget: File > Close and File > Save.
    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;

    QComboBox *popTables;
    QLineEdit *fldName;
    QLabel *lblRows;
    QLabel *lblColumns;
    QPushButton *butNew;
    QPushButton *butSave;
    QPushButton *butDelete;
    QTableWidget *cells;
    QScrollBar *hScroll;
    QScrollBar *vScroll;
    QMenu *mnuRow;
    QMenu *mnuColumn;

    static QString notSavedQuestion();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Open();
    void FillTables(const QString &select);
    void popTables_Change();
    void butNew_Action();
    void butDelete_Action();
    void cellChanged(int row, int column);
    // Asks about a modified table: true to go on (saved, or changes dropped), false to stay.
    bool askToSave();
    void loadTable(const QString &name);
    void commitOpenEditor();
    void showHeadingMenu(QMenu *menu, bool row, int index);
    void headingCommand(bool row, int index, const QString &item);
    void clearGrid();
    void setModified(bool modified);
    QString nameProblem(const QString &name) const;
    // Lists the world's tables again after a change of them.
    void ShowTables();

    bool m_opened = false;
    bool m_filling = false;
    int m_menuIndex = 0;
    class CellDelegate;
    CellDelegate *m_delegate = nullptr;
};
