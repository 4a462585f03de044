/*
 * Holds the undo and redo lists of one controller and moves commands between them. Submit and
 * EndMacro lend both lists to the process-wide processor, which decides where a command goes,
 * while Undo and Redo work on the lists directly. The newest command is at the back of each list.
 */
#include "core/cmd/controller.h"

#include "core/cmd/processor.h"

#include <cassert>

void CommandStack::PushBack(std::unique_ptr<cmd_AbstractCommand> command) {
    assert(command && "a command list holds commands, never null");
    m_commands.push_back(std::move(command));
}

std::unique_ptr<cmd_AbstractCommand> CommandStack::PopBack() {
    if (m_commands.empty())
        return nullptr;
    auto command = std::move(m_commands.back());
    m_commands.pop_back();
    return command;
}

void CommandStack::Clear() {
    // Commands are destroyed oldest first, an order that clearing the vector alone does not
    // promise.
    for (auto& command : m_commands)
        command.reset();
    m_commands.clear();
}

std::vector<typ_String> CommandStack::GetNames() const {
    std::vector<typ_String> names;
    names.reserve(m_commands.size());
    for (const auto& command : m_commands)
        names.push_back(command->GetName());
    return names;
}

bool cmd_CommandController::Submit(std::unique_ptr<cmd_AbstractCommand> command) {
    return cmd_CommandProcessor::Instance().Execute(std::move(command), m_undoStack, m_redoStack);
}

void cmd_CommandController::BeginMacro(typ_String name) {
    try {
        cmd_CommandProcessor::Instance().BeginMacro(
            std::make_unique<cmd_MacroCommand>(std::move(name)));
    } catch (...) {
        // A macro that cannot be made stays unopened; its commands then run one by one.
    }
}

void cmd_CommandController::CancelMacro() {
    cmd_CommandProcessor::Instance().CancelMacro();
}

bool cmd_CommandController::EndMacro() {
    return cmd_CommandProcessor::Instance().EndMacro(m_undoStack, m_redoStack);
}

void cmd_CommandController::Undo() {
    if (m_undoStack.IsEmpty())
        return;
    // The command runs before it changes lists, so if it throws, both lists stay as they were.
    // With A and B on the undo list, B is undone and moves to redo, leaving A next.
    m_undoStack.Back().Undo();
    m_redoStack.PushBack(m_undoStack.PopBack());
}

void cmd_CommandController::Redo() {
    if (m_redoStack.IsEmpty())
        return;
    m_redoStack.Back().Do();
    m_undoStack.PushBack(m_redoStack.PopBack());
}
