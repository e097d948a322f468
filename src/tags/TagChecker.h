#pragma once

// The tag language's syntax checker: one scan over a script that either checks it in full
// (first error, or success) or collects the ranges to colour while the user types.
//
// A tag runs from "<" to the first ">" after it. Its name ends at the first blank; parameters
// NAME=value or NAME="value" follow. Tags that need a closing tag are matched with it, and the
// text between the two is not examined. Names, parameter names and TRUE / FALSE are compared
// without regard to (ASCII) letter case.
//
// Positions are 0-based indexes into the QString that was scanned (UTF-16 code units), which
// are also the positions of a QTextDocument holding the same text.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace tags {

// What a highlight range is: a recognised tag name (blue) or an accepted parameter name (red).
enum class HighlightColour { TagName, Parameter };

struct HighlightRange
{
    int start = 0;
    int length = 0;
    HighlightColour colour = HighlightColour::TagName;

    bool operator==(const HighlightRange &o) const
    {
        return start == o.start && length == o.length && colour == o.colour;
    }
};

enum class ParameterOutcome { Acceptable, NameNotAllowed, NotNumeric, NotTrueOrFalse };

struct CheckResult
{
    // The full check found no error (always false in highlight mode).
    bool ok = false;

    // What the scan reports: nothing, an error (red text, error sound, selection) or success
    // (green text, success sound).
    enum class Report { None, Error, Success };
    Report report = Report::None;
    QString message;
    // The text an error selects; inside the scanned text. -1 when nothing is selected.
    int selectionStart = -1;
    int selectionLength = 0;

    // Highlight mode: the ranges to colour, in the order the scan found them.
    QVector<HighlightRange> highlights;
};

class TagChecker
{
public:
    // The tag names, at 1..19 (0 holds no tag), and whether each needs a closing tag.
    static const QStringList &keywords();
    static const QVector<bool> &endTagRequired();

    // Index in keywords() of a tag name (letter case ignored), or 0.
    static int keywordIndex(QStringView name);

    // Scans the whole text. Full check (hilightOnly false): the first error, else success.
    // Highlight mode: the ranges to colour; only an unknown tag is reported.
    static CheckResult CheckSyntax(QStringView text, bool hilightOnly);

    // The allowed-parameter rules for one parameter of a tag (any letter case).
    static ParameterOutcome parameterOK(QStringView tag, QStringView name, QStringView value);

    // Digits with an optional leading sign and at most one decimal point.
    static bool isNumeric(QStringView value);

    // The message for a refused parameter.
    static QString parameterMessage(ParameterOutcome outcome);

    static const QString msgMissingRightAngle;
    static const QString msgUnknownTag;
    static const QString msgMissingEndQuote;
    static const QString msgParameterNotAllowed;
    static const QString msgNotNumeric;
    static const QString msgNotTrueOrFalse;
    static const QString msgMissingPrint;
    static const QString msgMissingEndif;
    static const QString msgNoErrors;
    // "Missing </" + name + ">", the name as typed.
    static QString missingClosingTag(QStringView name);
};

} // namespace tags
