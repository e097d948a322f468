/*
 * The main window of one open world: it builds the general settings, the ability bonus table, the
 * bonus-spell grid and the alignment and ability panels, then binds them to a world's database.
 * init opens a world folder, connects its database, offers to restore or discard journalled
 * changes and fills the controls through ShowGeneral, which sets init_ so that the controls' own
 * change signals write nothing back. Each later edit of a setting is written to the world at once
 * by storeSettings; SaveWorld commits, and the undo history's clean state drives the modified
 * mark. Closing first closes the other top-level windows, then finishWorld saves or asks until the
 * user decides, and releaseWorld clears the shared Globals pointers.
 */
#include "ui/main/winMain.h"

#include "store/World.h"
#include "ui/editors/WorldChanges.h"

#include "app/Editors.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "store/StoredForms.h"
#include "ui/GlobalsUi.h"
#include "ui/controls/Accessibility.h"
#include "ui/controls/ListBox.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ToolbarIcons.h"
#include "ui/world/WorldHistory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// A pop-up menu of short numbers ("--", "-10" ... "40"), as wide as its widest item. Qt measures
// every item whenever a layout asks a pop-up for its size; for the twenty-three pop-ups of the
// window, a thousand and more items, that took a tenth of the start-up. The digits of a font
// are of one width, so the longest items are the widest, and only they are measured, once.
class NumberPopup : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Measured once and cached in m_hint. A first pass finds the greatest item length in
    // characters, and a second measures only the items of that length. For numbers(-10, 10) only
    // "-10" has three characters, so one item is measured. For "--" plus 1 to 40, the measured
    // items are "--" and "10" to "40", 32 of 41.
    QSize sizeHint() const override
    {
        if (!m_hint.isValid()) {
            qsizetype longest = 0;
            for (int i = 0; i < count(); ++i)
                longest = qMax(longest, itemText(i).size());
            const QFontMetrics metrics = fontMetrics();
            int width = 0;
            for (int i = 0; i < count(); ++i) {
                if (itemText(i).size() == longest)
                    width = qMax(width, metrics.boundingRect(itemText(i)).width());
            }
            QStyleOptionComboBox option;
            initStyleOption(&option);
            // The text box is the widest item by the font's line height, rounded up and never
            // below 14, plus 2; the style then adds the frame and the arrow.
            const QSize text(width, qMax(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
            m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
        }
        return m_hint;
    }
    // Returning the full hint keeps layouts from squeezing a pop-up below its widest number.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // A new font or style changes the measure, so the cache is emptied and the next sizeHint
    // computes it again.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hint = QSize();
        QComboBox::changeEvent(event);
    }

private:
    // Mutable because the const sizeHint fills it; an invalid size means not yet measured.
    mutable QSize m_hint;
};

// Pop-ups are made before connectSettings runs, so selecting the first item here sends no
// settingsChanged.
QComboBox *makePopup(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *popup = new NumberPopup(parent);
    popup->setObjectName(name);
    popup->addItems(items);
    popup->setCurrentIndex(0);
    return popup;
}

// Both ends are included: numbers(1, 10) gives ten items, and a from above to gives an empty list.
QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << QString::number(i);
    return list;
}

QLineEdit *makeField(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The order matters: the build methods create every control that connectSettings and setupLists
// then connect, so connecting first would work on null pointers. The "[*]" title is where Qt draws
// the modified mark until init puts the world's name before it.
winMain::winMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("winMain"));
    Accessibility::install();
    setWindowTitle(QStringLiteral("[*]"));

    toolbar = new MainToolbar(this);
    addToolBar(Qt::TopToolBarArea, toolbar);
    // Toolbar buttons only name an editor; opening it goes through openEditor.
    connect(toolbar, &MainToolbar::openEditor, this, &winMain::openEditor);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(10);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(14);

    // Left: the general settings and the alignments; right: the abilities.
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(buildGeneral());
    // The alignments box takes the left column's spare height; the abilities box takes all spare
    // width (stretch 1 against the left column's 0).
    left->addWidget(buildAlignments(), 1);
    columns->addLayout(left, 0);
    columns->addWidget(buildAbilities(), 1);
    outer->addLayout(columns, 1);

    auto *saveRow = new QHBoxLayout;
    auto *note = new QLabel(QStringLiteral("To reorder Alignments or Abilities, drag-n-drop within the list box."),
                            central);
    note->setObjectName(QStringLiteral("lblReorderNote"));
    // The note takes the palette's placeholder colour so that it reads as a hint, not as a
    // caption.
    QPalette notePalette = note->palette();
    notePalette.setColor(QPalette::WindowText, notePalette.color(QPalette::PlaceholderText));
    note->setPalette(notePalette);
    butSaveChanges = makeButton(central, QStringLiteral("butSaveChanges"), QStringLiteral("Save Changes"));
    saveRow->addWidget(note, 1);
    saveRow->addWidget(butSaveChanges);
    outer->addLayout(saveRow);
    setCentralWidget(central);

    // Both timers are single-shot at 10 ms, so starting one again before it fires pushes its one
    // timeout back rather than queueing another.
    alignmentTimer = new QTimer(this);
    alignmentTimer->setObjectName(QStringLiteral("alignmentTimer"));
    alignmentTimer->setInterval(10);
    alignmentTimer->setSingleShot(true);
    abilitiesTimer = new QTimer(this);
    abilitiesTimer->setObjectName(QStringLiteral("abilitiesTimer"));
    abilitiesTimer->setInterval(10);
    abilitiesTimer->setSingleShot(true);

    connectSettings();
    setupLists();
    connect(butSaveChanges, &QPushButton::clicked, this, [this] { SaveWorld(); });

    // The window takes the application's icon.
    resize(1100, 700);
}

winMain::~winMain()
{
    // Normally the close event has saved and released the world already; a window destroyed
    // without closing still keeps what was done.
    if (hasWorld()) {
        // No message box while the window is being destroyed, so failures are not reported.
        SaveWorld(false);
        // Clears the shared Globals so nothing keeps using a closed database.
        releaseWorld();
    }
}

// Returns a plain container with the General form, the bonus heading, the bonus table and the
// bonus-spell grid stacked in that order.
QWidget *winMain::buildGeneral()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *general = new QGroupBox(QStringLiteral("General"), box);
    general->setObjectName(QStringLiteral("grpGeneral"));
    auto *form = new QFormLayout(general);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fldVersion = makeField(general, QStringLiteral("fldVersion"));
    fldAbilityBonusLevel = makeField(general, QStringLiteral("fldAbilityBonusLevel"));
    fldAbilityBonusValue = makeField(general, QStringLiteral("fldAbilityBonusValue"));
    // The two bonus fields hold short numbers, so they are capped at 80 pixels while the version
    // field grows.
    fldAbilityBonusLevel->setMaximumWidth(80);
    fldAbilityBonusValue->setMaximumWidth(80);
    form->addRow(QStringLiteral("Version:"), fldVersion);
    form->addRow(QStringLiteral("Ability Bonus Level:"), fldAbilityBonusLevel);
    form->addRow(QStringLiteral("Ability Bonus Value:"), fldAbilityBonusValue);
    layout->addWidget(general);

    auto *heading = new QLabel(QStringLiteral("Ability Bonuses"), box);
    heading->setObjectName(QStringLiteral("lblAbilityBonuses"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // Bold and one tenth larger than the window's font, so it heads the two boxes below it.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.1);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto *table = new QGroupBox(QStringLiteral("Bonus Table"), box);
    table->setObjectName(QStringLiteral("grpBonusTable"));
    auto *sentence = new QHBoxLayout(table);
    // Start runs from -10 to 10, the increase and the step from 1 to 10. The three are stored
    // together as the one "abilityModifier" row, in this order.
    popAbilStart = makePopup(table, QStringLiteral("popAbilStart"), numbers(-10, 10));
    popAbilIncrease = makePopup(table, QStringLiteral("popAbilIncrease"), numbers(1, 10));
    popAbilEvery = makePopup(table, QStringLiteral("popAbilEvery"), numbers(1, 10));
    // The pop-ups stand inside a sentence; each is named by its part of it.
    popAbilStart->setAccessibleName(QStringLiteral("Lowest Modifier"));
    popAbilIncrease->setAccessibleName(QStringLiteral("Modifier Increase"));
    popAbilEvery->setAccessibleName(QStringLiteral("Points per Increase"));
    sentence->addWidget(new QLabel(QStringLiteral("The lowest modifier starts at"), table));
    sentence->addWidget(popAbilStart);
    sentence->addWidget(new QLabel(QStringLiteral("and increases by"), table));
    sentence->addWidget(popAbilIncrease);
    sentence->addWidget(new QLabel(QStringLiteral("every"), table));
    sentence->addWidget(popAbilEvery);
    sentence->addWidget(new QLabel(QStringLiteral("points"), table));
    sentence->addStretch(1);
    layout->addWidget(table);

    auto *spells = new QGroupBox(QStringLiteral("Bonus Spells"), box);
    spells->setObjectName(QStringLiteral("grpBonusSpells"));
    auto *grid = new QGridLayout(spells);
    grid->setHorizontalSpacing(4);
    grid->addWidget(new QLabel(QStringLiteral("Start"), spells), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Inc."), spells), 2, 0);
    // "--" leads both lists, so each spell pop-up begins on "--" after makePopup selects its first
    // item.
    const QStringList startItems = QStringList{QStringLiteral("--")} + numbers(1, 40);
    const QStringList incItems = QStringList{QStringLiteral("--")} + numbers(1, 20);
    // Row 0 holds the level headings, row 1 the start pop-ups and row 2 the increase pop-ups;
    // column 0 holds the row captions, so level i sits in column i + 1.
    for (int i = 0; i < 10; ++i) {
        auto *label = new QLabel(QStringLiteral("Lev ") + QString::number(i), spells);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, i + 1);
        QComboBox *start = makePopup(spells, QStringLiteral("spellStart_") + QString::number(i), startItems);
        QComboBox *inc = makePopup(spells, QStringLiteral("spellInc_") + QString::number(i), incItems);
        // Named by the group, the column heading and the row caption a sighted user reads.
        start->setAccessibleName(QStringLiteral("Bonus Spells, Level %1, Start").arg(i));
        inc->setAccessibleName(QStringLiteral("Bonus Spells, Level %1, Increase").arg(i));
        // The spell level is kept on each pop-up as its "index" property, besides its place in
        // spellStart and spellInc.
        start->setProperty("index", i);
        inc->setProperty("index", i);
        // spellStart[i] and spellInc[i] are spell level i; ShowGeneral and storeSettings index
        // both lists from 0 to 9 and need all ten entries.
        spellStart << start;
        spellInc << inc;
        grid->addWidget(start, 1, i + 1);
        grid->addWidget(inc, 2, i + 1);
    }
    layout->addWidget(spells);
    return box;
}

QWidget *winMain::buildAlignments()
{
    auto *box = new QGroupBox(QStringLiteral("Alignments"), this);
    box->setObjectName(QStringLiteral("grpAlignments"));
    auto *layout = new QVBoxLayout(box);
    // The list fills the box's height; the entry field and its three buttons stay in one row below
    // it.
    lstAlignments = new ListBox(box);
    lstAlignments->setObjectName(QStringLiteral("lstAlignments"));
    lstAlignments->setAccessibleName(QStringLiteral("Alignments"));
    layout->addWidget(lstAlignments, 1);
    auto *row = new QHBoxLayout;
    fldAlignment = makeField(box, QStringLiteral("fldAlignment"));
    fldAlignment->setAccessibleName(QStringLiteral("Alignment"));
    addAlignment = makeButton(box, QStringLiteral("addAlignment"), QStringLiteral("Add"));
    renameAlignment = makeButton(box, QStringLiteral("renameAlignment"), QStringLiteral("Rename"));
    deleteAlignment = makeButton(box, QStringLiteral("deleteAlignment"), QStringLiteral("Delete"));
    row->addWidget(fldAlignment, 1);
    row->addWidget(addAlignment);
    row->addWidget(renameAlignment);
    row->addWidget(deleteAlignment);
    layout->addLayout(row);
    return box;
}

// A grid with the list spanning rows 0 and 1 of column 0, the name and description form at row 0
// and the target list at row 1 of column 1, and the buttons across both columns in row 2. Columns
// share spare width 2 to 3; only row 1 stretches.
QWidget *winMain::buildAbilities()
{
    auto *box = new QGroupBox(QStringLiteral("Abilities"), this);
    box->setObjectName(QStringLiteral("grpAbilities"));
    auto *layout = new QGridLayout(box);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);

    lstAbilities = new ListBox(box);
    lstAbilities->setObjectName(QStringLiteral("lstAbilities"));
    lstAbilities->setAccessibleName(QStringLiteral("Abilities"));
    layout->addWidget(lstAbilities, 0, 0, 2, 1);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fldAbilName = makeField(box, QStringLiteral("fldAbilName"));
    fldDescription = makeField(box, QStringLiteral("fldDescription"));
    form->addRow(QStringLiteral("Name"), fldAbilName);
    form->addRow(QStringLiteral("Description"), fldDescription);
    layout->addLayout(form, 0, 1);

    auto *applies = new QVBoxLayout;
    applies->setSpacing(4);
    auto *appliesCaption = new QLabel(QStringLiteral("Bonus Applies To"), box);
    applies->addWidget(appliesCaption);
    lstAppliesTo = new QListWidget(box);
    appliesCaption->setBuddy(lstAppliesTo);
    // A list of the toolkit's own is named by neither its caption nor its buddy.
    lstAppliesTo->setAccessibleName(appliesCaption->text());
    lstAppliesTo->setObjectName(QStringLiteral("lstAppliesTo"));
    // MultiSelection toggles an item on each click without modifier keys, so one bonus can apply
    // to several targets.
    lstAppliesTo->setSelectionMode(QAbstractItemView::MultiSelection);
    lstAppliesTo->addItems({QStringLiteral("Nothing"), QStringLiteral("Hit Points"), QStringLiteral("Fortitude Saves"),
                            QStringLiteral("Range Attacks"), QStringLiteral("Armor Class"),
                            QStringLiteral("Reflex Saves"), QStringLiteral("# Languages"),
                            QStringLiteral("Skill Points"), QStringLiteral("Melee Attack"),
                            QStringLiteral("Melee Damage"), QStringLiteral("Will Save")});
    applies->addWidget(lstAppliesTo, 1);
    layout->addLayout(applies, 1, 1);

    auto *buttons = new QHBoxLayout;
    butAbilUpdate = makeButton(box, QStringLiteral("butAbilUpdate"), QStringLiteral("Update"));
    butAddAbil = makeButton(box, QStringLiteral("butAddAbil"), QStringLiteral("Add"));
    butAbilDelete = makeButton(box, QStringLiteral("butAbilDelete"), QStringLiteral("Delete"));
    buttons->addStretch(1);
    buttons->addWidget(butAbilUpdate);
    buttons->addWidget(butAddAbil);
    buttons->addWidget(butAbilDelete);
    layout->addLayout(buttons, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
    return box;
}

// Must run after buildGeneral has filled spellStart and spellInc; run earlier, the spell pop-ups
// would stay unconnected. Every keystroke in a field and every index change of a pop-up calls
// settingsChanged with the name of the stored row it belongs to.
void winMain::connectSettings()
{
    // Each control with the MiscData key it is stored under.
    const QList<std::pair<QLineEdit *, const char *>> fields{{fldVersion, "version"},
                                                             {fldAbilityBonusLevel, "abilityBonusLevel"},
                                                             {fldAbilityBonusValue, "abilityBonusValue"}};
    for (const auto &f : fields)
        connect(f.first, &QLineEdit::textChanged, this,
                [this, key = f.second] { settingsChanged(QLatin1String(key)); });
    // The three bonus-table pop-ups share one row, as do all twenty spell pop-ups, so any of them
    // names the whole row as changed.
    QList<std::pair<QComboBox *, const char *>> popups{{popAbilStart, "abilityModifier"},
                                                       {popAbilIncrease, "abilityModifier"},
                                                       {popAbilEvery, "abilityModifier"}};
    for (QComboBox *popup : std::as_const(spellStart))
        popups.append({popup, "bonusSpells"});
    for (QComboBox *popup : std::as_const(spellInc))
        popups.append({popup, "bonusSpells"});
    for (const auto &p : std::as_const(popups))
        connect(p.first, &QComboBox::currentIndexChanged, this,
                [this, key = p.second] { settingsChanged(QLatin1String(key)); });
}

void winMain::settingsChanged(const QString &key)
{
    // Set while ShowGeneral or a rolled-back save loads the controls; without it each loaded value
    // would be written straight back and mark the window modified.
    if (init_)
        return;
    // The mark is set even with no world or a read-only one, where nothing is stored, so the
    // window shows an edit that is not yet saved.
    CarbonDeclares::SetWindowModified(this, true);
    // Written at once, like every other edit, so that the world's journal of unsaved changes
    // holds it from now on (a crash, a full disk at the save); the save commits it.
    if (hasWorld() && !m_db->isReadOnly())
        storeSettings(key);
}

// ---------------------------------------------------------------------------------------------
// Opening, loading and saving

bool winMain::hasWorld() const
{
    // Both must hold: m_db is null after releaseWorld, and a database that failed Connect is not
    // connected.
    return m_db && m_db->isConnected();
}

// Returns true only with the world connected and shown. The path is cleaned before its last part
// becomes the name: "/worlds/North/" becomes "/worlds/North", whose name is "North".
bool winMain::init(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    m_folder = clean;
    const QString world = QFileInfo(clean).fileName();
    setWindowTitle(world + QStringLiteral("[*]"));
    CarbonDeclares::SetWindowModified(this, false);

    // The database file is always "Database.wkdb" inside the world's folder.
    Globals::dbFile = QDir(clean).filePath(QStringLiteral("Database.wkdb"));
    // The world and its database are published in Globals before Connect, and releaseWorld
    // withdraws them if the connection fails.
    m_world = std::make_unique<store::World>();
    m_db = &m_world->database();
    Globals::world = m_world.get();
    Globals::db = m_db;
    WorldChanges::follow(m_world.get());
    // The modified mark follows the history: undone back to the last save, it goes.
    m_history = std::make_unique<WorldHistory>(m_world.get());
    // The undo stack's clean state decides the mark: undoing back to the last save clears it, and
    // any step away from there sets it.
    connect(m_history->stack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { CarbonDeclares::SetWindowModified(this, !clean); });
    // The window shows its own edits as it makes them; an undo or redo of its settings,
    // alignments or abilities is shown from the world.
    connect(m_world.get(), &store::World::changed, this, [this](const store::ChangeSet &changes) {
        // Only replayed changes reload the controls; ShowGeneral sets init_, so the reload itself
        // writes nothing back.
        if (changes.replayed
            && (changes.touches(QStringLiteral("MiscData")) || changes.touches(QStringLiteral("Alignments"))
                || changes.touches(QStringLiteral("Abilities"))))
            ShowGeneral();
    });
    // The problem and the error text are read before releaseWorld, which closes the database and
    // nulls m_db.
    if (!m_db->Connect(Globals::dbFile)) {
        const platform::Database::OpenProblem problem = m_db->openProblem();
        const QString reason = m_db->lastError();
        releaseWorld();
        QString text = QStringLiteral("Could not connect to database.");
        if (problem == platform::Database::OpenProblem::InUse)
            text = QStringLiteral("The world ") + world
                   + QStringLiteral(" is in use: another copy of Wendrel d20 is editing it. It can be opened here once "
                                    "that copy has closed it.");
        else if (problem == platform::Database::OpenProblem::Damaged)
            text = QStringLiteral("The world ") + world
                   + QStringLiteral(" is damaged and cannot be opened. Nothing has been written into it.");
        platform::ErrorBox(text, platform::worldDetail(world, reason));
        return false;
    }
    // A read-only world still opens after the warning: settingsChanged stores nothing into it and
    // SaveWorld refuses to commit.
    if (m_db->isReadOnly())
        platform::ErrorBox(QStringLiteral("The world ") + world
                               + QStringLiteral(" can only be read. Changes made to it cannot be saved."),
                           platform::worldDetail(world, m_db->lastError()));
    // m_restoreDeferred is reset on every call and is true only after the Not Now path below has
    // run.
    bool restored = false;
    m_restoreDeferred = false;
    if (m_db->hasRecoverableChanges()) {
        // Writes of an earlier run that ended without saving (a crash, a power cut).
        int answer = platform::Choose(QStringLiteral("Restore the changes made to ") + world
                                          + QStringLiteral(" since it was last saved?"),
                                      QStringLiteral("Discard deletes them for good. Not Now leaves the world closed "
                                                     "and keeps them; they are offered again when it is next opened."),
                                      {QStringLiteral("Restore"), QStringLiteral("Discard"),
                                       QStringLiteral("Not Now")});
        // Only an answer given by the user decides: a question closed by a termination request
        // (or by Escape) keeps the changes for the next opening.
        if (platform::isEnding())
            answer = platform::kCancel;
        // kYes runs restoreRecovered, kNo deletes the journal, and any other answer, the kCancel
        // forced above included, closes the world with its journal untouched.
        if (answer == platform::kYes) {
            restored = bool(m_world->restoreRecovered());
            // A failed restore still opens the world, without the modified mark.
            if (!restored)
                platform::ErrorBox(QStringLiteral("The changes made to ") + world
                                       + QStringLiteral(" since it was last saved could not be restored."),
                                   platform::worldDetail(world, m_db->lastError()));
        } else if (answer == platform::kNo) {
            m_db->DiscardRecoverable();
        } else {
            // Closed without a write, so the journal stays as it is.
            releaseWorld();
            m_restoreDeferred = true;
            return false;
        }
    }
    // Loads the controls only after the journal question is settled, so a restore is shown.
    ShowGeneral();
    // Restored changes are pending until the user saves or discards them.
    CarbonDeclares::SetWindowModified(this, restored);
    show();
    raise();
    activateWindow();
    return true;
}

// Reads each miscdata row and sets the matching controls. Keys match without regard to case, and
// unknown keys are skipped. A missing part reads as an empty string, because QStringList::value
// returns one past the list's end. For "abilityModifier" "-2,1,2", start shows -2, the increase 1
// and the step 2.
void winMain::ShowGeneral()
{
    if (!hasWorld())
        return;
    init_ = true;
    auto rs = m_db->SQLSelect(QStringLiteral("select * from miscdata"));
    for (; !rs->isEOF(); rs->MoveNext()) {
        const QString key = rs->Field(QStringLiteral("key")).StringValue();
        const QString value = rs->Field(QStringLiteral("value")).StringValue();
        auto is = [&key](const char *name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("abilityBonusLevel")) {
            fldAbilityBonusLevel->setText(value);
        } else if (is("abilityBonusValue")) {
            fldAbilityBonusValue->setText(value);
        } else if (is("version")) {
            fldVersion->setText(value);
        } else if (is("abilityModifier")) {
            const QStringList parts = StoredForms::readFields(value, QChar(StoredForms::kComma));
            Globals::SetPopup(popAbilStart, parts.value(0));
            Globals::SetPopup(popAbilIncrease, parts.value(1));
            Globals::SetPopup(popAbilEvery, parts.value(2));
        } else if (is("bonusSpells")) {
            // Ten "start,increase" pairs in a bar list, spell levels 0 to 9.
            const QStringList pairs = StoredForms::barItems(value);
            // A list of fewer than ten pairs gives the missing levels empty texts for SetPopup.
            for (int i = 0; i < 10; ++i) {
                const QStringList pair = StoredForms::readFields(pairs.value(i), QChar(StoredForms::kComma));
                Globals::SetPopup(spellStart[i], pair.value(0));
                Globals::SetPopup(spellInc[i], pair.value(1));
            }
        }
    }
    rs->Close();
    // The lists load last, still under init_, so their loading writes nothing either.
    loadAlignments();
    loadAbilities();
    init_ = false;
}

// Builds all five rows from the current controls on every call, in the shapes ShowGeneral reads
// back: comma fields for the bonus table, ten comma pairs joined into a bar list for the spells.
// changed passes along which row the edit belongs to.
bool winMain::storeSettings(const QString &changed)
{
    // The settings rows and what they store; a null text would be stored as NULL.
    auto text = [](const QString &v) { return v.isNull() ? QString(QLatin1String("")) : v; };
    const QChar comma(StoredForms::kComma);
    QStringList bonusSpells;
    for (int i = 0; i < 10; ++i)
        bonusSpells << StoredForms::writeFields({spellStart[i]->currentText(), spellInc[i]->currentText()}, comma);
    const QString abilityModifier = StoredForms::writeFields({popAbilStart->currentText(),
                                                              popAbilIncrease->currentText(),
                                                              popAbilEvery->currentText()},
                                                             comma);
    const store::Values settings{{QStringLiteral("version"), text(fldVersion->text())},
                                 {QStringLiteral("abilityBonusLevel"), text(fldAbilityBonusLevel->text())},
                                 {QStringLiteral("abilityBonusValue"), text(fldAbilityBonusValue->text())},
                                 {QStringLiteral("abilityModifier"), text(abilityModifier)},
                                 {QStringLiteral("bonusSpells"), text(StoredForms::barList(bonusSpells))}};
    // Returns whether the world accepted the rows; SaveWorld ignores this and commits anyway.
    return bool(m_world->storeSettings(settings, changed));
}

// Commits the world and returns how it went; report decides whether a failure is shown in a
// message box.
platform::Database::CommitResult winMain::SaveWorld(bool report)
{
    using Result = platform::Database::CommitResult;
    if (!hasWorld())
        return Result::NotConnected;
    if (m_db->isReadOnly()) {
        // Nothing can be stored: the mark stays, and the user hears why.
        if (report)
            platform::ErrorBox(commitProblem(Result::ReadOnly), commitDetail(Result::ReadOnly));
        return Result::ReadOnly;
    }
    // The controls' current values go in first, so the commit holds them even if no signal has
    // written them.
    storeSettings();
    const Result result = m_world->save();
    if (result == Result::Ok) {
        // Marks the undo history's current step as saved, so undoing back to here clears the mark
        // again.
        if (m_history)
            m_history->markSaved();
        CarbonDeclares::SetWindowModified(this, false);
        return result;
    }
    // Something was not stored: the mark stays until a save stores everything.
    CarbonDeclares::SetWindowModified(this, true);
    if (result == Result::RolledBack) {
        // What the lists show is no longer stored: show what is.
        const bool was = init_;
        init_ = true;
        loadAlignments();
        loadAbilities();
        init_ = was;
    }
    if (report)
        platform::ErrorBox(commitProblem(result), commitDetail(result));
    return result;
}

QString winMain::worldName() const
{
    // The name is read from the window title, which init set from the world's folder.
    return platform::windowTitle(this);
}

QString winMain::commitDetail(platform::Database::CommitResult result) const
{
    // With no database the reason is empty; for an Incomplete commit it is the list of failures,
    // one per line, in place of the last error.
    QString reason = m_db ? m_db->lastError() : QString();
    if (result == platform::Database::CommitResult::Incomplete && m_db)
        reason = m_db->lastCommitFailures().join(QLatin1Char('\n'));
    return platform::worldDetail(worldName(), reason);
}

QString winMain::commitProblem(platform::Database::CommitResult result) const
{
    const QString world = worldName();
    // ReadOnly, Incomplete and RolledBack have texts of their own; every other result gets the
    // general failure text.
    switch (result) {
    case platform::Database::CommitResult::ReadOnly:
        return QStringLiteral("The world ") + world + QStringLiteral(" can only be read, so it could not be saved.");
    case platform::Database::CommitResult::Incomplete:
        return QStringLiteral("The world ") + world
               + QStringLiteral(" was saved, but some changes could not be stored and are not in it. The details list "
                                "them.");
    case platform::Database::CommitResult::RolledBack:
        return QStringLiteral("The world ") + world
               + QStringLiteral(" could not be saved. The database discarded the changes made since the last save, so "
                                "those changes are lost. The lists now show what is stored.");
    default:
        return QStringLiteral("The world ") + world
               + QStringLiteral(
                   " could not be saved. Another program may be using its database, or the disk may be full. "
                   "Your changes are kept and have not been written; try saving again.");
    }
}

// ---------------------------------------------------------------------------------------------
// Closing

void winMain::closeEvent(QCloseEvent *event)
{
    // With no world the window closes at once, and worldClosed is not emitted.
    if (!hasWorld()) {
        // A window that holds no world has nothing to save.
        event->accept();
        return;
    }
    // Editor windows close before the save, so their own unsaved-changes questions come first. A
    // refusal from either step leaves the world open and connected.
    if (!closeEditorWindows() || !finishWorld()) {
        event->ignore();
        return;
    }
    releaseWorld();
    event->accept();
    // Emitted only once the world is released and the close accepted.
    Q_EMIT worldClosed();
}

bool winMain::closeEditorWindows()
{
    // Every other window of this world closes first, so that none outlives the connection.
    // A window that refuses (its unsaved-changes question answered Cancel) cancels the close.
    const auto windows = QApplication::topLevelWidgets();
    // The window itself, pop-ups, tooltips and the window named "NoWorldWindow" are passed over; a
    // hidden window is closed only if it is a MenuTarget.
    for (QWidget *w : windows) {
        if (w == this || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip
            || w->objectName() == QLatin1String("NoWorldWindow"))
            continue;
        const bool editor = dynamic_cast<MenuTarget *>(w) != nullptr;
        if (!w->isVisible() && !editor)
            continue;
        // Stops at the first window that refuses; windows closed before it stay closed.
        if (!w->close())
            return false;
    }
    return true;
}

bool winMain::finishWorld()
{
    using Result = platform::Database::CommitResult;
    // Ok or NotConnected closes, Incomplete closes after a message, ReadOnly closes with a message
    // only if there were edits, and every other result asks the user: Yes tries again, No closes
    // and Cancel keeps the world open.
    for (;;) {
        // Read before the save, because a successful save clears the mark.
        const bool modified = CarbonDeclares::GetWindowModified(this);
        const Result result = SaveWorld(false);
        if (result == Result::Ok || result == Result::NotConnected)
            return true;
        if (result == Result::Incomplete || result == Result::ReadOnly) {
            // Saved as far as it goes (or nothing to save into): the user hears what is missing.
            if (result == Result::Incomplete || modified)
                platform::ErrorBox(commitProblem(result), commitDetail(result));
            return true;
        }
        // The promise to offer the changes again holds only while the journal beside the world
        // holds them all.
        const QString onNo =
            m_db && m_db->journalComplete()
                ? QStringLiteral(
                      "Choose No to close the world: the changes that were not saved are offered again when it "
                      "is next opened.")
                : QStringLiteral("Choose No to close the world without them: the changes that were not saved could not "
                                 "be kept beside the world either, so they are lost.");
        const int answer = platform::MsgBox(commitProblem(result)
                                                + QStringLiteral("\n\nDo you want to try saving again? ") + onNo
                                                + QStringLiteral(" Choose Cancel to keep the world open."),
                                            platform::kYesNoCancel);
        if (answer == platform::kYes)
            continue;
        return answer == platform::kNo;
    }
}

// Closes the database, then drops the history before the world it was built on; m_db points into
// m_world, so it is nulled with it.
void winMain::releaseWorld()
{
    if (m_db)
        m_db->Close();
    // The Globals are cleared only when they point at this window's database, so a world published
    // by another window stays.
    if (Globals::db == m_db) {
        WorldChanges::follow(nullptr);
        Globals::world = nullptr;
        Globals::db = nullptr;
        Globals::dbFile.clear();
    }
    m_history.reset();
    m_world.reset();
    m_db = nullptr;
}

void winMain::changeEvent(QEvent *event)
{
    // The toolbar is enabled only while this window is active, and its buttons' availability is
    // refreshed at each activation change.
    if (event->type() == QEvent::ActivationChange) {
        toolbar->updateAvailable();
        toolbar->setEnabled(isActiveWindow());
    }
    QMainWindow::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Editors and menu commands

void winMain::openEditor(const QString &title)
{
    // Opening is left to Editors, by the editor's title.
    Editors::open(title);
}

QStringList winMain::menuHandlers() const
{
    // "FilePublish" plus every editor item are the menu items this window handles.
    return QStringList{QStringLiteral("FilePublish")} + Editors::editorItems();
}

void winMain::enableMenuItems(MenuState &menus)
{
    // Each item is enabled by whether Editors reports its editor available; "FilePublish" uses the
    // publish title.
    menus.enable(QStringLiteral("FilePublish"), Editors::available(Editors::publishTitle()));
    for (const QString &item : Editors::editorItems())
        menus.enable(item, Editors::available(Editors::titleForItem(item)));
}

// Returns false for an item that maps to no editor title; "FilePublish" returns what showPublish
// returns.
bool winMain::menuAction(const QString &item)
{
    if (item == QLatin1String("FilePublish"))
        return Editors::showPublish(this);
    const QString title = Editors::titleForItem(item);
    if (title.isEmpty())
        return false;
    openEditor(title);
    return true;
}
