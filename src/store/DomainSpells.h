#pragma once

// The spells of a domain: the spell-type filter of the Domains editor's spell list, the warning
// about the domain's spells that the list does not show, and the stored list a store writes.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace DomainSpells {

// The item of the "Show" pop-up that shows every spell.
QString allSpellTypes();

// The select of the spell list: every spell, or (for a spell type) the spells whose Types
// contain the type's name anywhere. The name is a bound LIKE pattern with "%", "_" and "\"
// escaped, so it matches as typed.
QString spellListSelect(const QString &spellType, QVariantList &params);

// The entries of the stored bar list that name none of the shown rows (letter case ignored),
// in stored order; empty entries are left out.
QStringList hiddenSpells(const QString &stored, const QStringList &shown);

// The warning about hidden spells, each line ended by a carriage return; "" when none is hidden.
QString hiddenSpellsWarning(const QStringList &hidden);

// The bar list a store writes. allSpells is every spell of the world in list order; the rows
// of the spell list (which a filter may shorten) give their check marks, and a spell that is
// not a row keeps its place in the list exactly when the stored list names it. So a store
// gives the same list whatever the filter shows, and names of spells that no longer exist are
// dropped, as with no filter.
QString storedSpells(const QStringList &allSpells, const QStringList &rows, const QStringList &checked,
                     const QString &stored);

} // namespace DomainSpells
