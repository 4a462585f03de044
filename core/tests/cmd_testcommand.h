// A command for the command tests: it records its Do and Undo calls in a shared journal and
// throws from Do when asked to.
#pragma once

#include "core/cmd/command.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Commands write into a journal that the test owns and hands them by reference, so what happened
// to a command can still be read after its owner has destroyed it. The journal must therefore
// outlive the commands. Do and Undo append their entries in call order, and the destructor counts
// in the same place.
struct CmdJournal {
    std::vector<std::string> calls;
    int destroyed = 0;
};

class CmdTestCommand : public cmd_AbstractCommand {
public:
    enum class Fails { Never, OnDo, OnUndo };

    CmdTestCommand(CmdJournal& journal, std::string name, cmd_CommandType type,
                   Fails fails = Fails::Never)
        : cmd_AbstractCommand(name, type), m_journal(journal), m_fails(fails) {}
    ~CmdTestCommand() override { ++m_journal.destroyed; }

    void Do() override {
        // The entry comes before the throw, so a failing call is journalled as well.
        m_journal.calls.push_back("Do " + GetName());
        if (m_fails == Fails::OnDo)
            throw std::runtime_error("Do failed");
    }
    void Undo() override {
        m_journal.calls.push_back("Undo " + GetName());
        if (m_fails == Fails::OnUndo)
            throw std::runtime_error("Undo failed");
    }

    static std::unique_ptr<cmd_AbstractCommand>
    Make(CmdJournal& journal, std::string name, cmd_CommandType type = cmd_CommandType::ctUndoable,
         Fails fails = Fails::Never) {
        return std::make_unique<CmdTestCommand>(journal, std::move(name), type, fails);
    }

private:
    CmdJournal& m_journal;
    Fails m_fails;
};
