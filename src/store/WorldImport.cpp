// The world's operation that brings many records into a table at once.

#include "store/World.h"

#include "store/RecordImport.h"

namespace store {

Outcome World::importRecords(const QString &table, const ImportRows &rows)
{
    // The plan is made first, so that the label names what the operation does; nothing writes
    // between the plan and the writes.
    const ImportPlan plan = isOpen() ? planImport(*m_db, table, rows) : ImportPlan();
    if (!isOpen() || !plan.writable()) {
        Outcome out;
        out.message = isOpen() ? plan.refusal() : QStringLiteral("The import could not be written to the world.");
        return out;
    }
    const QString label = QStringLiteral("Import %1: %2 new, %3 changed")
                              .arg(kindOf(table))
                              .arg(plan.added.size())
                              .arg(plan.changed.size());
    return perform(label, table, QStringLiteral("The import could not be written to the world."), [&](Outcome &) {
        for (const ImportPlan::Write &w : plan.changed) {
            QStringList set;
            QVariantList values;
            for (const auto &[column, text] : w.values) {
                set << platform::Database::quoteIdentifier(column) + QStringLiteral("=?");
                values << text;
            }
            if (!m_db->SQLWrite(QStringLiteral("update ") + platform::Database::quoteIdentifier(table)
                                    + QStringLiteral(" set ") + set.join(QLatin1Char(','))
                                    + QStringLiteral(" where rowid=?"),
                                values, {w.rowid}, 1))
                return false;
        }
        for (const ImportPlan::Write &w : plan.added) {
            if (!insertRow(table, w.values))
                return false;
        }
        return true;
    });
}

} // namespace store
