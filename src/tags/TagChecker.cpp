#include "tags/TagChecker.h"

#include <QSet>

namespace tags {

const QString TagChecker::msgMissingRightAngle = QStringLiteral("Missing right angle bracket (>).");
const QString TagChecker::msgUnknownTag = QStringLiteral("Unknown tag.");
const QString TagChecker::msgMissingEndQuote = QStringLiteral("Missing end quote.");
const QString TagChecker::msgParameterNotAllowed = QStringLiteral("Parameter cannot be used with tag.");
const QString TagChecker::msgNotNumeric = QStringLiteral("Value must be numeric.");
const QString TagChecker::msgNotTrueOrFalse = QStringLiteral("Value must be either TRUE or FALSE.");
const QString TagChecker::msgMissingPrint = QStringLiteral("Missing </print> tag.");
const QString TagChecker::msgMissingEndif = QStringLiteral("Missing <endif> tag.");
const QString TagChecker::msgNoErrors = QStringLiteral("No syntax errors found.");

namespace {

enum Keyword {
    kNone = 0,
    kAdd,
    kB,
    kChoose,
    kGive,
    kI,
    kLevel,
    kMath,
    kMisc,
    kMsgbox,
    kPrint,
    kSet,
    kSmart,
    kTable,
    kU,
    kIf,
    kElse,
    kElseif,
    kEndif,
    kP,
    kClosePrint, // "/PRINT": a tag of its own, not in the keyword list
};

constexpr int kLongestTagName = 6; // "CHOOSE", "MSGBOX", "ELSEIF", "/PRINT"

char16_t upperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Equal without regard to ASCII letter case; `upper` is upper-case ASCII.
bool equalsUpper(QStringView text, const char *upper)
{
    qsizetype i = 0;
    for (; upper[i]; ++i) {
        if (i >= text.size() || upperAscii(text[i].unicode()) != char16_t(upper[i]))
            return false;
    }
    return i == text.size();
}

// True when name equals one of the entries of a comma-terminated list such as "ONE,OTHERS,".
bool inList(QStringView name, const char *list)
{
    const char *entry = list;
    while (*entry) {
        const char *end = entry;
        while (*end && *end != ',')
            ++end;
        const qsizetype len = end - entry;
        if (len == name.size()) {
            qsizetype i = 0;
            while (i < len && upperAscii(name[i].unicode()) == char16_t(entry[i]))
                ++i;
            if (i == len)
                return true;
        }
        entry = *end ? end + 1 : end;
    }
    return false;
}

bool isTrueOrFalse(QStringView value)
{
    return equalsUpper(value, "TRUE") || equalsUpper(value, "FALSE");
}

int tagIndex(QStringView name)
{
    if (name.size() > kLongestTagName)
        return kNone;
    const int k = TagChecker::keywordIndex(name);
    if (k != kNone)
        return k;
    return equalsUpper(name, "/PRINT") ? kClosePrint : kNone;
}

// One character at i: two code units for a surrogate pair, so a selection never splits one.
int characterLength(QStringView text, int i)
{
    if (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

ParameterOutcome checkParameter(int tag, QStringView name, QStringView value)
{
    using O = ParameterOutcome;
    auto allowed = [&](const char *list) { return inList(name, list) ? O::Acceptable : O::NameNotAllowed; };
    switch (tag) {
    case kAdd:
        if (!inList(name, "COST,"))
            return O::NameNotAllowed;
        return TagChecker::isNumeric(value) ? O::Acceptable : O::NotNumeric;
    case kB:
    case kI:
    case kU:
    case kMsgbox:
    case kIf:
    case kElse:
    case kElseif:
    case kEndif:
        return O::Acceptable;
    case kP:
    case kClosePrint: // a closing tag takes no parameters
        return O::NameNotAllowed;
    case kChoose:
        if (equalsUpper(name, "CANCEL") && !isTrueOrFalse(value))
            return O::NotTrueOrFalse;
        return allowed("FIELD,NAME,VAR,CAPTION,TIMES,CANCEL,");
    case kGive:
        if (equalsUpper(name, "CANCEL") && !isTrueOrFalse(value))
            return O::NotTrueOrFalse;
        return allowed("FIELD,NAME,VAR,CAPTION,DEFAULT,CANCEL,");
    case kLevel:
        if (!TagChecker::isNumeric(value))
            return O::NotNumeric;
        return allowed("MIN,MAX,STEP,");
    case kMath:
        if (equalsUpper(name, "PRINT") && !isTrueOrFalse(value))
            return O::NotTrueOrFalse;
        return allowed("FORMULA,VAR,PRINT,");
    case kMisc:
        if (equalsUpper(name, "PRINT") && !isTrueOrFalse(value))
            return O::NotTrueOrFalse;
        return allowed("NAME,VAR,PRINT,");
    case kPrint:
        return allowed("STYLE,");
    case kSet:
        return allowed("FIELD,NAME,ACTION,");
    case kSmart:
        return allowed("ONE,OTHERS,");
    case kTable:
        if (equalsUpper(name, "ROW") && !TagChecker::isNumeric(value))
            return O::NotNumeric;
        if (equalsUpper(name, "COLUMN") && !TagChecker::isNumeric(value))
            return O::NotNumeric;
        return allowed("ROW,COLUMN,NAME,VAR,");
    default:
        return O::NameNotAllowed;
    }
}

// The scan. Every search is bounded so that the whole scan stays linear in the length of the
// text, even for tags nested inside the parameters of other tags.
class Scanner
{
public:
    Scanner(QStringView text, bool hilightOnly)
        : t(text)
        , n(int(text.size()))
        , hilight(hilightOnly)
    {
    }

    CheckResult run();

private:
    int find(char16_t c, int from, int to) const
    {
        if (from >= to)
            return -1;
        const qsizetype i = t.mid(from, to - from).indexOf(QChar(c));
        return i < 0 ? -1 : int(from + i);
    }
    void error(int start, int length, const QString &message)
    {
        r.report = CheckResult::Report::Error;
        r.message = message;
        r.selectionStart = start;
        r.selectionLength = length;
    }
    void colour(int start, int length, HighlightColour c)
    {
        if (length > 0)
            r.highlights.append({start, length, c});
    }
    bool readParameters(int tag, int from, int tagEnd, bool nested);
    int findClosingTag(int from, QStringView name) const;

    QStringView t;
    int n;
    bool hilight;
    CheckResult r;

    // Parameter positions already read, for the tags that end at memoEnd; see readParameters.
    int memoEnd = -1;
    QSet<quint64> memo;
};

CheckResult Scanner::run()
{
    int openPrint = -1;
    int openIf = -1;
    int pos = 0;
    int lastEnd = -1; // the ">" of the previous tag: the first ">" at or after its "<"

    for (;;) {
        const int s = find(u'<', pos, n);
        if (s < 0)
            break;

        // The first ">" at or after s. Scan positions only move forward, so when s lies before
        // the previous tag's ">", that is still the first one.
        const bool nested = s < lastEnd;
        const int e = nested ? lastEnd : find(u'>', s, n);
        if (e < 0) {
            if (!hilight)
                error(s, 1, TagChecker::msgMissingRightAngle);
            break;
        }
        lastEnd = e;

        const int blank = find(u' ', s + 1, e);
        const int nameStart = s + 1;
        const int nameLength = (blank >= 0 ? blank : e) - nameStart;
        const QStringView name = t.mid(nameStart, nameLength);
        const int next = nameStart + nameLength;

        const int tag = tagIndex(name);
        if (tag == kPrint)
            openPrint = s;
        else if (tag == kIf)
            openIf = s;
        else if (tag == kClosePrint)
            openPrint = -1;
        else if (tag == kEndif)
            openIf = -1;

        if (tag == kNone) {
            error(nameStart, nameLength, TagChecker::msgUnknownTag);
            break;
        }
        if (hilight)
            colour(nameStart, nameLength, HighlightColour::TagName);

        if (blank >= 0 && !readParameters(tag, blank + 1, e, nested))
            break;

        if (tag != kClosePrint && TagChecker::endTagRequired().at(tag)) {
            const int c = findClosingTag(next, name);
            if (c < 0) {
                if (!hilight)
                    error(nameStart, nameLength, TagChecker::missingClosingTag(name));
                break;
            }
            if (hilight)
                colour(c + 1, 1 + nameLength, HighlightColour::TagName);
            pos = c + 3 + nameLength;
        } else {
            pos = next;
        }
    }

    if (hilight || r.report != CheckResult::Report::None)
        return r;
    if (openPrint >= 0) {
        error(openPrint + 1, 5, TagChecker::msgMissingPrint);
    } else if (openIf >= 0) {
        error(openIf + 1, 2, TagChecker::msgMissingEndif);
    } else {
        r.ok = true;
        r.report = CheckResult::Report::Success;
        r.message = TagChecker::msgNoErrors;
    }
    return r;
}

// Reads the parameters of one tag, from the first character after the blank that ends its
// name up to its ">" at tagEnd. Gives false when a parameter is refused (the error is noted).
//
// A tag can start inside the parameters of an earlier tag and then shares its ">". Reading
// from a given position with the same tag rules always goes the same way, so such a tag stops
// reading where an earlier tag with the same ">" already read successfully: this keeps
// pathological texts ("<MATH VAR=<MATH VAR=<MATH ...>") linear.
bool Scanner::readParameters(int tag, int from, int tagEnd, bool nested)
{
    if (tagEnd != memoEnd) {
        memo.clear();
        memoEnd = tagEnd;
    }
    int p = from;
    for (;;) {
        if (nested) {
            const quint64 key = (quint64(quint32(p)) << 5) | quint64(tag);
            if (memo.contains(key))
                return true;
            memo.insert(key);
        }

        const int eq = find(u'=', p, tagEnd);
        if (eq < 0)
            return true; // the rest of the tag is ignored

        const QStringView name = t.mid(p, eq - p);
        int valueStart = eq + 1;
        int valueEnd;
        int after;
        if (valueStart < tagEnd && t[valueStart] == u'"') {
            ++valueStart;
            const int quote = find(u'"', valueStart, tagEnd);
            if (quote < 0) {
                if (!hilight)
                    error(valueStart, characterLength(t, valueStart), TagChecker::msgMissingEndQuote);
                return false;
            }
            valueEnd = quote;
            after = quote + 1;
        } else {
            const int blank = find(u' ', valueStart, tagEnd);
            valueEnd = blank >= 0 ? blank : tagEnd;
            after = valueEnd;
        }
        const QStringView value = t.mid(valueStart, valueEnd - valueStart);

        const ParameterOutcome outcome = checkParameter(tag, name, value);
        if (outcome != ParameterOutcome::Acceptable) {
            if (!hilight) {
                if (outcome == ParameterOutcome::NameNotAllowed)
                    error(p, eq - p, TagChecker::parameterMessage(outcome));
                else
                    error(valueStart, valueEnd - valueStart, TagChecker::parameterMessage(outcome));
            }
            return false;
        }
        if (hilight)
            colour(p, eq - p, HighlightColour::Parameter);

        p = after;
        while (p < tagEnd && t[p] == u' ')
            ++p;
    }
}

// The position of "</" + name + ">" (letter case ignored) at or after from, or -1.
int Scanner::findClosingTag(int from, QStringView name) const
{
    const int len = int(name.size());
    int c = from;
    while ((c = find(u'<', c, n)) >= 0) {
        if (c + 2 + len < n && t[c + 1] == u'/' && t[c + 2 + len] == u'>') {
            int i = 0;
            while (i < len && upperAscii(t[c + 2 + i].unicode()) == upperAscii(name[i].unicode()))
                ++i;
            if (i == len)
                return c;
        }
        ++c;
    }
    return -1;
}

} // namespace

const QStringList &TagChecker::keywords()
{
    static const QStringList list = {QString(), "ADD",  "B",      "CHOOSE", "GIVE",  "I",     "LEVEL",
                                     "MATH",    "MISC", "MSGBOX", "PRINT",  "SET",   "SMART", "TABLE",
                                     "U",       "IF",   "ELSE",   "ELSEIF", "ENDIF", "P"};
    return list;
}

const QVector<bool> &TagChecker::endTagRequired()
{
    static const QVector<bool> list = {false, true, true,  true,  true, true,  true,  false, false, false,
                                       false, true, false, false, true, false, false, false, false, false};
    return list;
}

int TagChecker::keywordIndex(QStringView name)
{
    if (name.isEmpty() || name.size() > kLongestTagName)
        return 0;
    static const char *const names[] = {"",     "ADD",  "B",      "CHOOSE", "GIVE",  "I",     "LEVEL",
                                        "MATH", "MISC", "MSGBOX", "PRINT",  "SET",   "SMART", "TABLE",
                                        "U",    "IF",   "ELSE",   "ELSEIF", "ENDIF", "P"};
    for (int i = 1; i < int(sizeof names / sizeof names[0]); ++i) {
        if (equalsUpper(name, names[i]))
            return i;
    }
    return 0;
}

CheckResult TagChecker::CheckSyntax(QStringView text, bool hilightOnly)
{
    return Scanner(text, hilightOnly).run();
}

ParameterOutcome TagChecker::parameterOK(QStringView tag, QStringView name, QStringView value)
{
    return checkParameter(tagIndex(tag), name, value);
}

bool TagChecker::isNumeric(QStringView value)
{
    qsizetype i = 0;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

QString TagChecker::parameterMessage(ParameterOutcome outcome)
{
    switch (outcome) {
    case ParameterOutcome::NameNotAllowed:
        return msgParameterNotAllowed;
    case ParameterOutcome::NotNumeric:
        return msgNotNumeric;
    case ParameterOutcome::NotTrueOrFalse:
        return msgNotTrueOrFalse;
    case ParameterOutcome::Acceptable:
        break;
    }
    return QString();
}

QString TagChecker::missingClosingTag(QStringView name)
{
    return QStringLiteral("Missing </") + name.toString() + QLatin1Char('>');
}

} // namespace tags
