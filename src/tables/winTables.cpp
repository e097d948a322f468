/*
 * Edits the world's grid tables in a window: a pop-up lists every stored table, a fixed 20 x 20
 * QTableWidget shows the chosen one with the rows and columns past its shape hidden, and the
 * heading menus insert, delete or append rows and columns. The window keeps one Tables value,
 * table, as the model; cell edits reach it through cellChanged, shape commands change it and
 * redraw through ShowTable, and SaveTable writes it to the world. m_filling silences cellChanged
 * while the code writes cells itself, and dontCheck with previousTable lets the pop-up return to
 * the shown table when leaving it is cancelled. Choosing another table, New Table and closing
 * first ask to save unsaved changes.
 */
#include "tables/winTables.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/Globals.h"
#include "store/World.h"
#include "tables/winTableSize.h"
#include "ui/controls/Separators.h"
#include "ui/dialogs/winProgress.h"
#include "ui/editors/WorldChanges.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Item 0 of the pop-up names no table, so every loop over table names starts at 1 and index 0
// means none is chosen.
const QString kChooseOne = QStringLiteral("Choose One To Edit…");
const QString kTablesSelect = QStringLiteral("select * from tables order by name");
constexpr int kMax = Tables::kMaxRows; // the grid is 20 x 20
} // namespace

// The cell editor refuses a "|" as it is typed or pasted: the stored form separates cells with
// it (Separators.h).
class winTables::CellDelegate : public QStyledItemDelegate
{
public:
    // Parented to the window, so Qt deletes it with the window.
    CellDelegate(winTables *window)
        : QStyledItemDelegate(window)
    {
    }

    // Each new editor replaces the remembered one, so commitOpen acts on the latest; the QPointer
    // turns null once that editor is destroyed.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("cellEditor"));
        edit->setFrame(false);
        Separators::refuse(edit, QStringLiteral("cell"), QStringLiteral("|"));
        editor = edit;
        return edit;
    }

    // Writes the text being typed into its cell and closes the editor.
    void commitOpen()
    {
        if (!editor)
            return;
        QWidget *open = editor;
        // commitData comes first: it writes the editor's text into the item, which raises
        // cellChanged and so reaches table before the editor closes.
        Q_EMIT commitData(open);
        Q_EMIT closeEditor(open, QAbstractItemDelegate::NoHint);
    }

    // Mutable because createEditor is const.
    mutable QPointer<QLineEdit> editor;
};

winTables::winTables(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("winTables"));
    // "[*]" is where Qt's window title shows the modified mark.
    setWindowTitle(QStringLiteral("Tables[*]"));

    popTables = new QComboBox(this);
    popTables->setObjectName(QStringLiteral("popTables"));
    popTables->setMinimumWidth(200);
    fldName = new QLineEdit(this);
    fldName->setObjectName(QStringLiteral("fldName"));
    // The name is given when a table is made (New Table); here it is only shown.
    fldName->setReadOnly(true);
    lblRows = new QLabel(QStringLiteral("0"), this);
    lblRows->setObjectName(QStringLiteral("lblRows"));
    lblColumns = new QLabel(QStringLiteral("0"), this);
    lblColumns->setObjectName(QStringLiteral("lblColumns"));
    butNew = new QPushButton(QStringLiteral("New Table"), this);
    butNew->setObjectName(QStringLiteral("butNew"));
    butSave = new QPushButton(QStringLiteral("Save"), this);
    butSave->setObjectName(QStringLiteral("butSave"));
    butDelete = new QPushButton(QStringLiteral("Delete"), this);
    butDelete->setObjectName(QStringLiteral("butDelete"));
    butDelete->setEnabled(false);
    for (QPushButton *b : {butNew, butSave, butDelete})
        b->setAutoDefault(false);

    // The widget always has 20 x 20 cells; a table's shape is shown by hiding the rows and columns
    // beyond it, so the widget's own row and column counts never change.
    cells = new QTableWidget(kMax, kMax, this);
    cells->setObjectName(QStringLiteral("cells"));
    cells->horizontalHeader()->setObjectName(QStringLiteral("butColumn"));
    cells->verticalHeader()->setObjectName(QStringLiteral("butRow"));
    cells->horizontalHeader()->setDefaultSectionSize(80);
    // Rows are as tall as a line of the window's font plus a margin.
    cells->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    cells->setWordWrap(false);
    cells->horizontalHeader()->setSectionsClickable(true);
    cells->verticalHeader()->setSectionsClickable(true);
    cells->horizontalHeader()->setHighlightSections(false);
    cells->verticalHeader()->setHighlightSections(false);
    cells->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    cells->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    cells->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing into a selected cell start its editor at once.
    cells->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    hScroll = cells->horizontalScrollBar();
    hScroll->setObjectName(QStringLiteral("hScroll"));
    vScroll = cells->verticalScrollBar();
    vScroll->setObjectName(QStringLiteral("vScroll"));
    // Its editors refuse "|", so typed text does not trip the storable check in Tables::Save.
    m_delegate = new CellDelegate(this);
    cells->setItemDelegate(m_delegate);

    // The menus of the heading buttons.
    mnuColumn = new QMenu(this);
    mnuColumn->setObjectName(QStringLiteral("mnuColumn"));
    mnuRow = new QMenu(this);
    mnuRow->setObjectName(QStringLiteral("mnuRow"));
    // Each action passes its own text, which headingCommand compares with its noun to pick the
    // command; m_menuIndex is the heading last clicked, set by showHeadingMenu before the menu
    // opens.
    for (const char *item : {"Delete Column", "Insert Column", "Append Column"}) {
        const QString text = QString::fromLatin1(item);
        connect(mnuColumn->addAction(text), &QAction::triggered, this,
                [this, text] { butColumn_Action(m_menuIndex, text); });
    }
    for (const char *item : {"Delete Row", "Insert Row", "Append Row"}) {
        const QString text = QString::fromLatin1(item);
        connect(mnuRow->addAction(text), &QAction::triggered, this, [this, text] { butRow_Action(m_menuIndex, text); });
    }
    // A heading shows its menu when clicked, as a button with a menu does, or right-clicked.
    for (QHeaderView *header : {cells->horizontalHeader(), cells->verticalHeader()}) {
        const bool row = header == cells->verticalHeader();
        QMenu *menu = row ? mnuRow : mnuColumn;
        header->setToolTip(row ? QStringLiteral("Click a row number to delete, insert or append a row")
                               : QStringLiteral("Click a column number to delete, insert or append a column"));
        connect(header, &QHeaderView::sectionClicked, this,
                [this, menu, row](int index) { showHeadingMenu(menu, row, index); });
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this, header, menu, row](const QPoint &pos) {
            // logicalIndexAt gives -1 past the last section, so a right-click on empty heading
            // space shows no menu.
            const int index = header->logicalIndexAt(pos);
            if (index >= 0)
                showHeadingMenu(menu, row, index);
        });
    }

    connect(popTables, &QComboBox::currentIndexChanged, this, &winTables::popTables_Change);
    connect(butNew, &QPushButton::clicked, this, &winTables::butNew_Action);
    connect(butSave, &QPushButton::clicked, this, [this] { SaveTable(); });
    connect(butDelete, &QPushButton::clicked, this, &winTables::butDelete_Action);
    connect(cells, &QTableWidget::cellChanged, this, &winTables::cellChanged);
    // A change to the tables anywhere in the world refills the pop-up through ShowTables.
    connect(&WorldChanges::instance(), &WorldChanges::tablesChanged, this, &winTables::ShowTables);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Current Tables"), this));
    top->addWidget(popTables);
    top->addStretch(1);
    top->addWidget(butNew);
    top->addWidget(butDelete);
    top->addWidget(butSave);
    auto *info = new QHBoxLayout;
    info->addWidget(new QLabel(QStringLiteral("Name:"), this));
    info->addWidget(fldName, 1);
    info->addSpacing(12);
    info->addWidget(new QLabel(QStringLiteral("Rows:"), this));
    info->addWidget(lblRows);
    info->addSpacing(12);
    info->addWidget(new QLabel(QStringLiteral("Columns:"), this));
    info->addWidget(lblColumns);
    info->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(info);
    layout->addWidget(cells, 1);
    resize(820, 520);
}

winTables::~winTables() = default;

QString winTables::notSavedQuestion()
{
    return QStringLiteral("The current table is not saved. Do you wish to save it?");
}

// ---- opening ----------------------------------------------------------------------------------

void winTables::showEvent(QShowEvent *event)
{
    // The grid is built on the first showing only; later showings reuse it.
    if (!m_opened) {
        m_opened = true;
        Open();
    }
    QWidget::showEvent(event);
}

// Builds the grid: the heading captions and the 400 cells, hidden until a table is shown.
void winTables::Open()
{
    winProgress progress(this);
    // Building the grid takes a few milliseconds: the window appears only on a machine slow
    // enough for it to be seen.
    progress.initDelayed(QStringLiteral("Initializing Tables..."), 2 * (kMax - 1) + kMax * kMax, 250);
    int step = 0;
    // The pop-up is filled with no table chosen.
    FillTables(QString());

    // Keeps cellChanged from writing into table while the items are made.
    m_filling = true;
    // Captions run from 1 to 20, matching the 1-based positions of Tables; widget section i shows
    // i + 1.
    cells->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("1")));
    cells->setVerticalHeaderItem(0, new QTableWidgetItem(QStringLiteral("1")));
    for (int i = 1; i < kMax; ++i) {
        cells->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1)));
        progress.setValue(++step);
    }
    for (int i = 1; i < kMax; ++i) {
        cells->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1)));
        progress.setValue(++step);
    }
    for (int r = 0; r < kMax; ++r) {
        for (int k = 0; k < kMax; ++k) {
            cells->setItem(r, k, new QTableWidgetItem);
            progress.setValue(++step);
        }
    }
    m_filling = false;
    // Everything stays hidden until a table is chosen or made.
    clearGrid();
    // An empty nameless table, so SaveTable refuses until one is chosen or made.
    table = Tables(QString());
    progress.close();
    setModified(false);
}

void winTables::FillTables(const QString &select)
{
    // Blocked so refilling does not run popTables_Change, which would ask to save and load a
    // table.
    const QSignalBlocker block(popTables);
    popTables->clear();
    popTables->addItem(kChooseOne);
    int selected = 0;
    if (Globals::db) {
        auto rs = Globals::db->SQLSelect(kTablesSelect);
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString name = rs->value(QStringLiteral("Name"));
            popTables->addItem(name);
            // Matched without regard to case; when select is not listed, index 0 stays chosen.
            if (!select.isEmpty() && name.compare(select, Qt::CaseInsensitive) == 0)
                selected = popTables->count() - 1;
        }
        rs->Close();
    }
    popTables->setCurrentIndex(selected);
    // Remembered so a cancelled change can return to this item.
    previousTable = selected;
}

// ---- showing a table --------------------------------------------------------------------------

void winTables::clearGrid()
{
    for (int i = 0; i < kMax; ++i) {
        cells->setRowHidden(i, true);
        cells->setColumnHidden(i, true);
    }
    lblRows->setText(QStringLiteral("0"));
    lblColumns->setText(QStringLiteral("0"));
}

void winTables::ShowTable(const Tables &shown)
{
    commitOpenEditor();
    m_filling = true;
    for (int r = 1; r <= kMax; ++r) {
        for (int k = 1; k <= kMax; ++k) {
            // Widget cells are 0-based and Tables 1-based: widget cell (r - 1, k - 1) shows
            // data(k, r), column first. Cells outside the shape are blanked.
            const bool inside = r <= shown.rows && k <= shown.columns;
            if (QTableWidgetItem *item = cells->item(r - 1, k - 1))
                item->setText(inside ? shown.data(k, r) : QString());
        }
    }
    m_filling = false;
    for (int i = 1; i <= kMax; ++i) {
        cells->setRowHidden(i - 1, i > shown.rows);
        cells->setColumnHidden(i - 1, i > shown.columns);
    }
    lblRows->setText(QString::number(shown.rows));
    lblColumns->setText(QString::number(shown.columns));
    // Delete is offered only for a stored table; a new one has exists false until saved.
    butDelete->setEnabled(shown.exists);
}

void winTables::newTable()
{
    cells->scrollToTop();
    hScroll->setValue(0);
    vScroll->setValue(0);
    // (-1, -1) clears the current cell, so no cell of the previous table stays selected.
    cells->setCurrentCell(-1, -1);
}

bool winTables::columnVisible(int index) const
{
    const QHeaderView *header = cells->horizontalHeader();
    if (index < 0 || index >= kMax || header->isSectionHidden(index))
        return false;
    // True only when the column's left edge falls inside the heading's viewport; hidden columns
    // and those scrolled off the left give false.
    const int left = header->sectionViewportPosition(index);
    return left >= 0 && left < header->viewport()->width();
}

QString winTables::cellText(int row, int column) const
{
    // row and column are 1-based, as in Tables.
    const QTableWidgetItem *item = cells->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

// ---- editing ----------------------------------------------------------------------------------

void winTables::setModified(bool modified)
{
    CarbonDeclares::SetWindowModified(this, modified);
}

void winTables::commitOpenEditor()
{
    m_delegate->commitOpen();
}

void winTables::cellChanged(int row, int column)
{
    if (m_filling)
        return;
    const QTableWidgetItem *item = cells->item(row, column);
    // Widget positions are 0-based, hence + 1; a cell setData refuses does not mark the window
    // modified.
    if (!item || !table.setData(column + 1, row + 1, item->text()))
        return;
    setModified(true);
}

void winTables::showHeadingMenu(QMenu *menu, bool row, int index)
{
    // Stored before the menu opens: popup returns at once, and the chosen action runs later with
    // this index.
    m_menuIndex = index;
    QHeaderView *header = row ? cells->verticalHeader() : cells->horizontalHeader();
    const int at = header->sectionViewportPosition(index);
    // The menu opens at the heading's outer edge beside the section: right of a row number, below
    // a column number.
    const QPoint corner = row ? QPoint(header->width(), at) : QPoint(at, header->height());
    menu->popup(header->viewport()->mapToGlobal(corner));
}

void winTables::butRow_Action(int index, const QString &item)
{
    headingCommand(true, index, item);
}

void winTables::butColumn_Action(int index, const QString &item)
{
    headingCommand(false, index, item);
}

// The rows and the columns have the same three commands, each refused at its limit: the only
// row or column is not deleted, and no more than 20 are made.
void winTables::headingCommand(bool row, int index, const QString &item)
{
    // Committed first, so text still being typed lands in table before rows or columns shift under
    // it.
    commitOpenEditor();
    const QString noun = row ? QStringLiteral("Row") : QStringLiteral("Column");
    const int count = row ? table.rows : table.columns;
    const int limit = row ? Tables::kMaxRows : Tables::kMaxColumns;
    bool done = false;
    // noun makes the menu texts, such as "Delete Row" or "Insert Column".
    if (item == QLatin1String("Delete ") + noun) {
        if (count <= 1)
            platform::MsgBox("You can't delete the first " + noun.toLower());
        else
            done = row ? table.DeleteRow(index + 1) : table.DeleteColumn(index + 1);
    } else if (item == QLatin1String("Insert ") + noun || item == QLatin1String("Append ") + noun) {
        // Insert puts the new empty row or column at the clicked one: heading "3" has index 2, so
        // at is 3 and the old third moves to fourth. Append places it after the last: 5 rows give
        // at 6.
        const int at = item.startsWith(QLatin1String("Insert")) ? index + 1 : count + 1;
        if (count >= limit)
            platform::MsgBox(QStringLiteral("You can have up to %1 %2s in the table.").arg(limit).arg(noun.toLower()));
        else
            done = row ? table.InsertRow(at) : table.InsertColumn(at);
    } else {
        // An unknown text does nothing and leaves the modified mark as it was.
        return;
    }
    // The grid is redrawn only when table changed; a refused command leaves it as shown.
    if (done)
        ShowTable(table);
    setModified(true);
}

// ---- choosing, making, saving and deleting tables ---------------------------------------------

bool winTables::askToSave()
{
    commitOpenEditor();
    // Nothing unsaved: the caller may go on.
    if (!CarbonDeclares::GetWindowModified(this))
        return true;
    const int answer = platform::MsgBox(notSavedQuestion(), platform::kYesNoCancel);
    if (answer == platform::kCancel)
        return false;
    if (answer == platform::kYes)
        return SaveTable();
    return true;
}

void winTables::popTables_Change()
{
    const int index = popTables->currentIndex();
    const QString chosen = popTables->currentText();
    // dontCheck is set while the code itself puts back the previous item.
    if (!dontCheck && !askToSave()) {
        // Cancelled, or the table could not be saved: the pop-up goes back to the table shown.
        dontCheck = true;
        // Not blocked, so it re-enters popTables_Change; dontCheck makes that pass skip asking and
        // loading.
        popTables->setCurrentIndex(previousTable);
        dontCheck = false;
        return;
    }
    // Index 0 loads nothing and keeps the shown table.
    if (index > 0 && !dontCheck)
        loadTable(chosen);
    dontCheck = false;
}

void winTables::loadTable(const QString &name)
{
    // Loaded through Globals::world, so the copy kept in table can be saved.
    Tables loaded(name);
    if (!loaded.exists) {
        platform::MsgBox("Could not find the table " + name + ".");
        // The pop-up named a table the world no longer has; refilling keeps the shown table chosen
        // when it is stored.
        FillTables(table.exists ? table.name : QString());
        return;
    }
    const QString problem = loaded.loadProblem();
    // A table stored without rows or columns is shown with one of each, so that it can be
    // edited and saved in a sound shape.
    loaded.rows = qMax(1, loaded.rows);
    loaded.columns = qMax(1, loaded.columns);
    table = loaded;
    fldName->setText(table.name);
    setModified(false);
    newTable();
    ShowTable(table);
    // Saving a new table refills the pop-up, so its position is looked up by name.
    const QSignalBlocker block(popTables);
    // Compared without regard to case; the pop-up's signals stay blocked so choosing the item does
    // not load it again.
    for (int i = 1; i < popTables->count(); ++i) {
        if (popTables->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            popTables->setCurrentIndex(i);
            previousTable = i;
        }
    }
    if (!problem.isEmpty())
        platform::MsgBox(problem);
}

QString winTables::nameProblem(const QString &name) const
{
    if (name.isEmpty())
        return QStringLiteral("Please enter a name for the new table.");
    if (Globals::nameBreaksLists(name))
        return "The name " + name + " cannot be used: a name may not contain the character |.";
    // Names are compared in every letter without regard to case, as the world compares them.
    for (int i = 1; i < popTables->count(); ++i) {
        if (Globals::sameName(popTables->itemText(i), name))
            return "Another table called " + name + " already exists.";
    }
    // The stored names are read as well, so a table stored since the pop-up was last filled still
    // counts as taken.
    if (Globals::db) {
        auto rs = Globals::db->SQLSelect(QStringLiteral("select Name from Tables"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            if (Globals::sameName(rs->value(0), name))
                return "Another table called " + name + " already exists.";
        }
        rs->Close();
    }
    return QString();
}

void winTables::butNew_Action()
{
    if (!askToSave())
        return;
    winTableSize dialog(this);
    // Names are checked while the dialog is open, so a refused name keeps it open for another try.
    dialog.nameProblem = [this](const QString &name) { return nameProblem(name); };
    if (!dialog.init())
        return;
    // Braces, not parentheses: Tables made(QString()) would declare a function. The empty name
    // gives a 1 x 1 table tied to Globals::world, so it can be saved once name and shape are set.
    Tables made{QString()};
    made.name = dialog.tableName();
    made.rows = dialog.tableRows();
    made.columns = dialog.tableColumns();
    table = made;
    fldName->setText(table.name);
    {
        // The new table joins the pop-up when it is saved; until then the pop-up names none.
        const QSignalBlocker block(popTables);
        popTables->setCurrentIndex(0);
        previousTable = 0;
    }
    newTable();
    ShowTable(table);
    // The new table exists only in the window until it is saved.
    setModified(true);
}

bool winTables::SaveTable()
{
    commitOpenEditor();
    // A table becomes nameless only by Open or Delete, or when no table has been chosen.
    if (table.name.isEmpty()) {
        platform::MsgBox(
            QStringLiteral("Choose a table from Current Tables, or make one with New Table, before saving."));
        return false;
    }
    // The other windows (the coin pop-ups of the equipment editors) hear of the change once this
    // window shows it.
    const store::World::NoticeHold hold(Globals::world);
    if (!table.Save()) {
        // table.error() says which check or write failed.
        platform::MsgBox("The table " + table.name + " could not be saved. " + table.error());
        return false;
    }
    setModified(false);
    butDelete->setEnabled(true);
    bool listed = false;
    // Compared without regard to case; a table saved for the first time is not yet listed.
    for (int i = 1; i < popTables->count() && !listed; ++i)
        listed = popTables->itemText(i).compare(table.name, Qt::CaseInsensitive) == 0;
    if (!listed)
        FillTables(table.name);
    return true;
}

void winTables::butDelete_Action()
{
    commitOpenEditor();
    // An unsaved table has nothing stored to delete.
    if (!table.exists || !Globals::world)
        return;
    const QString name = table.name;
    if (platform::MsgBox("Are you sure you wish to delete " + name + "?", platform::kYesNo) != platform::kYes)
        return;
    const store::World::NoticeHold hold(Globals::world);
    if (!Globals::world->deleteRecord(QStringLiteral("Tables"), name, store::World::References::Leave)) {
        platform::MsgBox("The table " + name + " could not be deleted from the world.");
        return;
    }
    // The pop-up and the window go back to no table chosen.
    FillTables(QString());
    table = Tables(QString());
    fldName->clear();
    newTable();
    clearGrid();
    butDelete->setEnabled(false);
    // Any unsaved edits of the deleted table are dropped once the user answered Yes.
    setModified(false);
}

// The world's tables changed (here or elsewhere): the pop-up lists them as they are now and
// keeps the table shown chosen while it is listed.
void winTables::ShowTables()
{
    // Before the first showing Open fills the pop-up itself.
    if (!m_opened)
        return;
    // Looked up by name, because adding or removing a table shifts the indices.
    FillTables(popTables->currentIndex() > 0 ? popTables->currentText() : QString());
}

// ---- closing and menus ------------------------------------------------------------------------

void winTables::closeEvent(QCloseEvent *event)
{
    if (!askToSave()) {
        // Ignoring the event keeps the window open after Cancel or a failed save.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

QStringList winTables::menuHandlers() const
{
    return {QStringLiteral("FileClose"), QStringLiteral("FileSave")};
}

void winTables::enableMenuItems(MenuState &menus)
{
    menus.enable(QStringLiteral("FileClose"));
    // FileSave is enabled exactly when the Save button is.
    menus.enable(QStringLiteral("FileSave"), butSave->isEnabled());
}

bool winTables::menuAction(const QString &item)
{
    if (item == QLatin1String("FileClose")) {
        close();
    } else if (item == QLatin1String("FileSave")) {
        // click() runs the same SaveTable as the button.
        butSave->click();
    } else {
        // Other menu items are reported as not handled here.
        return false;
    }
    return true;
}
