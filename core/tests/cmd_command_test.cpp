/*
 * Checks how a macro derives its own type from its members, runs them in order, undoes them in
 * reverse and backs out when one fails. The members write their calls and destructions into a
 * shared journal, and the log lines are captured, so both order and wording are compared exactly.
 */
#include "core/cmd/command.h"

#include "cmd_testcommand.h"
#include "core/tests/dia_capturefixture.h"

#include <gtest/gtest.h>

namespace {

using Type = cmd_CommandType;
using Fails = CmdTestCommand::Fails;

class CmdMacroCommand : public DiaCaptureFixture {
protected:
    void Add(const char* name, Type type, Fails fails = Fails::Never) {
        m_macro.Add(CmdTestCommand::Make(m_journal, name, type, fails));
    }

    // Declared before the macro so that it is destroyed after it: members still count themselves
    // in the journal when they are destroyed.
    CmdJournal m_journal;
    cmd_MacroCommand m_macro{"Macro"};
};

} // namespace

// An empty macro is undoable and a ctNoChange member leaves it so, but one ctNoUndo member fixes
// the type for good. Adding an undoable member after that logs a complaint, yet the member is kept
// and runs in its turn.
TEST_F(CmdMacroCommand, TypeFollowsTheMembers) {
    EXPECT_EQ(m_macro.GetType(), Type::ctUndoable);
    Add("draw", Type::ctNoChange);
    EXPECT_EQ(m_macro.GetType(), Type::ctUndoable);
    Add("save", Type::ctNoUndo);
    EXPECT_EQ(m_macro.GetType(), Type::ctNoUndo);
    EXPECT_TRUE(m_capture->GetLines().empty());

    Add("move", Type::ctUndoable);
    EXPECT_EQ(m_macro.GetType(), Type::ctNoUndo);
    EXPECT_EQ(m_capture->GetLines(),
              (std::vector<dia_CaptureLog::Line>{
                  {"FAILURE move allready has a ctNoUndo command so all commands after it should "
                   "not be undoable",
                   5}}));
    m_macro.Do();
    EXPECT_EQ(m_journal.calls, (std::vector<std::string>{"Do draw", "Do save", "Do move"}));
}

// Undo is called without a Do before it: the macro goes by the members' types and does not track
// whether they ran.
TEST_F(CmdMacroCommand, UndoTakesOnlyUndoableMembersLastFirst) {
    Add("one", Type::ctUndoable);
    Add("draw", Type::ctNoChange);
    Add("two", Type::ctUndoable);
    m_macro.Undo();
    EXPECT_EQ(m_journal.calls, (std::vector<std::string>{"Undo two", "Undo one"}));
    EXPECT_TRUE(m_capture->GetLines().empty());
}

TEST_F(CmdMacroCommand, FailingMemberUndoesThoseBeforeItAndThrowsOn) {
    Add("one", Type::ctUndoable);
    Add("draw", Type::ctNoChange);
    // A value outside the enumerators still runs in Do, but is skipped when the macro backs out.
    Add("odd", static_cast<Type>(7));
    Add("save", Type::ctNoUndo);
    Add("fails", Type::ctUndoable, Fails::OnDo); // logged as the FAILURE line, then fails
    Add("never", Type::ctUndoable);
    // Drops the line logged while adding, so that the texts below come from Do alone.
    m_capture->Clear();

    EXPECT_THROW(m_macro.Do(), std::runtime_error);
    // The failing member is not undone itself and the one after it never starts. Backing out goes
    // from "save" to "one", and of these four only "one" is undoable.
    EXPECT_EQ(m_journal.calls, (std::vector<std::string>{"Do one", "Do draw", "Do odd", "Do save",
                                                         "Do fails", "Undo one"}));
    EXPECT_EQ(m_capture->GetTexts(),
              (std::vector<typ_String>{
                  "Macro FAILED to execute",
                  "Not all commands are undoable -- Verify that it is safe for it to fail",
                  "Previous commands are being undone",
                  "save Skipped NoUndo",
                  "odd Skipped Unknown command type",
                  "draw Skipped NoChange",
                  "one Undone",
                  "Undo of failed commands complete",
              }));
    for (const auto& line : m_capture->GetLines())
        EXPECT_EQ(line.level, 5);
}

// The emptied macro stays usable: Do then has nothing to run.
TEST_F(CmdMacroCommand, DeleteAllDestroysTheMembers) {
    Add("one", Type::ctUndoable);
    Add("two", Type::ctUndoable);
    m_macro.DeleteAll();
    EXPECT_EQ(m_journal.destroyed, 2);
    m_macro.Do();
    EXPECT_TRUE(m_journal.calls.empty());
}
