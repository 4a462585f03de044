// The text frame's input controller: its eight states' key tables, leaving edit mode, batched
// typing, the hand-over to the frame tracker and to the standard controller, and following the
// caret into the next linked frame. The text operations are recorded.
#include "view/vcw/pubinputcontroller.h"

#include "view/tests/vcw_gesturefixture.h"

#include "text/pub/content.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"
#include "text/pub/textengine.h"
#include "text/pub/textrange.h"

#include "document/doc/treehelpers.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A namespace-scope object, so it is constructed before main runs the first test and lives until
// the program ends.
const QN_ResourceDLL s_resourceDll;

using vcw_test::Long;

// Lives in the fixture rather than in the recorder, so the calls stay readable when the controller
// that made them has been replaced. A test sets itemAtActiveEnd to play the frame the caret has
// run into; left at its default, as in the burst test, editing stays where it is.
struct EditLog {
    std::vector<std::string> calls;
    prs_ObjectProxy itemAtActiveEnd;
};

// Turns each editing call into one line of text, so that a test can compare whole sequences
// including their order. Points are dropped: "Place" tells that the caret was placed, not where.
// The log is held by reference and must outlive the recorder.
class RecordingEditing : public vcw_PubTextEditing {
public:
    explicit RecordingEditing(EditLog& log) : m_log(log) {}
    void MoveCaret(std::int32_t unit, std::int32_t count) override {
        Add("Move " + std::to_string(unit) + " " + std::to_string(count));
    }
    void ExtendSelection(std::int32_t unit, std::int32_t count) override {
        Add("Extend " + std::to_string(unit) + " " + std::to_string(count));
    }
    void Backspace() override { Add("Backspace"); }
    void Delete() override { Add("Delete"); }
    void ToggleOverwrite() override { Add("Overwrite"); }
    // The code is narrowed to one char, which is enough for the ASCII letters typed here; a wider
    // character would not be recorded faithfully.
    void Type(std::int32_t code) override {
        Add("Type " + std::string(1, static_cast<char>(code)));
    }
    void PlaceCaret(Point2<float>) override { Add("Place"); }
    void ExtendTo(Point2<float>) override { Add("ExtendTo"); }
    void Reapply(bool wholeState) override { Add(wholeState ? "Reapply state" : "Reapply"); }
    void ShowCaret() override { Add("ShowCaret"); }
    void HideCaret() override { Add("HideCaret"); }
    void BeginUpdate() override { Add("BeginUpdate"); }
    void EndUpdate() override { Add("EndUpdate"); }
    prs_ObjectProxy GetItemAtActiveEnd() override { return m_log.itemAtActiveEnd; }

private:
    void Add(std::string call) { m_log.calls.push_back(std::move(call)); }
    EditLog& m_log;
};

// Records the text-mode and navigation entry points; the rest are the real ones.
class TextController : public doc_CommandController {
public:
    // Reports success without switching any mode, so a change of controller seen after this call
    // does not come from here.
    bool SetPubMode(std::int16_t mode) override {
        calls.push_back("SetPubMode " + std::to_string(mode));
        return true;
    }
    bool NavigateToItem(const prs_ObjectProxy&) override {
        calls.push_back("NavigateToItem");
        return true;
    }
    std::vector<std::string> calls;
};

// Indexed by column, whose bits are 1 for Shift, 2 for Control and 4 for the left button: column 5
// is 4 + 1, "SL".
const char* const kStateNames[8] = {"N", "S", "C", "CS", "L", "SL", "CL", "CSL"};

// A null state and a state that is not one of the table states both give "none", because the cast
// yields null for either. The key release test relies on this for a transition that returns no
// state.
std::string NameOf(const vcw_PubInputCtrlState* state) {
    const auto* table = dynamic_cast<const vcw_PubInputCtrlTableState*>(state);
    return table ? kStateNames[table->Column()] : "none";
}

// An edited text frame (a rectangle in text mode) at (100, 100) with the text controller current.
class VcwPubInput : public vcw_test::GestureTest<TextController> {
protected:
    // The recording maker is already installed here, since members are initialised before the
    // constructor body runs. The frame is put in text mode and selected before the controller is
    // set. Clearing the log afterwards lets each test start with its own calls; controller.calls
    // is not cleared, so the tests also show that entering this way records nothing there.
    VcwPubInput() {
        frame = Shape(100, 100);
        prs_SetLongByProxy(frame, "placementtype", 3);
        Select({frame});
        world.view->SetInputController(kVcwPubInputCtrlrId);
        log.calls.clear();
    }
    // The state of a column of the tables: Normal, Shift, Control, ControlShift, then the same
    // with the left button down.
    static const vcw_PubInputCtrlState& State(int column) {
        // FromIndex orders the bits the other way round: Shift counts 4, Control 2 and the button
        // 1. Column 1 (S) becomes index 4, column 4 (L) index 1, and column 6 (CL) is 0 + 2 + 1 =
        // 3.
        return vcw_PubInputCtrlState::FromIndex(4 * (column & 1) + (column & 2) + column / 4);
    }
    // Null while another controller is current, which the tests use to tell whether text editing
    // is still on.
    vcw_PubInputCtrlr* Pub() {
        return dynamic_cast<vcw_PubInputCtrlr*>(world.view->GetInputController());
    }
    // Makes the text controller current again in the state of that column.
    void Enter(int column) {
        // The keys and the button are set before the controller, which takes its starting state
        // from them. Column 6 gives Control and the left button without Shift.
        SetKeys(column & 1, column & 2);
        state.leftButton = column >= 4;
        world.window.SetInputState(state);
        // After editing has been left the standard controller is current, so the frame is selected
        // again before the text controller returns. The logs are cleared last to drop what these
        // steps recorded.
        if (!Pub())
            Select({frame});
        world.view->SetInputController(kVcwPubInputCtrlrId);
        controller.calls.clear();
        log.calls.clear();
    }

    EditLog log;
    // Declared after the log, which its lambda captures through this, and so destroyed before it.
    // Each controller that asks for an editing object gets a new recorder writing to the same log.
    const aim_SeamGuard editing{
        vcw_SetPubTextEditingMaker,
        [this](vcw_ViewContextImpl&) -> std::unique_ptr<vcw_PubTextEditing> {
            return std::make_unique<RecordingEditing>(log);
        }};
    prs_ObjectProxy frame;
};

// Calls the state objects directly instead of sending keys through the window, so a returned state
// is not entered and every cell is tested on its own. Mind the last column: with all three down,
// Home, Left and Up extend by units 5, 0 and 4 as in SL, not by 7, 1 and 3 as in CS.
TEST_F(VcwPubInput, EveryKeyInEveryState) {
    struct Row {
        std::int32_t key;
        std::int32_t forward; // the key moving the other way, 0 for none
        const char* result[8];
    };
    // What a key does in each state (an action, "-" for nothing) or the state it leads to.
    // clang-format off
    const Row rows[] = {
        {vcw_Key::Shift, 0,        {"S", "S", "CS", "CS", "SL", "SL", "CSL", "CSL"}},
        {vcw_Key::Control, 0,      {"C", "CS", "C", "CS", "CL", "CSL", "CL", "CSL"}},
        {vcw_Key::Backspace, 0,    {"Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace", "Backspace"}},
        {vcw_Key::Insert, 0,       {"Overwrite", "-", "-", "-", "Overwrite", "Overwrite", "-", "-"}},
        {vcw_Key::Delete, 0,       {"Delete", "-", "Delete", "-", "Delete", "Delete", "Delete", "-"}},
        {vcw_Key::Home, vcw_Key::End,   {"Move 5", "Extend 5", "Move 7", "Extend 7", "Move 5", "Extend 5", "Move 7", "Extend 5"}},
        {vcw_Key::PageUp, vcw_Key::PageDown, {"Move 6", "Extend 6", "Move 6", "Extend 6", "Move 6", "Extend 6", "Move 6", "Extend 6"}},
        {vcw_Key::Left, vcw_Key::Right, {"Move 0", "Extend 0", "Move 1", "Extend 1", "Move 0", "Extend 0", "Move 1", "Extend 0"}},
        {vcw_Key::Up, vcw_Key::Down,    {"Move 4", "Extend 4", "Move 3", "Extend 3", "Move 4", "Extend 4", "Move 3", "Extend 4"}},
        {65, 0,                    {"-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    // clang-format on
    auto& view = *world.view;
    for (const auto& row : rows) {
        for (int column = 0; column < 8; ++column) {
            const std::string expected = row.result[column];
            // State names have at most three letters and the shortest action, "Delete", has six,
            // so length tells them apart. A new action with a name of three letters or fewer would
            // be taken for a state.
            const bool isState = expected.size() <= 3 && expected != "-";
            // One row covers a pair of keys that differ in the sign of the count: Home in S
            // expects "Extend 5 -1" and End "Extend 5 1".
            for (const std::int32_t key : {row.key, row.forward}) {
                if (key == 0)
                    continue;
                log.calls.clear();
                const auto* next = State(column).OnKeyDown(key, view);
                const std::string label = std::to_string(key) + " in " + kStateNames[column];
                if (isState) {
                    EXPECT_EQ(NameOf(next), expected) << label;
                    EXPECT_TRUE(log.calls.empty()) << label;
                    continue;
                }
                // A key that acts, or does nothing, returns the very state it was sent to, so the
                // object's address is compared and not just its name.
                EXPECT_EQ(next, &State(column)) << label;
                std::string call = expected;
                if (row.forward)
                    call += key == row.key ? " -1" : " 1";
                EXPECT_EQ(log.calls, expected == "-" ? std::vector<std::string>{}
                                                     : std::vector<std::string>{call})
                    << label;
            }
        }
    }
}

// Releasing a key drops its bit from the column, so Control up in CSL (7) gives SL (5). The
// exception is Shift up in C, which returns no state. Characters are typed in all states but C and
// CS; with the button down they are typed even with Control.
TEST_F(VcwPubInput, KeyReleasesAndCharacters) {
    // clang-format off
    const char* shiftUp[8] =   {"N", "N", "none", "C", "L", "L", "CL", "CL"};
    const char* controlUp[8] = {"N", "S", "N", "S", "L", "SL", "L", "SL"};
    const bool types[8] =      {true, true, false, false, true, true, true, true};
    // clang-format on
    auto& view = *world.view;
    for (int column = 0; column < 8; ++column) {
        // This local hides the fixture's input state of the same name inside the loop.
        const auto& state = State(column);
        EXPECT_EQ(NameOf(state.OnKeyUp(vcw_Key::Shift, view)), shiftUp[column]) << column;
        EXPECT_EQ(NameOf(state.OnKeyUp(vcw_Key::Control, view)), controlUp[column]) << column;
        EXPECT_EQ(state.OnKeyUp(65, view), &state);
        log.calls.clear();
        EXPECT_EQ(state.OnChar('x', view), &state);
        // Backspace already acts on key down, so its character must add nothing; otherwise one
        // stroke would both delete and type. The log may hold the x alone.
        EXPECT_EQ(state.OnChar(vcw_Key::Backspace, view), &state);
        EXPECT_EQ(log.calls,
                  types[column] ? std::vector<std::string>{"Type x"} : std::vector<std::string>{})
            << column;
    }
}

// The table returns no state for this release, and the controller must take that as staying where
// it is rather than as a state to enter.
TEST_F(VcwPubInput, ReleasingShiftInControlKeepsControl) {
    Enter(2);
    ASSERT_EQ(NameOf(Pub()->GetState()), "C");
    KeyUp(vcw_Key::Shift);
    EXPECT_EQ(NameOf(Pub()->GetState()), "C");
    world.window.RunIdle();
}

// Each pass ends in the standard controller, so Enter has to bring the text controller back before
// the next column is tried.
TEST_F(VcwPubInput, EscapeInAnyStateLeavesEditing) {
    for (int column = 0; column < 8; ++column) {
        Enter(column);
        ASSERT_EQ(NameOf(Pub()->GetState()), kStateNames[column]);
        KeyDown(vcw_Key::Escape);
        EXPECT_EQ(controller.calls, std::vector<std::string>{"SetPubMode 0"}) << column;
        EXPECT_EQ(Current(), typ_GUID(kVcwStandardInputCtrlrId)) << column;
        EXPECT_FALSE(world.window.RunIdle()) << "the batch is closed";
    }
}

// The first character opens the update and idle time closes it. Until then the characters reach
// the text but no repaint is counted; a second idle run finds nothing left to do.
TEST_F(VcwPubInput, ABurstOfTypingLaysOutAndRepaintsOnce) {
    const int repaints = world.window.GetRepaintCount();
    // The std::string keeps the literal's terminating null out of the loop, which would otherwise
    // be sent as a fourth character.
    for (const char c : std::string("abc"))
        Char(c);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"BeginUpdate", "Type a", "Type b", "Type c"}));
    EXPECT_EQ(world.window.GetRepaintCount(), repaints);
    ASSERT_TRUE(world.window.RunIdle());
    EXPECT_EQ(log.calls.back(), "EndUpdate");
    EXPECT_EQ(world.window.GetRepaintCount(), repaints + 1);
    EXPECT_FALSE(world.window.RunIdle()) << "one bracket for the burst";
    EXPECT_EQ(Current(), typ_GUID(kVcwPubInputCtrlrId));
}

// The frame starts at (100, 100) and is 100 wide, so x = 150 is inside it and x = 350 is in the
// second shape. The list of controller calls is not cleared between the two presses, so the single
// entry also shows that the first press did not leave editing.
TEST_F(VcwPubInput, APressPlacesTheCaretInsideAndLeavesOutside) {
    Press(150, 125);
    EXPECT_EQ(log.calls, std::vector<std::string>{"Place"});
    EXPECT_EQ(NameOf(Pub()->GetState()), "L");
    Move(160, 125);
    EXPECT_EQ(log.calls.back(), "ExtendTo");
    Release(160, 125);
    EXPECT_EQ(NameOf(Pub()->GetState()), "N");

    // The same press that leaves editing selects the object under it.
    const auto other = Shape(300, 100);
    Press(350, 125);
    EXPECT_EQ(controller.calls, std::vector<std::string>{"SetPubMode 0"});
    EXPECT_EQ(Current(), typ_GUID(kVcwStandardInputCtrlrId));
    EXPECT_EQ(Selected(), std::vector<prs_ObjectProxy>{other});
    Release(350, 125);
}

TEST_F(VcwPubInput, AGrabHandleResizesThroughTheFrameTrackerAndEditingGoesOn) {
    trkr_GrabHandle handle;
    ASSERT_TRUE(world.view->GetFrameManager().GetPrimaryFrame()->GetHandle(4, handle, true));
    // Window positions are whole pixels; cutting off the fraction moves the press less than one
    // pixel from the handle's position.
    const auto x = static_cast<std::int32_t>(handle.position.x);
    const auto y = static_cast<std::int32_t>(handle.position.y);
    Press(x, y);
    EXPECT_EQ(Current(), typ_GUID(kVcwPubEditTrackerInputCtrlrId));
    Move(x + 20, y + 10);
    Release(x + 20, y + 10);
    EXPECT_EQ(UndoNames(), std::vector<typ_String>{"Resize Object"});
    // Checks that the width changed, without fixing the amount the 20 pixel drag gives.
    EXPECT_NE(Long(frame, "width"), 100);
    EXPECT_EQ(Current(), typ_GUID(kVcwPubInputCtrlrId));
    EXPECT_TRUE(controller.calls.empty()) << "still editing";
}

// The text controller belongs to one frame, so moving on means leaving text mode, selecting the
// next frame and entering again with a new controller. The recorded order matters: navigation
// first, then mode 0, then mode 1.
TEST_F(VcwPubInput, TypingIntoTheNextLinkedFrameMovesEditingThere) {
    const auto next = Shape(300, 100);
    // Kept for comparing addresses; the old controller may be gone after the hand-over, so it must
    // not be dereferenced there.
    auto* before = Pub();
    log.itemAtActiveEnd = next;
    Char('a');
    ASSERT_TRUE(world.window.RunIdle());
    EXPECT_EQ(controller.calls,
              (std::vector<std::string>{"NavigateToItem", "SetPubMode 0", "SetPubMode 1"}));
    EXPECT_EQ(Selected(), std::vector<prs_ObjectProxy>{next});
    ASSERT_NE(Pub(), nullptr);
    EXPECT_NE(Pub(), before);

    // The caret in the frame being edited changes nothing.
    controller.calls.clear();
    log.itemAtActiveEnd = next;
    Char('b');
    ASSERT_TRUE(world.window.RunIdle());
    EXPECT_TRUE(controller.calls.empty());
}

// No key or press is involved: the change of selection alone has to end the mode and bring back
// the standard controller.
TEST_F(VcwPubInput, AnotherSelectionEndsEditing) {
    const auto other = Shape(300, 100);
    Select({other});
    EXPECT_EQ(controller.calls, std::vector<std::string>{"SetPubMode 0"});
    EXPECT_EQ(Current(), typ_GUID(kVcwStandardInputCtrlrId));
}

// The text engine behind the controller: a story shown in the edited frame.
class VcwPubTyping : public vcw_test::GestureTest<> {
protected:
    // The engine is registered before the story is made. The frame object is a child of the
    // selected item and is linked to the story, and the story is notified of the link before
    // editing starts. No recorder is installed, so keys run the real commands.
    VcwPubTyping() {
        pub_RegisterTextEngine();
        story = world.document.Add(world.document.container, guid_PubTextType);
        item = Shape(100, 100);
        const auto frame = world.document.Add(item, guid_PubFrameType);
        prs_ObjectProxy linked = story;
        doc_LinkTextFrame(world.Document(), nullptr, frame, linked, false, 0);
        // The cast is unchecked and relies on the story having been created with guid_PubTextType.
        static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
        prs_SetLongByProxy(item, "placementtype", 3);
        Select({item});
        world.view->SetInputController(kVcwPubInputCtrlrId);
    }
    // Pairs with the registration in the constructor; a fixture is built for each test, so each
    // one registers and unregisters once.
    ~VcwPubTyping() override { pub_UnregisterTextEngine(); }

    // Reads the story itself and not what a frame shows. The result includes the closing paragraph
    // mark, so an empty story reads "\r". A failed check does not stop the function, which then
    // returns whatever text it has.
    std::u16string Text() {
        IPubContent& content =
            *static_cast<pub_PublishingObject&>(*story.GetObject()).GetPubObject()->GetContent();
        pub_TextRange whole;
        EXPECT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        std::u16string text;
        EXPECT_EQ(content.GetText(whole, text), pub_Ok);
        return text;
    }

    prs_ObjectProxy story;
    prs_ObjectProxy item;
};

// Each character and each effective Backspace is an undo step of its own, even within one burst:
// two typed and two deleted make four, and the Backspace at the start adds none. Undo then brings
// back the last letter deleted, the a.
TEST_F(VcwPubTyping, KeysTypeAndDeleteThroughTheCommands) {
    for (const char c : std::string("ab"))
        Char(c);
    ASSERT_TRUE(world.window.RunIdle());
    EXPECT_EQ(Text(), u"ab\r");
    EXPECT_EQ(UndoNames(), (std::vector<typ_String>{"Typing", "Typing"}));
    KeyDown(vcw_Key::Backspace);
    KeyDown(vcw_Key::Backspace);
    world.window.RunIdle();
    EXPECT_EQ(Text(), u"\r");
    KeyDown(vcw_Key::Backspace); // at the start: nothing is submitted
    world.window.RunIdle();
    EXPECT_EQ(UndoNames().size(), 4u);
    EXPECT_EQ(UndoNames().back(), "Delete Text");
    controller.Undo();
    EXPECT_EQ(Text(), u"a\r");
    EXPECT_EQ(Current(), typ_GUID(kVcwPubInputCtrlrId));
}

TEST_F(VcwPubTyping, TextRunningIntoTheNextLinkedFrameTakesEditingThere) {
    // The edited frame is too small for a line; the second frame of the story holds the text.
    // The view shows a hundred units to the pixel, so that the large frame fits the window.
    mat_Matrix2d small;
    small.SetScale(0.01, 0.01);
    world.view->SetWorldToViewCache(small);
    const auto next = Shape(300, 100);
    // 50000 units at a scale of 0.01 are 500 pixels.
    prs_SetLongByProxy(next, pk_width, 50000);
    prs_SetLongByProxy(next, pk_height, 50000);
    const auto frame = world.document.Add(next, guid_PubFrameType);
    doc_LinkTextFrame(world.Document(), nullptr, frame, story, false, 1);
    static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
    Char('a');
    ASSERT_TRUE(world.window.RunIdle());
    EXPECT_EQ(Selected(), std::vector<prs_ObjectProxy>{next});
    EXPECT_EQ(Current(), typ_GUID(kVcwPubInputCtrlrId));
    Char('b'); // typed into the same story from the new frame
    world.window.RunIdle();
    EXPECT_EQ(Text(), u"ab\r");
}

TEST_F(VcwPubTyping, APressPlacesTheCaretWhereTheTextIs) {
    // A hundred units to the pixel; the frame spans client pixels (100, 100) to (600, 300).
    mat_Matrix2d small;
    small.SetScale(0.01, 0.01);
    world.view->SetWorldToViewCache(small);
    Shape(10000, 10000, item);
    // 50000 units give 500 pixels and 20000 give 200, which added to the corner at (100, 100) make
    // (600, 300).
    prs_SetLongByProxy(item, pk_width, 50000);
    prs_SetLongByProxy(item, pk_height, 20000);
    prs_SetLongByProxy(item, "placementtype", 3);
    static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
    Select({item});
    world.view->SetInputController(kVcwPubInputCtrlrId);
    ShowTrackers();
    for (const char c : std::string("ab"))
        Char(c);
    world.window.RunIdle();
    // One pixel right of and two below the frame's corner. Had the press not moved the caret, the
    // x would follow the b and the story would read "abx".
    Press(101, 102); // before the first character
    Release(101, 102);
    Char('x');
    world.window.RunIdle();
    EXPECT_EQ(Text(), u"xab\r");
    EXPECT_EQ(Current(), typ_GUID(kVcwPubInputCtrlrId));
}

} // namespace
