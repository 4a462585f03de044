// Scripted mouse and key gestures on an offscreen view: selecting, rubber-band selection, moving,
// resizing and nudging through the real frames and commands, and what they leave on the undo list
// and the front image.
#include "view/vcw/inputcontrollers.h"

#include "view/tests/vcw_gesturefixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Plays whole gestures and checks three things: which input controller is current, what the undo
// list and the object's properties hold afterwards, and whether the front image is restored. A
// press goes to the standard controller, and the first move hands the drag to the lasso or the
// tracker. Release, Escape or the end of a key nudge brings the standard controller back. Tests
// that drag an object select it first.
const QN_ResourceDLL s_resourceDll;

using VcwGestures = vcw_test::GestureTest<>;
using vcw_test::Long;

// Typed copies of the ids, for comparing with what Current returns.
const typ_GUID kStandard(kVcwStandardInputCtrlrId);
const typ_GUID kLasso(kVcwLassoInputCtrlrId);
const typ_GUID kTracker(kVcwTrackerInputCtrlrId);

TEST_F(VcwGestures, ADragOnASelectedObjectMovesItFromThePressPoint) {
    const auto site = Shape(100, 100);
    Select({site});
    Press(150, 125);
    Move(151, 125); // hands the gesture to the tracker, which starts at the press point
    EXPECT_EQ(Current(), kTracker);
    Move(160, 125);
    Release(160, 125);
    EXPECT_EQ(UndoNames(), (std::vector<typ_String>{"Move Objects"}));
    // The move is 160 - 150 = 10, measured from the press. Measured from the first move at 151 it
    // would be 9.
    EXPECT_EQ(Long(site, "xpos"), 110);
    EXPECT_EQ(Long(site, "ypos"), 100);
    EXPECT_EQ(Current(), kStandard);

    controller.Undo();
    // The whole drag is one undo step, so a single Undo brings the object back.
    EXPECT_EQ(Long(site, "xpos"), 100);
}

TEST_F(VcwGestures, AShortDragSubmitsNothing) {
    const auto site = Shape(100, 100);
    Select({site});
    // Press, move and release share one point, so the displacement is zero and no command is
    // submitted.
    Press(150, 125);
    Move(150, 125);
    Release(150, 125);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(Current(), kStandard);
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{site}));
}

TEST_F(VcwGestures, APressSelectsTheTopmostObjectAndShiftAddsOrRemoves) {
    const auto first = Shape(100, 100);
    const auto second = Shape(300, 100);
    Press(150, 125);
    Release(150, 125);
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{first}));
    SetKeys(true);
    Press(350, 125);
    Release(350, 125);
    // The added object stands in front because the selection lists the topmost object first, not
    // the one clicked first.
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{second, first}));
    Press(150, 125); // a frame other than the primary one: its object leaves the selection
    Release(150, 125);
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{second}));
    SetKeys(false);
    Press(600, 400); // empty space deselects
    Release(600, 400);
    EXPECT_TRUE(Selected().empty());
    // Changing the selection leaves nothing to undo.
    EXPECT_TRUE(UndoNames().empty());
}

TEST_F(VcwGestures, ADragStartsTheLassoOnEmptySpaceAndTheTrackerOnAFrame) {
    Shape(100, 100);
    Press(600, 400);
    Move(610, 410);
    EXPECT_EQ(Current(), kLasso);
    Escape();
    EXPECT_EQ(Current(), kStandard);

    // With a selection the drag needs a frame under the press point: a press on a frame's
    // body hands over to the tracker.
    const auto site = Shape(300, 300);
    Select({site});
    Press(350, 325);
    Move(351, 325);
    EXPECT_EQ(Current(), kTracker);
    // Ends the open drag, so the test does not finish in the middle of a gesture.
    Release(351, 325);
}

TEST_F(VcwGestures, TheLassoSelectsWhatTheNormalisedBandHolds) {
    const auto left = Shape(100, 100);
    const auto right = Shape(300, 100);
    // Taken with nothing selected, as the reference that each band must restore.
    const auto before = Front();
    struct Band {
        std::int32_t x0, y0, x1, y1;
        std::vector<prs_ObjectProxy> selected;
    };
    // The shapes cover x 100 to 200 and 300 to 400, both at y 100 to 150. A band from x = 250 to
    // 450 therefore holds only the right one, and one from 50 to 450 holds both.
    const Band bands[] = {
        {250, 50, 450, 300, {right}},
        {450, 300, 250, 50, {right}},      // right to left, bottom to top
        {450, 50, 50, 300, {right, left}}, // topmost first
        {420, 300, 420, 300, {}},          // a click: nothing
    };
    for (const auto& band : bands) {
        // The previous band's selection has to go first, because with objects selected an
        // empty-space drag does not start the lasso in the same way.
        world.view->ClearSelection(true);
        Press(band.x0, band.y0);
        // A move at the press point is enough to hand over to the lasso; the band itself is drawn
        // by the next move.
        Move(band.x0, band.y0);
        ASSERT_EQ(Current(), kLasso);
        Move(band.x1, band.y1);
        // Saves one picture while the first band is still on screen, before the release erases it.
        if (&band == &bands[0])
            world.window.WritePng(QN_VIEW_TEST_OUTPUT "/gestures_lasso.png");
        Release(band.x1, band.y1);
        EXPECT_EQ(Selected(), band.selected) << band.x0 << "," << band.y0;
        EXPECT_EQ(Current(), kStandard);
        EXPECT_EQ(Front(), before) << "the band is erased";
    }
}

TEST_F(VcwGestures, ShiftKeepsTheLargerAxisOfAMove) {
    const auto site = Shape(100, 100);
    Select({site});
    SetKeys(true);
    Press(150, 125);
    Move(150, 125);
    // The offset is (10, 3). The x part is larger, so Shift drops the y part and the object ends
    // at (110, 100).
    Move(160, 128);
    Release(160, 128);
    EXPECT_EQ(Long(site, "xpos"), 110);
    EXPECT_EQ(Long(site, "ypos"), 100);
}

TEST_F(VcwGestures, EscapeRestoresTheOutlinesAndSubmitsNothing) {
    const auto site = Shape(100, 100);
    Select({site});
    ShowTrackers();
    // The reference includes the outlines, because Escape has to bring them back and not just
    // remove the dragged ones.
    const auto shown = Front();
    Press(150, 125);
    Move(150, 125);
    Move(190, 160);
    // Makes sure the drag drew something; otherwise the comparison after Escape would prove
    // nothing.
    EXPECT_NE(Front(), shown);
    Escape();
    EXPECT_EQ(Front(), shown);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(Long(site, "xpos"), 100);
    EXPECT_EQ(Current(), kStandard);

    // The same for a keyboard nudge.
    KeyDown(vcw_Key::Right);
    EXPECT_EQ(Current(), kTracker);
    Escape();
    EXPECT_EQ(Front(), shown);
    EXPECT_TRUE(UndoNames().empty());
}

// The bottom-right resize handle of the primary frame.
Point2<float> CornerHandle(vcw_FrameManagerImpl& frames) {
    trkr_GrabHandle handle;
    Point2<float> best{};
    // The loop stops before 8 because the tracker uses handles 8, 9 and 10 for rotating, skewing
    // and moving. The largest x + y is the bottom-right corner, and (0, 0) comes back if no handle
    // qualifies.
    for (std::int32_t index = 0; index < 8; ++index) {
        if (frames.GetPrimaryFrame()->GetHandle(index, handle, true) &&
            handle.position.x + handle.position.y > best.x + best.y)
            best = handle.position;
    }
    return best;
}

TEST_F(VcwGestures, AGroupAlwaysKeepsItsAspectAndShiftKeepsItForOthers) {
    struct Case {
        bool group;
        bool shift;
        std::int32_t height; // after widening by 40
    };
    // Widening by 40 makes the width 140. With the aspect kept, the height becomes 50 * 140 / 100
    // = 70; without it, it stays 50.
    const Case cases[] = {
        {false, false, 50}, {false, true, 70}, {true, false, 70}, {true, true, 70}};
    for (const auto& c : cases) {
        const auto object = c.group ? Group(100, 100) : Shape(100, 100);
        Select({object});
        ShowTrackers();
        const Point2<float> corner = CornerHandle(world.view->GetFrameManager());
        // Cutting the position to whole pixels does not change the result, since the press and the
        // release use the same x and differ by exactly 40.
        const auto x = static_cast<std::int32_t>(corner.x);
        const auto y = static_cast<std::int32_t>(corner.y);
        SetKeys(c.shift);
        Press(x, y);
        Move(x, y);
        Move(x + 40, y);
        if (c.group && !c.shift)
            world.window.WritePng(QN_VIEW_TEST_OUTPUT "/gestures_resize.png");
        Release(x + 40, y);
        SetKeys(false);
        EXPECT_EQ(UndoNames().back(), "Resize Object");
        EXPECT_EQ(Long(object, "width"), 140) << c.group << c.shift;
        EXPECT_EQ(Long(object, "height"), c.height) << c.group << c.shift;
        // The next case puts its object in the same place, so this one is removed and the
        // selection cleared first.
        prs_Resolve(world.layer)->RemoveChild(object);
        world.view->ClearSelection(true);
    }
}

// Distance moved after n key-downs of a held arrow: 2 per repeat until the 15th, then one more
// every five repeats, 10 from the 50th.
TEST_F(VcwGestures, AHeldArrowAcceleratesAndTheReleaseSubmitsOneMove) {
    struct Case {
        int repeats;
        std::int32_t distance;
    };
    // Key-downs 1 to 15 add 2 each, making 30, and 16 to 20 add 3 each, making 45. The step then
    // grows by one every five, up to 9 for 46 to 50, which gives 240. The next two add 10 each,
    // making 260.
    const Case cases[] = {{1, 2}, {15, 30}, {16, 33}, {20, 45}, {50, 240}, {52, 260}};
    const auto site = Shape(100, 100);
    for (const auto& c : cases) {
        Select({site});
        // The site keeps its position from case to case, so distance and undo count are measured
        // from the values at the start of each case.
        const std::int32_t before = Long(site, "xpos");
        const auto undone = UndoNames().size();
        // Key-downs without a key-up stand for a held key; the single key-up then submits the
        // whole distance as one command.
        for (int i = 0; i < c.repeats; ++i)
            KeyDown(vcw_Key::Right);
        EXPECT_EQ(Current(), kTracker);
        KeyUp(vcw_Key::Right);
        EXPECT_EQ(Long(site, "xpos") - before, c.distance) << c.repeats;
        EXPECT_EQ(UndoNames().size(), undone + 1);
        EXPECT_EQ(UndoNames().back(), "Move Objects");
        EXPECT_EQ(Current(), kStandard);
    }
}

TEST_F(VcwGestures, AnotherArrowCommitsTheFirstNudge) {
    const auto site = Shape(100, 100);
    Select({site});
    for (int i = 0; i < 3; ++i)
        KeyDown(vcw_Key::Left);
    // The second arrow only ends the first nudge: three steps of 2 take x from 100 to 94, while y
    // stays at 100.
    KeyDown(vcw_Key::Down);
    EXPECT_EQ(UndoNames(), (std::vector<typ_String>{"Move Objects"}));
    EXPECT_EQ(Long(site, "xpos"), 94);
    EXPECT_EQ(Long(site, "ypos"), 100);
    EXPECT_EQ(Current(), kStandard);
}

TEST_F(VcwGestures, ControlArrowsRotateGrowAndShrink) {
    struct Case {
        std::int32_t key;
        const char* name;
        int widthChange; // sign
    };
    const Case cases[] = {{vcw_Key::Left, "Rotate Objects", 0},
                          {vcw_Key::Up, "Resize Object", 1},
                          {vcw_Key::Down, "Resize Object", -1}};
    for (const auto& c : cases) {
        const auto site = Shape(100, 100);
        Select({site});
        SetKeys(false, true);
        for (int i = 0; i < 3; ++i)
            KeyDown(c.key);
        // The arrow is released while control is still down, so the key-up arrives with the same
        // modifiers as the key-downs.
        KeyUp(c.key);
        SetKeys(false);
        // Stops here if nothing was submitted, since back() on an empty list is undefined.
        ASSERT_FALSE(UndoNames().empty()) << c.key;
        EXPECT_EQ(UndoNames().back(), c.name);
        const std::int32_t width = Long(site, "width");
        // Reduces the change in width to 1, 0 or -1, because only its direction is expected, not
        // its amount.
        EXPECT_EQ((width > 100) - (width < 100), c.widthChange) << c.key;
        float rotation = 0;
        prs_GetFloatByProxy(site, "rotationangle", rotation);
        // Only the rotating case keeps the width, so the rotation must be nonzero exactly when
        // widthChange is 0.
        EXPECT_EQ(rotation != 0, c.widthChange == 0) << c.key;
    }
}

TEST_F(VcwGestures, TabAndShiftTabStepThroughTheObjects) {
    const auto first = Shape(100, 100);
    const auto second = Shape(300, 100);
    Select({first});
    KeyDown(vcw_Key::Tab);
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{second}));
    SetKeys(true);
    KeyDown(vcw_Key::Tab);
    EXPECT_EQ(Selected(), (std::vector<prs_ObjectProxy>{first}));
    SetKeys(false);
    // Space clears the selection, whichever object Tab last reached.
    KeyDown(vcw_Key::Space);
    EXPECT_TRUE(Selected().empty());
}

TEST(VcwResizeCursor, SectorsOfTheHandleDirection) {
    constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
    // Sectors are 45 degrees wide and centred on multiples of 45, so 22.4 still falls in sector 0
    // and 22.6 in sector 7. The one-way code is 10 plus the sector: 90 degrees gives sector 6 and
    // code 16. The two-way code is the same for opposite directions, such as 2 for both 0 and 180.
    struct Case {
        float degrees;
        std::int16_t twoWay;
        std::int16_t oneWay;
    };
    // a = 360 - angle: 0 -> sector 0, 45 -> 7, 90 -> 6, 180 -> 4, 270 -> 2, 359.8 -> 0.
    const Case cases[] = {{0, 2, 10},     {45, 3, 17},   {90, 1, 16},  {135, 4, 15},
                          {180, 2, 14},   {270, 1, 12},  {315, 4, 11}, {0.3f, 2, 10},
                          {22.6f, 3, 17}, {22.4f, 2, 10}};
    for (const auto& c : cases) {
        // The function takes radians, while the table is in degrees for readability.
        EXPECT_EQ(vcw_ResizeCursorCode(c.degrees * kDegree, false), c.twoWay) << c.degrees;
        EXPECT_EQ(vcw_ResizeCursorCode(c.degrees * kDegree, true), c.oneWay) << c.degrees;
    }
}

} // namespace
