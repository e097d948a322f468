#pragma once

// A grid table of the world: at most 20 rows by 20 columns of text cells, kept by name in the
// world table "Tables". The cells are stored in row order, each followed by "|".

#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class Database;
}
namespace store {
class World;
}

class Tables
{
public:
    static constexpr int kMaxRows = 20;
    static constexpr int kMaxColumns = 20;

    // Loads the named table from the open world (Globals::world), where Save writes it. An
    // empty name makes an empty 1 x 1 table; a name that matches no row leaves rows and columns
    // at 0 and exists false.
    explicit Tables(const QString &name = QString());
    // Loads the named table from world, where Save writes it.
    Tables(store::World *world, const QString &name);
    // Loads the named table from db, for reading only: Save refuses.
    Tables(platform::Database *db, const QString &name);

    int rows = 0;
    int columns = 0;
    QString name;
    bool exists = false;

    // The cell of column c and row r, both 1-based; "" outside the 20 x 20 grid.
    QString data(int column, int row) const;
    // Sets a cell inside the 20 x 20 grid; gives false (and changes nothing) outside it.
    bool setData(int column, int row, const QString &text);

    // Shape changes in memory, 1-based positions. Each gives false and changes nothing when the
    // change would leave the 20 x 20 grid, delete the only row or column, or the position lies
    // outside the table (a row or column may be inserted from 1 to one past the last).
    bool InsertRow(int position);
    bool DeleteRow(int position);
    bool InsertColumn(int position);
    bool DeleteColumn(int position);

    // Writes the table back under its name through the world, creating the row when it is
    // missing. Gives false and writes nothing when the name is empty, the shape is outside
    // 1..20, a cell holds "|" (which the stored form cannot carry) or the world refuses the
    // write; error() says which.
    bool Save();
    QString error() const { return m_error; }

    // What loading found wrong with the stored row, worded for the user: a shape outside 1..20,
    // or a number of cells that does not match the shape. "" when the row is sound. The cells
    // that fit the shape are loaded all the same.
    QString loadProblem() const { return m_loadProblem; }

    // The stored form of the current rows x columns cells: every cell followed by "|".
    QString storedData() const;
    // True when text can be a cell of a stored table.
    static bool cellIsStorable(const QString &text) { return !text.contains(QLatin1Char('|')); }

    // The coin types of the world: the grid "Coins", column 1 from row 2 to the row numbered
    // like the grid's column count (row 1 holds a heading), never past the grid's last row.
    // Empty when the world has no "Coins" grid.
    static QStringList CoinTypes(platform::Database *db);

private:
    void load(const QString &name);
    void checkStoredForm(const QString &stored, int storedRows, int storedColumns);

    store::World *m_world = nullptr;
    platform::Database *m_db = nullptr;
    // m_cells[row][column], 1-based; index 0 unused.
    std::array<std::array<QString, kMaxColumns + 1>, kMaxRows + 1> m_cells;
    QString m_error;
    QString m_loadProblem;
};
