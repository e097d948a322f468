/*
 * Holds the fixed data behind the world's reference map, along with thin functions that pass a
 * reference's form, and where needed its first extra value, on to StoredForms. Each accessor
 * builds a function-local static on its first call and returns it by reference, so every caller
 * shares one copy in one fixed order. Table names given by callers are matched without regard to
 * case: when looking up record words, when finding references by target, and when deciding which
 * tables hold scripts. The word table also drives singular, plural, countOf and where, which fall
 * back to the table's own name for a table it does not list.
 */
#include "store/WorldReferences.h"

namespace WorldReferences {

namespace {

// The schema spellings of the table names, shared by the map and the lists below so that each name
// is spelled only once.
const QString kRaces = QStringLiteral("Races");
const QString kClasses = QStringLiteral("Classes");
const QString kDeities = QStringLiteral("Deities");
const QString kDomains = QStringLiteral("Domains");
const QString kFeats = QStringLiteral("Feats");
const QString kSkills = QStringLiteral("Skills");
const QString kSpells = QStringLiteral("Spells");
const QString kLanguages = QStringLiteral("Languages");
const QString kSpellTypes = QStringLiteral("SpellTypes");
const QString kSchools = QStringLiteral("Schools");
const QString kAlignments = QStringLiteral("Alignments");
const QString kAbilities = QStringLiteral("Abilities");
const QString kWeapons = QStringLiteral("Weapons");
const QString kArmor = QStringLiteral("Armor");
const QString kMiscEquipment = QStringLiteral("MiscEquipment");
const QString kTables = QStringLiteral("Tables");

// The label defaults to empty, which where() reads as the column being the main one. The extras
// default to none, so the first extra handed on to StoredForms is then an empty QString.
Reference ref(const QString &table, const char *column, Form form, const QString &target,
              const QStringList &extras = {}, const char *label = "")
{
    Reference r;
    r.label = QString::fromLatin1(label);
    r.table = table;
    r.column = QString::fromLatin1(column);
    r.form = form;
    r.target = target;
    r.extras = extras;
    return r;
}

// The singular and plural words for a table's records, kept as Latin-1 literals and converted to
// QString only when asked for.
struct Words
{
    const char *table;
    const char *one;
    const char *many;
};

// Coins and MiscData appear here although recordTables leaves them out, so countOf can still word
// coin types and settings.
const Words kWords[] = {
    {"Races", "race", "races"},
    {"Classes", "class", "classes"},
    {"Deities", "deity", "deities"},
    {"Domains", "domain", "domains"},
    {"Feats", "feat", "feats"},
    {"Skills", "skill", "skills"},
    {"Spells", "spell", "spells"},
    {"Languages", "language", "languages"},
    {"SpellTypes", "spell type", "spell types"},
    {"Schools", "school", "schools"},
    {"Alignments", "alignment", "alignments"},
    {"Abilities", "ability", "abilities"},
    {"Weapons", "weapon", "weapons"},
    {"Armor", "armor", "armors"},
    {"MiscEquipment", "equipment item", "equipment items"},
    {"Tables", "table", "tables"},
    {"Coins", "coin type", "coin types"},
    {"MiscData", "setting", "settings"},
};

// A linear scan that ignores case. It returns null for an unlisted table, and callers then use the
// table name itself as the word.
const Words *wordsFor(const QString &table)
{
    for (const Words &w : kWords) {
        if (table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return &w;
    }
    return nullptr;
}

} // namespace

// The lambda runs once, on the first call; later calls return the same vector. Entries stay in the
// order written, which is the order referencesTo and breakingSeparators see them.
const QVector<Reference> &references()
{
    static const QVector<Reference> map = [] {
        const Form plain = Form::Plain;
        const Form bar = Form::BarList;
        // As extras, "Any" and "None" become the first fixed value, which removed() passes to
        // StoredForms for a plain column. For example, deleting the spell type a class names
        // leaves that class naming "None".
        const QStringList any{QStringLiteral("Any")};
        const QStringList none{QStringLiteral("None")};
        return QVector<Reference>{
            // The fixed items of the ability form's "Bonus Applies To" list.
            ref(kAbilities, "ApplyTo", bar, QString(),
                {"Nothing", "Hit Points", "Fortitude Saves", "Range Attacks", "Armor Class", "Reflex Saves",
                 "# Languages", "Skill Points", "Melee Attack", "Melee Damage", "Will Save"}),
            ref(kArmor, "coinType", plain, coinsTarget()),
            ref(kClasses, "alignments", bar, kAlignments),
            ref(kClasses, "races", bar, kRaces),
            ref(kClasses, "ageModifier", Form::PairList, kRaces, {}, "age modifiers"),
            ref(kClasses, "classSkills", bar, kSkills),
            // The rows "Normal" and "Martial" stand for whole weapon categories, the rows
            // "Light", "Medium", "Heavy" and "Shield" for armour categories.
            ref(kClasses, "weaponProfs", bar, kWeapons, {"Normal", "Martial"}),
            ref(kClasses, "armorProfs", bar, kArmor, {"Light", "Medium", "Heavy", "Shield"}),
            ref(kClasses, "coinType", plain, coinsTarget()),
            ref(kClasses, "spellType", plain, kSpellTypes, none),
            ref(kClasses, "spellCastingAbility", plain, kAbilities, none),
            ref(kClasses, "school", plain, kSchools, any),
            ref(kClasses, "prohibitedSchools", bar, kSchools),
            ref(kDeities, "alignment", plain, kAlignments),
            ref(kDeities, "alignments", bar, kAlignments, {}, "worshipper alignments"),
            ref(kDeities, "Races", bar, kRaces),
            ref(kDeities, "Classes", bar, kClasses),
            ref(kDeities, "Domains", bar, kDomains),
            ref(kDomains, "Spells", bar, kSpells),
            ref(kFeats, "classes", bar, kClasses),
            ref(kFeats, "prerequisites", bar, kFeats, {}, "prerequisites"),
            ref(kFeats, "skills", bar, kSkills),
            ref(kLanguages, "Races", bar, kRaces),
            ref(kLanguages, "Classes", bar, kClasses),
            ref(kMiscEquipment, "coinType", plain, coinsTarget()),
            // One class, or a bar list of them.
            ref(kRaces, "favoredClass", bar, kClasses, any),
            // "Common|" + the language + "|": the first element is always "Common" and names no
            // language, so a rename or a delete of the language Common leaves it.
            ref(kRaces, "automaticLanguage", Form::SecondElement, kLanguages, {"Common"}),
            ref(kSkills, "keyAbility", plain, kAbilities, none),
            ref(kSkills, "classOnly", bar, kClasses),
            ref(kSpells, "Types", Form::TypeLevel, kSpellTypes),
            ref(kSpells, "Schools", bar, kSchools),
            ref(kSpells, "Domains", bar, kDomains),
            ref(kWeapons, "coinType", plain, coinsTarget()),
        };
    }();
    return map;
}

// Entries with an empty target are skipped, so the ApplyTo list, which names only fixed values, is
// never returned, not even for "". For example, "classes" yields 5 references in map order: those
// of Deities, Feats, Languages, Races (favoredClass) and Skills.
QVector<Reference> referencesTo(const QString &target)
{
    QVector<Reference> out;
    for (const Reference &r : references()) {
        if (!r.target.isEmpty() && r.target.compare(target, Qt::CaseInsensitive) == 0)
            out << r;
    }
    return out;
}

const QVector<PositionalList> &positionalLists()
{
    static const QVector<PositionalList> lists = {
        {kClasses, QStringLiteral("abilityMinimums"), Binding::AbilitiesByPosition},
        {kClasses, QStringLiteral("baseAttackBonus"), Binding::Levels},
        {kClasses, QStringLiteral("fortSave"), Binding::Levels},
        {kClasses, QStringLiteral("willSave"), Binding::Levels},
        {kClasses, QStringLiteral("refSave"), Binding::Levels},
        {kClasses, QStringLiteral("spellTable"), Binding::SpellGrid},
        {kClasses, QStringLiteral("spellsPerDay"), Binding::SpellGrid},
        {kDeities, QStringLiteral("abilityMinimums"), Binding::AbilitiesByName},
        {kFeats, QStringLiteral("abilityMinimums"), Binding::AbilitiesByPosition},
        {kRaces, QStringLiteral("abilityMinimums"), Binding::AbilitiesByPosition},
        {kRaces, QStringLiteral("abilityMaximums"), Binding::AbilitiesByPosition},
        {kRaces, QStringLiteral("abilityModifiers"), Binding::AbilitiesByPosition},
    };
    return lists;
}

// The two fixed counts are worked out as follows: 20 class levels, and 20 character levels times
// 10 spell levels (0 to 9) giving 200. Both ability bindings return -1, since their length follows
// the number of abilities the world has.
int fixedLength(Binding binding)
{
    switch (binding) {
    case Binding::Levels:
        return 20;
    case Binding::SpellGrid:
        return 200;
    default:
        return -1;
    }
}

const QVector<Column> &diceColumns()
{
    static const QVector<Column> columns = {
        {kClasses, QStringLiteral("moneyDice")},
        {kRaces, QStringLiteral("mHeightModifier")},
        {kRaces, QStringLiteral("weightModifier")},
        {kWeapons, QStringLiteral("damage")},
    };
    return columns;
}

const QVector<Column> &valueLists()
{
    static const QVector<Column> columns = {
        {kWeapons, QStringLiteral("Category")},  {kWeapons, QStringLiteral("weaponType")},
        {kWeapons, QStringLiteral("size")},      {kMiscEquipment, QStringLiteral("Category")},
        {kMiscEquipment, QStringLiteral("UOM")},
    };
    return columns;
}

const QVector<ScriptSection> &scriptSections()
{
    static const QVector<ScriptSection> sections = {
        {QStringLiteral("create"), QStringLiteral("Create")},
        {QStringLiteral("sheet"), QStringLiteral("Characteer Sheet")},
        {QStringLiteral("levelChange"), QStringLiteral("Level Change")},
        {QStringLiteral("buySection"), QStringLiteral("Buy Equipment")},
        {QStringLiteral("featsSection"), QStringLiteral("Feats")},
        {QStringLiteral("skillsSection"), QStringLiteral("Skills")},
        {QStringLiteral("spellsSection"), QStringLiteral("Spells")},
        {QStringLiteral("Powers"), QStringLiteral("Powers")},
    };
    return sections;
}

const QStringList &scriptTables()
{
    static const QStringList tables{kRaces, kClasses, kDeities, kDomains};
    return tables;
}

bool hasPowers(const QString &table)
{
    return table.compare(kDeities, Qt::CaseInsensitive) == 0 || table.compare(kDomains, Qt::CaseInsensitive) == 0;
}

// This is a copy of the full list, trimmed when the table has no Powers section. For example,
// Races gets 7 sections, Deities gets all 8, and Weapons gets none.
QVector<ScriptSection> scriptSectionsOf(const QString &table)
{
    if (!scriptTables().contains(table, Qt::CaseInsensitive))
        return {};
    QVector<ScriptSection> sections = scriptSections();
    if (!hasPowers(table))
        sections.removeIf([](const ScriptSection &s) { return s.column == QLatin1String("Powers"); });
    return sections;
}

// Only the two-character escape made of a backslash followed by n is replaced, and it becomes a
// carriage return rather than a line feed. For example, the stored text a\nb is shown as a, then a
// new line, then b.
QString scriptAsShown(const QString &stored)
{
    QString text = stored;
    text.replace(QLatin1String("\\n"), QLatin1String("\r"));
    return text;
}

const QStringList &recordTables()
{
    // The main window's own tables, then the editors in the order of its toolbar.
    static const QStringList tables{kAlignments, kAbilities,  kRaces,         kClasses, kDeities, kDomains,
                                    kWeapons,    kArmor,      kMiscEquipment, kFeats,   kSkills,  kLanguages,
                                    kSpells,     kSpellTypes, kSchools,       kTables};
    return tables;
}

// An unknown table returns its own name unchanged, for example "Foo" returns "Foo".
QString singular(const QString &table)
{
    const Words *w = wordsFor(table);
    return w ? QString::fromLatin1(w->one) : table;
}

QString plural(const QString &table)
{
    const Words *w = wordsFor(table);
    return w ? QString::fromLatin1(w->many) : table;
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 classes" and so does any negative
// count.
QString countOf(const QString &table, int count)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular(table) : plural(table));
}

// This is the union of the name breakers of every form that names the table, in first-seen order
// and without duplicates. A table that no reference targets gets "".
QString breakingSeparators(const QString &table)
{
    QString seps;
    for (const Reference &r : referencesTo(table)) {
        for (const QChar c : StoredForms::nameBreakers(r.form)) {
            if (!seps.contains(c))
                seps += c;
        }
    }
    return seps;
}

// Reading names depends only on the form, so these four functions hand StoredForms the form and
// ignore the extras.
void forEachName(const Reference &ref, QStringView stored, const std::function<void(QStringView)> &visit)
{
    StoredForms::forEachName(ref.form, stored, visit);
}

bool names(const Reference &ref, QStringView stored, const QString &name)
{
    return StoredForms::holdsName(ref.form, stored, name);
}

QStringList namesIn(const Reference &ref, const QString &stored)
{
    return StoredForms::namesIn(ref.form, stored);
}

QString renamed(const Reference &ref, const QString &stored, const QString &oldName, const QString &newName, int *count)
{
    return StoredForms::renamed(ref.form, stored, oldName, newName, count);
}

// The first extra, or an empty string when there is none, is the value a plain column falls back
// to once its name is removed.
QString removed(const Reference &ref, const QString &stored, const QString &name, int *count)
{
    return StoredForms::removed(ref.form, stored, name, ref.extras.value(0), count);
}

// The first extra is the fixed first element a SecondElement value must start with, such as
// "Common" for automaticLanguage.
bool wellFormed(const Reference &ref, QStringView stored)
{
    return StoredForms::wellFormed(ref.form, stored, ref.extras.value(0));
}

// The literal "name" stands for the element's place in the message text. Every other form has no
// form text and gets an empty string.
QString formText(const Reference &ref)
{
    return ref.form == Form::SecondElement ? StoredForms::secondElementList(ref.extras.value(0), QStringLiteral("name"))
                                           : QString();
}

// The first letter of the singular is capitalised: Classes with the label "age modifiers" gives
// "age modifiers of the Class", and with no label it gives "Class". An unknown table keeps its own
// name, with its first letter uppercased.
QString where(const Reference &ref)
{
    QString record = singular(ref.table);
    if (!record.isEmpty())
        record[0] = record[0].toUpper();
    return ref.label.isEmpty() ? record : ref.label + QStringLiteral(" of the ") + record;
}

} // namespace WorldReferences
