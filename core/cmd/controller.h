// The command front end of a document: its undo and redo lists, and the calls that submit
// commands and macros to the process-wide command processor.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/typ/string.h"

// A list of owned commands; the most recent is at the back.
class CommandStack {
public:
    CommandStack() = default;
    virtual ~CommandStack() { Clear(); }
    CommandStack(const CommandStack&) = delete;
    CommandStack& operator=(const CommandStack&) = delete;

    void PushBack(std::unique_ptr<cmd_AbstractCommand> command);
    // Null when empty.
    std::unique_ptr<cmd_AbstractCommand> PopBack();
    // Destroys the commands front to back, then empties the list.
    void Clear();

    bool IsEmpty() const { return m_commands.empty(); }
    std::size_t GetCount() const { return m_commands.size(); }
    // The newest command; the list must not be empty.
    cmd_AbstractCommand& Back() const { return *m_commands.back(); }
    // Oldest first.
    std::vector<typ_String> GetNames() const;

private:
    std::vector<std::unique_ptr<cmd_AbstractCommand>> m_commands;
};

// One per document (or the application), destroyed with it together with every command on
// its lists (the redo list first). No limit is set on the lists' lengths.
class cmd_CommandController {
public:
    cmd_CommandController() = default;
    virtual ~cmd_CommandController() = default;
    cmd_CommandController(const cmd_CommandController&) = delete;
    cmd_CommandController& operator=(const cmd_CommandController&) = delete;

    // Hands the command to the processor, which owns it from then on; false when it failed.
    virtual bool Submit(std::unique_ptr<cmd_AbstractCommand> command);
    // Opens a macro of that name in the processor; commands submitted until EndMacro join it
    // unrun. Never throws.
    virtual void BeginMacro(typ_String name);
    virtual void CancelMacro();
    // Runs the open macro and files it in this controller's lists like one command.
    virtual bool EndMacro();

    // Moves the newest command of the undo list to the redo list after its Undo. An exception
    // from Undo reaches the caller, and the command stays where it was. Nothing when empty.
    void Undo();
    // Moves the newest command of the redo list to the undo list after its Do, likewise.
    void Redo();
    // Oldest first: the last name is the one Undo (Redo) takes next.
    std::vector<typ_String> GetUndoNames() const { return m_undoStack.GetNames(); }
    std::vector<typ_String> GetRedoNames() const { return m_redoStack.GetNames(); }

private:
    // Declared in this order so that the redo list is destroyed first.
    CommandStack m_undoStack;
    CommandStack m_redoStack;
};

// Base of the application-level controller.
class cmd_AppCommandController : public cmd_CommandController {};
