/*
 * Runs the modal tags window. A section pop-up chooses one script column of a record, the script
 * field edits it, and Save writes it through the open world. prepare records the table, the record
 * and its name, refills the sections and calls ShowCurrent. ShowCurrent loads a script saved from
 * this window out of m_stored, and otherwise the record's own value. Text changes enable Save and
 * mark the window modified; switching sections or closing while Save is enabled asks about saving,
 * and a save that fails its check keeps the section or the window. m_shownSection holds the
 * section whose script is in the field, so a refused switch can put the pop-up back.
 */
#include "tags/winTags.h"

#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/World.h"
#include "store/WorldReferences.h"
#include "tags/tagEditor.h"
#include "tags/winTagReference.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

const QString winTags::questionCheckBeforeSaving = QStringLiteral("Do you wish to check the syntax before saving?");
const QString winTags::questionSectionChange = QStringLiteral(
    "Your current tags have not been saved. Do you wish to save them?");
const QString winTags::questionClose = QStringLiteral("Your current tags may not be saved. Do you wish to save them?");
const QString winTags::msgNotWritten = QStringLiteral("The tags could not be written to the world.");

winTags::winTags(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("winTags"));
    setWindowTitle(QStringLiteral("Tags"));
    resize(640, 480);

    auto *sectionLabel = new QLabel(QStringLiteral("Section"), this);
    lstSections = new QComboBox(this);
    lstSections->setObjectName(QStringLiteral("lstSections"));
    sectionLabel->setBuddy(lstSections);

    fldTags = new tagEditor(this);
    fldTags->setObjectName(QStringLiteral("fldTags"));

    lblSyntaxCheck = new QLabel(this);
    lblSyntaxCheck->setObjectName(QStringLiteral("lblSyntaxCheck"));
    lblSyntaxCheck->setTextInteractionFlags(Qt::TextSelectableByMouse);

    butCheckSyntax = new QPushButton(QStringLiteral("Check Syntax"), this);
    butCheckSyntax->setObjectName(QStringLiteral("butCheckSyntax"));
    butCheckSyntax->setAutoDefault(false);
    // Check Syntax stays off until the field holds text; fldTags_TextChange turns it on.
    butCheckSyntax->setEnabled(false);
    butSave = new QPushButton(QStringLiteral("Save"), this);
    butSave->setObjectName(QStringLiteral("butSave"));
    butSave->setAutoDefault(false);
    // Save stays off until the text changes, and its state is how the window knows about unsaved
    // edits.
    butSave->setEnabled(false);
    butClose = new QPushButton(QStringLiteral("Close"), this);
    butClose->setObjectName(QStringLiteral("butClose"));
    butClose->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(sectionLabel);
    top->addWidget(lstSections, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblSyntaxCheck, 1);
    bottom->addWidget(butCheckSyntax);
    bottom->addWidget(butSave);
    bottom->addWidget(butClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fldTags, 1);
    layout->addLayout(bottom);

    // The field reports its checks in this window's label.
    fldTags->lblSyntaxCheck = lblSyntaxCheck;

    // Gives the pop-up its sections before prepare runs; fillSections blocks the pop-up's signals
    // while it fills.
    fillSections(false);

    connect(fldTags, &tagEditor::TextChange, this, &winTags::fldTags_TextChange);
    connect(butCheckSyntax, &QPushButton::clicked, this, &winTags::butCheckSyntax_Action);
    connect(butSave, &QPushButton::clicked, this, &winTags::butSave_Action);
    connect(butClose, &QPushButton::clicked, this, &winTags::FileClose);
    // qOverload selects the int form of currentIndexChanged.
    connect(lstSections, qOverload<int>(&QComboBox::currentIndexChanged), this, &winTags::lstSections_Change);
}

void winTags::fillSections(bool withPowers)
{
    // The sections in menu order, from the world's map of script columns.
    fields.clear();
    QStringList captions;
    for (const WorldReferences::ScriptSection &s : WorldReferences::scriptSections()) {
        // Without withPowers, the column named exactly "Powers" (case-sensitive) is left out.
        if (withPowers || s.column != QLatin1String("Powers")) {
            fields << s.column;
            captions << s.caption;
        }
    }
    // Blocking signals keeps clear and setCurrentIndex from reaching lstSections_Change, which
    // would otherwise ask about saving or load a section partway through the refill.
    const QSignalBlocker block(lstSections);
    lstSections->clear();
    lstSections->addItems(captions);
    lstSections->setCurrentIndex(0);
}

void winTags::prepare(const QString &table, platform::RecordSet *record, bool withPowers)
{
    currentRecord = record;
    m_table = table;
    // Without a record the name is empty and the title reads "Tags for ", and SaveCurrentItem
    // refuses every save.
    m_name = record ? record->Field(QStringLiteral("Name")).StringValue() : QString();
    // Scripts saved for an earlier record must not show up for this one.
    m_stored.clear();
    // Qt replaces "[*]" with the modified mark while the window is flagged as modified.
    setWindowTitle(QStringLiteral("Tags for ") + m_name + QStringLiteral("[*]"));
    fillSections(withPowers);
    ShowCurrent();
}

int winTags::init(const QString &table, platform::RecordSet *record, bool withPowers)
{
    prepare(table, record, withPowers);
    return platform::ShowModal(this);
}

void winTags::ShowCurrent()
{
    int index = lstSections->currentIndex();
    // An out-of-range index, such as -1 from an empty pop-up, falls back to the first section;
    // with no sections at all, fields.value gives an empty column name.
    if (index < 0 || index >= fields.size())
        index = 0;
    m_shownSection = index;
    fieldName = fields.value(index);

    // Scripts written with "\n" escapes show one line per escape. A script stored from here is
    // shown as stored.
    const auto saved = m_stored.constFind(fieldName.toLower());
    // A script saved from here wins over the record, which still holds the value as first read;
    // with neither a saved script nor a record, the field starts empty.
    const QString stored = saved != m_stored.constEnd() ? *saved
                           : currentRecord              ? currentRecord->Field(fieldName).StringValue()
                                                        : QString();
    const QString text = WorldReferences::scriptAsShown(stored);
    lblSyntaxCheck->clear();
    fldTags->setText(text);
    // Save is turned off after setText, because a TextChange raised while loading would already
    // have turned it on for an unchanged script.
    butSave->setEnabled(false);
    CarbonDeclares::SetWindowModified(this, false);
    // The colours come last, because setting the text clears them.
    fldTags->HilightSyntax();
}

bool winTags::SaveCurrent()
{
    // An empty script is saved without the question about checking it.
    if (!fldTags->document()->isEmpty()) {
        if (platform::MsgBox(questionCheckBeforeSaving, platform::kYesNo) == platform::kYes) {
            // A failed check leaves the error selected in the field, and returning false keeps the
            // edits and Save enabled.
            if (!fldTags->CheckSyntax(false)) {
                fldTags->setFocus();
                return false;
            }
        }
    }
    return SaveCurrentItem();
}

bool winTags::SaveCurrentItem()
{
    if (!currentRecord)
        return false;
    // Only a section column of the record is ever written (the world refuses any other column).
    // A write that does not happen is reported, and the script stays in the field with Save
    // enabled.
    const QString script = fldTags->Text();
    // The hold object lives until the function returns, so it spans the store call.
    const store::World::NoticeHold hold(Globals::world);
    // The conditions short-circuit in order. The column must be one of the offered sections and
    // also a column of the record before the world is asked to store it.
    const bool written = Globals::world && fields.contains(fieldName, Qt::CaseInsensitive)
                         && currentRecord->columnNames().contains(fieldName, Qt::CaseInsensitive)
                         && Globals::world->storeScript(m_table, m_name, fieldName, script);
    if (!written) {
        platform::MsgBox(msgNotWritten);
        return false;
    }
    // The key is lower case because ShowCurrent looks up fieldName.toLower(), so the saved script
    // is found whatever case the column name has.
    m_stored.insert(fieldName.toLower(), script);
    butSave->setEnabled(false);
    CarbonDeclares::SetWindowModified(this, false);
    return true;
}

void winTags::fldTags_TextChange()
{
    butSave->setEnabled(true);
    CarbonDeclares::SetWindowModified(this, true);
    // Check Syntax follows the text: emptying the field turns it off again, while Save stays on.
    butCheckSyntax->setEnabled(!fldTags->document()->isEmpty());
}

void winTags::butCheckSyntax_Action()
{
    fldTags->CheckSyntax(false);
}

void winTags::butSave_Action()
{
    SaveCurrent();
}

void winTags::lstSections_Change(int index)
{
    // Choosing the section already shown does nothing, so no save question is asked.
    if (index == m_shownSection)
        return;
    // The question comes only while Save is enabled, and SaveCurrent runs only on Yes. A No, or a
    // successful save, falls through to ShowCurrent, which replaces the old section's unsaved
    // edits.
    if (butSave->isEnabled() && platform::MsgBox(questionSectionChange, platform::kYesNo) == platform::kYes
        && !SaveCurrent()) {
        // The script was not saved (its check failed): stay on its section, with the error
        // showing and the offending text selected, rather than drop the edits.
        const QSignalBlocker block(lstSections);
        // Restoring the index under the blocker keeps this method from running again for the
        // restore itself.
        lstSections->setCurrentIndex(m_shownSection);
        return;
    }
    ShowCurrent();
}

bool winTags::confirmClose()
{
    // With Save off there is nothing unsaved, so the window closes without a question.
    if (!butSave->isEnabled())
        return true;
    const int answer = platform::MsgBox(questionClose, platform::kYesNoCancel);
    // Cancel keeps the window open. No closes it without saving. Yes closes it only when
    // SaveCurrent wrote the script.
    if (answer == platform::kCancel)
        return false;
    // A script that fails the check it was saved with keeps the window open.
    return answer != platform::kYes || SaveCurrent();
}

void winTags::reject()
{
    // The dialog ends only once confirmClose agrees; otherwise it stays open with its edits.
    if (confirmClose())
        QDialog::reject();
}

void winTags::closeEvent(QCloseEvent *event)
{
    // A shown dialog answers a close through reject(); a hidden one would close unasked.
    if (!isVisible() && !confirmClose()) {
        // Ignoring the event keeps the hidden window from closing.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- menu commands ----------------------------------------------------------------------------

void winTags::FileClose()
{
    // close() goes through closeEvent, which for a shown dialog reaches reject and so
    // confirmClose.
    close();
}

void winTags::FileSave()
{
    // click() does nothing while the button is disabled, so this command saves only when there are
    // unsaved edits.
    butSave->click();
}

void winTags::EditorsTagsReference()
{
    // The reference is a child window so that it can be read while this modal window is open.
    winTagReference *reference = platform::WindowRegistry::get<winTagReference>();
    // setParent resets the window flags, so Qt::Window is passed along to keep the reference a
    // separate window rather than a widget embedded in this dialog.
    if (reference->parentWidget() != this)
        reference->setParent(this, reference->windowFlags() | Qt::Window);
    // init ignores the page name, so an empty one is enough.
    reference->init(QString());
}

QStringList winTags::menuHandlers() const
{
    // The same three commands are named in isMenuItemEnabled, enableMenuItems and menuAction, and
    // a new command has to be added to all four.
    return {QStringLiteral("FileClose"), QStringLiteral("FileSave"), QStringLiteral("EditorsTagsReference")};
}

bool winTags::isMenuItemEnabled(const QString &item) const
{
    if (item == QLatin1String("FileClose") || item == QLatin1String("EditorsTagsReference"))
        return true;
    // File > Save follows the Save button, so it is enabled only when there are unsaved edits.
    if (item == QLatin1String("FileSave"))
        return butSave->isEnabled();
    // Any item not named above is disabled.
    return false;
}

void winTags::enableMenuItems(MenuState &menus)
{
    menus.enable(QStringLiteral("FileClose"));
    menus.enable(QStringLiteral("EditorsTagsReference"));
    if (butSave->isEnabled())
        menus.enable(QStringLiteral("FileSave"));
}

bool winTags::menuAction(const QString &item)
{
    if (item == QLatin1String("FileClose")) {
        FileClose();
        return true;
    }
    if (item == QLatin1String("FileSave")) {
        FileSave();
        return true;
    }
    if (item == QLatin1String("EditorsTagsReference")) {
        EditorsTagsReference();
        return true;
    }
    // false tells the caller that this window did not handle the item.
    return false;
}
