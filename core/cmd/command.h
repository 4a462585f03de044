// The command base of every change a user makes, and the macro that runs a sequence of
// commands as one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/typ/string.h"

// What the command processor does with a command after its Do. Stored as a plain integer: a
// value outside these three is possible and reported when filed.
enum class cmd_CommandType : std::int32_t {
    ctNoChange = 0, // nothing to undo (drawing, viewport, selection): destroyed after Do
    ctUndoable = 1, // kept on the undo list
    ctNoUndo = 2,   // cannot be undone: empties both lists
};

// Owned by whoever submitted it until it is submitted, then by the framework (an open macro,
// an undo or redo list), which destroys it.
class cmd_AbstractCommand {
public:
    cmd_AbstractCommand(typ_String name, cmd_CommandType type)
        : m_name(std::move(name)), m_type(type) {}
    virtual ~cmd_AbstractCommand() = default;
    cmd_AbstractCommand(const cmd_AbstractCommand&) = delete;
    cmd_AbstractCommand& operator=(const cmd_AbstractCommand&) = delete;

    virtual void Undo() {}
    // Runs the command the first time and again for redo.
    virtual void Do() = 0;
    virtual typ_String GetName() const { return m_name; }

    cmd_CommandType GetType() const { return m_type; }

protected:
    void SetType(cmd_CommandType type) { m_type = type; }

private:
    typ_String m_name;
    cmd_CommandType m_type;
};

// Starts undoable; becomes ctNoUndo when a ctNoUndo member is added. ctNoChange members never
// change its type.
class cmd_MacroCommand : public cmd_AbstractCommand {
public:
    explicit cmd_MacroCommand(typ_String name)
        : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctUndoable) {}
    ~cmd_MacroCommand() override { DeleteAll(); }

    // Undoes the undoable members, last to first.
    void Undo() override;
    // Runs the members first to last. When one throws, the members before it are undone (last
    // to first, undoable ones only), each step is logged at level 5, and the exception is
    // thrown on.
    void Do() override;
    virtual void DeleteAll();
    virtual void Add(std::unique_ptr<cmd_AbstractCommand> command);

private:
    void UndoBefore(std::size_t failed);

    std::vector<std::unique_ptr<cmd_AbstractCommand>> m_commands; // in the order added
};
