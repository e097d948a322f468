// The input filter field, the separators refused by list-bound fields, the type-to-select list
// box and the two unsaved-changes dialogs.

#include "support/TestSupport.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/controls/Separators.h"
#include "ui/dialogs/winSaveChanges.h"
#include "ui/dialogs/winUpdateAdd.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using testsupport::ScriptedDialogs;

// Qt Test runs each private slot of this class in declaration order, and a slot ending in _data
// fills the rows that its same-named slot then fetches one row at a time.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyFilter_data();
    void keyFilter();
    void typedKeysReachTheField();
    void onlyEditingShortcutsPass_data();
    void onlyEditingShortcutsPass();
    void inputMethodTextIsFiltered();
    void diceCheck_data();
    void diceCheck();
    void diceCheckOnLeavingTheField();
    void separatorsRefused_data();
    void separatorsRefused();
    void typeToSelect_data();
    void typeToSelect();
    void blankTogglesCheckBox();
    void keysThroughTheList_data();
    void keysThroughTheList();
    void removingRowsKeepsSelectionTrue();
    void saveChangesDialog_data();
    void saveChangesDialog();
    void updateAddDialog_data();
    void updateAddDialog();
};

// Each row names the field mode, the text already in the field, the key handed to KeyDown and
// whether KeyDown reports it swallowed. In dice mode a D is refused in an empty field and refused
// a second time, so "3" takes "d" but "3d" refuses "D". An empty mode lets every key through.
void TestControls::keyFilter_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("numeric digit") << "numeric" << "" << "7" << false;
    QTest::newRow("numeric operators") << "numeric" << "1" << "*" << false;
    QTest::newRow("numeric letter") << "numeric" << "" << "a" << true;
    QTest::newRow("numeric blank") << "numeric" << "" << " " << true;
    QTest::newRow("numeric D") << "numeric" << "3" << "d" << true;
    QTest::newRow("numeric tab") << "numeric" << "" << "\t" << false;
    QTest::newRow("numeric backspace") << "numeric" << "1" << "\b" << false;
    QTest::newRow("numeric return") << "numeric" << "1" << "\r" << false;
    QTest::newRow("dice D in empty field") << "dice" << "" << "D" << true;
    QTest::newRow("dice d after a digit") << "dice" << "3" << "d" << false;
    QTest::newRow("dice second D") << "dice" << "3d" << "D" << true;
    QTest::newRow("dice digit after D") << "dice" << "3d" << "6" << false;
    QTest::newRow("dice letter") << "dice" << "3" << "x" << true;
    QTest::newRow("other mode passes all") << "" << "" << "x" << false;
}

// The starting text goes in through setText, which is not filtered, so a row can start from any
// text. The return value of KeyDown is compared directly with the expected swallowed flag.
void TestControls::keyFilter()
{
    QFETCH(QString, mode);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, swallowed);
    FilterField field;
    field.fieldType = mode;
    field.setText(text);
    QCOMPARE(field.KeyDown(key), swallowed);
}

// Traced through the dice filter, "d3xd6+1" loses the leading d because the field is still empty,
// and it loses the x. That leaves "3d6+1" with the cursor at the end, so the backspace after the
// swallowed Left arrow removes the "1".
void TestControls::typedKeysReachTheField()
{
    FilterField field;
    field.fieldType = "dice";
    QTest::keyClicks(&field, "d3xd6+1");
    QCOMPARE(field.text(), QString("3d6+1"));
    QTest::keyClick(&field, Qt::Key_Left); // arrows are swallowed in a filtered field
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), QString("3d6+"));
    field.fieldType = "numeric";
    field.clear();
    // The numeric filter drops only the "a", because "-" passes as an operator.
    QTest::keyClicks(&field, "12a-3");
    QCOMPARE(field.text(), QString("12-3"));
    field.setText("abc"); // text set by the program is not filtered
    QCOMPARE(field.text(), QString("abc"));
}

void TestControls::onlyEditingShortcutsPass_data()
{
    // The field holds "12+34" with the cursor at `cursor` ("34" selected when it is -1); the key
    // is pressed, then `typed` is typed.
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Modifiers are stored as int because the column is int, and they are cast back to
    // Qt::KeyboardModifiers when the key is clicked.
    const int ctrl = int(Qt::ControlModifier);
    // If Ctrl+Delete worked it would remove "34" from cursor 3. Because it is swallowed, the 9 is
    // inserted at 3 and gives "12+934". The Backspace, Left and Home rows instead leave the cursor
    // at 5, so the 9 is appended.
    QTest::newRow("Ctrl+Delete is swallowed") << 3 << int(Qt::Key_Delete) << ctrl << "9" << "12+934";
    QTest::newRow("Ctrl+Backspace is swallowed") << 5 << int(Qt::Key_Backspace) << ctrl << "9" << "12+349";
    QTest::newRow("Ctrl+Left is swallowed") << 5 << int(Qt::Key_Left) << ctrl << "9" << "12+349";
    QTest::newRow("Ctrl+Home is swallowed") << 5 << int(Qt::Key_Home) << ctrl << "9" << "12+349";
    // With "34" selected, cut leaves "12+". Select all followed by typing "9" replaces everything
    // with "9".
    QTest::newRow("cut passes") << -1 << int(Qt::Key_X) << ctrl << "" << "12+";
    QTest::newRow("select all passes") << 2 << int(Qt::Key_A) << ctrl << "9" << "9";
    QTest::newRow("undo passes") << 5 << int(Qt::Key_Z) << ctrl << "" << "";
}

void TestControls::onlyEditingShortcutsPass()
{
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FilterField field;
    field.fieldType = "numeric";
    // The text is typed rather than set, so it goes through the filter and onto the edit history
    // that the undo row depends on. setText would clear that history.
    QTest::keyClicks(&field, "12+3");
    QTest::keyClicks(&field, "4");
    // A cursor of -1 selects two characters from position 3, which is the "34".
    if (cursor < 0)
        field.setSelection(3, 2);
    else
        field.setCursorPosition(cursor);
    QTest::keyClick(&field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), expected);
}

// Committed input-method text is filtered like typed keys. "2dx6D+é1" keeps 2, d (after a digit),
// 6, + and 1, and drops x, the second D and é.
void TestControls::inputMethodTextIsFiltered()
{
    FilterField field;
    field.fieldType = "dice";
    QInputMethodEvent event;
    event.setCommitString(QStringLiteral("2dx6D+é1"));
    QApplication::sendEvent(&field, &event);
    QCOMPARE(field.text(), QString("2d6+1"));
}

// An empty message marks valid text. The rows show that a bare number is checked against the die
// sizes ("6" passes, "7" does not). With two modifiers, the text reported as the die is "6+1".
void TestControls::diceCheck_data()
{
    const QString sizes = "1,2,3,4,6,8,10,12,20,100";
    const QString dieMessage = "The number after the D is incorrect. It is %1 while it should be one of these numbers: "
                               + sizes;
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    for (const char *ok : {"3d6", "2d4+1", "1d20-2", "3d6*2", "d8", "6", "3d0", "10D100/2", ""})
        QTest::newRow(ok) << QString(ok) << QString();
    QTest::newRow("3d5") << "3d5" << dieMessage.arg("5");
    // Three digits before the D give the out-of-position message rather than the die-size message.
    QTest::newRow("100d6") << "100d6"
                           << "The D seems to be out of position. If must follow a one or two digit number.";
    QTest::newRow("1d20-") << "1d20-" << "You are missing a number after your modifier of -.";
    QTest::newRow("2d6+1-1") << "2d6+1-1" << dieMessage.arg("6+1");
    QTest::newRow("7") << "7" << dieMessage.arg("7");
}

void TestControls::diceCheck()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // DiceCheckMessage is static, so the check is tested without a widget.
    QCOMPARE(FilterField::DiceCheckMessage(text), message);
}

// ScriptedDialogs collects the messages the code would show, so the test can count them instead of
// waiting on a real box.
void TestControls::diceCheckOnLeavingTheField()
{
    ScriptedDialogs dialogs;
    QWidget window;
    auto *dice = new FilterField(&window);
    dice->fieldType = "dice";
    auto *other = new FilterField(&window);
    window.show();
    // Focus changes only take effect in an exposed, active window, so both waits must finish
    // before setFocus is relied on.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());

    dice->setFocus();
    QTRY_VERIFY(dice->hasFocus());
    dice->setText("3d5");
    // Leaving the field with the invalid "3d5" produces exactly one message and pulls focus back
    // to the dice field.
    other->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].startsWith("The number after the D is incorrect. It is 5 "));
    QTRY_VERIFY(dice->hasFocus());
    QCOMPARE(dice->text(), QString("3d5")); // the text is left for the user to mend

    dice->setText("3d6");
    other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(other->hasFocus());
    // The event loop is run so that any queued message would arrive before the count is checked.
    // With valid text the count stays at 1.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestControls::typeToSelect_data()
{
    // keys typed with the tick at which each is typed; the row selected afterwards
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QString>("selected");
    // A gap of 30 ticks continues the word "lo". The boundary row shows that a gap of 60 ticks
    // also continues it, while a gap of 161 starts a new search for "o" that lands on Orcish axe.
    QTest::newRow("l then o within a second") << QStringList{"l", "o"} << QList<int>{100, 130} << "Longbow";
    QTest::newRow("l, pause, o") << QStringList{"l", "o"} << QList<int>{100, 161 + 100} << "Orcish axe";
    QTest::newRow("exactly a second is still one word") << QStringList{"l", "o"} << QList<int>{100, 160} << "Longbow";
    QTest::newRow("case ignored") << QStringList{"L", "O", "N", "G", "S"} << QList<int>{1, 2, 3, 4, 5} << "Longsword";
    // "l" selects Lance, the first L row. "lz" matches nothing, so Lance stays selected.
    QTest::newRow("no match keeps selection") << QStringList{"l", "z"} << QList<int>{100, 110} << "Lance";
    QTest::newRow("blank is part of a search")
        << QStringList{"o", "r", "c", "i", "s", "h", " "} << QList<int>{1, 2, 3, 4, 5, 6, 7} << "Orcish axe";
}

void TestControls::typeToSelect()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, ticks);
    QFETCH(QString, selected);
    int now = 0;
    // The tick source is replaced by a lambda that reads the local now, so each key's timing is
    // set exactly by the row.
    ListboxKeypress::tickSource() = [&now] { return now; };
    ListboxKeypress list;
    for (const char *n : {"Dagger", "Lance", "Longbow", "Longsword", "Orcish axe"})
        list.AddRow(n);
    QSignalSpy change(&list, &ListBox::Change);
    for (int i = 0; i < keys.size(); ++i) {
        now = ticks[i];
        // Plain keys make KeyDown return false, while the Ctrl+d below returns true.
        QCOMPARE(list.KeyDown(keys[i]), false);
    }
    QCOMPARE(list.Text(), selected);
    QVERIFY(change.count() >= 1);
    // lastTick holds the tick of the last key that took part in the search.
    QCOMPARE(list.lastTick, ticks.constLast());
    // the command key is handled and does nothing
    QCOMPARE(list.KeyDown("d", Qt::ControlModifier), true);
    QCOMPARE(list.Text(), selected);
}

void TestControls::blankTogglesCheckBox()
{
    int now = 1000;
    ListboxKeypress::tickSource() = [&now] { return now; };
    ListboxKeypress list;
    list.setColumnCount(2);
    list.setColumnType(0, ListBox::CheckBox);
    // Column 1 holds the names and is the one searched, while column 0 holds the boxes.
    list.col = 1;
    for (const char *n : {"Air", "Earth", "Fire"})
        list.AddRow(QStringList{"", n});
    QSignalSpy action(&list, &ListBox::CellAction);

    // nothing selected: a blank searches (and finds nothing)
    list.KeyDown(" ");
    QCOMPARE(list.ListIndex(), -1);
    // Moving on 100 ticks puts "e" more than a second after the blank, so it starts a new search
    // and finds Earth.
    now += 100;
    list.KeyDown("e");
    QCOMPARE(list.Cell(list.ListIndex(), 1), QString("Earth"));
    QVERIFY(!list.CellCheck(1, 0));
    // a blank right after a letter is part of the search text
    now += 10;
    list.KeyDown(" ");
    QCOMPARE(list.keyString, QString("e "));
    QVERIFY(!list.CellCheck(1, 0));
    // a blank typed first toggles the selected row's box, and does not move lastTick
    now += 100;
    const int before = list.lastTick;
    list.KeyDown(" ");
    QVERIFY(list.CellCheck(1, 0));
    QCOMPARE(list.lastTick, before);
    QCOMPARE(action.count(), 1);
    list.KeyDown(" ");
    QVERIFY(!list.CellCheck(1, 0));

    // in column 0 of a check-box list a search never selects anything
    list.col = 0;
    // setListIndex(-1) clears the selection, so the search below starts from nothing selected.
    list.setListIndex(-1);
    now += 100;
    list.KeyDown("a");
    QCOMPARE(list.ListIndex(), -1);
}

void TestControls::keysThroughTheList_data()
{
    // Real key presses: each key is a key code with its modifiers. A check-box list has its
    // boxes in column 0 and the names in column 1, searched on column 1.
    QTest::addColumn<bool>("checkList");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("checked");
    QTest::newRow("letters search") << false << -1 << QList<int>{Qt::Key_L, Qt::Key_O} << "Longbow" << "";
    QTest::newRow("arrow still moves after a search")
        << false << -1 << QList<int>{Qt::Key_L, Qt::Key_Down} << "Longbow" << "";
    QTest::newRow("command key neither moves nor searches")
        << false << 1 << QList<int>{(Qt::CTRL | Qt::Key_End).toCombined(), (Qt::CTRL | Qt::Key_O).toCombined()}
        << "Lance" << "";
    // Start row 2 is Longbow, so its box is the one toggled.
    QTest::newRow("blank toggles the box once") << true << 2 << QList<int>{Qt::Key_Space} << "Longbow" << "Longbow";
    QTest::newRow("blank twice toggles back") << true << 2 << QList<int>{Qt::Key_Space, Qt::Key_Space} << "Longbow"
                                              << "";
}

void TestControls::keysThroughTheList()
{
    QFETCH(bool, checkList);
    QFETCH(int, startRow);
    QFETCH(QList<int>, keys);
    QFETCH(QString, selected);
    QFETCH(QString, checked);
    // Every key gets the same tick, 5000, so the gaps between keys do not vary with real time.
    ListboxKeypress::tickSource() = [] { return 5000; };
    ListboxKeypress list;
    const int column = checkList ? 1 : 0;
    if (checkList) {
        list.setColumnCount(2);
        list.setColumnType(0, ListBox::CheckBox);
        list.col = 1;
    }
    for (const char *n : {"Dagger", "Lance", "Longbow", "Longsword", "Orcish axe"})
        list.AddRow(checkList ? QStringList{"", n} : QStringList{n});
    list.setListIndex(startRow);
    list.show();
    // The list must be exposed so that real key clicks are delivered through its event handling
    // rather than through a direct KeyDown call.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int k : keys) {
        const QKeyCombination key = QKeyCombination::fromCombined(k);
        QTest::keyClick(&list, key.key(), key.keyboardModifiers());
    }
    QCOMPARE(list.Cell(list.ListIndex(), column), selected);
    // The names of the checked rows, joined by commas, are compared with the expected checked
    // column, which is empty when no box is checked.
    QStringList ticked;
    for (int r = 0; r < list.ListCount(); ++r)
        if (list.CellCheck(r, 0))
            ticked << list.Cell(r, column);
    QCOMPARE(ticked.join(','), checked);
}

void TestControls::removingRowsKeepsSelectionTrue()
{
    ListBox list;
    auto *button = new QPushButton(&list);
    // The bound button's enabled state follows whether a row is selected, as the asserts before
    // and after the removals show.
    list.bindButton(button);
    for (const char *n : {"Air", "Earth", "Fire", "Water"})
        list.AddRow(n);
    list.setListIndex(2);
    QVERIFY(button->isEnabled());
    QSignalSpy change(&list, &ListBox::Change);
    // a row above the selection: the same record stays selected, no change
    list.RemoveRow(0);
    QCOMPARE(list.Text(), QString("Fire"));
    QCOMPARE(change.count(), 0);
    // the selected row itself: nothing is selected, Change fires, the bound button follows
    list.RemoveRow(list.ListIndex());
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(change.count(), 1);
    QVERIFY(!button->isEnabled());
    // Four rows minus the two removed leave 2.
    QCOMPARE(list.ListCount(), 2);
}

void TestControls::separatorsRefused_data()
{
    QTest::addColumn<QString>("start");  // set by the program
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("action"); // type, paste, compose, backspace
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("message"); // "" for none

    const QString comma = "A value may not contain the character ,.";
    // "3,4" typed into an empty field keeps 3 and 4 and refuses only the comma, giving "34" with
    // the cursor at 2. A pasted "3,4" is instead refused whole.
    QTest::newRow("typed") << "12" << 1 << "type" << "," << "12" << 1 << comma;
    QTest::newRow("typed after others") << "" << 0 << "type" << "3,4" << "34" << 2 << comma;
    QTest::newRow("pasted, refused whole") << "12" << 2 << "paste" << "3,4" << "12" << 2 << comma;
    QTest::newRow("pasted over a selection")
        << "12" << -1 << "paste" << "7|" << "12" << 2 << "A value may not contain the character |.";
    QTest::newRow("composed") << "" << 0 << "compose" << "a|b" << "" << 0 << "A value may not contain the character |.";
    QTest::newRow("set by the program") << "1,2" << 3 << "type" << "" << "1,2" << 3 << "";
    // Text containing a separator that was set by the program is accepted. Backspace at 2 removes
    // the comma, leaving "12" with the cursor at 1.
    QTest::newRow("a value holding one is corrected") << "1,2" << 2 << "backspace" << "" << "12" << 1 << "";
    QTest::newRow("a value holding one takes other text") << "1,2" << 3 << "type" << "3" << "1,23" << 4 << "";
    QTest::newRow("a value holding one takes no second") << "1,2" << 3 << "type" << "," << "1,2" << 3 << comma;
    QTest::newRow("other text passes") << "" << 0 << "paste" << "+6/+1 x" << "+6/+1 x" << 7 << "";
}

// A field bound to a positional comma list refuses "," and "|" as they are typed, pasted or
// composed: the edit is undone whole and the message comes once the edit is over.
void TestControls::separatorsRefused()
{
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, action);
    QFETCH(QString, input);
    ScriptedDialogs dialogs;
    QLineEdit field;
    // The name "value" is what the message uses, as in "A value may not contain the character ,.".
    Separators::refuse(&field, "value", Separators::commaList());
    field.setText(start);
    if (cursor < 0)
        field.selectAll();
    else
        field.setCursorPosition(cursor);
    if (action == "type") {
        QTest::keyClicks(&field, input);
    } else if (action == "paste") {
        QApplication::clipboard()->setText(input);
        QTest::keySequence(&field, QKeySequence::Paste);
    } else if (action == "compose") {
        QInputMethodEvent event;
        event.setCommitString(input);
        QApplication::sendEvent(&field, &event);
    } else {
        QTest::keyClick(&field, Qt::Key_Backspace);
    }
    // QTEST compares with the column named in the current row.
    QTEST(field.text(), "text");
    QTEST(field.cursorPosition(), "cursorAfter");
    QVERIFY(dialogs.messages.isEmpty());
    // The message is only sent after the event loop runs, which is why none was recorded at the
    // check just above.
    QCoreApplication::processEvents();
    QFETCH(QString, message);
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

// Save is enabled by the update button and Add by the add button. Save is the default whenever it
// is enabled, and Add is the default only when Save is disabled.
void TestControls::saveChangesDialog_data()
{
    QTest::addColumn<bool>("updateOn");
    QTest::addColumn<bool>("addOn");
    QTest::addColumn<bool>("saveEnabled");
    QTest::addColumn<bool>("saveDefault");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<bool>("addDefault");
    QTest::newRow("both") << true << true << true << true << true << false;
    QTest::newRow("update only") << true << false << true << true << false << false;
    QTest::newRow("add only") << false << true << false << false << true << true;
    QTest::newRow("neither") << false << false << false << false << false << false;
}

void TestControls::saveChangesDialog()
{
    QFETCH(bool, updateOn);
    QFETCH(bool, addOn);
    QFETCH(bool, saveEnabled);
    QFETCH(bool, saveDefault);
    QFETCH(bool, addEnabled);
    QFETCH(bool, addDefault);
    ScriptedDialogs dialogs;
    QPushButton update, add;
    update.setEnabled(updateOn);
    add.setEnabled(addOn);
    bool inspected = false;
    // The callback runs when the dialog is shown modally. It checks the buttons and texts, then
    // closes the dialog with Don't Save.
    dialogs.modal([&](QDialog *d) {
        auto *dialog = qobject_cast<winSaveChanges *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->butSave->isEnabled(), saveEnabled);
        QCOMPARE(dialog->butSave->isDefault(), saveDefault);
        QCOMPARE(dialog->butAdd->isEnabled(), addEnabled);
        QCOMPARE(dialog->butAdd->isDefault(), addDefault);
        QCOMPARE(dialog->butSave->text(), QString("Save"));
        QCOMPARE(dialog->butDontSave->text(), QString("Don't Save"));
        QCOMPARE(dialog->lblPrompt->text(),
                 QString("The race of Elf has not been saved. If you want to updated an existing item, click on Save. "
                         "If you wish to add this as a new one, click on Add."));
        QVERIFY(dialog->findChild<QLabel *>("lblHeading"));
        QCOMPARE(dialog->findChild<QLabel *>("lblHeading")->text(), QString("Changes Not Saved"));
        dialog->butDontSave->click();
        inspected = true;
    });
    // init returns the code of the button that closed the dialog, here DontSave.
    QCOMPARE(winSaveChanges::init("race", "Elf", &update, &add), int(winSaveChanges::DontSave));
    QVERIFY(inspected);

    // every button gives its code; closing the dialog otherwise gives Cancel
    const QList<QPair<QString, int>> buttons = {{"butCancel", 0}, {"butDontSave", 1}, {"butSave", 2}, {"butAdd", 3}};
    update.setEnabled(true);
    add.setEnabled(true);
    for (const auto &b : buttons) {
        // dialogs.click presses the named button in the next dialog shown.
        dialogs.click(b.first);
        QCOMPARE(winSaveChanges::init("class", "Bard", &update, &add), b.second);
    }
    // Closing the dialog by reject gives 0, the same as Cancel.
    dialogs.modal([](QDialog *d) { d->reject(); });
    QCOMPARE(winSaveChanges::init("class", "Bard", &update, &add), 0);
}

void TestControls::updateAddDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // The codes here differ from the save-changes dialog: Add is 1 and Update is 2. An empty
    // button name means the dialog is closed by reject.
    QTest::newRow("update") << "butUpdate" << 2;
    QTest::newRow("add") << "butAdd" << 1;
    QTest::newRow("cancel") << "butCancel" << 0;
    QTest::newRow("closed") << "" << 0;
}

void TestControls::updateAddDialog()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    ScriptedDialogs dialogs;
    // The button name is captured by value so the lambda holds its own copy when the dialog
    // appears.
    dialogs.modal([button](QDialog *d) {
        QCOMPARE(d->windowTitle(), QString("Update or Add"));
        if (button.isEmpty())
            d->reject();
        else
            d->findChild<QPushButton *>(button)->click();
    });
    QCOMPARE(winUpdateAdd::init(), result);
}

// QTEST_MAIN creates the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestControls)
#include "test_controls.moc"
