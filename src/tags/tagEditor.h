#pragma once

// The script field: a multi-line styled edit field that checks tag scripts, colours their tags
// while the user types, and helps with typing (Tab as four blanks, bracket matching).

#include "tags/TagChecker.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>
#include <QVector>

class QLabel;

class tagEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit tagEditor(QWidget *parent = nullptr);

    // The tag names at 1..19 (0 holds no tag) and, parallel to them, whether each needs a
    // closing tag.
    QStringList keywords;
    QVector<bool> endTagRequired;
    // Set when ">" is typed: the text change that follows runs the highlighter.
    bool closingAngle = false;
    // The opening brackets typed and the caret positions they were typed at (0 holds none).
    QStringList brackets;
    QVector<int> bracketsPos;
    // True at the start of a check, false once an error has been reported.
    bool syntaxOK = true;
    // Where results are shown; set by the owning window.
    QLabel *lblSyntaxCheck = nullptr;
    // The caret position at the last key press or text change.
    int oldPos = 0;

    // Scans the whole script. Full check: reports the first error, or success and gives true.
    // Highlight mode: colours the recognised tags, reports only an unknown tag, gives false.
    bool CheckSyntax(bool hilightOnly);
    // CheckSyntax in highlight mode.
    void HilightSyntax();
    // Selects `length` characters from the 0-based position `start`, shows the message in red
    // and plays the error sound.
    void SyntaxError(int start, int length, const QString &message);
    // The allowed-parameter rules for one parameter; positions are 1-based. Reports a refused
    // parameter (full check) or colours an accepted one (highlight mode).
    bool parameterOK(const QString &tag, const QString &name, const QString &value, int namePos, int valuePos,
                     bool hilightOnly);

    // The script as stored: lines separated by carriage returns. Setting it replaces the whole
    // text, which clears every colour.
    QString Text() const;
    void setText(const QString &text);

    // The colours of tag names, accepted parameter names, errors and success.
    static QColor tagColour() { return QColor(0, 0, 255); }
    static QColor parameterColour() { return QColor(255, 0, 0); }
    static QColor errorColour() { return QColor(255, 0, 0); }
    static QColor successColour() { return QColor(0, 255, 0); }

    // How long an opening bracket stays marked after its closing bracket is typed.
    static constexpr int kFlashMilliseconds = 250;
    // The position of the bracket being flashed, or -1.
    int flashingPosition() const;

signals:
    // The text changed (not its colours); emitted after the field's own handling.
    void TextChange();
    // A closing bracket did not match the last opening bracket typed.
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onTextChanged();
    void showResult(const QString &message, const QColor &colour);
    void applyHighlights(const QVector<tags::HighlightRange> &found);
    QVector<tags::HighlightRange> rangesToColour(const QVector<tags::HighlightRange> &sorted) const;
    void flash(int position);
    void placeCaret(int position);

    QTimer m_flashTimer;
    bool m_formatting = false;
};
