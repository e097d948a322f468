#include "platform/DatabaseInternal.h"

#include <QString>
#include <QVector>

#include <memory>

namespace platform {

namespace {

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
        const int r = sqlite3_strnicmp(static_cast<const char *>(a), static_cast<const char *>(b),
                                       std::min(bytesA, bytesB));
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
    template<class Text>
    bool matches(const Text &t, qsizetype n) const
    {
        qsizetype ti = 0, pi = 0, star = -1, mark = 0;
        const qsizetype tn = tokens.size();
        while (ti < n) {
            if (pi < tn
                && (tokens[pi].kind == One || (tokens[pi].kind == Literal && tokens[pi].c == char32_t(t[ti])))) {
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

} // namespace

int nameOrder(const QString &a, const QString &b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareNames(nullptr, int(ua.size()), ua.constData(), int(ub.size()), ub.constData());
}

void Database::installCaseRule()
{
    sqlite3 *db = m_conn->db;
    for (int args : {2, 3})
        sqlite3_create_function(db, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeNames, nullptr,
                                nullptr);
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

} // namespace platform
