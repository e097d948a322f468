#pragma once

// The history of the open world: every operation since the world was opened is one step, named
// by its change set's label ("Rename Elf to Sylph"), and Undo and Redo move the world along the
// steps by playing a step's change set backwards or forwards (World::undoStep, redoStep).
//
// The steps are held in a QUndoStack, whose commands do nothing by themselves: the world is
// moved first, one step at a time, and the stack's index follows each step that was done, so
// that a refused undo (a world that cannot be written, a row changed since by something
// outside the history) leaves the world and the index where they were. Before a step is undone
// or redone, every editor holding unsaved edits of a record the step changes is asked first.
//
// The main window owns the history next to its world: opening another world or closing it ends
// it. The stack's clean state is the state of the last save, which the modified mark follows.

#include "store/ChangeSet.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

namespace store {
class World;
}

class WorldHistory : public QObject
{
    Q_OBJECT
public:
    // Records every operation of world from now on; the state now is the clean one.
    explicit WorldHistory(store::World *world, QObject *parent = nullptr);
    ~WorldHistory() override;
    WorldHistory(const WorldHistory &) = delete;
    WorldHistory &operator=(const WorldHistory &) = delete;

    // The history of the open world, or nullptr when none is open.
    static WorldHistory *current();

    QUndoStack *stack() { return &m_stack; }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    // The labels of the steps Undo and Redo would take ("Rename Elf to Sylph").
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }

    // Undoes or redoes one step; false when there was none, the user cancelled or the world
    // refused (its message shown).
    bool undo();
    bool redo();
    // Moves the world to the state after the first index steps, one step at a time; stops at
    // the first step refused or cancelled. Gives true when the world got there.
    bool moveTo(int index);

    // Whether operations become steps (on by default; off only for measuring what it costs).
    void setRecording(bool on) { m_recording = on; }
    // The world was saved: its state now is the clean one.
    void markSaved() { m_stack.setClean(); }

private:
    void record(const store::ChangeSet &changes);
    // Every editor holding unsaved edits of a record the step changes settles them; false when
    // one cancelled or stored them (a step of its own, which ends the move).
    bool settleEdits(const store::ChangeSet &step);

    store::World *m_world;
    QUndoStack m_stack;
    bool m_recording = true;
    bool m_moving = false;
};
