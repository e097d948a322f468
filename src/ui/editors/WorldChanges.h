#pragma once

// How the windows keep current. The open world sends a change set after every operation; this
// turns it into one signal per table changed, and every open window that shows a list of that
// table connects the signal to its own list filler when it is built, with a member-function
// pointer that the compiler checks. A window that is closed (and so deleted) is disconnected by
// itself. Windows never send these signals themselves.
//
//     connect(&WorldChanges::instance(), &WorldChanges::racesChanged, this, &winLanguages::ShowRaces);

#include "store/ChangeSet.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

namespace store {
class World;
}

class WorldChanges : public QObject
{
    Q_OBJECT
public:
    static WorldChanges &instance();
    // Takes the notices of world (the one now open) from here on; null for none.
    static void follow(store::World *world);

Q_SIGNALS:
    // The main window changed, reordered, added or deleted abilities or alignments.
    void abilitiesChanged();
    void alignmentsChanged();
    // The main window's settings (the MiscData rows) changed.
    void settingsChanged();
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
    // of the table itself was announced); sent after every rename or removal of a name, also
    // when no stored record named it (an unsaved form may have).
    void recordsRewritten(const QStringList &tables);
    // Every change set, after the signals above.
    void changed(const store::ChangeSet &changes);

private:
    WorldChanges() = default;
    void dispatch(const store::ChangeSet &changes);
    QMetaObject::Connection m_changed;
    QMetaObject::Connection m_names;
};

// The signal an editor announces its changes with.
using ChangeSignal = void (WorldChanges::*)();
