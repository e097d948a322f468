/*
 * Implements plistDict nodes. Each node holds ordered entries (a key with a type code, text and
 * flags) and parallel children/childrenNames lists for the container entries, with a parent
 * pointer and a rootClass that receives errors. Mutators refuse control characters, keep entries
 * and children in step (a container replaced by a scalar loses its children), and report through
 * SetError. Child lookup scans small lists and otherwise uses a name index built on demand, which
 * removals invalidate. Array elements are keyed by their decimal index, so removing one renumbers
 * the later keys. The view classes at the end present the entries as maps of types, values and
 * marks.
 */
#include "plist/plistDict.h"

#include "plist/plistDocument.h"
#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <vector>

using namespace plistText;
using namespace plistTypeNames;

namespace {

inline QByteArray K(const QString &key)
{
    // Keys are stored and compared as UTF-8 bytes.
    return key.toUtf8();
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
    // A plain scan for up to 8 children, or whenever the two parallel lists differ in length.
    if (n <= 8 || childrenNames.size() != children.size()) {
        for (int i = 0; i < n && i < childrenNames.size(); ++i)
            if (keyEquals(childrenNames[i], name))
                return children[i];
        return nullptr;
    }
    // The index is rebuilt when absent or when the child count has changed. The first child of
    // each name wins.
    if (!m_childIndex || m_childIndexCount != n) {
        m_childIndex = std::make_unique<plistMap<int>>();
        for (int i = 0; i < n; ++i)
            if (!m_childIndex->contains(childrenNames[i]))
                m_childIndex->append(childrenNames[i], i);
        m_childIndexCount = n;
    }
    const int i = m_childIndex->value(name, -1);
    // The found position is checked again against the names before it is used.
    if (i >= 0 && i < n && keyEquals(childrenNames[i], name))
        return children[i];
    return nullptr;
}

const plistDict *plistDict::childInOrder(const QByteArray &key, int *next) const
{
    // A fast path when the next child in the list carries exactly this key. It advances *next,
    // while the name lookup fallback leaves *next alone.
    if (*next < children.size() && *next < childrenNames.size() && childrenNames[*next] == key)
        return children[(*next)++];
    return childByName(key);
}

uint8_t plistDict::typeCode(QByteArrayView type) const
{
    const uint8_t code = codeOf(type);
    // kNoCode means the type has no code. The entry falls back to String and an error is set.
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
    // An existing index is kept up to date here, so adding a child never forces a rebuild.
    if (m_childIndex) {
        if (!m_childIndex->contains(childName))
            m_childIndex->append(childName, int(children.size() - 1));
        m_childIndexCount = children.size();
    }
    return c;
}

void plistDict::dropChildren(QByteArrayView childName)
{
    // Walking backwards keeps removeAt from shifting indices not yet visited. Every child with the
    // name is removed.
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
    // A control character in either the key or the text refuses the store and sets an error.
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
    // An existing key keeps its place and gets an unmarked entry, losing any children it had as a
    // container. A new key is appended marked.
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
    // A scalar of that name already exists, so no child can be made.
    if (entries.contains(k)) {
        AddChild(childName); // refuses, and sets the error
        return nullptr;
    }
    AddChild(childName);
    return children.isEmpty() ? nullptr : children.last();
}

plistDict *plistDict::index(int n) const
{
    // Array elements are found by their decimal key.
    return childByName(QByteArray::number(n));
}

void plistDict::AddChild(const QString &childName)
{
    // The error is cleared first so that a success leaves no earlier error standing.
    SetError(false, QString());
    const QByteArray k = K(childName);
    if (entries.contains(k)) {
        SetError(true, QStringLiteral("Child exists: ") + childName + QStringLiteral(" already exists"));
        return;
    }
    if (!textAccepted(k, QByteArray()))
        return;
    // The entry and its child node are appended together as a dictionary.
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
    // The new element's key is count() in decimal, and indexOf is set to that index. A leftover
    // entry with that key is reused and its old children dropped.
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
    // The element is made as a dictionary and then retyped.
    if (plistEntry *e = entries.find(c->name))
        e->type = Array;
    c->isArray = true;
}

void plistDict::appendElement(uint8_t type, const QByteArray &text)
{
    // The key checked is the one the element is about to receive.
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
    // Only leading code units below 32 are removed. Trailing ones stay.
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
    // Only container entries fail. A missing key passes.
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
    // Returns 2 when the key is missing, 1 when the type matches ignoring case, and 0 on a
    // mismatch, which also sets an error.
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
    // Errors are reported only through rootClass. Without one they are dropped.
    if (rootClass)
        rootClass->SetError(flag, message);
}

// ---------------------------------------------------------------------------
// Removal

void plistDict::Remove(const QString &key)
{
    const QByteArray k = K(key);
    // Only the first child with the name is removed, unlike dropChildren.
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
    // Example: removing 1 from elements 0 to 3 renames 2 to 1 and 3 to 2.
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
        // Only names that are exactly the decimal of j are renamed, so a name such as "02" keeps
        // its key.
        if (ok && j > idx && j < n && childrenNames[i] == QByteArray::number(j)) {
            childrenNames[i] = QByteArray::number(j - 1);
            children[i]->name = childrenNames[i];
        }
    }
    invalidateChildIndex();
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
    // typeCode may set an error and fall back to String. An existing entry only has its type
    // changed and false is returned. A new key is appended without text and true is returned.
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
    // def is returned both for a missing key and for an entry without text.
    return e && e->hasText() ? e->text : def;
}

bool plistValuesView::insert(const QByteArray &key, const QByteArray &text)
{
    if (plistEntry *e = m_node->entries.find(key)) {
        e->setText(text);
        return false;
    }
    // A new key gets type String, and its text is flagged as present.
    m_node->entries.append(key, plistEntry{text, String, plistEntry::HasText});
    return true;
}

bool plistMarksView::isEmpty() const
{
    // Empty means that no entry is marked.
    for (const auto &item : m_node->entries)
        if (item.value.hasMark())
            return false;
    return true;
}

void plistMarksView::insert(QByteArrayView key, bool mark)
{
    // A key that is not present is ignored.
    if (plistEntry *e = m_node->entries.find(key))
        e->setMark(mark);
}
