/*
 * Returns the inserts of a small world as one SQL string, with no BEGIN or COMMIT, meant to run
 * after the world schema has created the tables. worldfile::Fixture runs it inside its own
 * transaction, and worldfile::fixtureRows extends it. Records name one another by their Name text,
 * mostly inside bar-terminated lists such as 'Elf|Half-Elf|'. Classes, Deities, Feats, Skills,
 * Spells and Languages point back at Races, Alignments, Domains, Schools and SpellTypes. Any
 * column an insert does not name takes the schema's default.
 */
#pragma once

// A small clean world in which every reference column names a record that exists, for the world
// check, search and reference tests. Each table has one or two records; the coin grid lists "gp".

#include <QString>

namespace worldfixture {

// Returns a fresh copy of the same literal on every call, so a caller can append its own
// statements to the result without affecting other callers.
inline QString cleanWorld()
{
    // The raw literal lets single quotes and markup pass unescaped. "create" is double-quoted
    // because CREATE is an SQL keyword. The Coins row stores rows '2' and columns '2' with four
    // bar-terminated cells in data, one cell for each slot of the two-by-two grid.
    return QStringLiteral(R"SQL(
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Strength', 'Muscle', 'Melee Attack|', 1);
INSERT INTO Abilities (Name, Description, ApplyTo, Position) VALUES ('Dexterity', 'Aim', 'Armor Class|', 2);
INSERT INTO Alignments (Name) VALUES ('Good');
INSERT INTO Alignments (Name) VALUES ('Evil');
INSERT INTO SpellTypes (Name) VALUES ('Arcane');
INSERT INTO Schools (Name) VALUES ('Evocation');
INSERT INTO Tables (Name, rows, columns, data) VALUES ('Coins', '2', '2', 'Coin|Value|gp|1|');
INSERT INTO Weapons (Name, Category, damage, coinType) VALUES ('Sword', 'Martial', '1d8', 'gp');
INSERT INTO Armor (Name, Category, coinType) VALUES ('Leather', 'Light', 'gp');
INSERT INTO MiscEquipment (Name, Category, coinType) VALUES ('Rope', 'Gear', 'gp');
INSERT INTO Races (Name, abilityMinimums, abilityMaximums, abilityModifiers, favoredClass, mHeightModifier,
    weightModifier, automaticLanguage, "create")
    VALUES ('Elf', '3,3,', '18,18,', '0,2,', 'Fighter', '2d10', '1d4', 'Common|Elven|', '<MISC NAME="Grace" VAR=grace>');
INSERT INTO Races (Name, abilityMinimums, favoredClass, automaticLanguage) VALUES ('Half-Elf', '3,3,', 'Any', 'Common|Common|');
INSERT INTO Classes (Name, abilityMinimums, alignments, races, ageModifier, classSkills, weaponProfs, armorProfs,
    coinType, moneyDice, spellType, spellCastingAbility, school, prohibitedSchools, baseAttackBonus, fortSave,
    willSave, refSave, spellTable, spellsPerDay, levelChange)
    VALUES ('Fighter', '13,,', 'Good|Evil|', 'Elf|Half-Elf|', 'Elf=4|Half-Elf=1|', 'Climb|', 'Normal|Martial|Sword|',
    'Light|Shield|Leather|', 'gp', '6d4', 'Arcane', 'Strength', 'Evocation', 'Evocation|',
    '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,', ',,,,,,,,,,,,,,,,,,,,', ',,,,,,,,,,,,,,,,,,,,',
    ',,,,,,,,,,,,,,,,,,,,', '', '', '<LEVEL MIN=2 MAX=20 STEP=2></LEVEL>');
INSERT INTO Classes (Name, spellType, spellCastingAbility, school) VALUES ('Wizard', 'None', 'None', 'Any');
INSERT INTO Deities (Name, alignment, alignments, Races, Classes, Domains, abilityMinimums)
    VALUES ('Sun', 'Good', 'Good|', 'Elf|', 'Fighter|', 'Light|', ',,');
INSERT INTO Domains (Name, Spells, Powers) VALUES ('Light', 'Glow|', '<MISC NAME="Shine" VAR=shine>');
INSERT INTO Feats (Name, abilityMinimums, classes, prerequisites, skills)
    VALUES ('Cleave', '13,,', 'Fighter|', 'Dodge|', 'Climb|');
INSERT INTO Feats (Name) VALUES ('Dodge');
INSERT INTO Skills (Name, keyAbility, classOnly) VALUES ('Climb', 'Strength', 'Fighter|');
INSERT INTO Skills (Name, keyAbility) VALUES ('Lore', 'None');
INSERT INTO Spells (Name, Types, Schools, Domains, Range) VALUES ('Glow', 'Arcane:1|', 'Evocation|', 'Light|', '[LEV*10] ft.');
INSERT INTO Languages (Name, Races, Classes) VALUES ('Elven', 'Elf|', 'Fighter|');
INSERT INTO Languages (Name) VALUES ('Common');
)SQL");
}

} // namespace worldfixture
