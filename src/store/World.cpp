/*
 * Holds the open world database and runs each edit as one operation: perform begins an operation,
 * runs the edit's body and ends it with the body's result. While an operation runs, the row
 * observer feeds every row event into m_fold. finish turns the fold into the outcome's change set,
 * adds the column names of each changed table, and passes it to notify, which emits changed at
 * once or queues it while a NoticeHold lives. Writes go through planFor, which keeps one statement
 * per table and column set; save commits the database and signals it.
 */
#include "store/World.h"

#include "store/Globals.h"
#include "store/Renames.h"

#include <QHash>

namespace Globals {
store::World *world = nullptr;
} // namespace Globals

namespace store {

namespace {

QString quoted(const QString &identifier)
{
    return platform::Database::quoteIdentifier(identifier);
}

} // namespace

World::World(QObject *parent)
    : QObject(parent)
    , m_db(std::make_unique<platform::Database>())
{
    // Row events are kept only while m_recording is set, that is inside perform or
    // restoreRecovered; events at other times are dropped.
    m_db->setRowObserver([this](const platform::RowEvent &event) {
        if (m_recording)
            m_fold.add(event);
    });
}

World::~World()
{
    // The observer captures this, and m_db is destroyed only after this body, so the observer is
    // cleared first to keep it from reaching a destroyed World.
    m_db->setRowObserver(nullptr);
}

QString World::kindOf(const QString &table)
{
    // Maps a table name, in any letter case, to the word labels use for its records; a table not
    // listed gives its own name back unchanged.
    static const QHash<QString, QString> kinds{
        {QStringLiteral("alignments"), QStringLiteral("Alignment")},
        {QStringLiteral("abilities"), QStringLiteral("Ability")},
        {QStringLiteral("armor"), QStringLiteral("Armor")},
        {QStringLiteral("weapons"), QStringLiteral("Weapon")},
        {QStringLiteral("miscequipment"), QStringLiteral("Equipment")},
        {QStringLiteral("races"), QStringLiteral("Race")},
        {QStringLiteral("classes"), QStringLiteral("Class")},
        {QStringLiteral("deities"), QStringLiteral("Deity")},
        {QStringLiteral("domains"), QStringLiteral("Domain")},
        {QStringLiteral("feats"), QStringLiteral("Feat")},
        {QStringLiteral("skills"), QStringLiteral("Skill")},
        {QStringLiteral("spells"), QStringLiteral("Spell")},
        {QStringLiteral("languages"), QStringLiteral("Language")},
        {QStringLiteral("spelltypes"), QStringLiteral("Spell Type")},
        {QStringLiteral("schools"), QStringLiteral("School")},
        {QStringLiteral("tables"), QStringLiteral("Table")},
        {QStringLiteral("miscdata"), QStringLiteral("Settings")},
    };
    return kinds.value(table.toLower(), table);
}

// Runs body as one operation: its writes happen together or not at all, and the rows they
// changed make the outcome's change set, which is sent to the windows.
Outcome World::perform(const QString &label, const QString &table, const QString &refusal,
                       const std::function<bool(Outcome &)> &body)
{
    Outcome out;
    // A refusal before any write: no operation was begun, so none is ended and the fold is left as
    // it was.
    if (!m_db->isConnected() || !m_db->beginOperation()) {
        out.message = refusal;
        return out;
    }
    // Events left from earlier are dropped, so the change set holds only this body's rows.
    m_fold.clear();
    m_recording = true;
    bool ok = body(out);
    // endOperation is called with the body's result whether the body succeeded or not, so each
    // begun operation is ended; the operation counts as done only when both the body and the end
    // succeed.
    ok = m_db->endOperation(ok) && ok;
    m_recording = false;
    // On failure the body's report and change set are dropped; a message the body set is kept in
    // place of the general refusal.
    if (!ok) {
        m_fold.clear();
        if (out.message.isEmpty())
            out.message = refusal;
        out.report.clear();
        out.changes = ChangeSet();
        return out;
    }
    finish(out, label, table);
    return out;
}

// A done operation: the rows recorded become its change set, which the windows are told of.
void World::finish(Outcome &out, const QString &label, const QString &table)
{
    out.done = true;
    // A done operation carries no message, even one the body left.
    out.message.clear();
    if (out.changes.label.isEmpty()) // a body that knows more names the change itself
        out.changes.label = label;
    out.changes.table = table;
    // The recorded events become the change set's rows; the callback lets the fold read a row's
    // stored image from the database.
    out.changes.rows = m_fold.take(
        [this](const QString &t, qint64 rowid, QByteArray &image) { return m_db->rowImage(t, rowid, image); });
    // Column names are added once per changed table, through the columnsOf cache, so a change set
    // spanning several tables names the columns of each.
    for (const RowChange &r : std::as_const(out.changes.rows)) {
        if (!out.changes.columns.contains(r.table))
            out.changes.columns.insert(r.table, columnsOf(r.table));
    }
    notify(out.changes);
}

void World::notify(const ChangeSet &changes)
{
    // An empty change set, as from a body that wrote nothing, is neither sent nor held.
    if (changes.isEmpty())
        return;
    // While any NoticeHold lives, change sets queue in order and are sent by release when the last
    // hold ends.
    if (m_holds > 0) {
        m_held.append(changes);
        return;
    }
    Q_EMIT changed(changes);
}

World::NoticeHold::NoticeHold(World *world)
    : m_world(world)
{
    // Holds nest by counting; a hold on a null world does nothing.
    if (m_world)
        ++m_world->m_holds;
}

World::NoticeHold::~NoticeHold()
{
    // Only the hold that brings the count to zero releases, so nested holds send the queued sets
    // once, when the outermost ends.
    if (m_world && --m_world->m_holds == 0)
        m_world->release();
}

void World::release()
{
    // m_held is emptied before emitting, so a change made by a slot during the loop does not touch
    // the list being walked; with no hold alive, notify emits such a set directly.
    const QVector<ChangeSet> held = std::exchange(m_held, {});
    for (const ChangeSet &changes : held)
        Q_EMIT changed(changes);
}

QStringList World::columnsOf(const QString &table)
{
    // Cached under the lower-cased table name, so "Spells" and "spells" share one entry; an empty
    // answer is not cached and is asked for again next time.
    auto it = m_columns.constFind(table.toLower());
    if (it != m_columns.constEnd())
        return *it;
    const QStringList names = m_db->columns(table);
    if (!names.isEmpty())
        m_columns.insert(table.toLower(), names);
    return names;
}

qint64 World::rowidOf(const QString &table, const QString &name)
{
    auto rs = m_db->SQLSelect("select rowid from " + quoted(table) + " where Name=? limit 1", {name});
    // 0 means no row has the name.
    return rs->isEOF() ? 0 : rs->value(0).toLongLong();
}

// The plan of a write of values with these column names into table: the statement, and the
// value each of its parameters takes. Windows store a record with the same columns every time,
// so the plan made for the last write into a table is kept and used again while the columns
// given are the same.
const World::WritePlan *World::planFor(const QString &table, const Values &values, bool insert)
{
    // Insert and update plans are kept under separate keys, as "+Spells" and "Spells".
    const QString key = insert ? QLatin1Char('+') + table : table;
    auto it = m_plans.find(key);
    // The kept plan is used only when the given column names match it in number, order and exact
    // letter case; otherwise a new plan is made and stored under the key.
    if (it != m_plans.end() && it->given.size() == values.size()) {
        bool same = true;
        for (int i = 0; same && i < values.size(); ++i)
            same = it->given[i] == values[i].first;
        if (same)
            return &*it;
    }
    const QStringList known = columnsOf(table);
    // A table with no known columns cannot be planned, and both writers then fail.
    if (known.isEmpty())
        return nullptr;
    WritePlan plan;
    QStringList names;
    QHash<QString, int> slot; // stored column -> parameter, so that the last value given wins
    for (int i = 0; i < values.size(); ++i) {
        plan.given << values[i].first;
        const QString &column = values[i].first;
        QString stored;
        // Given names match stored columns without regard to letter case, and the statement uses
        // the stored spelling.
        for (const QString &k : known) {
            if (k.compare(column, Qt::CaseInsensitive) == 0) {
                stored = k;
                break;
            }
        }
        // Given Name, Text and name, "name" finds the slot of Name, so from ends as {2, 1}: the
        // statement has two columns and Name takes the third value.
        if (stored.isEmpty())
            continue; // columns the table does not have are left out
        auto at = slot.constFind(stored);
        if (at != slot.constEnd()) {
            plan.from[*at] = i;
            continue;
        }
        slot.insert(stored, int(names.size()));
        names << quoted(stored);
        plan.from << i;
    }
    // An insert with no known columns still adds a row of defaults; an update with none leaves sql
    // empty, which writeRow reads as nothing to write. With three columns the placeholders are
    // "?,?,?": the repeated "?," loses its last comma.
    if (insert) {
        plan.sql = names.isEmpty() ? "insert into " + quoted(table) + " default values"
                                   : "insert into " + quoted(table) + " (" + names.join(QLatin1Char(',')) + ") values ("
                                         + QStringLiteral("?,").repeated(int(names.size())).chopped(1) + ")";
    } else if (!names.isEmpty()) {
        // The record is found by its name in the same statement: one statement per store.
        plan.sql = "update " + quoted(table) + " set " + names.join(QStringLiteral("=?,"))
                   + "=? where rowid=(select rowid from " + quoted(table) + " where Name=? limit 1)";
    }
    return &*m_plans.insert(key, plan);
}

bool World::writeRow(const QString &table, const QString &name, const Values &values)
{
    const WritePlan *plan = planFor(table, values, false);
    if (!plan)
        return false;
    // With no columns to set, the write succeeds only when the named record exists, as an update
    // of it would.
    if (plan->sql.isEmpty()) // no column of the table among the values: nothing to write
        return rowidOf(table, name) != 0;
    QVariantList params;
    params.reserve(plan->from.size());
    // from[k] is the index in values of the k-th column of the statement, so values are bound in
    // the statement's column order.
    for (int i : plan->from)
        params.append(values[i].second);
    // Exactly the one row: none when no record has the name.
    return m_db->SQLWrite(plan->sql, params, {name}, 1);
}

bool World::insertRow(const QString &table, const Values &values)
{
    const WritePlan *plan = planFor(table, values, true);
    if (!plan)
        return false;
    QVariantList params;
    params.reserve(plan->from.size());
    for (int i : plan->from)
        params.append(values[i].second);
    return m_db->SQLWrite(plan->sql, params);
}

namespace {

QString nameIn(const Values &values)
{
    QString name;
    // The last Name column given wins, as in planFor; values without one give an empty name.
    for (const auto &[column, text] : values) {
        if (column.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            name = text;
    }
    return name;
}

} // namespace

Outcome World::updateRecord(const QString &table, const QString &name, const Values &values)
{
    // Values without a Name column give an empty newName, which counts as no rename; with no
    // values at all the record keeps its name.
    const QString newName = values.isEmpty() ? name : nameIn(values);
    // A change in letter case only, "elf" to "Elf", is no rename: the row takes the new spelling,
    // but no references are rewritten.
    const bool renamed = !newName.isEmpty() && name.compare(newName, Qt::CaseInsensitive) != 0;
    const QString shown = newName.isEmpty() ? name : newName;
    const QString label = renamed ? QStringLiteral("Rename ") + name + QStringLiteral(" to ") + newName
                                  : QStringLiteral("Update ") + kindOf(table) + QLatin1Char(' ') + shown;
    return perform(label, table,
                   QStringLiteral("The changes to ") + shown + QStringLiteral(" could not be written to the world."),
                   [&](Outcome &out) {
                       // The row is written first and found under its old name, because the update
                       // looks the record up by name.
                       if (!writeRow(table, name, values))
                           return false;
                       if (!renamed)
                           return true;
                       // Listeners hear of the rename before the references are rewritten, inside
                       // the same operation.
                       Q_EMIT namesChanging(table, name, newName, false);
                       const Globals::Carried carried = Globals::renameEverywhere(*m_db, table, name, newName);
                       out.report = carried.report;
                       out.changes.namesCarried = true;
                       out.changes.carriedTables = carried.tables;
                       // When the references cannot all be carried, the whole operation fails, the
                       // record's own new name with it.
                       return carried.ok;
                   });
}

Outcome World::addRecord(const QString &table, const Values &created, const Values &values)
{
    const QString name = nameIn(created);
    return perform(QStringLiteral("Add ") + kindOf(table) + QLatin1Char(' ') + name, table,
                   name + QStringLiteral(" could not be added to the world."), [&](Outcome &out) {
                       // The record is created from created and then filled with values in a
                       // second write, both inside one operation.
                       if (!insertRow(table, created))
                           return false;
                       return storeInto(table, name, values, out);
                   });
}

Outcome World::duplicateRecord(const QString &table, const QString &source, const Values &created, const Values &values)
{
    const QString copy = nameIn(created);
    return perform(QStringLiteral("Duplicate ") + kindOf(table) + QLatin1Char(' ') + source, table,
                   copy + QStringLiteral(" could not be added to the world."), [&](Outcome &out) {
                       // The source row is read whole. Every stored column is copied and created
                       // is appended after it, so the columns created gives, Name among them, win
                       // in planFor.
                       auto rs = m_db->SQLSelect("select * from " + quoted(table) + " where Name=? limit 1", {source});
                       // A source that no longer exists fails the duplicate with the general
                       // refusal.
                       if (rs->isEOF())
                           return false;
                       Values all;
                       for (const QString &column : columnsOf(table))
                           all.append({column, rs->value(column)});
                       rs->Close();
                       if (!insertRow(table, all + created))
                           return false;
                       return storeInto(table, copy, values, out);
                   });
}

// The second step of an add: the new row takes values; a refusal says the changes were not
// written.
bool World::storeInto(const QString &table, const QString &name, const Values &values, Outcome &out)
{
    // Empty values leave nothing more to store; a failed write sets its own message, which perform
    // keeps in place of the refusal.
    if (values.isEmpty() || writeRow(table, name, values))
        return true;
    out.message = QStringLiteral("The changes to ") + name + QStringLiteral(" could not be written to the world.");
    return false;
}

Outcome World::deleteRecord(const QString &table, const QString &name, References references)
{
    // With Remove, the label counts the references once they are known, before the windows and
    // the history are told of the change.
    const QString label = QStringLiteral("Delete ") + kindOf(table) + QLatin1Char(' ') + name;
    return perform(label, table, name + QStringLiteral(" could not be deleted from the world."), [&](Outcome &o) {
        // Every row of the name is deleted, not only the first, unlike the lookups that use limit
        // 1.
        if (!m_db->SQLWrite("delete from " + quoted(table) + " where Name=?", {}, {name}))
            return false;
        // With Leave, references to the name stay in other records as they were.
        if (references == References::Leave)
            return true;
        Q_EMIT namesChanging(table, name, QString(), true);
        const Globals::Carried carried = Globals::removeEverywhere(*m_db, table, name);
        o.report = carried.report;
        o.changes.namesCarried = true;
        o.changes.carriedTables = carried.tables;
        // The count is the number of report entries, as in "Delete Elf and remove 3 references";
        // finish keeps this label because a label is already set.
        const int count = int(carried.report.size());
        o.changes.label = QStringLiteral("Delete ") + name + QStringLiteral(" and remove ") + QString::number(count)
                          + (count == 1 ? QStringLiteral(" reference") : QStringLiteral(" references"));
        return carried.ok;
    });
}

Outcome World::storeSettings(const Values &settings, const QString &changed)
{
    return perform(QStringLiteral("Change Settings"), QStringLiteral("MiscData"),
                   QStringLiteral("The settings could not be written to the world."), [&](Outcome &) {
                       // found marks the settings that have a row; all MiscData rows are read
                       // before any is written.
                       QVector<bool> found(settings.size(), false);
                       QVector<QPair<qint64, QString>> writes;
                       auto rs = m_db->SQLSelect(QStringLiteral("select rowid, \"key\", \"value\" from MiscData"));
                       for (; !rs->isEOF(); rs->MoveNext()) {
                           const QString key = rs->value(1);
                           int i = 0;
                           // Keys match without regard to letter case; two rows with the same key
                           // are both checked and written.
                           while (i < settings.size() && settings[i].first.compare(key, Qt::CaseInsensitive) != 0)
                               ++i;
                           if (i == settings.size())
                               continue; // rows of other keys are left as they are
                           found[i] = true;
                           // A row that already holds the value is skipped, except the key named
                           // by changed, which is written even when its value is equal.
                           if (rs->value(2) == settings[i].second
                               && settings[i].first.compare(changed, Qt::CaseInsensitive) != 0)
                               continue;
                           // Writes are gathered while reading and made after the reading ends,
                           // each by rowid.
                           writes.append({rs->value(0).toLongLong(), settings[i].second});
                       }
                       rs->Close();
                       for (const auto &[rowid, value] : std::as_const(writes)) {
                           if (!m_db->SQLWrite(QStringLiteral("update MiscData set \"value\"=? where rowid=?"), {value},
                                               {rowid}, 1))
                               return false;
                       }
                       // A world without some settings rows (a new empty world) gets them.
                       for (int i = 0; i < settings.size(); ++i) {
                           // Settings that have no row are inserted in the order given.
                           if (!found[i]
                               && !m_db->SQLWrite(QStringLiteral(
                                                      "insert into MiscData (\"key\", \"value\") values (?, ?)"),
                                                  {settings[i].first, settings[i].second}))
                               return false;
                       }
                       return true;
                   });
}

Outcome World::reorderAlignments(const QStringList &names)
{
    return perform(QStringLiteral("Reorder Alignments"), QStringLiteral("Alignments"),
                   QStringLiteral("The new order of the alignments could not be written to the world."),
                   [&](Outcome &) {
                       // The rows are read in their order; each name takes the next row's place.
                       QVector<qint64> rowids;
                       QStringList stored;
                       // Rows are taken in rowid order, so the rowids themselves hold the order of
                       // the alignments.
                       auto rs = m_db->SQLSelect(QStringLiteral("select rowid, Name from Alignments order by rowid"));
                       for (; !rs->isEOF(); rs->MoveNext()) {
                           rowids << rs->value(0).toLongLong();
                           stored << rs->value(1);
                       }
                       rs->Close();
                       // names must name each row once: a different count fails, and so does a
                       // name with no untaken row. Names are compared with exact letter case here.
                       if (stored.size() != names.size())
                           return false;
                       // Rows 1 Good, 2 Neutral and 3 Evil with names Evil, Good, Neutral give
                       // from {3, 1, 2}.
                       QVector<qint64> from(names.size(), 0); // the row each place takes
                       QVector<bool> taken(stored.size(), false);
                       for (int i = 0; i < names.size(); ++i) {
                           int j = 0;
                           while (j < stored.size() && (taken[j] || stored[j] != names[i]))
                               ++j;
                           if (j == stored.size())
                               return false;
                           taken[j] = true;
                           from[i] = rowids[j];
                       }
                       // Rows that move go out of the way first (negative rowids are free), then
                       // into their places.
                       const QString move = QStringLiteral("update Alignments set rowid=? where rowid=?");
                       // Continuing the example, rows 3, 1 and 2 first move to -1, -2 and -3, then
                       // to 1, 2 and 3. A single move would need a rowid that another row still
                       // holds.
                       for (int i = 0; i < from.size(); ++i) {
                           if (from[i] != rowids[i] && !m_db->SQLWrite(move, {-1 - i}, {from[i]}, 1))
                               return false;
                       }
                       for (int i = 0; i < from.size(); ++i) {
                           if (from[i] != rowids[i] && !m_db->SQLWrite(move, {rowids[i]}, {-1 - i}, 1))
                               return false;
                       }
                       return true;
                   });
}

Outcome World::addAbility(const QString &name, const Values &values)
{
    return perform(QStringLiteral("Add Ability ") + name, QStringLiteral("Abilities"),
                   name + QStringLiteral(" could not be added to the world."), [&](Outcome &) {
                       // The new ability goes last: past the number of rows and past the highest
                       // stored position, so that it never shares a position.
                       int position = 1;
                       auto rs = m_db->SQLSelect(
                           QStringLiteral("select count(*), max(cast(Position as integer)) from Abilities"));
                       if (!rs->isEOF())
                           position = qMax(rs->value(0).toInt() + 1, rs->value(1).toInt() + 1);
                       rs->Close();
                       Values row{{QStringLiteral("Name"), name},
                                  {QStringLiteral("Position"), QString::number(position)}};
                       // values come after Name and Position, so a Name or Position among them
                       // wins in planFor.
                       return insertRow(QStringLiteral("Abilities"), row + values);
                   });
}

Outcome World::reorderAbilities(const QStringList &names)
{
    return perform(QStringLiteral("Reorder Abilities"), QStringLiteral("Abilities"),
                   QStringLiteral("The new order of the abilities could not be written to the world."), [&](Outcome &) {
                       // names must name every row once; each name takes the next untaken row of
                       // that name, and only positions that change are written.
                       QVector<qint64> rowids;
                       QStringList stored;
                       QStringList positions;
                       auto rs = m_db->SQLSelect(QStringLiteral("select rowid, Name, Position from Abilities"));
                       for (; !rs->isEOF(); rs->MoveNext()) {
                           rowids << rs->value(0).toLongLong();
                           stored << rs->value(1);
                           positions << rs->value(2);
                       }
                       rs->Close();
                       if (stored.size() != names.size())
                           return false;
                       QVector<bool> taken(stored.size(), false);
                       // Names match here without regard to letter case; the rows need no order,
                       // because Position holds the order.
                       for (int i = 0; i < names.size(); ++i) {
                           int j = 0;
                           while (j < stored.size()
                                  && (taken[j] || stored[j].compare(names[i], Qt::CaseInsensitive) != 0))
                               ++j;
                           if (j == stored.size())
                               return false;
                           taken[j] = true;
                           // Positions are compared as text, so a stored "01" in place 1 is
                           // rewritten as 1.
                           if (positions[j] == QString::number(i + 1))
                               continue;
                           if (!m_db->SQLWrite(QStringLiteral("update Abilities set Position=? where rowid=?"),
                                               {qlonglong(i + 1)}, {rowids[j]}, 1))
                               return false;
                       }
                       return true;
                   });
}

Outcome World::storeTable(const QString &name, int rows, int columns, const QString &data)
{
    return perform(QStringLiteral("Save Table ") + name, QStringLiteral("Tables"),
                   QStringLiteral("The table ") + name + QStringLiteral(" could not be written to the world."),
                   [&](Outcome &) {
                       const Values values{{QStringLiteral("rows"), QString::number(rows)},
                                           {QStringLiteral("columns"), QString::number(columns)},
                                           {QStringLiteral("data"), data}};
                       // A table not yet stored is inserted with its name; one already stored has
                       // its rows, columns and data rewritten.
                       if (rowidOf(QStringLiteral("Tables"), name) == 0)
                           return insertRow(QStringLiteral("Tables"), Values{{QStringLiteral("Name"), name}} + values);
                       return writeRow(QStringLiteral("Tables"), name, values);
                   });
}

Outcome World::restoreRecovered()
{
    Outcome out;
    out.message = QStringLiteral("The changes could not be restored.");
    // With nothing to restore, the refusal is returned and the fold is left as it was.
    if (!m_db->hasRecoverableChanges())
        return out;
    m_fold.clear();
    m_recording = true;
    // Restoring does not go through beginOperation, but its row events are recorded the same way
    // and become the change set.
    const bool ok = m_db->RestoreRecoverable();
    m_recording = false;
    if (!ok) {
        m_fold.clear();
        return out;
    }
    // No single table is named, since the restored rows can be in any table; each row carries its
    // own.
    finish(out, QStringLiteral("Restore Unsaved Changes"), QString());
    return out;
}

platform::Database::CommitResult World::save()
{
    const auto result = m_db->Commit();
    using R = platform::Database::CommitResult;
    // saved is emitted for Ok, Incomplete and RolledBack alike; any other result sends nothing.
    if (result == R::Ok || result == R::Incomplete || result == R::RolledBack)
        Q_EMIT saved();
    return result;
}

} // namespace store
