#pragma once

// Search across the world: a text looked for, without regard to case, in every name, every text
// column and every tag script of every table. The audit columns (dates and user names) are left
// out. One hit per cell, at the first match.

#include <QString>
#include <QVector>

namespace platform {
class Database;
}

struct SearchHit
{
    QString table;   // the table
    QString record;  // the record's name (the key of a MiscData row)
    QString column;  // the column holding the text
    QString snippet; // the text around the match, on one line
    // The first match in the cell, 0-based, in the text as its editor shows it (for a script,
    // as the tags window shows it), and the match's length.
    int position = 0;
    int length = 0;
    // The column is a tag script section: section holds its caption.
    QString section;
};

namespace WorldSearch {

// Every cell of the open world behind db holding text. An empty text finds nothing.
QVector<SearchHit> Find(platform::Database *db, const QString &text);

// The text around position (at most context characters on each side), line breaks shown as
// blanks, with "..." where it was cut.
QString Snippet(const QString &cell, int position, int length, int context = 30);

} // namespace WorldSearch
