#pragma once

// The stored form of a feat's benefits: up to three entries, each followed by "|", in the order
// hit bonus, damage bonus, hit points bonus, each present only when its value is not "0":
//
//     Hit Bonus:1|Dmg Bonus:2|Hit Point:3|
//
// Reading takes every non-empty text between "|" separators as an entry, its key the text
// before the first ":" and its value the text after it. The keys "Hit Bonus", "Dmg Bonus" and
// "Hit Point" are recognised ("Hit Points" also gives the hit points bonus), without regard to
// letter case. An entry that has another key or no ":" at all is kept as it is, so that a
// store does not drop what the editor cannot show.

#include <QString>
#include <QStringList>

namespace FeatBenefits {

struct Benefits
{
    // The values as stored ("" when the entry is absent); a later entry of the same key wins.
    QString hitBonus;
    QString damageBonus;
    QString hitPoints;
    // Entries the editor does not show, in stored order, without their "|".
    QStringList others;

    bool operator==(const Benefits &o) const
    {
        return hitBonus == o.hitBonus && damageBonus == o.damageBonus && hitPoints == o.hitPoints && others == o.others;
    }
};

Benefits read(const QString &stored);
// The three recognised entries whose value is neither "" nor "0", then the other entries.
QString write(const Benefits &benefits);

} // namespace FeatBenefits
