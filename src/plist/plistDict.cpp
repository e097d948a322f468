#include "plist/plistDict.h"

#include "plist/plistDocument.h"
#include "plist/plistStream.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace plistText;
using namespace plistTypeNames;

namespace {

inline QByteArray K(const QString &key)
{
    return key.toUtf8();
}

// A date entry read as a number is a type mismatch, reported on the document.
bool dateReadAsNumber(const plistDict &node, const QString &key, const QByteArray &k)
{
    const plistEntry *e = node.entries.find(k);
    if (!e || !equalsCI(e->typeName(), "date"))
        return false;
    node.SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
    return true;
}

QByteArray dateText(const QDateTime &d)
{
    const QDate day = d.date();
    const QTime time = d.time();
    return QByteArray::number(day.year()) + '-' + MakeTwo(day.month()) + '-' + MakeTwo(day.day()) + 'T'
        + MakeTwo(time.hour()) + ':' + MakeTwo(time.minute()) + ':' + MakeTwo(time.second()) + 'Z';
}

qint64 toWhole(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(v); // toward zero
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

plistDict::plistDict() = default;

plistDict::~plistDict()
{
    // Delete the subtree without recursion, so that a deeply nested document
    // cannot exhaust the stack: each node hands its children to the work list
    // before it is deleted.
    std::vector<plistDict *> pending(children.begin(), children.end());
    children.clear();
    while (!pending.empty()) {
        plistDict *node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->children.begin(), node->children.end());
        node->children.clear();
        delete node;
    }
}

// ---------------------------------------------------------------------------
// Keys, types and children

bool plistDict::Exists(const QString &key) const
{
    return entries.contains(K(key));
}

QString plistDict::GetType(const QString &key) const
{
    const plistEntry *e = entries.find(K(key));
    return e ? str(e->typeName()) : QString();
}

plistDict *plistDict::childByName(QByteArrayView name) const
{
    const int n = int(children.size());
    if (n <= 8 || childrenNames.size() != children.size()) {
        for (int i = 0; i < n && i < childrenNames.size(); ++i)
            if (keyEquals(childrenNames[i], name))
                return children[i];
        return nullptr;
    }
    if (!m_childIndex || m_childIndexCount != n) {
        m_childIndex = std::make_unique<plistMap<int>>();
        for (int i = 0; i < n; ++i)
            if (!m_childIndex->contains(childrenNames[i]))
                m_childIndex->append(childrenNames[i], i);
        m_childIndexCount = n;
    }
    const int i = m_childIndex->value(name, -1);
    if (i >= 0 && i < n && keyEquals(childrenNames[i], name))
        return children[i];
    return nullptr;
}

const plistDict *plistDict::childInOrder(const QByteArray &key, int *next) const
{
    if (*next < children.size() && *next < childrenNames.size() && childrenNames[*next] == key)
        return children[(*next)++];
    return childByName(key);
}

uint8_t plistDict::typeCode(QByteArrayView type) const
{
    const uint8_t code = codeOf(type);
    if (code != kNoCode)
        return code;
    SetError(true, QStringLiteral("Unsupported property list: too many kinds of element"));
    return String;
}

plistDict *plistDict::newChild(const QByteArray &childName, bool array)
{
    auto *c = new plistDict;
    c->name = childName;
    c->isArray = array;
    c->parent = this;
    c->rootClass = rootClass;
    children.append(c);
    childrenNames.append(childName);
    if (m_childIndex) {
        if (!m_childIndex->contains(childName))
            m_childIndex->append(childName, int(children.size() - 1));
        m_childIndexCount = children.size();
    }
    return c;
}

void plistDict::dropChildren(QByteArrayView childName)
{
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        if (i < childrenNames.size() && keyEquals(childrenNames[i], childName)) {
            delete children[i];
            children.removeAt(i);
            childrenNames.removeAt(i);
        }
    }
    invalidateChildIndex();
}

bool plistDict::textAccepted(const QByteArray &key, const QByteArray &text) const
{
    if (!hasControl(key) && !hasControl(text))
        return true;
    SetError(true, QStringLiteral("Illegal Character: ") + str(key) + QStringLiteral(" holds a control character"));
    return false;
}

bool plistDict::storeScalar(const QByteArray &key, uint8_t type, const QByteArray &text)
{
    if (!textAccepted(key, text))
        return false;
    const int i = entries.indexOf(key);
    if (i >= 0) {
        plistEntry &e = entries.valueAt(i);
        if (e.isContainer())
            dropChildren(key);
        e.type = type;
        e.setText(text);
        e.setMark(false);
    } else {
        entries.append(key, plistEntry{text, type, plistEntry::HasText | plistEntry::Marked});
    }
    return true;
}

plistDict *plistDict::child(const QString &childName)
{
    const QByteArray k = K(childName);
    if (plistDict *c = childByName(k))
        return c;
    if (entries.contains(k)) {
        AddChild(childName); // refuses, and sets the error
        return nullptr;
    }
    AddChild(childName);
    return children.isEmpty() ? nullptr : children.last();
}

plistDict *plistDict::index(int n) const
{
    return childByName(QByteArray::number(n));
}

void plistDict::AddChild(const QString &childName)
{
    SetError(false, QString());
    const QByteArray k = K(childName);
    if (entries.contains(k)) {
        SetError(true, QStringLiteral("Child exists: ") + childName + QStringLiteral(" already exists"));
        return;
    }
    if (!textAccepted(k, QByteArray()))
        return;
    entries.append(k, plistEntry{{}, Dict, plistEntry::Marked});
    newChild(k, false);
}

bool plistDict::AddArray(const QString &childName)
{
    SetError(false, QString());
    const QByteArray k = K(childName);
    if (entries.contains(k)) {
        SetError(true, QStringLiteral("Array exists: ") + childName + QStringLiteral(" already exists"));
        return false;
    }
    if (!textAccepted(k, QByteArray()))
        return false;
    entries.append(k, plistEntry{{}, Array, plistEntry::Marked});
    newChild(k, true);
    return true;
}

plistDict *plistDict::newElementDict()
{
    const int idx = count();
    indexOf = idx;
    const QByteArray k = QByteArray::number(idx);
    const int i = entries.indexOf(k);
    if (i >= 0) {
        plistEntry &e = entries.valueAt(i);
        if (e.isContainer())
            dropChildren(k);
        e.clearText();
        e.type = Dict;
    } else {
        entries.append(k, plistEntry{{}, Dict, 0});
    }
    return newChild(k, false);
}

void plistDict::AppendDict()
{
    if (!CheckArray())
        return;
    newElementDict();
}

void plistDict::AppendArray()
{
    if (!CheckArray())
        return;
    plistDict *c = newElementDict();
    if (plistEntry *e = entries.find(c->name))
        e->type = Array;
    c->isArray = true;
}

void plistDict::appendElement(uint8_t type, const QByteArray &text)
{
    if (!CheckArray() || !textAccepted(QByteArray::number(count()), text))
        return;
    const int idx = count();
    indexOf = idx;
    const QByteArray k = QByteArray::number(idx);
    const int i = entries.indexOf(k);
    if (i >= 0) {
        plistEntry &e = entries.valueAt(i);
        if (e.isContainer())
            dropChildren(k);
        e.type = type;
        e.setText(text);
    } else {
        entries.append(k, plistEntry{text, type, plistEntry::HasText});
    }
}

// ---------------------------------------------------------------------------
// Text functions

QString plistDict::StripAll(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() < 32)
        ++i;
    return text.mid(i);
}

QString plistDict::BracketsToCode(const QString &text)
{
    return str(escape(text.toUtf8()));
}

QString plistDict::CodeToBrackets(const QString &text)
{
    return str(unescape(text.toUtf8()));
}

QString plistDict::MakeTwo(int n)
{
    return str(plistText::MakeTwo(n));
}

// ---------------------------------------------------------------------------
// Type checks and errors

bool plistDict::TypeOK(const QString &key)
{
    const plistEntry *e = entries.find(K(key));
    const QByteArray type = e ? e->typeName() : QByteArray();
    if (e && e->isContainer()) {
        SetError(true, QStringLiteral("Illegal Type: ") + key + QStringLiteral(" is a ") + str(type));
        return false;
    }
    return true;
}

int plistDict::CheckType(const QString &key, const QString &typeName)
{
    SetError(false, QString());
    const plistEntry *e = entries.find(K(key));
    if (!e)
        return 2;
    const QByteArray *type = &e->typeName();
    if (equalsCI(*type, typeName.toUtf8()))
        return 1;
    SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + str(*type));
    return 0;
}

bool plistDict::CheckArray()
{
    SetError(false, QString());
    if (!isArray) {
        SetError(true, str(name) + QStringLiteral(" is not an array"));
        return false;
    }
    return true;
}

void plistDict::SetError(bool flag, const QString &message) const
{
    if (rootClass)
        rootClass->SetError(flag, message);
}

// ---------------------------------------------------------------------------
// Strings and booleans

QString plistDict::GetValue(const QString &key, const QString &defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetString(key, defaultValue);
    SetError(false, QString());
    if (const plistEntry *e = entries.find(k); e && e->hasText()) {
        const QByteArray text = e->text;
        return TypeOK(key) ? str(text) : QString();
    }
    SetError(true, QStringLiteral("Key ") + key + QStringLiteral(" does not exist"));
    return QString();
}

void plistDict::SetString(const QString &key, const QString &text)
{
    if (CheckType(key, QStringLiteral("string")) != 0)
        storeScalar(K(key), String, text.toUtf8());
}

bool plistDict::GetBoolean(const QString &key, bool defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetBoolean(key, defaultValue);
    const QByteArray type = types.value(k);
    if (!equalsCI(type, "boolean")) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + str(type));
        return false;
    }
    return equalsCI(values.value(k), "true");
}

void plistDict::SetBoolean(const QString &key, bool flag)
{
    if (CheckType(key, QStringLiteral("boolean")) != 0)
        storeScalar(K(key), Boolean, flag ? kTrue : kFalse);
}

// ---------------------------------------------------------------------------
// Numbers, data and dates

void plistDict::SetInteger(const QString &key, double number)
{
    if (CheckType(key, QStringLiteral("integer")) != 0)
        storeScalar(K(key), Integer, integerText(number));
}

qint64 plistDict::GetInteger(const QString &key, qint64 defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetInteger(key, double(defaultValue));
    if (!TypeOK(key))
        return 0;
    if (dateReadAsNumber(*this, key, k))
        return -1;
    GetValue(key);
    return toWhole(leadingNumber(values.value(k)));
}

void plistDict::SetDouble(const QString &key, double number)
{
    if (CheckType(key, QStringLiteral("real")) != 0)
        storeScalar(K(key), Real, realText(number));
}

double plistDict::GetDouble(const QString &key, double defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetDouble(key, defaultValue);
    if (!TypeOK(key))
        return 0;
    if (dateReadAsNumber(*this, key, k))
        return -1;
    GetValue(key);
    return leadingNumber(values.value(k));
}

void plistDict::SetReal(const QString &key, double number)
{
    SetDouble(key, number);
}

double plistDict::GetReal(const QString &key, double defaultValue)
{
    if (!entries.contains(K(key)))
        SetReal(key, defaultValue);
    return GetDouble(key, defaultValue);
}

void plistDict::SetData(const QString &key, const QString &text)
{
    storeScalar(K(key), Data, text.toUtf8());
}

void plistDict::SetDate(const QString &key, const QDateTime &date)
{
    if (CheckType(key, QStringLiteral("date")) != 0)
        storeScalar(K(key), Date, dateText(date));
}

QDateTime plistDict::GetDate(const QString &key, const QDateTime &defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetDate(key, defaultValue);
    if (!TypeOK(key))
        return QDateTime();
    QDateTime result = QDateTime::currentDateTime();
    const QByteArray text = values.value(k);
    QByteArray datePart = text;
    QByteArray timePart;
    const qsizetype t = text.indexOf('T');
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        if (timePart.endsWith('Z'))
            timePart.chop(1);
    }
    const QList<QByteArray> ymd = datePart.split('-');
    QDate day;
    if (ymd.size() >= 3) {
        bool okY = false, okM = false, okD = false;
        const int y = ymd[0].trimmed().toInt(&okY);
        const int m = ymd[1].trimmed().toInt(&okM);
        const int d = ymd[2].trimmed().toInt(&okD);
        if (okY && okM && okD)
            day = QDate(y, m, d);
    }
    if (!day.isValid()) {
        SetError(true, QStringLiteral("Could not create date object from ") + key + QLatin1Char('(') + str(text)
                     + QLatin1Char(')'));
        return result;
    }
    result.setDate(day);
    if (!timePart.isEmpty()) {
        const QList<QByteArray> hms = timePart.split(':');
        const double h = toWhole(leadingNumber(hms.value(0)));
        const double mi = toWhole(leadingNumber(hms.value(1)));
        const double s = toWhole(leadingNumber(hms.value(2)));
        const double secs = h * 3600 + mi * 60 + s;
        // Out-of-range fields roll over into the next minute, hour or day.
        result = QDateTime(day, QTime(0, 0)).addSecs(qint64(std::clamp(secs, -1e12, 1e12)));
    }
    return result;
}

// ---------------------------------------------------------------------------
// Typed appends

void plistDict::AppendInteger(qint64 n)
{
    appendElement(Integer, QByteArray::number(n));
}

void plistDict::AppendBoolean(bool flag)
{
    appendElement(Boolean, flag ? kTrue : kFalse);
}

void plistDict::AppendDouble(double x)
{
    appendElement(Real, realText(x));
}

void plistDict::AppendString(const QString &text)
{
    appendElement(String, text.toUtf8());
}

void plistDict::AppendData(const QString &text)
{
    appendElement(Data, text.toUtf8());
}

void plistDict::AppendDate(const QDateTime &date)
{
    appendElement(Date, dateText(date));
}

// ---------------------------------------------------------------------------
// Lists of strings

void plistDict::SetList(const QString &key, const QStringList &items, int first, int last)
{
    if (Exists(key))
        Remove(key);
    const int lastIndex = int(items.size()) - 1;
    if (last > lastIndex)
        last = lastIndex;
    if (!AddArray(key))
        return;
    plistDict *array = children.last();
    const int start = std::max(lastIndex < first ? 0 : first, 0);
    for (int i = start; i <= last; ++i)
        array->AppendString(items[i]);
}

void plistDict::GetList(const QString &key, QStringList &items, bool flag)
{
    Q_UNUSED(flag)
    items.clear();
    plistDict *c = child(key);
    if (!c)
        return;
    const int n = c->count();
    for (int i = 0; i < n; ++i)
        items.append(c->GetString(QString::number(i)));
}

void plistDict::AppendList(const QStringList &items, int first, int last)
{
    if (!CheckArray())
        return;
    const int lastIndex = int(items.size()) - 1;
    if (last > lastIndex)
        last = lastIndex;
    AppendArray();
    plistDict *element = index(count() - 1);
    if (!element)
        return;
    const int start = std::max(lastIndex < first ? 0 : first, 0);
    for (int i = start; i <= last; ++i)
        element->AppendString(items[i]);
}

bool plistDict::setListRecord(const QByteArray &key, const QString &selected, const QStringList &rows)
{
    const QString k = str(key);
    if (entries.contains(key))
        Remove(k);
    AddChild(k);
    plistDict *record = childByName(key);
    if (!record)
        return false;
    fillListRecord(record, selected, rows);
    return true;
}

void plistDict::appendListRecord(const QString &selected, const QStringList &rows)
{
    if (!CheckArray())
        return;
    fillListRecord(newElementDict(), selected, rows);
}

void plistDict::fillListRecord(plistDict *record, const QString &selected, const QStringList &rows)
{
    record->SetString(QStringLiteral("default"), selected);
    if (record->AddArray(QStringLiteral("elements"))) {
        plistDict *elements = record->childByName("elements");
        for (const QString &row : rows)
            elements->AppendString(row);
    }
}

QString plistDict::ControlKey(const QString &objectName)
{
    // A member of a control array is named "name_index"; any other control
    // has the index -1.
    static const QRegularExpression arrayMember(QStringLiteral("^(.*)_(\\d+)$"));
    const QRegularExpressionMatch m = arrayMember.match(objectName);
    if (m.hasMatch())
        return m.captured(1) + QLatin1Char('.') + m.captured(2);
    return objectName + QStringLiteral(".-1");
}

// ---------------------------------------------------------------------------
// Key cursor

void plistDict::MoveFirst()
{
    currentIndex = 0;
    eof = false;
}

void plistDict::MoveNext()
{
    ++currentIndex;
    if (currentIndex >= entries.size()) {
        currentIndex = 0;
        eof = true;
    }
}

void plistDict::MoveLast()
{
    currentIndex = entries.size() - 1;
}

QString plistDict::CurrentKey()
{
    if (currentIndex < 0 || currentIndex >= entries.size()) {
        eof = true;
        currentIndex = 0;
        return QString();
    }
    return str(entries.keyAt(currentIndex));
}

// ---------------------------------------------------------------------------
// Paths

QString plistDict::BuildPath(plistDict *node, plistDict *ancestor, const QString &pathSoFar)
{
    Q_UNUSED(node)
    // Walk up collecting names, then join them once: a deep node costs
    // linear time.
    QList<QByteArray> names;
    bool reachedRoot = false;
    for (plistDict *a = ancestor; a; a = a->parent) {
        if (equalsCI(a->name, "root")) {
            reachedRoot = true;
            break;
        }
        names.append(a->name);
    }
    QByteArray text;
    if (reachedRoot)
        text += ":root";
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        text += ':' + *it;
    return str(text) + pathSoFar;
}

QString plistDict::AbsolutePath()
{
    path = BuildPath(this, parent, QLatin1Char(':') + str(name));
    return path;
}

// ---------------------------------------------------------------------------
// Removal

void plistDict::Remove(const QString &key)
{
    const QByteArray k = K(key);
    entries.remove(k);
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
        if (i < childrenNames.size() && keyEquals(childrenNames[i], k)) {
            delete children[i];
            children.removeAt(i);
            childrenNames.removeAt(i);
            invalidateChildIndex();
            break;
        }
    }
}

void plistDict::Remove(int idx)
{
    if (!CheckArray())
        return;
    const int n = count();
    if (idx < 0 || idx > n - 1) {
        SetError(true, QStringLiteral("Subscript out of range"));
        return;
    }
    Remove(QString::number(idx));
    // Later elements move down one index. Positions are looked up before any
    // key is renamed, so the whole shift takes linear time.
    std::vector<int> positions;
    std::vector<QByteArray> newKeys;
    for (int j = idx + 1; j < n; ++j) {
        positions.push_back(entries.indexOf(QByteArray::number(j)));
        newKeys.push_back(QByteArray::number(j - 1));
    }
    for (size_t m = 0; m < newKeys.size(); ++m)
        if (positions[m] >= 0)
            entries.renameAt(positions[m], newKeys[m]);
    for (qsizetype i = 0; i < children.size() && i < childrenNames.size(); ++i) {
        bool ok = false;
        const int j = childrenNames[i].toInt(&ok);
        if (ok && j > idx && j < n && childrenNames[i] == QByteArray::number(j)) {
            childrenNames[i] = QByteArray::number(j - 1);
            children[i]->name = childrenNames[i];
        }
    }
    invalidateChildIndex();
}

// ---------------------------------------------------------------------------
// Writing and dumping

int plistDict::emitText(plistOutput &out, int depth, bool dump, std::optional<QByteArray> *badKey) const
{
    struct Frame
    {
        const plistDict *node;
        int next;      // position in entries
        int childPos;  // guess for the position of the next child in children
        int depth;
        bool array;    // closing tag of this level
    };
    const char eol = dump ? '\r' : '\n';
    std::vector<Frame> stack;
    stack.push_back(Frame{this, 0, 0, depth, isArray});
    int leftOut = 0;

    while (!stack.empty()) {
        Frame &f = stack.back();
        const plistDict *n = f.node;
        if (f.next >= n->entries.size()) {
            const int d = f.depth;
            const bool array = f.array;
            stack.pop_back();
            if (!stack.empty()) {
                out.indent(d - 1);
                out.write(array ? QByteArrayView("</array>") : QByteArrayView("</dict>"));
                out.write(eol);
            }
            continue;
        }
        const auto &item = n->entries.at(f.next++);
        const QByteArray &key = item.key;
        const plistEntry &entry = item.value;
        const QByteArray &type = entry.typeName();
        const int d = f.depth;
        const bool container = entry.isContainer();
        const bool dictType = container && equalsCI(type, "dict");
        if (container && stack.size() >= size_t(plist::maxDepth)) {
            // Deeper than any reader accepts: left out, and counted.
            ++leftOut;
            continue;
        }

        if (!n->isArray) {
            out.indent(d);
            out.write("<key>");
            out.write(escape(key, true));
            out.write("</key>");
            out.write(eol);
            if (dump) {
                out.indent(d);
                out.write(entry.hasMark() ? QByteArrayView("<search/>") : QByteArrayView("<nosearch/>"));
                out.write(eol);
            }
        }

        if (container) {
            if (badKey && !*badKey && hasControl(key))
                *badKey = key;
            const plistDict *c = n->childInOrder(key, &f.childPos);
            out.indent(d);
            if (!c || c->entries.isEmpty()) {
                out.write(dictType ? QByteArrayView("<dict/>") : QByteArrayView("<array/>"));
                out.write(eol);
            } else {
                out.write(dictType ? QByteArrayView("<dict>") : QByteArrayView("<array>"));
                out.write(eol);
                stack.push_back(Frame{c, 0, 0, d + 1, !dictType});
            }
            continue;
        }

        const QByteArray &raw = entry.text;
        if (badKey && !*badKey && (hasControl(key) || hasControl(raw)))
            *badKey = key;
        const QByteArray text = escape(raw, true);

        if (equalsCI(type, "data")) {
            out.indent(d);
            out.write("<data>");
            out.write(eol);
            out.indent(d);
            out.write(text);
            out.write(eol);
            out.indent(d);
            out.write("</data>");
            out.write(eol);
        } else if (equalsCI(type, "boolean")) {
            out.indent(d);
            out.write(equalsCI(text, "true") ? QByteArrayView("<true/>") : QByteArrayView("<false/>"));
            out.write(eol);
        } else {
            out.indent(d);
            out.write('<');
            out.write(type);
            out.write('>');
            out.write(text);
            out.write("</");
            out.write(type);
            out.write('>');
            out.write(eol);
        }
    }
    return leftOut;
}

int plistDict::Write(plistOutput &out, int depth, std::optional<QByteArray> *badKey) const
{
    return emitText(out, depth, false, badKey);
}

QByteArray plistDict::DumpText(int depth) const
{
    plistOutput out;
    emitText(out, depth, true, nullptr);
    return out.text();
}

// ---------------------------------------------------------------------------
// The views of the entries as maps by key

int plistTypesView::size() const
{
    return m_node->entries.size();
}

bool plistTypesView::contains(QByteArrayView key) const
{
    return m_node->entries.contains(key);
}

QByteArray plistTypesView::value(QByteArrayView key, const QByteArray &def) const
{
    const plistEntry *e = m_node->entries.find(key);
    return e ? e->typeName() : def;
}

plistTypesView::Item plistTypesView::at(int i) const
{
    const auto &item = m_node->entries.at(i);
    return Item{item.key, item.value.typeName()};
}

const QByteArray &plistTypesView::keyAt(int i) const
{
    return m_node->entries.keyAt(i);
}

QList<QByteArray> plistTypesView::keys() const
{
    return m_node->entries.keys();
}

bool plistTypesView::insert(const QByteArray &key, QByteArrayView type)
{
    const uint8_t code = m_node->typeCode(type);
    if (plistEntry *e = m_node->entries.find(key)) {
        e->type = code;
        return false;
    }
    m_node->entries.append(key, plistEntry{{}, code, 0});
    return true;
}

QByteArray plistValuesView::value(QByteArrayView key, const QByteArray &def) const
{
    const plistEntry *e = m_node->entries.find(key);
    return e && e->hasText() ? e->text : def;
}

bool plistValuesView::insert(const QByteArray &key, const QByteArray &text)
{
    if (plistEntry *e = m_node->entries.find(key)) {
        e->setText(text);
        return false;
    }
    m_node->entries.append(key, plistEntry{text, String, plistEntry::HasText});
    return true;
}

bool plistMarksView::isEmpty() const
{
    for (const auto &item : m_node->entries)
        if (item.value.hasMark())
            return false;
    return true;
}

void plistMarksView::insert(QByteArrayView key, bool mark)
{
    if (plistEntry *e = m_node->entries.find(key))
        e->setMark(mark);
}
