#include "tags/tagEditor.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using tags::CheckResult;
using tags::HighlightColour;
using tags::HighlightRange;
using tags::TagChecker;

tagEditor::tagEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , keywords(TagChecker::keywords())
    , endTagRequired(TagChecker::endTagRequired())
    , brackets({QString()})
    , bracketsPos({0})
{
    setObjectName(QStringLiteral("fldTags"));
    setTabChangesFocus(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setInterval(kFlashMilliseconds);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { setExtraSelections({}); });
    connect(this, &QPlainTextEdit::textChanged, this, &tagEditor::onTextChanged);
}

QString tagEditor::Text() const
{
    QString text = document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\r');
    }
    return text;
}

void tagEditor::setText(const QString &text)
{
    setPlainText(text);
}

// --- checking --------------------------------------------------------------------------------

bool tagEditor::CheckSyntax(bool hilightOnly)
{
    syntaxOK = true;
    // The raw text has one character per document position (paragraph separators included),
    // so the positions the scan gives are document positions.
    const QString text = document()->toRawText();
    const CheckResult result = TagChecker::CheckSyntax(text, hilightOnly);

    if (hilightOnly)
        applyHighlights(result.highlights);

    if (result.report == CheckResult::Report::Error) {
        if (hilightOnly) {
            // While typing the caret stays where it is: only the message and the sound show.
            showResult(result.message, errorColour());
            syntaxOK = false;
            platform::PlaySound(platform::Sound::Error);
        } else {
            SyntaxError(result.selectionStart, result.selectionLength, result.message);
        }
    } else if (result.report == CheckResult::Report::Success) {
        showResult(result.message, successColour());
        platform::PlaySound(platform::Sound::Success);
    }

    if (hilightOnly)
        placeCaret(oldPos);
    return result.ok;
}

void tagEditor::HilightSyntax()
{
    CheckSyntax(true);
}

void tagEditor::SyntaxError(int start, int length, const QString &message)
{
    const int end = qMax(0, document()->characterCount() - 1);
    start = qBound(0, start, end);
    length = qBound(0, length, end - start);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    showResult(message, errorColour());
    syntaxOK = false;
    platform::PlaySound(platform::Sound::Error);
}

bool tagEditor::parameterOK(const QString &tag, const QString &name, const QString &value, int namePos, int valuePos,
                            bool hilightOnly)
{
    using tags::ParameterOutcome;
    const ParameterOutcome outcome = TagChecker::parameterOK(tag, name, value);
    if (outcome == ParameterOutcome::Acceptable) {
        if (hilightOnly)
            applyHighlights({{namePos - 1, int(name.size()), HighlightColour::Parameter}});
        return true;
    }
    if (!hilightOnly) {
        if (outcome == ParameterOutcome::NameNotAllowed)
            SyntaxError(namePos - 1, int(name.size()), TagChecker::parameterMessage(outcome));
        else
            SyntaxError(valuePos - 1, int(value.size()), TagChecker::parameterMessage(outcome));
    }
    return false;
}

void tagEditor::showResult(const QString &message, const QColor &colour)
{
    if (!lblSyntaxCheck)
        return;
    QPalette palette = lblSyntaxCheck->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblSyntaxCheck->setPalette(palette);
    lblSyntaxCheck->setText(message);
}

void tagEditor::placeCaret(int position)
{
    const int end = qMax(0, document()->characterCount() - 1);
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, position, end));
    setTextCursor(cursor);
}

// --- colouring -------------------------------------------------------------------------------

// Colours the ranges the scan found. Colour is only ever added, so a range that already has
// its colour is left alone: typing one ">" in a long script re-formats only what is new, and
// the whole work is one pass over the document's format fragments.
void tagEditor::applyHighlights(const QVector<HighlightRange> &found)
{
    if (found.isEmpty())
        return;

    QVector<HighlightRange> sorted = found;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const HighlightRange &a, const HighlightRange &b) { return a.start < b.start; });
    QVector<HighlightRange> unique;
    unique.reserve(sorted.size());
    bool overlap = false;
    for (const HighlightRange &r : std::as_const(sorted)) {
        if (!unique.isEmpty()) {
            const HighlightRange &last = unique.constLast();
            if (last == r)
                continue; // the same range found again by a tag inside another tag's parameters
            if (r.start < last.start + last.length)
                overlap = true;
        }
        unique.append(r);
    }
    // Overlapping ranges of different colours are coloured in the order the scan found them,
    // so the later colour wins as it would if each were applied at once.
    const QVector<HighlightRange> todo = overlap ? found : rangesToColour(unique);
    if (todo.isEmpty())
        return;

    QTextDocument *doc = document();
    const int end = qMax(0, doc->characterCount() - 1);
    m_formatting = true;
    // Colouring a freshly loaded text is not an edit the user can undo; colouring after a
    // typed ">" is undone together with that key.
    const bool fresh = doc->availableUndoSteps() == 0 && doc->isUndoRedoEnabled();
    if (fresh)
        doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    if (fresh)
        cursor.beginEditBlock();
    else
        cursor.joinPreviousEditBlock();
    QTextCharFormat blue;
    blue.setForeground(tagColour());
    QTextCharFormat red;
    red.setForeground(parameterColour());
    for (const HighlightRange &r : todo) {
        const int from = qBound(0, r.start, end);
        const int to = qBound(from, r.start + r.length, end);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(r.colour == HighlightColour::TagName ? blue : red);
    }
    cursor.endEditBlock();
    if (fresh)
        doc->setUndoRedoEnabled(true);
    m_formatting = false;
}

// The ranges (sorted, not overlapping) of which some character lacks the range's colour.
QVector<HighlightRange> tagEditor::rangesToColour(const QVector<HighlightRange> &ranges) const
{
    const int count = int(ranges.size());
    QVector<char> needed(count, 0);
    // What colour each character format gives, worked out once per format of the document.
    enum : signed char { Unknown = -1, NoColour, Blue, Red, OtherColour };
    QVector<signed char> formatColour;
    auto colourOfFragment = [&](const QTextFragment &fragment) {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return signed(NoColour);
        if (index >= formatColour.size())
            formatColour.resize(index + 1, Unknown);
        if (formatColour[index] == Unknown) {
            const QBrush brush = fragment.charFormat().foreground();
            formatColour[index] = brush.style() == Qt::NoBrush         ? NoColour
                                  : brush.color() == tagColour()       ? Blue
                                  : brush.color() == parameterColour() ? Red
                                                                       : OtherColour;
        }
        return signed(formatColour[index]);
    };
    int i = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && i < count; block = block.next()) {
        const int blockStart = block.position();
        if (blockStart + block.length() <= ranges[i].start)
            continue;
        // A block's fragments follow each other from its start: counting lengths is cheaper
        // than asking each fragment for its position.
        int fragmentEnd = blockStart;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd() && i < count; ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int fragmentStart = fragmentEnd;
            fragmentEnd = fragmentStart + fragment.length();
            while (i < count && ranges[i].start + ranges[i].length <= fragmentStart)
                ++i;
            if (i >= count || ranges[i].start >= fragmentEnd)
                continue;
            const int has = colourOfFragment(fragment);
            for (int j = i; j < count && ranges[j].start < fragmentEnd; ++j) {
                if (has != (ranges[j].colour == HighlightColour::TagName ? Blue : Red))
                    needed[j] = 1;
            }
        }
    }
    QVector<HighlightRange> todo;
    for (int j = 0; j < count; ++j) {
        if (needed[j])
            todo.append(ranges[j]);
    }
    return todo;
}

// --- typing aids ------------------------------------------------------------------------------

void tagEditor::keyPressEvent(QKeyEvent *event)
{
    oldPos = textCursor().position();

    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->key() == Qt::Key_Tab && !(event->modifiers() & commandKeys)) {
        QTextCursor cursor = textCursor();
        cursor.insertText(QStringLiteral("    "));
        setTextCursor(cursor);
        event->accept();
        return;
    }

    const QString typed = event->text();
    if (typed.size() == 1) {
        const QChar c = typed.at(0);
        if (c == u'(' || c == u'{' || c == u'[' || c == u'<') {
            brackets.append(QString(c));
            bracketsPos.append(textCursor().selectionStart());
        } else if (c == u')' || c == u'}' || c == u']' || c == u'>') {
            const QChar opener = c == u')' ? u'(' : c == u'}' ? u'{' : c == u']' ? u'[' : u'<';
            if (brackets.size() > 1) {
                if (brackets.constLast() == QString(opener)) {
                    flash(bracketsPos.constLast());
                    brackets.removeLast();
                    bracketsPos.removeLast();
                } else {
                    QApplication::beep();
                    emit Beeped();
                }
            }
            if (c == u'>')
                closingAngle = true;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Marks the character at position like a selection for a moment. The caret and the real
// selection are left alone, so the key that caused the flash is typed where the caret is.
void tagEditor::flash(int position)
{
    if (position < 0 || position >= document()->characterCount() - 1)
        return;
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document());
    mark.cursor.setPosition(position);
    mark.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    mark.format.setBackground(palette().brush(QPalette::Active, QPalette::Highlight));
    mark.format.setForeground(palette().brush(QPalette::Active, QPalette::HighlightedText));
    setExtraSelections({mark});
    m_flashTimer.start();
}

int tagEditor::flashingPosition() const
{
    const QList<QTextEdit::ExtraSelection> marks = extraSelections();
    return marks.isEmpty() ? -1 : marks.constFirst().cursor.selectionStart();
}

void tagEditor::onTextChanged()
{
    if (m_formatting)
        return;
    oldPos = textCursor().position();
    if (closingAngle) {
        closingAngle = false;
        HilightSyntax();
    }
    emit TextChange();
}
