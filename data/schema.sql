-- Wendrel d20 world database schema: the tables of "Database.wkdb".
-- Every value is stored and read as text; only Abilities.Position is an
-- integer so that abilities sort numerically. Name columns compare without
-- regard to letter case. Lists inside values use the stored encodings of the
-- world format: bar lists ("Elf|Dwarf|"), positional comma lists ("3,3,3,"),
-- name=value pairs ("Elf=2|") and the flags "1" / "0".

-- General settings, one row per key: version, abilityBonusLevel,
-- abilityBonusValue, abilityModifier, bonusSpells.
CREATE TABLE "MiscData" (
    "key"   TEXT,
    "value" TEXT DEFAULT ''
);

-- Alignments in display order (the insertion order of the rows).
CREATE TABLE "Alignments" (
    "Name" TEXT COLLATE NOCASE
);

-- Abilities, listed by ascending Position (1 for the first).
CREATE TABLE "Abilities" (
    "Name"        TEXT COLLATE NOCASE,
    "Description" TEXT DEFAULT '',
    "ApplyTo"     TEXT DEFAULT '',
    "Position"    INTEGER
);

-- Equipment.
CREATE TABLE "Armor" (
    "Name"                TEXT COLLATE NOCASE,
    "Category"            TEXT DEFAULT '',
    "Armor_Bonus"         TEXT DEFAULT '',
    "Armor_Check_Penalty" TEXT DEFAULT '',
    "Max_Dex_Bonus"       TEXT DEFAULT '',
    "Spell_Failure"       TEXT DEFAULT '',
    "Speed_20"            TEXT DEFAULT '',
    "Speed_30"            TEXT DEFAULT '',
    "Weight"              TEXT DEFAULT '',
    "Cost"                TEXT DEFAULT '',
    "coinType"            TEXT DEFAULT '',
    "dateAdded"           TEXT DEFAULT '',
    "CreatedBy"           TEXT DEFAULT '',
    "dateModified"        TEXT DEFAULT '',
    "ModifiedBy"          TEXT DEFAULT ''
);

CREATE TABLE "Weapons" (
    "Name"           TEXT COLLATE NOCASE,
    "Category"       TEXT DEFAULT '',
    "weaponType"     TEXT DEFAULT '',
    "size"           TEXT DEFAULT '',
    "attackType"     TEXT DEFAULT '',
    "damage"         TEXT DEFAULT '',
    "critical"       TEXT DEFAULT '',
    "rangeIncrement" TEXT DEFAULT '',
    "qty"            TEXT DEFAULT '',
    "featUse"        TEXT DEFAULT '',
    "Weight"         TEXT DEFAULT '',
    "Cost"           TEXT DEFAULT '',
    "coinType"       TEXT DEFAULT '',
    "dateAdded"      TEXT DEFAULT '',
    "CreatedBy"      TEXT DEFAULT '',
    "dateModified"   TEXT DEFAULT '',
    "ModifiedBy"     TEXT DEFAULT ''
);

CREATE TABLE "MiscEquipment" (
    "Name"         TEXT COLLATE NOCASE,
    "Category"     TEXT DEFAULT '',
    "qty"          TEXT DEFAULT '',
    "UOM"          TEXT DEFAULT '',
    "Weight"       TEXT DEFAULT '',
    "Cost"         TEXT DEFAULT '',
    "coinType"     TEXT DEFAULT '',
    "dateAdded"    TEXT DEFAULT '',
    "CreatedBy"    TEXT DEFAULT '',
    "dateModified" TEXT DEFAULT '',
    "ModifiedBy"   TEXT DEFAULT ''
);

-- Races. The three ability lists are positional comma lists in ability
-- order; automaticLanguage is "Common|" + language + "|". The last seven
-- columns are the tag script sections.
CREATE TABLE "Races" (
    "Name"                       TEXT COLLATE NOCASE,
    "abilityMinimums"            TEXT DEFAULT '',
    "abilityMaximums"            TEXT DEFAULT '',
    "abilityModifiers"           TEXT DEFAULT '',
    "favoredClass"               TEXT DEFAULT '',
    "mbaseHeight"                TEXT DEFAULT '',
    "fbaseHeight"                TEXT DEFAULT '',
    "mHeightModifier"            TEXT DEFAULT '',
    "mbaseWeight"                TEXT DEFAULT '',
    "fbaseWeight"                TEXT DEFAULT '',
    "weightModifier"             TEXT DEFAULT '',
    "automaticLanguage"          TEXT DEFAULT '',
    "baseAC"                     TEXT DEFAULT '',
    "baseAge"                    TEXT DEFAULT '',
    "extraFeatsFirstLevel"       TEXT DEFAULT '',
    "bonusFeatsPerLevel"         TEXT DEFAULT '',
    "extraSkillPointsFirstLevel" TEXT DEFAULT '',
    "bonusSkillPointsPerLevel"   TEXT DEFAULT '',
    "dateAdded"                  TEXT DEFAULT '',
    "CreatedBy"                  TEXT DEFAULT '',
    "dateModified"               TEXT DEFAULT '',
    "ModifiedBy"                 TEXT DEFAULT '',
    "create"                     TEXT DEFAULT '',
    "sheet"                      TEXT DEFAULT '',
    "levelChange"                TEXT DEFAULT '',
    "buySection"                 TEXT DEFAULT '',
    "featsSection"               TEXT DEFAULT '',
    "skillsSection"              TEXT DEFAULT '',
    "spellsSection"              TEXT DEFAULT ''
);

-- Classes. races / ageModifier hold the allowed races (ageModifier as
-- Race=modifier| pairs); the four level columns hold 20 elements and the two
-- spell grids 200 elements (character level 1..20 by spell level 0..9):
-- spellTable the spells per day, spellsPerDay the known spells.
-- prohibitedSchools keeps the ticks of the "Prohibited Schools" list.
CREATE TABLE "Classes" (
    "Name"                TEXT COLLATE NOCASE,
    "dateAdded"           TEXT DEFAULT '',
    "CreatedBy"           TEXT DEFAULT '',
    "dateModified"        TEXT DEFAULT '',
    "ModifiedBy"          TEXT DEFAULT '',
    "abilityMinimums"     TEXT DEFAULT '',
    "alignments"          TEXT DEFAULT '',
    "races"               TEXT DEFAULT '',
    "ageModifier"         TEXT DEFAULT '',
    "classSkills"         TEXT DEFAULT '',
    "weaponProfs"         TEXT DEFAULT '',
    "armorProfs"          TEXT DEFAULT '',
    "hitDice"             TEXT DEFAULT '',
    "coinType"            TEXT DEFAULT '',
    "moneyDice"           TEXT DEFAULT '',
    "moneyMultiplier"     TEXT DEFAULT '',
    "moneyBonus"          TEXT DEFAULT '',
    "cleric"              TEXT DEFAULT '',
    "baseAttackBonus"     TEXT DEFAULT '',
    "fortSave"            TEXT DEFAULT '',
    "willSave"            TEXT DEFAULT '',
    "refSave"             TEXT DEFAULT '',
    "spellType"           TEXT DEFAULT '',
    "spellCastingAbility" TEXT DEFAULT '',
    "school"              TEXT DEFAULT '',
    "spellCastingMinimum" TEXT DEFAULT '',
    "spellTable"          TEXT DEFAULT '',
    "spellsPerDay"        TEXT DEFAULT '',
    "prohibitedSchools"   TEXT DEFAULT '',
    "create"              TEXT DEFAULT '',
    "sheet"               TEXT DEFAULT '',
    "levelChange"         TEXT DEFAULT '',
    "buySection"          TEXT DEFAULT '',
    "featsSection"        TEXT DEFAULT '',
    "skillsSection"       TEXT DEFAULT '',
    "spellsSection"       TEXT DEFAULT ''
);

-- Deities. abilityMinimums follows the abilities in alphabetical order.
CREATE TABLE "Deities" (
    "Name"             TEXT COLLATE NOCASE,
    "alignment"        TEXT DEFAULT '',
    "alignments"       TEXT DEFAULT '',
    "Races"            TEXT DEFAULT '',
    "Classes"          TEXT DEFAULT '',
    "Domains"          TEXT DEFAULT '',
    "clericOnlyCreate" TEXT DEFAULT '',
    "abilityMinimums"  TEXT DEFAULT '',
    "dateAdded"        TEXT DEFAULT '',
    "CreatedBy"        TEXT DEFAULT '',
    "dateModified"     TEXT DEFAULT '',
    "ModifiedBy"       TEXT DEFAULT '',
    "create"           TEXT DEFAULT '',
    "sheet"            TEXT DEFAULT '',
    "levelChange"      TEXT DEFAULT '',
    "buySection"       TEXT DEFAULT '',
    "featsSection"     TEXT DEFAULT '',
    "skillsSection"    TEXT DEFAULT '',
    "spellsSection"    TEXT DEFAULT '',
    "Powers"           TEXT DEFAULT ''
);

CREATE TABLE "Domains" (
    "Name"          TEXT COLLATE NOCASE,
    "Spells"        TEXT DEFAULT '',
    "dateAdded"     TEXT DEFAULT '',
    "CreatedBy"     TEXT DEFAULT '',
    "dateModified"  TEXT DEFAULT '',
    "ModifiedBy"    TEXT DEFAULT '',
    "create"        TEXT DEFAULT '',
    "sheet"         TEXT DEFAULT '',
    "levelChange"   TEXT DEFAULT '',
    "buySection"    TEXT DEFAULT '',
    "featsSection"  TEXT DEFAULT '',
    "skillsSection" TEXT DEFAULT '',
    "spellsSection" TEXT DEFAULT '',
    "Powers"        TEXT DEFAULT ''
);

-- Feats. abilityMinimums follows the abilities in Position order; benefits
-- holds "Hit Bonus:n|", "Dmg Bonus:n|" and "Hit Point:n|" entries.
CREATE TABLE "Feats" (
    "Name"                 TEXT COLLATE NOCASE,
    "type"                 TEXT DEFAULT '',
    "selectionType"        TEXT DEFAULT '',
    "level"                TEXT DEFAULT '',
    "attackBonus"          TEXT DEFAULT '',
    "proficientWithWeapon" TEXT DEFAULT '',
    "abilityMinimums"      TEXT DEFAULT '',
    "classes"              TEXT DEFAULT '',
    "prerequisites"        TEXT DEFAULT '',
    "skills"               TEXT DEFAULT '',
    "benefits"             TEXT DEFAULT '',
    "dateAdded"            TEXT DEFAULT '',
    "CreatedBy"            TEXT DEFAULT '',
    "dateModified"         TEXT DEFAULT '',
    "ModifiedBy"           TEXT DEFAULT ''
);

CREATE TABLE "Skills" (
    "Name"          TEXT COLLATE NOCASE,
    "keyAbility"    TEXT DEFAULT '',
    "trainedOnly"   TEXT DEFAULT '',
    "armorCheck"    TEXT DEFAULT '',
    "inputRequired" TEXT DEFAULT '',
    "caption"       TEXT DEFAULT '',
    "classOnly"     TEXT DEFAULT '',
    "dateAdded"     TEXT DEFAULT '',
    "CreatedBy"     TEXT DEFAULT '',
    "dateModified"  TEXT DEFAULT '',
    "ModifiedBy"    TEXT DEFAULT ''
);

-- Spells. Types holds "SpellType:level|" entries; Range, Damage and
-- Duration may hold bracketed level formulas such as [LEV*10] ft.
CREATE TABLE "Spells" (
    "Name"         TEXT COLLATE NOCASE,
    "Range"        TEXT DEFAULT '',
    "Damage"       TEXT DEFAULT '',
    "Duration"     TEXT DEFAULT '',
    "Types"        TEXT DEFAULT '',
    "Schools"      TEXT DEFAULT '',
    "Domains"      TEXT DEFAULT '',
    "dateAdded"    TEXT DEFAULT '',
    "CreatedBy"    TEXT DEFAULT '',
    "dateModified" TEXT DEFAULT '',
    "ModifiedBy"   TEXT DEFAULT ''
);

CREATE TABLE "Languages" (
    "Name"         TEXT COLLATE NOCASE,
    "Races"        TEXT DEFAULT '',
    "Classes"      TEXT DEFAULT '',
    "dateAdded"    TEXT DEFAULT '',
    "CreatedBy"    TEXT DEFAULT '',
    "dateModified" TEXT DEFAULT '',
    "ModifiedBy"   TEXT DEFAULT ''
);

CREATE TABLE "SpellTypes" (
    "Name" TEXT COLLATE NOCASE
);

CREATE TABLE "Schools" (
    "Name" TEXT COLLATE NOCASE
);

-- Grid tables of up to 20 x 20 text cells. data holds the cells in row
-- order, each followed by "|"; the table "Coins" lists the coin types in
-- column 1 below its heading row.
CREATE TABLE "Tables" (
    "Name"    TEXT COLLATE NOCASE,
    "rows"    TEXT DEFAULT '',
    "columns" TEXT DEFAULT '',
    "data"    TEXT DEFAULT ''
);
