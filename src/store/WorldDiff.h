#pragma once

// Comparing two worlds record by record: records are matched by name under the world's case
// rule (the settings by their key), and each changed record lists its changed fields. A list
// field is shown as the elements added and removed ("+Sylph −Elf"), a tag script as the lines
// added and removed, any other field as its old and new value.

#include "store/WorldText.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace WorldDiff {

struct FieldChange
{
    QString column;
    QVariant before;
    QVariant after;
    // How the change reads: "+Sylph −Elf" for a list, one "−line" / "+line" per changed line of a
    // script, "old → new" otherwise.
    QStringList summary;
    bool byLine = false; // summary is the changed lines of a script or of a text of lines
};

struct RecordChange
{
    enum Kind { Added, Removed, Changed, Reordered };
    Kind kind = Changed;
    QString table;
    QString name; // the record's name (its key for a setting); "" for a table's new order
    QVector<FieldChange> fields; // Changed only
};

// The differences from a to b, by table in schema order, then by record under the case rule.
// False, with the reason, when the worlds do not have the same tables and columns.
bool compare(const WorldText::Contents &a, const WorldText::Contents &b, QVector<RecordChange> *changes,
             QString *error);
// Reads the worlds at the two paths (folders or database files, read only) and compares them.
bool compareWorlds(const QString &a, const QString &b, QVector<RecordChange> *changes, QString *error);

// A value as the report shows it: a text in quotes, null, a number, x'hex' for a blob.
QString shown(const QVariant &value);
// The report: a line per record ("Races: changed Elf") and an indented line per field change.
QString reportText(const QVector<RecordChange> &changes);
// "The worlds are equal.", "1 difference." or "3 differences."
QString summary(const QVector<RecordChange> &changes);

} // namespace WorldDiff
