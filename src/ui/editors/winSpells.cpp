/*
 * Builds the Spells editor on RecordEditor: range, damage and duration fields, a two-column list
 * of spell types with an editable level for each, and check lists of schools and domains. The
 * spell-type list is bound to the Types column. A stored value is shown as one level cell per row,
 * and the rows are stored back as one list. Spell types and schools can also be added to or
 * deleted from their own tables beneath their lists. Both paths share addName and deleteName, each
 * driven by a NameTable describing the table, list, name column and field.
 */
#include "ui/editors/winSpells.h"

#include "store/World.h"
#include "ui/editors/winUpdatesMade.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/TypeLevelList.h"
#include "tags/winFormulaHelp.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

winSpells::winSpells(QWidget *parent)
    : RecordEditor(QStringLiteral("Spells"), QStringLiteral("Spells"), QStringLiteral("spells"), parent)
{
    setObjectName(QStringLiteral("winSpells"));
    // The Domains editor lists the spells.

    lstSpells = makeRecordList("lstSpells");
    fldName = makeNameField("fldName");
    fldRange = field("Range", "fldRange", "Range");
    // A small question-mark button beside Range opens the formula help window.
    cvsHelp = new QToolButton(this);
    cvsHelp->setObjectName(QStringLiteral("cvsHelp"));
    cvsHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    cvsHelp->setAutoRaise(true);
    cvsHelp->setToolTip(QStringLiteral("Formula Help"));
    cvsHelp->setAccessibleName(QStringLiteral("Formula Help"));
    placeBeside(fldRange, cvsHelp);
    // It reacts to the press itself rather than to a completed click.
    connect(cvsHelp, &QToolButton::pressed, this, &winSpells::cvsHelp_MouseDown);
    fldDamage = field("Damage", "fldDamage", "Damage");
    fldDuration = field("Duration", "fldDuration", "Duration");

    // The spell types with an editable level each, stored as the type and level list.
    beginGroup("grpSpellTypes", "Classes/Levels");
    // Column 0 holds the type name; only column 1, the level, can be edited.
    lstSpellTypes = new ListBox(this);
    lstSpellTypes->setObjectName(QStringLiteral("lstSpellTypes"));
    lstSpellTypes->setColumnCount(2);
    lstSpellTypes->setColumnType(1, ListBox::Editable);
    lstSpellTypes->setProperty("nameColumn", 0);
    setHeadings(lstSpellTypes, {QStringLiteral("Spell Type"), QStringLiteral("Lvl")});
    lstSpellTypes->horizontalHeader()->setStretchLastSection(false);
    lstSpellTypes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstSpellTypes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    lstSpellTypes->setColumnWidth(1, 60);
    bind(
        QStringLiteral("Types"),
        [this](const QString &stored) {
            // Collects the names in row order, so that the cells returned below line up with the
            // rows one for one.
            QStringList types;
            for (int r = 0; r < lstSpellTypes->ListCount(); ++r)
                types << lstSpellTypes->Cell(r, 0);
            // The stored list is turned into one level cell per listed type, and each cell is
            // written into column 1 of its row.
            const QStringList cells = Globals::typeLevelCells(stored, types);
            for (int r = 0; r < cells.size(); ++r)
                lstSpellTypes->setCell(r, 1, cells.at(r));
        },
        [this] {
            // Every row is stored as a type and level pair, in list order.
            QVector<Globals::TypeLevel> rows;
            for (int r = 0; r < lstSpellTypes->ListCount(); ++r)
                rows.append({lstSpellTypes->Cell(r, 0), lstSpellTypes->Cell(r, 1)});
            return Globals::typeLevelList(rows);
        });
    track(lstSpellTypes);
    // Every spell type with its level in view: the list takes more of the height than the
    // schools and the domains beside each other below it.
    QSizePolicy tall = lstSpellTypes->sizePolicy();
    // A vertical stretch of 2 gives this list twice the share of spare height of a widget with
    // stretch 1.
    tall.setVerticalStretch(2);
    lstSpellTypes->setSizePolicy(tall);
    form()->addRow(lstSpellTypes);
    // The spell-type field, Add and Delete row sits directly under the list it edits.
    form()->addRow(nameEditRow(fldSpellType, butAddSpellType, butDeleteSpellType, lstSpellTypes, "fldSpellType",
                               "butAddSpellType", "butDeleteSpellType"));
    fldSpellType->setAccessibleName(QStringLiteral("Spell Type"));
    endGroup();

    beginColumns();
    beginGroup("grpSchools", "Schools");
    lstSchools = checkList("Schools", "lstSchools", QString());
    form()->addRow(nameEditRow(fldSchool, butAddSchool, butDeleteSchool, lstSchools, "fldSchool", "butAddSchool",
                               "butDeleteSchool"));
    fldSchool->setAccessibleName(QStringLiteral("School"));
    endGroup();
    nextColumn();
    beginGroup("grpDomains", "Domains");
    lstDomains = checkList("Domains", "lstDomains", QString());
    endGroup();
    endGroup();

    makeButtons("butUpdate", "butAdd", "butDelete");

    // The spell-type list keeps its name in column 0. It refuses the characters that break
    // type-level lists.
    m_spellTypes = {QStringLiteral("SpellTypes"),
                    QStringLiteral("spell type"),
                    QStringLiteral(
                        "This will add a spell type to your list of spell types.  Is this what you want to do?"),
                    QStringLiteral("the characters : and |"),
                    Globals::nameBreaksTypeLevels,
                    lstSpellTypes,
                    0,
                    fldSpellType};
    // The schools check list keeps its name in column 1. Only the list separator is refused.
    m_schools = {QStringLiteral("Schools"),
                 QStringLiteral("school"),
                 QStringLiteral("This will add a school to your list of schools.  Is this what you want to do?"),
                 QStringLiteral("the character |"),
                 Globals::nameBreaksLists,
                 lstSchools,
                 1,
                 fldSchool};
    connect(butAddSpellType, &QPushButton::clicked, this, &winSpells::butAddSpellType_Action);
    connect(butDeleteSpellType, &QPushButton::clicked, this, &winSpells::butDeleteSpellType_Action);
    connect(butAddSchool, &QPushButton::clicked, this, &winSpells::butAddSchool_Action);
    connect(butDeleteSchool, &QPushButton::clicked, this, &winSpells::butDeleteSchool_Action);

    auto &changes = WorldChanges::instance();
    connect(&changes, &WorldChanges::domainsChanged, this, &winSpells::ShowDomains);
    resize(760, 720);
}

// The field, Add and Delete buttons under a list of names: Add is enabled exactly while the
// field is not empty, Delete exactly while a row of the list is selected.
QWidget *winSpells::nameEditRow(QLineEdit *&field, QPushButton *&add, QPushButton *&del, ListBox *list,
                                const QString &fieldName, const QString &addName, const QString &deleteName)
{
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(holder);
    field->setObjectName(fieldName);
    // Wide enough for a name such as "Transmutation" however narrow the row.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("Transmutation")) + 12);
    add = new QPushButton(QStringLiteral("Add"), holder);
    add->setObjectName(addName);
    add->setAutoDefault(false);
    add->setEnabled(false);
    del = new QPushButton(QStringLiteral("Delete"), holder);
    del->setObjectName(deleteName);
    del->setAutoDefault(false);
    row->addWidget(field, 1);
    row->addWidget(add);
    row->addWidget(del);
    // The lambda holds the button pointer itself, so it never refers back to the caller's
    // reference.
    QPushButton *addButton = add;
    connect(field, &QLineEdit::textChanged, addButton,
            [addButton](const QString &text) { addButton->setEnabled(!text.isEmpty()); });
    // The list enables Delete only while one of its rows is selected.
    list->bindButton(del);
    return holder;
}

void winSpells::ShowSpells()
{
    FillRecordList(QStringLiteral("select * from spells order by Name"));
}

void winSpells::FillLists()
{
    // ShowClasses fills the spell-type list, not a list of classes.
    ShowClasses();
    ShowDomains();
    ShowSchools();
}

void winSpells::ShowClasses()
{
    // The spell types come from the SpellTypes table, sorted by name.
    fillCheckList(lstSpellTypes, QStringLiteral("select Name from SpellTypes order by Name"));
}

void winSpells::ShowSchools()
{
    fillCheckList(lstSchools, QStringLiteral("select Name from Schools order by Name"));
}

void winSpells::ShowDomains()
{
    fillCheckList(lstDomains, QStringLiteral("select Name from Domains order by Name"));
}

void winSpells::UpdateSpell(bool rename, const QString &oldName)
{
    Store(rename, oldName);
}

void winSpells::cvsHelp_MouseDown()
{
    // The registry hands back the single help window, and the next three calls bring it to the
    // front.
    auto *help = platform::WindowRegistry::get<winFormulaHelp>();
    help->show();
    help->raise();
    help->activateWindow();
}

// ---- spell types and schools -----------------------------------------------------------------

void winSpells::addName(const NameTable &names)
{
    // Stored without blanks before or after it, like every name.
    const QString name = names.field->text().trimmed();
    // An empty name, or no open database, does nothing.
    if (name.isEmpty() || !Globals::db)
        return;
    // A name the stored lists cannot carry, or one the list already has, is refused before
    // the question: neither would come back from a spell as it went in.
    if (names.breaks(name)) {
        platform::MsgBox("The " + names.kind + " " + name + " cannot be added: its name may not contain "
                         + names.forbidden + ".");
        return;
    }
    // The existing names are compared through Globals::sameName, and the message quotes the stored
    // spelling.
    auto rs = Globals::db->SQLSelect("select Name from " + platform::Database::quoteIdentifier(names.table));
    for (; !rs->isEOF(); rs->MoveNext()) {
        if (Globals::sameName(rs->value(0), name)) {
            platform::MsgBox("There is already a " + names.kind + " called " + rs->value(0) + ".");
            return;
        }
    }
    rs->Close();
    // Only a Yes answer adds the name.
    if (platform::MsgBox(names.addQuestion, platform::kYesNo) != platform::kYes)
        return;
    // The new record carries only its Name column.
    if (!Globals::world->addRecord(names.table, {{QStringLiteral("Name"), name}})) {
        platform::MsgBox("The " + names.kind + " " + name + " could not be added to the world.");
        return;
    }
    // Empty cells fill the columns before the name. A spell type's row is just the name, while a
    // school's row is an empty cell followed by the name.
    QStringList cells;
    for (int c = 0; c < names.nameColumn; ++c)
        cells << QString();
    cells << name;
    names.list->AddRow(cells);
    // Clearing the field also disables Add through the textChanged connection.
    names.field->clear();
}

void winSpells::deleteName(const NameTable &names)
{
    // With no row selected, ListIndex is below zero and nothing happens.
    const int row = names.list->ListIndex();
    if (row < 0 || !Globals::db)
        return;
    const QString name = names.list->Cell(row, names.nameColumn);
    // The answer is Cancel, delete only, or delete and remove references.
    const Globals::DeleteAnswer answer =
        Globals::askDelete(names.table, name,
                           "This will remove " + name
                               + " from the list, not just from this spell. Do you wish to do this?");
    if (answer == Globals::DeleteAnswer::Cancel)
        return;
    // The hold lasts until this method returns, covering the delete and the list updates.
    const store::World::NoticeHold hold(Globals::world);
    // DeleteAndRemove asks the world to remove references to the name as well; otherwise
    // references are left as they are.
    const store::Outcome outcome = Globals::world->deleteRecord(names.table, name,
                                                                answer == Globals::DeleteAnswer::DeleteAndRemove
                                                                    ? store::World::References::Remove
                                                                    : store::World::References::Leave);
    if (!outcome) {
        platform::MsgBox("The " + names.kind + " " + name + " could not be removed from the world.");
        return;
    }
    // Every row whose record the statement removed goes (a world may hold a name twice).
    for (int r = names.list->ListCount() - 1; r >= 0; --r) {
        const QString rowName = names.list->Cell(r, names.nameColumn);
        if (rowName.compare(name, Qt::CaseInsensitive) == 0
            && Globals::db
                   ->SQLSelect("select Name from " + platform::Database::quoteIdentifier(names.table) + " where Name=?",
                               {rowName})
                   ->isEOF())
            names.list->RemoveRow(r);
    }
    // The world's report of the changes it made is shown once all rows are updated.
    winUpdatesMade::showLines(outcome.report);
}

void winSpells::butAddSpellType_Action()
{
    addName(m_spellTypes);
}

void winSpells::butDeleteSpellType_Action()
{
    deleteName(m_spellTypes);
}

void winSpells::butAddSchool_Action()
{
    addName(m_schools);
}

void winSpells::butDeleteSchool_Action()
{
    deleteName(m_schools);
}
