#pragma once

// The main window's toolbar: ten buttons with icons, captions and help texts that open the
// record editors, the "Equipment" button with its menu of "Weapons", "Armor" and "Misc.", and a
// contextual menu that switches between icon and text, icon only and text only.
//
// A button whose editor the application does not offer stays disabled. The owner enables the
// whole bar while its window is active.

#include <QHash>
#include <QToolBar>

class QActionGroup;
class QMenu;
class QToolButton;

class MainToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolbar(QWidget *parent = nullptr);

    // The button action with that caption ("Races", "Equipment"), or the equipment menu's item
    // ("Weapons", "Armor", "Misc.").
    QAction *button(const QString &caption) const;
    QToolButton *equipmentButton() const;
    QMenu *equipmentMenu() const { return m_equipmentMenu; }
    // The contextual menu and its three choices.
    QMenu *displayMenu() const { return m_displayMenu; }

    // Enables each button whose editor is offered.
    void updateAvailable();
    void setDisplay(Qt::ToolButtonStyle style);

Q_SIGNALS:
    // A button or menu item asks for the editor window with that title.
    void openEditor(const QString &title);

private:
    QAction *addEditorButton(const QString &caption, const QString &help, const QString &title);

    QHash<QString, QAction *> m_buttons;        // caption -> action
    QHash<QAction *, QString> m_titles;         // action -> window title
    QAction *m_equipment = nullptr;
    QMenu *m_equipmentMenu = nullptr;
    QMenu *m_displayMenu = nullptr;
    QActionGroup *m_displayGroup = nullptr;
};
