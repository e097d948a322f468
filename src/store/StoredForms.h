#pragma once

// The stored forms of a world's list values, read and written here and nowhere else:
//
//   bar list          every element followed by "|"                   Elf|Dwarf|
//   positional list   one element per row, each followed by ","        3,3,,1,
//   pair list         name "=" value, each pair followed by "|"       Elf=4|Dwarf=3|
//   type/level list   type ":" level, each followed by "|"            Cleric:1|Arcane:0|
//   second element    a fixed first element, then one name, as a bar list   Common|Elven|
//   field list        fields between separators, none after the last  1,2,3
//
// The character generator reads these texts, so a list read and written back gives the same
// bytes: empty elements, an element without its separator at the end, the letter case and
// everything around the names stay as stored. Lists written from an editor's rows are written
// whole, every element followed by its separator.
//
// Names in lists are compared whole and without regard to letter case (sameElement): "elf" is
// in "Elf|Dwarf|", "Elf" is not in "Half-Elf|". The renames and the world check read values as
// the engine holds them, in UTF-8; NameMatch and the *Utf8 functions find and rewrite names
// there with the same result as the functions on texts, without making a text of every value.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <functional>

namespace StoredForms {

// ---- separators ----------------------------------------------------------------------------

inline constexpr char16_t kBar = u'|';    // ends each element of the bar, pair and type/level lists
inline constexpr char16_t kComma = u',';  // ends each element of a positional list
inline constexpr char16_t kEquals = u'='; // parts a pair's name from its value
inline constexpr char16_t kColon = u':';  // parts a type from its level

// How a column stores the names it holds.
enum class Form {
    Plain,         // the whole value is one name ("Fighter")
    BarList,       // each name followed by "|" ("Elf|Dwarf|")
    PairList,      // name "=" value, each pair followed by "|" ("Elf=4|Dwarf=3|")
    TypeLevel,     // name ":" level, each followed by "|" ("Cleric:1|Arcane:2|")
    // A fixed first element, then the one name, each followed by "|" ("Common|Elven|"): only
    // the second element names a record, whatever the first is called.
    SecondElement,
};

// The separator inside one element of the form ("=" or ":"), or a null character.
QChar innerSeparator(Form form);
// The characters a name may not hold to be written into a list of the form: "|" in every list,
// with "=" in a pair list and ":" in a type/level list; "" for a plain value.
QString nameBreakers(Form form);
// Whether name holds one of the nameBreakers of the form.
bool nameBreaks(Form form, QStringView name);
// The characters a value of a positional list may not hold: "," and the "|" of every other list.
QString commaValueBreakers();
// The characters a value of a pair list may not hold.
QString pairValueBreakers();

// ---- lists: elements each followed by a separator ------------------------------------------

// A list taken apart: the texts between the separators in stored order, empty ones included,
// and whether text follows the last separator (open: "Elf|Dwarf" has no "|" after Dwarf).
struct List
{
    QStringList elements;
    bool open = false;

    bool operator==(const List &o) const { return elements == o.elements && open == o.open; }
};

List readList(QStringView stored, QChar separator);
// writeList(readList(text, s), s) == text for every text.
QString writeList(const List &list, QChar separator);

// The elements of a bar list ("" gives none; the text after the last "|" is one when not empty).
QStringList barItems(QStringView stored);
// Every item followed by "|".
QString barList(const QStringList &items);
// Whether an element of the bar list is name (whole elements, letter case ignored).
bool barContains(QStringView stored, QStringView name);

// The elements of a positional list: element i belongs to row i; a list with fewer elements
// than rows leaves the last rows without one, which read as "".
QStringList commaItems(QStringView stored);
// One element per item, each followed by ",".
QString commaList(const QStringList &items);
// The number of elements commaItems gives, counted on the UTF-8 bytes.
int commaCount(QByteArrayView stored);
// The positional list with its first from.size() elements in a new order: element i of the
// result is element from[i] of stored (a missing one is ""); the elements after them stay.
QString commaReordered(QStringView stored, const QVector<int> &from);

// ---- pair and type/level lists: name, separator, value ---------------------------------------

// One element of a pair list (separator "=") or a type/level list (":"): the text before the
// first separator and the text after it, which may hold the separator again.
struct Entry
{
    QString name;
    QString value;
    // The element holds no separator ("Elf" in a pair list): a name without a value.
    bool bare = false;

    bool operator==(const Entry &o) const { return name == o.name && value == o.value && bare == o.bare; }
};

struct Entries
{
    QVector<Entry> entries;
    bool open = false; // as List::open

    bool operator==(const Entries &o) const { return entries == o.entries && open == o.open; }
};

Entry readEntry(QStringView element, QChar separator);
QString writeEntry(const Entry &entry, QChar separator);
// Every element of the bar list as an entry, empty ones included.
Entries readEntries(QStringView stored, QChar separator);
// writeEntries(readEntries(text, s), s) == text for every text.
QString writeEntries(const Entries &entries, QChar separator);

Entries readPairs(QStringView stored);
QString writePairs(const Entries &pairs);
// The value of the last pair whose name is name (letter case ignored; a bare name has the value
// ""); found tells whether there is one.
QString pairValue(QStringView stored, QStringView name, bool *found = nullptr);
// "name=value|" for each pair, in order.
QString pairList(const QVector<Entry> &pairs);

Entries readTypeLevels(QStringView stored);
QString writeTypeLevels(const Entries &levels);
// Whether an element of a type/level list is for type: the element is type (letter case
// ignored), bare or followed by ":". level receives the text after that ":" up to the next one
// ("" for a bare type). A type holding ":" is found this way where readEntry would part it.
bool levelOf(QStringView element, QStringView type, QString *level);

// ---- the second element ----------------------------------------------------------------------

// The second element of a bar list ("Elven" in "Common|Elven|"); "" when there is none.
QString secondElement(QStringView stored);
// The list of the two elements: first "|" name "|".
QString secondElementList(QStringView first, QStringView name);

// ---- field lists: separated, not ended -------------------------------------------------------

// The fields between the separators, every one of them ("" is one empty field).
QStringList readFields(QStringView stored, QChar separator);
// The fields joined by the separator; writeFields(readFields(text, s), s) == text.
QString writeFields(const QStringList &fields, QChar separator);

// ---- names in the stored forms ---------------------------------------------------------------

// Whether two elements name the same record: letter case ignored, as the world compares names.
bool sameElement(QStringView a, QStringView b);

// Hands visit each name the stored value holds in the form, in stored order; empty elements
// and the fixed first element of SecondElement are not names.
void forEachName(Form form, QStringView stored, const std::function<void(QStringView)> &visit);
// The names forEachName visits.
QStringList namesIn(Form form, QStringView stored);
// Whether the stored value holds name.
bool holdsName(Form form, QStringView stored, QStringView name);
// The stored value with every name equal to oldName replaced by newName, everything else as it
// was; count receives the number of names replaced.
QString renamed(Form form, const QString &stored, QStringView oldName, QStringView newName, int *count = nullptr);
// The stored value without the names equal to name: list elements are dropped whole, with their
// values (and the empty elements of a list that loses one); a value that is one name becomes
// emptied. The second element of SecondElement is emptied and the first stays ("Common||").
// count receives the number of names removed.
QString removed(Form form, const QString &stored, QStringView name, const QString &emptied, int *count = nullptr);
// Whether a stored value has the form. Only SecondElement has a form to break: an empty value,
// or first (letter case ignored), "|", one element and "|". Every other value is accepted.
bool wellFormed(Form form, QStringView stored, QStringView first);

// A name looked for in values held as UTF-8. Elements are compared as sameElement compares
// them; a name and an element that are both ASCII are compared on their bytes.
class NameMatch
{
public:
    explicit NameMatch(const QString &name);
    const QString &name() const { return m_name; }
    const QByteArray &utf8() const { return m_utf8; }
    bool matches(QByteArrayView element) const;

private:
    QString m_name;
    QByteArray m_utf8;
    QByteArray m_lower; // the ASCII name in lower case
    bool m_ascii = true;
};

// renamed and removed on UTF-8 values: out receives the new value when a name was found (the
// count is returned), and is left alone otherwise.
int renamedUtf8(Form form, QByteArrayView stored, const NameMatch &oldName, QByteArrayView newName, QByteArray &out);
int removedUtf8(Form form, QByteArrayView stored, const NameMatch &name, QByteArrayView emptied, QByteArray &out);
// holdsName on a UTF-8 value.
bool holdsNameUtf8(Form form, QByteArrayView stored, const NameMatch &name);
// Whether forEachName would visit any name of the UTF-8 value.
bool holdsAnyNameUtf8(Form form, QByteArrayView stored);

} // namespace StoredForms
