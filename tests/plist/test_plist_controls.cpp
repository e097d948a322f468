// The widget side of the property lists: control bindings, window records,
// colours, the clipboard dump and the debug message box.

#include "plistTestUtil.h"

#include "plist/plistDocument.h"
#include "support/TestSupport.h"
#include "ui/plist/plistControls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using plisttest::describe;

namespace {

// Gathers the item texts in row order, so that one QCOMPARE can check a whole list widget.
QStringList rows(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList rows(const QComboBox *menu)
{
    QStringList out;
    for (int i = 0; i < menu->count(); ++i)
        out << menu->itemText(i);
    return out;
}

// Only column 0 is read. A row whose first cell has no item gives an empty string instead of a
// null dereference.
QStringList rows(const QTableWidget *table)
{
    QStringList out;
    for (int i = 0; i < table->rowCount(); ++i)
        out << (table->item(i, 0) ? table->item(i, 0)->text() : QString());
    return out;
}

} // namespace

class TestPlistControls : public QObject
{
    Q_OBJECT

private slots:
    // Each Set call stores a control's state under its objectName: text as a string, check state
    // as a boolean. Each Get call writes the stored value back into the control.
    void simpleControls()
    {
        plist doc;
        QLineEdit field;
        field.setObjectName("fldName");
        QLabel label;
        label.setObjectName("lblInfo");
        QCheckBox box;
        box.setObjectName("chkClear");
        QRadioButton radio;
        radio.setObjectName("radOne");

        // The ampersand and angle brackets check that markup characters are kept verbatim: the
        // description shows them raw.
        field.setText("Elf & <Dwarf>");
        label.setText("caption");
        box.setChecked(true);
        radio.setChecked(true);
        doc.root->SetEditField(&field);
        doc.root->SetStaticText(&label);
        doc.root->SetCheckbox(&box);
        doc.root->SetRadio(&radio);
        QCOMPARE(describe(doc.root), QString("{fldName=string:Elf & <Dwarf>;lblInfo=string:caption;"
                                             "chkClear=boolean:true;radOne=boolean:true}"));

        // The widgets are changed before the Get calls. That way the assertions below prove the
        // values come from the document and not from leftover widget state.
        field.setText("changed");
        label.setText("changed");
        box.setChecked(false);
        radio.setChecked(false);
        doc.root->GetEditField(&field);
        doc.root->GetStaticText(&label);
        doc.root->GetCheckbox(&box);
        doc.root->GetRadio(&radio);
        QCOMPARE(field.text(), QString("Elf & <Dwarf>"));
        QCOMPARE(label.text(), QString("caption"));
        QVERIFY(box.isChecked());
        QVERIFY(radio.isChecked());

        // A control without a stored key keeps its state, and the state is stored.
        QLineEdit other;
        // No "fldOther" key exists yet. So GetEditField keeps the widget text and records it in
        // the document.
        other.setObjectName("fldOther");
        other.setText("present");
        doc.root->GetEditField(&other);
        QCOMPARE(other.text(), QString("present"));
        QCOMPARE(doc.root->GetString("fldOther"), QString("present"));
    }

    // The key is the control name, a dot, and an index. A trailing _N suffix supplies the index,
    // and -1 means none. For example, lstItems_2 becomes lstItems.2. A suffix that is not a number
    // stays in the name, so pop_main becomes pop_main.-1.
    void controlKeys_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("key");
        QTest::newRow("single control") << "lstItems" << "lstItems.-1";
        QTest::newRow("control array member") << "lstItems_2" << "lstItems.2";
        QTest::newRow("underscore without index") << "pop_main" << "pop_main.-1";
    }

    void controlKeys()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, key);
        QCOMPARE(plistDict::ControlKey(objectName), key);
    }

    // A list box is stored as a dictionary under "name.-1". Its "default" holds the selected row's
    // text and its "elements" array holds every row.
    void listBox()
    {
        plist doc;
        QListWidget list;
        list.setObjectName("lstItems");
        list.addItems({"Sword", "Bow", "Axe"});
        list.setCurrentRow(1);
        doc.root->SetListbox(&list);
        QCOMPARE(describe(doc.root),
                 QString("{lstItems.-1=dict{default=string:Bow;elements=array[0=string:Sword;1=string:Bow;"
                         "2=string:Axe]}}"));

        QListWidget restored;
        restored.setObjectName("lstItems");
        restored.addItem("kept");
        // Passing true appends the stored elements after the rows already present, so "kept" stays
        // first. Row 1 of the result is "Sword", while the default was "Bow": the selection
        // follows the default's position among the elements, not its text.
        doc.root->GetListbox(&restored, true);
        QCOMPARE(rows(&restored), (QStringList{"kept", "Sword", "Bow", "Axe"}));
        QCOMPARE(restored.currentRow(), 1); // the index counts from the first row

        // No row selected: an empty default, nothing selected on reading.
        QListWidget none;
        none.setObjectName("lstNone");
        none.addItems({"a", "b"});
        doc.root->SetListbox(&none);
        QCOMPARE(doc.root->child("lstNone.-1")->GetString("default"), QString());
    }

    // "lstItems_3" has no stored key ("lstItems.3"). Reading it with false records the two rows
    // and then appends them back, which leaves four rows.
    void listBoxWithoutStoredKeyDoublesItsRows()
    {
        plist doc;
        QListWidget list;
        list.setObjectName("lstItems_3");
        list.addItems({"a", "b"});
        doc.root->GetListbox(&list, false);
        QCOMPARE(rows(&list), (QStringList{"a", "b", "a", "b"}));
        QVERIFY(doc.root->Exists("lstItems.3"));
    }

    // A table also serves as a list box: column 0 of each row is an element, and the selected row
    // 2 gives the default "Shield".
    void tableAsListBox()
    {
        plist doc;
        QTableWidget table(3, 2);
        table.setObjectName("lstSpells");
        const QStringList names{"Light", "Sleep", "Shield"};
        for (int i = 0; i < 3; ++i)
            table.setItem(i, 0, new QTableWidgetItem(names[i]));
        table.selectRow(2);
        doc.root->SetListbox(&table);
        QCOMPARE(doc.root->child("lstSpells.-1")->GetString("default"), QString("Shield"));

        // The restored table starts with no rows. Reading adds one row per element and selects row
        // 2.
        QTableWidget restored(0, 1);
        restored.setObjectName("lstSpells");
        doc.root->GetListbox(&restored, true);
        QCOMPARE(rows(&restored), names);
        QCOMPARE(restored.currentRow(), 2);
    }

    void popupMenu()
    {
        plist doc;
        QComboBox menu;
        menu.setObjectName("popCoins");
        menu.addItems({"Gold", "Silver", "Copper"});
        menu.setCurrentIndex(2);
        doc.root->SetPopup(&menu);
        QComboBox restored;
        restored.setObjectName("popCoins");
        doc.root->GetPopup(&restored, true);
        QCOMPARE(rows(&restored), (QStringList{"Gold", "Silver", "Copper"}));
        QCOMPARE(restored.currentText(), QString("Copper"));
        // The default matches without regard to letter case.
        doc.root->child("popCoins.-1")->SetString("default", "SILVER");
        QComboBox again;
        again.setObjectName("popCoins");
        doc.root->GetPopup(&again, true);
        QCOMPARE(again.currentIndex(), 1);
    }

    // The Append variants add an unnamed record as the next array element, so the description
    // shows indices 0 and 1 instead of control keys.
    void appendedControlRecordsAreArrayElements()
    {
        plist doc;
        QVERIFY(doc.root->AddArray("history"));
        plistDict *history = doc.root->child("history");
        QListWidget list;
        list.setObjectName("lstItems");
        list.addItems({"x", "y"});
        list.setCurrentRow(0);
        QComboBox menu;
        menu.setObjectName("popKind");
        menu.addItems({"p"});
        history->AppendListbox(&list);
        history->AppendPopup(&menu);
        QCOMPARE(describe(history), QString("[0=dict{default=string:x;elements=array[0=string:x;1=string:y]};"
                                            "1=dict{default=string:p;elements=array[0=string:p]}]"));
        // On a dictionary nothing is stored.
        doc.root->AppendListbox(&list);
        QCOMPARE(doc.errorMessage, QString("root is not an array"));
    }

    // The stored window name is the title with "[*]" removed ("Races[*]" becomes "Races").
    // WindowPos holds the geometry as four integers.
    void windowRecords()
    {
        plist doc;
        QWidget window;
        window.setWindowTitle("Races[*]");
        window.setGeometry(40, 50, 300, 200);
        doc.root->SetWindow("winRaces", &window);
        QCOMPARE(describe(doc.root), QString("{winRaces=dict{windowName=string:Races;WindowPos=dict{"
                                             "left=integer:40;top=integer:50;width=integer:300;height=integer:200}}}"));

        QWidget other;
        other.setWindowTitle("Other[*]");
        other.setGeometry(1, 2, 30, 40);
        // Reading restores the geometry and puts the "[*]" back onto the stored name in the title.
        doc.root->GetWindow("winRaces", &other);
        QCOMPARE(other.windowTitle(), QString("Races[*]"));
        QCOMPARE(other.geometry(), QRect(40, 50, 300, 200));

        // A missing record stores the window as it is and leaves it so.
        doc.root->GetWindow("winNew", &other);
        // Width 300 comes from the geometry that `other` received from the earlier restore.
        QCOMPARE(doc.root->child("winNew")->child("WindowPos")->GetInteger("width"), 300);
        QCOMPARE(other.geometry(), QRect(40, 50, 300, 200));

        // A key that holds a value stores nothing.
        doc.root->SetString("plain", "x");
        doc.root->SetWindow("plain", &window);
        QCOMPARE(doc.root->GetType("plain"), QString("string"));

        QVERIFY(doc.root->AddArray("windows"));
        doc.root->child("windows")->AppendWindow(&window);
        QCOMPARE(doc.root->child("windows")->index(0)->GetString("windowName"), QString("Races"));
    }

    // A colour is stored as a string of six uppercase hex digits, RRGGBB. For example, (255, 8, 0)
    // becomes "FF0800".
    void colours()
    {
        plist doc;
        doc.root->SetColor("tint", QColor(255, 8, 0));
        QCOMPARE(doc.root->values.value("tint"), QByteArray("FF0800"));
        QCOMPARE(doc.root->GetType("tint"), QString("string"));
        QCOMPARE(doc.root->GetColor("tint"), QColor(255, 8, 0));

        // A missing key returns the given default and also stores it, here as "010203".
        QCOMPARE(doc.root->GetColor("missing", QColor(1, 2, 3)), QColor(1, 2, 3));
        QCOMPARE(doc.root->values.value("missing"), QByteArray("010203"));

        doc.root->SetInteger("n", 4);
        // On a type mismatch the result is black, not the passed default, and the error message
        // names the stored type.
        QCOMPARE(doc.root->GetColor("n", QColor(Qt::white)), QColor(Qt::black));
        QCOMPARE(doc.errorMessage, QString("Type Mismatch: n is a integer"));

        QVERIFY(doc.root->AddArray("palette"));
        // (0, 0x80, 0xff) is stored as "0080FF", with each channel padded to two digits.
        doc.root->child("palette")->AppendColor(QColor(0, 0x80, 0xff));
        QCOMPARE(describe(doc.root->child("palette")), QString("[0=string:0080FF]"));
    }

    // The document's Dump replaces the clipboard text with DumpText. A node's Dump(1) appends to
    // the existing clipboard text, indents one tab per level and ends each line with a carriage
    // return.
    void dumpGoesToTheClipboard()
    {
        plist doc;
        doc.root->SetString("a", "x");
        QGuiApplication::clipboard()->setText("old");
        doc.Dump();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(doc.DumpText()));
        QGuiApplication::clipboard()->setText("before:");
        doc.root->Dump(1);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString("before:\t<key>a</key>\r\t<search/>\r\t<string>x</string>\r"));
    }

    // Errors reach the scripted dialogs only once debug is set. Before that, the first mismatch is
    // silent. A successful set afterwards clears the error without a message, so exactly one
    // message is recorded.
    void debugShowsErrorsInAMessageBox()
    {
        InstallPlistMessageBox();
        testsupport::ScriptedDialogs dialogs;
        plist doc;
        doc.root->SetInteger("n", 1);
        doc.root->SetString("n", "x");
        QVERIFY(dialogs.messages.isEmpty());
        doc.debug = true;
        doc.root->SetString("n", "x");
        doc.root->SetString("s", "fine"); // clearing an error shows nothing
        QCOMPARE(dialogs.messages, QStringList{"Type Mismatch: n is a integer"});
    }
};

// QTEST_MAIN creates the application object that the widgets and the clipboard need.
QTEST_MAIN(TestPlistControls)
#include "test_plist_controls.moc"
