#pragma once

// The open world: the only thing that writes it.
//
// Every change a user can make is one operation here. An operation happens whole or not at
// all, binds every value it writes, and gives an Outcome: done, or refused with the message the
// user reads, and the change set of every row it wrote. Windows never write; they call an
// operation and show its outcome, and they learn of every change, their own and others', from
// the `changed` notice that each operation sends with its change set.

#include "platform/Database.h"
#include "store/ChangeSet.h"

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace store {

// A record's values as a window edits them: column and text, in order. Columns the table does
// not have are left out.
using Values = QVector<QPair<QString, QString>>;

struct Outcome
{
    bool done = false;
    // Why the operation was refused, in the words the user reads.
    QString message;
    // The change report of a rename carried into other records or of a removal of a name: one
    // line per record rewritten.
    QStringList report;
    ChangeSet changes;

    explicit operator bool() const { return done; }
};

struct ImportRows;

class World : public QObject
{
    Q_OBJECT
public:
    explicit World(QObject *parent = nullptr);
    ~World() override;
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    // The connection, for reading. Only the world's own modules write through it.
    platform::Database &database() { return *m_db; }
    const platform::Database &database() const { return *m_db; }
    bool isOpen() const { return m_db->isConnected(); }
    bool isReadOnly() const { return m_db->isReadOnly(); }

    // ---- records (every table whose rows have a Name) -------------------------------------

    // Stores values into the record called name. When the values rename it (a Name other than
    // name, beyond letter case), the new name is carried into every record that names it, and
    // the outcome's report lists them.
    Outcome updateRecord(const QString &table, const QString &name, const Values &values);
    // Adds a record made with the values of created (its Name among them), then stores values
    // into it: a record the world refuses to make is "could not be added", one it refuses to
    // take the values into is "changes could not be written", and neither leaves a row.
    Outcome addRecord(const QString &table, const Values &created, const Values &values = {});
    // Adds a copy of every column of the record source with the values of created put over it
    // (the copy's Name among them), then stores values into the copy, refused as addRecord is.
    Outcome duplicateRecord(const QString &table, const QString &source, const Values &created,
                            const Values &values = {});
    enum class References { Leave, Remove };
    // Deletes the record called name (every row of that name); with Remove, also takes the name
    // out of every record that names it, and the outcome's report lists them.
    Outcome deleteRecord(const QString &table, const QString &name, References references);

    // ---- the main window ------------------------------------------------------------------

    // Writes the settings (key and value rows of MiscData). Only values that differ from the
    // stored ones are written, and changed (a key) even when it does not differ, so that an
    // earlier failed write of it is superseded. A missing key is added.
    Outcome storeSettings(const Values &settings, const QString &changed = QString());
    // Puts the alignments in the order of names (the rows' own order): the rows keep their
    // values and move; names must name every row once.
    Outcome reorderAlignments(const QStringList &names);
    // Adds an ability after the last one (its position past every stored position).
    Outcome addAbility(const QString &name, const Values &values);
    // Numbers the abilities' positions 1, 2, ... in the order of names.
    Outcome reorderAbilities(const QStringList &names);

    // ---- grid tables ----------------------------------------------------------------------

    // Stores a grid table's size and cells, adding the table when there is none of that name.
    Outcome storeTable(const QString &name, int rows, int columns, const QString &data);

    // ---- tag scripts (store/WorldScriptOps.cpp) and new worlds (store/WorldCreation.cpp) ----

    // Stores script into one tag section column of the record called name. Refused when column
    // is not a section of the table's records (WorldReferences::scriptSectionsOf) or there is no
    // such record; nothing else of the record is written.
    Outcome storeScript(const QString &table, const QString &name, const QString &column, const QString &script);
    // Deletes every row of every table: a copied world becomes an empty one.
    Outcome emptyTables();

    // ---- imports (store/WorldImport.cpp) ------------------------------------------------------

    // Brings rows into table as store/RecordImport.h plans it: new records added, matched ones
    // changed in the columns that differ. Refused whole, with the first reason, when the plan
    // refuses a column or a row.
    Outcome importRecords(const QString &table, const ImportRows &rows);
    // ---- the history (store/WorldReplay.cpp) ----------------------------------------------

    // Puts every row a done operation's change set changed back as it was before the operation
    // (undo) or again as the operation left it (redo), by rowid, with the values and types it
    // held: an operation of its own, whole or not at all, labelled "Undo " or "Redo " and the
    // step's label, whose change set is marked replayed. Refused, with nothing written, on a
    // world that cannot be written and when a row the step changed no longer holds what the
    // step left (something outside the history changed it since): the message names the record.
    Outcome undoStep(const ChangeSet &step);
    Outcome redoStep(const ChangeSet &step);

    // ---- the recovery journal and saving --------------------------------------------------

    // Puts back the writes an earlier run left in the recovery journal, as one change.
    Outcome restoreRecovered();
    // Makes every change since the last save durable (see Database::Commit).
    platform::Database::CommitResult save();

    // While a hold is alive, notices are kept and sent, in order, when the last hold ends: a
    // window finishes showing its own change before the other windows hear of it.
    class NoticeHold
    {
    public:
        explicit NoticeHold(World *world);
        ~NoticeHold();
        NoticeHold(const NoticeHold &) = delete;
        NoticeHold &operator=(const NoticeHold &) = delete;

    private:
        World *m_world;
    };

    // The singular name of a table's records in a change's label ("Alignment", "Spell Type").
    static QString kindOf(const QString &table);

Q_SIGNALS:
    // A record of table is being renamed to newName, or (removing) its name taken out of the
    // records that name it: sent inside the operation, before those records are rewritten, so
    // that a window holding unsaved edits can carry the change into its form once `changed`
    // arrives.
    void namesChanging(const QString &table, const QString &oldName, const QString &newName, bool removing);
    // An operation changed the world.
    void changed(const store::ChangeSet &changes);
    // The changes since the last save were made durable.
    void saved();

private:
    Outcome perform(const QString &label, const QString &table, const QString &refusal,
                    const std::function<bool(Outcome &)> &body);
    void finish(Outcome &out, const QString &label, const QString &table);
    Outcome replay(const ChangeSet &step, bool backwards);
    void notify(const ChangeSet &changes);
    void release();
    QStringList columnsOf(const QString &table);
    // The rowid of the first record called name, or 0.
    qint64 rowidOf(const QString &table, const QString &name);
    // Writes values into the first record called name; false when there is none or the engine
    // refused it.
    bool writeRow(const QString &table, const QString &name, const Values &values);
    bool insertRow(const QString &table, const Values &values);
    bool storeInto(const QString &table, const QString &name, const Values &values, Outcome &out);
    struct WritePlan
    {
        QStringList given; // the column names of the values, as given
        QString sql;       // "" for an update of no column of the table
        QVector<int> from; // the value each parameter takes
    };
    const WritePlan *planFor(const QString &table, const Values &values, bool insert);

    std::unique_ptr<platform::Database> m_db;
    bool m_recording = false;
    ChangeFold m_fold;
    QHash<QString, QStringList> m_columns;
    QHash<QString, WritePlan> m_plans; // the last plan of each table, updates and inserts
    int m_holds = 0;
    QVector<ChangeSet> m_held;
};

} // namespace store

namespace Globals {
// The open world (owned by the main window), or nullptr when no world is open.
extern store::World *world;
} // namespace Globals
