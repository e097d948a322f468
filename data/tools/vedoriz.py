"""Content of the template world "VeDoriz"."""

from worldkit import (Sql, write_basics, grid, auditor, tag_columns, bar, commas, nocase, script,
                      base_attack, save, spell_grid, EMPTY_GRID, check_positional)

USER = "Wendrel Team"

# The template world offers at least this much of every kind of record.
MINIMUM_COUNTS = {"MiscData": 5, "Abilities": 6, "Alignments": 9, "Races": 7, "Classes": 11,
                  "Deities": 10, "Domains": 15, "Skills": 35, "Feats": 60, "Spells": 100,
                  "SpellTypes": 6, "Schools": 8, "Languages": 8, "Armor": 15, "Weapons": 40,
                  "MiscEquipment": 60, "Tables": 3}
ADDED = "2004-03-05"
MODIFIED = "2004-06-21"
audit = auditor(ADDED, USER, MODIFIED)

ABILITIES = [
    ("Strength", "Raw muscle: lifting, swinging and breaking things.", ["Melee Attack", "Melee Damage"]),
    ("Dexterity", "Balance, reflexes and a steady aim.", ["Range Attacks", "Armor Class", "Reflex Saves"]),
    ("Constitution", "Stamina, health and staying power.", ["Hit Points", "Fortitude Saves"]),
    ("Intelligence", "Memory, reasoning and learning.", ["# Languages", "Skill Points"]),
    ("Wisdom", "Awareness, intuition and willpower.", ["Will Save"]),
    ("Charisma", "Force of personality and presence.", ["Nothing"]),
]
ABIL = [a[0] for a in ABILITIES]                    # position order
ABIL_ALPHA = nocase(ABIL)                           # name order (Deities)

ALIGNMENTS = ["Lawful Good", "Neutral Good", "Chaotic Good", "Lawful Neutral",
              "Neutral", "Chaotic Neutral", "Lawful Evil", "Neutral Evil",
              "Chaotic Evil"]
LAWFUL = ["Lawful Good", "Lawful Neutral", "Lawful Evil"]
NON_LAWFUL = [a for a in ALIGNMENTS if a not in LAWFUL]
GOOD = ["Lawful Good", "Neutral Good", "Chaotic Good"]

LANGUAGES = ["Common", "Elven", "Dwarven", "Gnomish", "Halfling", "Orcish",
             "Draconic", "Sylvan"]

SPELL_TYPES = ["Arcane", "Bard", "Cleric", "Druid", "Paladin", "Ranger"]
SCHOOLS = ["Warding", "Conjuration", "Divination", "Enchantment", "Evocation",
           "Illusion", "Necromancy", "Transmutation"]

# ---------------------------------------------------------------- equipment

ARMOR = [
    # name, category, bonus, check penalty, max dex, failure, speed20, speed30, weight, cost
    ("Padded Vest", "Light", "1", "0", "8", "5%", "20", "30", "10", "5"),
    ("Leather Jerkin", "Light", "2", "0", "6", "10%", "20", "30", "15", "10"),
    ("Studded Leather", "Light", "3", "-1", "5", "15%", "20", "30", "20", "25"),
    ("Chain Shirt", "Light", "4", "-2", "4", "20%", "20", "30", "25", "100"),
    ("Hide Coat", "Medium", "3", "-3", "4", "20%", "15", "20", "25", "15"),
    ("Scale Coat", "Medium", "4", "-4", "3", "25%", "15", "20", "30", "50"),
    ("Ring Hauberk", "Medium", "5", "-5", "2", "30%", "15", "20", "40", "150"),
    ("Breastplate", "Medium", "5", "-4", "3", "25%", "15", "20", "30", "200"),
    ("Splint Mail", "Heavy", "6", "-7", "0", "40%", "15", "20", "45", "200"),
    ("Banded Mail", "Heavy", "6", "-6", "1", "35%", "15", "20", "35", "250"),
    ("Half-Plate", "Heavy", "7", "-7", "0", "40%", "15", "20", "50", "600"),
    ("Full Plate", "Heavy", "8", "-6", "1", "35%", "15", "20", "50", "1500"),
    ("Buckler", "Shield", "1", "-1", "", "5%", "", "", "5", "15"),
    ("Round Shield", "Shield", "2", "-1", "", "15%", "", "", "10", "9"),
    ("Tower Shield", "Shield", "4", "-10", "2", "50%", "", "", "45", "30"),
]

WEAPONS = [
    # name, category, weaponType, size, attackType, damage, critical, range, qty, featUse, weight, cost, coin
    ("Dagger", "Normal", "Light", "Tiny", "Melee/Ranged", "1d4", "19-20/x2", "10 ft.", "1", "1", "1", "2", "gp"),
    ("Club", "Normal", "One-Handed", "Medium", "Melee", "1d6", "x2", "10 ft.", "1", "1", "3", "0", "gp"),
    ("Quarterstaff", "Normal", "Two-Handed", "Large", "Melee", "1d6", "x2", "", "1", "1", "4", "0", "gp"),
    ("Spear", "Normal", "Two-Handed", "Large", "Melee/Ranged", "1d8", "x3", "20 ft.", "1", "1", "6", "2", "gp"),
    ("Shortspear", "Normal", "One-Handed", "Medium", "Melee/Ranged", "1d6", "x2", "20 ft.", "1", "1", "3", "1", "gp"),
    ("Mace", "Normal", "One-Handed", "Medium", "Melee", "1d8", "x2", "", "1", "1", "8", "12", "gp"),
    ("Morningstar", "Normal", "One-Handed", "Medium", "Melee", "1d8", "x2", "", "1", "1", "8", "8", "gp"),
    ("Sickle", "Normal", "Light", "Small", "Melee", "1d6", "x2", "", "1", "1", "2", "6", "gp"),
    ("Light Crossbow", "Normal", "Ranged", "Small", "Ranged", "1d8", "19-20/x2", "80 ft.", "1", "1", "4", "35", "gp"),
    ("Heavy Crossbow", "Normal", "Ranged", "Medium", "Ranged", "1d10", "19-20/x2", "120 ft.", "1", "1", "8", "50", "gp"),
    ("Sling", "Normal", "Ranged", "Small", "Ranged", "1d4", "x2", "50 ft.", "1", "1", "0", "0", "gp"),
    ("Javelin", "Normal", "One-Handed", "Medium", "Ranged", "1d6", "x2", "30 ft.", "1", "1", "2", "1", "gp"),
    ("Dart", "Normal", "Light", "Tiny", "Ranged", "1d4", "x2", "20 ft.", "1", "1", "1", "5", "sp"),
    ("Crossbow Bolts", "Normal", "Ammunition", "Tiny", "Ranged", "", "", "", "10", "0", "1", "1", "gp"),
    ("Sling Stones", "Normal", "Ammunition", "Tiny", "Ranged", "", "", "", "10", "0", "5", "1", "sp"),
    ("Longsword", "Martial", "One-Handed", "Medium", "Melee", "1d8", "19-20/x2", "", "1", "1", "4", "15", "gp"),
    ("Shortsword", "Martial", "Light", "Small", "Melee", "1d6", "19-20/x2", "", "1", "1", "2", "10", "gp"),
    ("Battleaxe", "Martial", "One-Handed", "Medium", "Melee", "1d8", "x3", "", "1", "1", "6", "10", "gp"),
    ("Handaxe", "Martial", "Light", "Small", "Melee", "1d6", "x3", "", "1", "1", "3", "6", "gp"),
    ("Greataxe", "Martial", "Two-Handed", "Large", "Melee", "1d12", "x3", "", "1", "1", "12", "20", "gp"),
    ("Greatsword", "Martial", "Two-Handed", "Large", "Melee", "2d6", "19-20/x2", "", "1", "1", "8", "50", "gp"),
    ("Warhammer", "Martial", "One-Handed", "Medium", "Melee", "1d8", "x3", "", "1", "1", "5", "12", "gp"),
    ("Light Hammer", "Martial", "Light", "Small", "Melee/Ranged", "1d4", "x2", "20 ft.", "1", "1", "2", "1", "gp"),
    ("Flail", "Martial", "One-Handed", "Medium", "Melee", "1d8", "x2", "", "1", "1", "5", "8", "gp"),
    ("Heavy Flail", "Martial", "Two-Handed", "Large", "Melee", "1d10", "19-20/x2", "", "1", "1", "10", "15", "gp"),
    ("Falchion", "Martial", "Two-Handed", "Large", "Melee", "2d4", "18-20/x2", "", "1", "1", "8", "75", "gp"),
    ("Glaive", "Martial", "Two-Handed", "Large", "Melee", "1d10", "x3", "", "1", "1", "10", "8", "gp"),
    ("Halberd", "Martial", "Two-Handed", "Large", "Melee", "1d10", "x3", "", "1", "1", "12", "10", "gp"),
    ("Lance", "Martial", "Two-Handed", "Large", "Melee", "1d8", "x3", "", "1", "1", "10", "10", "gp"),
    ("Rapier", "Martial", "One-Handed", "Medium", "Melee", "1d6", "18-20/x2", "", "1", "1", "2", "20", "gp"),
    ("Scimitar", "Martial", "One-Handed", "Medium", "Melee", "1d6", "18-20/x2", "", "1", "1", "4", "15", "gp"),
    ("Scythe", "Martial", "Two-Handed", "Large", "Melee", "2d4", "x4", "", "1", "1", "10", "18", "gp"),
    ("Trident", "Martial", "One-Handed", "Medium", "Melee/Ranged", "1d8", "x2", "10 ft.", "1", "1", "4", "15", "gp"),
    ("Longbow", "Martial", "Ranged", "Large", "Ranged", "1d8", "x3", "100 ft.", "1", "1", "3", "75", "gp"),
    ("Shortbow", "Martial", "Ranged", "Medium", "Ranged", "1d6", "x3", "60 ft.", "1", "1", "2", "30", "gp"),
    ("Arrows", "Martial", "Ammunition", "Tiny", "Ranged", "", "", "", "20", "0", "3", "1", "gp"),
    ("Bastard Sword", "Exotic", "One-Handed", "Medium", "Melee", "1d10", "19-20/x2", "", "1", "1", "6", "35", "gp"),
    ("Dwarven Waraxe", "Exotic", "One-Handed", "Medium", "Melee", "1d10", "x3", "", "1", "1", "8", "30", "gp"),
    ("Bladed Chain", "Exotic", "Two-Handed", "Large", "Melee", "2d4", "x2", "", "1", "1", "10", "25", "gp"),
    ("Hand Crossbow", "Exotic", "Ranged", "Tiny", "Ranged", "1d4", "19-20/x2", "30 ft.", "1", "1", "2", "100", "gp"),
]

MISC = [
    # name, category, qty, uom, weight, cost, coin
    ("Backpack", "Adventuring Gear", "1", "each", "2", "2", "gp"),
    ("Bedroll", "Adventuring Gear", "1", "each", "5", "1", "sp"),
    ("Blanket", "Adventuring Gear", "1", "each", "3", "5", "sp"),
    ("Candle", "Light Sources", "1", "each", "0", "1", "cp"),
    ("Chalk", "Adventuring Gear", "1", "piece", "0", "1", "cp"),
    ("Crowbar", "Tools", "1", "each", "5", "2", "gp"),
    ("Flint and Steel", "Adventuring Gear", "1", "set", "0", "1", "gp"),
    ("Grappling Hook", "Adventuring Gear", "1", "each", "4", "1", "gp"),
    ("Hammer", "Tools", "1", "each", "2", "5", "sp"),
    ("Ink", "Writing", "1", "vial", "0", "8", "gp"),
    ("Inkpen", "Writing", "1", "each", "0", "1", "sp"),
    ("Hooded Lantern", "Light Sources", "1", "each", "2", "7", "gp"),
    ("Bullseye Lantern", "Light Sources", "1", "each", "3", "12", "gp"),
    ("Padlock", "Tools", "1", "each", "1", "20", "gp"),
    ("Manacles", "Tools", "1", "pair", "2", "15", "gp"),
    ("Steel Mirror", "Adventuring Gear", "1", "each", "0.5", "10", "gp"),
    ("Lamp Oil", "Light Sources", "1", "pint", "1", "1", "sp"),
    ("Paper", "Writing", "1", "sheet", "0", "4", "sp"),
    ("Parchment", "Writing", "1", "sheet", "0", "2", "sp"),
    ("Miner's Pick", "Tools", "1", "each", "10", "3", "gp"),
    ("Piton", "Adventuring Gear", "1", "each", "0.5", "1", "sp"),
    ("Ten-Foot Pole", "Adventuring Gear", "1", "each", "8", "2", "sp"),
    ("Iron Pot", "Cooking", "1", "each", "10", "5", "sp"),
    ("Trail Rations", "Food and Drink", "1", "day", "1", "5", "sp"),
    ("Hemp Rope", "Adventuring Gear", "50", "ft.", "10", "1", "gp"),
    ("Silk Rope", "Adventuring Gear", "50", "ft.", "5", "10", "gp"),
    ("Sack", "Containers", "1", "each", "0.5", "1", "sp"),
    ("Sealing Wax", "Writing", "1", "stick", "1", "1", "gp"),
    ("Sewing Needle", "Tools", "1", "each", "0", "5", "sp"),
    ("Signal Whistle", "Adventuring Gear", "1", "each", "0", "8", "sp"),
    ("Signet Ring", "Clothing", "1", "each", "0", "5", "gp"),
    ("Soap", "Adventuring Gear", "1", "lb.", "1", "5", "sp"),
    ("Spade", "Tools", "1", "each", "8", "2", "gp"),
    ("Spyglass", "Tools", "1", "each", "1", "1000", "gp"),
    ("Two-Person Tent", "Adventuring Gear", "1", "each", "20", "10", "gp"),
    ("Torch", "Light Sources", "1", "each", "1", "1", "cp"),
    ("Glass Vial", "Containers", "1", "each", "0", "1", "gp"),
    ("Waterskin", "Containers", "1", "each", "4", "1", "gp"),
    ("Whetstone", "Tools", "1", "each", "1", "2", "cp"),
    ("Belt Pouch", "Containers", "1", "each", "0.5", "1", "gp"),
    ("Iron Chest", "Containers", "1", "each", "25", "2", "gp"),
    ("Barrel", "Containers", "1", "each", "30", "2", "gp"),
    ("Bucket", "Containers", "1", "each", "2", "5", "sp"),
    ("Artisan's Tools", "Tools", "1", "set", "5", "5", "gp"),
    ("Climber's Kit", "Tools", "1", "set", "5", "80", "gp"),
    ("Healer's Kit", "Tools", "1", "each", "1", "50", "gp"),
    ("Thieves' Tools", "Tools", "1", "set", "1", "30", "gp"),
    ("Wooden Holy Symbol", "Religious", "1", "each", "0", "1", "gp"),
    ("Silver Holy Symbol", "Religious", "1", "each", "1", "25", "gp"),
    ("Component Pouch", "Religious", "1", "each", "2", "5", "gp"),
    ("Blank Spellbook", "Writing", "1", "each", "3", "15", "gp"),
    ("Traveler's Outfit", "Clothing", "1", "each", "5", "1", "gp"),
    ("Cold Weather Outfit", "Clothing", "1", "each", "7", "8", "gp"),
    ("Courtier's Outfit", "Clothing", "1", "each", "6", "30", "gp"),
    ("Riding Boots", "Clothing", "1", "pair", "2", "3", "gp"),
    ("Riding Horse", "Mounts", "1", "each", "", "75", "gp"),
    ("Riding Saddle", "Mounts", "1", "each", "25", "10", "gp"),
    ("Horse Feed", "Mounts", "1", "day", "10", "5", "cp"),
    ("Ale", "Food and Drink", "1", "mug", "1", "4", "cp"),
    ("Alchemist's Fire", "Alchemical", "1", "flask", "1", "20", "gp"),
]

# --------------------------------------------------------------------- races

RACE_NAMES = ["Human", "Elf", "Half-Elf", "Dwarf", "Gnome", "Halfling", "Half-Orc"]

# modifiers in ability order: Str, Dex, Con, Int, Wis, Cha
RACES = {
    "Human":    dict(mods=[0, 0, 0, 0, 0, 0], fav="Any", h=(58, 53, "2d10"), w=(120, 85, "2d4"), lang="Common", ac=10, age=15, feats=(1, 0), skills=(4, 1)),
    "Elf":      dict(mods=[0, 2, -2, 0, 0, 0], fav="Wizard", h=(53, 53, "2d6"), w=(85, 80, "1d6"), lang="Elven", ac=10, age=110, feats=(0, 0), skills=(0, 0)),
    "Half-Elf": dict(mods=[0, 0, 0, 0, 0, 0], fav="Any", h=(55, 50, "2d8"), w=(100, 80, "2d4"), lang="Elven", ac=10, age=20, feats=(0, 0), skills=(2, 0)),
    "Dwarf":    dict(mods=[0, 0, 2, 0, 0, -2], fav="Fighter", h=(45, 43, "2d4"), w=(130, 100, "2d6"), lang="Dwarven", ac=10, age=40, feats=(0, 0), skills=(0, 0)),
    "Gnome":    dict(mods=[-2, 0, 2, 0, 0, 0], fav="Bard", h=(36, 34, "2d4"), w=(40, 35, "1d2"), lang="Gnomish", ac=11, age=40, feats=(0, 0), skills=(0, 0)),
    "Halfling": dict(mods=[-2, 2, 0, 0, 0, 0], fav="Rogue", h=(32, 30, "2d4"), w=(30, 25, "1d2"), lang="Halfling", ac=11, age=20, feats=(0, 0), skills=(0, 0)),
    "Half-Orc": dict(mods=[2, 0, 0, -2, 0, -2], fav="Barbarian", h=(58, 53, "2d12"), w=(150, 110, "2d6"), lang="Orcish", ac=10, age=14, feats=(0, 0), skills=(0, 0)),
}

RACE_TAGS = {
    "Human": {
        "featsSection": ["<CHOOSE FIELD=\"Feats\" VAR=humanFeat CAPTION=\"Choose the bonus feat of your people\" TIMES=1 CANCEL=FALSE></CHOOSE>"],
        "skillsSection": ["<MATH FORMULA=\"4+[LEV]\" VAR=humanSkills PRINT=FALSE>",
                          "<GIVE FIELD=\"SkillPoints\" VAR=humanSkills CAPTION=\"Versatile learner\" CANCEL=FALSE>[humanSkills]</GIVE>"],
    },
    "Elf": {
        "create": ["<MISC NAME=\"Low-light Vision\" VAR=lowLight PRINT=TRUE>",
                   "<GIVE FIELD=\"Weapons\" NAME=\"Longsword\" CAPTION=\"Elven blade training\" CANCEL=FALSE>Longsword|Longbow|Shortbow|Rapier|</GIVE>",
                   "<SET FIELD=\"Immunities\" NAME=\"Magical Sleep\" ACTION=\"add\">Magical Sleep</SET>"],
        "sheet": ["<PRINT STYLE=\"heading\"><B>Elven Traits</B></PRINT>",
                  "<PRINT STYLE=\"body\">Sleep spells slide off you; you notice hidden doors when you pass them.</PRINT><P>"],
    },
    "Half-Elf": {
        # stored with backslash-n escapes instead of carriage returns
        "create": ["<MISC NAME=\"Elven Blood\" VAR=elvenBlood PRINT=TRUE>",
                   "<SMART ONE=\"Elf\" OTHERS=\"Human\">",
                   "<GIVE FIELD=\"Skills\" NAME=\"Diplomacy\" DEFAULT=\"2\" CANCEL=FALSE>2</GIVE>"],
    },
    "Dwarf": {
        "create": ["<MISC NAME=\"Darkvision 60 ft.\" VAR=darkvision PRINT=TRUE>",
                   "<SET FIELD=\"Speed\" NAME=\"Dwarven Gait\" ACTION=\"replace\">20</SET>"],
        "sheet": ["<PRINT STYLE=\"heading\"><U>Stonecunning</U></PRINT>",
                  "<PRINT>+2 on Search checks against unusual stonework.</PRINT><P>"],
        "buySection": ["<ADD COST=0>Dwarven Waraxe</ADD>"],
    },
    "Gnome": {
        "create": ["<IF FIELD=\"Class\" VALUE=\"Bard\">",
                   "<MSGBOX TEXT=\"Gnome bards start with a free performance skill rank.\">",
                   "<ELSE>",
                   "<MISC NAME=\"Keen Ears\" VAR=keenEars PRINT=TRUE>",
                   "<ENDIF>"],
        "spellsSection": ["<MISC NAME=\"Speak with Burrowers\" VAR=burrowers PRINT=TRUE>"],
    },
    "Halfling": {
        "levelChange": ["<LEVEL MIN=1 MAX=20 STEP=5><MATH FORMULA=\"[LEV]/5\" VAR=luck PRINT=TRUE></LEVEL>"],
    },
    "Half-Orc": {
        "create": ["<MISC NAME=\"Darkvision 60 ft.\" VAR=darkvision PRINT=TRUE>",
                   "<TABLE NAME=\"Starting Age\" ROW=7 COLUMN=2 VAR=ageBase>"],
    },
}

# ------------------------------------------------------------------- skills

SKILLS = [
    # name, key ability, trained, armor, input, caption, class only
    ("Appraise", "Intelligence", "0", "0", "0", "", []),
    ("Balance", "Dexterity", "0", "1", "0", "", []),
    ("Bluff", "Charisma", "0", "0", "0", "", []),
    ("Climb", "Strength", "0", "1", "0", "", []),
    ("Concentration", "Constitution", "0", "0", "0", "", []),
    ("Craft", "Intelligence", "0", "0", "1", "Craft Type", []),
    ("Decipher Script", "Intelligence", "1", "0", "0", "", ["Bard", "Rogue", "Wizard"]),
    ("Diplomacy", "Charisma", "0", "0", "0", "", []),
    ("Disable Device", "Intelligence", "1", "0", "0", "", []),
    ("Disguise", "Charisma", "0", "0", "0", "", []),
    ("Escape Artist", "Dexterity", "0", "1", "0", "", []),
    ("Forgery", "Intelligence", "0", "0", "0", "", []),
    ("Gather Information", "Charisma", "0", "0", "0", "", []),
    ("Handle Animal", "Charisma", "1", "0", "0", "", []),
    ("Heal", "Wisdom", "0", "0", "0", "", []),
    ("Hide", "Dexterity", "0", "1", "0", "", []),
    ("Intimidate", "Charisma", "0", "0", "0", "", []),
    ("Jump", "Strength", "0", "1", "0", "", []),
    ("Knowledge", "Intelligence", "1", "0", "1", "Field of Study", []),
    ("Listen", "Wisdom", "0", "0", "0", "", []),
    ("Move Silently", "Dexterity", "0", "1", "0", "", []),
    ("Open Lock", "Dexterity", "1", "0", "0", "", []),
    ("Perform", "Charisma", "0", "0", "1", "Performance", []),
    ("Profession", "Wisdom", "1", "0", "1", "Profession", []),
    ("Ride", "Dexterity", "0", "0", "0", "", []),
    ("Search", "Intelligence", "0", "0", "0", "", []),
    ("Sense Motive", "Wisdom", "0", "0", "0", "", []),
    ("Sleight of Hand", "Dexterity", "1", "1", "0", "", []),
    ("Speak Language", "None", "1", "0", "1", "Language", []),
    ("Spellcraft", "Intelligence", "1", "0", "0", "", ["Bard", "Cleric", "Druid", "Sorcerer", "Wizard"]),
    ("Spot", "Wisdom", "0", "0", "0", "", []),
    ("Survival", "Wisdom", "0", "0", "0", "", []),
    ("Swim", "Strength", "0", "1", "0", "", []),
    ("Tumble", "Dexterity", "1", "1", "0", "", ["Bard", "Monk", "Rogue"]),
    ("Use Rope", "Dexterity", "0", "0", "0", "", []),
]
SKILL_NAMES = [s[0] for s in SKILLS]

# ------------------------------------------------------------------ classes

ALL_RACES = RACE_NAMES
AGE_FACTOR = {"Human": 1, "Elf": 4, "Half-Elf": 1, "Dwarf": 3, "Gnome": 3, "Halfling": 2, "Half-Orc": 1}

SIMPLE_WEAPONS = ["Normal"]
CASTER_WEAPONS = ["Club", "Dagger", "Heavy Crossbow", "Light Crossbow", "Quarterstaff"]


def full_caster(s):
    return 1 if s == 0 else 2 * s - 1


def late_caster(s):
    return 2 * s if s > 0 else 1


def bard_caster(s):
    return 1 if s == 0 else 3 * s - 1


def half_caster(s):
    return None if s == 0 else 3 * s + 1


CLASSES = [
    dict(name="Fighter", hd="10", bab="good", saves=("good", "poor", "poor"),
         mins=["13", "", "", "", "", ""], aligns=ALIGNMENTS, races=ALL_RACES, age=1,
         skills=["Climb", "Handle Animal", "Intimidate", "Jump", "Ride", "Swim"],
         weapons=["Normal", "Martial"], armor=["Light", "Medium", "Heavy", "Shield"],
         money=("6d4", "10", "0"),
         tags={"featsSection": ["<LEVEL MIN=2 MAX=20 STEP=2><CHOOSE FIELD=\"Feats\" VAR=fighterFeat CAPTION=\"Choose a combat feat\" CANCEL=FALSE></CHOOSE></LEVEL>"],
               "buySection": ["<ADD COST=15>Longsword</ADD>"]}),
    dict(name="Barbarian", hd="12", bab="good", saves=("good", "poor", "poor"),
         mins=["", "", "13", "", "", ""], aligns=NON_LAWFUL, races=ALL_RACES, age=1,
         skills=["Climb", "Craft", "Handle Animal", "Intimidate", "Jump", "Listen", "Ride", "Survival", "Swim"],
         weapons=["Normal", "Martial"], armor=["Light", "Medium", "Shield"],
         money=("4d4", "10", "0"),
         tags={"create": ["<MISC NAME=\"Battle Fury\" VAR=fury PRINT=TRUE>",
                          "<SET FIELD=\"Speed\" NAME=\"Fast Movement\" ACTION=\"add\">10</SET>"],
               "levelChange": ["<MATH FORMULA=\"1+([LEV]/4)\" VAR=furyPerDay PRINT=TRUE>"]}),
    dict(name="Rogue", hd="6", bab="medium", saves=("poor", "good", "poor"),
         mins=["", "13", "", "", "", ""], aligns=ALIGNMENTS, races=ALL_RACES, age=1,
         skills=["Appraise", "Balance", "Bluff", "Climb", "Decipher Script", "Diplomacy", "Disable Device",
                 "Disguise", "Escape Artist", "Forgery", "Gather Information", "Hide", "Intimidate", "Jump",
                 "Listen", "Move Silently", "Open Lock", "Search", "Sense Motive", "Sleight of Hand", "Spot",
                 "Swim", "Tumble", "Use Rope"],
         weapons=["Normal", "Hand Crossbow", "Rapier", "Shortbow", "Shortsword"], armor=["Light"],
         money=("5d4", "10", "0"),
         tags={"levelChange": ["<LEVEL MIN=1 MAX=19 STEP=2><MISC NAME=\"Sneak Strike\" VAR=sneak PRINT=TRUE></LEVEL>"],
               "buySection": ["<ADD COST=30>Thieves' Tools</ADD>"]}),
    dict(name="Ranger", hd="8", bab="good", saves=("good", "good", "poor"),
         mins=["", "", "", "", "13", ""], aligns=ALIGNMENTS, races=ALL_RACES, age=2,
         skills=["Climb", "Heal", "Hide", "Jump", "Knowledge", "Listen", "Move Silently", "Ride", "Search",
                 "Spot", "Survival", "Swim", "Use Rope"],
         weapons=["Normal", "Martial"], armor=["Light", "Shield"],
         money=("6d4", "10", "0"), spell=("Ranger", "Wisdom", half_caster, 4, 2, 4),
         tags={"create": ["<CHOOSE FIELD=\"FavoredEnemy\" VAR=favoredEnemy CAPTION=\"Choose your favored enemy\" TIMES=1 CANCEL=FALSE>Beasts|Giants|Goblinoids|Undead|</CHOOSE>"],
               "levelChange": ["<LEVEL MIN=5 MAX=20 STEP=5><CHOOSE FIELD=\"FavoredEnemy\" VAR=favoredEnemy CAPTION=\"Choose another favored enemy\" TIMES=1 CANCEL=TRUE>Beasts|Giants|Goblinoids|Undead|</CHOOSE></LEVEL>"]}),
    dict(name="Paladin", hd="10", bab="good", saves=("good", "poor", "poor"),
         mins=["", "", "", "", "", "13"], aligns=["Lawful Good"], races=ALL_RACES, age=2,
         skills=["Concentration", "Craft", "Diplomacy", "Handle Animal", "Heal", "Knowledge", "Profession", "Ride", "Sense Motive"],
         weapons=["Normal", "Martial"], armor=["Light", "Medium", "Heavy", "Shield"],
         money=("6d4", "10", "0"), spell=("Paladin", "Wisdom", half_caster, 4, 2, 4),
         tags={"create": ["<MISC NAME=\"Sense Evil\" VAR=senseEvil PRINT=TRUE>",
                          "<MSGBOX TEXT=\"A paladin who breaks the code loses every class power.\">"],
               "sheet": ["<PRINT STYLE=\"heading\"><B>Code of Conduct</B></PRINT>"]}),
    dict(name="Cleric", hd="8", bab="medium", saves=("good", "poor", "good"),
         mins=["", "", "", "", "13", ""], aligns=ALIGNMENTS, races=ALL_RACES, age=3,
         skills=["Concentration", "Craft", "Diplomacy", "Heal", "Knowledge", "Profession", "Spellcraft"],
         weapons=["Normal"], armor=["Light", "Medium", "Heavy", "Shield"],
         money=("5d4", "10", "0"), cleric=True, spell=("Cleric", "Wisdom", full_caster, 9, 3, 4),
         tags={"create": ["<CHOOSE FIELD=\"Deity\" VAR=deity CAPTION=\"Choose your deity\" TIMES=1 CANCEL=FALSE></CHOOSE>",
                          "<CHOOSE FIELD=\"Domains\" VAR=domains CAPTION=\"Choose two domains of your deity\" TIMES=2 CANCEL=FALSE></CHOOSE>"],
               "spellsSection": ["<MISC NAME=\"Spontaneous Healing\" VAR=spontaneous PRINT=TRUE>"]}),
    dict(name="Druid", hd="8", bab="medium", saves=("good", "poor", "good"),
         mins=["", "", "", "", "13", ""], aligns=["Neutral Good", "Lawful Neutral", "Neutral", "Chaotic Neutral", "Neutral Evil"],
         races=ALL_RACES, age=3,
         skills=["Concentration", "Craft", "Diplomacy", "Handle Animal", "Heal", "Knowledge", "Listen",
                 "Profession", "Ride", "Spellcraft", "Spot", "Survival", "Swim"],
         weapons=["Club", "Dagger", "Dart", "Quarterstaff", "Scimitar", "Sickle", "Shortspear", "Sling", "Spear"],
         armor=["Light", "Medium", "Shield"],
         money=("2d4", "10", "0"), spell=("Druid", "Wisdom", full_caster, 9, 3, 4),
         tags={"create": ["<MISC NAME=\"Nature Sense\" VAR=natureSense PRINT=TRUE>",
                          "<GIVE FIELD=\"Languages\" NAME=\"Sylvan\" CAPTION=\"Secret tongue of the groves\" CANCEL=FALSE>Sylvan</GIVE>"]}),
    dict(name="Wizard", hd="4", bab="poor", saves=("poor", "poor", "good"),
         mins=["", "", "", "13", "", ""], aligns=ALIGNMENTS, races=ALL_RACES, age=3,
         skills=["Concentration", "Craft", "Decipher Script", "Knowledge", "Profession", "Spellcraft"],
         weapons=CASTER_WEAPONS, armor=[],
         money=("3d4", "10", "0"), spell=("Arcane", "Intelligence", full_caster, 9, 3, 4),
         tags={"create": ["<CHOOSE FIELD=\"Feats\" NAME=\"Scribe Scroll\" VAR=wizardFeat CAPTION=\"Bonus feat\" TIMES=1 CANCEL=FALSE>Scribe Scroll|</CHOOSE>"],
               "spellsSection": ["<MATH FORMULA=\"3+[LEV]\" VAR=spellbookSpells PRINT=FALSE>",
                                 "<CHOOSE FIELD=\"Spells\" VAR=spellbook CAPTION=\"Fill your spellbook\" TIMES=3 CANCEL=FALSE></CHOOSE>"],
               "sheet": ["<PRINT STYLE=\"body\">Spellbook pages used: <I>[spellbookSpells]</I></PRINT>"]}),
    dict(name="Sorcerer", hd="4", bab="poor", saves=("poor", "poor", "good"),
         mins=["", "", "", "", "", "13"], aligns=ALIGNMENTS, races=ALL_RACES, age=1,
         skills=["Bluff", "Concentration", "Craft", "Knowledge", "Profession", "Spellcraft"],
         weapons=["Normal"], armor=[],
         money=("3d4", "10", "0"), spell=("Arcane", "Charisma", late_caster, 9, 3, 6, True),
         tags={"create": ["<CHOOSE FIELD=\"Familiar\" VAR=familiar CAPTION=\"Choose a familiar\" TIMES=1 CANCEL=TRUE>Cat|Hawk|Owl|Raven|Toad|</CHOOSE>"]}),
    dict(name="Bard", hd="6", bab="medium", saves=("poor", "good", "good"),
         mins=["", "", "", "", "", "13"], aligns=NON_LAWFUL, races=ALL_RACES, age=2,
         skills=["Appraise", "Balance", "Bluff", "Climb", "Concentration", "Craft", "Decipher Script",
                 "Diplomacy", "Disguise", "Escape Artist", "Gather Information", "Hide", "Jump", "Knowledge",
                 "Listen", "Move Silently", "Perform", "Profession", "Sense Motive", "Sleight of Hand",
                 "Speak Language", "Spellcraft", "Swim", "Tumble", "Use Rope"],
         weapons=["Normal", "Longsword", "Rapier", "Shortbow", "Shortsword"], armor=["Light", "Shield"],
         money=("4d4", "10", "0"), spell=("Bard", "Charisma", bard_caster, 6, 3, 4, True),
         tags={"create": ["<MISC NAME=\"Lore of Many Roads\" VAR=bardLore PRINT=TRUE>"],
               "skillsSection": ["<GIVE FIELD=\"Skills\" NAME=\"Perform\" CAPTION=\"Your instrument\" DEFAULT=\"Lute\" CANCEL=TRUE>Perform</GIVE>"]}),
    dict(name="Monk", hd="8", bab="medium", saves=("good", "good", "good"),
         mins=["", "", "", "", "13", ""], aligns=LAWFUL, races=ALL_RACES, age=3,
         skills=["Balance", "Climb", "Concentration", "Craft", "Diplomacy", "Escape Artist", "Hide", "Jump",
                 "Knowledge", "Listen", "Move Silently", "Perform", "Profession", "Sense Motive", "Spot",
                 "Swim", "Tumble"],
         weapons=["Club", "Dagger", "Heavy Crossbow", "Javelin", "Light Crossbow", "Quarterstaff", "Sling"],
         armor=[],
         money=("5d4", "1", "0"),
         tags={"create": ["<SET FIELD=\"ArmorClass\" NAME=\"Inner Calm\" ACTION=\"add\">[WIS]</SET>"],
               "levelChange": ["<LEVEL MIN=3 MAX=18 STEP=3><SET FIELD=\"Speed\" NAME=\"Swift Step\" ACTION=\"add\">10</SET></LEVEL>"]}),
]
CLASS_NAMES = [c["name"] for c in CLASSES]

# ---------------------------------------------------------------- languages

LANGUAGE_ACCESS = {
    "Common": (RACE_NAMES, []),
    "Elven": (["Elf", "Half-Elf", "Human", "Gnome"], ["Wizard", "Druid"]),
    "Dwarven": (["Dwarf", "Gnome", "Human"], ["Cleric"]),
    "Gnomish": (["Gnome", "Dwarf", "Halfling"], []),
    "Halfling": (["Halfling", "Human", "Gnome"], ["Rogue"]),
    "Orcish": (["Half-Orc", "Human", "Dwarf"], ["Barbarian"]),
    "Draconic": (["Elf", "Gnome", "Half-Elf"], ["Wizard", "Sorcerer"]),
    "Sylvan": (["Elf", "Half-Elf", "Gnome"], ["Druid", "Ranger", "Bard"]),
}

# ------------------------------------------------------------------- spells

# name, school, {spell type: level}, range, damage, duration
SPELLS = [
    # Warding
    ("Arcane Ward", "Warding", {"Arcane": 1}, "Personal", "", "[LEV] minutes"),
    ("Aegis of Dawn", "Warding", {"Cleric": 1, "Paladin": 1}, "Touch", "", "[LEV*10] minutes"),
    ("Ward Against Flame", "Warding", {"Cleric": 2, "Druid": 2, "Ranger": 1}, "Touch", "", "[LEV*10] minutes"),
    ("Dispel Weave", "Warding", {"Arcane": 3, "Bard": 3, "Cleric": 3, "Druid": 4}, "[100+(LEV*10)] ft.", "", "Instantaneous"),
    ("Sanctuary Circle", "Warding", {"Cleric": 1}, "Touch", "", "[LEV] rounds"),
    ("Mind Shield", "Warding", {"Arcane": 2, "Cleric": 2}, "Touch", "", "[LEV] hours"),
    ("Granite Hide", "Warding", {"Arcane": 4, "Druid": 5}, "Touch", "", "[LEV*10] minutes"),
    ("Banishing Word", "Warding", {"Cleric": 5, "Arcane": 5}, "[25+((LEV/2)*5)] ft.", "", "Instantaneous"),
    ("Warden's Mark", "Warding", {"Ranger": 1, "Druid": 1}, "Touch", "", "[LEV] hours"),
    ("Null Field", "Warding", {"Arcane": 6, "Cleric": 8}, "10 ft.", "", "[LEV*10] minutes"),
    ("Resist Elements", "Warding", {"Arcane": 2, "Cleric": 2, "Druid": 2, "Paladin": 2, "Ranger": 1}, "Touch", "", "[LEV*10] minutes"),
    ("Hallowed Ground", "Warding", {"Cleric": 5}, "Touch", "", "24 hours"),
    ("Spell Mirror", "Warding", {"Arcane": 7}, "Personal", "", "[LEV*10] minutes"),
    # Conjuration
    ("Call Lesser Beast", "Conjuration", {"Arcane": 1, "Bard": 1, "Cleric": 1, "Druid": 1}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Call Greater Beast", "Conjuration", {"Arcane": 5, "Cleric": 5, "Druid": 5}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Knit Flesh", "Conjuration", {"Cleric": 1, "Druid": 1, "Bard": 1, "Paladin": 1, "Ranger": 2}, "Touch", "1d8+[LEV] (max 1d8+5)", "Instantaneous"),
    ("Mend Grave Wounds", "Conjuration", {"Cleric": 4, "Druid": 5, "Bard": 4}, "Touch", "4d8+[LEV] (max 4d8+20)", "Instantaneous"),
    ("Binding Vines", "Conjuration", {"Druid": 1, "Ranger": 1}, "[400+(LEV*40)] ft.", "", "[LEV] minutes"),
    ("Cloud of Ash", "Conjuration", {"Arcane": 2}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Acid Dart", "Conjuration", {"Arcane": 1}, "[25+((LEV/2)*5)] ft.", "1d3", "Instantaneous"),
    ("Door Between", "Conjuration", {"Arcane": 5, "Bard": 5}, "Personal", "", "Instantaneous"),
    ("Conjure Feast", "Conjuration", {"Cleric": 6, "Bard": 6}, "[25+((LEV/2)*5)] ft.", "", "12 hours"),
    ("Fog Bank", "Conjuration", {"Arcane": 1, "Druid": 1}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Life's Return", "Conjuration", {"Cleric": 5}, "Touch", "", "Instantaneous"),
    ("Mending", "Conjuration", {"Arcane": 0, "Bard": 0, "Cleric": 0, "Druid": 0}, "10 ft.", "", "Instantaneous"),
    # Divination
    ("Sense Magic", "Divination", {"Arcane": 0, "Bard": 0, "Cleric": 0, "Druid": 0}, "60 ft.", "", "[LEV] minutes"),
    ("Read Runes", "Divination", {"Arcane": 0, "Bard": 0}, "Personal", "", "[LEV*10] minutes"),
    ("Far Sight", "Divination", {"Arcane": 4, "Bard": 3}, "[400+(LEV*40)] ft.", "", "[LEV] minutes"),
    ("Truth Seeker", "Divination", {"Cleric": 4, "Paladin": 4}, "[25+((LEV/2)*5)] ft.", "", "[LEV] minutes"),
    ("Detect Foes", "Divination", {"Druid": 1, "Ranger": 1}, "60 ft.", "", "[LEV*10] minutes"),
    ("Augur's Glimpse", "Divination", {"Cleric": 2}, "Personal", "", "Instantaneous"),
    ("Seek the Lost", "Divination", {"Arcane": 2, "Bard": 2, "Cleric": 3}, "[400+(LEV*40)] ft.", "", "[LEV] minutes"),
    ("Scrying Pool", "Divination", {"Arcane": 4, "Bard": 3, "Cleric": 5, "Druid": 4}, "Unlimited", "", "[LEV] minutes"),
    ("Whispered Tongues", "Divination", {"Arcane": 1, "Bard": 1, "Cleric": 1}, "Personal", "", "[LEV*10] minutes"),
    ("Northfinder", "Divination", {"Druid": 1, "Ranger": 1, "Bard": 1}, "Personal", "", "Instantaneous"),
    ("Mind's Eye", "Divination", {"Arcane": 3}, "Personal", "", "[LEV] minutes"),
    ("Omen of Fate", "Divination", {"Cleric": 9, "Arcane": 9}, "Personal", "", "Instantaneous"),
    # Enchantment
    ("Charm Kin", "Enchantment", {"Arcane": 1, "Bard": 1, "Druid": 1}, "[25+((LEV/2)*5)] ft.", "", "[LEV] hours"),
    ("Daze", "Enchantment", {"Arcane": 0, "Bard": 0}, "[25+((LEV/2)*5)] ft.", "", "1 round"),
    ("Lull to Sleep", "Enchantment", {"Arcane": 1, "Bard": 1}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Command Word", "Enchantment", {"Cleric": 1}, "[25+((LEV/2)*5)] ft.", "", "1 round"),
    ("Calm Crowd", "Enchantment", {"Cleric": 2, "Bard": 2}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Hero's Courage", "Enchantment", {"Bard": 2, "Cleric": 3, "Paladin": 2}, "Touch", "", "[LEV*10] minutes"),
    ("Bind Will", "Enchantment", {"Arcane": 5, "Bard": 4}, "[25+((LEV/2)*5)] ft.", "", "[LEV] days"),
    ("Despair", "Enchantment", {"Arcane": 4, "Bard": 3}, "30 ft.", "", "[LEV] minutes"),
    ("Fool's Errand", "Enchantment", {"Bard": 2, "Arcane": 3}, "[25+((LEV/2)*5)] ft.", "", "[LEV] hours"),
    ("Geas of Duty", "Enchantment", {"Cleric": 6, "Arcane": 6, "Bard": 6}, "[25+((LEV/2)*5)] ft.", "", "[LEV] days"),
    ("Mass Slumber", "Enchantment", {"Arcane": 6}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Fury of Battle", "Enchantment", {"Bard": 3, "Cleric": 3}, "[100+(LEV*10)] ft.", "", "[LEV] rounds"),
    # Evocation
    ("Light", "Evocation", {"Arcane": 0, "Bard": 0, "Cleric": 0, "Druid": 0}, "Touch", "", "[LEV*10] minutes"),
    ("Spark", "Evocation", {"Arcane": 0, "Druid": 0}, "[25+((LEV/2)*5)] ft.", "1d3", "Instantaneous"),
    ("Frost Lance", "Evocation", {"Arcane": 2}, "[100+(LEV*10)] ft.", "[LEV*1]d4 (max 5d4)", "Instantaneous"),
    ("Flame Burst", "Evocation", {"Arcane": 3}, "[400+(LEV*40)] ft.", "[LEV*1]d6 (max 10d6)", "Instantaneous"),
    ("Lightning Arc", "Evocation", {"Arcane": 3, "Druid": 3}, "[100+(LEV*10)] ft.", "[LEV*1]d6 (max 10d6)", "Instantaneous"),
    ("Searing Ray", "Evocation", {"Cleric": 3, "Druid": 3}, "[25+((LEV/2)*5)] ft.", "[LEV/2]d8 (max 5d8)", "Instantaneous"),
    ("Thunder Clap", "Evocation", {"Arcane": 2, "Bard": 2, "Cleric": 3}, "[25+((LEV/2)*5)] ft.", "1d8", "Instantaneous"),
    ("Ember Storm", "Evocation", {"Druid": 7, "Cleric": 8}, "[400+(LEV*40)] ft.", "[LEV*1]d6 (max 20d6)", "[LEV] rounds"),
    ("Curtain of Flame", "Evocation", {"Arcane": 4, "Druid": 5}, "[100+(LEV*10)] ft.", "2d4+[LEV] (max 2d4+20)", "[LEV] rounds"),
    ("Force Missile", "Evocation", {"Arcane": 1}, "[100+(LEV*10)] ft.", "[(LEV+1)/2]d4+[(LEV+1)/2] (max 5d4+5)", "Instantaneous"),
    ("Sunburst Orb", "Evocation", {"Druid": 8, "Arcane": 8, "Cleric": 8}, "[400+(LEV*40)] ft.", "6d6", "Instantaneous"),
    ("Chain Storm", "Evocation", {"Arcane": 6}, "[400+(LEV*40)] ft.", "[LEV*1]d6 (max 20d6)", "Instantaneous"),
    ("Meteor Fall", "Evocation", {"Arcane": 9}, "[400+(LEV*40)] ft.", "24d6", "Instantaneous"),
    # Illusion
    ("Phantom Noise", "Illusion", {"Arcane": 1, "Bard": 1}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Mirror Twins", "Illusion", {"Arcane": 2, "Bard": 2}, "Personal", "", "[LEV] minutes"),
    ("Veil of Shadows", "Illusion", {"Arcane": 3, "Bard": 3}, "Touch", "", "[LEV] minutes"),
    ("Unseen", "Illusion", {"Arcane": 2, "Bard": 2}, "Touch", "", "[LEV] minutes"),
    ("Phantom Steed", "Illusion", {"Arcane": 3, "Bard": 3}, "0 ft.", "", "[LEV] hours"),
    ("Mask of Another", "Illusion", {"Arcane": 1, "Bard": 1}, "Personal", "", "[LEV*10] minutes"),
    ("False Terrain", "Illusion", {"Arcane": 4, "Bard": 4}, "[400+(LEV*40)] ft.", "", "[LEV*2] hours"),
    ("Dread Visage", "Illusion", {"Arcane": 4}, "[100+(LEV*10)] ft.", "", "[LEV] rounds"),
    ("Prismatic Flash", "Illusion", {"Arcane": 1}, "15 ft.", "", "1d4 rounds"),
    ("Hollow Image", "Illusion", {"Arcane": 1, "Bard": 1}, "[400+(LEV*40)] ft.", "", "Concentration"),
    ("Shadow Step", "Illusion", {"Arcane": 6, "Bard": 5}, "Touch", "", "[LEV] hours"),
    ("Misdirection", "Illusion", {"Arcane": 2, "Bard": 2}, "[25+((LEV/2)*5)] ft.", "", "[LEV] hours"),
    # Necromancy
    ("Grave Touch", "Necromancy", {"Arcane": 1}, "Touch", "1d6", "Instantaneous"),
    ("Drain Vigor", "Necromancy", {"Arcane": 2, "Cleric": 2}, "[25+((LEV/2)*5)] ft.", "1d4", "Instantaneous"),
    ("Speak with the Fallen", "Necromancy", {"Cleric": 3}, "10 ft.", "", "[LEV] minutes"),
    ("Raise Thrall", "Necromancy", {"Arcane": 4, "Cleric": 3}, "Touch", "", "Instantaneous"),
    ("Wither", "Necromancy", {"Arcane": 2, "Druid": 3}, "[25+((LEV/2)*5)] ft.", "1d6", "[LEV] rounds"),
    ("Blight Crops", "Necromancy", {"Druid": 4}, "[400+(LEV*40)] ft.", "", "Instantaneous"),
    ("Deathly Pall", "Necromancy", {"Cleric": 4, "Arcane": 4}, "30 ft.", "", "[LEV] rounds"),
    ("Vampiric Grasp", "Necromancy", {"Arcane": 3}, "Touch", "[LEV/2]d6 (max 10d6)", "Instantaneous"),
    ("Bone Armor", "Necromancy", {"Arcane": 3, "Cleric": 4}, "Personal", "", "[LEV] hours"),
    ("Curse of Frailty", "Necromancy", {"Arcane": 3, "Cleric": 3}, "Touch", "", "Permanent"),
    ("Final Toll", "Necromancy", {"Cleric": 2}, "Touch", "", "[LEV*10] minutes"),
    ("Rot Cloud", "Necromancy", {"Arcane": 5, "Druid": 6}, "[100+(LEV*10)] ft.", "1d6", "[LEV] rounds"),
    # Transmutation
    ("Feather Drift", "Transmutation", {"Arcane": 1, "Bard": 1}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Wall Crawler", "Transmutation", {"Arcane": 2, "Druid": 2}, "Touch", "", "[LEV*10] minutes"),
    ("Quicken Step", "Transmutation", {"Arcane": 3, "Bard": 3}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Leaden Limbs", "Transmutation", {"Arcane": 3, "Bard": 3}, "[25+((LEV/2)*5)] ft.", "", "[LEV] rounds"),
    ("Ox Might", "Transmutation", {"Arcane": 2, "Cleric": 2, "Druid": 2, "Paladin": 2}, "Touch", "", "[LEV] minutes"),
    ("Lynx Grace", "Transmutation", {"Arcane": 2, "Bard": 2, "Druid": 2, "Ranger": 2}, "Touch", "", "[LEV] minutes"),
    ("Shape Stone", "Transmutation", {"Arcane": 4, "Cleric": 3, "Druid": 3}, "Touch", "", "Instantaneous"),
    ("Wings of Air", "Transmutation", {"Arcane": 3}, "Touch", "", "[LEV] minutes"),
    ("Beast Form", "Transmutation", {"Arcane": 4, "Druid": 4}, "Touch", "", "[LEV] minutes"),
    ("Gills", "Transmutation", {"Arcane": 3, "Cleric": 3, "Druid": 3, "Ranger": 3}, "Touch", "", "[LEV*2] hours"),
    ("Giant Growth", "Transmutation", {"Arcane": 1}, "[25+((LEV/2)*5)] ft.", "", "[LEV] minutes"),
    ("Bramble Surge", "Transmutation", {"Druid": 3, "Ranger": 3}, "[400+(LEV*40)] ft.", "", "Instantaneous"),
    ("Hunter's Stride", "Transmutation", {"Ranger": 1, "Druid": 1}, "Personal", "", "[LEV] hours"),
    ("Mud to Stone", "Transmutation", {"Arcane": 5, "Druid": 5}, "[400+(LEV*40)] ft.", "", "Permanent"),
]

# ------------------------------------------------------------------ domains

DOMAINS = {
    "Air": ["Fog Bank", "Wings of Air", "Lightning Arc", "Feather Drift", "Chain Storm"],
    "Death": ["Grave Touch", "Final Toll", "Raise Thrall", "Deathly Pall", "Rot Cloud", "Life's Return"],
    "Earth": ["Granite Hide", "Shape Stone", "Mud to Stone", "Ox Might", "Resist Elements"],
    "Fire": ["Ward Against Flame", "Flame Burst", "Curtain of Flame", "Ember Storm", "Searing Ray"],
    "Healing": ["Knit Flesh", "Mend Grave Wounds", "Life's Return", "Aegis of Dawn"],
    "Knowledge": ["Sense Magic", "Read Runes", "Seek the Lost", "Scrying Pool", "Truth Seeker", "Omen of Fate"],
    "Luck": ["Augur's Glimpse", "Misdirection", "Hero's Courage", "Omen of Fate"],
    "Magic": ["Arcane Ward", "Dispel Weave", "Spell Mirror", "Null Field", "Force Missile"],
    "Plant": ["Binding Vines", "Bramble Surge", "Blight Crops", "Wither"],
    "Protection": ["Sanctuary Circle", "Aegis of Dawn", "Mind Shield", "Resist Elements", "Hallowed Ground", "Null Field"],
    "Strength": ["Ox Might", "Giant Growth", "Hero's Courage", "Granite Hide"],
    "Sun": ["Light", "Searing Ray", "Sunburst Orb", "Aegis of Dawn"],
    "Travel": ["Northfinder", "Hunter's Stride", "Quicken Step", "Door Between", "Phantom Steed", "Shadow Step"],
    "Trickery": ["Mask of Another", "Unseen", "Misdirection", "False Terrain", "Mirror Twins", "Fool's Errand"],
    "War": ["Command Word", "Fury of Battle", "Thunder Clap", "Bone Armor", "Force Missile"],
}

DOMAIN_TAGS = {
    "Fire": {"Powers": ["<MISC NAME=\"Command Flames\" VAR=firePower PRINT=TRUE>",
                        "<SET FIELD=\"Resistances\" NAME=\"Fire\" ACTION=\"add\">5</SET>"]},
    "War": {"Powers": ["<CHOOSE FIELD=\"Feats\" NAME=\"Weapon Focus\" VAR=warFeat CAPTION=\"Weapon of your deity\" TIMES=1 CANCEL=FALSE>Weapon Focus|</CHOOSE>"],
            "featsSection": ["<GIVE FIELD=\"Feats\" NAME=\"Martial Weapon Training\" CANCEL=FALSE>Martial Weapon Training</GIVE>"]},
    "Healing": {"Powers": ["<MATH FORMULA=\"[LEV]+1\" VAR=healBonus PRINT=TRUE>"],
                "spellsSection": ["<MISC NAME=\"Healing spells at +1 caster level\" VAR=healCaster PRINT=TRUE>"]},
    "Luck": {"Powers": ["<MISC NAME=\"Good Fortune\" VAR=reroll PRINT=TRUE>"]},
    "Strength": {"Powers": ["<LEVEL MIN=1 MAX=20 STEP=1><MATH FORMULA=\"[LEV]\" VAR=feat PRINT=TRUE></LEVEL>"]},
    "Knowledge": {"skillsSection": ["<SET FIELD=\"ClassSkills\" NAME=\"Knowledge\" ACTION=\"add\">Knowledge</SET>"]},
}

# ------------------------------------------------------------------ deities

DEITIES = [
    # name, alignment, worshipper alignments, races, classes, domains, cleric only, minimums by name
    ("Aurelan", "Lawful Good", ["Lawful Good", "Neutral Good", "Lawful Neutral"], RACE_NAMES,
     ["Cleric", "Fighter", "Paladin"], ["Healing", "Protection", "Sun"], "1", {"Wisdom": "11"}),
    ("Brannoc the Forgefather", "Lawful Good", ["Lawful Good", "Lawful Neutral", "Neutral Good"], ["Dwarf", "Gnome"],
     ["Cleric", "Fighter", "Paladin"], ["Earth", "Protection", "Strength"], "1", {"Constitution": "12"}),
    ("Celessa of the Leaves", "Chaotic Good", ["Chaotic Good", "Neutral Good", "Chaotic Neutral"], ["Elf", "Half-Elf"],
     ["Bard", "Cleric", "Druid", "Ranger", "Wizard"], ["Air", "Plant", "Travel"], "0", {}),
    ("Durnhal the Keeper", "Neutral", ["Neutral", "Lawful Neutral", "Neutral Good", "Neutral Evil"], RACE_NAMES,
     ["Bard", "Cleric", "Sorcerer", "Wizard"], ["Knowledge", "Magic"], "0", {"Intelligence": "13"}),
    ("Essra the Tidewife", "Chaotic Neutral", ["Chaotic Neutral", "Chaotic Good", "Neutral"], ["Human", "Half-Elf", "Halfling"],
     ["Bard", "Cleric", "Druid", "Rogue"], ["Air", "Luck", "Travel"], "0", {}),
    ("Gorrum Red-Tusk", "Chaotic Evil", ["Chaotic Evil", "Chaotic Neutral", "Neutral Evil"], ["Half-Orc"],
     ["Barbarian", "Cleric", "Fighter"], ["Strength", "War"], "1", {"Strength": "13", "Constitution": "11"}),
    ("Ilvaine the Veiled", "Chaotic Neutral", NON_LAWFUL, RACE_NAMES,
     ["Bard", "Cleric", "Rogue", "Sorcerer"], ["Luck", "Trickery"], "0", {"Charisma": "12"}),
    ("Morthis the Pale", "Neutral Evil", ["Neutral Evil", "Lawful Evil", "Chaotic Evil", "Neutral"], RACE_NAMES,
     ["Cleric", "Sorcerer", "Wizard"], ["Death", "Knowledge"], "1", {}),
    ("Pellory Hearthward", "Lawful Good", GOOD + ["Neutral"], ["Halfling", "Gnome", "Human"],
     ["Cleric", "Druid", "Rogue"], ["Luck", "Protection", "Travel"], "0", {"Dexterity": "10"}),
    ("Vask the Ashen", "Lawful Evil", ["Lawful Evil", "Lawful Neutral", "Neutral Evil"], ["Human", "Dwarf", "Half-Orc"],
     ["Cleric", "Fighter", "Monk"], ["Death", "Fire", "War"], "1", {"Strength": "12", "Wisdom": "12"}),
]

DEITY_TAGS = {
    "Aurelan": {"Powers": ["<MISC NAME=\"Turn the Restless Dead\" VAR=turnDead PRINT=TRUE>"],
                "create": ["<GIVE FIELD=\"Equipment\" NAME=\"Silver Holy Symbol\" CANCEL=FALSE>Silver Holy Symbol</GIVE>"]},
    "Brannoc the Forgefather": {"Powers": ["<SET FIELD=\"Skills\" NAME=\"Craft\" ACTION=\"add\">2</SET>"],
                                "buySection": ["<ADD COST=0>Warhammer</ADD>"]},
    "Morthis the Pale": {"Powers": ["<MISC NAME=\"Command the Restless Dead\" VAR=rebuke PRINT=TRUE>"],
                         "sheet": ["<PRINT STYLE=\"heading\"><B>Servant of the Pale</B></PRINT>"]},
    "Ilvaine the Veiled": {"Powers": ["<TABLE NAME=\"Weather\" ROW=3 COLUMN=2 VAR=omen>",
                                      "<MSGBOX TEXT=\"The Veiled One grants an omen.\">"]},
    "Vask the Ashen": {"levelChange": ["<LEVEL MIN=4 MAX=20 STEP=4><MATH FORMULA=\"[LEV]/4\" VAR=ashenMight PRINT=TRUE></LEVEL>"]},
}

# -------------------------------------------------------------------- feats

ALL_ABIL_EMPTY = [""] * 6


def mins(**kw):
    return [kw.get(a.lower(), "") for a in ABIL]


def benefits(hit=0, dmg=0, hp=0):
    out = ""
    if hit:
        out += "Hit Bonus:%d|" % hit
    if dmg:
        out += "Dmg Bonus:%d|" % dmg
    if hp:
        out += "Hit Point:%d|" % hp
    return out


FEATS = [
    # name, type, selection, level, attack bonus, proficient, minimums, classes, prerequisites, skills, benefits
    ("Power Strike", "Combat", "None", "1", "N/A", "0", mins(strength="13"), [], [], [], ""),
    ("Cleaving Blow", "Combat", "None", "1", "N/A", "0", mins(strength="13"), [], ["Power Strike"], [], ""),
    ("Great Cleave", "Combat", "None", "4", "4", "0", mins(strength="13"), [], ["Cleaving Blow", "Power Strike"], [], ""),
    ("Giant's Grip", "Combat", "Weapon, Martial", "3", "3", "1", mins(strength="15"), [], ["Power Strike"], [], benefits(dmg=1)),
    ("Sidestep", "Combat", "None", "1", "N/A", "0", mins(dexterity="13"), [], [], [], ""),
    ("Nimble Footwork", "Combat", "None", "1", "N/A", "0", mins(dexterity="13"), [], ["Sidestep"], ["Tumble"], ""),
    ("Whirlwind Assault", "Combat", "None", "4", "4", "0", mins(dexterity="13", intelligence="13"), [], ["Nimble Footwork", "Sidestep"], [], ""),
    ("Weapon Focus", "Combat", "Weapon, Any", "1", "1", "1", ALL_ABIL_EMPTY, [], [], [], benefits(hit=1)),
    ("Weapon Specialization", "Combat", "Weapon, Any", "4", "N/A", "1", ALL_ABIL_EMPTY, ["Fighter"], ["Weapon Focus"], [], benefits(dmg=2)),
    ("Greater Weapon Focus", "Combat", "Weapon, Any", "8", "N/A", "1", ALL_ABIL_EMPTY, ["Fighter"], ["Weapon Focus"], [], benefits(hit=1)),
    ("Quick Draw", "Combat", "None", "1", "1", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Point Blank Shot", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], benefits(hit=1, dmg=1)),
    ("Precise Shot", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Point Blank Shot"], [], ""),
    ("Rapid Shot", "Combat", "None", "1", "N/A", "0", mins(dexterity="13"), [], ["Point Blank Shot"], [], ""),
    ("Far Shot", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Point Blank Shot"], [], ""),
    ("Mounted Combat", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Ride"], ""),
    ("Ride-By Attack", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Mounted Combat"], ["Ride"], ""),
    ("Trample", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Mounted Combat"], ["Ride"], ""),
    ("Spirited Charge", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Mounted Combat", "Ride-By Attack"], ["Ride"], ""),
    ("Combat Reflexes", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Blind Fighting", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Improved Initiative", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Two-Weapon Fighting", "Combat", "None", "1", "N/A", "0", mins(dexterity="15"), [], [], [], ""),
    ("Improved Two-Weapon Fighting", "Combat", "None", "6", "6", "0", mins(dexterity="17"), [], ["Two-Weapon Fighting"], [], ""),
    ("Shield Bash", "Combat", "None", "1", "1", "0", ALL_ABIL_EMPTY, [], ["Shield Training"], [], ""),
    ("Improved Disarm", "Combat", "None", "1", "N/A", "0", mins(intelligence="13"), [], [], [], ""),
    ("Improved Trip", "Combat", "None", "1", "N/A", "0", mins(intelligence="13"), [], [], [], ""),
    ("Unarmed Strike", "Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, ["Monk"], [], [], ""),
    ("Stunning Fist", "Combat", "None", "8", "8", "0", mins(dexterity="13", wisdom="13"), [], ["Unarmed Strike"], [], ""),
    ("Deflect Arrows", "Combat", "None", "1", "N/A", "0", mins(dexterity="13"), [], ["Unarmed Strike"], [], ""),
    ("Alertness", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Listen", "Spot"], ""),
    ("Toughness", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], benefits(hp=3)),
    ("Great Fortitude", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Iron Will", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Lightning Reflexes", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Endurance", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Tireless Runner", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Endurance"], [], ""),
    ("Tracker", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Survival"], ""),
    ("Athletic", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Climb", "Swim"], ""),
    ("Silver Tongue", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Bluff", "Diplomacy"], ""),
    ("Stealthy", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Hide", "Move Silently"], ""),
    ("Skill Focus", "Non-Combat", "Skill", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Martial Weapon Training", "Non-Combat", "Weapon, Martial", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Exotic Weapon Training", "Non-Combat", "Weapon, Exotic", "1", "1", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Simple Weapon Training", "Non-Combat", "Weapon, Normal", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Light Armor Training", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Medium Armor Training", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Light Armor Training"], [], ""),
    ("Heavy Armor Training", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Light Armor Training", "Medium Armor Training"], [], ""),
    ("Shield Training", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Spell Focus", "Non-Combat", "Spell", "1", "N/A", "0", ALL_ABIL_EMPTY, ["Bard", "Cleric", "Druid", "Sorcerer", "Wizard"], [], [], ""),
    ("Combat Casting", "Non-Combat", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Concentration"], ""),
    ("Scribe Scroll", "Item Creation", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, ["Cleric", "Wizard"], [], [], ""),
    ("Brew Potion", "Item Creation", "None", "3", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Craft"], ""),
    ("Craft Wondrous Item", "Item Creation", "None", "3", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Spellcraft"], ""),
    ("Forge Arms and Armor", "Item Creation", "None", "5", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Craft"], ""),
    ("Craft Staff", "Item Creation", "None", "12", "N/A", "0", ALL_ABIL_EMPTY, [], [], ["Spellcraft"], ""),
    ("Empower Spell", "Metamagic", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Extend Spell", "Metamagic", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Silent Spell", "Metamagic", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], [], [], ""),
    ("Quicken Spell", "Metamagic", "None", "1", "N/A", "0", ALL_ABIL_EMPTY, [], ["Extend Spell"], [], ""),
]

# ------------------------------------------------------------------- tables

COINS = [
    ["Coin", "cp", "sp", "gp", "pp"],
    ["cp", "1", "1/10", "1/100", "1/1000"],
    ["sp", "10", "1", "1/10", "1/100"],
    ["gp", "100", "10", "1", "1/10"],
    ["pp", "1000", "100", "10", "1"],
]

WEATHER = [
    ["d%", "Warm", "Temperate", "Cold"],
    ["01-60", "Clear", "Clear", "Clear and frosty"],
    ["61-80", "Hot and still", "Overcast", "Snow flurries"],
    ["81-95", "Rain", "Rain", "Snow"],
    ["96-00", "Thunderstorm", "Gale", "Blizzard"],
]

STARTING_AGE = [
    ["Race", "Adulthood", "Self-taught", "Trained", "Studied"],
    ["Human", "15", "+1d4", "+1d6", "+2d6"],
    ["Elf", "110", "+4d6", "+6d6", "+10d6"],
    ["Half-Elf", "20", "+1d6", "+2d6", "+3d6"],
    ["Dwarf", "40", "+3d6", "+5d6", "+7d6"],
    ["Gnome", "40", "+4d6", "+6d6", "+9d6"],
    ["Half-Orc", "14", "+1d4", "+1d6", ""],
    ["Halfling", "20", "+2d4", "+3d6", "+4d6"],
]




# ------------------------------------------------------------------- output





def build():
    sql = Sql("Wendrel d20 sample world \"VeDoriz\", the template for new empty worlds.")

    write_basics(sql,
                 [("version", "VeDoriz 3.2 (standard rules)"),
                  ("abilityBonusLevel", "4"),
                  ("abilityBonusValue", "1"),
                  ("abilityModifier", "-5,1,2"),
                  ("bonusSpells", "--,--|1,4|2,4|3,4|4,4|5,4|6,4|7,4|8,4|9,4|")],
                 ALIGNMENTS, ABILITIES, SPELL_TYPES, SCHOOLS)

    sql.comment("Grid tables")
    sql.insert("Tables", grid("Coins", COINS))
    sql.insert("Tables", grid("Weather", WEATHER))
    sql.insert("Tables", grid("Starting Age", STARTING_AGE))
    coins = [r[0] for r in COINS[1:]]

    sql.comment("Armor")
    for (name, cat, bonus, acp, mdex, fail, s20, s30, wt, cost) in ARMOR:
        sql.insert("Armor", dict(Name=name, Category=cat, Armor_Bonus=bonus, Armor_Check_Penalty=acp,
                                 Max_Dex_Bonus=mdex, Spell_Failure=fail, Speed_20=s20, Speed_30=s30,
                                 Weight=wt, Cost=cost, coinType="gp", **audit(True)))

    sql.comment("Weapons")
    for (name, cat, wtype, size, atk, dmg, crit, rng, qty, feat, wt, cost, coin) in WEAPONS:
        assert coin in coins
        sql.insert("Weapons", dict(Name=name, Category=cat, weaponType=wtype, size=size, attackType=atk,
                                   damage=dmg, critical=crit, rangeIncrement=rng, qty=qty, featUse=feat,
                                   Weight=wt, Cost=cost, coinType=coin, **audit(True)))

    sql.comment("Miscellaneous equipment")
    for (name, cat, qty, uom, wt, cost, coin) in MISC:
        assert coin in coins
        sql.insert("MiscEquipment", dict(Name=name, Category=cat, qty=qty, UOM=uom, Weight=wt, Cost=cost,
                                         coinType=coin, **audit(True)))

    sql.comment("Races")
    for rn in RACE_NAMES:
        r = RACES[rn]
        mods = r["mods"]
        mn = [str(3 + max(0, m)) for m in mods]
        mx = [str(18 + m) for m in mods]
        row = dict(Name=rn, abilityMinimums=commas(mn), abilityMaximums=commas(mx),
                   abilityModifiers=commas(mods), favoredClass=r["fav"],
                   mbaseHeight=r["h"][0], fbaseHeight=r["h"][1], mHeightModifier=r["h"][2],
                   mbaseWeight=r["w"][0], fbaseWeight=r["w"][1], weightModifier=r["w"][2],
                   automaticLanguage=bar(["Common", r["lang"]]), baseAC=r["ac"], baseAge=r["age"],
                   extraFeatsFirstLevel=r["feats"][0], bonusFeatsPerLevel=r["feats"][1],
                   extraSkillPointsFirstLevel=r["skills"][0], bonusSkillPointsPerLevel=r["skills"][1],
                   **audit(True))
        assert r["fav"] == "Any" or r["fav"] in CLASS_NAMES
        assert r["lang"] in LANGUAGES
        for col in ("abilityMinimums", "abilityMaximums", "abilityModifiers"):
            check_positional(row[col], len(ABIL))
        tags = dict(RACE_TAGS.get(rn, {}))
        if rn == "Half-Elf":
            tags["create"] = script(tags["create"], escaped=True)
        row.update(tag_columns(tags, False))
        sql.insert("Races", row)

    sql.comment("Classes")
    races_sorted = nocase(RACE_NAMES)
    weapon_rows = ["Normal", "Martial"] + nocase([w[0] for w in WEAPONS])
    armor_rows = ["Light", "Medium", "Heavy", "Shield"] + nocase([a[0] for a in ARMOR])
    for c in CLASSES:
        for s in c["skills"]:
            assert s in SKILL_NAMES, s
        for w in c["weapons"]:
            assert w in weapon_rows, w
        for a in c["armor"]:
            assert a in armor_rows, a
        races = [r for r in races_sorted if r in c["races"]]
        fort, ref, will = c["saves"]
        row = dict(Name=c["name"], **audit(True))
        row.update(abilityMinimums=commas(c["mins"]),
                   alignments=bar([a for a in ALIGNMENTS if a in c["aligns"]]),
                   races=bar(races),
                   ageModifier=bar("%s=%d" % (r, AGE_FACTOR[r] * c["age"]) for r in races),
                   classSkills=bar(nocase(c["skills"])),
                   weaponProfs=bar([w for w in weapon_rows if w in c["weapons"]]),
                   armorProfs=bar([a for a in armor_rows if a in c["armor"]]),
                   hitDice=c["hd"], coinType="gp", moneyDice=c["money"][0],
                   moneyMultiplier=c["money"][1], moneyBonus=c["money"][2],
                   cleric="1" if c.get("cleric") else "0",
                   baseAttackBonus=base_attack(c["bab"]), fortSave=save(fort),
                   willSave=save(will), refSave=save(ref))
        check_positional(row["abilityMinimums"], len(ABIL))
        sp = c.get("spell")
        if sp:
            stype, abil, first, maxlev, step, cap = sp[:6]
            known = len(sp) > 6 and sp[6]
            assert stype in SPELL_TYPES and abil in ABIL
            # Spell level 0 holds the cantrips (closed to casters whose first_level gives None).
            row.update(spellType=stype, spellCastingAbility=abil, school="Any", spellCastingMinimum="10",
                       spellTable=spell_grid(first, maxlev, cap, step),
                       spellsPerDay=spell_grid(first, maxlev, cap + 1, step, known=True) if known else EMPTY_GRID)
        else:
            row.update(spellType="None", spellCastingAbility="None", school="Any", spellCastingMinimum="",
                       spellTable=EMPTY_GRID, spellsPerDay=EMPTY_GRID)
        for col in ("baseAttackBonus", "fortSave", "willSave", "refSave"):
            check_positional(row[col], 20)
        for col in ("spellTable", "spellsPerDay"):
            check_positional(row[col], 200)
        row["prohibitedSchools"] = "Necromancy|" if c["name"] == "Paladin" else ""
        row.update(tag_columns(c.get("tags", {}), False))
        sql.insert("Classes", row)

    sql.comment("Skills")
    for (name, key, trained, armor, inp, caption, only) in SKILLS:
        assert key == "None" or key in ABIL
        for o in only:
            assert o in CLASS_NAMES
        sql.insert("Skills", dict(Name=name, keyAbility=key, trainedOnly=trained, armorCheck=armor,
                                  inputRequired=inp, caption=caption, classOnly=bar(nocase(only)), **audit()))

    sql.comment("Feats")
    feat_names = [f[0] for f in FEATS]
    for (name, ftype, sel, level, atk, prof, mn, classes, pre, skills, ben) in FEATS:
        assert ftype in ("Combat", "Item Creation", "Metamagic", "Non-Combat")
        assert sel in ("None", "Weapon, Any", "Weapon, Normal", "Weapon, Martial", "Weapon, Exotic", "Spell", "Skill")
        assert 0 <= int(level) <= 20 and (atk == "N/A" or 1 <= int(atk) <= 20)
        for p in pre:
            assert p in feat_names, p
        for s in skills:
            assert s in SKILL_NAMES, s
        for k in classes:
            assert k in CLASS_NAMES, k
        sql.insert("Feats", dict(Name=name, type=ftype, selectionType=sel, level=level, attackBonus=atk,
                                 proficientWithWeapon=prof, abilityMinimums=commas(mn),
                                 classes=bar(nocase(classes)), prerequisites=bar(nocase(pre)),
                                 skills=bar(nocase(skills)), benefits=ben, **audit()))

    sql.comment("Spells")
    spell_names = [s[0] for s in SPELLS]
    assert len(set(n.lower() for n in spell_names)) == len(spell_names)
    spell_domains = {n: [] for n in spell_names}
    for d, spells in DOMAINS.items():
        for s in spells:
            assert s in spell_domains, s
            spell_domains[s].append(d)
    for (name, school, types, rng, dmg, dur) in SPELLS:
        assert school in SCHOOLS
        for t in types:
            assert t in SPELL_TYPES, t
        assert all(0 <= lev <= 9 for lev in types.values()), name
        typelist = bar("%s:%d" % (t, types[t]) for t in nocase(types))
        sql.insert("Spells", dict(Name=name, Range=rng, Damage=dmg, Duration=dur, Types=typelist,
                                  Schools=bar([school]), Domains=bar(nocase(spell_domains[name])), **audit()))

    sql.comment("Languages")
    for lang in LANGUAGES:
        races, classes = LANGUAGE_ACCESS[lang]
        for r in races:
            assert r in RACE_NAMES
        for k in classes:
            assert k in CLASS_NAMES
        sql.insert("Languages", dict(Name=lang, Races=bar(nocase(races)), Classes=bar(nocase(classes)), **audit()))

    sql.comment("Domains")
    for d in nocase(DOMAINS):
        row = dict(Name=d, Spells=bar(nocase(DOMAINS[d])), **audit())
        row.update(tag_columns(DOMAIN_TAGS.get(d, {}), True))
        sql.insert("Domains", row)

    sql.comment("Deities")
    for (name, align, aligns, races, classes, domains, clericonly, amins) in DEITIES:
        assert align in ALIGNMENTS
        for a in aligns:
            assert a in ALIGNMENTS, a
        for r in races:
            assert r in RACE_NAMES
        for k in classes:
            assert k in CLASS_NAMES
        for d in domains:
            assert d in DOMAINS
        for a in amins:
            assert a in ABIL
        row = dict(Name=name, alignment=align,
                   alignments=bar(nocase(aligns)), Races=bar(nocase(races)), Classes=bar(nocase(classes)),
                   Domains=bar(nocase(domains)), clericOnlyCreate=clericonly,
                   abilityMinimums=commas(amins.get(a, "") for a in ABIL_ALPHA), **audit())
        check_positional(row["abilityMinimums"], len(ABIL))
        row.update(tag_columns(DEITY_TAGS.get(name, {}), True))
        sql.insert("Deities", row)

    return sql
