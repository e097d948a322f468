#include "platform/Database.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>

#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
const char kRowidColumn[] = "__wendrel_rowid__";
constexpr int kStatementCacheSize = 64;
constexpr int kBusyTimeoutMs = 2000;

QString toQString(const unsigned char *text, int bytes)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), bytes) : QString();
}

// Binds the values to the statement's parameters in order: numbers as numbers, everything
// else as text. Gives SQLITE_RANGE when the counts differ.
int bindValues(sqlite3_stmt *stmt, const QVariantList &params)
{
    if (sqlite3_bind_parameter_count(stmt) != params.size())
        return SQLITE_RANGE;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &p = params[i];
        int rc;
        if (p.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(stmt, i + 1, p.toLongLong());
        } else if (p.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(stmt, i + 1, p.toDouble());
        } else {
            const QByteArray v = p.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, v.constData(), v.size(), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Statements address rows by quoted names ("... where Name='Elf'"), so their text differs from
// call to call and each would be parsed anew. The quoted texts after the top-level WHERE are
// lifted out as bound parameters, so that the statement is parsed once and kept; the result is
// the same, since a bound text compares exactly as the quoted one. Gives false when there is
// nothing to lift.
bool liftWhereLiterals(const QString &sql, QString *out, QVariantList *params)
{
    const int n = sql.size();
    bool afterWhere = false;
    bool lifted = false;
    QString text;
    text.reserve(n);
    for (int i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') && afterWhere) {
            QString value;
            int j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    break;
                }
                value += sql.at(j);
            }
            if (j >= n)
                return false; // unterminated: leave the statement to fail as written
            *params << value;
            text += QLatin1Char('?');
            lifted = true;
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = sql.indexOf(close, i + 1);
            while (j >= 0 && close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close)
                j = sql.indexOf(close, j + 2);
            if (j < 0)
                return false;
            text += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-'))
            return false; // comments: leave the statement as written
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*'))
            return false;
        if (!afterWhere && (c == QLatin1Char('w') || c == QLatin1Char('W')) && i + 5 <= n
            && sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0
            && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))
            && (i + 5 == n || !(sql.at(i + 5).isLetterOrNumber() || sql.at(i + 5) == QLatin1Char('_')))) {
            afterWhere = true;
        }
        text += c;
        ++i;
    }
    if (!lifted)
        return false;
    *out = text;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The case rule for names: one rule for "=", "order by" and LIKE, agreeing with the toolkit's
// case-insensitive comparison (case folding of every letter). Two texts are equal when their
// case-folded forms are; they are ordered first by their letters without accents (so "Élan"
// sorts among the E's, before "zed") and then by the case-folded text.

bool isAscii(const void *data, int bytes)
{
    const auto *c = static_cast<const unsigned char *>(data);
    for (int i = 0; i < bytes; ++i) {
        if (c[i] & 0x80)
            return false;
    }
    return true;
}

QString withoutAccents(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.toCaseFolded();
}

int compareNames(void *, int bytesA, const void *a, int bytesB, const void *b)
{
    if (isAscii(a, bytesA) && isAscii(b, bytesB)) {
        // The same order as the slow path gives for ASCII texts.
        const int r = sqlite3_strnicmp(static_cast<const char *>(a), static_cast<const char *>(b), std::min(bytesA, bytesB));
        return r != 0 ? r : bytesA - bytesB;
    }
    const QString ta = QString::fromUtf8(static_cast<const char *>(a), bytesA);
    const QString tb = QString::fromUtf8(static_cast<const char *>(b), bytesB);
    const int primary = withoutAccents(ta).compare(withoutAccents(tb));
    if (primary != 0)
        return primary;
    return ta.toCaseFolded().compare(tb.toCaseFolded());
}

// A LIKE pattern read into tokens, letters case folded.
struct LikePattern
{
    enum Kind { Literal, One, Many };
    struct Token
    {
        Kind kind;
        char32_t c;
    };
    QVector<Token> tokens;
    bool hasEscape = false;
    char32_t escape = 0;

    LikePattern(const unsigned char *pattern, bool withEscape, char32_t escapeChar)
        : hasEscape(withEscape)
        , escape(escapeChar)
    {
        const QList<uint> p = QString::fromUtf8(reinterpret_cast<const char *>(pattern)).toUcs4();
        tokens.reserve(p.size());
        for (int i = 0; i < p.size(); ++i) {
            const char32_t c = p[i];
            if (hasEscape && c == escape && i + 1 < p.size())
                tokens.append({Literal, QChar::toCaseFolded(char32_t(p[++i]))});
            else if (c == U'%')
                tokens.append({Many, 0});
            else if (c == U'_')
                tokens.append({One, 0});
            else
                tokens.append({Literal, QChar::toCaseFolded(c)});
        }
    }

    // Whether the case-folded characters t[0..n) match.
    template <class Text>
    bool matches(const Text &t, qsizetype n) const
    {
        qsizetype ti = 0, pi = 0, star = -1, mark = 0;
        const qsizetype tn = tokens.size();
        while (ti < n) {
            if (pi < tn && (tokens[pi].kind == One || (tokens[pi].kind == Literal && tokens[pi].c == char32_t(t[ti])))) {
                ++pi;
                ++ti;
            } else if (pi < tn && tokens[pi].kind == Many) {
                star = pi++;
                mark = ti;
            } else if (star >= 0) {
                pi = star + 1;
                ti = ++mark;
            } else {
                return false;
            }
        }
        while (pi < tn && tokens[pi].kind == Many)
            ++pi;
        return pi == tn;
    }
};

// ASCII text read as its case-folded characters without a copy.
struct FoldedAscii
{
    const unsigned char *p;
    char32_t operator[](qsizetype i) const
    {
        const unsigned char c = p[i];
        return c >= 'A' && c <= 'Z' ? char32_t(c + ('a' - 'A')) : char32_t(c);
    }
};

// like(pattern, text [, escape]): "%" any run, "_" one character, letters compared by case
// folding. A null argument gives null, as the engine's own LIKE does. The pattern, the same
// for every row of a statement, is read once and kept with the statement.
void likeNames(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const unsigned char *text = sqlite3_value_text(argv[1]);
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        if (e[0] != 0 && e[0] < 0x80 && e[1] == 0) {
            escape = e[0]; // the usual case, read without a conversion
        } else {
            const QList<uint> chars = QString::fromUtf8(reinterpret_cast<const char *>(e)).toUcs4();
            if (chars.size() != 1) {
                sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = chars.first();
        }
        hasEscape = true;
    }
    if (!pattern || !text)
        return;
    const auto *kept = static_cast<const LikePattern *>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<LikePattern> fresh;
    if (!kept || kept->hasEscape != hasEscape || kept->escape != escape) {
        fresh = std::make_unique<LikePattern>(pattern, hasEscape, escape);
        kept = fresh.get();
    }
    const int bytes = sqlite3_value_bytes(argv[1]);
    bool match;
    if (isAscii(text, bytes)) {
        match = kept->matches(FoldedAscii{text}, bytes);
    } else {
        const QList<uint> t = QString::fromUtf8(reinterpret_cast<const char *>(text), bytes).toCaseFolded().toUcs4();
        match = kept->matches(t, t.size());
    }
    // The engine may discard what it is given at once, so it is handed over last.
    if (fresh)
        sqlite3_set_auxdata(context, 0, fresh.release(), [](void *p) { delete static_cast<LikePattern *>(p); });
    sqlite3_result_int(context, match ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The pending-changes journal: a header (magic, the database's change counter when the journal
// began) and one record per write: length, checksum, then the statement, its expected row count
// and its bound values. A record that is cut short or fails its checksum ends the journal.

const char kJournalMagic[8] = {'W', 'D', '2', '0', 'P', 'E', 'N', 'D'};
constexpr int kJournalHeader = 12;

quint64 checksum(const char *data, qint64 size)
{
    quint64 h = 1469598103934665603ULL;
    for (qint64 i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

// Appends v as the bytes big-endian.
void putBigEndian(QByteArray &out, quint64 v, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out += char((v >> shift) & 0xff);
}

// Appends a text as QDataStream writes it: its length in bytes, then UTF-16 big-endian; a null
// text as the length 0xffffffff.
void putText(QByteArray &out, const QString &text)
{
    if (text.isNull()) {
        putBigEndian(out, 0xffffffffu, 4);
        return;
    }
    putBigEndian(out, quint32(text.size() * 2), 4);
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    char *p = out.data() + at;
    for (const QChar c : text) {
        *p++ = char(c.unicode() >> 8);
        *p++ = char(c.unicode() & 0xff);
    }
}

// A record of the journal: its length and checksum (little-endian), then the payload as a
// QDataStream of version 6.0 writes it (big-endian), which decodeWrite reads. The payload is put
// together here rather than through a stream: a record is written for every operation.
QByteArray encodeWrite(const QString &sql, const QVariantList &params, int expectRows)
{
    QByteArray record;
    record.reserve(64 + 2 * sql.size() + 24 * params.size());
    record.resize(12); // length and checksum, below
    putText(record, sql);
    putBigEndian(record, quint32(qint32(expectRows)), 4);
    putBigEndian(record, quint32(params.size()), 4);
    for (const QVariant &p : params) {
        if (p.isNull()) {
            record += char(0);
        } else if (p.typeId() == QMetaType::Int || p.typeId() == QMetaType::LongLong) {
            record += char(1);
            putBigEndian(record, quint64(qint64(p.toLongLong())), 8);
        } else if (p.typeId() == QMetaType::Double) {
            record += char(2);
            const double d = p.toDouble();
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            putBigEndian(record, bits, 8);
        } else {
            record += char(3);
            putText(record, p.toString());
        }
    }
    const qint64 size = record.size() - 12;
    const quint64 sum = checksum(record.constData() + 12, size);
    char *head = record.data();
    for (int i = 0; i < 4; ++i)
        head[i] = char((quint64(size) >> (8 * i)) & 0xff);
    for (int i = 0; i < 8; ++i)
        head[4 + i] = char((sum >> (8 * i)) & 0xff);
    return record;
}

bool decodeWrite(const QByteArray &payload, QString *sql, QVariantList *params, int *expectRows)
{
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 expect = -1, count = 0;
    in >> *sql >> expect >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > 100000)
        return false;
    params->clear();
    for (qint32 i = 0; i < count; ++i) {
        quint8 tag = 0;
        in >> tag;
        if (tag == 0) {
            *params << QVariant();
        } else if (tag == 1) {
            qint64 v = 0;
            in >> v;
            *params << QVariant(v);
        } else if (tag == 2) {
            double v = 0;
            in >> v;
            *params << QVariant(v);
        } else if (tag == 3) {
            QString v;
            in >> v;
            *params << QVariant(v.isNull() ? QString(QLatin1String("")) : v);
        } else {
            return false;
        }
    }
    *expectRows = expect;
    return in.status() == QDataStream::Ok;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

// The open handle, shared with the record sets so that a record set outliving its connection
// (or a connection that has been replaced) can do no harm: it sees an empty handle.
struct Connection
{
    sqlite3 *db = nullptr;
    Database *owner = nullptr; // the connection's writes go through it
    QHash<QString, sqlite3_stmt *> cache;
    QStringList cacheOrder;

    ~Connection() { close(); }

    // Prepared statements are kept by their text, so repeated statements are parsed once.
    // Gives null and leaves the engine's error in place when the text does not prepare.
    sqlite3_stmt *cached(const QString &sql, const char **tail = nullptr)
    {
        auto it = cache.find(sql);
        if (it != cache.end())
            return it.value();
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        const char *end = nullptr;
        if (sqlite3_prepare_v3(db, utf8.constData(), utf8.size(), SQLITE_PREPARE_PERSISTENT, &stmt, &end)
            != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        if (tail) {
            // the caller checks for a second statement; keep the tail's text alive for it
            tailText = QByteArray(end ? end : "");
            *tail = tailText.constData();
        }
        if (!stmt)
            return nullptr;
        if (cache.size() >= kStatementCacheSize)
            sqlite3_finalize(cache.take(cacheOrder.takeFirst()));
        cache.insert(sql, stmt);
        cacheOrder.append(sql);
        return stmt;
    }
    QByteArray tailText;

    // How each select text was run: the text actually prepared (with the rowid asked for, or
    // as given) and its columns.
    struct KnownSelect
    {
        QString text;
        bool withRowid;
        std::shared_ptr<const RecordShape> shape;
    };
    QHash<QString, KnownSelect> selects;
    void forget()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
        cacheOrder.clear();
        selects.clear();
    }

    void close()
    {
        forget();
        if (db) {
            sqlite3_close_v2(db); // an open transaction is rolled back
            db = nullptr;
        }
    }
};

// ---------------------------------------------------------------------------------------------

void DatabaseRecord::Column(const QString &name, const QString &value)
{
    for (auto &c : m_columns) {
        if (c.first.compare(name, Qt::CaseInsensitive) == 0) {
            c.second = value;
            return;
        }
    }
    m_columns.append({name, value});
}

QString DatabaseField::StringValue() const
{
    if (!m_set || m_column < 0)
        return QString();
    if (m_set->m_editing && m_set->m_pending.contains(m_column))
        return m_set->m_pending.value(m_column);
    return m_set->value(m_column);
}

void DatabaseField::setStringValue(const QString &value)
{
    if (m_set && m_column >= 0 && m_set->m_editing)
        m_set->m_pending.insert(m_column, value);
}

void RecordShape::add(const QString &name, const QString &origin)
{
    const QString key = name.toLower();
    if (!index.contains(key))
        index.insert(key, int(names.size()));
    names << name;
    origins << origin;
}

RecordSet::RecordSet()
{
    static const auto empty = std::make_shared<const RecordShape>();
    m_shape = empty;
}

RecordSet::~RecordSet() = default;

void RecordSet::MoveNext()
{
    if (m_row < m_rows.size())
        ++m_row;
    m_editing = false;
    m_pending.clear();
}

int RecordSet::columnIndex(const QString &name) const
{
    return m_shape->index.value(name.toLower(), -1);
}

DatabaseField RecordSet::Field(const QString &name)
{
    return DatabaseField(this, columnIndex(name));
}

QString RecordSet::value(const QString &name) const
{
    return value(columnIndex(name));
}

QString RecordSet::value(int column) const
{
    if (isEOF() || column < 0 || column >= m_shape->names.size())
        return QString();
    return m_rows[m_row].value(column);
}

bool RecordSet::Edit()
{
    if (isEOF() || m_shape->table.isEmpty() || m_rowids.size() != m_rows.size() || m_connection.expired())
        return false;
    m_editing = true;
    m_pending.clear();
    return true;
}

bool RecordSet::Update()
{
    if (!m_editing)
        return false;
    m_editing = false;
    auto conn = m_connection.lock();
    if (!conn || !conn->db || !conn->owner || isEOF())
        return false;
    if (m_pending.isEmpty())
        return true;

    // Write only the assigned columns of the current row, addressed by its rowid and by the
    // name it was read with: a row deleted since, whose rowid a new record took, is never
    // overwritten. Exactly one row must change.
    QStringList sets;
    QVariantList params;
    QList<int> cols = m_pending.keys();
    std::sort(cols.begin(), cols.end());
    for (int c : cols) {
        const QString origin = m_shape->origins.value(c);
        if (origin.isEmpty())
            continue; // an expression, not a column of the table
        sets << Database::quoteIdentifier(origin) + "=?";
        params << m_pending.value(c);
    }
    if (sets.isEmpty())
        return true;
    QString sql = "update " + Database::quoteIdentifier(m_shape->table) + " set " + sets.join(',') + " where rowid=?";
    params << m_rowids[m_row];
    for (int c = 0; c < m_shape->origins.size(); ++c) {
        if (m_shape->origins[c].compare(QLatin1String("name"), Qt::CaseInsensitive) == 0) {
            sql += " and coalesce(" + Database::quoteIdentifier(m_shape->origins[c]) + ",'')=?";
            params << m_rows[m_row].value(c);
            break;
        }
    }

    Database *db = conn->owner;
    sqlite3_stmt *stmt = db->prepare(sql);
    if (!stmt) {
        db->noteFailedWrite(sql, Database::failureKey(sql, params, int(sets.size())));
        return false;
    }
    // The values come first; the rowid and the name that follow name the row written.
    if (!db->write(sql, stmt, params, 1, false, int(sets.size())))
        return false;
    for (int c : cols)
        m_rows[m_row][c] = m_pending.value(c);
    m_pending.clear();
    return true;
}

void RecordSet::Close()
{
    m_rows.clear();
    m_rowids.clear();
    m_row = 0;
    m_editing = false;
    m_pending.clear();
    m_connection.reset();
}

// ---------------------------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    Close();
}

QString Database::quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

bool Database::openFile(const QString &file, bool readOnly)
{
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile()) {
        m_lastError = "file does not exist";
        m_lastErrorCode = SQLITE_CANTOPEN;
        return false;
    }
    if (info.size() == 0) {
        // SQLite would take an empty file for an empty database; it is not a world.
        m_lastError = "file is not a database";
        m_lastErrorCode = SQLITE_NOTADB;
        return false;
    }
    auto conn = std::make_shared<Connection>();
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    const int rc = sqlite3_open_v2(path.constData(), &conn->db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = conn->db ? QString::fromUtf8(sqlite3_errmsg(conn->db)) : QStringLiteral("cannot open");
        m_lastErrorCode = rc;
        return false;
    }
    sqlite3_extended_result_codes(conn->db, 1);
    sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
    char *err = nullptr;
    if (sqlite3_exec(conn->db, "PRAGMA cache_spill=OFF; select count(*) from sqlite_master;", nullptr, nullptr, &err)
        != SQLITE_OK) {
        m_lastError = err ? QString::fromUtf8(err) : QStringLiteral("not a database");
        m_lastErrorCode = sqlite3_extended_errcode(conn->db);
        sqlite3_free(err);
        return false;
    }
    conn->owner = this;
    m_conn = conn;
    m_file = info.absoluteFilePath();
    installCaseRule();
    installRowObserver();
    return true;
}

// The engine's quick check: false (with the first problem in lastError) for a damaged file.
bool Database::quickCheck()
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_conn->db, "PRAGMA quick_check(5)", -1, &stmt, nullptr) != SQLITE_OK) {
        noteError();
        return false;
    }
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        problems << toQString(sqlite3_column_text(stmt, 0), sqlite3_column_bytes(stmt, 0));
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")})
        return true;
    if (rc == SQLITE_DONE) {
        m_lastError = problems.join(QStringLiteral("; "));
        m_lastErrorCode = SQLITE_CORRUPT;
    }
    return false;
}

void Database::installCaseRule()
{
    sqlite3 *db = m_conn->db;
    for (int args : {2, 3})
        sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeNames, nullptr, nullptr);
    // NOCASE itself follows the rule, so that every name column and every "collate nocase" of
    // the world uses it; but never under an index the file keeps in the engine's own NOCASE
    // order, which a different order would make inconsistent.
    sqlite3_stmt *stmt = nullptr;
    bool indexed = true;
    if (sqlite3_prepare_v2(db,
                           "select 1 from sqlite_master m, pragma_index_xinfo(m.name) x "
                           "where m.type='index' and upper(x.coll)='NOCASE' limit 1",
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        const int rc = sqlite3_step(stmt);
        indexed = rc != SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    if (!indexed)
        sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, compareNames);
}

bool Database::openChecked(const QString &file, bool readOnly)
{
    if (!openFile(file, readOnly)) {
        if (m_lastErrorCode == SQLITE_READONLY_ROLLBACK) {
            // A program stopped in the middle of a save: its rollback journal is waiting beside
            // the file, and only a connection that may write can put the file back.
            m_problem = OpenProblem::Unfinished;
            m_lastError = QStringLiteral("a save was left unfinished by a program that stopped, and reading it "
                                         "needs the file put back first");
        } else if ((m_lastErrorCode & 0xff) == SQLITE_CORRUPT) {
            // A file cut short reads as damaged as soon as it is opened.
            m_problem = OpenProblem::Damaged;
        } else {
            m_problem = OpenProblem::Missing;
        }
        return false;
    }
    if (quickCheck())
        return true;
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    Close();
    m_lastError = error;
    m_lastErrorCode = code;
    m_problem = (code & 0xff) == SQLITE_NOTADB ? OpenProblem::Missing : OpenProblem::Damaged;
    return false;
}

bool Database::Connect(const QString &file)
{
    Close();
    m_lost = false;
    m_discarded = false;
    m_failures.clear();
    m_reported.clear();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_problem = OpenProblem::None;
    if (!openChecked(file, false))
        return false;
    // The engine falls back to reading when the file cannot be written; its rollback journal
    // (and the pending-changes journal) need a folder that can be written to.
    const QString folder = QFileInfo(m_file).absolutePath();
    if (sqlite3_db_readonly(m_conn->db, "main") == 1) {
        m_problem = OpenProblem::ReadOnly;
        m_lastError = QStringLiteral("the file cannot be written");
        m_lastErrorCode = SQLITE_READONLY;
        return true;
    }
    if (!QFileInfo(folder).isWritable()) {
        m_problem = OpenProblem::ReadOnly;
        m_lastError = QStringLiteral("its folder cannot be written");
        m_lastErrorCode = SQLITE_READONLY;
        return true;
    }
    if (!begin()) {
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        Close();
        m_lastError = error;
        m_lastErrorCode = code;
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            m_problem = OpenProblem::InUse;
        } else if (primary == SQLITE_READONLY) {
            // a read-only mount or the like: open again for reading
            if (openFile(file, true))
                m_problem = OpenProblem::ReadOnly;
            else
                m_problem = OpenProblem::Missing;
            return m_problem == OpenProblem::ReadOnly;
        } else {
            m_problem = OpenProblem::Missing;
        }
        return false;
    }
    lookForJournal();
    return true;
}

bool Database::ConnectReadOnly(const QString &file)
{
    Close();
    m_lastError.clear();
    m_lastErrorCode = 0;
    m_problem = OpenProblem::None;
    if (!openChecked(file, true))
        return false;
    m_problem = OpenProblem::ReadOnly;
    return true;
}

bool Database::isConnected() const
{
    return m_conn && m_conn->db;
}

// Begins the next transaction with the write lock taken at once, so that a second editor is
// refused at its start rather than at its first write; readers go on reading.
bool Database::begin()
{
    if (!isConnected())
        return false;
    if (!sqlite3_get_autocommit(m_conn->db))
        return true;
    if (sqlite3_exec(m_conn->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        noteError();
        return false;
    }
    ++m_transactions;
    return true;
}

void Database::noteError()
{
    if (!isConnected())
        return;
    m_lastErrorCode = sqlite3_extended_errcode(m_conn->db);
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_conn->db));
}

QString Database::failureKey(const QString &sql, const QVariantList &params, int valueCount)
{
    QString key = sql;
    for (int i = valueCount; i < params.size(); ++i) {
        const QVariant &p = params.at(i);
        // The kind of value is part of it: NULL, a number and a text never read alike.
        key += QLatin1Char('\x1f') + (p.isNull() ? QStringLiteral("N") : QString::number(p.typeId()) + QLatin1Char(':'))
            + p.toString();
    }
    return key;
}

void Database::noteFailedWrite(const QString &sql, const QString &key)
{
    QString shown = sql.simplified();
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("...");
    m_failures.append({key, shown + QStringLiteral(" (") + m_lastError + QLatin1Char(')')});
}

void Database::forgetFailures(const QString &key)
{
    if (!key.isEmpty())
        m_failures.removeIf([&key](const FailedWrite &f) { return f.key == key; });
}

QByteArrayView RowCells::utf8(int column) const
{
    const unsigned char *text = sqlite3_column_text(m_stmt, column);
    return text ? QByteArrayView(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, column))
                : QByteArrayView();
}

QString RowCells::text(int column) const
{
    return toQString(sqlite3_column_text(m_stmt, column), sqlite3_column_bytes(m_stmt, column));
}

bool Database::ReadRows(const QString &sql, const std::function<void(const RowCells &)> &visit)
{
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt)
        return false;
    const RowCells row(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE)
        noteError();
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        afterReadFailure();
    return rc == SQLITE_DONE;
}

sqlite3_stmt *Database::prepare(const QString &sql)
{
    if (!isConnected())
        return nullptr;
    const auto known = m_conn->cache.constFind(sql);
    if (known != m_conn->cache.constEnd())
        return *known;
    const char *tail = nullptr;
    sqlite3_stmt *stmt = m_conn->cached(sql, &tail);
    if (!stmt) {
        if (sqlite3_errcode(m_conn->db) != SQLITE_OK) {
            noteError();
        } else {
            m_lastError = "empty statement";
            m_lastErrorCode = SQLITE_MISUSE;
        }
        return nullptr;
    }
    // One statement per call: trailing statements are refused rather than silently ignored.
    QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    while (rest.startsWith(';'))
        rest = rest.mid(1).trimmed();
    if (!rest.isEmpty()) {
        sqlite3_finalize(m_conn->cache.take(sql));
        m_conn->cacheOrder.removeAll(sql);
        m_lastError = "only one statement may be given";
        m_lastErrorCode = SQLITE_MISUSE;
        return nullptr;
    }
    return stmt;
}

bool Database::bind(sqlite3_stmt *stmt, const QVariantList &params)
{
    const int rc = bindValues(stmt, params);
    if (rc == SQLITE_RANGE && sqlite3_bind_parameter_count(stmt) != params.size()) {
        m_lastError = "wrong number of parameters";
        m_lastErrorCode = SQLITE_RANGE;
        return false;
    }
    if (rc != SQLITE_OK) {
        noteError();
        return false;
    }
    return true;
}

std::unique_ptr<RecordSet> Database::SQLSelect(const QString &sql, const QVariantList &params)
{
    QString liftedSql;
    QVariantList lifted;
    if (params.isEmpty() && liftWhereLiterals(sql, &liftedSql, &lifted)) {
        bool prepared = false;
        auto set = runSelect(liftedSql, lifted, &prepared);
        if (prepared)
            return set;
    }
    return runSelect(sql, params, nullptr);
}

std::unique_ptr<RecordSet> Database::runSelect(const QString &sql, const QVariantList &params, bool *prepared)
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    if (!isConnected()) {
        m_lastError = "not connected";
        m_lastErrorCode = SQLITE_MISUSE;
        return set;
    }
    set->m_connection = m_conn;

    // A statement seen before runs in the form found for it then, with its column shape.
    sqlite3_stmt *stmt = nullptr;
    bool withRowid = false;
    std::shared_ptr<const RecordShape> shape;
    auto known = m_conn->selects.constFind(sql);
    if (known != m_conn->selects.constEnd()) {
        stmt = prepare(known->text);
        withRowid = known->withRowid;
        shape = known->shape;
        // the table may have changed since (a column added): work the shape out again
        if (stmt && sqlite3_column_count(stmt) != shape->names.size() + (withRowid ? 1 : 0))
            stmt = nullptr;
        if (!stmt) {
            m_conn->selects.remove(sql);
            withRowid = false;
        }
    }
    if (!stmt) {
        QString text = sql;
        // Ask for the rowid too, so that Edit/Update can address exactly the current row.
        // Selects that have no single rowid (joins, compounds, views, distinct) fail to prepare
        // this way and run as written; their rows cannot be edited.
        static const QRegularExpression head(QStringLiteral("^\\s*select\\s+(?!distinct\\b|all\\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = head.match(sql);
        if (m.hasMatch()) {
            const QString rewritten = sql.left(m.capturedEnd()) + "rowid as " + kRowidColumn + ", "
                + sql.mid(m.capturedEnd());
            const QString savedError = m_lastError;
            const int savedCode = m_lastErrorCode;
            stmt = prepare(rewritten);
            // Editable only when every column comes straight from the rowid's table (not an
            // aggregate or an expression).
            bool plain = stmt && sqlite3_column_table_name(stmt, 0);
            for (int c = 1; plain && c < sqlite3_column_count(stmt); ++c) {
                const char *table = sqlite3_column_table_name(stmt, c);
                plain = table && sqlite3_column_origin_name(stmt, c)
                    && qstricmp(table, sqlite3_column_table_name(stmt, 0)) == 0;
            }
            if (plain) {
                withRowid = true;
                text = rewritten;
            } else {
                stmt = nullptr;
                m_lastError = savedError;
                m_lastErrorCode = savedCode;
            }
        }
        if (!stmt)
            stmt = prepare(sql);
        if (!stmt)
            return set;
        auto made = std::make_shared<RecordShape>();
        const int first = withRowid ? 1 : 0;
        for (int c = first; c < sqlite3_column_count(stmt); ++c) {
            const char *origin = sqlite3_column_origin_name(stmt, c);
            made->add(QString::fromUtf8(sqlite3_column_name(stmt, c)),
                      withRowid && origin ? QString::fromUtf8(origin) : QString());
        }
        if (withRowid)
            made->table = QString::fromUtf8(sqlite3_column_table_name(stmt, 0));
        shape = made;
        if (m_conn->selects.size() >= 4 * kStatementCacheSize)
            m_conn->selects.clear();
        m_conn->selects.insert(sql, {text, withRowid, shape});
    }
    if (prepared)
        *prepared = true;
    set->m_shape = shape;
    if (!bind(stmt, params)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return set;
    }

    const int first = withRowid ? 1 : 0;
    const int n = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        row.reserve(n - first);
        for (int c = first; c < n; ++c)
            row << toQString(sqlite3_column_text(stmt, c), sqlite3_column_bytes(stmt, c));
        set->m_rows.append(row);
        if (withRowid)
            set->m_rowids.append(sqlite3_column_int64(stmt, 0));
    }
    if (rc != SQLITE_DONE) {
        noteError();
        set->m_rows.clear();
        set->m_rowids.clear();
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        afterReadFailure();
    return set;
}

bool Database::SQLExecute(const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *stmt = nullptr;
    QString liftedSql;
    QVariantList lifted;
    if (params.isEmpty() && liftWhereLiterals(sql, &liftedSql, &lifted)) {
        const QString savedError = m_lastError;
        const int savedCode = m_lastErrorCode;
        stmt = prepare(liftedSql);
        if (stmt) {
            return runStatement(liftedSql, stmt, lifted);
        }
        m_lastError = savedError;
        m_lastErrorCode = savedCode;
    }
    stmt = prepare(sql);
    if (!stmt) {
        noteFailedWrite(sql, failureKey(sql, params, 0));
        return false;
    }
    return runStatement(sql, stmt, params);
}

bool Database::SQLWrite(const QString &sql, const QVariantList &values, const QVariantList &where, int expectRows)
{
    const QVariantList params = values + where;
    sqlite3_stmt *stmt = prepare(sql);
    if (!stmt) {
        noteFailedWrite(sql, failureKey(sql, params, int(values.size())));
        return false;
    }
    return write(sql, stmt, params, expectRows, false, int(values.size()));
}

bool Database::runStatement(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params)
{
    // Transaction control belongs to Commit alone.
    static const QRegularExpression control(QStringLiteral("^\\s*(begin|commit|end|rollback|savepoint|release)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (control.match(sql).hasMatch()) {
        m_lastError = "transaction statements are not allowed";
        m_lastErrorCode = SQLITE_MISUSE;
        noteFailedWrite(sql);
        return false;
    }
    if (sqlite3_stmt_readonly(stmt)) {
        // A select (or a reading pragma) given as a statement: it writes nothing.
        if (!bind(stmt, params)) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            noteError();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    }
    return write(sql, stmt, params, -1, false);
}

bool Database::write(const QString &sql, sqlite3_stmt *stmt, const QVariantList &params, int expectRows, bool replaying,
                     int valueCount)
{
    // Worked out only when needed: on a failure, or on a success while failures are kept.
    const auto key = [&] { return failureKey(sql, params, valueCount); };
    if (!replaying) {
        if (m_problem == OpenProblem::ReadOnly) {
            m_lastError = QStringLiteral("the world can only be read");
            m_lastErrorCode = SQLITE_READONLY;
            noteFailedWrite(sql, key());
            return false;
        }
        // Changes from an earlier run not restored before this write are given up.
        if (!m_recovered.isEmpty())
            DiscardRecoverable();
        // After the engine abandoned the transaction, nothing is written on top of an incomplete
        // state: the pending writes are restored first, or this one is refused.
        if (m_lost && !restoreAfterRollback()) {
            m_lastError = QStringLiteral("the changes since the last save could not be restored (") + m_lastError
                + QLatin1Char(')');
            noteFailedWrite(sql, key());
            return false;
        }
        // Never write outside a transaction: each statement would be committed on its own.
        if (sqlite3_get_autocommit(m_conn->db) && !begin()) {
            noteFailedWrite(sql, key());
            return false;
        }
    }
    if (!bind(stmt, params)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!replaying)
            noteFailedWrite(sql, key());
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        noteError();
    const int changed = sqlite3_changes(m_conn->db);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    bool ok = rc == SQLITE_DONE;
    if (ok && expectRows >= 0 && changed != expectRows) {
        ok = false;
        m_lastError = changed == 0 ? QStringLiteral("the row was changed or removed since it was read")
                                   : QStringLiteral("more than one row would change");
        m_lastErrorCode = SQLITE_CONSTRAINT;
    }
    if (!ok) {
        if (replaying)
            return false;
        noteFailedWrite(sql, key());
        // The engine may have abandoned the whole transaction (a full disk, an I/O error, a
        // statement's ROLLBACK clause): then the pending writes are put back at once.
        afterReadFailure();
        return false;
    }
    if (!replaying && m_opDepth > 0) {
        m_opEntries.append({sql, params, expectRows});
    } else if (!replaying && m_journaling) {
        m_entries.append({sql, params, expectRows});
        journalAppend(sql, params, expectRows);
    }
    // The same change made again, now stored: an earlier failure of it is not missing.
    if (!replaying && !m_failures.isEmpty())
        forgetFailures(key());
    // A changed table changes what "select *" means: statements and shapes kept from before
    // are dropped. Row updates (expectRows >= 0) never change a table.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (expectRows < 0 && ddl.match(sql).hasMatch())
        m_conn->forget();
    return true;
}

// After a failed read or write: when the engine abandoned the transaction, the pending writes
// are put back.
void Database::afterReadFailure()
{
    if (m_lost || m_problem == OpenProblem::ReadOnly || !isConnected() || !sqlite3_get_autocommit(m_conn->db))
        return;
    restoreKeepingError();
}

void Database::restoreKeepingError()
{
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    restoreAfterRollback();
    m_lastError = error;
    m_lastErrorCode = code;
}

bool Database::restartTransaction()
{
    if (!sqlite3_get_autocommit(m_conn->db))
        sqlite3_exec(m_conn->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return begin();
}

bool Database::restoreAfterRollback()
{
    m_lost = true;
    if (!isConnected())
        return false;
    if (!restartTransaction())
        return false;
    if (!m_journaling) {
        // Nothing keeps the writes: they are gone, and the next Commit says so.
        m_discarded = m_discarded || !m_entries.isEmpty() || !m_failures.isEmpty();
        m_lost = false;
        return true;
    }
    if (!replayJournal()) {
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        restartTransaction();
        m_lastError = error;
        m_lastErrorCode = code;
        return false;
    }
    m_lost = false;
    return true;
}

bool Database::replayJournal()
{
    for (const PendingWrite &w : std::as_const(m_entries)) {
        sqlite3_stmt *stmt = prepare(w.sql);
        if (!stmt || !write(w.sql, stmt, w.params, w.expectRows, true))
            return false;
    }
    return true;
}

// ---- operations ------------------------------------------------------------------------------

namespace {
const char kSavepoint[] = "SAVEPOINT wendrel_operation";
const char kRelease[] = "RELEASE wendrel_operation";
const char kRollbackTo[] = "ROLLBACK TO wendrel_operation";

// Runs the savepoint or its release, kept prepared: every operation runs both.
int runKept(Connection &conn, const char *sql)
{
    sqlite3_stmt *stmt = conn.cached(QLatin1String(sql));
    if (!stmt)
        return sqlite3_errcode(conn.db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(conn.db);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
} // namespace

bool Database::beginOperation()
{
    if (m_opDepth > 0) {
        ++m_opDepth;
        return true;
    }
    if (!isConnected())
        return false;
    if (m_problem == OpenProblem::ReadOnly) {
        m_lastError = QStringLiteral("the world can only be read");
        m_lastErrorCode = SQLITE_READONLY;
        return false;
    }
    if (!m_recovered.isEmpty())
        DiscardRecoverable();
    if (m_lost && !restoreAfterRollback())
        return false;
    if (sqlite3_get_autocommit(m_conn->db) && !begin())
        return false;
    if (runKept(*m_conn, kSavepoint) != SQLITE_OK) {
        noteError();
        return false;
    }
    m_opDepth = 1;
    m_opEntries.clear();
    m_opTransaction = m_transactions;
    return true;
}

bool Database::endOperation(bool keep)
{
    if (m_opDepth == 0)
        return false;
    if (--m_opDepth > 0)
        return true;
    // A transaction begun since the savepoint (the engine abandoned the one it was in, and the
    // writes before the operation were put back) holds none of the operation's writes.
    const bool intact = isConnected() && m_opTransaction == m_transactions && !sqlite3_get_autocommit(m_conn->db);
    QVector<PendingWrite> writes = std::exchange(m_opEntries, {});
    if (keep && intact) {
        if (runKept(*m_conn, kRelease) == SQLITE_OK) {
            if (m_journaling && !writes.isEmpty()) {
                QByteArray records;
                for (const PendingWrite &w : std::as_const(writes))
                    records += encodeWrite(w.sql, w.params, w.expectRows);
                m_entries += writes;
                journalAppendRecords(records);
            }
            return true;
        }
        noteError();
    }
    const QString error = m_lastError;
    const int code = m_lastErrorCode;
    if (intact) {
        sqlite3_exec(m_conn->db, kRollbackTo, nullptr, nullptr, nullptr);
        sqlite3_exec(m_conn->db, kRelease, nullptr, nullptr, nullptr);
    }
    else if (isConnected())
        restoreAfterRollback(); // back to the writes before the operation, whatever came since
    if (keep) {
        m_lastError = error;
        m_lastErrorCode = code;
    }
    return false;
}

namespace {
QVariant fromEngine(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// Whether two values are the same engine type and bytes.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    if (!b || sqlite3_value_type(a) != sqlite3_value_type(b))
        return false;
    switch (sqlite3_value_type(a)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return std::memcmp(&x, &y, sizeof x) == 0; // -0.0 is not 0.0
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void *x = sqlite3_value_type(a) == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(a))
                                                               : sqlite3_value_blob(a);
        const void *y = sqlite3_value_type(b) == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(b))
                                                               : sqlite3_value_blob(b);
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && (n == 0 || (x && y && std::memcmp(x, y, size_t(n)) == 0));
    }
    default:
        return true; // both null
    }
}

void rowChanged(void *context, sqlite3 *db, int op, const char *schema, const char *table, sqlite3_int64 before,
                sqlite3_int64 after)
{
    auto *observer = static_cast<RowObserver *>(context);
    if (!observer || !*observer || qstrcmp(schema, "main") != 0)
        return;
    RowChange change;
    change.table = QString::fromUtf8(table);
    const int count = sqlite3_preupdate_count(db);
    sqlite3_value *value = nullptr;
    QVarLengthArray<sqlite3_value *, 64> old(op == SQLITE_UPDATE ? count : 0);
    if (op != SQLITE_INSERT) {
        change.rowidBefore = before;
        change.before.reserve(count);
        for (int i = 0; i < count; ++i) {
            const bool read = sqlite3_preupdate_old(db, i, &value) == SQLITE_OK;
            change.before << (read ? fromEngine(value) : QVariant());
            if (op == SQLITE_UPDATE)
                old[i] = read ? value : nullptr;
        }
    }
    if (op != SQLITE_DELETE) {
        change.rowidAfter = after;
        change.after.reserve(count);
        for (int i = 0; i < count; ++i) {
            if (sqlite3_preupdate_new(db, i, &value) != SQLITE_OK)
                change.after << QVariant();
            else if (op == SQLITE_UPDATE && sameValue(value, old[i]))
                change.after << change.before.at(i); // a column left as it was shares the value read before
            else
                change.after << fromEngine(value);
        }
    }
    change.kind = op == SQLITE_INSERT ? RowChange::Insert : op == SQLITE_DELETE ? RowChange::Delete : RowChange::Update;
    (*observer)(change);
}
} // namespace

void Database::setRowObserver(RowObserver observer)
{
    m_rowObserver = std::move(observer);
    installRowObserver();
}

void Database::installRowObserver()
{
    if (!isConnected())
        return;
    if (m_rowObserver)
        sqlite3_preupdate_hook(m_conn->db, rowChanged, &m_rowObserver);
    else
        sqlite3_preupdate_hook(m_conn->db, nullptr, nullptr);
}

QString Database::journalFile(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".pending");
}

// The file change counter of the database header: it changes with every commit, so a journal
// made on top of another state of the file is recognised.
quint32 Database::changeCounter() const
{
    if (!isConnected())
        return 0;
    sqlite3_file *f = nullptr;
    if (sqlite3_file_control(m_conn->db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return 0;
    unsigned char b[4] = {0, 0, 0, 0};
    if (f->pMethods->xRead(f, b, 4, 24) != SQLITE_OK)
        return 0;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool Database::journalComplete() const
{
    return m_journaling && !m_journalBroken;
}

// Opens a new journal file at path, holding its header; -1 when it cannot be written.
int Database::openJournal(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    QByteArray header(kJournalMagic, sizeof kJournalMagic);
    const quint32 counter = changeCounter();
    for (int shift : {24, 16, 8, 0})
        header += char((counter >> shift) & 0xff);
    if (!writeAll(fd, header)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Database::journalAppend(const QString &sql, const QVariantList &params, int expectRows)
{
    return journalAppendRecords(encodeWrite(sql, params, expectRows));
}

// Appends encoded writes that m_entries already holds, in one write to the file.
bool Database::journalAppendRecords(const QByteArray &records)
{
    if (m_journalBroken)
        return rewriteJournal(); // the pending writes include this one
    if (m_journalFd < 0) {
        m_journalFd = openJournal(journalFile(m_file));
        if (m_journalFd < 0) {
            m_journalBroken = true;
            return false;
        }
        m_lastSync = 0;
    }
    // Each record goes to the file in one write, in order; the file then holds every write up
    // to this one even if the program is killed. It reaches the disk itself at most a second
    // later, so that a power cut loses little without a wait on every write.
    if (!writeAll(m_journalFd, records)) {
        m_journalBroken = true; // the file keeps the writes before this one
        return false;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastSync >= 1000) {
        ::fdatasync(m_journalFd);
        m_lastSync = now;
    }
    return true;
}

// After an append failed (a full disk), the file holds a first part of the pending writes only.
// The journal is written anew, whole, beside the old one and put in its place only once every
// write is in it; until then the old file, with its first part, stays.
bool Database::rewriteJournal()
{
    if (m_file.isEmpty() || !m_journaling)
        return false;
    const QString file = journalFile(m_file);
    const QString fresh = file + QStringLiteral("-new");
    QByteArray records;
    for (const PendingWrite &w : std::as_const(m_entries))
        records += encodeWrite(w.sql, w.params, w.expectRows);
    const int fd = openJournal(fresh);
    const bool ok = fd >= 0 && writeAll(fd, records) && ::fdatasync(fd) == 0
        && ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) == 0;
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        QFile::remove(fresh);
        return false;
    }
    if (m_journalFd >= 0)
        ::close(m_journalFd);
    m_journalFd = fd; // appends go on after the last record
    m_journalBroken = false;
    m_lastSync = QDateTime::currentMSecsSinceEpoch();
    return true;
}

void Database::journalClose(bool remove)
{
    // Closed without a commit: the journal is to hold every pending write for the next Connect.
    if (!remove && m_journalBroken && !m_entries.isEmpty())
        rewriteJournal();
    if (m_journalFd >= 0) {
        if (!remove)
            ::fdatasync(m_journalFd);
        ::close(m_journalFd);
        m_journalFd = -1;
    }
    if (remove && !m_file.isEmpty())
        QFile::remove(journalFile(m_file));
    m_journalBroken = false;
}

namespace {
// Reads a journal file: false when it is not one; the writes of its whole records otherwise,
// with the length they take.
bool readJournal(const QString &file, quint32 *counter, QVector<QPair<QByteArray, qint64>> *records)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    if (data.size() < kJournalHeader || !data.startsWith(QByteArray(kJournalMagic, sizeof kJournalMagic)))
        return false;
    const auto *h = reinterpret_cast<const unsigned char *>(data.constData()) + sizeof kJournalMagic;
    *counter = (quint32(h[0]) << 24) | (quint32(h[1]) << 16) | (quint32(h[2]) << 8) | quint32(h[3]);
    qint64 pos = kJournalHeader;
    while (pos + 12 <= data.size()) {
        QDataStream head(data.mid(pos, 12));
        head.setByteOrder(QDataStream::LittleEndian);
        quint32 length = 0;
        quint64 sum = 0;
        head >> length >> sum;
        if (pos + 12 + qint64(length) > data.size())
            break; // cut short
        const QByteArray payload = data.mid(pos + 12, length);
        if (checksum(payload.constData(), payload.size()) != sum)
            break; // torn
        pos += 12 + length;
        records->append({payload, pos});
    }
    return true;
}
} // namespace

void Database::lookForJournal()
{
    m_recovered.clear();
    m_recoveredLength = 0;
    const QString file = journalFile(m_file);
    if (!QFileInfo::exists(file))
        return;
    quint32 counter = 0;
    QVector<QPair<QByteArray, qint64>> records;
    if (!readJournal(file, &counter, &records) || counter != changeCounter()) {
        // Not a journal, or one made on another state of the world (saved since): its writes
        // do not belong on top of what the file holds now.
        QFile::remove(file);
        return;
    }
    for (const auto &r : std::as_const(records)) {
        PendingWrite w;
        if (!decodeWrite(r.first, &w.sql, &w.params, &w.expectRows))
            break;
        m_recovered.append(w);
        m_recoveredLength = r.second;
    }
    if (m_recovered.isEmpty())
        QFile::remove(file);
}

bool Database::RestoreRecoverable()
{
    if (m_recovered.isEmpty() || !isConnected())
        return false;
    m_entries = m_recovered;
    m_recovered.clear();
    if (!begin() || !replayJournal()) {
        // Left as it was: the transaction is emptied again, and the journal is kept aside so
        // that the writes made from now on start a journal of their own.
        const QString error = m_lastError;
        const int code = m_lastErrorCode;
        restartTransaction();
        m_entries.clear();
        const QString file = journalFile(m_file);
        QFile::remove(file + QStringLiteral("-unrestored"));
        QFile::rename(file, file + QStringLiteral("-unrestored"));
        m_lastError = error;
        m_lastErrorCode = code;
        return false;
    }
    // Go on appending to the same journal, after its last whole record.
    const QByteArray path = QFile::encodeName(journalFile(m_file));
    m_journalFd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (m_journalFd < 0 || ::ftruncate(m_journalFd, m_recoveredLength) != 0
        || ::lseek(m_journalFd, 0, SEEK_END) < 0) {
        if (m_journalFd >= 0)
            ::close(m_journalFd);
        m_journalFd = -1;
        m_journalBroken = true;
    }
    m_lastSync = 0;
    return true;
}

void Database::DiscardRecoverable()
{
    m_recovered.clear();
    if (!m_file.isEmpty() && m_journalFd < 0)
        QFile::remove(journalFile(m_file));
}

QStringList Database::columns(const QString &table)
{
    QStringList names;
    auto rs = SQLSelect("select name from pragma_table_info(?) order by cid", {table});
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    return names;
}

bool Database::hasTable(const QString &table)
{
    auto rs = SQLSelect("select name from sqlite_master where type='table' and name=? collate nocase", {table});
    return !rs->isEOF();
}

bool Database::InsertRecord(const QString &table, const DatabaseRecord &record)
{
    // Columns the table does not have are left out, so a record is never lost for want of one.
    const QStringList existing = columns(table);
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const auto &c : record.columns()) {
        bool known = false;
        for (const QString &e : existing)
            known = known || e.compare(c.first, Qt::CaseInsensitive) == 0;
        if (!known)
            continue;
        names << quoteIdentifier(c.first);
        marks << "?";
        params << c.second;
    }
    if (existing.isEmpty()) {
        m_lastError = "no such table: " + table;
        m_lastErrorCode = SQLITE_ERROR;
        return false;
    }
    const QString sql = names.isEmpty()
        ? "insert into " + quoteIdentifier(table) + " default values"
        : "insert into " + quoteIdentifier(table) + " (" + names.join(',') + ") values (" + marks.join(',') + ")";
    return SQLExecute(sql, params);
}

std::unique_ptr<RecordSet> Database::TableSchema()
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    static const auto shape = [] {
        auto s = std::make_shared<RecordShape>();
        s->add("TableName", QString());
        return s;
    }();
    set->m_shape = shape;
    auto rs = SQLSelect("select name from sqlite_master where type='table' and name not like 'sqlite\\_%' "
                        "escape '\\' order by rowid");
    for (; !rs->isEOF(); rs->MoveNext())
        set->m_rows.append({rs->value(0)});
    return set;
}

std::unique_ptr<RecordSet> Database::FieldSchema(const QString &table)
{
    std::unique_ptr<RecordSet> set(new RecordSet);
    static const auto shape = [] {
        auto s = std::make_shared<RecordShape>();
        s->add("ColumnName", QString());
        s->add("FieldType", QString());
        return s;
    }();
    set->m_shape = shape;
    auto rs = SQLSelect("select name, type from pragma_table_info(?) order by cid", {table});
    for (; !rs->isEOF(); rs->MoveNext())
        set->m_rows.append({rs->value(0), rs->value(1)});
    return set;
}

Database::CommitResult Database::Commit()
{
    if (!isConnected())
        return CommitResult::NotConnected;
    if (m_problem == OpenProblem::ReadOnly)
        return CommitResult::ReadOnly;
    // Nothing is committed on top of a transaction the engine abandoned: its writes come back
    // first, or the commit waits until they can.
    if (m_lost && !restoreAfterRollback())
        return CommitResult::Failed;
    if (sqlite3_get_autocommit(m_conn->db) && !begin())
        return CommitResult::Failed;
    if (sqlite3_exec(m_conn->db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        const bool discarded = m_discarded;
        m_discarded = false;
        m_entries.clear();
        // A journal from an earlier run that was neither restored nor given up stays.
        if (m_recovered.isEmpty())
            journalClose(true);
        m_reported.clear();
        for (int i = 0; i < m_failures.size() && i < 50; ++i)
            m_reported << m_failures.at(i).shown;
        const int failures = int(m_failures.size());
        m_failures.clear();
        begin();
        if (discarded)
            return CommitResult::RolledBack;
        return failures > 0 ? CommitResult::Incomplete : CommitResult::Ok;
    }
    noteError();
    if (!sqlite3_get_autocommit(m_conn->db)) {
        // Still in the transaction (a reader kept the file busy): nothing was written and the
        // changes remain pending.
        return CommitResult::Failed;
    }
    // The engine gave the transaction up (a full disk): the journal puts the writes back, so
    // that they are still pending and a later commit can store them.
    restoreKeepingError();
    if (m_discarded) {
        m_discarded = false;
        m_failures.clear();
        return CommitResult::RolledBack;
    }
    return CommitResult::Failed;
}

void Database::Close()
{
    journalClose(false);
    if (m_conn) {
        m_conn->owner = nullptr;
        m_conn->close();
    }
    m_conn.reset();
    m_file.clear();
    m_entries.clear();
    m_recovered.clear();
    m_opEntries.clear();
    m_opDepth = 0;
    m_lost = false;
}

bool Database::CopyWorld(const QString &source, const QString &target, QString *error)
{
    Database db;
    if (!db.ConnectReadOnly(source)) {
        *error = db.lastError();
        return false;
    }
    const bool ok = db.BackupTo(target);
    if (!ok)
        *error = db.lastError();
    db.Close();
    return ok;
}

bool Database::BackupTo(const QString &file)
{
    if (!isConnected())
        return false;
    // The copy is read through a connection of its own: this one holds the write lock, which
    // the engine's backup cannot read through, and the copy is to hold the saved world.
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(m_file).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        m_lastError = source ? QString::fromUtf8(sqlite3_errmsg(source)) : QStringLiteral("cannot open");
        sqlite3_close(source);
        return false;
    }
    sqlite3_busy_timeout(source, kBusyTimeoutMs);
    sqlite3 *dest = nullptr;
    const QByteArray path = QFile::encodeName(file);
    bool ok = false;
    if (sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(dest, "main", source, "main");
        if (b) {
            ok = sqlite3_backup_step(b, -1) == SQLITE_DONE;
            sqlite3_backup_finish(b);
        }
    }
    if (!ok)
        m_lastError = QString::fromUtf8(dest ? sqlite3_errmsg(dest) : sqlite3_errmsg(source));
    sqlite3_close(dest);
    sqlite3_close(source);
    if (!ok)
        QFile::remove(file); // a copy that failed is not left half made
    return ok;
}

} // namespace platform
