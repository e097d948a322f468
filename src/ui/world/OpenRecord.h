#pragma once

// Going from a line of the world check or of a search to the record it names: the editor of the
// record's table, with the record selected in its record list, or the tags window on a script
// section with the text in question selected.

#include <QString>

class QTreeWidget;

namespace OpenRecord {

// Opens the editor of the table and selects the record by name. Gives false when no window of
// the application edits that table.
bool open(const QString &table, const QString &record);

// Opens the tags window on the record's script section (column), with the text from position
// (length characters) selected, modally. Gives false when the record has no such script.
bool openScript(const QString &table, const QString &record, const QString &column, int position, int length);

// A plain list of the results shared by the check and find windows: columns Table, Record,
// Column and the last one captioned lastCaption.
void setUpResultList(QTreeWidget *list, const QString &lastCaption);

} // namespace OpenRecord
