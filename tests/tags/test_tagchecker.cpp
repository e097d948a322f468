// The tag checker's scan, without widgets: the full check's message and selection for each kind
// of script, the highlight ranges, and the parameter rules.

#include "tags/TagChecker.h"

#include <QRandomGenerator>
#include <QtTest>

using tags::CheckResult;
using tags::HighlightColour;
using tags::HighlightRange;
using tags::ParameterOutcome;
using tags::TagChecker;

// Each data function feeds the slot of the same name one row at a time, and every row calls the
// static TagChecker functions directly, so no widget is built.
class TestTagChecker : public QObject
{
    Q_OBJECT

private slots:
    void fullCheck_data();
    void fullCheck();
    void highlight_data();
    void highlight();
    void parameterRules_data();
    void parameterRules();
    void numbers_data();
    void numbers();
    void vocabulary();
    void badInputStaysInside_data();
    void badInputStaysInside();
};

// Every successful full check must return this message; each ok row below expects it with no
// selection.
static const QString kOk = QStringLiteral("No syntax errors found.");

void TestTagChecker::fullCheck_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selStart"); // -1: nothing selected (success)
    QTest::addColumn<QString>("selected");

    auto ok = [](const char *name, const QString &script) { QTest::newRow(name) << script << kOk << -1 << QString(); };
    // A bad row gives the message, the selection start in UTF-16 units of the script, and the
    // exact text the selection must cover, which also fixes its length.
    auto bad = [](const char *name, const QString &script, const QString &message, int start, const QString &sel) {
        QTest::newRow(name) << script << message << start << sel;
    };

    ok("empty", "");
    ok("free text only", "Hello, adventurer.\rWelcome.");
    ok("simple tags", "<B>bold</B> and <I>italic</I> and <U>under</U><P>");
    // For a missing ">" the selection is the unmatched "<" itself; in the next row it is the last
    // character, at 14.
    bad("lone <", "<", "Missing right angle bracket (>).", 0, "<");
    bad("< as last character", "<B>x</B> then <", "Missing right angle bracket (>).", 14, "<");
    // For an unknown tag the selection starts after "<" and covers only the tag name: here "<" is
    // at 5, so FOO is selected from 6.
    bad("unknown tag", "text <FOO> more", "Unknown tag.", 6, "FOO");
    bad("unknown tag with parameters", "<FOO NAME=1>", "Unknown tag.", 1, "FOO");
    bad("stray closing tag", "</B>", "Unknown tag.", 1, "/B");
    // The text after "<" begins with a blank, so the tag name is empty and the selection has zero
    // length at 6, just after the "<" at 5.
    bad("comparison in free text", "if x < 5 then <P>", "Unknown tag.", 6, "");
    bad("first unknown tag ends the scan", "<FOO><BAR>", "Unknown tag.", 1, "FOO");
    // The tag ends at the first ">", so the quote at 13 is never closed, and one letter after it
    // is selected, at 14.
    bad("missing end quote", "<CHOOSE NAME=\"abc></CHOOSE>", "Missing end quote.", 14, "a");
    // A ">" inside quotes still ends the tag, leaving the quote opened at 16 unclosed.
    bad("tag ends at > inside quotes", "<CHOOSE CAPTION=\"a>b\"></CHOOSE>", "Missing end quote.", 17, "a");
    bad("quote right before >", "<CHOOSE NAME=\"></CHOOSE>", "Missing end quote.", 14, ">");
    // The one-letter selection spans both UTF-16 units of a surrogate pair, so it starts at 14 but
    // is two units long.
    bad("missing end quote on a non-BMP letter", QString::fromUtf8("<CHOOSE NAME=\"\xF0\x9F\x98\x80x>"),
        "Missing end quote.", 14, QString::fromUtf8("\xF0\x9F\x98\x80"));
    ok("quoted value with blanks", "<CHOOSE CAPTION=\"Pick a feat\" NAME=Feats></CHOOSE>");
    ok("CANCEL=TRUE then another parameter", "<CHOOSE CANCEL=TRUE NAME=Feats>x</CHOOSE>");
    ok("CANCEL=true as the last parameter", "<CHOOSE NAME=Feats CANCEL=true>x</CHOOSE>");
    ok("CANCEL quoted", "<GIVE NAME=Gold CANCEL=\"False\">x</GIVE>");
    // A value that fails is selected: CANCEL runs from 19 to 24, "=" is at 25, and "yes" starts at
    // 26.
    bad("CANCEL=yes", "<CHOOSE NAME=Feats CANCEL=yes></CHOOSE>", "Value must be either TRUE or FALSE.", 26, "yes");
    // An empty value gives a zero-length selection just after the "=" at 12.
    bad("CANCEL empty", "<GIVE CANCEL=></GIVE>", "Value must be either TRUE or FALSE.", 13, "");
    // A refused parameter selects its name, which starts after "<", the tag name and one blank: 1
    // + 6 + 1 = 8.
    bad("ME on CHOOSE", "<CHOOSE ME=x></CHOOSE>", "Parameter cannot be used with tag.", 8, "ME");
    bad("NAMES on CHOOSE", "<CHOOSE NAMES=x></CHOOSE>", "Parameter cannot be used with tag.", 8, "NAMES");
    bad("TIMES on GIVE", "<GIVE TIMES=2></GIVE>", "Parameter cannot be used with tag.", 6, "TIMES");
    ok("DEFAULT on GIVE", "<GIVE FIELD=a NAME=b VAR=c CAPTION=d DEFAULT=e CANCEL=FALSE></GIVE>");
    ok("ADD with COST", "<ADD COST=2>Longsword</ADD>");
    bad("ADD with text COST", "<ADD COST=two></ADD>", "Value must be numeric.", 10, "two");
    // For ADD the name is judged before the value, so PRICE is refused and the non-numeric x is
    // never tested.
    bad("ADD refuses the name before the value", "<ADD PRICE=x></ADD>", "Parameter cannot be used with tag.", 5,
        "PRICE");
    // A missing closing tag selects the opening tag's name, and the message copies that name's
    // spelling, as the lower-case row shows.
    bad("ADD without its closing tag", "<ADD COST=1>Longsword", "Missing </ADD>", 1, "ADD");
    // After a tag that needs a closing tag, the scan moves straight to that closing tag, so FOO
    // and the refused PRICE between them are not examined.
    ok("tags between ADD and its closing tag are not examined", "<ADD COST=1><FOO><ADD PRICE=x></ADD>");
    ok("lower-case tags", "<add cost=2>x</add>");
    bad("lower-case tag missing its closing tag", "<add cost=2>x", "Missing </add>", 1, "add");
    bad("closing tag before the opening tag", "</B><B>", "Unknown tag.", 1, "/B");
    ok("LEVEL numbers", "<LEVEL MIN=1 MAX=+20 STEP=-1.5>x</LEVEL>");
    // Unlike ADD, LEVEL tests the value first: FOO is reported as an unknown name only once its
    // value is numeric, as the next row shows.
    bad("LEVEL tests the value before the name", "<LEVEL FOO=x></LEVEL>", "Value must be numeric.", 11, "x");
    bad("LEVEL unknown name", "<LEVEL FOO=3></LEVEL>", "Parameter cannot be used with tag.", 7, "FOO");
    ok("MATH", "<MATH FORMULA=(LEV/2)+1 VAR=x PRINT=false>");
    bad("MATH PRINT=maybe", "<MATH VAR=x PRINT=maybe>", "Value must be either TRUE or FALSE.", 18, "maybe");
    bad("MATH STYLE", "<MATH STYLE=x>", "Parameter cannot be used with tag.", 6, "STYLE");
    ok("MISC", "<MISC NAME=a VAR=b PRINT=TRUE>");
    bad("MISC FORMULA", "<MISC FORMULA=1>", "Parameter cannot be used with tag.", 6, "FORMULA");
    ok("MSGBOX takes anything", "<MSGBOX TEXT=\"Hello there\" ANY=1>");
    ok("B takes anything", "<B WHATEVER=1>x</B>");
    bad("P takes no parameters", "<P ALIGN=center>", "Parameter cannot be used with tag.", 3, "ALIGN");
    ok("PRINT with STYLE", "<PRINT STYLE=bold>x</PRINT>");
    bad("PRINT with COLOR", "<PRINT COLOR=red>x</PRINT>", "Parameter cannot be used with tag.", 7, "COLOR");
    ok("PRINT containing B", "<PRINT>a <B>bold</B> c</PRINT>");
    // The PRINT message is always written in lower case, while the selection keeps the tag's own
    // spelling.
    bad("PRINT not closed", "<PRINT>abc", "Missing </print> tag.", 1, "PRINT");
    bad("lower-case PRINT not closed", "x <print>abc", "Missing </print> tag.", 3, "print");
    // An open PRINT is held as one remembered position, not a depth: a second <PRINT> replaces it
    // and a single </PRINT> clears it.
    ok("the open PRINT is one position, not a count", "<PRINT>a<PRINT>b</PRINT>");
    // The second "<PRINT>" starts at 16, so its name is selected from 17.
    bad("the later PRINT is remembered", "<PRINT>a</PRINT><PRINT>b", "Missing </print> tag.", 17, "PRINT");
    // The closing tag is checked as a tag that takes no parameters: "/PRINT" runs from 9 to 14 and
    // X is selected at 16.
    bad("closing PRINT takes no parameters", "<PRINT>x</PRINT X=1>", "Parameter cannot be used with tag.", 16, "X");
    ok("IF with ENDIF", "<IF A=1>x<ELSEIF B=2>y<ELSE>z<ENDIF>");
    bad("IF without ENDIF", "<IF A=1>x", "Missing <endif> tag.", 1, "IF");
    ok("the open IF is one position, not a count", "<IF><IF><ENDIF>");
    // When both a PRINT and an IF are still open at the end, PRINT is reported first.
    bad("PRINT reported before IF", "<IF><PRINT>", "Missing </print> tag.", 5, "PRINT");
    ok("SET", "<SET FIELD=a NAME=b ACTION=c>x</SET>");
    bad("SET VALUE", "<SET VALUE=1></SET>", "Parameter cannot be used with tag.", 5, "VALUE");
    ok("SMART", "<SMART ONE=a OTHERS=b>");
    ok("TABLE", "<TABLE ROW=1 COLUMN=2.5 NAME=Coins VAR=c>");
    bad("TABLE ROW not a number", "<TABLE ROW=x>", "Value must be numeric.", 11, "x");
    bad("TABLE COLUMN not a number", "<TABLE ROW=1 COLUMN=a>", "Value must be numeric.", 20, "a");
    bad("TABLE other name", "<TABLE FOO=1>", "Parameter cannot be used with tag.", 7, "FOO");
    // A word without "=" is not a parameter, so names that would otherwise be refused pass.
    ok("parameters without = are ignored", "<CHOOSE NAME>x</CHOOSE><MATH just some words>");
    ok("several blanks between parameters", "<CHOOSE NAME=a    VAR=b>x</CHOOSE>");
    // The name is everything before "=", blanks included, so "NAME " is refused and all 5
    // characters are selected.
    bad("a blank before = is part of the name", "<CHOOSE NAME =a></CHOOSE>", "Parameter cannot be used with tag.", 8,
        "NAME ");
    bad("empty value must be numeric", "<ADD COST=></ADD>", "Value must be numeric.", 10, "");
    // The scan stops at the first failure; COST fails before FOO is reached.
    bad("first error wins", "<ADD COST=x><FOO>", "Value must be numeric.", 10, "x");
    // Only a blank ends the tag name, not a carriage return, so everything between the brackets is
    // taken as the name.
    bad("a tag spread over lines is unknown", "<B\rNAME=1>x</B>", "Unknown tag.", 1, "B\rNAME=1");
    // Each accented letter is one UTF-16 unit, which puts the last "<" at 14 and its name at 15.
    bad("non-ASCII text before an unknown tag",
        QString::fromUtf8("\xC3\x9C"
                          "ber <B>\xC3\xA9</B> <F\xC3\x96\xC3\x96>"),
        "Unknown tag.", 15, QString::fromUtf8("F\xC3\x96\xC3\x96"));
    ok("non-ASCII in values and text", QString::fromUtf8("<CHOOSE CAPTION=\"W\xC3\xA4hle\">\xE2\x9C\x93</CHOOSE>"));
    ok("a long tag", "<CHOOSE CAPTION=\"" + QString(5000, 'x') + "\" NAME=a>x</CHOOSE>");
    bad("a long unknown tag", "<" + QString(5000, 'Q') + ">", "Unknown tag.", 1, QString(5000, 'Q'));
    ok("closing tags are found without regard to case", "<B>x</b><CHOOSE NAME=a>y</Choose>");
    // Each "<" starts its own tag, and all three tags end at the one ">"; the row expects no
    // error.
    ok("a tag starting inside another tag's parameters", "<MATH VAR=<MATH VAR=<P>");
    // The "<" inside the quoted value is scanned as a tag too; its name runs up to ">" and so
    // includes the closing quote, selected from 12.
    bad("a tag inside a quoted value is scanned", "<MATH VAR=\"<FOO\">", "Unknown tag.", 12, "FOO\"");
}

void TestTagChecker::fullCheck()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    QFETCH(int, selStart);
    QFETCH(QString, selected);

    // Passing false asks for the full check, which fills no highlights and gives either success or
    // one error with a selection.
    const CheckResult r = TagChecker::CheckSyntax(script, false);
    QCOMPARE(r.message, message);
    QCOMPARE(r.ok, selStart < 0);
    QCOMPARE(r.report, selStart < 0 ? CheckResult::Report::Success : CheckResult::Report::Error);
    QVERIFY(r.highlights.isEmpty());
    if (selStart < 0) {
        QCOMPARE(r.selectionStart, -1);
    } else {
        QCOMPARE(r.selectionStart, selStart);
        // The selection is read back from the script with mid, so positions must be UTF-16 indices
        // into that same string.
        QCOMPARE(script.mid(r.selectionStart, r.selectionLength), selected);
    }
}

// Expected colours as a mask under the script: 'B' tag name (blue), 'R' parameter name (red).
void TestTagChecker::highlight_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("message"); // what highlight mode reports (only an unknown tag)

    // A closing tag's slash is coloured with its name, so "</B>" is blue at 5 and 6.
    QTest::newRow("bold") << "<B>x</B>"
                          << ".B...BB." << "";
    // Only parameter names are red; "=", values and the free text between tags stay plain.
    QTest::newRow("parameters") << "<CHOOSE NAME=a CANCEL=TRUE>x</CHOOSE>"
                                << ".BBBBBB.RRRR...RRRRRR........BBBBBBB." << "";
    // The blank inside the quoted "a b" does not split the parameter, so VAR at 20 is still found
    // and coloured.
    QTest::newRow("quoted value") << "<MATH FORMULA=\"a b\" VAR=x>"
                                  << ".BBBB.RRRRRRR.......RRR..." << "";
    QTest::newRow("closing PRINT") << "<PRINT>a</PRINT>"
                                   << ".BBBBB...BBBBBB." << "";
    // Parameters before the refused one keep their colour, while ME and everything after it stay
    // plain.
    QTest::newRow("refused parameter stops the scan") << "<MATH FORMULA=1 ME=2><P>"
                                                      << ".BBBB.RRRRRRR..........." << "";
    QTest::newRow("value rule stops the scan") << "<LEVEL MIN=x><P>"
                                               << ".BBBBB.........." << "";
    // The opening tag is coloured before the missing closing tag is found, and nothing is coloured
    // after that.
    QTest::newRow("missing closing tag stops the scan") << "<ADD COST=1>x<P>"
                                                        << ".BBB.RRRR......." << "";
    QTest::newRow("missing end quote stops the scan") << "<CHOOSE NAME=\"x><P>"
                                                      << ".BBBBBB............" << "";
    // B lies between U and its closing tag and is skipped; I, which comes after, is coloured.
    QTest::newRow("tags between opening and closing tag") << "<U><B>x</U><I>y</I>"
                                                          << ".B......BB..B...BB." << "";
    QTest::newRow("lower case") << "<add cost=2>x</add>"
                                << ".BBB.RRRR.....BBBB." << "";
    // In highlight mode only an unknown tag gives a message; the rows above with other errors
    // expect none.
    QTest::newRow("unknown tag") << "<B>x</B><FOO><P>"
                                 << ".B...BB........." << "Unknown tag.";
    QTest::newRow("comparison in free text") << "x < 5 > <P>"
                                             << "..........." << "Unknown tag.";
    QTest::newRow("no > at all") << "<B"
                                 << ".." << "";
    QTest::newRow("empty") << ""
                           << "" << "";
}

void TestTagChecker::highlight()
{
    QFETCH(QString, script);
    QFETCH(QString, mask);
    QFETCH(QString, message);
    // This guards the row itself, since a mask of the wrong length could never match.
    QCOMPARE(mask.size(), script.size());

    const CheckResult r = TagChecker::CheckSyntax(script, true);
    // Highlight mode never reports success, so ok is false even for rows with no error.
    QVERIFY(!r.ok);
    QCOMPARE(r.message, message);
    QCOMPARE(r.report, message.isEmpty() ? CheckResult::Report::None : CheckResult::Report::Error);

    QString got(script.size(), '.');
    for (const HighlightRange &h : r.highlights) {
        // Each range must be non-empty and lie inside the script before it is painted into the
        // mask.
        QVERIFY(h.start >= 0 && h.length > 0 && h.start + h.length <= script.size());
        for (int i = h.start; i < h.start + h.length; ++i)
            got[i] = h.colour == HighlightColour::TagName ? 'B' : 'R';
    }
    QCOMPARE(got, mask);
}

void TestTagChecker::parameterRules_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("outcome");

    const int ok = int(ParameterOutcome::Acceptable);
    const int name = int(ParameterOutcome::NameNotAllowed);
    const int num = int(ParameterOutcome::NotNumeric);
    const int tf = int(ParameterOutcome::NotTrueOrFalse);

    // Tag and name match without regard to ASCII case, and CHOOSE tests CANCEL's value, so "no"
    // fails as neither TRUE nor FALSE.
    QTest::newRow("CHOOSE checks CANCEL before the name") << "choose" << "cancel" << "no" << tf;
    QTest::newRow("GIVE CANCEL false") << "GIVE" << "CANCEL" << "fAlSe" << ok;
    QTest::newRow("LEVEL numeric before name") << "LEVEL" << "X" << "a" << num;
    // With a numeric value, LEVEL goes on to test the name, and X fails.
    QTest::newRow("LEVEL bad name") << "LEVEL" << "X" << "1" << name;
    QTest::newRow("MATH PRINT") << "MATH" << "print" << "TRUE" << ok;
    QTest::newRow("MISC PRINT bad") << "MISC" << "PRINT" << "1" << tf;
    QTest::newRow("TABLE ROW before name") << "TABLE" << "ROW" << "-" << num;
    QTest::newRow("TABLE NAME any value") << "TABLE" << "NAME" << "x y" << ok;
    // Names must match whole: COSTS is not COST, and in the SET row NAM is not NAME.
    QTest::newRow("ADD name before value") << "ADD" << "COSTS" << "x" << name;
    // Tags that take anything accept even an empty name and value.
    QTest::newRow("I any") << "I" << "" << "" << ok;
    QTest::newRow("ELSEIF any") << "ELSEIF" << "X" << "Y" << ok;
    QTest::newRow("P none") << "P" << "X" << "1" << name;
    QTest::newRow("SMART OTHERS") << "SMART" << "Others" << "" << ok;
    QTest::newRow("SET part of a name") << "SET" << "NAM" << "x" << name;
    // The name starts with a non-ASCII character, and the row expects SET to refuse it even though
    // ASCII case is ignored.
    QTest::newRow("non-ASCII letter folding is not letter case") << "SET"
                                                                 << QString::fromUtf8("\xC5\xBF"
                                                                                      "et")
                                                                 << "x" << name;
}

void TestTagChecker::parameterRules()
{
    QFETCH(QString, tag);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(int, outcome);
    QCOMPARE(int(TagChecker::parameterOK(tag, name, value)), outcome);
}

void TestTagChecker::numbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("numeric");
    // These rows accept an optional + or -, ASCII digits and at most one point, with at least one
    // digit present.
    QTest::newRow("digits") << "42" << true;
    QTest::newRow("signed") << "-3" << true;
    QTest::newRow("plus") << "+3" << true;
    QTest::newRow("decimal") << "2.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("sign only") << "-" << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("letters") << "1d6" << false;
    // A leading blank is not skipped.
    QTest::newRow("blank") << " 1" << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\xD9\xA3") << false;
}

void TestTagChecker::numbers()
{
    QFETCH(QString, value);
    QFETCH(bool, numeric);
    QCOMPARE(TagChecker::isNumeric(value), numeric);
}

void TestTagChecker::vocabulary()
{
    // keywords() starts with an empty entry at index 0, ahead of the tag names.
    const QStringList expected = {QString(), "ADD",  "B",      "CHOOSE", "GIVE",  "I",     "LEVEL",
                                  "MATH",    "MISC", "MSGBOX", "PRINT",  "SET",   "SMART", "TABLE",
                                  "U",       "IF",   "ELSE",   "ELSEIF", "ENDIF", "P"};
    QCOMPARE(TagChecker::keywords(), expected);
    QStringList closing;
    // endTagRequired() is indexed in step with keywords(); the loop starts at 1 to skip the empty
    // entry.
    for (int i = 1; i < expected.size(); ++i) {
        if (TagChecker::endTagRequired().at(i))
            closing << expected.at(i);
    }
    // PRINT and IF also need ends but are missing from this list; the checker tracks them through
    // their remembered open position instead.
    QCOMPARE(closing, QStringList({"ADD", "B", "CHOOSE", "GIVE", "I", "LEVEL", "SET", "U"}));
}

// Texts that are not scripts at all: every mode ends, and every selection and range lies
// inside the text.
void TestTagChecker::badInputStaysInside_data()
{
    QTest::addColumn<QString>("script");
    // A fixed seed gives the same random rows on every run.
    QRandomGenerator random(20260101);
    QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    // Latin-1 maps each byte to one character, so every bracket, quote and control byte reaches
    // the scan.
    QTest::newRow("2 MB of random bytes") << QString::fromLatin1(bytes);
    // Read as UTF-8, the same bytes give replacement characters and surrogate pairs.
    QTest::newRow("2 MB of random bytes as UTF-8") << QString::fromUtf8(bytes);
    QString tagSoup;
    const char *pieces[] = {"<", ">", " ", "=", "\"", "B", "/", "PRINT", "CHOOSE", "CANCEL", "IF", "\r", "\t", "\x01"};
    for (int i = 0; i < 200000; ++i)
        tagSoup += QLatin1String(pieces[random.bounded(int(sizeof pieces / sizeof pieces[0]))]);
    QTest::newRow("tag soup") << tagSoup;
    // The explicit length of 11 keeps the embedded NUL, where a C string would end.
    QTest::newRow("control characters") << QString::fromLatin1("<B\x00\x01>\x02</B\x7f>", 11);
    // The text ends in a high surrogate with nothing after it, right where the end-quote error
    // selects one letter.
    QTest::newRow("lone surrogates") << (QString("<CHOOSE NAME=\"") + QChar(0xD800));
    // 100000 nested openings all share one ">".
    QTest::newRow("nested tags sharing one >") << QString("<MATH VAR=").repeated(100000) + ">";
    QTest::newRow("nested quoted tags") << QString("<B X=\"<B X=\"").repeated(100000) + ">";
    QTest::newRow("many opening brackets") << QString(100000, '<') + ">";
}

void TestTagChecker::badInputStaysInside()
{
    QFETCH(QString, script);
    // Both modes must finish on each row and keep everything they return inside the text.
    for (bool hilight : {false, true}) {
        const CheckResult r = TagChecker::CheckSyntax(script, hilight);
        // Selection bounds are checked only when an error is reported, since other reports carry
        // no selection to check.
        if (r.report == CheckResult::Report::Error) {
            QVERIFY(r.selectionStart >= 0);
            QVERIFY(r.selectionLength >= 0);
            QVERIFY(r.selectionStart + r.selectionLength <= script.size());
            QVERIFY(!r.message.isEmpty());
        }
        for (const HighlightRange &h : r.highlights)
            QVERIFY(h.start >= 0 && h.length > 0 && h.start + h.length <= script.size());
    }
}

QTEST_GUILESS_MAIN(TestTagChecker)
#include "test_tagchecker.moc"
