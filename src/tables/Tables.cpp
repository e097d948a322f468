/*
 * Holds one named grid table of the world in a fixed 21 x 21 array of strings used from index 1,
 * with rows and columns marking how much of it is the table. A constructor looks the name up in
 * the Tables table, splits the stored bar-separated cells into the array, clamps the shape to 20 x
 * 20 and records in m_loadProblem anything in the stored row that did not fit. Cell access and the
 * insert and delete methods change only memory. Save checks the shape and cells and writes through
 * the world, which a table has only when it was built from a world.
 */
#include "tables/Tables.h"

#include "platform/Database.h"
#include "store/Globals.h"
#include "store/StoredForms.h"
#include "store/World.h"

namespace {
// One row per table, looked up by its Name column.
const QString kSelect = QStringLiteral("select * from Tables where Name=?");
}

// When no world is open, Globals::world is null: a non-empty name then loads nothing and Save
// refuses.
Tables::Tables(const QString &name)
    : Tables(Globals::world, name)
{
}

// A null world gives a null database, so load reads nothing. m_world is set in the body because a
// delegating constructor may initialise nothing else.
Tables::Tables(store::World *world, const QString &name)
    : Tables(world ? &world->database() : nullptr, name)
{
    m_world = world;
}

// m_world stays null on this path, which is what makes Save refuse a table built straight from a
// database.
Tables::Tables(platform::Database *db, const QString &name)
    : m_db(db)
{
    if (name.isEmpty()) {
        // A nameless table gets a 1 x 1 shape so that it is already a shape Save accepts.
        rows = 1;
        columns = 1;
        return;
    }
    load(name);
}

void Tables::load(const QString &tableName)
{
    // Without a database, rows and columns stay 0 and exists stays false.
    if (!m_db)
        return;
    auto rs = m_db->SQLSelect(kSelect, {tableName});
    // A row whose Name is empty counts as not found, leaving the table 0 x 0 with exists false.
    if (!rs->isEOF() && !rs->value(QStringLiteral("Name")).isEmpty()) {
        name = rs->value(QStringLiteral("Name"));
        exists = true;
        const int storedRows = rs->value(QStringLiteral("rows")).trimmed().toInt();
        const int storedColumns = rs->value(QStringLiteral("columns")).trimmed().toInt();
        // Clamped so the loops below and every later index stay inside m_cells; an unreadable
        // count reads as 0.
        rows = qBound(0, storedRows, kMaxRows);
        columns = qBound(0, storedColumns, kMaxColumns);
        // Elements are addressed with the stored column count, so a stored shape beyond the
        // grid's limits still puts every kept cell in its place.
        const QString stored = rs->value(QStringLiteral("data"));
        const QStringList cells = StoredForms::readList(stored, StoredForms::kBar).elements;
        for (int i = 1; i <= rows; ++i) {
            for (int j = 1; j <= columns; ++j)
                m_cells[i][j] = cells.value((i - 1) * storedColumns + j - 1);
        }
        // Checked after the cells are placed, so a table with a problem is still loaded and can be
        // shown.
        checkStoredForm(stored, storedRows, storedColumns);
    }
    // Closed whether or not a row was found.
    rs->Close();
}

// Every cell of the stored form is followed by "|"; text after the last "|" is one more cell
// whose bar is missing.
void Tables::checkStoredForm(const QString &stored, int storedRows, int storedColumns)
{
    if (storedRows < 1 || storedColumns < 1) {
        m_loadProblem = QStringLiteral("The table %1 is stored without rows or columns.").arg(name);
        return;
    }
    if (storedRows > kMaxRows || storedColumns > kMaxColumns) {
        // The %4 and %5 here are the clamped rows and columns, the part of the table that was
        // kept.
        m_loadProblem = QStringLiteral("The table %1 is stored with %2 rows and %3 columns, more than the 20 rows "
                                       "and 20 columns a table can have. Only the first %4 rows and %5 columns "
                                       "are shown, and saving the table keeps only those.")
                            .arg(name)
                            .arg(storedRows)
                            .arg(storedColumns)
                            .arg(rows)
                            .arg(columns);
        return;
    }
    // Counted with the same splitting load used. Example: 2 rows by 3 columns need 6; 5 cells
    // gives the missing-cells message, 7 the dropped-cells one.
    const int cellCount = int(StoredForms::readList(stored, StoredForms::kBar).elements.size());
    const int needed = storedRows * storedColumns;
    if (cellCount != needed) {
        m_loadProblem = QStringLiteral("The table %1 holds %2 cells, but its %3 rows and %4 columns need %5. ")
                            .arg(name)
                            .arg(cellCount)
                            .arg(storedRows)
                            .arg(storedColumns)
                            .arg(needed);
        m_loadProblem += cellCount < needed
                             ? QStringLiteral("The missing cells are shown empty.")
                             : QStringLiteral(
                                   "The cells beyond the last row are not shown, and saving the table drops them.");
    }
}

QString Tables::data(int column, int row) const
{
    // The bounds are the whole grid, not the current shape, so cells past rows and columns can be
    // read and set; storedData leaves them out of the stored form.
    if (column < 1 || column > kMaxColumns || row < 1 || row > kMaxRows)
        return QString();
    return m_cells[row][column];
}

bool Tables::setData(int column, int row, const QString &text)
{
    if (column < 1 || column > kMaxColumns || row < 1 || row > kMaxRows)
        return false;
    m_cells[row][column] = text;
    return true;
}

bool Tables::InsertRow(int position)
{
    // A position of rows + 1 appends after the last row.
    if (rows >= kMaxRows || position < 1 || position > rows + 1)
        return false;
    ++rows;
    // Rows move down from the bottom up, so none is overwritten before it has been copied; each
    // assignment copies a whole row of strings.
    for (int i = rows; i > position; --i)
        m_cells[i] = m_cells[i - 1];
    // The new row is cleared across all 20 columns, not only the current ones, so a column added
    // later also finds it empty.
    for (int j = 1; j <= kMaxColumns; ++j)
        m_cells[position][j].clear();
    return true;
}

bool Tables::DeleteRow(int position)
{
    if (rows <= 1 || position < 1 || position > rows)
        return false;
    // Rows below position move up one; the old last row keeps its text in the array but falls
    // outside rows.
    for (int i = position; i < rows; ++i) {
        for (int j = 1; j <= columns; ++j)
            m_cells[i][j] = m_cells[i + 1][j];
    }
    --rows;
    return true;
}

bool Tables::InsertColumn(int position)
{
    if (columns >= kMaxColumns || position < 1 || position > columns + 1)
        return false;
    ++columns;
    for (int i = 1; i <= rows; ++i) {
        // Cells move right from the last column back to position, for the same reason rows move
        // bottom up.
        for (int j = columns; j > position; --j)
            m_cells[i][j] = m_cells[i][j - 1];
    }
    // The new column is cleared in all 20 rows, so a row added later finds it empty too.
    for (int i = 1; i <= kMaxRows; ++i)
        m_cells[i][position].clear();
    return true;
}

bool Tables::DeleteColumn(int position)
{
    if (columns <= 1 || position < 1 || position > columns)
        return false;
    for (int i = 1; i <= rows; ++i) {
        for (int j = position; j < columns; ++j)
            m_cells[i][j] = m_cells[i][j + 1];
    }
    --columns;
    return true;
}

QString Tables::storedData() const
{
    QStringList cells;
    // The extra bounds keep rows or columns set above 20 from reading past the array.
    for (int i = 1; i <= rows && i <= kMaxRows; ++i) {
        for (int j = 1; j <= columns && j <= kMaxColumns; ++j)
            cells << m_cells[i][j];
    }
    return StoredForms::barList(cells);
}

bool Tables::Save()
{
    // Cleared first so error() describes only this call.
    m_error.clear();
    if (!m_world) {
        m_error = QStringLiteral("No world is open.");
        return false;
    }
    if (name.isEmpty()) {
        m_error = QStringLiteral("The table has no name.");
        return false;
    }
    // rows and columns are public and may hold any value by now.
    if (rows < 1 || rows > kMaxRows || columns < 1 || columns > kMaxColumns) {
        m_error = QStringLiteral("A table must have 1 to 20 rows and 1 to 20 columns.");
        return false;
    }
    // Every cell is checked before anything is written, so a refused table leaves the stored row
    // as it was.
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            if (!cellIsStorable(m_cells[i][j])) {
                m_error = QStringLiteral(
                              "The cell in row %1, column %2 contains the character |, which a table cannot store.")
                              .arg(i)
                              .arg(j);
                return false;
            }
        }
    }
    const store::Outcome stored = m_world->storeTable(name, rows, columns, storedData());
    if (!stored) {
        // The engine's reason, which the user can act on (a full disk, a file that cannot be
        // written), when there is one.
        m_error = m_world->database().lastError();
        // The stored outcome's own message is the fallback when the engine gives no reason.
        if (m_error.isEmpty())
            m_error = stored.message;
        return false;
    }
    // A table saved for the first time now counts as stored.
    exists = true;
    return true;
}

QStringList Tables::CoinTypes(platform::Database *db)
{
    QStringList coins;
    // Loaded through the database alone, so a missing Coins row gives a 0 x 0 grid and an empty
    // list.
    const Tables grid(db, QStringLiteral("Coins"));
    // Example: Coins with 5 rows and 3 columns gives last 3, so the coins are column 1 of rows 2
    // and 3.
    const int last = qMin(grid.columns, grid.rows);
    for (int i = 2; i <= last; ++i)
        coins << grid.data(1, i);
    return coins;
}
