#include "store/WorldReferences.h"

namespace WorldReferences {

namespace {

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

// The element separator inside one list element, or a null char for plain and bar lists.
QChar innerSeparator(Form form)
{
    switch (form) {
    case Form::PairList:
        return QLatin1Char('=');
    case Form::TypeLevel:
        return QLatin1Char(':');
    default:
        return QChar();
    }
}

// The name part of one list element.
QStringView nameOf(Form form, QStringView element)
{
    const QChar sep = innerSeparator(form);
    if (sep.isNull())
        return element;
    const int at = element.indexOf(sep);
    return at < 0 ? element : element.left(at);
}

bool same(QStringView a, const QString &b)
{
    // Letters fold one to one, so names of another length never match.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Hands visit the start and the name part of each element of a list value (the text between
// "|" separators), empty ones included, in stored order.
template<class Visit>
void forEachElement(Form form, QStringView text, Visit visit)
{
    const qsizetype length = text.size();
    for (qsizetype start = 0; start <= length;) {
        qsizetype end = text.indexOf(QLatin1Char('|'), start);
        if (end < 0)
            end = length;
        visit(start, nameOf(form, text.sliced(start, end - start)));
        start = end + 1;
    }
}

// The second element of a SecondElement value: its start and length, or false when the value
// has no second element (no "|", or nothing after the first one).
bool secondElement(QStringView text, qsizetype &start, qsizetype &length)
{
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return false;
    start = bar + 1;
    qsizetype end = text.indexOf(QLatin1Char('|'), start);
    if (end < 0)
        end = text.size();
    length = end - start;
    return true;
}

// A SecondElement value with its second element replaced, when that element is name;
// otherwise the value as it is. count receives 1 or 0.
QString withSecondElement(const QString &stored, const QString &name, const QString &replacement, int &count)
{
    qsizetype start = 0, length = 0;
    count = secondElement(stored, start, length) && length > 0 && same(QStringView(stored).sliced(start, length), name);
    return count ? stored.left(start) + replacement + stored.mid(start + length) : stored;
}

struct Words
{
    const char *table;
    const char *one;
    const char *many;
};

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

const Words *wordsFor(const QString &table)
{
    for (const Words &w : kWords) {
        if (table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return &w;
    }
    return nullptr;
}

} // namespace

const QVector<Reference> &references()
{
    static const QVector<Reference> map = [] {
        const Form plain = Form::Plain;
        const Form bar = Form::BarList;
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
        {kWeapons, QStringLiteral("Category")},
        {kWeapons, QStringLiteral("weaponType")},
        {kWeapons, QStringLiteral("size")},
        {kMiscEquipment, QStringLiteral("Category")},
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

QVector<ScriptSection> scriptSectionsOf(const QString &table)
{
    if (!scriptTables().contains(table, Qt::CaseInsensitive))
        return {};
    QVector<ScriptSection> sections = scriptSections();
    if (!hasPowers(table))
        sections.removeIf([](const ScriptSection &s) { return s.column == QLatin1String("Powers"); });
    return sections;
}

QString scriptAsShown(const QString &stored)
{
    QString text = stored;
    text.replace(QLatin1String("\\n"), QLatin1String("\r"));
    return text;
}

const QStringList &recordTables()
{
    // The main window's own tables, then the editors in the order of its toolbar.
    static const QStringList tables{kAlignments, kAbilities, kRaces,     kClasses,  kDeities,
                                    kDomains,    kWeapons,   kArmor,     kMiscEquipment, kFeats,
                                    kSkills,     kLanguages, kSpells,    kSpellTypes, kSchools, kTables};
    return tables;
}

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

QString countOf(const QString &table, int count)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular(table) : plural(table));
}

QString breakingSeparators(const QString &table)
{
    QString seps;
    auto add = [&seps](QChar c) {
        if (!seps.contains(c))
            seps += c;
    };
    for (const Reference &r : referencesTo(table)) {
        if (r.form == Form::Plain)
            continue;
        add(QLatin1Char('|'));
        const QChar inner = innerSeparator(r.form);
        if (!inner.isNull())
            add(inner);
    }
    return seps;
}

void forEachName(const Reference &ref, QStringView stored, const std::function<void(QStringView)> &visit)
{
    if (ref.form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        if (secondElement(stored, start, length) && length > 0)
            visit(stored.sliced(start, length));
        return;
    }
    if (ref.form == Form::Plain) {
        if (!stored.isEmpty())
            visit(stored);
        return;
    }
    forEachElement(ref.form, stored, [&visit](qsizetype, QStringView name) {
        if (!name.isEmpty())
            visit(name);
    });
}

bool names(const Reference &ref, QStringView stored, const QString &name)
{
    if (ref.form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        return secondElement(stored, start, length) && length > 0 && same(stored.sliced(start, length), name);
    }
    if (ref.form == Form::Plain)
        return !stored.isEmpty() && same(stored, name);
    bool found = false;
    forEachElement(ref.form, stored, [&](qsizetype, QStringView element) {
        found = found || (!element.isEmpty() && same(element, name));
    });
    return found;
}

QStringList namesIn(const Reference &ref, const QString &stored)
{
    QStringList names;
    forEachName(ref, stored, [&names](QStringView name) { names << name.toString(); });
    return names;
}

QString renamed(const Reference &ref, const QString &stored, const QString &oldName, const QString &newName,
                int *count)
{
    int n = 0;
    QString out;
    if (ref.form == Form::SecondElement) {
        out = withSecondElement(stored, oldName, newName, n);
    } else if (ref.form == Form::Plain) {
        if (!stored.isEmpty() && same(stored, oldName)) {
            out = newName;
            n = 1;
        } else {
            out = stored;
        }
    } else {
        // One pass over the elements; the text between the names replaced is copied as it is,
        // so that separators and everything else come back exactly.
        const QStringView text(stored);
        qsizetype copied = 0;
        forEachElement(ref.form, text, [&](qsizetype start, QStringView name) {
            if (name.isEmpty() || !same(name, oldName))
                return;
            if (n == 0)
                out.reserve(text.size() + 4 * (newName.size() + 1));
            out.append(text.sliced(copied, start - copied));
            out.append(newName);
            copied = start + name.size();
            ++n;
        });
        if (n)
            out.append(text.sliced(copied));
        else
            out = stored;
    }
    if (count)
        *count = n;
    return out;
}

QString removed(const Reference &ref, const QString &stored, const QString &name, int *count)
{
    int n = 0;
    QString out;
    if (ref.form == Form::SecondElement) {
        // The name goes and the fixed first element stays: "Common|Elven|" becomes "Common||".
        out = withSecondElement(stored, name, QString(), n);
    } else if (ref.form == Form::Plain || !stored.contains(QLatin1Char('|'))) {
        // A value without a bar is one name in every other form: removing it leaves the
        // column's first fixed value.
        if (!stored.isEmpty() && same(nameOf(ref.form, stored), name)) {
            out = ref.extras.value(0);
            n = 1;
        } else {
            out = stored;
        }
    } else {
        // Every element that does not name the record keeps its text and its "|".
        const QStringList pieces = stored.split(QLatin1Char('|'));
        QStringList kept;
        for (int i = 0; i < pieces.size(); ++i) {
            const QStringView element = nameOf(ref.form, pieces[i]);
            if (!element.isEmpty() && same(element, name))
                ++n;
            else if (!pieces[i].isEmpty() || i == pieces.size() - 1)
                kept << pieces[i];
        }
        out = n ? kept.join(QLatin1Char('|')) : stored;
    }
    if (count)
        *count = n;
    return out;
}

bool wellFormed(const Reference &ref, QStringView stored)
{
    if (ref.form != Form::SecondElement || stored.isEmpty())
        return true;
    const QString first = ref.extras.value(0);
    // first "|" name "|", the name without a bar of its own.
    if (stored.size() < first.size() + 2 || !stored.startsWith(first, Qt::CaseInsensitive)
        || stored.at(first.size()) != QLatin1Char('|') || !stored.endsWith(QLatin1Char('|')))
        return false;
    return stored.indexOf(QLatin1Char('|'), first.size() + 1) == stored.size() - 1;
}

QString formText(const Reference &ref)
{
    return ref.form == Form::SecondElement ? ref.extras.value(0) + QStringLiteral("|name|") : QString();
}

QString where(const Reference &ref)
{
    QString record = singular(ref.table);
    if (!record.isEmpty())
        record[0] = record[0].toUpper();
    return ref.label.isEmpty() ? record : ref.label + QStringLiteral(" of the ") + record;
}

} // namespace WorldReferences
