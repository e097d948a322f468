#pragma once

// How the windows keep each other current. A window that changes a table announces it with one
// of the signals below; every open window that shows a list of that table connects the signal
// to its own list filler when it is built, with a member-function pointer that the compiler
// checks. A window that is closed (and so deleted) is disconnected by itself.
//
//     connect(&WorldChanges::instance(), &WorldChanges::racesChanged, this, &winLanguages::ShowRaces);

#include <QObject>
#include <QStringList>

class WorldChanges : public QObject
{
    Q_OBJECT
public:
    static WorldChanges &instance();
    // Emits recordsRewritten: after every rename or delete that may have carried names, also
    // when no stored record named the record (an unsaved form may have).
    static void announceRewritten(const QStringList &tables) { Q_EMIT instance().recordsRewritten(tables); }

Q_SIGNALS:
    // The main window changed, reordered, added or deleted abilities or alignments.
    void abilitiesChanged();
    void alignmentsChanged();
    // A record of the table was stored, renamed, added, duplicated or deleted.
    void racesChanged();
    void classesChanged();
    void armorChanged();
    void weaponsChanged();
    void equipmentChanged();
    void deitiesChanged();
    void domainsChanged();
    void featsChanged();
    void skillsChanged();
    void languagesChanged();
    void spellsChanged();
    // The Spells editor added or deleted a spell type or a school.
    void spellTypesChanged();
    void schoolsChanged();
    // The grid tables changed (the coin types among them).
    void tablesChanged();
    // A record of table is being renamed to newName (or, when removing, its name taken out of
    // the records that name it): sent before those records are rewritten and before the change
    // of the table is announced, so that a window holding unsaved edits of such a record can
    // carry the change into its form.
    void namesChanging(const QString &table, const QString &oldName, const QString &newName, bool removing);
    // A rename or a delete rewrote names stored in records of these tables (after the change
    // of the table itself was announced).
    void recordsRewritten(const QStringList &tables);

private:
    WorldChanges() = default;
};

// The signal an editor announces its changes with.
using ChangeSignal = void (WorldChanges::*)();
