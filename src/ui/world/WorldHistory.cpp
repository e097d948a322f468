/*
 * Keeps the undo history of a world. While recording, each change set the world reports becomes a
 * step on a QUndoStack, and undo, redo and moveTo walk the world along those steps one at a time.
 * Each step first lets open record editors settle their unsaved edits, then asks the world to play
 * the change set backwards or forwards. The stack's index moves only after the world accepts the
 * step. g_current points at the latest history built, so windows can reach it through current().
 */
#include "ui/world/WorldHistory.h"

#include "platform/Dialogs.h"
#include "store/World.h"
#include "ui/editors/RecordEditor.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QUndoCommand>
#include <QWidget>

namespace {

// Each constructor sets this, and only the destructor of the history it points at clears it.
WorldHistory *g_current = nullptr;

// One operation of the world. Its undo and redo do nothing: the history moves the world before
// it moves the stack, so that a step the world refuses leaves the stack where it is.
class WorldStep : public QUndoCommand
{
public:
    explicit WorldStep(const store::ChangeSet &changes)
        : QUndoCommand(changes.label)
        , m_changes(changes)
    {
    }
    const store::ChangeSet &changes() const { return m_changes; }
    void undo() override {}
    void redo() override {}

private:
    store::ChangeSet m_changes;
};

} // namespace

WorldHistory::WorldHistory(store::World *world, QObject *parent)
    : QObject(parent)
    , m_world(world)
{
    g_current = this;
    connect(world, &store::World::changed, this, &WorldHistory::record);
}

WorldHistory::~WorldHistory()
{
    if (g_current == this)
        g_current = nullptr;
}

WorldHistory *WorldHistory::current()
{
    return g_current;
}

void WorldHistory::record(const store::ChangeSet &changes)
{
    // An undo or redo moves along the steps; it is not one.
    if (!m_recording || changes.replayed || changes.isEmpty())
        return;
    // push calls WorldStep::redo, which does nothing because the world has already made the
    // change. As with any QUndoStack, steps above the current index are dropped.
    m_stack.push(new WorldStep(changes));
}

bool WorldHistory::undo()
{
    return canUndo() && moveTo(m_stack.index() - 1);
}

bool WorldHistory::redo()
{
    return canRedo() && moveTo(m_stack.index() + 1);
}

bool WorldHistory::moveTo(int index)
{
    // m_moving blocks a move from starting inside another. index == count() is valid: it is the
    // state after every step.
    if (m_moving || index < 0 || index > m_stack.count())
        return false;
    const QScopedValueRollback<bool> moving(m_moving, true);
    while (m_stack.index() != index) {
        const int at = m_stack.index();
        const bool back = index < at;
        // Going back undoes the command just below the index, and going forward redoes the one at
        // it. From index 3, back uses command 2 and leaves the index at 2.
        const auto *step = static_cast<const WorldStep *>(m_stack.command(back ? at - 1 : at));
        // An editor that stores its edits pushes a step of its own and moves the index, so the
        // planned step no longer applies and the move stops.
        if (!settleEdits(step->changes()) || m_stack.index() != at)
            return false;
        const store::Outcome outcome = back ? m_world->undoStep(step->changes()) : m_world->redoStep(step->changes());
        if (!outcome) {
            // Steps already taken in a multi-step move stay done; only the refused step and those
            // after it are left.
            platform::MsgBox(outcome.message);
            return false;
        }
        m_stack.setIndex(back ? at - 1 : at + 1);
    }
    return true;
}

bool WorldHistory::settleEdits(const store::ChangeSet &step)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *editor = qobject_cast<RecordEditor *>(w);
        if (editor && !editor->settleEditsBefore(step))
            return false;
    }
    return true;
}
