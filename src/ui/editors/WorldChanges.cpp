/*
 * Keeps one process-wide relay between the open world and the windows. follow rewires it whenever
 * a different world is opened. dispatch turns each change set into per-table signals, then
 * recordsRewritten, then changed with the whole set. namesChanging is joined signal to signal, so
 * windows hear it as soon as the world sends it, before the change set arrives.
 */
#include "ui/editors/WorldChanges.h"

#include "store/World.h"

#include <QHash>

WorldChanges &WorldChanges::instance()
{
    // A function-local static, built on first use; the constructor is private, so this is the only
    // instance every window connects to.
    static WorldChanges changes;
    return changes;
}

void WorldChanges::follow(store::World *world)
{
    WorldChanges &self = instance();
    // Both connections to the previous world are dropped before any new one is made, so its
    // notices stop even when world is null; disconnecting a connection never made does nothing.
    QObject::disconnect(self.m_changed);
    QObject::disconnect(self.m_names);
    if (!world)
        return;
    self.m_changed = connect(world, &store::World::changed, &self, &WorldChanges::dispatch);
    self.m_names = connect(world, &store::World::namesChanging, &self, &WorldChanges::namesChanging);
}

void WorldChanges::dispatch(const store::ChangeSet &changes)
{
    using Signal = void (WorldChanges::*)();
    // Keys are lower case and the table name is lowered before lookup, so any letter case matches;
    // a table with no entry gives a null pointer and sends no per-table signal.
    static const QHash<QString, Signal> signalOf{
        {QStringLiteral("miscdata"), &WorldChanges::settingsChanged},
        {QStringLiteral("abilities"), &WorldChanges::abilitiesChanged},
        {QStringLiteral("alignments"), &WorldChanges::alignmentsChanged},
        {QStringLiteral("races"), &WorldChanges::racesChanged},
        {QStringLiteral("classes"), &WorldChanges::classesChanged},
        {QStringLiteral("armor"), &WorldChanges::armorChanged},
        {QStringLiteral("weapons"), &WorldChanges::weaponsChanged},
        {QStringLiteral("miscequipment"), &WorldChanges::equipmentChanged},
        {QStringLiteral("deities"), &WorldChanges::deitiesChanged},
        {QStringLiteral("domains"), &WorldChanges::domainsChanged},
        {QStringLiteral("feats"), &WorldChanges::featsChanged},
        {QStringLiteral("skills"), &WorldChanges::skillsChanged},
        {QStringLiteral("languages"), &WorldChanges::languagesChanged},
        {QStringLiteral("spells"), &WorldChanges::spellsChanged},
        {QStringLiteral("spelltypes"), &WorldChanges::spellTypesChanged},
        {QStringLiteral("schools"), &WorldChanges::schoolsChanged},
        {QStringLiteral("tables"), &WorldChanges::tablesChanged},
    };
    // A table whose rows a carried name rewrote is told through recordsRewritten, after the
    // table the operation was on.
    for (const QString &table : changes.tables()) {
        // Example: renaming a race whose name is carried into Classes; races is the operation's
        // own table and sends racesChanged, while classes is only carried, so classesChanged is
        // skipped and Classes hears through recordsRewritten instead.
        const bool carriedOnly = table.compare(changes.table, Qt::CaseInsensitive) != 0
                                 && changes.carriedTables.contains(table, Qt::CaseInsensitive);
        if (carriedOnly)
            continue;
        if (const Signal signal = signalOf.value(table.toLower()))
            Q_EMIT(this->*signal)();
    }
    // Only when the set says names were carried, and only after every per-table signal, so the
    // lists are refilled before the rewritten records are read again.
    if (changes.namesCarried)
        Q_EMIT recordsRewritten(changes.carriedTables);
    Q_EMIT changed(changes);
}
