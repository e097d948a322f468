// The main window's alignments and abilities: add, update, delete and drag-reorder, written to
// the database at once (committed with the next save).

#include "ui/main/winMain.h"

#include "store/StoredForms.h"
#include "store/World.h"
#include "ui/editors/winUpdatesMade.h"

#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Separators.h"
#include "ui/editors/WorldChanges.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

// Wires the alignment and ability controls to their handlers and sets their starting state. The
// add, rename and update buttons start disabled and afterwards follow the text-change handlers;
// each delete button is left to bindButton. A finished drag reorder only starts a timer, and the
// timer's handler later writes the list's new order to the world.
void winMain::setupLists()
{
    // Alignment and ability names are stored in bar lists; "|" is refused as it is typed (and
    // by refuseName for a name put in any other way).
    Separators::refuse(fldAlignment, QStringLiteral("name"), QStringLiteral("|"));
    Separators::refuse(fldAbilName, QStringLiteral("name"), QStringLiteral("|"));
    addAlignment->setEnabled(false);
    renameAlignment->setEnabled(false);
    lstAlignments->bindButton(deleteAlignment);
    // Selecting or clearing a row re-runs the text-change handler, so the rename button follows
    // both the text and the selection.
    connect(lstAlignments, &ListBox::Change, this, &winMain::fldAlignment_TextChange);
    connect(renameAlignment, &QPushButton::clicked, this, &winMain::renameAlignment_Action);
    lstAlignments->setDragReorder(true);
    lstAlignments->setDragReorderHandler([this](int, int) { return lstAlignments_DragReorderRows(); });
    // Text dragged in from elsewhere is taken but not added.
    lstAlignments->viewport()->installEventFilter(this);
    connect(fldAlignment, &QLineEdit::textChanged, this, &winMain::fldAlignment_TextChange);
    connect(addAlignment, &QPushButton::clicked, this, &winMain::addAlignment_Action);
    connect(deleteAlignment, &QPushButton::clicked, this, &winMain::deleteAlignment_Action);
    connect(alignmentTimer, &QTimer::timeout, this, &winMain::alignmentTimer_Action);

    butAbilUpdate->setEnabled(false);
    butAddAbil->setEnabled(false);
    lstAbilities->bindButton(butAbilDelete);
    lstAbilities->setDragReorder(true);
    lstAbilities->setDragReorderHandler([this](int, int) { return lstAbilities_DragReorderRows(); });
    connect(lstAbilities, &ListBox::Change, this, &winMain::lstAbilities_Change);
    connect(fldAbilName, &QLineEdit::textChanged, this, &winMain::fldAbilName_TextChange);
    connect(butAbilUpdate, &QPushButton::clicked, this, &winMain::butAbilUpdate_Action);
    connect(butAddAbil, &QPushButton::clicked, this, &winMain::butAddAbil_Action);
    connect(butAbilDelete, &QPushButton::clicked, this, &winMain::butAbilDelete_Action);
    connect(abilitiesTimer, &QTimer::timeout, this, &winMain::abilitiesTimer_Action);
}

// Handles only the alignment list's viewport; every other watched object goes on to the base
// class. A drag from outside the list that carries text is accepted and consumed. A drop from
// outside only shows a message. Drags that start in the list itself fall through, so its own drag
// reorder keeps working.
bool winMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstAlignments->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->source() != lstAlignments && drag->mimeData()->hasText()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() != lstAlignments) {
                drop->acceptProposedAction();
                platform::MsgBox(QStringLiteral("Dropped"));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives true, after telling the user why, when Globals::nameBreaksLists rejects the name; callers
// stop at true and go on at false.
bool winMain::refuseName(const QString &name)
{
    if (!Globals::nameBreaksLists(name))
        return false;
    platform::MsgBox(QStringLiteral("The name ") + name
                     + QStringLiteral(" cannot be used, because \"|\" separates the entries of the lists that "
                                      "store names."));
    return true;
}

// The Classes and Deities editors refresh their alignment lists, the Races and Deities editors
// their ability rows: each connects its own filler to these announcements.
// ---------------------------------------------------------------------------------------------
// Alignments

void winMain::loadAlignments()
{
    // The list is emptied before the world check, so without a world it is left empty rather than
    // stale.
    lstAlignments->DeleteAllRows();
    if (!hasWorld())
        return;
    // Rows come in the order the select returns them; unlike loadAbilities, this query names no
    // sort column.
    auto rs = m_db->SQLSelect(QStringLiteral("select * from Alignments"));
    for (; !rs->isEOF(); rs->MoveNext())
        lstAlignments->AddRow(rs->Field(QStringLiteral("Name")).StringValue());
    rs->Close();
}

void winMain::fldAlignment_TextChange()
{
    // The raw text is tested, so text of only spaces enables the buttons, but the actions trim it
    // and then do nothing.
    addAlignment->setEnabled(!fldAlignment->text().isEmpty());
    renameAlignment->setEnabled(!fldAlignment->text().isEmpty() && lstAlignments->ListIndex() >= 0);
}

void winMain::renameAlignment_Action()
{
    const int row = lstAlignments->ListIndex();
    const QString name = fldAlignment->text().trimmed();
    if (row < 0 || name.isEmpty() || !hasWorld())
        return;
    const QString oldName = lstAlignments->Text();
    // An exact match with the current name counts as no change and returns without a message; a
    // change of letter case alone goes on to the checks below.
    if (name == oldName)
        return;
    // A name another row has (in any letter case) would make two rows that every statement by
    // name reaches at once.
    if (Globals::duplicateEntry(lstAlignments, name)) {
        platform::MsgBox(QStringLiteral("The alignment of ") + name + QStringLiteral(" already exists."));
        return;
    }
    if (refuseName(name) || Globals::refuseReadOnly(oldName, QStringLiteral("renamed")))
        return;
    // The hold lives until the method returns, so it covers the write and the list update that
    // follows it.
    const store::World::NoticeHold hold(m_world.get());
    const store::Outcome outcome = m_world->updateRecord(QStringLiteral("Alignments"), oldName,
                                                         {{QStringLiteral("Name"), name}});
    if (!outcome) {
        platform::MsgBox(QStringLiteral("The changes to ") + oldName
                         + QStringLiteral(" could not be written to the world."));
        return;
    }
    // The field and the list change only after the world took the write, so on failure the list
    // still shows the name the world keeps.
    fldAlignment->clear();
    lstAlignments->setCell(row, 0, name);
    CarbonDeclares::SetWindowModified(this, true);
    winUpdatesMade::showLines(outcome.report);
}

// Shared by the alignment and ability delete buttons. Globals::askDelete decides the path: Cancel
// stops here, DeleteAndRemove deletes with References::Remove, and any other answer deletes with
// References::Leave. The row leaves the list only after the world deleted the record.
void winMain::deleteSelectedRow(ListBox *list, const QString &table, const QString &question, const QString &note)
{
    const int row = list->ListIndex();
    if (row < 0 || !hasWorld())
        return;
    const QString name = list->Text();
    const Globals::DeleteAnswer answer = Globals::askDelete(table, name, question, note);
    if (answer == Globals::DeleteAnswer::Cancel)
        return;
    const store::World::NoticeHold hold(m_world.get());
    const store::Outcome outcome = m_world->deleteRecord(table, name,
                                                         answer == Globals::DeleteAnswer::DeleteAndRemove
                                                             ? store::World::References::Remove
                                                             : store::World::References::Leave);
    if (!outcome) {
        platform::MsgBox(name + QStringLiteral(" could not be deleted from the world."));
        return;
    }
    list->RemoveRow(row);
    CarbonDeclares::SetWindowModified(this, true);
    winUpdatesMade::showLines(outcome.report);
}

void winMain::addAlignment_Action()
{
    const QString text = fldAlignment->text().trimmed();
    if (text.isEmpty() || !hasWorld())
        return;
    // Globals::sameName decides what counts as a duplicate; any match stops the add.
    bool matched = false;
    for (int r = 0; r < lstAlignments->ListCount(); ++r) {
        if (Globals::sameName(lstAlignments->List(r), text)) {
            platform::MsgBox(QStringLiteral("The alignment of ") + text + QStringLiteral(" already exists."));
            matched = true;
        }
    }
    if (matched || refuseName(text))
        return;
    const store::World::NoticeHold hold(m_world.get());
    if (!m_world->addRecord(QStringLiteral("Alignments"), {{QStringLiteral("Name"), text}})) {
        platform::MsgBox(text + QStringLiteral(" could not be added to the world."));
        return;
    }
    lstAlignments->AddRow(text);
    CarbonDeclares::SetWindowModified(this, true);
}

void winMain::deleteAlignment_Action()
{
    const QString name = lstAlignments->Text();
    deleteSelectedRow(lstAlignments, QStringLiteral("Alignments"),
                      QStringLiteral("Delete ") + name + QStringLiteral("? Are you sure?"), QString());
}

// Starting the timer puts the write off until the drag has finished and the list holds its new
// order; a further drag before it fires starts it over.
bool winMain::lstAlignments_DragReorderRows()
{
    // Always allowed: the table is rewritten in the new order once the rows have moved.
    alignmentTimer->start();
    return false;
}

// Stopping the timer first means each start of it gives one write. The names are read in the
// list's current order and passed whole to reorderAlignments. When the world refuses, its message
// is shown and the list is reloaded from the table.
void winMain::alignmentTimer_Action()
{
    alignmentTimer->stop();
    if (!hasWorld())
        return;
    QStringList names;
    for (int r = 0; r < lstAlignments->ListCount(); ++r)
        names << lstAlignments->List(r);
    const store::Outcome outcome = m_world->reorderAlignments(names);
    if (!outcome) {
        // The list shows the order the world keeps.
        platform::MsgBox(outcome.message);
        loadAlignments();
        return;
    }
    CarbonDeclares::SetWindowModified(this, true);
}

// ---------------------------------------------------------------------------------------------
// Abilities

void winMain::loadAbilities()
{
    lstAbilities->DeleteAllRows();
    if (!hasWorld())
        return;
    // Sorted by the position column, so the list shows the stored order of the abilities.
    auto rs = m_db->SQLSelect(QStringLiteral("select * from Abilities order by position"));
    for (; !rs->isEOF(); rs->MoveNext())
        lstAbilities->AddRow(rs->Field(QStringLiteral("Name")).StringValue());
    rs->Close();
}

// With an open main window, the names come from its list, so a drag reorder shows at once, even
// before abilitiesTimer has written it. Otherwise the table is read through Globals::db, and a
// null Globals::db gives an empty list.
QStringList winMain::abilityNames()
{
    QStringList names;
    if (winMain *main = platform::WindowRegistry::find<winMain>(); main && main->hasWorld()) {
        for (int r = 0; r < main->lstAbilities->ListCount(); ++r)
            names << main->lstAbilities->List(r);
        return names;
    }
    if (!Globals::db)
        return names;
    auto rs = Globals::db->SQLSelect(QStringLiteral("select Name from Abilities order by position"));
    for (; !rs->isEOF(); rs->MoveNext())
        names << rs->value(0);
    rs->Close();
    return names;
}

// Fills the ability form from the table row whose Name is the selected text. The applies-to
// selection is cleared first. Then each item whose text StoredForms::barContains finds in ApplyTo
// is selected, so no item of an earlier ability stays selected.
void winMain::lstAbilities_Change()
{
    if (lstAbilities->ListIndex() < 0 || !hasWorld()) {
        butAbilUpdate->setEnabled(false);
        return;
    }
    auto rs = m_db->SQLSelect(QStringLiteral("select * from Abilities where Name=?"), {lstAbilities->Text()});
    fldAbilName->setText(rs->Field(QStringLiteral("Name")).StringValue());
    fldDescription->setText(rs->Field(QStringLiteral("Description")).StringValue());
    lstAppliesTo->clearSelection();
    const QString applies = rs->Field(QStringLiteral("ApplyTo")).StringValue();
    for (int r = 0; r < lstAppliesTo->count(); ++r) {
        if (StoredForms::barContains(applies, lstAppliesTo->item(r)->text()))
            lstAppliesTo->item(r)->setSelected(true);
    }
    rs->Close();
    butAbilUpdate->setEnabled(!fldAbilName->text().isEmpty());
}

void winMain::fldAbilName_TextChange()
{
    const bool named = !fldAbilName->text().isEmpty();
    butAddAbil->setEnabled(named);
    butAbilUpdate->setEnabled(named && lstAbilities->ListIndex() >= 0);
}

// Builds the values that both add and update write: the trimmed name, the description as typed,
// and the selected applies-to items in list order, joined by StoredForms::barList.
store::Values winMain::abilityValues() const
{
    QStringList applies;
    for (int r = 0; r < lstAppliesTo->count(); ++r) {
        if (lstAppliesTo->item(r)->isSelected())
            applies << lstAppliesTo->item(r)->text();
    }
    return {{QStringLiteral("Name"), fldAbilName->text().trimmed()},
            {QStringLiteral("Description"), fldDescription->text()},
            {QStringLiteral("ApplyTo"), StoredForms::barList(applies)}};
}

void winMain::butAbilUpdate_Action()
{
    const int row = lstAbilities->ListIndex();
    const QString name = fldAbilName->text().trimmed();
    if (row < 0 || name.isEmpty() || !hasWorld())
        return;
    // Renaming onto another ability's name would leave two rows that every statement by name
    // reaches at once.
    if (Globals::duplicateEntry(lstAbilities, name)) {
        platform::MsgBox(QStringLiteral("The ability of ") + name + QStringLiteral(" already exits."));
        return;
    }
    if (refuseName(name))
        return;
    const QString oldName = lstAbilities->Text();
    // The read-only check runs only when the name really changes. Changing only the letter case,
    // say Str to STR, skips it. So does an update that keeps the same name and changes only the
    // description.
    if (oldName.compare(name, Qt::CaseInsensitive) != 0 && Globals::refuseReadOnly(oldName, QStringLiteral("renamed")))
        return;
    const store::World::NoticeHold hold(m_world.get());
    // The row is found by its old name and gets every field of the form, so the description and
    // the applies-to choices are written along with any new name.
    const store::Outcome outcome = m_world->updateRecord(QStringLiteral("Abilities"), oldName, abilityValues());
    if (!outcome) {
        platform::MsgBox(QStringLiteral("The changes to ") + name
                         + QStringLiteral(" could not be written to the world."));
        return;
    }
    lstAbilities->setCell(row, 0, name);
    CarbonDeclares::SetWindowModified(this, true);
    winUpdatesMade::showLines(outcome.report);
}

void winMain::butAddAbil_Action()
{
    const QString name = fldAbilName->text().trimmed();
    if (name.isEmpty() || !hasWorld())
        return;
    for (int r = 0; r < lstAbilities->ListCount(); ++r) {
        if (Globals::sameName(lstAbilities->List(r), name)) {
            platform::MsgBox(QStringLiteral("The ability of ") + name + QStringLiteral(" already exits."));
            return;
        }
    }
    if (refuseName(name))
        return;
    const store::World::NoticeHold hold(m_world.get());
    // Abilities go through addAbility rather than addRecord, and a refusal shows the world's own
    // message.
    const store::Outcome outcome = m_world->addAbility(name, abilityValues());
    if (!outcome) {
        platform::MsgBox(outcome.message);
        return;
    }
    lstAbilities->AddRow(name);
    CarbonDeclares::SetWindowModified(this, true);
}

void winMain::butAbilDelete_Action()
{
    // The same warning opens the question and is also the note that askDelete gets.
    const QString warning = QStringLiteral("Deleiting an ability WILL make racial, deity, and class ability "
                                           "requirements and modifiers inaccurate.");
    deleteSelectedRow(lstAbilities, QStringLiteral("Abilities"),
                      warning + QStringLiteral(" Are you sure you wish to do this?"), warning);
}

bool winMain::lstAbilities_DragReorderRows()
{
    // Any answer but Yes gives true, which turns the drag down; only after Yes is the timer
    // started and false given.
    if (platform::MsgBox(QStringLiteral("Reordering abilities WILL make racial, deity, and class ability requirements "
                                        "and modifiers inaccurate. Are you sure you wish to do this?"),
                         platform::kYesNo)
        != platform::kYes)
        return true;
    abilitiesTimer->start();
    return false;
}

void winMain::abilitiesTimer_Action()
{
    // As with alignments, the timer is stopped first and the whole list order is written at once;
    // a refusal shows the world's message and reloads the list from the table.
    abilitiesTimer->stop();
    if (!hasWorld())
        return;
    QStringList names;
    for (int i = 0; i < lstAbilities->ListCount(); ++i)
        names << lstAbilities->List(i);
    const store::Outcome outcome = m_world->reorderAbilities(names);
    if (!outcome) {
        platform::MsgBox(outcome.message);
        loadAbilities();
        return;
    }
    CarbonDeclares::SetWindowModified(this, true);
}
