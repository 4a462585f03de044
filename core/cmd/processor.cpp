#include "core/cmd/processor.h"

#include "core/cmd/controller.h"
#include "core/dia/logger.h"

#include <cassert>

namespace {

// The mouse-cursor command runs on every move of the mouse; it is left out of the trace.
constexpr std::string_view kUntracedName = "Change Mouse Cusor";

void Log(std::string_view text, std::int32_t level) {
    dia_DiagnosticLogger::Instance().Log(text, level);
}

} // namespace

cmd_CommandProcessor& cmd_CommandProcessor::Instance() {
    static cmd_CommandProcessor processor;
    return processor;
}

cmd_CommandProcessor::cmd_CommandProcessor() {
    dia_DiagnosticLogger::Instance(); // made first, so it outlives commands destroyed at exit
}

cmd_CommandProcessor::~cmd_CommandProcessor() = default;

void cmd_CommandProcessor::CancelMacro() {
    if (!m_macro) {
        Log("No macro to Cancel", 5);
        return;
    }
    m_macro.reset();
}

bool cmd_CommandProcessor::EndMacro(CommandStack& undo, CommandStack& redo) {
    if (!m_macro) {
        Log("No macro to Execute", 5);
        return false;
    }
    return Execute(std::move(m_macro), undo, redo);
}

void cmd_CommandProcessor::BeginMacro(std::unique_ptr<cmd_MacroCommand> macro) {
    if (m_macro) {
        Log("WARNING No nested macros allowed", 5);
        m_macro.reset();
    }
    m_macro = std::move(macro);
}

bool cmd_CommandProcessor::Execute(std::unique_ptr<cmd_AbstractCommand> command, CommandStack& undo,
                                   CommandStack& redo) {
    assert(command && "only a command can be executed");
    if (m_macro) {
        m_macro->Add(std::move(command));
        return true;
    }
    const typ_String name = command->GetName();
    if (name != kUntracedName)
        Log("Cmd ==> " + name, 8);
    try {
        command->Do();
        switch (command->GetType()) {
        case cmd_CommandType::ctNoChange:
            command.reset();
            break;
        case cmd_CommandType::ctUndoable:
            undo.PushBack(std::move(command));
            redo.Clear();
            break;
        case cmd_CommandType::ctNoUndo:
            redo.Clear();
            undo.Clear();
            command.reset();
            break;
        default:
            Log("UnKnown command type", 5);
            command.reset(); // filed nowhere, so nothing else would ever destroy it
            break;
        }
    } catch (...) {
        // The failure ends here: the command is dropped and the caller learns of it from false.
        command.reset();
        return false;
    }
    return true;
}
