// The world's operation on the tag scripts of a record.

#include "store/World.h"

#include "store/WorldReferences.h"

namespace store {

Outcome World::storeScript(const QString &table, const QString &name, const QString &column, const QString &script)
{
    return perform(QStringLiteral("Update Tags of ") + kindOf(table) + QLatin1Char(' ') + name, table,
                   QStringLiteral("The tags could not be written to the world."), [&](Outcome &) {
                       // Only a section column is ever written, under the name the table gives it.
                       bool section = false;
                       for (const WorldReferences::ScriptSection &s : WorldReferences::scriptSectionsOf(table))
                           section = section || s.column.compare(column, Qt::CaseInsensitive) == 0;
                       QString stored;
                       for (const QString &c : columnsOf(table)) {
                           if (c.compare(column, Qt::CaseInsensitive) == 0)
                               stored = c;
                       }
                       if (!section || stored.isEmpty())
                           return false;
                       return writeRow(table, name, {{stored, script}});
                   });
}

} // namespace store
