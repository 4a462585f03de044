// The one process-wide executor of commands: it runs them, files them in the lists of the
// controller that submitted them, and holds the one open macro of the process.
#pragma once

#include <memory>

#include "core/cmd/command.h"

class CommandStack;

// Created on first use, destroyed at process exit with any open macro. Because the open macro
// lives here, there is one for the whole process, whichever controller opened it; EndMacro
// files it in the lists of the controller that ends it. Used on the user-interface thread.
class cmd_CommandProcessor {
public:
    static cmd_CommandProcessor& Instance();
    virtual ~cmd_CommandProcessor();
    cmd_CommandProcessor(const cmd_CommandProcessor&) = delete;
    cmd_CommandProcessor& operator=(const cmd_CommandProcessor&) = delete;

    // Destroys the open macro unrun; logs "No macro to Cancel" when there is none.
    virtual void CancelMacro();
    // Closes the open macro and executes it; logs "No macro to Execute" and answers false when
    // there is none.
    virtual bool EndMacro(CommandStack& undo, CommandStack& redo);
    // An open macro is destroyed unrun, with a warning, before the new one opens.
    virtual void BeginMacro(std::unique_ptr<cmd_MacroCommand> macro);
    // Inside an open macro adds the command to it unrun and answers true. Otherwise logs
    // "Cmd ==> <name>" at level 8, runs Do and files the command by its type after Do:
    // ctNoChange is destroyed, ctUndoable goes on the undo list and empties the redo list,
    // ctNoUndo empties both lists and is destroyed. When Do throws, the command is destroyed,
    // the lists stay as they were and the answer is false.
    virtual bool Execute(std::unique_ptr<cmd_AbstractCommand> command, CommandStack& undo,
                         CommandStack& redo);

    // For tests: drops an open macro without logging.
    void Reset() { m_macro.reset(); }

private:
    cmd_CommandProcessor();

    std::unique_ptr<cmd_MacroCommand> m_macro; // the open macro, or null
};
