// Measures, in one run:
//  - typing ">" at the end of a 200 KB script holding 8,000 tags in the script field: the key,
//    the highlight scan over the whole script and its colouring, against a reference
//    QSyntaxHighlighter that colours the same tag and parameter names with regular expressions
//    over the same document (one full rehighlight);
//  - the full check on 1 MB and on 2 MB of script (it should grow linearly).
// Prints each figure and the ratios. Run headless with QT_QPA_PLATFORM=offscreen.

#include "tags/TagChecker.h"
#include "tags/tagEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <QVector>

#include <algorithm>
#include <cstdio>

namespace {

// Lines of script; each holds `tags` opening tags (closing tags not counted).
struct Piece
{
    const char *text;
    int tags;
};
const Piece kPieces[] = {
    {"<CHOOSE NAME=Feats CANCEL=TRUE>x</CHOOSE>", 1},
    {"<MATH FORMULA=LEV/2 VAR=hp>", 1},
    {"<B>b</B> <I>i</I>", 2},
    {"<PRINT STYLE=bold>Hi <U>u</U></PRINT>", 2},
    {"<IF L=3>a<ELSE>b<ENDIF>", 3},
    {"<ADD COST=15>Sword</ADD><P>", 2},
    {"<TABLE ROW=2 COLUMN=3 NAME=Coins>", 1},
    {"<GIVE NAME=Gold>g</GIVE><SMART ONE=a>", 2},
};

// A valid script of `size` characters holding exactly `tags` opening tags: lines of tags, each
// followed by free text.
QString makeScript(int size, int tags)
{
    QStringList lines;
    int count = 0;
    for (int i = 0; count < tags; ++i) {
        const Piece &p = kPieces[i % (sizeof kPieces / sizeof kPieces[0])];
        if (count + p.tags > tags) {
            lines << QStringLiteral("<P>").repeated(tags - count);
            break;
        }
        lines << QLatin1String(p.text);
        count += p.tags;
    }
    qsizetype tagText = 0;
    for (const QString &line : std::as_const(lines))
        tagText += line.size() + 1;
    const QString words = QStringLiteral(" Free text between the tags of the script.");
    qsizetype missing = qMax<qsizetype>(0, size - tagText);
    QString script;
    script.reserve(size + 64);
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype share = missing / (lines.size() - i);
        script += lines.at(i);
        script += words.repeated(int(share / words.size()) + 1).left(share);
        script += QLatin1Char('\r');
        missing -= share;
    }
    return script;
}

class RegexHighlighter : public QSyntaxHighlighter
{
public:
    explicit RegexHighlighter(QTextDocument *doc)
        : QSyntaxHighlighter(doc)
        , tagName(QStringLiteral("(?<=<)/?[A-Za-z]+"))
        , parameterName(QStringLiteral("[A-Za-z]+(?==)"))
    {
        tagName.optimize();
        parameterName.optimize();
        blue.setForeground(QColor(0, 0, 255));
        red.setForeground(QColor(255, 0, 0));
    }

protected:
    void highlightBlock(const QString &text) override
    {
        for (auto it = tagName.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), blue);
        }
        for (auto it = parameterName.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), red);
        }
    }

private:
    QRegularExpression tagName;
    QRegularExpression parameterName;
    QTextCharFormat blue;
    QTextCharFormat red;
};

// The best of several runs: the figure least disturbed by other work on the machine.
double best(const QVector<double> &v)
{
    return v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end());
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

void appendAtEnd(QPlainTextEdit *edit, const QString &text)
{
    QTextCursor c(edit->document());
    c.movePosition(QTextCursor::End);
    c.insertText(text);
    edit->setTextCursor(c);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = 31;
    std::printf("each figure is the best of %d runs\n", rounds);

    // --- typing ">" in a 200 KB script ---------------------------------------------------------
    const QString script = makeScript(200 * 1024, 8000);
    const auto check = tags::TagChecker::CheckSyntax(script, false);
    std::printf("script: %lld characters, 8000 tags, full check: %s\n", qlonglong(script.size()),
                qPrintable(check.message));

    tagEditor field;
    field.resize(900, 700);
    field.show();
    QElapsedTimer t;
    t.start();
    field.setText(script);
    field.HilightSyntax();
    const double load = msSince(t);
    app.processEvents();

    QPlainTextEdit referenceEdit;
    referenceEdit.resize(900, 700);
    referenceEdit.show();
    referenceEdit.setPlainText(script);
    RegexHighlighter reference(referenceEdit.document());
    app.processEvents();

    QVector<double> keystroke;
    QVector<double> regex;
    for (int i = 0; i < rounds; ++i) {
        // A new unfinished tag at the end of both documents; ">" completes it.
        appendAtEnd(&field, "\r<MATH FORMULA=1 VAR=v");
        appendAtEnd(&referenceEdit, "\r<MATH FORMULA=1 VAR=v>");
        app.processEvents();

        t.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Greater, Qt::NoModifier, QStringLiteral(">"));
        QApplication::sendEvent(&field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Greater, Qt::NoModifier, QStringLiteral(">"));
        QApplication::sendEvent(&field, &release);
        keystroke << msSince(t);
        app.processEvents();

        t.restart();
        reference.rehighlight();
        regex << msSince(t);
        app.processEvents();
    }
    // For comparison: a key that does not run the highlighter.
    QVector<double> plainKey;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&field, &press);
        plainKey << msSince(t);
        app.processEvents();
    }
    QTextCursor back(field.document());
    back.movePosition(QTextCursor::End);
    back.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, rounds);
    back.removeSelectedText();
    const QString end = field.toPlainText().right(22);
    const double k = best(keystroke);
    const double r = best(regex);
    std::printf("loading and colouring the script: %.2f ms\n", load);
    std::printf("typing \">\" (scan and colouring): %.3f ms   reference QSyntaxHighlighter pass: %.3f ms\n", k, r);
    std::printf("typing \"x\" (no highlighting): %.3f ms\n", best(plainKey));
    std::printf("ratio keystroke / reference: %.3f (goal <= 1.0)   [field ends with \"%s\"]\n", k / r,
                qPrintable(end.simplified()));

    // --- full check, 1 MB and 2 MB ------------------------------------------------------------
    // The 2 MB script is the 1 MB script twice, so that only the length differs.
    const QString one = makeScript(1024 * 1024, 40000);
    const QString two = one + one;
    QVector<double> t1;
    QVector<double> t2;
    bool ok = true;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        ok = tags::TagChecker::CheckSyntax(one, false).ok && ok;
        t1 << msSince(t);
        t.restart();
        ok = tags::TagChecker::CheckSyntax(two, false).ok && ok;
        t2 << msSince(t);
    }
    const double a = best(t1);
    const double b = best(t2);
    std::printf("full check 1 MB (%lld characters): %.3f ms   2 MB: %.3f ms   (both pass: %s)\n", qlonglong(one.size()),
                a, b, ok ? "yes" : "NO");
    std::printf("ratio 2 MB / 1 MB: %.3f (goal <= 2.2)\n", b / a);

    QVector<double> h2;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        tags::TagChecker::CheckSyntax(two, true);
        h2 << msSince(t);
    }
    std::printf("highlight scan 2 MB (ranges only): %.3f ms\n", best(h2));
    return 0;
}
