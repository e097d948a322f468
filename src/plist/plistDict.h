#pragma once

// plistDict: one node of a property-list document, a dictionary or an array.
//
// Every entry of a node is one record in `entries`: its key, its type (a
// one-byte code, plistTypeNames), the value text of a scalar entry and the
// entry's search mark. A container entry ("dict" or "array") has a child node
// (in `children`, with its key at the same position in `childrenNames`). Keys
// keep the order in which they were first stored and are matched without
// regard to letter case; an array's keys are "0", "1", ...
//
// `types`, `values` and `searched` are views of the entries as three maps by
// key: the type name of every entry, the value text of each scalar entry and
// the search mark of the entries that have one. One record per entry keeps a
// document of many small values at a few dozen bytes per value.
//
// Texts are kept as UTF-8 byte strings exactly as read; the accessors take
// and give QString.
//
// Failures never throw: they are reported through the owning document's
// `error` / `errorMessage` (SetError).
//
// The node itself is in plistDict.cpp, its typed values and lists in
// plistValues.cpp, the key cursor and paths in plistKeyCursor.cpp and the XML
// writer in plistXmlWriter.cpp.
//
// The control, window, colour and clipboard operations are declared here but
// defined in the widget library (src/ui/plist/), so the core library needs
// nothing beyond QtCore.

#include "plist/plistMap.h"
#include "plist/plistTypeNames.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class plist;
class plistStream;
class plistOutput;

class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QWidget;

class plistDict;

// One entry of a node.
struct plistEntry
{
    enum Flag : uint8_t {
        HasText = 1,  // a scalar entry's value text is set
        Marked = 2,   // the entry has a search mark
        MarkTrue = 4, // ... and a search has reported it
    };
    QByteArray text;  // value text of a scalar entry
    uint8_t type = 0; // plistTypeNames code
    uint8_t flags = 0;

    const QByteArray &typeName() const { return plistTypeNames::nameOf(type); }
    bool isContainer() const { return plistTypeNames::isContainerCode(type); }
    bool hasText() const { return flags & HasText; }
    void setText(const QByteArray &value)
    {
        text = value;
        flags |= HasText;
    }
    void clearText()
    {
        text = QByteArray();
        flags &= ~HasText;
    }
    bool hasMark() const { return flags & Marked; }
    bool mark() const { return flags & MarkTrue; }
    void setMark(bool value) { flags = uint8_t((flags & HasText) | Marked | (value ? MarkTrue : 0)); }
};

// The type name of every entry, by key.
class plistTypesView
{
public:
    struct Item
    {
        const QByteArray &key;
        const QByteArray &value;
    };
    explicit plistTypesView(plistDict *node)
        : m_node(node)
    {
    }
    int size() const;
    bool contains(QByteArrayView key) const;
    QByteArray value(QByteArrayView key, const QByteArray &def = QByteArray()) const;
    Item at(int i) const;
    const QByteArray &keyAt(int i) const;
    QList<QByteArray> keys() const;
    // Gives the key the type, adding the entry when the key is new; true then.
    bool insert(const QByteArray &key, QByteArrayView type);

private:
    plistDict *m_node;
};

// The value text of each scalar entry, by key.
class plistValuesView
{
public:
    explicit plistValuesView(plistDict *node)
        : m_node(node)
    {
    }
    QByteArray value(QByteArrayView key, const QByteArray &def = QByteArray()) const;
    // Sets the value text; a new key becomes a "string" entry. True when new.
    bool insert(const QByteArray &key, const QByteArray &text);

private:
    plistDict *m_node;
};

// The search mark of the entries that have one, by key.
class plistMarksView
{
public:
    explicit plistMarksView(plistDict *node)
        : m_node(node)
    {
    }
    bool isEmpty() const;
    // Sets the mark of an entry; a key the node does not hold has none.
    void insert(QByteArrayView key, bool mark);

private:
    plistDict *m_node;
};

class plistDict
{
public:
    // ---- Fields -------------------------------------------------------------
    plistMap<plistEntry> entries;     // every entry, by key
    plistTypesView types{this};       // type name of every entry, by key
    plistValuesView values{this};     // value text of each scalar entry, by key
    QList<plistDict *> children;      // child nodes of the container entries (owned)
    QByteArray name;                  // key under which the node hangs in its parent
    QList<QByteArray> childrenNames;  // key of each child, same position as in children
    qint32 indexOf = -1;              // array node: index last given to an element
    bool isArray = false;
    plistDict *parent = nullptr;      // back reference; none for the root
    plist *rootClass = nullptr;       // the owning document
    qint32 currentIndex = 0;          // key cursor
    bool eof = false;                 // key cursor ran past the last key
    plistMarksView searched{this};    // per key: already reported by a search
    QString path;                     // result of the last AbsolutePath

    plistDict();
    ~plistDict();
    plistDict(const plistDict &) = delete;
    plistDict &operator=(const plistDict &) = delete;

    // ---- Structure, reading and writing --------------------------------------
    // Sets the node up and, when read is true, reads its entries from the
    // stream up to the node's end tag.
    void Load(plistStream *stream, const QByteArray &name, bool isArray, plistDict *parent, plist *rootClass,
              bool read);
    // Writes the node's entries at the given depth (one tab per level).
    // Container entries whose node would lie plist::maxDepth or more levels
    // below this node are left out; returns how many were (0 normally).
    // Carriage returns in texts are written as character references, so that
    // an XML reader gives them back; *badKey, when given, receives the key of
    // the first entry whose key or text XML cannot carry (hasControl).
    int Write(plistOutput &out, int depth, std::optional<QByteArray> *badKey = nullptr) const;

    bool Exists(const QString &key) const;
    QString GetType(const QString &key) const;
    int count() const { return entries.size(); }

    QString GetValue(const QString &key, const QString &defaultValue);
    QString GetValue(const QString &key) { return GetValue(key, QString()); }
    QString GetString(const QString &key, const QString &defaultValue) { return GetValue(key, defaultValue); }
    QString GetString(const QString &key) { return GetValue(key, QString()); }
    void SetString(const QString &key, const QString &text);
    bool GetBoolean(const QString &key, bool defaultValue);
    bool GetBoolean(const QString &key) { return GetBoolean(key, true); }
    void SetBoolean(const QString &key, bool flag);

    plistDict *child(const QString &name);
    plistDict *index(int n) const;
    void AddChild(const QString &name);
    bool AddArray(const QString &name);
    void AppendDict();
    void AppendArray();

    static QString StripAll(const QString &text);
    static QString BracketsToCode(const QString &text);
    static QString CodeToBrackets(const QString &text);

    bool TypeOK(const QString &key);
    int CheckType(const QString &key, const QString &typeName);
    bool CheckArray();
    void SetError(bool flag, const QString &message) const;

    // ---- Typed values -------------------------------------------------------
    void SetInteger(const QString &key, double number);
    qint64 GetInteger(const QString &key, qint64 defaultValue);
    qint64 GetInteger(const QString &key) { return GetInteger(key, 0); }
    void SetDouble(const QString &key, double number);
    double GetDouble(const QString &key, double defaultValue);
    double GetDouble(const QString &key) { return GetDouble(key, 0); }
    void SetReal(const QString &key, double number);
    double GetReal(const QString &key, double defaultValue);
    double GetReal(const QString &key) { return GetReal(key, 0); }
    void SetData(const QString &key, const QString &text);
    QString GetData(const QString &key, const QString &defaultValue) { return GetValue(key, defaultValue); }
    QString GetData(const QString &key) { return GetValue(key, QString()); }
    void SetDate(const QString &key, const QDateTime &date);
    QDateTime GetDate(const QString &key, const QDateTime &defaultValue);
    QDateTime GetDate(const QString &key) { return GetDate(key, QDateTime::currentDateTime()); }
    static QString MakeTwo(int n);

    void AppendInteger(qint64 n);
    void AppendBoolean(bool flag);
    void AppendDouble(double x);
    void AppendString(const QString &text);
    void AppendData(const QString &text);
    void AppendDate(const QDateTime &date);

    void SetList(const QString &key, const QStringList &items, int first, int last);
    void GetList(const QString &key, QStringList &items, bool flag = false);
    void AppendList(const QStringList &items, int first, int last);

    // Widget library (src/ui/plist/plistControls.cpp).
    void SetColor(const QString &key, const QColor &colour);
    QColor GetColor(const QString &key, const QColor &defaultValue);
    QColor GetColor(const QString &key);
    void AppendColor(const QColor &colour);

    void SetWindow(const QString &key, QWidget *window);
    void GetWindow(const QString &key, QWidget *window);
    void AppendWindow(QWidget *window);

    void SetEditField(QLineEdit *field);
    void GetEditField(QLineEdit *field);
    void SetStaticText(QLabel *label);
    void GetStaticText(QLabel *label);
    void SetCheckbox(QCheckBox *box);
    void GetCheckbox(QCheckBox *box);
    void SetRadio(QRadioButton *button);
    void GetRadio(QRadioButton *button);
    void SetListbox(QListWidget *list);
    void GetListbox(QListWidget *list, bool select);
    void AppendListbox(QListWidget *list);
    void SetListbox(QTableWidget *list);
    void GetListbox(QTableWidget *list, bool select);
    void AppendListbox(QTableWidget *list);
    void SetPopup(QComboBox *menu);
    void GetPopup(QComboBox *menu, bool select);
    void AppendPopup(QComboBox *menu);

    // ---- Key cursor, paths, removal, dump -----------------------------------
    void MoveFirst();
    void MoveNext();
    void MoveLast();
    QString CurrentKey();

    QString AbsolutePath();
    QString BuildPath(plistDict *node, plistDict *ancestor, const QString &path);

    void Remove(const QString &key);
    void Remove(int index);

    // The text of Dump: what Write produces, lines ended by carriage returns,
    // with a search-mark line after every key line.
    QByteArray DumpText(int depth) const;
    // Appends DumpText to the clipboard's text (widget library).
    void Dump(int depth);

    // ---- For the library's own code -------------------------------------
    // First child with that name, or none; never creates one.
    plistDict *childByName(QByteArrayView name) const;
    // The child of a container entry met while walking the entries in order:
    // usually the child at *next, as children keep the order of their
    // entries (*next then moves on); otherwise looked up.
    const plistDict *childInOrder(const QByteArray &key, int *next) const;
    // The code of a type name; when no code is left, the error is set and
    // the entry becomes a string.
    uint8_t typeCode(QByteArrayView type) const;
    // The key as the control bindings store it (name, ".", array index).
    static QString ControlKey(const QString &objectName);

private:
    friend class plistTreeBuilder;
    friend class plistBinaryReader;
    friend class plist;

    plistDict *newChild(const QByteArray &name, bool array);
    // Stores a scalar entry: type and value, a false search mark.
    bool storeScalar(const QByteArray &key, uint8_t type, const QByteArray &text);
    // Removes the children that carry the name (used when a container entry
    // is overwritten by another entry).
    void dropChildren(QByteArrayView name);
    void invalidateChildIndex() { m_childIndex.reset(); }
    void appendElement(uint8_t type, const QByteArray &text);
    // A list record ("default" and "elements") under the key, or as the next
    // element of an array node.
    bool setListRecord(const QByteArray &key, const QString &selected, const QStringList &rows);
    void appendListRecord(const QString &selected, const QStringList &rows);
    static void fillListRecord(plistDict *record, const QString &selected, const QStringList &rows);
    // A window record in the node.
    static void fillWindowRecord(plistDict *record, QWidget *window);
    plistDict *newElementDict();
    int emitText(plistOutput &out, int depth, bool dump, std::optional<QByteArray> *badKey) const;
    // False, with the error set, when the key or the text holds a character
    // that XML cannot carry.
    bool textAccepted(const QByteArray &key, const QByteArray &text) const;

    // First child per name, built on demand for nodes with many children.
    mutable std::unique_ptr<plistMap<int>> m_childIndex;
    mutable qsizetype m_childIndexCount = 0;
};
