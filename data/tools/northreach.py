"""Content of the sample world "Northreach": a small frontier world with
seven abilities, five alignments of its own and a three-coin currency."""

from worldkit import (Sql, write_basics, grid, auditor, tag_columns, bar, commas, nocase, script,
                      base_attack, save, spell_grid, EMPTY_GRID, check_positional)

USER = "Northreach Guild"
ADDED = "2005-11-02"
MODIFIED = "2006-01-14"
audit = auditor(ADDED, USER, MODIFIED)

ABILITIES = [
    ("Might", "Strength of arm and back.", ["Melee Attack", "Melee Damage"]),
    ("Agility", "Quickness of hand and foot.", ["Range Attacks", "Armor Class", "Reflex Saves"]),
    ("Endurance", "Hardiness against cold, hunger and wounds.", ["Hit Points", "Fortitude Saves"]),
    ("Wits", "Cleverness and book learning.", ["# Languages", "Skill Points"]),
    ("Insight", "Perception and the sense of what is unseen.", ["Will Save"]),
    ("Presence", "Bearing, voice and the respect of others.", []),
    ("Resolve", "Stubborn courage; the will to go on.", ["Will Save", "Hit Points"]),
]
ABIL = [a[0] for a in ABILITIES]
ABIL_ALPHA = nocase(ABIL)

ALIGNMENTS = ["Oathsworn", "Steadfast", "Unbound", "Wayward", "Forsaken"]
LANGUAGES = ["Common", "Old Norrish", "Dwarven", "Trollish"]
SPELL_TYPES = ["Rune", "Seer", "Skald"]
SCHOOLS = ["Frost", "Storm", "Spirit", "Blood"]

RACES = [
    # name, modifiers, favoured class, heights, weights, language, ac, age, feats, skills, tags
    ("Human", [0, 0, 0, 0, 0, 0, 0], "Any", (66, 62, "2d8"), (150, 120, "2d6"), "Old Norrish", 10, 16, (1, 0), (2, 1),
     {"featsSection": ["<CHOOSE FIELD=\"Feats\" VAR=humanFeat CAPTION=\"Bonus feat\" TIMES=1 CANCEL=FALSE></CHOOSE>"]}),
    ("Dwarf", [0, -2, 2, 0, 0, 0, 2], "Warrior", (48, 46, "2d4"), (140, 110, "2d6"), "Dwarven", 10, 45, (0, 0), (0, 0),
     {"create": ["<MISC NAME=\"Deep Sight\" VAR=deepSight PRINT=TRUE>"],
      "sheet": ["<PRINT STYLE=\"heading\"><B>Stone Blood</B></PRINT>"]}),
    ("Frost Elf", [0, 2, -2, 2, 0, 0, -2], "Seer", (60, 58, "2d6"), (95, 85, "1d8"), "Old Norrish", 10, 90, (0, 0), (0, 0),
     {"create": ["<SET FIELD=\"Resistances\" NAME=\"Cold\" ACTION=\"add\">5</SET>",
                 "<MISC NAME=\"Snow Walker\" VAR=snowWalk PRINT=TRUE>"]}),
    ("Troll-Blooded", [4, 0, 2, -2, 0, -4, 0], "Warrior", (78, 74, "2d10"), (260, 220, "4d6"), "Trollish", 11, 12, (0, 0), (0, 0),
     {"levelChange": ["<LEVEL MIN=2 MAX=20 STEP=2><MATH FORMULA=\"[LEV]/2\" VAR=regrowth PRINT=TRUE></LEVEL>"]}),
]
RACE_NAMES = [r[0] for r in RACES]

SKILLS = [
    ("Climb", "Might", "0", "1", "0", "", []),
    ("Craft", "Wits", "0", "0", "1", "Craft Type", []),
    ("Endure Cold", "Endurance", "0", "0", "0", "", []),
    ("Heal", "Insight", "0", "0", "0", "", []),
    ("Hide", "Agility", "0", "1", "0", "", []),
    ("Lore", "Wits", "1", "0", "1", "Lore Of", ["Seer", "Skald"]),
    ("Read Runes", "Wits", "1", "0", "0", "", ["Seer"]),
    ("Sail", "Agility", "0", "0", "0", "", []),
    ("Sing Sagas", "Presence", "0", "0", "0", "", ["Skald"]),
    ("Spot", "Insight", "0", "0", "0", "", []),
    ("Survival", "Insight", "0", "0", "0", "", []),
    ("Track", "Insight", "1", "0", "0", "", ["Hunter"]),
]
SKILL_NAMES = [s[0] for s in SKILLS]

ARMOR = [
    ("Fur Coat", "Light", "2", "0", "6", "10%", "20", "30", "12", "8"),
    ("Quilted Jack", "Light", "1", "0", "8", "5%", "20", "30", "8", "4"),
    ("Mail Byrnie", "Medium", "5", "-4", "2", "30%", "15", "20", "35", "90"),
    ("Lamellar", "Heavy", "6", "-6", "1", "35%", "15", "20", "40", "180"),
    ("Linden Shield", "Shield", "2", "-1", "", "15%", "", "", "8", "6"),
    ("Iron-Rim Shield", "Shield", "2", "-2", "", "15%", "", "", "12", "12"),
]

WEAPONS = [
    ("Seax", "Normal", "Light", "Small", "Melee", "1d6", "19-20/x2", "", "1", "1", "2", "4"),
    ("Hatchet", "Normal", "Light", "Small", "Melee/Ranged", "1d6", "x3", "10 ft.", "1", "1", "3", "2"),
    ("Hunting Spear", "Normal", "Two-Handed", "Large", "Melee/Ranged", "1d8", "x3", "20 ft.", "1", "1", "6", "3"),
    ("Sling", "Normal", "Ranged", "Small", "Ranged", "1d4", "x2", "50 ft.", "1", "1", "0", "1"),
    ("Bearded Axe", "Martial", "One-Handed", "Medium", "Melee", "1d8", "x3", "", "1", "1", "6", "12"),
    ("Long Axe", "Martial", "Two-Handed", "Large", "Melee", "1d12", "x3", "", "1", "1", "12", "24"),
    ("Ring Sword", "Martial", "One-Handed", "Medium", "Melee", "1d8", "19-20/x2", "", "1", "1", "4", "40"),
    ("Yew Bow", "Martial", "Ranged", "Large", "Ranged", "1d8", "x3", "100 ft.", "1", "1", "3", "30"),
    ("Arrows", "Martial", "Ammunition", "Tiny", "Ranged", "", "", "", "20", "0", "3", "1"),
    ("Troll Maul", "Exotic", "Two-Handed", "Large", "Melee", "2d8", "x3", "", "1", "1", "25", "35"),
]

MISC = [
    ("Sealskin Bag", "Containers", "1", "each", "1", "3"),
    ("Snowshoes", "Travel Gear", "1", "pair", "4", "2"),
    ("Sledge", "Travel Gear", "1", "each", "40", "20"),
    ("Whale Oil", "Light Sources", "1", "pint", "1", "1"),
    ("Tallow Candle", "Light Sources", "1", "each", "0", "1"),
    ("Dried Fish", "Food", "1", "day", "1", "1"),
    ("Mead", "Food", "1", "jug", "4", "2"),
    ("Walrus Rope", "Travel Gear", "50", "ft.", "8", "2"),
    ("Rune Stones", "Religious", "1", "set", "1", "10"),
    ("Wolf Pelt Cloak", "Clothing", "1", "each", "6", "9"),
    ("Skald's Harp", "Instruments", "1", "each", "3", "60"),
    ("Fire Kit", "Travel Gear", "1", "set", "1", "1"),
]

CLASSES = [
    dict(name="Warrior", hd="10", bab="good", saves=("good", "poor", "poor"),
         mins=["13", "", "", "", "", "", ""], aligns=ALIGNMENTS, races=RACE_NAMES,
         skills=["Climb", "Endure Cold", "Sail", "Survival"], weapons=["Normal", "Martial"],
         armor=["Light", "Medium", "Heavy", "Shield"], money=("5d4", "12", "0"),
         tags={"featsSection": ["<LEVEL MIN=2 MAX=20 STEP=3><CHOOSE FIELD=\"Feats\" VAR=warFeat CAPTION=\"Battle feat\" CANCEL=FALSE></CHOOSE></LEVEL>"]}),
    dict(name="Hunter", hd="8", bab="good", saves=("good", "good", "poor"),
         mins=["", "13", "", "", "", "", ""], aligns=ALIGNMENTS, races=RACE_NAMES,
         skills=["Climb", "Hide", "Spot", "Survival", "Track"], weapons=["Normal", "Yew Bow", "Arrows"],
         armor=["Light", "Shield"], money=("4d4", "12", "0")),
    dict(name="Skald", hd="6", bab="medium", saves=("poor", "good", "good"),
         mins=["", "", "", "", "", "13", ""], aligns=["Steadfast", "Unbound", "Wayward"], races=RACE_NAMES,
         skills=["Craft", "Lore", "Sail", "Sing Sagas", "Spot"], weapons=["Normal", "Ring Sword"],
         armor=["Light", "Shield"], money=("4d4", "12", "0"), spell=("Skald", "Presence", lambda s: 3 * s - 1, 6, 3, 4),
         tags={"skillsSection": ["<GIVE FIELD=\"Skills\" NAME=\"Sing Sagas\" DEFAULT=\"4\" CANCEL=FALSE>4</GIVE>"],
               "sheet": ["<PRINT STYLE=\"body\"><I>Every saga sung adds to the hall's renown.</I></PRINT>"]}),
    dict(name="Seer", hd="4", bab="poor", saves=("poor", "poor", "good"),
         mins=["", "", "", "", "13", "", ""], aligns=ALIGNMENTS, races=RACE_NAMES,
         skills=["Heal", "Lore", "Read Runes", "Spot"], weapons=["Seax", "Hunting Spear"],
         armor=[], money=("2d4", "12", "0"), cleric=True, spell=("Seer", "Insight", lambda s: 2 * s - 1, 9, 3, 4),
         tags={"create": ["<CHOOSE FIELD=\"Deity\" VAR=patron CAPTION=\"Choose the power you serve\" TIMES=1 CANCEL=FALSE></CHOOSE>"],
               "spellsSection": ["<TABLE NAME=\"Coins\" ROW=3 COLUMN=2 VAR=offering>"]}),
    dict(name="Rune-Carver", hd="6", bab="medium", saves=("good", "poor", "good"),
         mins=["", "", "", "13", "", "", ""], aligns=["Oathsworn", "Steadfast"], races=["Dwarf", "Human"],
         skills=["Craft", "Lore", "Read Runes"], weapons=["Normal", "Bearded Axe"],
         armor=["Light", "Medium"], money=("3d4", "12", "0"), spell=("Rune", "Wits", lambda s: 2 * s, 9, 4, 3),
         tags={"create": ["<GIVE FIELD=\"Equipment\" NAME=\"Rune Stones\" CANCEL=FALSE>Rune Stones</GIVE>"]}),
]
CLASS_NAMES = [c["name"] for c in CLASSES]

LANGUAGE_ACCESS = {
    "Common": (RACE_NAMES, []),
    "Old Norrish": (["Human", "Frost Elf"], ["Skald", "Seer"]),
    "Dwarven": (["Dwarf"], ["Rune-Carver"]),
    "Trollish": (["Troll-Blooded"], ["Hunter"]),
}

SPELLS = [
    ("Frost Mark", "Frost", {"Rune": 0, "Seer": 0}, "Touch", "", "[LEV] hours"),
    ("Rime Shard", "Frost", {"Rune": 1, "Seer": 1}, "[25+((LEV/2)*5)] ft.", "1d6", "Instantaneous"),
    ("Hoarfrost Skin", "Frost", {"Rune": 2}, "Touch", "", "[LEV*10] minutes"),
    ("Winter's Grip", "Frost", {"Seer": 4, "Rune": 4}, "[100+(LEV*10)] ft.", "[LEV*1]d6 (max 10d6)", "[LEV] rounds"),
    ("Freeze the Fjord", "Frost", {"Rune": 6}, "[400+(LEV*40)] ft.", "", "[LEV] hours"),
    ("Whiteout", "Frost", {"Seer": 3, "Skald": 3}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Thunder Call", "Storm", {"Skald": 1}, "[25+((LEV/2)*5)] ft.", "1d8", "Instantaneous"),
    ("Lightning Rune", "Storm", {"Rune": 3}, "Touch", "[LEV*1]d6 (max 10d6)", "Permanent"),
    ("Fair Wind", "Storm", {"Seer": 2, "Skald": 2}, "Personal", "", "[LEV] hours"),
    ("Gale Shout", "Storm", {"Skald": 3}, "30 ft.", "", "1 round"),
    ("Storm Crown", "Storm", {"Seer": 7}, "[400+(LEV*40)] ft.", "[LEV*1]d8 (max 15d8)", "[LEV] rounds"),
    ("Ancestor's Whisper", "Spirit", {"Seer": 0, "Skald": 0}, "Personal", "", "[LEV] minutes"),
    ("Spirit Ward", "Spirit", {"Seer": 2, "Rune": 2}, "Touch", "", "[LEV*10] minutes"),
    ("Walk the Dreamroad", "Spirit", {"Seer": 5}, "Personal", "", "[LEV] hours"),
    ("Saga of Heroes", "Spirit", {"Skald": 2}, "[100+(LEV*10)] ft.", "", "[LEV] minutes"),
    ("Bind Ghost", "Spirit", {"Seer": 4, "Rune": 5}, "[25+((LEV/2)*5)] ft.", "", "[LEV] days"),
    ("Blood Oath", "Blood", {"Rune": 1, "Skald": 1}, "Touch", "", "Permanent"),
    ("War Chant", "Blood", {"Skald": 0}, "30 ft.", "", "1 round"),
    ("Berserk Song", "Blood", {"Skald": 2}, "30 ft.", "", "[LEV] rounds"),
    ("Staunch Wounds", "Blood", {"Seer": 1, "Skald": 1, "Rune": 1}, "Touch", "1d8+[LEV] (max 1d8+5)", "Instantaneous"),
    ("Troll Mending", "Blood", {"Seer": 3}, "Touch", "3d8+[LEV] (max 3d8+15)", "Instantaneous"),
    ("Wolf Shape", "Blood", {"Seer": 4, "Rune": 4}, "Personal", "", "[LEV] hours"),
]

DOMAINS = {
    "Hearth": ["Staunch Wounds", "Troll Mending", "Spirit Ward"],
    "Sea": ["Fair Wind", "Freeze the Fjord", "Gale Shout"],
    "Storm": ["Thunder Call", "Lightning Rune", "Storm Crown", "Gale Shout"],
    "Winter": ["Rime Shard", "Hoarfrost Skin", "Winter's Grip", "Whiteout"],
    "Ancestors": ["Ancestor's Whisper", "Walk the Dreamroad", "Bind Ghost", "Saga of Heroes"],
}
DOMAIN_TAGS = {
    "Winter": {"Powers": ["<SET FIELD=\"Resistances\" NAME=\"Cold\" ACTION=\"add\">10</SET>"]},
    "Storm": {"Powers": ["<MISC NAME=\"Voice of Thunder\" VAR=thunderVoice PRINT=TRUE>"]},
}

DEITIES = [
    ("Hald the Grey Wanderer", "Steadfast", ["Oathsworn", "Steadfast", "Wayward"], RACE_NAMES,
     ["Seer", "Skald"], ["Ancestors", "Storm"], "1", {"Insight": "12"}),
    ("Mother Skarn", "Oathsworn", ["Oathsworn", "Steadfast"], ["Dwarf", "Human"],
     ["Rune-Carver", "Seer", "Warrior"], ["Hearth", "Winter"], "0", {"Endurance": "11", "Resolve": "12"}),
    ("The Drowned King", "Forsaken", ["Forsaken", "Wayward", "Unbound"], ["Human", "Troll-Blooded"],
     ["Hunter", "Seer", "Warrior"], ["Sea", "Storm"], "1", {}),
]
DEITY_TAGS = {
    "Hald the Grey Wanderer": {"Powers": ["<MISC NAME=\"Ravens' Counsel\" VAR=ravens PRINT=TRUE>"]},
    "The Drowned King": {"Powers": ["<IF FIELD=\"Class\" VALUE=\"Seer\">", "<MISC NAME=\"Breath of the Deep\" VAR=deepBreath PRINT=TRUE>", "<ENDIF>"]},
}

FEATS = [
    ("Shield Wall", "Combat", "None", "1", "N/A", "0", {"Might": "13"}, [], [], [], ""),
    ("Axe Mastery", "Combat", "Weapon, Martial", "1", "1", "1", {}, ["Warrior"], [], [], "Hit Bonus:1|"),
    ("Berserker Rush", "Combat", "None", "4", "4", "0", {"Endurance": "13"}, [], ["Shield Wall"], [], "Dmg Bonus:2|"),
    ("Keen Shot", "Combat", "Weapon, Normal", "1", "N/A", "1", {"Agility": "13"}, [], [], [], "Hit Bonus:1|"),
    ("Winter-Hardened", "Non-Combat", "None", "1", "N/A", "0", {}, [], [], ["Endure Cold"], "Hit Point:3|"),
    ("Sea Legs", "Non-Combat", "None", "1", "N/A", "0", {}, [], [], ["Sail"], ""),
    ("Tracker's Eye", "Non-Combat", "None", "1", "N/A", "0", {"Insight": "12"}, ["Hunter"], [], ["Spot", "Track"], ""),
    ("Saga Lore", "Non-Combat", "Skill", "1", "N/A", "0", {}, ["Skald"], [], ["Lore"], ""),
    ("Carve Lasting Rune", "Item Creation", "None", "3", "N/A", "0", {"Wits": "13"}, ["Rune-Carver"], [], ["Read Runes"], ""),
    ("Brew Mead of Valor", "Item Creation", "None", "5", "N/A", "0", {}, [], [], ["Craft"], ""),
    ("Lengthen Rune", "Metamagic", "None", "1", "N/A", "0", {}, [], [], [], ""),
    ("Thundering Spell", "Metamagic", "Spell", "6", "N/A", "0", {"Presence": "13"}, [], ["Lengthen Rune"], [], ""),
]

COINS = [
    ["Coin", "bit", "mark", "crown"],
    ["bit", "1", "1/12", "1/240"],
    ["mark", "12", "1", "1/20"],
    ["crown", "240", "20", "1"],
]

LONGSHIPS = [
    ["Ship", "Oars", "Crew", "Cargo"],
    ["Faering", "4", "5", "1 ton"],
    ["Karve", "32", "40", "6 tons"],
    ["Knarr", "", "8", "20 tons"],
]

SEASONS = [
    ["Season", "Days", "Travel"],
    ["Thaw", "60", "Mud"],
    ["Long Day", "90", "Open"],
    ["Reaping", "60", "Open"],
    ["Deep Winter", "155", "Sledge only"],
]








def build():
    sql = Sql("Wendrel d20 sample world \"Northreach\".")

    write_basics(sql,
                 [("version", "Northreach 0.9 frontier edition"),
                  ("abilityBonusLevel", "5"),
                  ("abilityBonusValue", "2"),
                  ("abilityModifier", "-4,1,3"),
                  ("bonusSpells", "--,--|2,5|4,5|6,5|8,5|10,5|12,5|--,--|--,--|--,--|")],
                 ALIGNMENTS, ABILITIES, SPELL_TYPES, SCHOOLS)

    sql.comment("Grid tables")
    for name, rows in [("Coins", COINS), ("Longships", LONGSHIPS), ("Seasons", SEASONS)]:
        sql.insert("Tables", grid(name, rows))
    coins = [r[0] for r in COINS[1:]]

    sql.comment("Armor")
    for (name, cat, bonus, acp, mdex, fail, s20, s30, wt, cost) in ARMOR:
        sql.insert("Armor", dict(Name=name, Category=cat, Armor_Bonus=bonus, Armor_Check_Penalty=acp,
                                 Max_Dex_Bonus=mdex, Spell_Failure=fail, Speed_20=s20, Speed_30=s30,
                                 Weight=wt, Cost=cost, coinType="mark", **audit(True)))

    sql.comment("Weapons")
    for (name, cat, wtype, size, atk, dmg, crit, rng, qty, feat, wt, cost) in WEAPONS:
        sql.insert("Weapons", dict(Name=name, Category=cat, weaponType=wtype, size=size, attackType=atk,
                                   damage=dmg, critical=crit, rangeIncrement=rng, qty=qty, featUse=feat,
                                   Weight=wt, Cost=cost, coinType="mark", **audit(True)))

    sql.comment("Miscellaneous equipment")
    for (name, cat, qty, uom, wt, cost) in MISC:
        sql.insert("MiscEquipment", dict(Name=name, Category=cat, qty=qty, UOM=uom, Weight=wt, Cost=cost,
                                         coinType="bit" if int(cost) < 5 else "mark", **audit(True)))
    assert "bit" in coins and "mark" in coins

    sql.comment("Races")
    for (name, mods, fav, h, w, lang, ac, age, feats, skills, tags) in RACES:
        assert len(mods) == len(ABIL) and (fav == "Any" or fav in CLASS_NAMES) and lang in LANGUAGES
        row = dict(Name=name, abilityMinimums=commas(str(3 + max(0, m)) for m in mods),
                   abilityMaximums=commas(str(18 + m) for m in mods), abilityModifiers=commas(mods),
                   favoredClass=fav, mbaseHeight=h[0], fbaseHeight=h[1], mHeightModifier=h[2],
                   mbaseWeight=w[0], fbaseWeight=w[1], weightModifier=w[2],
                   automaticLanguage=bar(["Common", lang]), baseAC=ac, baseAge=age,
                   extraFeatsFirstLevel=feats[0], bonusFeatsPerLevel=feats[1],
                   extraSkillPointsFirstLevel=skills[0], bonusSkillPointsPerLevel=skills[1], **audit(True))
        for col in ("abilityMinimums", "abilityMaximums", "abilityModifiers"):
            check_positional(row[col], len(ABIL))
        row.update(tag_columns(tags, False))
        sql.insert("Races", row)

    sql.comment("Classes")
    races_sorted = nocase(RACE_NAMES)
    weapon_rows = ["Normal", "Martial"] + nocase([w[0] for w in WEAPONS])
    armor_rows = ["Light", "Medium", "Heavy", "Shield"] + nocase([a[0] for a in ARMOR])
    for c in CLASSES:
        assert all(s in SKILL_NAMES for s in c["skills"])
        assert all(w in weapon_rows for w in c["weapons"]), c["weapons"]
        assert all(a in armor_rows for a in c["armor"])
        races = [r for r in races_sorted if r in c["races"]]
        fort, ref, will = c["saves"]
        row = dict(Name=c["name"], **audit(True))
        row.update(abilityMinimums=commas(c["mins"]),
                   alignments=bar([a for a in ALIGNMENTS if a in c["aligns"]]),
                   races=bar(races), ageModifier=bar("%s=%d" % (r, 2) for r in races),
                   classSkills=bar(nocase(c["skills"])),
                   weaponProfs=bar([w for w in weapon_rows if w in c["weapons"]]),
                   armorProfs=bar([a for a in armor_rows if a in c["armor"]]),
                   hitDice=c["hd"], coinType="mark", moneyDice=c["money"][0],
                   moneyMultiplier=c["money"][1], moneyBonus=c["money"][2],
                   cleric="1" if c.get("cleric") else "0",
                   baseAttackBonus=base_attack(c["bab"]), fortSave=save(fort),
                   willSave=save(will), refSave=save(ref))
        check_positional(row["abilityMinimums"], len(ABIL))
        sp = c.get("spell")
        if sp:
            stype, abil, first, maxlev, step, cap = sp
            assert stype in SPELL_TYPES and abil in ABIL
            row.update(spellType=stype, spellCastingAbility=abil, school="Any", spellCastingMinimum="11",
                       spellTable=spell_grid(first, maxlev, cap, step),
                       spellsPerDay=spell_grid(first, maxlev, cap + 1, step, known=True)
                       if stype == "Skald" else EMPTY_GRID)
        else:
            row.update(spellType="None", spellCastingAbility="None", school="Any", spellCastingMinimum="",
                       spellTable=EMPTY_GRID, spellsPerDay=EMPTY_GRID)
        row["prohibitedSchools"] = "Blood|" if c["name"] == "Rune-Carver" else ""
        row.update(tag_columns(c.get("tags", {}), False))
        sql.insert("Classes", row)

    sql.comment("Skills")
    for (name, key, trained, armor, inp, caption, only) in SKILLS:
        assert key in ABIL and all(o in CLASS_NAMES for o in only)
        sql.insert("Skills", dict(Name=name, keyAbility=key, trainedOnly=trained, armorCheck=armor,
                                  inputRequired=inp, caption=caption, classOnly=bar(nocase(only)), **audit()))

    sql.comment("Feats")
    feat_names = [f[0] for f in FEATS]
    for (name, ftype, sel, level, atk, prof, mn, classes, pre, skills, ben) in FEATS:
        assert all(p in feat_names for p in pre) and all(s in SKILL_NAMES for s in skills)
        assert all(k in CLASS_NAMES for k in classes) and all(a in ABIL for a in mn)
        sql.insert("Feats", dict(Name=name, type=ftype, selectionType=sel, level=level, attackBonus=atk,
                                 proficientWithWeapon=prof, abilityMinimums=commas(mn.get(a, "") for a in ABIL),
                                 classes=bar(nocase(classes)), prerequisites=bar(nocase(pre)),
                                 skills=bar(nocase(skills)), benefits=ben, **audit()))

    sql.comment("Spells")
    spell_domains = {s[0]: [] for s in SPELLS}
    for d, spells in DOMAINS.items():
        for s in spells:
            spell_domains[s].append(d)
    for (name, school, types, rng, dmg, dur) in SPELLS:
        assert school in SCHOOLS and all(t in SPELL_TYPES for t in types)
        sql.insert("Spells", dict(Name=name, Range=rng, Damage=dmg, Duration=dur,
                                  Types=bar("%s:%d" % (t, types[t]) for t in nocase(types)),
                                  Schools=bar([school]), Domains=bar(nocase(spell_domains[name])), **audit()))

    sql.comment("Languages")
    for lang in LANGUAGES:
        races, classes = LANGUAGE_ACCESS[lang]
        assert all(r in RACE_NAMES for r in races) and all(k in CLASS_NAMES for k in classes)
        sql.insert("Languages", dict(Name=lang, Races=bar(nocase(races)), Classes=bar(nocase(classes)), **audit()))

    sql.comment("Domains")
    for d in nocase(DOMAINS):
        row = dict(Name=d, Spells=bar(nocase(DOMAINS[d])), **audit())
        row.update(tag_columns(DOMAIN_TAGS.get(d, {}), True))
        sql.insert("Domains", row)

    sql.comment("Deities")
    for (name, align, aligns, races, classes, domains, clericonly, amins) in DEITIES:
        assert align in ALIGNMENTS and all(a in ALIGNMENTS for a in aligns)
        assert all(r in RACE_NAMES for r in races) and all(k in CLASS_NAMES for k in classes)
        assert all(d in DOMAINS for d in domains) and all(a in ABIL for a in amins)
        row = dict(Name=name, alignment=align, alignments=bar(nocase(aligns)), Races=bar(nocase(races)),
                   Classes=bar(nocase(classes)), Domains=bar(nocase(domains)), clericOnlyCreate=clericonly,
                   abilityMinimums=commas(amins.get(a, "") for a in ABIL_ALPHA), **audit())
        row.update(tag_columns(DEITY_TAGS.get(name, {}), True))
        sql.insert("Deities", row)

    return sql
