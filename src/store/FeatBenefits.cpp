#include "store/FeatBenefits.h"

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

void writeEntry(QString &out, const QString &key, const QString &value)
{
    if (value.isEmpty() || value == QLatin1String("0"))
        return;
    out += key + QLatin1Char(':') + value + QLatin1Char('|');
}
} // namespace

Benefits read(const QString &stored)
{
    Benefits b;
    const QStringList entries = stored.split(QLatin1Char('|'));
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue; // the text after the last "|", or a doubled "|"
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            b.others << entry;
            continue;
        }
        const QString key = entry.left(colon);
        const QString value = entry.mid(colon + 1);
        if (sameKey(key, kHitBonus))
            b.hitBonus = value;
        else if (sameKey(key, kDamageBonus))
            b.damageBonus = value;
        else if (sameKey(key, kHitPoints) || sameKey(key, kHitPointsAlso))
            b.hitPoints = value;
        else
            b.others << entry;
    }
    return b;
}

QString write(const Benefits &b)
{
    QString out;
    writeEntry(out, kHitBonus, b.hitBonus);
    writeEntry(out, kDamageBonus, b.damageBonus);
    writeEntry(out, kHitPoints, b.hitPoints);
    for (const QString &entry : b.others)
        out += entry + QLatin1Char('|');
    return out;
}

} // namespace FeatBenefits
