/*
 * read splits the stored text into entries through StoredForms, puts the three recognised keys
 * into fields and keeps every other entry as text in others. write puts the recognised entries
 * first, then others unchanged, so entries the editor does not know survive a read followed by a
 * write.
 */
#include "store/FeatBenefits.h"

#include "store/StoredForms.h"

namespace FeatBenefits {

namespace {
const QString kHitBonus = QStringLiteral("Hit Bonus");
const QString kDamageBonus = QStringLiteral("Dmg Bonus");
const QString kHitPoints = QStringLiteral("Hit Point");
const QString kHitPointsAlso = QStringLiteral("Hit Points");

bool sameKey(const QString &key, const QString &known)
{
    return key.compare(known, Qt::CaseInsensitive) == 0;
}

void addEntry(StoredForms::List &out, const QString &key, const QString &value)
{
    // Because "" and "0" write nothing, a stored "Hit Bonus:0" is read as "0" but is not written
    // back.
    if (value.isEmpty() || value == QLatin1String("0"))
        return;
    out.elements << StoredForms::writeEntry({key, value, false}, QChar(StoredForms::kColon));
}
} // namespace

Benefits read(const QString &stored)
{
    Benefits b;
    for (const StoredForms::Entry &entry : StoredForms::readEntries(stored, QChar(StoredForms::kColon)).entries) {
        if (entry.name.isEmpty() && entry.bare)
            continue; // a doubled "|"
        // An entry with no ":" is kept as its name alone, while an unknown keyed entry is written
        // back as key, ":" and value.
        if (entry.bare)
            b.others << entry.name;
        else if (sameKey(entry.name, kHitBonus))
            b.hitBonus = entry.value;
        else if (sameKey(entry.name, kDamageBonus))
            b.damageBonus = entry.value;
        else if (sameKey(entry.name, kHitPoints) || sameKey(entry.name, kHitPointsAlso))
            b.hitPoints = entry.value;
        else
            b.others << StoredForms::writeEntry(entry, QChar(StoredForms::kColon));
    }
    return b;
}

QString write(const Benefits &b)
{
    StoredForms::List out;
    addEntry(out, kHitBonus, b.hitBonus);
    addEntry(out, kDamageBonus, b.damageBonus);
    addEntry(out, kHitPoints, b.hitPoints);
    // The other entries always come after the three recognised ones in the stored text.
    out.elements += b.others;
    return StoredForms::writeList(out, QChar(StoredForms::kBar));
}

} // namespace FeatBenefits
