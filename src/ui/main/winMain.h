#pragma once

// The main window: the open world's home. Its title is the world's name. It shows and saves
// the general settings (table MiscData), edits the alignments and abilities, and opens the
// record editors through its toolbar and the Editors menu.
//
// The window owns the world's connection, Globals::db: init connects it, and closing the
// window closes every editor window first (any may refuse), then writes the settings, commits
// and closes the connection. A window that never opened a world closes without touching any
// database.

#include "app/MenuTarget.h"
#include "platform/Database.h"
#include "store/World.h"

#include <QMainWindow>
#include <QVector>

#include <memory>

class ListBox;
class MainToolbar;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class WorldHistory;

class winMain : public QMainWindow, public MenuTarget
{
    Q_OBJECT
public:
    explicit winMain(QWidget *parent = nullptr);
    ~winMain() override;

    // Opens the world in folder: sets the title, connects Globals::db to its "Database.wkdb"
    // and fills the window, then shows it. When the database cannot be connected it shows
    // "Could not connect to database." and gives false; the window then holds no world.
    // Unsaved changes of an earlier run are offered first: restored, discarded, or (Not Now,
    // Escape, a termination request) kept for the next opening, and then init gives false
    // with restoreDeferred() true.
    bool init(const QString &folder);
    // True when the last init left the world closed because its unsaved changes from an
    // earlier run were neither restored nor discarded.
    bool restoreDeferred() const { return m_restoreDeferred; }
    // The world folder this window shows ("" before init).
    QString folder() const { return m_folder; }
    // True while this window holds the open world's connection.
    bool hasWorld() const;

    // Fills the window from the database.
    void ShowGeneral();
    // Writes the settings that differ from what MiscData holds (and the one under the key
    // changed in any case), without a commit; false when a write failed. Settings changes are
    // written at once, so that the world's journal holds them like every other edit.
    bool storeSettings(const QString &changed = QString());
    // Writes what is left of the settings (storeSettings), commits every pending change of the
    // connection and clears the modified mark. When the commit fails the mark stays, the edits stay pending
    // (or, when the engine discarded them, the lists are reloaded from the file) and, when
    // report is true, a message says what happened.
    platform::Database::CommitResult SaveWorld(bool report = true);

    // The ability form's values as the world stores them.
    store::Values abilityValues() const;
    // The world's ability names in the order of the open main window's lstAbilities; without
    // a main window (an editor opened on its own), the table Abilities in the same order.
    static QStringList abilityNames();

    // Opens the editor window with that title ("Races", "Equipment", ...).
    void openEditor(const QString &title);

    // MenuTarget: File > Publish and the editor items.
    QStringList menuHandlers() const override;
    void enableMenuItems(MenuState &menus) override;
    bool menuAction(const QString &item) override;

    // True while ShowGeneral loads the window: settings changes then do not mark it modified.
    bool init_ = false;

    // General settings.
    QLineEdit *fldVersion;
    QLineEdit *fldAbilityBonusLevel;
    QLineEdit *fldAbilityBonusValue;
    QComboBox *popAbilStart;
    QComboBox *popAbilIncrease;
    QComboBox *popAbilEvery;
    QVector<QComboBox *> spellStart; // spellStart_0 .. spellStart_9
    QVector<QComboBox *> spellInc;   // spellInc_0 .. spellInc_9
    QPushButton *butSaveChanges;

    // Alignments.
    ListBox *lstAlignments;
    QLineEdit *fldAlignment;
    QPushButton *addAlignment;
    // Renames the selected alignment to the text of fldAlignment.
    QPushButton *renameAlignment;
    QPushButton *deleteAlignment;
    QTimer *alignmentTimer;

    // Abilities.
    ListBox *lstAbilities;
    QLineEdit *fldAbilName;
    QLineEdit *fldDescription;
    QListWidget *lstAppliesTo;
    QPushButton *butAbilUpdate;
    QPushButton *butAddAbil;
    QPushButton *butAbilDelete;
    QTimer *abilitiesTimer;

    MainToolbar *toolbar;

Q_SIGNALS:
    // The window closed and its world with it (settings saved, connection closed).
    void worldClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildGeneral();
    QWidget *buildAlignments();
    QWidget *buildAbilities();
    void connectSettings();
    // A settings control changed: marks the window modified and writes the setting under key.
    void settingsChanged(const QString &key);

    // Alignments and abilities (winMainLists.cpp).
    void setupLists();
    void loadAlignments();
    void loadAbilities();
    void fldAlignment_TextChange();
    void addAlignment_Action();
    void renameAlignment_Action();
    void deleteAlignment_Action();
    bool lstAlignments_DragReorderRows();
    void alignmentTimer_Action();
    void lstAbilities_Change();
    void fldAbilName_TextChange();
    void butAbilUpdate_Action();
    void butAddAbil_Action();
    void butAbilDelete_Action();
    bool lstAbilities_DragReorderRows();
    void abilitiesTimer_Action();
    bool refuseName(const QString &name);
    // Deletes the list's selected row from the table after the delete question (note: shown
    // with the question when other records name the row). A delete the world refuses is said
    // and leaves the list as it was.
    void deleteSelectedRow(ListBox *list, const QString &table, const QString &question, const QString &note);

    // Closing: every editor window first, then the world.
    bool closeEditorWindows();
    bool finishWorld();
    void releaseWorld();
    QString commitProblem(platform::Database::CommitResult result) const;
    QString commitDetail(platform::Database::CommitResult result) const;
    QString worldName() const;

    QString m_folder;
    // The open world, which owns its connection; m_db is that connection, for reading.
    std::unique_ptr<store::World> m_world;
    // The steps since the world was opened; its clean state is the last save.
    std::unique_ptr<WorldHistory> m_history;
    platform::Database *m_db = nullptr;
    bool m_restoreDeferred = false;
};
