#include "store/StoredForms.h"

namespace StoredForms {

namespace {

// The same scanning serves texts (QStringView, written into a QString) and the engine's UTF-8
// bytes (QByteArrayView, written into a QByteArray): the separators are ASCII, and in UTF-8 an
// ASCII byte is never part of another character.
qsizetype find(QStringView text, char16_t c, qsizetype from)
{
    return text.indexOf(QChar(c), from);
}

qsizetype find(QByteArrayView text, char16_t c, qsizetype from)
{
    return text.indexOf(char(c), from);
}

void appendChar(QString &out, char16_t c)
{
    out.append(QChar(c));
}

void appendChar(QByteArray &out, char16_t c)
{
    out.append(char(c));
}

char16_t innerChar(Form form)
{
    switch (form) {
    case Form::PairList:
        return kEquals;
    case Form::TypeLevel:
        return kColon;
    default:
        return 0;
    }
}

// The name part of one list element: the text before the inner separator, if the form has one.
template<class View>
View nameOf(char16_t inner, View element)
{
    if (inner == 0)
        return element;
    const qsizetype at = find(element, inner, 0);
    return at < 0 ? element : element.first(at);
}

// Hands visit the start and the name part of each element of a list value (the texts between
// "|" separators), empty ones and the text after the last "|" included, in stored order.
template<class View, class Visit>
void forEachElement(Form form, View text, Visit visit)
{
    const char16_t inner = innerChar(form);
    const qsizetype length = text.size();
    for (qsizetype start = 0; start <= length;) {
        qsizetype end = find(text, kBar, start);
        if (end < 0)
            end = length;
        visit(start, nameOf(inner, text.sliced(start, end - start)));
        start = end + 1;
    }
}

// Hands visit each element of a list as readList counts them: the text after the last
// separator only when it is not empty.
template<class Visit>
void forEachListElement(QStringView text, QChar separator, Visit visit)
{
    const qsizetype length = text.size();
    for (qsizetype start = 0; start < length;) {
        qsizetype end = text.indexOf(separator, start);
        if (end < 0)
            end = length;
        visit(text.sliced(start, end - start));
        start = end + 1;
    }
}

// The second element of a SecondElement value: its start and length, or false when the value
// has no second element (no "|").
template<class View>
bool secondElementAt(View text, qsizetype &start, qsizetype &length)
{
    const qsizetype bar = find(text, kBar, 0);
    if (bar < 0)
        return false;
    start = bar + 1;
    qsizetype end = find(text, kBar, start);
    if (end < 0)
        end = text.size();
    length = end - start;
    return true;
}

// renamed and removed for either kind of value; out is written only when a name was found.
template<class View, class Out, class Match>
int renameIn(Form form, View stored, const Match &match, View newName, Out &out)
{
    int n = 0;
    if (form == Form::SecondElement || form == Form::Plain) {
        qsizetype start = 0, length = stored.size();
        if (form == Form::SecondElement && !secondElementAt(stored, start, length))
            return 0;
        if (length == 0 || !match(stored.sliced(start, length)))
            return 0;
        out.clear();
        out.reserve(stored.size() - length + newName.size());
        out.append(stored.first(start));
        out.append(newName);
        out.append(stored.sliced(start + length));
        return 1;
    }
    // One pass over the elements; the text between the names replaced is copied as it is, so
    // that separators and everything else come back exactly.
    qsizetype copied = 0;
    forEachElement(form, stored, [&](qsizetype start, View name) {
        if (name.isEmpty() || !match(name))
            return;
        if (n == 0) {
            out.clear();
            out.reserve(stored.size() + 4 * (newName.size() + 1));
        }
        out.append(stored.sliced(copied, start - copied));
        out.append(newName);
        copied = start + name.size();
        ++n;
    });
    if (n)
        out.append(stored.sliced(copied));
    return n;
}

template<class View, class Out, class Match>
int removeIn(Form form, View stored, const Match &match, View emptied, Out &out)
{
    if (form == Form::SecondElement) {
        // The name goes and the fixed first element stays: "Common|Elven|" becomes "Common||".
        return renameIn(form, stored, match, View(), out);
    }
    const char16_t inner = innerChar(form);
    if (form == Form::Plain || find(stored, kBar, 0) < 0) {
        // A value without a bar is one name in every other form: removing it leaves emptied.
        if (stored.isEmpty() || !match(nameOf(inner, stored)))
            return 0;
        out.clear();
        out.append(emptied);
        return 1;
    }
    int n = 0;
    forEachElement(form, stored, [&](qsizetype, View name) { n += !name.isEmpty() && match(name); });
    if (n == 0)
        return 0;
    // Every element that does not name the record keeps its text and its "|"; the empty ones
    // go with the names, the text after the last "|" stays.
    out.clear();
    out.reserve(stored.size());
    const qsizetype length = stored.size();
    bool first = true;
    for (qsizetype start = 0; start <= length;) {
        qsizetype end = find(stored, kBar, start);
        if (end < 0)
            end = length;
        const View piece = stored.sliced(start, end - start);
        const View name = nameOf(inner, piece);
        const bool drop = (!name.isEmpty() && match(name)) || (piece.isEmpty() && end < length);
        if (!drop) {
            if (!first)
                appendChar(out, kBar);
            out.append(piece);
            first = false;
        }
        start = end + 1;
    }
    return n;
}

// A value written empty is the empty text, never a null one.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// ---- separators ------------------------------------------------------------------------------

QChar innerSeparator(Form form)
{
    return QChar(innerChar(form));
}

QString nameBreakers(Form form)
{
    switch (form) {
    case Form::Plain:
        return QString();
    case Form::BarList:
    case Form::SecondElement:
        return QStringLiteral("|");
    case Form::PairList:
        return QStringLiteral("|=");
    case Form::TypeLevel:
        return QStringLiteral("|:");
    }
    return QString();
}

bool nameBreaks(Form form, QStringView name)
{
    for (const QChar c : nameBreakers(form)) {
        if (name.contains(c))
            return true;
    }
    return false;
}

QString commaValueBreakers()
{
    return QStringLiteral(",|");
}

QString pairValueBreakers()
{
    return QStringLiteral("|=");
}

// ---- lists -----------------------------------------------------------------------------------

List readList(QStringView stored, QChar separator)
{
    List list;
    const qsizetype length = stored.size();
    for (qsizetype start = 0; start < length;) {
        const qsizetype end = stored.indexOf(separator, start);
        if (end < 0) {
            list.elements << stored.sliced(start).toString();
            list.open = true;
            break;
        }
        list.elements << stored.sliced(start, end - start).toString();
        start = end + 1;
    }
    return list;
}

QString writeList(const List &list, QChar separator)
{
    QString out;
    const qsizetype last = list.elements.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        out += list.elements[i];
        if (i < last || !list.open)
            out += separator;
    }
    return out;
}

QStringList barItems(QStringView stored)
{
    return readList(stored, QChar(kBar)).elements;
}

QString barList(const QStringList &items)
{
    return writeList({items, false}, QChar(kBar));
}

bool barContains(QStringView stored, QStringView name)
{
    bool found = false;
    forEachListElement(stored, QChar(kBar), [&](QStringView element) { found = found || sameElement(element, name); });
    return found;
}

QStringList commaItems(QStringView stored)
{
    return readList(stored, QChar(kComma)).elements;
}

QString commaList(const QStringList &items)
{
    return writeList({items, false}, QChar(kComma));
}

int commaCount(QByteArrayView stored)
{
    if (stored.isEmpty())
        return 0;
    const int commas = int(stored.count(char(kComma)));
    return stored.endsWith(char(kComma)) ? commas : commas + 1;
}

QString commaReordered(QStringView stored, const QVector<int> &from)
{
    List list = readList(stored, QChar(kComma));
    const qsizetype n = from.size();
    if (list.elements.size() < n) {
        // The rows without an element get an empty one, each followed by its ",".
        while (list.elements.size() < n)
            list.elements << QString();
        list.open = false;
    }
    const QStringList before = list.elements;
    for (qsizetype i = 0; i < n; ++i)
        list.elements[i] = before.value(from[i]);
    return writeList(list, QChar(kComma));
}

// ---- pair and type/level lists ---------------------------------------------------------------

Entry readEntry(QStringView element, QChar separator)
{
    const qsizetype at = element.indexOf(separator);
    if (at < 0)
        return {element.toString(), QString(), true};
    return {element.first(at).toString(), element.sliced(at + 1).toString(), false};
}

QString writeEntry(const Entry &entry, QChar separator)
{
    return entry.bare ? entry.name : entry.name + separator + entry.value;
}

Entries readEntries(QStringView stored, QChar separator)
{
    Entries out;
    const List list = readList(stored, QChar(kBar));
    out.open = list.open;
    out.entries.reserve(list.elements.size());
    for (const QString &element : list.elements)
        out.entries << readEntry(element, separator);
    return out;
}

QString writeEntries(const Entries &entries, QChar separator)
{
    List list;
    list.open = entries.open;
    list.elements.reserve(entries.entries.size());
    for (const Entry &e : entries.entries)
        list.elements << writeEntry(e, separator);
    return writeList(list, QChar(kBar));
}

Entries readPairs(QStringView stored)
{
    return readEntries(stored, QChar(kEquals));
}

QString writePairs(const Entries &pairs)
{
    return writeEntries(pairs, QChar(kEquals));
}

QString pairValue(QStringView stored, QStringView name, bool *found)
{
    bool any = false;
    QStringView value;
    forEachListElement(stored, QChar(kBar), [&](QStringView element) {
        const qsizetype eq = element.indexOf(QChar(kEquals));
        if (!sameElement(eq < 0 ? element : element.first(eq), name))
            return;
        any = true;
        value = eq < 0 ? QStringView() : element.sliced(eq + 1);
    });
    if (found)
        *found = any;
    return value.toString();
}

QString pairList(const QVector<Entry> &pairs)
{
    return writePairs({pairs, false});
}

Entries readTypeLevels(QStringView stored)
{
    return readEntries(stored, QChar(kColon));
}

QString writeTypeLevels(const Entries &levels)
{
    return writeEntries(levels, QChar(kColon));
}

bool levelOf(QStringView element, QStringView type, QString *level)
{
    const qsizetype n = type.size();
    if (n == 0 || element.size() < n || !sameElement(element.first(n), type))
        return false;
    if (element.size() > n && element.at(n) != QChar(kColon))
        return false;
    if (level) {
        const QStringView rest = element.size() > n ? element.sliced(n + 1) : QStringView();
        const qsizetype colon = rest.indexOf(QChar(kColon));
        *level = (colon < 0 ? rest : rest.first(colon)).toString();
    }
    return true;
}

// ---- the second element ----------------------------------------------------------------------

QString secondElement(QStringView stored)
{
    qsizetype start = 0, length = 0;
    return secondElementAt(stored, start, length) ? stored.sliced(start, length).toString() : QString();
}

QString secondElementList(QStringView first, QStringView name)
{
    QString out;
    out.reserve(first.size() + name.size() + 2);
    out.append(first).append(QChar(kBar)).append(name).append(QChar(kBar));
    return out;
}

// ---- field lists -----------------------------------------------------------------------------

QStringList readFields(QStringView stored, QChar separator)
{
    QStringList fields;
    for (QStringView field : stored.split(separator))
        fields << field.toString();
    return fields;
}

QString writeFields(const QStringList &fields, QChar separator)
{
    return fields.join(separator);
}

// ---- names in the stored forms ---------------------------------------------------------------

bool sameElement(QStringView a, QStringView b)
{
    // Letters fold one to one, so names of another length never match.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void forEachName(Form form, QStringView stored, const std::function<void(QStringView)> &visit)
{
    if (form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        if (secondElementAt(stored, start, length) && length > 0)
            visit(stored.sliced(start, length));
        return;
    }
    if (form == Form::Plain) {
        if (!stored.isEmpty())
            visit(stored);
        return;
    }
    forEachElement(form, stored, [&visit](qsizetype, QStringView name) {
        if (!name.isEmpty())
            visit(name);
    });
}

QStringList namesIn(Form form, QStringView stored)
{
    QStringList names;
    forEachName(form, stored, [&names](QStringView name) { names << name.toString(); });
    return names;
}

bool holdsName(Form form, QStringView stored, QStringView name)
{
    if (form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        return secondElementAt(stored, start, length) && length > 0 && sameElement(stored.sliced(start, length), name);
    }
    if (form == Form::Plain)
        return !stored.isEmpty() && sameElement(stored, name);
    bool found = false;
    forEachElement(form, stored, [&](qsizetype, QStringView element) {
        found = found || (!element.isEmpty() && sameElement(element, name));
    });
    return found;
}

QString renamed(Form form, const QString &stored, QStringView oldName, QStringView newName, int *count)
{
    QString out;
    const int n =
        renameIn(form, QStringView(stored), [oldName](QStringView e) { return sameElement(e, oldName); }, newName, out);
    if (count)
        *count = n;
    return n ? nonNull(out) : stored;
}

QString removed(Form form, const QString &stored, QStringView name, const QString &emptied, int *count)
{
    QString out;
    const int n = removeIn(
        form, QStringView(stored), [name](QStringView e) { return sameElement(e, name); }, QStringView(emptied), out);
    if (count)
        *count = n;
    return n ? nonNull(out) : stored;
}

bool wellFormed(Form form, QStringView stored, QStringView first)
{
    if (form != Form::SecondElement || stored.isEmpty())
        return true;
    // first "|" name "|", the name without a bar of its own.
    if (stored.size() < first.size() + 2 || !stored.startsWith(first, Qt::CaseInsensitive)
        || stored.at(first.size()) != QChar(kBar) || !stored.endsWith(QChar(kBar)))
        return false;
    return stored.indexOf(QChar(kBar), first.size() + 1) == stored.size() - 1;
}

// ---- names in UTF-8 values -------------------------------------------------------------------

NameMatch::NameMatch(const QString &name)
    : m_name(name)
    , m_utf8(name.toUtf8())
{
    m_ascii = isAscii(m_utf8);
    if (m_ascii) {
        m_lower = m_utf8;
        for (char &c : m_lower) {
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
    }
}

bool NameMatch::matches(QByteArrayView element) const
{
    const qsizetype n = m_utf8.size();
    if (m_ascii) {
        // An element of fewer bytes has fewer characters than the name. One of as many bytes
        // is compared byte by byte until a byte beyond ASCII, which the texts compare.
        if (element.size() < n)
            return false;
        if (element.size() == n) {
            for (qsizetype i = 0; i < n; ++i) {
                const uchar c = uchar(element[i]);
                if (c >= 0x80)
                    return sameElement(QString::fromUtf8(element), m_name);
                if ((c >= 'A' && c <= 'Z' ? char(c + 32) : char(c)) != m_lower[i])
                    return false;
            }
            return true;
        }
        // More bytes: the same number of characters only with characters beyond ASCII.
        return !isAscii(element) && sameElement(QString::fromUtf8(element), m_name);
    }
    // A character takes one to three bytes in UTF-8 for each of its UTF-16 units.
    const qsizetype units = m_name.size();
    if (element.size() < units || element.size() > 3 * units)
        return false;
    return sameElement(QString::fromUtf8(element), m_name);
}

int renamedUtf8(Form form, QByteArrayView stored, const NameMatch &oldName, QByteArrayView newName, QByteArray &out)
{
    return renameIn(form, stored, [&oldName](QByteArrayView e) { return oldName.matches(e); }, newName, out);
}

int removedUtf8(Form form, QByteArrayView stored, const NameMatch &name, QByteArrayView emptied, QByteArray &out)
{
    return removeIn(form, stored, [&name](QByteArrayView e) { return name.matches(e); }, emptied, out);
}

bool holdsNameUtf8(Form form, QByteArrayView stored, const NameMatch &name)
{
    if (form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        return secondElementAt(stored, start, length) && length > 0 && name.matches(stored.sliced(start, length));
    }
    if (form == Form::Plain)
        return !stored.isEmpty() && name.matches(stored);
    bool found = false;
    forEachElement(form, stored, [&](qsizetype, QByteArrayView element) {
        found = found || (!element.isEmpty() && name.matches(element));
    });
    return found;
}

bool holdsAnyNameUtf8(Form form, QByteArrayView stored)
{
    if (form == Form::SecondElement) {
        qsizetype start = 0, length = 0;
        return secondElementAt(stored, start, length) && length > 0;
    }
    if (form == Form::Plain)
        return !stored.isEmpty();
    bool found = false;
    forEachElement(form, stored, [&found](qsizetype, QByteArrayView name) { found = found || !name.isEmpty(); });
    return found;
}

} // namespace StoredForms
