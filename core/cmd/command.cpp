/*
 * Runs a list of commands as one and takes back the finished part when a member throws. Add sets
 * the macro's type as members arrive, Do runs them in order, and UndoBefore walks back from the
 * failure. Members stay in the list after a failure or an undo, so the same macro can be run
 * again.
 */
#include "core/cmd/command.h"

#include "core/dia/logger.h"

#include <cassert>
#include <ranges>

namespace {

void Log(const typ_String& text) {
    dia_DiagnosticLogger::Instance().Log(text, 5);
}

} // namespace

void cmd_MacroCommand::Undo() {
    for (const auto& command : m_commands | std::views::reverse) {
        if (command->GetType() == cmd_CommandType::ctUndoable)
            command->Undo();
    }
}

void cmd_MacroCommand::Do() {
    // Declared outside the try so that the handler still knows which member threw.
    std::size_t index = 0;
    try {
        for (; index < m_commands.size(); ++index)
            m_commands[index]->Do();
    } catch (...) {
        Log(GetName() + " FAILED to execute");
        if (GetType() == cmd_CommandType::ctNoUndo)
            Log("Not all commands are undoable -- Verify that it is safe for it to fail");
        Log("Previous commands are being undone");
        // The member that threw is not undone itself, so its Do must leave nothing half done.
        UndoBefore(index);
        Log("Undo of failed commands complete");
        throw;
    }
}

void cmd_MacroCommand::UndoBefore(std::size_t failed) {
    // With failed at 2 this visits members 1 and 0; with 0 it visits none. The test comes before
    // the decrement takes effect, so the unsigned index never wraps inside the body.
    for (std::size_t i = failed; i-- > 0;) {
        cmd_AbstractCommand& command = *m_commands[i];
        switch (command.GetType()) {
        case cmd_CommandType::ctUndoable:
            command.Undo();
            Log(command.GetName() + " Undone");
            break;
        case cmd_CommandType::ctNoChange:
            Log(command.GetName() + " Skipped NoChange");
            break;
        case cmd_CommandType::ctNoUndo:
            Log(command.GetName() + " Skipped NoUndo");
            break;
        default:
            Log(command.GetName() + " Skipped Unknown command type");
            break;
        }
    }
}

void cmd_MacroCommand::DeleteAll() {
    m_commands.clear();
}

void cmd_MacroCommand::Add(std::unique_ptr<cmd_AbstractCommand> command) {
    assert(command && "a macro holds commands, never null");
    // Type and name are read now because the pointer is moved away below.
    const cmd_CommandType added = command->GetType();
    const typ_String name = command->GetName();
    m_commands.push_back(std::move(command));
    // The member is already in the list, so this case just logs and the macro stays ctNoUndo.
    if (GetType() == cmd_CommandType::ctNoUndo && added == cmd_CommandType::ctUndoable) {
        Log("FAILURE " + name +
            " allready has a ctNoUndo command so all commands after it should not be undoable");
        return;
    }
    if (added == cmd_CommandType::ctNoUndo)
        SetType(cmd_CommandType::ctNoUndo);
}
