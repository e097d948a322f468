#include "store/World.h"

#include "store/Globals.h"
#include "store/Renames.h"

#include <QDir>
#include <QFileInfo>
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

World::World(QObject *parent) : QObject(parent), m_db(std::make_unique<platform::Database>())
{
    m_db->setRowObserver([this](const RowChange &change) {
        if (m_recording)
            m_rows.append(change);
    });
}

World::~World()
{
    m_db->setRowObserver(nullptr);
}

QString World::name() const
{
    return QFileInfo(m_db->file()).absoluteDir().dirName();
}

QString World::kindOf(const QString &table)
{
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
template<class Body>
Outcome World::perform(const QString &label, const QString &table, const QString &refusal, Body body)
{
    Outcome out;
    out.message = refusal;
    if (!m_db->isConnected() || !m_db->beginOperation())
        return out;
    m_rows.clear();
    m_recording = true;
    bool ok = body(out);
    ok = m_db->endOperation(ok) && ok;
    m_recording = false;
    QVector<RowChange> rows = std::exchange(m_rows, {});
    if (!ok) {
        out.report.clear();
        out.changes = ChangeSet();
        return out;
    }
    out.done = true;
    out.message.clear();
    out.changes.label = label;
    out.changes.table = table;
    out.changes.rows = std::move(rows);
    for (const RowChange &r : std::as_const(out.changes.rows)) {
        if (!out.changes.columns.contains(r.table))
            out.changes.columns.insert(r.table, columnsOf(r.table));
    }
    notify(out.changes);
    return out;
}

void World::notify(const ChangeSet &changes)
{
    if (changes.isEmpty())
        return;
    if (m_holds > 0) {
        m_held.append(changes);
        return;
    }
    Q_EMIT changed(changes);
}

World::NoticeHold::NoticeHold(World *world) : m_world(world)
{
    if (m_world)
        ++m_world->m_holds;
}

World::NoticeHold::~NoticeHold()
{
    if (m_world && --m_world->m_holds == 0)
        m_world->release();
}

void World::release()
{
    const QVector<ChangeSet> held = std::exchange(m_held, {});
    for (const ChangeSet &changes : held)
        Q_EMIT changed(changes);
}

QStringList World::columnsOf(const QString &table)
{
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
    return rs->isEOF() ? 0 : rs->value(0).toLongLong();
}

bool World::writeRow(const QString &table, qint64 rowid, const Values &values)
{
    const QStringList known = columnsOf(table);
    QStringList sets;
    QVariantList params;
    QStringList seen;
    // The last value given for a column wins, as assignments to a record's field did.
    for (int i = int(values.size()) - 1; i >= 0; --i) {
        const auto &[column, text] = values[i];
        bool found = false;
        QString stored;
        for (const QString &k : known) {
            if (k.compare(column, Qt::CaseInsensitive) == 0) {
                found = true;
                stored = k;
                break;
            }
        }
        if (!found || seen.contains(stored))
            continue;
        seen << stored;
        sets.prepend(quoted(stored) + QStringLiteral("=?"));
        params.prepend(text);
    }
    if (sets.isEmpty())
        return true;
    return m_db->SQLWrite("update " + quoted(table) + " set " + sets.join(QLatin1Char(',')) + " where rowid=?",
                          params, {rowid}, 1);
}

bool World::insertRow(const QString &table, const Values &values)
{
    const QStringList known = columnsOf(table);
    if (known.isEmpty())
        return false;
    QStringList names;
    QStringList marks;
    QVariantList params;
    QHash<QString, int> at; // column -> index in names, so that the last value given wins
    for (const auto &[column, text] : values) {
        QString stored;
        for (const QString &k : known) {
            if (k.compare(column, Qt::CaseInsensitive) == 0) {
                stored = k;
                break;
            }
        }
        if (stored.isEmpty())
            continue;
        auto it = at.constFind(stored);
        if (it != at.constEnd()) {
            params[*it] = text;
            continue;
        }
        at.insert(stored, int(names.size()));
        names << quoted(stored);
        marks << QStringLiteral("?");
        params << text;
    }
    const QString sql = names.isEmpty() ? "insert into " + quoted(table) + " default values"
                                        : "insert into " + quoted(table) + " (" + names.join(QLatin1Char(','))
            + ") values (" + marks.join(QLatin1Char(',')) + ")";
    return m_db->SQLWrite(sql, params);
}

namespace {

QString nameIn(const Values &values)
{
    QString name;
    for (const auto &[column, text] : values) {
        if (column.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            name = text;
    }
    return name;
}

} // namespace

Outcome World::updateRecord(const QString &table, const QString &name, const Values &values)
{
    const QString newName = values.isEmpty() ? name : nameIn(values);
    const bool renamed = !newName.isEmpty() && name.compare(newName, Qt::CaseInsensitive) != 0;
    const QString shown = newName.isEmpty() ? name : newName;
    const QString label = renamed ? QStringLiteral("Rename ") + name + QStringLiteral(" to ") + newName
                                  : QStringLiteral("Update ") + kindOf(table) + QLatin1Char(' ') + shown;
    return perform(label, table, QStringLiteral("The changes to ") + shown + QStringLiteral(" could not be written to the world."),
                   [&](Outcome &out) {
                       const qint64 rowid = rowidOf(table, name);
                       if (rowid == 0 || !writeRow(table, rowid, values))
                           return false;
                       if (!renamed)
                           return true;
                       Q_EMIT namesChanging(table, name, newName, false);
                       const Globals::Carried carried = Globals::renameEverywhere(*m_db, table, name, newName);
                       out.report = carried.report;
                       out.changes.namesCarried = true;
                       out.changes.carriedTables = carried.tables;
                       return carried.ok;
                   });
}

Outcome World::addRecord(const QString &table, const Values &values)
{
    const QString name = nameIn(values);
    return perform(QStringLiteral("Add ") + kindOf(table) + QLatin1Char(' ') + name, table,
                   name + QStringLiteral(" could not be added to the world."),
                   [&](Outcome &) { return insertRow(table, values); });
}

Outcome World::duplicateRecord(const QString &table, const QString &source, const Values &values)
{
    const QString copy = nameIn(values);
    return perform(QStringLiteral("Duplicate ") + kindOf(table) + QLatin1Char(' ') + source, table,
                   copy + QStringLiteral(" could not be added to the world."), [&](Outcome &) {
                       auto rs = m_db->SQLSelect("select * from " + quoted(table) + " where Name=? limit 1", {source});
                       if (rs->isEOF())
                           return false;
                       Values all;
                       for (const QString &column : columnsOf(table))
                           all.append({column, rs->value(column)});
                       rs->Close();
                       return insertRow(table, all + values);
                   });
}

Outcome World::deleteRecord(const QString &table, const QString &name, References references)
{
    // The label counts the references once they are known; it is set after the body.
    QString label = QStringLiteral("Delete ") + kindOf(table) + QLatin1Char(' ') + name;
    Outcome out = perform(label, table, name + QStringLiteral(" could not be deleted from the world."), [&](Outcome &o) {
        if (!m_db->SQLWrite("delete from " + quoted(table) + " where Name=?", {}, {name}))
            return false;
        if (references == References::Leave)
            return true;
        Q_EMIT namesChanging(table, name, QString(), true);
        const Globals::Carried carried = Globals::removeEverywhere(*m_db, table, name);
        o.report = carried.report;
        o.changes.namesCarried = true;
        o.changes.carriedTables = carried.tables;
        return carried.ok;
    });
    if (out && references == References::Remove) {
        const int count = int(out.report.size());
        out.changes.label = QStringLiteral("Delete ") + name + QStringLiteral(" and remove ") + QString::number(count)
            + (count == 1 ? QStringLiteral(" reference") : QStringLiteral(" references"));
    }
    return out;
}

Outcome World::storeSettings(const Values &settings, const QString &changed)
{
    return perform(QStringLiteral("Change Settings"), QStringLiteral("MiscData"),
                   QStringLiteral("The settings could not be written to the world."), [&](Outcome &) {
                       QVector<bool> found(settings.size(), false);
                       QVector<QPair<qint64, QString>> writes;
                       auto rs = m_db->SQLSelect(QStringLiteral("select rowid, \"key\", \"value\" from MiscData"));
                       for (; !rs->isEOF(); rs->MoveNext()) {
                           const QString key = rs->value(1);
                           int i = 0;
                           while (i < settings.size() && settings[i].first.compare(key, Qt::CaseInsensitive) != 0)
                               ++i;
                           if (i == settings.size())
                               continue; // rows of other keys are left as they are
                           found[i] = true;
                           if (rs->value(2) == settings[i].second && settings[i].first.compare(changed, Qt::CaseInsensitive) != 0)
                               continue;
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
                           if (!found[i]
                               && !m_db->SQLWrite(QStringLiteral("insert into MiscData (\"key\", \"value\") values (?, ?)"),
                                                  {settings[i].first, settings[i].second}))
                               return false;
                       }
                       return true;
                   });
}

Outcome World::reorderAlignments(const QStringList &names)
{
    return perform(QStringLiteral("Reorder Alignments"), QStringLiteral("Alignments"),
                   QStringLiteral("The new order of the alignments could not be written to the world."), [&](Outcome &) {
                       // The rows are read in their order; each name takes the next row's place.
                       QVector<qint64> rowids;
                       QStringList stored;
                       auto rs = m_db->SQLSelect(QStringLiteral("select rowid, Name from Alignments order by rowid"));
                       for (; !rs->isEOF(); rs->MoveNext()) {
                           rowids << rs->value(0).toLongLong();
                           stored << rs->value(1);
                       }
                       rs->Close();
                       if (stored.size() != names.size())
                           return false;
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
                       Values row{{QStringLiteral("Name"), name}, {QStringLiteral("Position"), QString::number(position)}};
                       return insertRow(QStringLiteral("Abilities"), row + values);
                   });
}

Outcome World::reorderAbilities(const QStringList &names)
{
    return perform(QStringLiteral("Reorder Abilities"), QStringLiteral("Abilities"),
                   QStringLiteral("The new order of the abilities could not be written to the world."), [&](Outcome &) {
                       for (int i = 0; i < names.size(); ++i) {
                           if (!m_db->SQLWrite(QStringLiteral("update Abilities set Position=? where Name=?"),
                                               {qlonglong(i + 1)}, {names[i]}))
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
                       qint64 rowid = rowidOf(QStringLiteral("Tables"), name);
                       if (rowid == 0) {
                           if (!insertRow(QStringLiteral("Tables"), Values{{QStringLiteral("Name"), name}} + values))
                               return false;
                           return true;
                       }
                       return writeRow(QStringLiteral("Tables"), rowid, values);
                   });
}

Outcome World::restoreRecovered()
{
    Outcome out;
    out.message = QStringLiteral("The changes could not be restored.");
    if (!m_db->hasRecoverableChanges())
        return out;
    m_rows.clear();
    m_recording = true;
    const bool ok = m_db->RestoreRecoverable();
    m_recording = false;
    QVector<RowChange> rows = std::exchange(m_rows, {});
    if (!ok)
        return out;
    out.done = true;
    out.message.clear();
    out.changes.label = QStringLiteral("Restore Unsaved Changes");
    out.changes.rows = std::move(rows);
    for (const RowChange &r : std::as_const(out.changes.rows)) {
        if (!out.changes.columns.contains(r.table))
            out.changes.columns.insert(r.table, columnsOf(r.table));
    }
    notify(out.changes);
    return out;
}

Outcome World::performBody(const QString &label, const QString &table, const QString &refusal,
                           const std::function<bool(Outcome &)> &body)
{
    return perform(label, table, refusal, body);
}

platform::Database::CommitResult World::save()
{
    const auto result = m_db->Commit();
    using R = platform::Database::CommitResult;
    if (result == R::Ok || result == R::Incomplete || result == R::RolledBack)
        Q_EMIT saved();
    return result;
}

} // namespace store
