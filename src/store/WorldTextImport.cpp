// Reading the text form: a strict JSON reader that keeps the line of every value for the
// messages, the checks of a table's text against its columns, and the import into a new world.

#include "store/WorldText.h"

#include "platform/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace WorldText {

namespace {

// A value of the JSON text with the line it starts on. Strings keep their decoded UTF-8 bytes;
// numbers their literal.
struct Node
{
    // Number nodes keep the literal exactly as written in text, and strings keep their decoded
    // bytes. cellValue decides later whether a number is an integer or a real.
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    int line = 0;
    QByteArray text;
    // Holds an array's elements, or an object's member values in the order written, with keys[i]
    // naming items[i]. The reader keeps repeated member names; parseTable refuses them where they
    // matter.
    std::vector<Node> items;
    std::vector<QByteArray> keys; // an object's member names, beside items
};

// Texts larger than this are refused rather than read: no world table comes near it.
constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
// The root is read at depth 0 and each array or object adds one, so at most 17 levels are read and
// the recursion stays bounded.
constexpr int kMaxDepth = 16;

// A recursive reader over one byte range. m_p only moves forward, and m_line counts the line
// breaks passed between values. The first failure's message is kept while every caller returns
// false up the chain.
class Reader
{
public:
    // Only pointers into text are kept, and numbers and strings without escapes are slices of it.
    // So text must outlive both the Reader and every Node it fills.
    explicit Reader(const QByteArray &text)
        : m_p(text.constData())
        , m_end(text.constData() + text.size())
    {
    }

    // Exactly one value, with blanks around it, must fill the text. "{} x" fails at the x, and an
    // empty text fails as the text ending before a value.
    bool document(Node *node)
    {
        skipBlanks();
        if (!value(node, 0))
            return false;
        skipBlanks();
        if (m_p != m_end)
            return fail(QStringLiteral("text after the end of the table"));
        return true;
    }
    QString error() const { return m_error; }
    // Reading stops at the first failure, so the current line is the line where reading stopped.
    int errorLine() const { return m_line; }

private:
    // Keeps only the first message. When hex4 fails inside a surrogate pair, the later "half a
    // character" message is dropped and the more precise cause is reported.
    bool fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }
    // From the same expectation, tells a text that is cut off apart from a wrong character.
    bool failHere(const char *what)
    {
        if (m_p == m_end)
            return fail(QStringLiteral("the text ends before %1").arg(QLatin1String(what)));
        return fail(QStringLiteral("expected %1").arg(QLatin1String(what)));
    }
    void skipBlanks()
    {
        // Only the four JSON blanks are skipped. A "\r\n" pair counts as one line because only the
        // line feed moves m_line.
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) {
            if (*m_p == '\n')
                ++m_line;
            ++m_p;
        }
    }
    // Matches word at the current position and moves past it only on a match. What follows is not
    // checked here, so "nullx" reads null and the x fails later as a missing separator.
    bool literal(const char *word)
    {
        const qsizetype n = qsizetype(std::strlen(word));
        if (m_end - m_p < n || std::memcmp(m_p, word, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool value(Node *node, int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("values nested too deep"));
        // The line is taken before the value is read, so a multi-line object or array reports the
        // line of its opening bracket.
        node->line = m_line;
        if (m_p == m_end)
            return failHere("a value");
        switch (*m_p) {
        case '{':
            return object(node, depth);
        case '[':
            return array(node, depth);
        case '"':
            node->kind = Node::String;
            return string(&node->text);
        case 'n':
            node->kind = Node::Null;
            return literal("null") || failHere("a value");
        case 't':
        case 'f':
            node->kind = Node::Bool;
            return literal("true") || literal("false") || failHere("a value");
        // Every other first byte goes to number. number refuses anything that does not start with
        // a minus sign or a digit, with "expected a value".
        default:
            node->kind = Node::Number;
            return number(&node->text);
        }
    }

    // The members of an object or the elements of an array, each read by item, up to the
    // closing bracket: the same separators and the same messages for both.
    template<class Item>
    bool items(char close, Item item)
    {
        // The caller stands on the opening bracket. An empty [] or {} ends at once without calling
        // item.
        ++m_p;
        skipBlanks();
        if (m_p != m_end && *m_p == close) {
            ++m_p;
            return true;
        }
        while (true) {
            skipBlanks();
            if (!item())
                return false;
            skipBlanks();
            // After a comma the loop reads another item. So a trailing comma, as in [1,], fails
            // inside value with "expected a value" when it meets the closing bracket.
            if (m_p != m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (m_p != m_end && *m_p == close) {
                ++m_p;
                return true;
            }
            return failHere(close == '}' ? "\",\" or \"}\"" : "\",\" or \"]\"");
        }
    }

    bool object(Node *node, int depth)
    {
        node->kind = Node::Object;
        return items('}', [&] {
            // Member names must be strings in quotes, so {a: 1} is refused here.
            if (m_p == m_end || *m_p != '"')
                return failHere("a member name in quotes");
            QByteArray key;
            if (!string(&key))
                return false;
            skipBlanks();
            if (m_p == m_end || *m_p != ':')
                return failHere("\":\" after a member name");
            ++m_p;
            skipBlanks();
            // The key and its empty value slot are pushed together so keys and items stay the same
            // length. The value is then read in place, one level deeper.
            node->keys.push_back(key);
            node->items.emplace_back();
            return value(&node->items.back(), depth + 1);
        });
    }

    bool array(Node *node, int depth)
    {
        node->kind = Node::Array;
        return items(']', [&] {
            node->items.emplace_back();
            return value(&node->items.back(), depth + 1);
        });
    }

    // Follows the JSON number grammar strictly: an optional minus, an integer part with no leading
    // zero unless it is just 0, then an optional fraction and exponent. The result is a slice of
    // the source, not a copy. For "-12.5e+3" the whole part has two digits and the literal is kept
    // as written.
    bool number(QByteArray *out)
    {
        const char *start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        const auto digits = [&] {
            const char *from = m_p;
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - from;
        };
        const char *first = m_p;
        const qsizetype whole = digits();
        // No digits covers a lone minus, a leading plus or a letter. "007" is refused for its
        // leading zero, while "0" and "0.5" pass.
        if (whole == 0 || (whole > 1 && *first == '0'))
            return fail(QStringLiteral("expected a value"));
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (digits() == 0)
                return fail(QStringLiteral("a number with no digits after its point"));
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (digits() == 0)
                return fail(QStringLiteral("a number with no digits in its exponent"));
        }
        *out = QByteArray::fromRawData(start, m_p - start);
        return true;
    }

    // Gives the value of one hexadecimal digit in either case, or -1 for any other byte.
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Reads exactly four hex digits and advances only when all four are valid; "00e9" gives 0xe9.
    bool hex4(uint *code)
    {
        if (m_end - m_p < 4)
            return fail(QStringLiteral("the text ends inside a \\u escape"));
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(m_p[i]);
            if (d < 0)
                return fail(QStringLiteral("a \\u escape without four hexadecimal digits"));
            *code = *code * 16 + uint(d);
        }
        m_p += 4;
        return true;
    }
    static void putUtf8(QByteArray *out, uint c)
    {
        if (c < 0x80) {
            *out += char(c);
        } else if (c < 0x800) {
            *out += char(0xc0 | (c >> 6));
            *out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            *out += char(0xe0 | (c >> 12));
            *out += char(0x80 | ((c >> 6) & 0x3f));
            *out += char(0x80 | (c & 0x3f));
        } else {
            *out += char(0xf0 | (c >> 18));
            *out += char(0x80 | ((c >> 12) & 0x3f));
            *out += char(0x80 | ((c >> 6) & 0x3f));
            *out += char(0x80 | (c & 0x3f));
        }
    }

    // A string: the escapes decoded; raw control characters, a line break inside the quotes
    // (a value cut short) and bytes that are not UTF-8 refused.
    bool string(QByteArray *out)
    {
        // Skips the opening quote. plain marks the run of bytes not yet copied, and start marks
        // the whole string, used when no escape appears.
        ++m_p;
        out->clear();
        const char *plain = m_p;
        const char *start = m_p;
        bool ascii = true;
        bool escaped = false;
        while (true) {
            if (m_p == m_end)
                return fail(QStringLiteral("the text ends inside a string (a closing quote is missing)"));
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"')
                break;
            // Raw line feeds are refused inside strings. This also keeps m_line right, since line
            // breaks are only counted between values.
            if (c < 0x20)
                return fail(c == '\n' ? QStringLiteral("a string runs past the end of its line (a closing quote is "
                                                       "missing)")
                                      : QStringLiteral("a control character inside a string must be escaped"));
            // Any raw byte at or above 0x80 means the UTF-8 check at the end must run; pure ASCII
            // skips it.
            if (c & 0x80)
                ascii = false;
            if (c != '\\') {
                ++m_p;
                continue;
            }
            // The plain run before the backslash is copied first, then the decoded escape is
            // appended after it.
            out->append(plain, m_p - plain);
            escaped = true;
            ++m_p;
            if (m_p == m_end)
                return fail(QStringLiteral("the text ends inside an escape"));
            const char e = *m_p++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                *out += e;
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            case 't':
                *out += '\t';
                break;
            case 'b':
                *out += '\b';
                break;
            case 'f':
                *out += '\f';
                break;
            case 'u': {
                uint code = 0;
                if (!hex4(&code))
                    return false;
                if (code >= 0xd800 && code < 0xdc00) {
                    uint low = 0;
                    if (!literal("\\u") || !hex4(&low) || low < 0xdc00 || low >= 0xe000)
                        return fail(QStringLiteral("a \\u escape of half a character"));
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                } else if (code >= 0xdc00 && code < 0xe000) {
                    return fail(QStringLiteral("a \\u escape of half a character"));
                }
                putUtf8(out, code);
                break;
            }
            default:
                return fail(QStringLiteral("an unknown escape \\%1").arg(QLatin1Char(e)));
            }
            // The next plain run starts after the escape just decoded.
            plain = m_p;
        }
        // Without escapes the string is its bytes in the text, which outlives the values read.
        if (escaped)
            out->append(plain, m_p - plain);
        else
            *out = QByteArray::fromRawData(start, m_p - start);
        // The closing quote is passed only after the slice is taken, so it is not part of the
        // string.
        ++m_p;
        // A round trip through QString changes any byte sequence that is not valid UTF-8, since
        // such bytes are replaced when decoded. Escapes here produce only valid sequences, so only
        // raw non-ASCII bytes need the check.
        if (!ascii && QString::fromUtf8(*out).toUtf8() != *out)
            return fail(QStringLiteral("a string that is not UTF-8"));
        return true;
    }

    const char *m_p;
    const char *m_end;
    int m_line = 1;
    QString m_error;
};

// Builds the message prefix for a place in a file, such as "Items.json:12: ".
QString at(const QString &file, int line)
{
    return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ");
}

QString quoted(const QByteArray &bytes)
{
    return QLatin1Char('"') + QString::fromUtf8(bytes) + QLatin1Char('"');
}

// A record's value from its node; false with the reason.
bool cellValue(const Node &node, bool script, Record *row, QString *reason)
{
    // Each node kind maps to one record type. reason is set only when false is returned, and the
    // caller prefixes it with the column name and line.
    switch (node.kind) {
    case Node::Null:
        row->addNull();
        return true;
    case Node::String:
        row->addText(node.text);
        return true;
    case Node::Number: {
        bool ok = false;
        // A point or an exponent makes a real, and anything else an integer: "100" is the integer
        // 100, while "1e2" is the real 100.0.
        if (node.text.contains('.') || node.text.contains('e') || node.text.contains('E')) {
            const double d = node.text.toDouble(&ok);
            // An exponent too large for a double, such as 1e999, is refused here. Infinities can
            // only come from the {"real": ...} form.
            if (!ok || !std::isfinite(d)) {
                *reason = QStringLiteral("the number %1 is out of range").arg(QString::fromLatin1(node.text));
                return false;
            }
            row->addReal(d);
        } else {
            const qint64 n = node.text.toLongLong(&ok);
            // Whole numbers beyond the signed 64-bit range, such as 9223372036854775808, fail to
            // convert and are refused.
            if (!ok) {
                *reason = QStringLiteral("the whole number %1 is out of range").arg(QString::fromLatin1(node.text));
                return false;
            }
            row->addInteger(n);
        }
        return true;
    }
    // An array of strings is one text split into lines. An empty array is refused, so an empty
    // text must be written as "".
    case Node::Array: {
        if (node.items.empty()) {
            *reason = QStringLiteral("a text of lines with no line");
            return false;
        }
        QByteArray text;
        for (size_t i = 0; i < node.items.size(); ++i) {
            if (node.items[i].kind != Node::String) {
                *reason = QStringLiteral("a text of lines holds something other than a string");
                return false;
            }
            // Script columns join the lines with the two characters backslash and n, other columns
            // with a line feed. So ["a", "b"] becomes four bytes in a script column and three
            // elsewhere.
            if (i > 0)
                text += script ? QByteArrayLiteral("\\n") : QByteArrayLiteral("\n");
            text += node.items[i].text;
        }
        row->addText(text);
        return true;
    }
    case Node::Object:
        // A blob is an object with the single member "blob", whose string holds the bytes in
        // hexadecimal.
        if (node.keys.size() == 1 && node.keys[0] == "blob" && node.items[0].kind == Node::String) {
            const QByteArray &hex = node.items[0].text;
            const QByteArray bytes = QByteArray::fromHex(hex);
            // fromHex skips bytes that are not hex digits, so the result is encoded again and
            // compared with the input in lower case. This refuses odd lengths and stray
            // characters: "0A1b" passes as two bytes, "abc" and "zz" fail, and "" gives an empty
            // blob.
            if (bytes.toHex() != hex.toLower()) {
                *reason = QStringLiteral("a blob that is not hexadecimal digits in pairs");
                return false;
            }
            row->addBlob(bytes);
            return true;
        }
        // Only positive and negative infinity use this form; other reals are written as plain
        // numbers.
        if (node.keys.size() == 1 && node.keys[0] == "real" && node.items[0].kind == Node::String
            && (node.items[0].text == "inf" || node.items[0].text == "-inf")) {
            row->addReal(node.items[0].text == "inf" ? std::numeric_limits<double>::infinity()
                                                     : -std::numeric_limits<double>::infinity());
            return true;
        }
        *reason = QStringLiteral("an object that is neither {\"blob\": HEX} nor {\"real\": \"inf\"}");
        return false;
    case Node::Bool:
        break;
    }
    *reason = QStringLiteral("true and false are not values of a world; write 1 or 0, or \"1\" or \"0\"");
    return false;
}

} // namespace

// The table's earlier contents are replaced. On failure its rows may be partly filled, and error
// holds "file:line: message".
bool parseTable(const QByteArray &text, const QString &file, const QString &tableName, const QStringList &columns,
                Table *table, QString *error)
{
    table->name = tableName;
    table->columns = columns;
    table->rows.clear();
    table->lines.clear();
    table->nameColumn = -1;
    // The last column whose name is Name, in any case, becomes the name column. It stays -1 when
    // there is none.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            table->nameColumn = i;
    }
    // ordered is true for tables with no name column and for the Alignments table in any spelling.
    table->ordered = table->nameColumn < 0 || tableName.compare(QLatin1String("Alignments"), Qt::CaseInsensitive) == 0;
    Node root;
    Reader reader(text);
    if (!reader.document(&root)) {
        *error = at(file, reader.errorLine()) + reader.error();
        return false;
    }
    // The whole file must be one object; its members may come in any order.
    if (root.kind != Node::Object) {
        *error = at(file, root.line)
                 + QStringLiteral("expected the table as an object {\"table\": ..., \"records\": [...]}");
        return false;
    }
    const Node *records = nullptr;
    bool named = false;
    for (size_t i = 0; i < root.keys.size(); ++i) {
        const Node &member = root.items[i];
        // Each of the two members may appear once. A second "table" or "records" falls to the last
        // branch and is refused as repeated.
        if (root.keys[i] == "table" && !named) {
            named = true;
            // The file's table name must match tableName exactly, case included.
            if (member.kind != Node::String || QString::fromUtf8(member.text) != tableName) {
                *error = at(file, member.line)
                         + QStringLiteral("the file names the table %1, not %2")
                               .arg(member.kind == Node::String ? quoted(member.text) : QStringLiteral("wrongly"),
                                    tableName);
                return false;
            }
        } else if (root.keys[i] == "records" && !records) {
            if (member.kind != Node::Array) {
                *error = at(file, member.line) + QStringLiteral("\"records\" must be a list [...] of records");
                return false;
            }
            records = &member;
        } else {
            *error = at(file, member.line) + QStringLiteral("unknown or repeated member %1").arg(quoted(root.keys[i]));
            return false;
        }
    }
    if (!named || !records) {
        *error = at(file, root.line) + QStringLiteral("the table must have \"table\" and \"records\"");
        return false;
    }
    // Columns by their exact name, as written; by the name in lower case for any other spelling.
    QHash<QByteArray, int> exactIndex;
    QHash<QString, int> columnIndex;
    std::vector<bool> script(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        exactIndex.insert(columns[i].toUtf8(), i);
        columnIndex.insert(columns[i].toLower(), i);
        script[size_t(i)] = isScriptColumn(tableName, columns[i]);
    }
    QHash<QString, int> nameLines; // case-folded name -> line of its first record
    table->rows.reserve(int(records->items.size()));
    for (const Node &record : records->items) {
        if (record.kind != Node::Object) {
            *error = at(file, record.line) + QStringLiteral("a record must be an object {...}");
            return false;
        }
        // Holds one slot per column, by position; null means the record does not give that column.
        std::vector<const Node *> cells(size_t(columns.size()), nullptr);
        for (size_t i = 0; i < record.keys.size(); ++i) {
            // The exact name is tried first, then the lower-case one, so "name" finds a column
            // Name. Two spellings of one column in one record, such as Name and name, land in the
            // same slot and are refused as given twice.
            int c = exactIndex.value(record.keys[i], -1);
            if (c < 0)
                c = columnIndex.value(QString::fromUtf8(record.keys[i]).toLower(), -1);
            const Node &node = record.items[i];
            if (c < 0) {
                *error = at(file, node.line)
                         + QStringLiteral("unknown column %1 of the table %2").arg(quoted(record.keys[i]), tableName);
                return false;
            }
            if (cells[size_t(c)]) {
                *error = at(file, node.line)
                         + QStringLiteral("the column %1 is given twice").arg(quoted(record.keys[i]));
                return false;
            }
            cells[size_t(c)] = &node;
        }
        // A column a record leaves out takes its default when the record is written.
        Record row;
        // Values are added in column order, so value i of the record belongs to column i. This
        // lets the name column be read back by its index.
        for (int c = 0; c < columns.size(); ++c) {
            const Node *node = cells[size_t(c)];
            QString reason;
            if (!node) {
                row.addMissing();
            } else if (!cellValue(*node, script[size_t(c)], &row, &reason)) {
                *error = at(file, node->line) + columns[c] + QStringLiteral(": ") + reason;
                return false;
            }
        }
        const QVariant nameValue = table->nameColumn >= 0 ? row.value(table->nameColumn) : QVariant();
        // Names are checked only when the name cell holds a text value.
        if (nameValue.typeId() == QMetaType::QString) {
            const QString name = nameValue.toString();
            if (name.contains(QLatin1Char('|'))) {
                *error = at(file, record.line)
                         + QStringLiteral("the name %1 holds \"|\", which breaks the lists that name it")
                               .arg(quoted(name.toUtf8()));
                return false;
            }
            const QString key = name.toCaseFolded();
            const int first = nameLines.value(key, 0);
            if (first > 0) {
                *error = at(file, record.line)
                         + QStringLiteral("the name %1 is given twice (first on line %2)")
                               .arg(quoted(name.toUtf8()))
                               .arg(first);
                return false;
            }
            nameLines.insert(key, record.line);
        }
        // rows and lines grow together, so insertRows can name the line of a record the database
        // refuses.
        table->rows << row;
        table->lines << record.line;
    }
    return true;
}

namespace {

// The import's target: the new world folder, made (and removed again on failure) by the import.
class NewWorld
{
public:
    // Accepts a folder that does not exist, which it then makes, or an existing empty directory. A
    // file, or a directory holding anything, even hidden or system entries, is refused.
    bool claim(const QString &folder, QString *error)
    {
        const QFileInfo info(folder);
        if (info.exists()
            && (!info.isDir()
                || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))) {
            *error = QStringLiteral("%1 already exists; an import makes a new world and never writes into an existing "
                                    "one")
                         .arg(QDir::toNativeSeparators(folder));
            return false;
        }
        // m_made tells the destructor whether it may remove the folder again.
        m_made = !info.exists();
        if (m_made && !QDir().mkpath(folder)) {
            *error = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        m_folder = folder;
        return true;
    }
    // The world is built under this name and renamed to file() only after it is saved, so
    // Database.wkdb appears only for a finished import.
    QString building() const { return QDir(m_folder).filePath(QStringLiteral("Database.wkdb.importing")); }
    QString file() const { return QDir(m_folder).filePath(QStringLiteral("Database.wkdb")); }
    void keep() { m_keep = true; }
    // Unless keep() was called, removes the half-built file and its journal files, and the folder
    // when claim made it. rmdir leaves a folder that is not empty. Before claim succeeds, m_folder
    // is empty and nothing is touched.
    ~NewWorld()
    {
        if (m_keep || m_folder.isEmpty())
            return;
        QFile::remove(building());
        QFile::remove(platform::Database::journalFile(building()));
        // Both the journal name the platform gives and the name ending in "-journal" are removed.
        QFile::remove(building() + QStringLiteral("-journal"));
        if (m_made)
            QDir().rmdir(m_folder);
    }

private:
    QString m_folder;
    bool m_made = false;
    bool m_keep = false;
};

bool readFile(const QString &path, QByteArray *text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: could not be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // The size is checked after opening and before reading, so an oversized file is refused
    // without being loaded.
    if (file.size() > kMaxFileSize) {
        *error = QStringLiteral("%1: larger than %2 MB, more than any world table holds")
                     .arg(QDir::toNativeSeparators(path))
                     .arg(kMaxFileSize / (1024 * 1024));
        return false;
    }
    *text = file.readAll();
    // readAll reports a failure only through the file's error state, so that state is checked
    // after it.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: could not be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// Writes a table's records with one insert each. A column a record leaves out is also left out of
// the insert, so the database gives it its default.
bool insertRows(platform::Database &db, const Table &table, QString *error)
{
    QStringList names;
    for (const QString &c : table.columns)
        names << platform::Database::quoteIdentifier(c);
    const QString into = QStringLiteral("insert into ") + platform::Database::quoteIdentifier(table.name);
    // The statement for the columns a record gives, made once for each set of them.
    QHash<QByteArray, QString> statements;
    QByteArray given;
    QVariantList values;
    for (int r = 0; r < table.rows.size(); ++r) {
        // given holds one character per column, '1' when the record gives it. With columns A, B, C
        // and a record giving A and C, given is "101" and the statement inserts into (A, C) with
        // two placeholders.
        given.fill('0', names.size());
        values.clear();
        int c = 0;
        // c counts the cells in the order forEach yields them, which is column order. values holds
        // only the given cells, in the same order as their placeholders.
        table.rows[r].forEach([&](Record::Type type, QByteArrayView bytes) {
            if (type != Record::Missing) {
                given[c] = '1';
                switch (type) {
                case Record::Text:
                    values << QVariant(QString::fromUtf8(bytes));
                    break;
                case Record::Blob:
                    values << QVariant(bytes.toByteArray());
                    break;
                case Record::Integer: {
                    qint64 n;
                    // The eight stored bytes are copied into a local rather than read through a
                    // cast pointer, so their alignment does not matter.
                    std::memcpy(&n, bytes.data(), 8);
                    values << QVariant(n);
                    break;
                }
                case Record::Real: {
                    double d;
                    std::memcpy(&d, bytes.data(), 8);
                    values << QVariant(d);
                    break;
                }
                // Any other given type binds as a null QVariant.
                default:
                    values << QVariant();
                }
            }
            ++c;
        });
        auto sql = statements.find(given);
        // Each pattern of given columns builds its statement once. When no column is given, the
        // insert uses default values.
        if (sql == statements.end()) {
            QStringList columns;
            for (int i = 0; i < names.size(); ++i) {
                if (given[i] == '1')
                    columns << names[i];
            }
            sql = statements.insert(given, columns.isEmpty()
                                               ? into + QStringLiteral(" default values")
                                               : into + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                                     + QStringLiteral(") values (")
                                                     + QStringLiteral("?, ").repeated(int(columns.size() - 1))
                                                     + QStringLiteral("?)"));
        }
        if (!db.SQLWrite(*sql, values)) {
            *error = at(fileName(table.name), table.lines.value(r))
                     + QStringLiteral("the record could not be written: ") + db.lastError();
            return false;
        }
    }
    return true;
}

} // namespace

// Nothing is written until every file has been read and checked against the template. After that
// the new world is built under a temporary name, and every failure from claim on leaves the
// cleanup to NewWorld's destructor.
bool importWorld(const QString &folder, const QString &newWorld, const QString &templateFile, QString *error)
{
    // The tables and columns a world has, from the template every new world is made from.
    Contents schema;
    {
        // This read-only connection lives only in this block and is closed before the new world is
        // made.
        platform::Database db;
        if (!db.ConnectReadOnly(templateFile)) {
            *error = QStringLiteral("the template world %1 could not be read: %2")
                         .arg(QDir::toNativeSeparators(templateFile), db.lastError());
            return false;
        }
        auto tables = db.TableSchema();
        for (; !tables->isEOF(); tables->MoveNext()) {
            Table t;
            t.name = tables->value(QStringLiteral("TableName"));
            t.columns = db.columns(t.name);
            schema.tables << t;
        }
    }
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QDir dir(folder);
    // Hidden files count too, so a hidden .json file that names no table is refused as well.
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &f : files) {
        const QString table = f.chopped(5);
        // Besides naming a known table, the file name must equal the name fileName gives for that
        // table. A spelling that differs from it is refused.
        if (!schema.table(table) || fileName(schema.table(table)->name) != f) {
            *error = QStringLiteral("%1: a world has no table %2").arg(f, table);
            return false;
        }
    }
    // Everything is read and checked before anything is made.
    Contents contents;
    for (const Table &t : std::as_const(schema.tables)) {
        const QString name = fileName(t.name);
        // Every table of the template needs its file, so no import covers only some of the tables.
        if (!files.contains(name)) {
            *error = QStringLiteral("%1: missing; the text form of a world has one file per table").arg(name);
            return false;
        }
        QByteArray text;
        if (!readFile(dir.filePath(name), &text, error))
            return false;
        Table table;
        if (!parseTable(text, name, t.name, t.columns, &table, error))
            return false;
        contents.tables << table;
    }

    // From here on, every early return leaves the destructor to remove the half-built file and any
    // folder claim made.
    NewWorld target;
    if (!target.claim(newWorld, error))
        return false;
    // The copy brings the template's tables together with their rows; those rows are deleted
    // below.
    if (!platform::Database::CopyWorld(templateFile, target.building(), error)) {
        *error = QStringLiteral("the template world could not be copied: ") + *error;
        return false;
    }
    {
        platform::Database db;
        // A file nobody else knows of yet: its writes need no journal of their own.
        db.setJournaling(false);
        // A connection that opened read-only counts as a failure, since nothing could be written
        // through it.
        if (!db.Connect(target.building()) || db.isReadOnly()) {
            *error = QStringLiteral("the new world could not be written: ") + db.lastError();
            return false;
        }
        // Every table is emptied before any row is inserted, so the new world holds only the
        // imported records and none of the template's.
        for (const Table &table : std::as_const(contents.tables)) {
            if (!db.SQLWrite(QStringLiteral("delete from ") + platform::Database::quoteIdentifier(table.name), {})) {
                *error = QStringLiteral("the new world could not be emptied: ") + db.lastError();
                return false;
            }
        }
        for (const Table &table : std::as_const(contents.tables)) {
            if (!insertRows(db, table, error))
                return false;
        }
        // Nothing counts as saved until Commit reports Ok. The connection is then closed before
        // the file is renamed.
        if (db.Commit() != platform::Database::CommitResult::Ok) {
            *error = QStringLiteral("the new world could not be saved: ") + db.lastError();
            return false;
        }
        db.Close();
    }
    // If the rename fails, keep() is never reached and the destructor removes the building file.
    if (!QFile::rename(target.building(), target.file())) {
        *error = QStringLiteral("the new world could not be put in place as %1")
                     .arg(QDir::toNativeSeparators(target.file()));
        return false;
    }
    // A journal left under the building name no longer belongs to any file, so it is removed.
    QFile::remove(platform::Database::journalFile(target.building()));
    target.keep();
    return true;
}

} // namespace WorldText
