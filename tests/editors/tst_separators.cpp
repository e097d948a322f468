// Values stored inside separated lists, typed and pasted into every kind of control that edits
// one: the separators of the list are refused as they come in, with a message, and the record
// stored afterwards holds a list of the right shape.

#include "EditorTest.h"

#include "ui/editors/winClasses.h"
#include "ui/editors/winDeities.h"
#include "ui/editors/winRaces.h"
#include "ui/main/winMain.h"

#include <QClipboard>
#include <QStackedWidget>
#include <QTabWidget>

using namespace editortest;
using testsupport::FixtureWorld;
using testsupport::ScriptedDialogs;

namespace {

// Six abilities, two alignments, three races, three languages, the class Fighter and the deity
// Vesh.
QString separatorWorld()
{
    QString sql;
    const QStringList abilities{"Strength", "Dexterity", "Constitution", "Intelligence", "Wisdom", "Charisma"};
    for (int i = 0; i < abilities.size(); ++i)
        sql +=
            QStringLiteral("INSERT INTO Abilities (Name, Position) VALUES ('%1', %2);\n").arg(abilities[i]).arg(i + 1);
    sql += "INSERT INTO Alignments (Name) VALUES ('Lawful Good'), ('Neutral');\n"
           "INSERT INTO Races (Name, automaticLanguage) VALUES ('Dwarf', 'Common|Dwarven|'), ('Elf', ''), "
           "('Half-Elf', '');\n"
           "INSERT INTO Languages (Name) VALUES ('Common'), ('Dwarven'), ('Elven');\n"
           "INSERT INTO Classes (Name, abilityMinimums, races, ageModifier, hitDice, spellType, "
           "spellCastingAbility, school) VALUES ('Fighter', '13,,,,,,', 'Dwarf|Half-Elf|', "
           "'Dwarf=3|Half-Elf=2|', '10', 'None', 'None', 'Any');\n"
           "INSERT INTO Deities (Name, alignment) VALUES ('Vesh', 'Neutral');\n";
    return sql;
}

// Brings the tab pages holding the control to the front.
void reveal(QWidget *control)
{
    for (QWidget *page = control; page; page = page->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(page);
    }
}

// Closes every window while the world and the scripted dialogs still exist.
struct CloseAtEnd
{
    ~CloseAtEnd() { World::closeAll(); }
};

} // namespace

class SeparatorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void separatorsRefused_data();
    void separatorsRefused();
};

void SeparatorsTest::cleanup()
{
    QVERIFY(Globals::db == nullptr);
}

void SeparatorsTest::separatorsRefused_data()
{
    QTest::addColumn<QString>("window");  // "main", or the editor's title with the record shown
    QTest::addColumn<QString>("control"); // an edit field or combo box, or a list cell as LIST/ROW/COLUMN
    QTest::addColumn<bool>("pasted");     // pasted whole, or typed key by key
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");   // the control's text afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("button");  // stores the record
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("stored");

    const QString minimums = "select abilityMinimums from Classes where Name='Fighter'";
    // Typing sends the comma after the digits, so only the comma is refused; classMin_2 is the
    // second slot, which gives 13,13 followed by the empty slots, still six commas in all.
    QTest::newRow("field array, typed") << "Classes/Fighter" << "classMin_2" << false << "13," << "13"
                                        << "A value may not contain the character ,." << "butUpdateClass" << minimums
                                        << "13,13,,,,,";
    // A pasted text holding a separator is refused whole, so the field keeps its earlier value,
    // here empty, and the list is unchanged.
    QTest::newRow("field array, pasted") << "Classes/Fighter" << "classMin_2" << true << "13,14" << ""
                                         << "A value may not contain the character ,." << "butUpdateClass" << minimums
                                         << "13,,,,,,";

    const QString spells = "select spellTable from Classes where Name='Fighter'";
    // The stored table is one comma, the 3, then 199 commas: 200 commas with the typed level in
    // the second slot.
    QTest::newRow("grid cell, typed") << "Classes/Fighter" << "fldSpellsPerDay_1" << false << "3|" << "3"
                                      << "A value may not contain the character |." << "butUpdateClass" << spells
                                      << "," + QString("3") + QString(199, ',');
    // The refused paste leaves every slot empty: 200 commas and nothing else.
    QTest::newRow("grid cell, pasted") << "Classes/Fighter" << "fldSpellsPerDay_1" << true << "3,4" << ""
                                       << "A value may not contain the character ,." << "butUpdateClass" << spells
                                       << QString(200, ',');

    const QString ages = "select races || ' ' || ageModifier from Classes where Name='Fighter'";
    // Row 0, column 2 is Dwarf's value cell, so the typed 4 replaces Dwarf=3 and Half-Elf=2 is
    // untouched.
    QTest::newRow("pair-list value cell, typed") << "Classes/Fighter" << "lstClassRaces/0/2" << false << "4=" << "4"
                                                 << "A value may not contain the character =." << "butUpdateClass"
                                                 << ages << "Dwarf|Half-Elf| Dwarf=4|Half-Elf=2|";
    // The cell keeps its old value 3, and no Tiefling pair is added to either list.
    QTest::newRow("pair-list value cell, pasted")
        << "Classes/Fighter" << "lstClassRaces/0/2" << true << "3|Tiefling=99" << "3"
        << "A value may not contain the character |." << "butUpdateClass" << ages
        << "Dwarf|Half-Elf| Dwarf=3|Half-Elf=2|";

    // The deity's minimums follow the abilities by name: Strength is the fifth.
    const QString deity = "select Name || ' ' || abilityMinimums from Deities";
    // Row 4 is Strength, the fifth slot of the comma list.
    QTest::newRow("comma-list cell, typed")
        << "Deities/Vesh" << "lstAbilities/4/1" << false << "12," << "12"
        << "A value may not contain the character ,." << "butUpdate" << deity << "Vesh ,,,,12,,";
    QTest::newRow("comma-list cell, pasted")
        << "Deities/Vesh" << "lstAbilities/4/1" << true << "12,14" << ""
        << "A value may not contain the character ,." << "butUpdate" << deity << "Vesh ,,,,,,";

    QTest::newRow("record name, typed") << "Deities/Vesh" << "fldName" << false << "Brin|" << "Brin"
                                        << "A name may not contain the character |." << "butUpdate" << deity
                                        << "Brin ,,,,,,";
    // The select-all before pasting does not clear the field when the paste is refused, so the old
    // name Vesh stays.
    QTest::newRow("record name, pasted") << "Deities/Vesh" << "fldName" << true << "Brin|Aron" << "Vesh"
                                         << "A name may not contain the character |." << "butUpdate" << deity
                                         << "Vesh ,,,,,,";

    // The language a race speaks is the second element of a bar list.
    const QString language = "select automaticLanguage from Races where Name='Dwarf'";
    // The combo text replaces Dwarven, the second element, and Common stays first.
    QTest::newRow("combo box text, typed")
        << "Races/Dwarf" << "automaticLanguage" << false << "Elven|" << "Elven"
        << "A name may not contain the character |." << "butUpdateRace" << language << "Common|Elven|";
    QTest::newRow("combo box text, pasted") << "Races/Dwarf" << "automaticLanguage" << true << "Elven|Orc"
                                            << "Dwarven" << "A name may not contain the character |."
                                            << "butUpdateRace" << language << "Common|Dwarven|";

    const QString alignments = "select group_concat(Name, ',') from Alignments";
    QTest::newRow("main window name, typed")
        << "main" << "fldAlignment" << false << "Good|" << "Good"
        << "A name may not contain the character |." << "addAlignment" << alignments << "Lawful Good,Neutral,Good";
    // With the refused paste the field is empty, and the add button then writes no alignment and
    // shows no second message.
    QTest::newRow("main window name, pasted")
        << "main" << "fldAlignment" << true << "Good|Evil" << ""
        << "A name may not contain the character |." << "addAlignment" << alignments << "Lawful Good,Neutral";
}

void SeparatorsTest::separatorsRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(bool, pasted);
    QFETCH(QString, input);

    // Builds a world from the script; isValid and error report whether the script loaded.
    FixtureWorld world(separatorWorld());
    QVERIFY2(world.isValid(), qPrintable(world.error()));
    ScriptedDialogs dialogs;
    // Declared after the world and the dialogs, so its destructor runs before theirs and the
    // windows close first.
    CloseAtEnd closer;
    winMain *main = platform::WindowRegistry::get<winMain>();
    QVERIFY(main->init(world.folder()));
    QWidget *w = main;
    // The prefix of the window column picks the editor: Classes or Races, and any other name opens
    // the deities editor.
    if (window != "main") {
        RecordEditor *editor = nullptr;
        if (window.startsWith("Classes"))
            editor = platform::WindowRegistry::get<winClasses>();
        else if (window.startsWith("Races"))
            editor = platform::WindowRegistry::get<winRaces>();
        else
            editor = platform::WindowRegistry::get<winDeities>();
        editor->show();
        // The text after the slash selects the record; the next check fails the row if no record
        // of that name was found.
        Globals::SetListbox(editor->recordList(), window.section('/', 1));
        QCOMPARE(editor->recordList()->Text(), window.section('/', 1));
        // From here the controls and buttons are looked up under the editor instead of the main
        // window.
        w = editor;
    }

    // The field, or the editor of the list cell.
    const QStringList cell = control.split('/');
    ListBox *list = nullptr;
    QLineEdit *field = nullptr;
    // Three parts mean LIST/ROW/COLUMN, a list cell; any other control name is looked up directly.
    if (cell.size() == 3) {
        list = child<ListBox>(w, cell[0]);
        QVERIFY(list);
        reveal(list);
        // Opening the cell's editor puts a QLineEdit on the list's viewport, which the next line
        // finds.
        list->edit(list->model()->index(cell[1].toInt(), cell[2].toInt()));
        field = list->viewport()->findChild<QLineEdit *>();
    } else if (auto *box = child<QWidget>(w, control); qobject_cast<QComboBox *>(box)) {
        // The combo box is editable, so its text is reached through its line edit.
        field = qobject_cast<QComboBox *>(box)->lineEdit();
    } else {
        field = qobject_cast<QLineEdit *>(box);
        reveal(field);
    }
    QVERIFY(field);
    // Selecting all makes the typed or pasted text replace the current value instead of being
    // appended to it.
    field->selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(input);
        // The paste goes through the clipboard and the standard paste shortcut, the way a user
        // pastes.
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        // Each character arrives as its own key event, so the separator is checked only when its
        // key comes in.
        QTest::keyClicks(field, input);
    }
    QFETCH(QString, shown);
    if (list) {
        // The cell takes the editor's text once the Return key has been handled.
        QTest::keyClick(field, Qt::Key_Return);
        // Retries until the cell shows the expected text or the timeout ends, since the commit may
        // be handled later.
        QTRY_COMPARE(list->Cell(cell[1].toInt(), cell[2].toInt()), shown);
    } else {
        QCOMPARE(field->text(), shown);
    }
    // Exactly one message must appear, waiting for it if it is shown later.
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QTEST(dialogs.messages.value(0), "message");

    QFETCH(QString, button);
    QFETCH(QString, query);
    child<QPushButton>(w, button)->click();
    // The first column of the query's first row must equal the expected stored text.
    QTEST(Globals::db->SQLSelect(query)->value(0), "stored");
    // Storing the record raises no further message beyond the refusal.
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_MAIN(SeparatorsTest)
#include "tst_separators.moc"
