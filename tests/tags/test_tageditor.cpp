// The script field: checks shown in its label with the text selected in the document, colours
// applied to the document, and the typing aids.

#include "support/TestSupport.h"
#include "tags/tagEditor.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using platform::Sound;

namespace {

// One character per document position: 'B' blue, 'R' red, '.' anything else.
QString colourMask(const tagEditor &field)
{
    // toRawText keeps a ParagraphSeparator at each block boundary, so its indices match document
    // positions, where each "\r" of the script also counts as one.
    const QString raw = field.document()->toRawText();
    QString mask(raw.size(), '.');
    QTextCursor cursor(field.document());
    for (int i = 0; i < raw.size(); ++i) {
        // Block separators carry no character format and stay '.'.
        if (raw.at(i) == QChar::ParagraphSeparator)
            continue;
        cursor.setPosition(i);
        // A cursor's charFormat is the format of the character before its position, so selecting
        // from i to i + 1 reads character i.
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        const QBrush brush = cursor.charFormat().foreground();
        // No brush means no foreground colour was set, so the character is plain.
        if (brush.style() == Qt::NoBrush)
            continue;
        if (brush.color() == QColor(0, 0, 255))
            mask[i] = 'B';
        else if (brush.color() == QColor(255, 0, 0))
            mask[i] = 'R';
        else
            mask[i] = '?';
    }
    return mask;
}

QString blanks(const QString &raw)
{
    // This is the expected mask for a text with no colour at all.
    return QString(raw.size(), '.');
}

} // namespace

class TestTagEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fullCheckSelectsInTheDocument_data();
    void fullCheckSelectsInTheDocument();
    void successIsGreen();
    void highlightColoursTheDocument_data();
    void highlightColoursTheDocument();
    void highlightReportsOnlyUnknownTags();
    void replacingTheTextClearsColour();
    void colouringALoadedTextIsNotAnEdit();
    void typingClosingAngleHighlights();
    void typingComparisonReportsUnknownTag();
    void undoAfterHighlighting();
    void tabInsertsFourBlanks();
    void bracketMatching();
    void textUsesCarriageReturns();

private:
    tagEditor *field = nullptr;
    QLabel *label = nullptr;
    testsupport::ScriptedDialogs *dialogs = nullptr;
};

void TestTagEditor::init()
{
    dialogs = new testsupport::ScriptedDialogs;
    field = new tagEditor;
    label = new QLabel;
    // The field writes its check messages, and their colour, into this label.
    field->lblSyntaxCheck = label;
    field->resize(400, 300);
    field->show();
}

void TestTagEditor::cleanup()
{
    // The field is deleted before the label it points to.
    delete field;
    delete label;
    // The test fails if the dialog recorder collected anything in unexpected.
    QVERIFY(dialogs->unexpected.isEmpty());
    delete dialogs;
}

void TestTagEditor::fullCheckSelectsInTheDocument_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("selected");

    // The "\r" becomes a block boundary that still counts as one position, so FOO is at 12, as in
    // the checker.
    QTest::newRow("unknown tag on the second line") << "first line\r<FOO>" << "Unknown tag." << 12 << "FOO";
    // Three letters, the boundary, one character and a blank put "<" at 6, which places "z" at 16.
    QTest::newRow("after non-ASCII lines") << QString::fromUtf8("\xC3\xA9t\xC3\xA9\r\xE2\x9C\x93 <ADD COST=z></ADD>")
                                           << "Value must be numeric." << 16 << "z";
    // The first character's two units and the boundary move the quote to 16, and the selection
    // covers the whole surrogate pair at 17.
    QTest::newRow("non-BMP letter after the quote")
        << QString::fromUtf8("\xF0\x9F\x98\x80\r<CHOOSE NAME=\"\xF0\x9F\x98\x80x>") << "Missing end quote." << 17
        << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("lone <") << "<" << "Missing right angle bracket (>)." << 0 << "<";
    // Two empty lines before the tag put "<" at 3 and its name at 4.
    QTest::newRow("missing closing tag") << "a\r\r<add cost=2>x" << "Missing </add>" << 4 << "add";
    QTest::newRow("missing PRINT close") << "<PRINT>x" << "Missing </print> tag." << 1 << "PRINT";
    // The empty tag name gives a zero-length selection just after the "<" at 2.
    QTest::newRow("comparison") << "x < 5 >" << "Unknown tag." << 3 << "";
}

void TestTagEditor::fullCheckSelectsInTheDocument()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    QFETCH(int, start);
    QFETCH(QString, selected);

    field->setText(script);
    // CheckSyntax(false) returns the result, also stores it in syntaxOK, writes the label and
    // plays exactly one sound.
    QVERIFY(!field->CheckSyntax(false));
    QVERIFY(!field->syntaxOK);
    QCOMPARE(label->text(), message);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(dialogs->sounds, QList<Sound>({Sound::Error}));
    const QTextCursor cursor = field->textCursor();
    // The checker's selection becomes the field's own selection.
    QCOMPARE(cursor.selectionStart(), start);
    QCOMPARE(cursor.selectedText(), selected);
    QCOMPARE(colourMask(*field), blanks(field->document()->toRawText())); // a full check colours nothing
}

void TestTagEditor::successIsGreen()
{
    for (const QString &script : {QString(), QString("<PRINT>a <B>b</B></PRINT>\r<IF X=1>y<ENDIF>")}) {
        // The recorder lasts for the whole test, so its sounds are cleared before each script.
        dialogs->sounds.clear();
        field->setText(script);
        QVERIFY(field->CheckSyntax(false));
        QVERIFY(field->syntaxOK);
        QCOMPARE(label->text(), QString("No syntax errors found."));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(dialogs->sounds, QList<Sound>({Sound::Success}));
    }
}

void TestTagEditor::highlightColoursTheDocument_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("mask");

    // These masks match the checker's highlight rows, now read back from the document's character
    // formats.
    QTest::newRow("tags and parameters") << "<CHOOSE NAME=a CANCEL=TRUE>x</CHOOSE>"
                                         << ".BBBBBB.RRRR...RRRRRR........BBBBBBB.";
    // Each of the two boundaries counts as one position, which puts the closing tag name at 7 and
    // 8.
    QTest::newRow("over several lines") << "<B>x\r\r</B><MATH VAR=q FORMULA=2>"
                                        << ".B.....BB..BBBB.RRR...RRRRRRR...";
    QTest::newRow("non-ASCII before tags")
        << QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80<U>\xC3\xBC</U>") << "....B...BB.";
    // MAX keeps its colour; the value rule fails at MIN, so the scan stops there and P stays
    // plain.
    QTest::newRow("stops at a refused parameter") << "<LEVEL MAX=9 MIN=x><P>"
                                                  << ".BBBBB.RRR............";
    QTest::newRow("not between a tag and its closing tag") << "<B><MATH VAR=1></B>"
                                                           << ".B..............BB.";
}

void TestTagEditor::highlightColoursTheDocument()
{
    QFETCH(QString, script);
    QFETCH(QString, mask);

    field->setText(script);
    QCOMPARE(mask.size(), field->document()->toRawText().size());
    // oldPos is where HilightSyntax puts the caret back, with no selection, after colouring.
    field->oldPos = 2;
    field->HilightSyntax();
    QCOMPARE(colourMask(*field), mask);
    QCOMPARE(field->textCursor().position(), 2);
    QVERIFY(!field->textCursor().hasSelection());

    // Running it again changes nothing.
    field->HilightSyntax();
    QCOMPARE(colourMask(*field), mask);
    // None of these rows has an unknown tag, so highlighting plays no sound and leaves the label
    // empty.
    QVERIFY(dialogs->sounds.isEmpty());
    QVERIFY(label->text().isEmpty());
}

void TestTagEditor::highlightReportsOnlyUnknownTags()
{
    // Errors other than an unknown tag are not reported while highlighting.
    field->setText("<ADD COST=x><CHOOSE NAME=\"a>");
    // Neither the non-numeric COST nor the missing end quote is reported.
    field->HilightSyntax();
    QVERIFY(label->text().isEmpty());
    QVERIFY(dialogs->sounds.isEmpty());

    field->setText("<B>x</B> and <WHAT>");
    field->oldPos = 5;
    field->HilightSyntax();
    QCOMPARE(label->text(), QString("Unknown tag."));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(dialogs->sounds, QList<Sound>({Sound::Error}));
    // An unknown tag found while highlighting also clears syntaxOK.
    QVERIFY(!field->syntaxOK);
    // The caret stays where the user was, with nothing selected.
    QCOMPARE(field->textCursor().position(), 5);
    QVERIFY(!field->textCursor().hasSelection());
    // Colouring stops at WHAT, so everything after the first pair stays plain.
    QCOMPARE(colourMask(*field), QString(".B...BB............"));
}

void TestTagEditor::replacingTheTextClearsColour()
{
    const QString script = "<B>x</B>";
    field->setText(script);
    field->HilightSyntax();
    QCOMPARE(colourMask(*field), QString(".B...BB."));
    // Loading text again, even the same text, removes the colours.
    field->setText(script);
    QCOMPARE(colourMask(*field), blanks(script));
}

void TestTagEditor::colouringALoadedTextIsNotAnEdit()
{
    QSignalSpy changes(field, &tagEditor::TextChange);
    field->setText("<B>x</B>");
    QCOMPARE(changes.count(), 1);
    field->HilightSyntax();
    QCOMPARE(changes.count(), 1); // colour is not a text change
    // Neither loading nor colouring leaves an undo step, so later undos reach only typed text.
    QCOMPARE(field->document()->availableUndoSteps(), 0);
    QCOMPARE(colourMask(*field), QString(".B...BB."));
}

void TestTagEditor::typingClosingAngleHighlights()
{
    QSignalSpy changes(field, &tagEditor::TextChange);
    // Nothing is coloured until a ">" is typed.
    QTest::keyClicks(field, "<CHOOSE NAME=a");
    QCOMPARE(colourMask(*field), blanks(field->toPlainText()));
    QTest::keyClicks(field, ">");
    // closingAngle is cleared once the typed ">" has been handled.
    QVERIFY(!field->closingAngle);
    // The closing tag is missing yet: the name is coloured, the scan stops there, and nothing is
    // reported.
    QCOMPARE(colourMask(*field), QString(".BBBBBB.RRRR..."));
    QCOMPARE(field->textCursor().position(), 15);
    QVERIFY(!field->textCursor().hasSelection());
    QVERIFY(label->text().isEmpty());

    QTest::keyClicks(field, "x</CHOOSE>");
    QCOMPARE(field->toPlainText(), QString("<CHOOSE NAME=a>x</CHOOSE>"));
    // Each typed ">" colours again, and the closing tag now completes the CHOOSE pair.
    QCOMPARE(colourMask(*field), QString(".BBBBBB.RRRR.....BBBBBBB."));
    QCOMPARE(field->textCursor().position(), 25);
    // Each of the 25 typed characters (14 + 1 + 10) emits one TextChange.
    QCOMPARE(changes.count(), 25); // every typed character is passed on to the owner
    QVERIFY(dialogs->sounds.isEmpty());
}

void TestTagEditor::typingComparisonReportsUnknownTag()
{
    QTest::keyClicks(field, "if x < 5 then y");
    QVERIFY(label->text().isEmpty());
    QTest::keyClicks(field, ">");
    QCOMPARE(label->text(), QString("Unknown tag."));
    QCOMPARE(dialogs->sounds, QList<Sound>({Sound::Error}));
    // Reporting the error neither moves the caret nor selects the empty name; the caret stays at
    // 16, after the 16 typed characters.
    QCOMPARE(field->textCursor().position(), 16);
    QVERIFY(!field->textCursor().hasSelection());
}

void TestTagEditor::undoAfterHighlighting()
{
    field->setText("<B>x</B> ");
    field->HilightSyntax();
    QTextCursor cursor = field->textCursor();
    cursor.movePosition(QTextCursor::End);
    field->setTextCursor(cursor);
    QTest::keyClicks(field, "<I>y</I>");
    QCOMPARE(colourMask(*field), QString(".B...BB...B...BB."));
    // Undo steps back through the typing; the colouring of a typed ">" goes with it, and the
    // colours of the loaded script stay.
    while (field->document()->isUndoAvailable())
        field->undo();
    QCOMPARE(field->toPlainText(), QString("<B>x</B> "));
    QCOMPARE(colourMask(*field), QString(".B...BB.."));
    // Redo brings back the typed text and its colours together.
    while (field->document()->isRedoAvailable())
        field->redo();
    QCOMPARE(field->toPlainText(), QString("<B>x</B> <I>y</I>"));
    QCOMPARE(colourMask(*field), QString(".B...BB...B...BB."));
}

void TestTagEditor::tabInsertsFourBlanks()
{
    field->setText("ab");
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(1);
    field->setTextCursor(cursor);
    // Tab inserts four blanks at the caret, giving "a", four blanks and "b" with the caret at 5.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->toPlainText(), QString("a    b"));
    QCOMPARE(field->textCursor().position(), 5);

    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    // With all six characters selected, the four blanks replace the selection.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->toPlainText(), QString("    "));
}

void TestTagEditor::bracketMatching()
{
    QSignalSpy beeps(field, &tagEditor::Beeped);

    // A closing bracket with nothing open: typed, no beep.
    QTest::keyClicks(field, ")");
    QCOMPARE(beeps.count(), 0);

    QTest::keyClicks(field, "a[b");
    // Both stacks start with a bottom entry, an empty string at position 0, that stays; the "[" is
    // recorded at its position, 2.
    QCOMPARE(field->brackets, QStringList({QString(), "["}));
    QCOMPARE(field->bracketsPos, QVector<int>({0, 2}));

    // ")" does not match "[": beep, the stacks stay.
    QTest::keyClicks(field, ")");
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(field->brackets, QStringList({QString(), "["}));
    QCOMPARE(field->flashingPosition(), -1);

    // "]" matches: the "[" flashes while the key is typed where the caret is.
    QTest::keyClicks(field, "]");
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(field->toPlainText(), QString(")a[b)]"));
    // The flash marks the matched opening bracket at 2, while the caret ends after the typed "]".
    QCOMPARE(field->flashingPosition(), 2);
    QCOMPARE(field->textCursor().position(), 6);
    QVERIFY(!field->textCursor().hasSelection());
    QCOMPARE(field->brackets, QStringList({QString()}));
    QCOMPARE(field->bracketsPos, QVector<int>({0}));
    // QTRY_COMPARE waits for the flash to end on its own.
    QTRY_COMPARE(field->flashingPosition(), -1);

    // Nested brackets pair up from the inside out.
    QTest::keyClicks(field, "{(");
    QTest::keyClicks(field, ")");
    QCOMPARE(field->flashingPosition(), 7);
    QTest::keyClicks(field, "}");
    QCOMPARE(field->flashingPosition(), 6);
    QCOMPARE(beeps.count(), 1);

    // A recorded position that no longer lies in the text is popped without a flash.
    QTRY_COMPARE(field->flashingPosition(), -1);
    // The "<" is recorded at position 10, and setText then leaves a text only one character long.
    QTest::keyClicks(field, "<");
    field->setText("x");
    QTest::keyClicks(field, ">");
    QCOMPARE(field->flashingPosition(), -1);
    QCOMPARE(field->brackets, QStringList({QString()}));
}

void TestTagEditor::textUsesCarriageReturns()
{
    field->setText("one\rtwo\r\rfour");
    // Each "\r" starts a new block, and two in a row make an empty block.
    QCOMPARE(field->document()->blockCount(), 4);
    QCOMPARE(field->Text(), QString("one\rtwo\r\rfour"));
    // A "\n" in loaded text is stored as a block break and read back as "\r".
    field->setText("a\nb");
    QCOMPARE(field->Text(), QString("a\rb"));
}

// QTEST_MAIN builds a full QApplication, which this test needs because it shows a widget.
QTEST_MAIN(TestTagEditor)
#include "test_tageditor.moc"
