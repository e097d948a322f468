#include "ui/editors/RecordEditor.h"

#include "app/App.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/World.h"
#include "store/WorldTables.h"
#include "tags/winTags.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/FilterField.h"
#include "ui/controls/ListboxKeypress.h"
#include "ui/controls/Separators.h"
#include "ui/dialogs/winSaveChanges.h"
#include "ui/editors/CsvImportDialog.h"
#include "ui/editors/winUpdatesMade.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>

#include <utility>

RecordEditor::RecordEditor(const QString &title, const QString &table, const QString &duplicateTable, QWidget *parent)
    : FormBuilder(parent)
    , m_title(title)
    , m_table(table)
    , m_duplicateTable(duplicateTable)
{
    setWindowTitle(title + QStringLiteral("[*]"));
    resize(640, 440);
    connect(&WorldChanges::instance(), &WorldChanges::namesChanging, this, &RecordEditor::otherNamesChanging);
    connect(&WorldChanges::instance(), &WorldChanges::recordsRewritten, this, &RecordEditor::otherRecordsRewritten);
    connect(&WorldChanges::instance(), &WorldChanges::changed, this, &RecordEditor::stepReplayed);
    connect(this, &FormBuilder::controlEdited, this, &RecordEditor::MarkChanged);
    connect(this, &FormBuilder::fieldReturnPressed, this, &RecordEditor::returnPressed);
}

RecordEditor::~RecordEditor() = default;

std::function<bool()> &RecordEditor::clearNamePreference()
{
    // The application installs the reader of its preferences document at start-up; until
    // then the preference has its default, false.
    static std::function<bool()> source = [] { return false; };
    return source;
}

// ---- the parts of the window -------------------------------------------------------------

void RecordEditor::setupList(ListBox *list, const QString &objectName)
{
    list->setObjectName(objectName);
    // The list of records is read out by the window's title ("Armor").
    list->setAccessibleName(m_title);
    placeRecordList(list);
    m_list = list;
    connect(list, &ListBox::Change, this, &RecordEditor::RecordSelected);
    for (QWidget *button : std::as_const(m_selectionButtons))
        list->bindButton(button);
}

ListboxKeypress *RecordEditor::makeRecordList(const QString &objectName)
{
    auto *list = new ListboxKeypress(this);
    setupList(list, objectName);
    return list;
}

ListBox *RecordEditor::makePlainRecordList(const QString &objectName)
{
    auto *list = new ListBox(this);
    setupList(list, objectName);
    return list;
}

QLineEdit *RecordEditor::makeNameField(const QString &objectName, const QString &caption)
{
    m_name = new QLineEdit(this);
    m_name->setObjectName(objectName);
    addFormRow(caption, m_name, nullptr);
    connect(m_name, &QLineEdit::textChanged, this, &RecordEditor::nameChanged);
    connect(m_name, &QLineEdit::returnPressed, this, &RecordEditor::returnPressed);
    Separators::refuse(m_name, QStringLiteral("name"), [this] { return options.forbiddenNameCharacters; });
    bindings().text(QStringLiteral("Name"), m_name);
    return m_name;
}

void RecordEditor::makeButtons(const QString &update, const QString &add, const QString &del)
{
    m_update = makeButton(update, QStringLiteral("Update"));
    m_add = makeButton(add, QStringLiteral("Add"));
    m_delete = makeButton(del, QStringLiteral("Delete"));
    m_update->setEnabled(false);
    m_add->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, &RecordEditor::updateClicked);
    connect(m_add, &QPushButton::clicked, this, &RecordEditor::addClicked);
    connect(m_delete, &QPushButton::clicked, this, &RecordEditor::deleteClicked);
    m_selectionButtons.append(m_delete);
    if (m_list)
        m_list->bindButton(m_delete);
    else
        m_delete->setEnabled(false);
}

QPushButton *RecordEditor::makeTagsButton(const QString &objectName, bool withPowers)
{
    QPushButton *button = makeButton(objectName, QStringLiteral("Tags"));
    m_selectionButtons.append(button);
    if (m_list)
        m_list->bindButton(button);
    else
        button->setEnabled(false);
    connect(button, &QPushButton::clicked, this, [this, withPowers] { ShowTags(withPowers); });
    return button;
}

void RecordEditor::ShowTags(bool withPowers)
{
    const QString name = m_list ? m_list->Text() : QString();
    if (name.isEmpty() || !Globals::db)
        return;
    auto rs = WorldTables::record(*Globals::db, m_table, name);
    if (rs->isEOF()) {
        rs->Close();
        recordVanished(name);
        return;
    }
    winTags tags(this);
    tags.init(m_table, rs.get(), withPowers);
    rs->Close();
}

// ---- opening and closing -------------------------------------------------------------------

void RecordEditor::Open()
{
    // A refill keeps the value of the record on show, listed or not.
    for (QComboBox *box : popups())
        Globals::holdsRecordValue(box, m_list);
    // The coin pop-ups are filled by the editors' own list fillers (ShowList, FillLists).
    ShowList();
    FillLists();
    // The controls made by the list fillers join the tab order where they stand.
    orderTabsByReading();
    for (QComboBox *box : popups())
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    if (options.focusListOnOpen && m_list)
        m_list->setFocus();
    CarbonDeclares::SetWindowModified(this, false);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    if (!m_opened) {
        m_opened = true;
        layOutHeight();
        Open();
    }
    QWidget::showEvent(event);
}

void RecordEditor::closeEvent(QCloseEvent *event)
{
    // Closing with unsaved edits asks whether to save them. A Yes answer pushes Update or Add;
    // if that store is refused (a duplicate name, ...) the window stays open so that the edits
    // are not lost.
    m_storeRefused = false;
    const bool cancel = Globals::checkChanges(this, m_add, m_update, m_name ? m_name->text() : QString());
    if (cancel || m_storeRefused) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---- the record list -----------------------------------------------------------------------

QStringList RecordEditor::FillRecordList(const QString &sql, const QVariantList &params)
{
    m_list->DeleteAllRows();
    if (!Globals::db)
        return {};
    const QStringList names = WorldTables::selectNames(*Globals::db, sql, params);
    m_list->AddRows(names);
    fitListWidth(m_list, names);
    // Nothing is selected now: whatever the form holds is no longer a shown record.
    previousIndex = -1;
    previousName.clear();
    if (m_update && m_name) {
        if (!options.selectionAlwaysShows)
            m_update->setEnabled(false);
        enableNameButtons();
    }
    CarbonDeclares::SetWindowModified(this, false);
    return names;
}

void RecordEditor::RecordSelected()
{
    if (options.selectionAlwaysShows) {
        ShowItem();
        return;
    }
    if (m_list->ListIndex() < 0) {
        m_update->setEnabled(false);
        previousIndex = -1;
        previousName.clear();
        return;
    }
    if (options.selectionQuestion != Options::SelectionQuestion::Never && !leavePrevious())
        return;
    previousName = m_list->Text();
    previousIndex = m_list->ListIndex();
    dontCheckModified = false;
    m_update->setEnabled(true);
    ShowItem();
}

bool RecordEditor::leavePrevious()
{
    if (dontCheckModified) {
        dontCheckModified = false;
        return true;
    }
    if (!CarbonDeclares::GetWindowModified(this))
        return true;
    if (options.selectionQuestion == Options::SelectionQuestion::WhenNamed && m_name->text().isEmpty())
        return true;
    const int target = m_list->ListIndex();
    const QString targetName = m_list->Text();
    if (target == previousIndex)
        return true;
    // While the question is open the list shows the record being edited again, so that Save
    // and Add act on it, and so that Cancel leaves it there with the edits.
    m_list->restoreListIndex(previousIndex);
    enableNameButtons();
    if (previousIndex < 0)
        m_update->setEnabled(false);
    m_storeRefused = false;
    switch (winSaveChanges::init(options.recordKind, m_name->text(), m_update, m_add)) {
    case winSaveChanges::Save:
        updateClicked();
        break;
    case winSaveChanges::Add:
        addClicked();
        break;
    case winSaveChanges::DontSave:
        break;
    default:
        refreshSelectionButtons();
        return false;
    }
    if (m_storeRefused) {
        refreshSelectionButtons();
        return false;
    }
    // Move on to the row chosen; the change this fires shows it without asking again. After an
    // Add the list may have been refilled, so the row is found again by its name.
    int row = target;
    if (m_list->List(row).compare(targetName, Qt::CaseSensitive) != 0) {
        row = -1;
        for (int r = 0; r < m_list->ListCount() && row < 0; ++r) {
            if (m_list->List(r) == targetName)
                row = r;
        }
    }
    dontCheckModified = true;
    m_list->setListIndex(row);
    if (m_list->ListIndex() != row || row < 0)
        dontCheckModified = false;
    return false;
}

QString RecordEditor::missingRecordMessage(const QString &) const
{
    return QString();
}

void RecordEditor::ItemShown(platform::RecordSet &) {}

void RecordEditor::StoreFields(store::Values &) {}

void RecordEditor::ShowItem()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    auto rs = WorldTables::record(*Globals::db, m_table, name);
    if (rs->isEOF()) {
        const QString message = missingRecordMessage(name);
        if (!message.isEmpty()) {
            rs->Close();
            platform::MsgBox(message);
            return;
        }
    }
    bindings().show(*rs);
    // Setting the name field to the text it already holds changes nothing, so the name
    // field's rule is applied here as well.
    enableNameButtons();
    ItemShown(*rs);
    rs->Close();
    CarbonDeclares::SetWindowModified(this, false);
    // Said once the whole record is on show.
    reportMissingValues();
}

// ---- the name field ------------------------------------------------------------------------

bool RecordEditor::listHasName(const QString &name) const
{
    for (int r = 0; r < m_list->ListCount(); ++r) {
        if (Globals::sameName(m_list->List(r), name))
            return true;
    }
    return false;
}

void RecordEditor::setDefaultButton(QPushButton *button)
{
    m_update->setDefault(button == m_update);
    m_add->setDefault(button == m_add);
}

void RecordEditor::enableNameButtons()
{
    const QString text = m_name->text();
    if (text.isEmpty()) {
        m_update->setEnabled(false);
        m_add->setEnabled(false);
        return;
    }
    if (m_list->ListIndex() < 0) {
        m_add->setEnabled(true);
        setDefaultButton(m_add);
    } else {
        m_update->setEnabled(true);
        setDefaultButton(m_update);
        m_add->setEnabled(!listHasName(text));
    }
}

void RecordEditor::nameChanged(const QString &text)
{
    enableNameButtons();
    if (!text.isEmpty())
        Globals::ChangesMade(this, m_update, m_list);
}

void RecordEditor::MarkChanged()
{
    if (options.changesEnableUpdate)
        Globals::ChangesMade(this, m_update, m_list);
    else
        CarbonDeclares::SetWindowModified(this, true);
}

void RecordEditor::returnPressed()
{
    if (m_update->isDefault() && m_update->isEnabled())
        m_update->click();
    else if (m_add->isDefault() && m_add->isEnabled())
        m_add->click();
}

// ---- Update, Add, Delete, Duplicate --------------------------------------------------------

bool RecordEditor::recordExists(const QString &name) const
{
    return Globals::db && WorldTables::recordExists(*Globals::db, m_table, name);
}

// The record list may be filtered, so the table is asked.
bool RecordEditor::nameTaken(const QString &name, const QString &except) const
{
    return Globals::db && WorldTables::nameTaken(*Globals::db, m_table, name, except);
}

// Names are stored without blanks before or after them: the name field loses them before a
// store, so that "Elf " cannot become a second Elf.
void RecordEditor::trimName()
{
    const QString trimmed = m_name->text().trimmed();
    if (trimmed != m_name->text())
        m_name->setText(trimmed);
}

// Refuses a name that breaks the stored lists or that another record has; gives false after
// telling the user.
bool RecordEditor::acceptName(const QString &name, const QString &except)
{
    for (const QChar c : std::as_const(options.forbiddenNameCharacters)) {
        if (name.contains(c)) {
            platform::MsgBox("The name " + name + " cannot be used: a name may not contain the character " + c + ".");
            return false;
        }
    }
    const bool duplicate = except.isEmpty() ? listHasName(name) : Globals::duplicateEntry(m_list, name);
    if (duplicate || nameTaken(name, except)) {
        platform::MsgBox("Another item called " + name + " already exists.");
        return false;
    }
    return true;
}

// The selected record was deleted elsewhere: say so and drop its row, so that the form's
// contents can still be added as a new record.
void RecordEditor::recordVanished(const QString &name)
{
    QString message = missingRecordMessage(name);
    if (message.isEmpty())
        message = "Could not get the record for " + name + ".";
    platform::MsgBox(message);
    removeSelectedRow();
    enableNameButtons();
}

// Removes the selected row; the list box then has no row selected, so the form keeps its
// contents instead of showing the next record.
void RecordEditor::removeSelectedRow()
{
    const int row = m_list->ListIndex();
    if (row < 0)
        return;
    m_list->RemoveRow(row);
}

// Runs the dice check on every dice field of the form; gives false after the first that fails
// it has been shown (its page brought to the front, its message shown, the focus put in it).
bool RecordEditor::diceFieldsPass()
{
    const QList<FilterField *> fields = findChildren<FilterField *>();
    for (FilterField *f : fields) {
        if (f->fieldType != QLatin1String("dice") || FilterField::DiceCheckMessage(f->text()).isEmpty())
            continue;
        for (QWidget *page = f; page && page != this; page = page->parentWidget()) {
            auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
            if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
                tabs->setCurrentWidget(page);
        }
        f->CheckDice();
        return false;
    }
    return true;
}

void RecordEditor::updateClicked()
{
    const QString oldName = m_list->Text();
    if (oldName.isEmpty() || !Globals::db)
        return;
    trimName();
    if (m_name->text().isEmpty() || !diceFieldsPass()) {
        m_storeRefused = true;
        return;
    }
    if (!acceptName(m_name->text(), oldName)) {
        m_storeRefused = true;
        return;
    }
    if (oldName.compare(m_name->text(), Qt::CaseInsensitive) != 0
        && Globals::refuseReadOnly(oldName, QStringLiteral("renamed"))) {
        m_storeRefused = true;
        return;
    }
    if (!recordExists(oldName)) {
        m_storeRefused = true;
        recordVanished(oldName);
        return;
    }
    UpdateRecord(oldName);
}

void RecordEditor::UpdateRecord(const QString &oldName)
{
    Store(true, oldName);
}

store::Values RecordEditor::formValues()
{
    store::Values values = bindings().values();
    if (options.writesModifiedAudit) {
        values.append({QStringLiteral("dateModified"), Globals::makeDate(QDate::currentDate())});
        values.append({QStringLiteral("ModifiedBy"), App::currentUser()});
    }
    StoreFields(values);
    return values;
}

bool RecordEditor::Store(bool rename, const QString &oldName)
{
    if (!Globals::world)
        return false;
    // The other windows hear of the change once this one shows it.
    const store::World::NoticeHold hold(Globals::world);
    const store::Outcome outcome = Globals::world->updateRecord(m_table, oldName, formValues());
    if (!outcome) {
        // The form keeps the edits and the mark, so that nothing typed is lost.
        platform::MsgBox("The changes to " + m_name->text() + " could not be written to the world.");
        m_storeRefused = true;
        return false;
    }
    if (rename)
        RenameSelectedRow();
    BeforeReread();
    if (options.rereadAfterStore)
        ShowItem();
    else
        enableNameButtons();
    CarbonDeclares::SetWindowModified(this, false);
    if (outcome.changes.namesCarried) {
        carriedReport = outcome.report;
        Renamed(oldName, m_name->text());
    }
    return true;
}

void RecordEditor::Renamed(const QString &, const QString &)
{
    winUpdatesMade::showLines(carriedReport);
}

void RecordEditor::refreshSelectionButtons()
{
    for (QWidget *button : std::as_const(m_selectionButtons))
        button->setEnabled(m_list->ListIndex() >= 0);
}

void RecordEditor::RenameSelectedRow()
{
    const int row = m_list->ListIndex();
    if (row >= 0)
        m_list->setCell(row, 0, m_name->text());
}

void RecordEditor::addClicked()
{
    trimName();
    const QString name = m_name->text();
    if (name.isEmpty() || !Globals::db)
        return;
    if (!diceFieldsPass()) {
        m_storeRefused = true;
        return;
    }
    if (!acceptName(name, QString())) {
        m_storeRefused = true;
        return;
    }
    const store::World::NoticeHold hold(Globals::world);
    const store::Values added{{QStringLiteral("Name"), name},
                              {QStringLiteral("dateAdded"), Globals::makeDate(QDate::currentDate())},
                              {QStringLiteral("CreatedBy"), App::currentUser()}};
    justAdded = true;
    const store::Values values = formValues();
    justAdded = false;
    const store::Outcome outcome = Globals::world->addRecord(m_table, added, values);
    if (!outcome) {
        platform::MsgBox(outcome.message);
        m_storeRefused = true;
        return;
    }
    m_list->setListIndex(-1);
    BeforeReread();
    if (options.rereadAfterStore)
        ShowItem();
    else
        enableNameButtons();
    CarbonDeclares::SetWindowModified(this, false);
    switch (options.afterAdd) {
    case Options::AfterAdd::SelectAdded:
        ShowList();
        Globals::SetListbox(m_list, name);
        break;
    case Options::AfterAdd::RefillUnselected:
        ShowList();
        break;
    case Options::AfterAdd::AppendUnselected:
        m_list->AddRow(name);
        enableNameButtons();
        break;
    }
    if (clearNamePreference()()) {
        m_name->clear();
        m_list->setListIndex(-1);
    }
}

void RecordEditor::deleteClicked()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    const Globals::DeleteAnswer answer = Globals::askDelete(m_table, name,
                                                            "Are you sure you wish to delete " + name + "?");
    if (answer == Globals::DeleteAnswer::Cancel)
        return;
    const store::World::NoticeHold hold(Globals::world);
    // A record already deleted elsewhere only leaves the list.
    store::Outcome outcome;
    if (recordExists(name)) {
        outcome = Globals::world->deleteRecord(m_table, name,
                                               answer == Globals::DeleteAnswer::DeleteAndRemove
                                                   ? store::World::References::Remove
                                                   : store::World::References::Leave);
        if (!outcome) {
            platform::MsgBox(name + " could not be deleted from the world.");
            return;
        }
    }
    removeSelectedRow();
    if (!options.selectionAlwaysShows)
        m_update->setEnabled(false);
    // The form keeps the deleted values; they count as a new record that Add can store again.
    if (!m_name->text().isEmpty() && !listHasName(m_name->text()))
        m_add->setEnabled(true);
    CarbonDeclares::SetWindowModified(this, false);
    winUpdatesMade::showLines(outcome.report);
}

void RecordEditor::otherNamesChanging(const QString &table, const QString &oldName, const QString &newName,
                                      bool removing)
{
    // Only a record with unsaved edits needs this: one without is shown again from the rows
    // once they are rewritten. The new form values are put in after the other windows have
    // refilled their lists (otherRecordsRewritten), so that a renamed row is there to check.
    bindings().dropCarried(); // from a change the world refused, if any
    if (m_list->ListIndex() < 0 || !CarbonDeclares::GetWindowModified(this))
        return;
    bindings().carry(m_table, table, oldName, newName, removing);
}

void RecordEditor::otherRecordsRewritten(const QStringList &tables)
{
    const bool shown = m_list->ListIndex() >= 0;
    if (shown && CarbonDeclares::GetWindowModified(this)) {
        // The unsaved edits stay, with the names changed as in the stored records.
        bindings().putCarried();
        reportMissingValues();
        return;
    }
    bindings().dropCarried();
    // The record on display shows the names as stored now.
    if (shown && tables.contains(m_table, Qt::CaseInsensitive))
        ShowItem();
}

void RecordEditor::Duplicate()
{
    const QString name = m_list->Text();
    if (name.isEmpty() || !Globals::db)
        return;
    if (!recordExists(name)) {
        recordVanished(name);
        return;
    }
    // Unsaved edits are asked about before anything is made, so that Cancel leaves all as it
    // was; the copy then holds the form as the user sees it, whether or not the edits were
    // saved into the record first.
    bool edited = CarbonDeclares::GetWindowModified(this) && !m_name->text().trimmed().isEmpty();
    if (edited) {
        const int answer = Globals::askToSave(m_name->text());
        if (answer == platform::kCancel)
            return;
        if (answer == platform::kYes) {
            m_storeRefused = false;
            updateClicked();
            if (m_storeRefused || CarbonDeclares::GetWindowModified(this))
                return;
            edited = false;
        }
    }
    // The copy is named after the name on show (the record's, or the one typed over it).
    const QString source = m_list->Text();
    const QString copy = Globals::copyName(m_duplicateTable, edited ? m_name->text().trimmed() : source);
    const store::Values created{{QStringLiteral("Name"), copy},
                                {QStringLiteral("createdBy"), App::currentUser()},
                                {QStringLiteral("dateAdded"), Globals::makeDate(QDate::currentDate())}};
    // An edited form goes into the copy as the user sees it; the record keeps what it stored.
    store::Values form;
    if (edited) {
        form = formValues();
        form.removeIf([](const auto &v) { return v.first.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0; });
    }
    const store::World::NoticeHold hold(Globals::world);
    const store::Outcome outcome = Globals::world->duplicateRecord(m_duplicateTable, source, created, form);
    if (!outcome) {
        platform::MsgBox(outcome.message);
        return;
    }
    // The edits now live in the copy, which is selected next without a question.
    if (edited)
        CarbonDeclares::SetWindowModified(this, false);
    m_list->AddRow(copy);
    m_list->setListIndex(m_list->ListCount() - 1);
}

bool RecordEditor::settleEditsBefore(const store::ChangeSet &step)
{
    if (!CarbonDeclares::GetWindowModified(this) || previousName.isEmpty() || !step.touches(m_table))
        return true;
    // The record held is the one loaded into the form: a row of the table named so before or
    // after the step.
    bool touched = false;
    for (const platform::RowChange &r : step.rows) {
        if (touched || r.table.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        const QStringList columns = step.columns.value(r.table);
        const int name = int(
            columns.indexOf(QRegularExpression(QStringLiteral("^name$"), QRegularExpression::CaseInsensitiveOption)));
        if (name < 0)
            continue;
        for (const QByteArray *image : {&r.beforeImage, &r.afterImage}) {
            if (platform::RowImage::value(*image, name).toString().compare(previousName, Qt::CaseInsensitive) == 0)
                touched = true;
        }
    }
    if (!touched)
        return true;
    const int answer = Globals::askToSave(m_name->text());
    if (answer == platform::kCancel)
        return false;
    if (answer == platform::kYes) {
        updateClicked();
        return false;
    }
    CarbonDeclares::SetWindowModified(this, false);
    return true;
}

// ---- menus ---------------------------------------------------------------------------------

QStringList RecordEditor::menuHandlers() const
{
    return {QStringLiteral("FileClose"),     QStringLiteral("FileSave"),      QStringLiteral("FileAdd"),
            QStringLiteral("EditDuplicate"), QStringLiteral("FileExportCsv"), QStringLiteral("FileImportCsv")};
}

void RecordEditor::enableMenuItems(MenuState &menus)
{
    menus.enable(QStringLiteral("FileClose"));
    menus.enable(QStringLiteral("FileAdd"), m_add->isEnabled());
    menus.enable(QStringLiteral("FileSave"), m_update->isEnabled());
    menus.enable(QStringLiteral("EditDuplicate"), m_list->ListIndex() >= 0);
    menus.enable(QStringLiteral("FileExportCsv"));
    menus.enable(QStringLiteral("FileImportCsv"), Globals::world && !Globals::world->isReadOnly());
}

bool RecordEditor::menuAction(const QString &item)
{
    if (item == QLatin1String("FileClose")) {
        close();
    } else if (item == QLatin1String("FileSave")) {
        m_update->click();
    } else if (item == QLatin1String("FileAdd")) {
        m_add->click();
    } else if (item == QLatin1String("EditDuplicate")) {
        Duplicate();
    } else if (item == QLatin1String("FileExportCsv")) {
        CsvImportDialog::exportTable(m_table);
    } else if (item == QLatin1String("FileImportCsv")) {
        importCsv();
    } else {
        return false;
    }
    return true;
}

// An import may add and change records of this table, so the list is filled again afterwards,
// and the record that was shown is shown again as the import left it. Unsaved edits of it
// would be lost that way: they must be stored first.
void RecordEditor::importCsv()
{
    if (m_list->ListIndex() >= 0 && CarbonDeclares::GetWindowModified(this)) {
        platform::MsgBox(QStringLiteral("The record shown has changes that are not saved. Update it before importing "
                                        "into the table."));
        return;
    }
    const QString shown = m_list->ListIndex() >= 0 ? m_list->List(m_list->ListIndex()) : QString();
    if (!CsvImportDialog::importTable(m_table))
        return;
    refillShowing(shown);
}

void RecordEditor::refillShowing(const QString &name)
{
    ShowList();
    for (int row = 0; !name.isEmpty() && row < m_list->ListCount(); ++row) {
        if (m_list->List(row).compare(name, Qt::CaseInsensitive) == 0) {
            m_list->setListIndex(row);
            break;
        }
    }
}

void RecordEditor::stepReplayed(const store::ChangeSet &changes)
{
    // Unsaved edits of a record the step touched were settled before it (settleEditsBefore);
    // edits of another record stay on show, and the list follows at the next refill.
    if (!changes.replayed || !changes.touches(m_table) || CarbonDeclares::GetWindowModified(this))
        return;
    QString shown = m_list->ListIndex() >= 0 ? m_list->List(m_list->ListIndex()) : QString();
    const QStringList columns = changes.columns.value(m_table);
    const int name = int(
        columns.indexOf(QRegularExpression(QStringLiteral("^name$"), QRegularExpression::CaseInsensitiveOption)));
    for (const platform::RowChange &r : changes.rows) {
        if (name < 0 || shown.isEmpty() || r.table.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        if (r.kind == platform::RowChange::Update
            && platform::RowImage::value(r.beforeImage, name).toString().compare(shown, Qt::CaseInsensitive) == 0) {
            shown = platform::RowImage::value(r.afterImage, name).toString();
            break;
        }
    }
    refillShowing(shown);
}
