/*
 * Helpers for a domain's spell list: the select that fills the list, optionally filtered by spell
 * type, the stored spell names that the filtered list hides and the warning about them, and the
 * bar list to store. Every name comparison here ignores letter case, through containsName.
 */
#include "store/DomainSpells.h"

#include "store/Globals.h"
#include "store/StoredForms.h"

namespace DomainSpells {

namespace {
bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}
} // namespace

QString allSpellTypes()
{
    return QStringLiteral("All Spell Types");
}

QString spellListSelect(const QString &spellType, QVariantList &params)
{
    params.clear();
    // An empty type means no filter and no bound parameter; params was cleared above, so it stays
    // empty.
    if (spellType.isEmpty())
        return QStringLiteral("select Name from spells order by Name");
    // A type "a_b" binds the pattern "%a\_b%", which matches Types containing that text literally
    // anywhere.
    params << QStringLiteral("%") + Globals::LikeEscape(spellType) + QStringLiteral("%");
    return QStringLiteral("select Name from spells where Types like ? escape '\\' order by Name");
}

QStringList hiddenSpells(const QString &stored, const QStringList &shown)
{
    QStringList hidden;
    const QStringList entries = StoredForms::barItems(stored);
    for (const QString &entry : entries) {
        // Empty entries are skipped, so stray separators add no lines to the warning.
        if (!entry.isEmpty() && !containsName(shown, entry))
            hidden << entry;
    }
    return hidden;
}

QString hiddenSpellsWarning(const QStringList &hidden)
{
    if (hidden.isEmpty())
        return QString();
    QString report;
    for (const QString &name : hidden)
        report += name + QLatin1Char('\r');
    return QStringLiteral("The following spell(s) are associated with this domain but are not shown in the current "
                          "spell list. You may need to change the Show popup menu")
           + QLatin1Char('\r') + report;
}

QString storedSpells(const QStringList &allSpells, const QStringList &rows, const QStringList &checked,
                     const QString &stored)
{
    QStringList names;
    for (const QString &spell : allSpells) {
        // A spell that is a row keeps its check mark, and a spell the filter hides keeps its
        // stored state. Stored names missing from allSpells are dropped, since only allSpells is
        // walked.
        const bool keep = containsName(rows, spell) ? containsName(checked, spell)
                                                    : StoredForms::barContains(stored, spell);
        if (keep)
            names << spell;
    }
    return StoredForms::barList(names);
}

} // namespace DomainSpells
