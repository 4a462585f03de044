/*
 * Checks the path of a command from Submit through its Do to the undo and redo lists, alone or
 * gathered into a macro. Submit runs a command through the processor, which traces it, and files
 * it by type; Undo and Redo move commands between the lists directly. While a macro is open,
 * submitted commands wait in it until EndMacro runs them as one. The processor and the logger are
 * shared instances, so the fixture resets both around each test.
 */
#include "core/cmd/controller.h"

#include "cmd_testcommand.h"
#include "core/cmd/processor.h"
#include "core/dia/capturelog.h"

#include <gtest/gtest.h>

namespace {

using Type = cmd_CommandType;
using Fails = CmdTestCommand::Fails;
using Names = std::vector<typ_String>;
using Calls = std::vector<std::string>;

class CmdCommandController : public ::testing::Test {
protected:
    void SetUp() override {
        cmd_CommandProcessor::Instance().Reset();
        dia_DiagnosticLogger::Instance().Reset();
        // The cast is valid because the sink handed over in this same statement is a
        // dia_CaptureLog. The pointer is good until the logger is reset in TearDown.
        m_capture = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    }
    void TearDown() override {
        cmd_CommandProcessor::Instance().Reset();
        dia_DiagnosticLogger::Instance().Reset();
    }

    bool Submit(const char* name, Type type = Type::ctUndoable, Fails fails = Fails::Never) {
        return m_controller.Submit(CmdTestCommand::Make(m_journal, name, type, fails));
    }
    // Two undoable commands, the second undone: undo list [first], redo list [second].
    void MakeHistory() {
        Submit("first");
        Submit("second");
        m_controller.Undo();
        // Assigned in place, so commands already on the lists go on writing to the same journal.
        // It clears the destroyed count as well as the calls, so tests count from zero after the
        // history is made.
        m_journal = {};
        m_capture->Clear();
    }

    // Must come before the controller: commands still on its lists are destroyed with it and
    // record that here.
    CmdJournal m_journal;
    cmd_CommandController m_controller;
    dia_CaptureLog* m_capture = nullptr; // owned by the logger
};

} // namespace

// The third member fails, so the two before it are undone in reverse and Submit answers false
// instead of throwing. The three destroyed are the macro's members; the undone "second" stays
// available for redo, because a failed command is not filed.
TEST_F(CmdCommandController, FailingMacroUndoesItsMembersAndLeavesTheListsAlone) {
    MakeHistory();
    auto macro = std::make_unique<cmd_MacroCommand>("Group");
    macro->Add(CmdTestCommand::Make(m_journal, "one"));
    macro->Add(CmdTestCommand::Make(m_journal, "two"));
    macro->Add(CmdTestCommand::Make(m_journal, "three", Type::ctUndoable, Fails::OnDo));

    EXPECT_FALSE(m_controller.Submit(std::move(macro)));
    EXPECT_EQ(m_journal.calls, (Calls{"Do one", "Do two", "Do three", "Undo two", "Undo one"}));
    EXPECT_EQ(m_capture->GetLines(), (std::vector<dia_CaptureLog::Line>{
                                         {"Cmd ==> Group", 8},
                                         {"Group FAILED to execute", 5},
                                         {"Previous commands are being undone", 5},
                                         {"two Undone", 5},
                                         {"one Undone", 5},
                                         {"Undo of failed commands complete", 5},
                                     }));
    EXPECT_EQ(m_journal.destroyed, 3);
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"first"});
    EXPECT_EQ(m_controller.GetRedoNames(), Names{"second"});
}

// A single command that fails has nothing to back out, so the log holds just its trace line. Even
// with type ctNoUndo it does not clear the lists, since filing comes after a successful Do.
TEST_F(CmdCommandController, FailingCommandIsDestroyedAndListsStay) {
    MakeHistory();
    EXPECT_FALSE(Submit("broken", Type::ctNoUndo, Fails::OnDo));
    EXPECT_EQ(m_journal.destroyed, 1);
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"first"});
    EXPECT_EQ(m_controller.GetRedoNames(), Names{"second"});
    EXPECT_EQ(m_capture->GetTexts(), Names{"Cmd ==> broken"});
}

TEST_F(CmdCommandController, FilesEachTypeAfterItsDo) {
    struct FilingCase {
        const char* name;
        Type type;
        Names undo;
        Names redo;
        int destroyed; // commands destroyed by filing the new one
    };
    // The counts follow from what filing drops: ctNoChange drops the new command itself,
    // ctUndoable drops "second" from the redo list, and ctNoUndo drops "first", "second" and the
    // new one, giving 3.
    const FilingCase kCases[] = {
        {"NoChangeLeavesBoth", Type::ctNoChange, {"first"}, {"second"}, 1},
        {"UndoableClearsRedo", Type::ctUndoable, {"first", "new"}, {}, 1},
        {"NoUndoClearsBoth", Type::ctNoUndo, {}, {}, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case has its own journal and controller, with the journal first so that it outlives
        // the commands.
        CmdJournal journal;
        cmd_CommandController controller;
        controller.Submit(CmdTestCommand::Make(journal, "first"));
        controller.Submit(CmdTestCommand::Make(journal, "second"));
        controller.Undo();
        journal.calls.clear();

        EXPECT_TRUE(controller.Submit(CmdTestCommand::Make(journal, "new", c.type)));
        EXPECT_EQ(journal.calls, Calls{"Do new"});
        EXPECT_EQ(controller.GetUndoNames(), c.undo);
        EXPECT_EQ(controller.GetRedoNames(), c.redo);
        EXPECT_EQ(journal.destroyed, c.destroyed);
    }
}

// Submit still answers true because Do succeeded; the unknown type matters only when filing, where
// the command is destroyed and both lists are left alone.
TEST_F(CmdCommandController, UnknownTypeIsReportedAndDropped) {
    MakeHistory();
    EXPECT_TRUE(Submit("odd", static_cast<Type>(5)));
    EXPECT_EQ(m_capture->GetTexts(), (Names{"Cmd ==> odd", "UnKnown command type"}));
    EXPECT_EQ(m_journal.destroyed, 1);
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"first"});
    EXPECT_EQ(m_controller.GetRedoNames(), Names{"second"});
}

TEST_F(CmdCommandController, UndoAndRedoMoveTheNewestCommand) {
    m_controller.Undo(); // empty lists: nothing happens
    m_controller.Redo();
    Submit("a");
    Submit("b");
    Submit("c");
    EXPECT_EQ(m_controller.GetUndoNames(), (Names{"a", "b", "c"}));

    m_controller.Undo();
    m_controller.Undo();
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"a"});
    // The newest entry is at the back of either list. Undoing c and then b gives redo [c, b], so
    // Redo takes b first and leaves [c].
    EXPECT_EQ(m_controller.GetRedoNames(), (Names{"c", "b"}));
    m_controller.Redo();
    EXPECT_EQ(m_controller.GetUndoNames(), (Names{"a", "b"}));
    EXPECT_EQ(m_controller.GetRedoNames(), Names{"c"});
    EXPECT_EQ(m_journal.calls, (Calls{"Do a", "Do b", "Do c", "Undo c", "Undo b", "Do b"}));

    // Undo and Redo go past the processor: no trace lines.
    EXPECT_EQ(m_capture->GetTexts(), (Names{"Cmd ==> a", "Cmd ==> b", "Cmd ==> c"}));

    m_controller.Undo();
    m_controller.Undo();
    m_controller.Undo(); // one more than there is
    EXPECT_EQ(m_controller.GetUndoNames(), Names{});
    EXPECT_EQ(m_controller.GetRedoNames(), (Names{"c", "b", "a"}));
}

// Unlike Submit, Undo lets the exception through to the caller. The command must not change lists
// before its Undo has succeeded, or a failed undo would lose it or offer it for redo.
TEST_F(CmdCommandController, ThrowingUndoOrRedoLeavesTheCommandWhereItWas) {
    Submit("stuck", Type::ctUndoable, Fails::OnUndo);
    EXPECT_THROW(m_controller.Undo(), std::runtime_error);
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"stuck"});
    EXPECT_EQ(m_controller.GetRedoNames(), Names{});
}

TEST_F(CmdCommandController, ThrowingRedoStaysOnTheRedoList) {
    // A command that succeeds once and then fails: redo runs Do again.
    struct OnceCommand : cmd_AbstractCommand {
        // Undo is not overridden, so nothing sets m_done back to false: the Do in Submit succeeds
        // and the one in Redo throws.
        OnceCommand() : cmd_AbstractCommand("once", cmd_CommandType::ctUndoable) {}
        void Do() override {
            if (m_done)
                throw std::runtime_error("again");
            m_done = true;
        }
        bool m_done = false;
    };
    m_controller.Submit(std::make_unique<OnceCommand>());
    m_controller.Undo();
    EXPECT_THROW(m_controller.Redo(), std::runtime_error);
    EXPECT_EQ(m_controller.GetRedoNames(), Names{"once"});
    EXPECT_EQ(m_controller.GetUndoNames(), Names{});
}

// Submit answers true here although nothing has run, so true means accepted while a macro is open.
// EndMacro then writes one trace line for the whole macro and files it under its own name. Undoing
// it passes over "draw", which changed nothing.
TEST_F(CmdCommandController, MacroRunsWhenEndedAndFilesAsOneCommand) {
    MakeHistory();
    m_controller.BeginMacro("Align");
    EXPECT_TRUE(Submit("left"));
    EXPECT_TRUE(Submit("draw", Type::ctNoChange));
    EXPECT_TRUE(Submit("top"));
    EXPECT_TRUE(m_journal.calls.empty());
    EXPECT_TRUE(m_capture->GetLines().empty());

    EXPECT_TRUE(m_controller.EndMacro());
    EXPECT_EQ(m_journal.calls, (Calls{"Do left", "Do draw", "Do top"}));
    EXPECT_EQ(m_capture->GetLines(), (std::vector<dia_CaptureLog::Line>{{"Cmd ==> Align", 8}}));
    EXPECT_EQ(m_controller.GetUndoNames(), (Names{"first", "Align"}));
    EXPECT_EQ(m_controller.GetRedoNames(), Names{});

    m_journal.calls.clear();
    m_controller.Undo();
    EXPECT_EQ(m_journal.calls, (Calls{"Undo top", "Undo left"}));
}

// One ctNoUndo member makes the whole macro ctNoUndo, so filing it empties both lists and destroys
// the macro too, even though "prepare" could have been undone.
TEST_F(CmdCommandController, MacroWithNoUndoMemberClearsBothLists) {
    MakeHistory();
    m_controller.BeginMacro("Save");
    Submit("prepare");
    Submit("write", Type::ctNoUndo);
    EXPECT_TRUE(m_controller.EndMacro());
    EXPECT_EQ(m_controller.GetUndoNames(), Names{});
    EXPECT_EQ(m_controller.GetRedoNames(), Names{});
    EXPECT_EQ(m_journal.destroyed, 4); // the history and the macro's two members
}

// Macros do not nest. The second BeginMacro logs a warning and destroys the waiting "lost" without
// running it, then starts afresh.
TEST_F(CmdCommandController, SecondBeginMacroDiscardsTheFirstUnrun) {
    m_controller.BeginMacro("First");
    Submit("lost");
    m_controller.BeginMacro("Second");
    EXPECT_EQ(m_journal.destroyed, 1);
    Submit("kept");
    EXPECT_TRUE(m_controller.EndMacro());
    EXPECT_EQ(m_journal.calls, Calls{"Do kept"});
    EXPECT_EQ(m_capture->GetTexts(), (Names{"WARNING No nested macros allowed", "Cmd ==> Second"}));
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"Second"});
}

// Without an open macro both calls just log, and EndMacro answers false. Cancelling an open one
// destroys its members unrun and logs nothing; afterwards Submit runs commands at once again.
TEST_F(CmdCommandController, CancelAndEndWithoutMacroOnlyLog) {
    m_controller.CancelMacro();
    EXPECT_FALSE(m_controller.EndMacro());
    EXPECT_EQ(m_capture->GetLines(), (std::vector<dia_CaptureLog::Line>{
                                         {"No macro to Cancel", 5}, {"No macro to Execute", 5}}));

    m_capture->Clear();
    m_controller.BeginMacro("Dropped");
    Submit("unrun");
    m_controller.CancelMacro();
    EXPECT_EQ(m_journal.destroyed, 1);
    EXPECT_TRUE(m_journal.calls.empty());
    EXPECT_TRUE(m_capture->GetLines().empty());
    EXPECT_TRUE(Submit("alone"));
    EXPECT_EQ(m_controller.GetUndoNames(), Names{"alone"});
}

// The open macro does not belong to the controller that began it: another controller can end it,
// and the result goes on that one's undo list.
TEST_F(CmdCommandController, MacroFilesIntoTheControllerThatEndsIt) {
    cmd_CommandController other;
    m_controller.BeginMacro("Shared");
    Submit("inside");
    EXPECT_TRUE(other.EndMacro());
    EXPECT_EQ(other.GetUndoNames(), Names{"Shared"});
    EXPECT_EQ(m_controller.GetUndoNames(), Names{});
}

// The spelling "Cusor" is part of the rule. Correcting it, changing the case, adding a space at
// the end or dropping the last letter makes the command traced again. The type is ctNoChange, so
// the cases leave the lists empty.
TEST_F(CmdCommandController, OnlyTheExactMouseCursorNameIsUntraced) {
    struct TraceCase {
        const char* name;
        bool traced;
    };
    constexpr TraceCase kCases[] = {
        {"Change Mouse Cusor", false}, {"Change Mouse Cursor", true}, {"change mouse cusor", true},
        {"Change Mouse Cusor ", true}, {"Change Mouse Cuso", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        m_capture->Clear();
        EXPECT_TRUE(Submit(c.name, Type::ctNoChange));
        EXPECT_EQ(m_capture->GetTexts(),
                  c.traced ? Names{"Cmd ==> " + std::string(c.name)} : Names{});
    }
}

// One command is on the undo list and one on the redo list when the scope ends, so the count of 2
// shows that both lists own what they hold.
TEST_F(CmdCommandController, DestroyingTheControllerDestroysItsCommands) {
    {
        cmd_AppCommandController controller;
        controller.Submit(CmdTestCommand::Make(m_journal, "a"));
        controller.Submit(CmdTestCommand::Make(m_journal, "b"));
        controller.Undo();
    }
    EXPECT_EQ(m_journal.destroyed, 2);
}
