// plistDict's typed values: strings, booleans, numbers, data, dates, typed
// appends and lists of strings.

#include "plist/plistDict.h"

#include "plist/plistText.h"
#include "plist/plistTypeNames.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace plistText;
using namespace plistTypeNames;

namespace {

// Keys are stored and looked up as UTF-8 bytes.
inline QByteArray K(const QString &key)
{
    return key.toUtf8();
}

// A date entry read as a number is a type mismatch, reported on the document.
bool dateReadAsNumber(const plistDict &node, const QString &key, const QByteArray &k)
{
    const plistEntry *e = node.entries.find(k);
    // A missing entry, or one of another type, is not a mismatch here, so the caller goes on
    // reading the number.
    if (!e || !equalsCI(e->typeName(), "date"))
        return false;
    node.SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a date"));
    return true;
}

QByteArray dateText(const QDateTime &d)
{
    // Each field but the year is padded to two digits by MakeTwo, e.g. month 3 becomes "03" and
    // second 7 becomes "07"; the time is written as it stands, with a Z suffix.
    const QDate day = d.date();
    const QTime time = d.time();
    return QByteArray::number(day.year()) + '-' + MakeTwo(day.month()) + '-' + MakeTwo(day.day()) + 'T'
           + MakeTwo(time.hour()) + ':' + MakeTwo(time.minute()) + ':' + MakeTwo(time.second()) + 'Z';
}

// Converts a double to qint64 without overflow: NaN gives 0, values at or beyond the range limits
// give max or min, and the rest are truncated, so 3.9 gives 3 and -3.9 gives -3.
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
// Strings and booleans

QString plistDict::GetValue(const QString &key, const QString &defaultValue)
{
    const QByteArray k = K(key);
    // A missing key is first created with the default, so the read below finds it and the default
    // stays stored in the node.
    if (!entries.contains(k))
        SetString(key, defaultValue);
    // The error state is cleared before the lookup, so a later check sees only this call's
    // outcome.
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
    // The value is stored only when CheckType returns nonzero.
    if (CheckType(key, QStringLiteral("string")) != 0)
        storeScalar(K(key), String, text.toUtf8());
}

bool plistDict::GetBoolean(const QString &key, bool defaultValue)
{
    const QByteArray k = K(key);
    if (!entries.contains(k))
        SetBoolean(key, defaultValue);
    // Reads the stored type name; after the default is stored above, a missing key reads as
    // "boolean".
    const QByteArray type = types.value(k);
    if (!equalsCI(type, "boolean")) {
        SetError(true, QStringLiteral("Type Mismatch: ") + key + QStringLiteral(" is a ") + str(type));
        return false;
    }
    // Any text other than "true" in any letter case, including empty text, reads as false.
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
    // A failed type check returns 0, and a date entry returns -1 after reporting the mismatch;
    // callers cannot tell either from a stored 0 or -1.
    if (!TypeOK(key))
        return 0;
    if (dateReadAsNumber(*this, key, k))
        return -1;
    // Called only for its effect on the error state: it clears it, or reports the key when the
    // entry holds no text. Its result is not used.
    GetValue(key);
    // The text's leading number is truncated toward zero: "12abc" gives 12, "7.9" gives 7, and
    // "abc" gives 0.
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
    // After the default is stored here, the key exists, so GetDouble does not store it again.
    if (!entries.contains(K(key)))
        SetReal(key, defaultValue);
    return GetDouble(key, defaultValue);
}

void plistDict::SetData(const QString &key, const QString &text)
{
    // No CheckType call comes first, so the Data type is stored whatever the key held before.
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
    // When the text has no T part, only the date below is replaced, and the time of day stays the
    // current one.
    QDateTime result = QDateTime::currentDateTime();
    const QByteArray text = values.value(k);
    QByteArray datePart = text;
    QByteArray timePart;
    // Splits text such as "2001-02-03T04:05:06Z" into "2001-02-03" and "04:05:06", with the
    // trailing Z dropped.
    const qsizetype t = text.indexOf('T');
    if (t >= 0) {
        datePart = text.left(t);
        timePart = text.mid(t + 1);
        if (timePart.endsWith('Z'))
            timePart.chop(1);
    }
    const QList<QByteArray> ymd = datePart.split('-');
    QDate day;
    // Fewer than three date parts, a part that is not a number, or an impossible day such as month
    // 13 all leave day invalid and lead to the error below.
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
        // Missing fields read as 0, e.g. "12:75" gives 12*3600 + 75*60 + 0 = 47700 seconds, which
        // is 13:15:00.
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
    // The whole number is written exactly, while SetInteger rounds a double through integerText.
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
    // Removing the key first lets the array replace an entry of any type.
    if (Exists(key))
        Remove(key);
    const int lastIndex = int(items.size()) - 1;
    if (last > lastIndex)
        last = lastIndex;
    if (!AddArray(key))
        return;
    // The new array is taken as the last child of this node.
    plistDict *array = children.last();
    // When first lies past the list's end, copying starts at 0, and a negative first also becomes
    // 0. For example, with three items, first 5 and last 10, start is 0 and last is cut to 2, so
    // all three items are appended.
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
    // Array elements are keyed by their index as text: "0", "1" and so on.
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
    // The element just appended by AppendArray is the last one.
    plistDict *element = index(count() - 1);
    if (!element)
        return;
    // Same bounds as in SetList: a first past the end or below zero starts at 0.
    const int start = std::max(lastIndex < first ? 0 : first, 0);
    for (int i = start; i <= last; ++i)
        element->AppendString(items[i]);
}

bool plistDict::setListRecord(const QByteArray &key, const QString &selected, const QStringList &rows)
{
    const QString k = str(key);
    // An existing entry is dropped, so the record replaces a value of any type.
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
    // A record holds the selected text under "default" and the rows, in order, as strings in an
    // "elements" array.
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
    // The greedy first group splits at the last underscore that is followed only by digits:
    // "btn_3" gives "btn.3", "a_1_2" gives "a_1.2", and "label" gives "label.-1".
    const QRegularExpressionMatch m = arrayMember.match(objectName);
    if (m.hasMatch())
        return m.captured(1) + QLatin1Char('.') + m.captured(2);
    return objectName + QStringLiteral(".-1");
}
