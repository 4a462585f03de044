// The rectangle family of tracker frames: resize, move, rotate and skew gestures and their edits,
// quarter turns of text frames, the handles each frame has, grab handles, and xor drawing.
#include "view/vcw/rectframe.h"

#include "view/tests/vcw_rendertestworld.h"
#include "view/tests/vcw_viewfixture.h"
#include "view/vcw/arcframe.h"
#include "view/vcw/framebroker.h"
#include "view/vcw/grabhandle.h"

#include "core/rta/gditarget.h"
#include "core/rta/recordingtarget.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/pixelcopy.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

// Constructed before any test body runs, as the frames and windows below are made inside the
// tests.
const QN_ResourceDLL s_resourceDll;

constexpr float kPi = std::numbers::pi_v<float>;

// Copies the whole surface, so that two images can be compared byte for byte with ==.
std::vector<std::uint8_t> Pixels(const gfx_CairoDevice& device) {
    return gfx_ReadPixels(device, {0, 0, device.GetWidth(), device.GetHeight()}).rgba;
}

// Removes the old property first, so the new value replaces it even when its type differs, and a
// test can set the same name again. The proxy must resolve, since the result is used unchecked.
void Put(const prs_ObjectProxy& object, const char* name, xtp_Quantity value) {
    auto& group = prs_Resolve(object)->GetPropertyGroup();
    group.RemoveProperty(name);
    group.AddProperty(xtp_Property(name, value));
}

// A 100 x 50 object at (0, 0) on a page shown one unit to the pixel.
class TrkrRectFrame : public ::testing::Test {
protected:
    // Sizes are whole numbers, angles floats in radians and flips booleans. Tests change single
    // values with Put before attaching a frame.
    TrkrRectFrame() {
        site = world.AddSite(0, 0);
        Put(site, "width", xtp_Quantity(std::int32_t{100}));
        Put(site, "height", xtp_Quantity(std::int32_t{50}));
        Put(site, "rotationangle", xtp_Quantity(0.0f));
        Put(site, "canskew", xtp_Quantity(true));
        Put(site, "skewangle", xtp_Quantity(0.0f));
        Put(site, "fliphorz", xtp_Quantity(false));
        Put(site, "vertflip", xtp_Quantity(false));
    }
    // Builds any frame type on the same object. Set properties and the view before calling this.
    // The matrices are passed by address and belong to the fixture, so they outlive a frame held
    // in a test; a test that changes view must also recompute inverse.
    template <class Frame = trkr_RectFrame>
    std::unique_ptr<Frame> Attached() {
        auto frame = std::make_unique<Frame>();
        frame->Attach(site, mat_Matrix2d{}, &view, &inverse);
        frame->SetActive(true);
        return frame;
    }
    // Drags the handle by (x, y) pixels.
    static void Drag(trkr_Frame& frame, std::int32_t handle, float x, float y) {
        frame.SetTrackedHandle(handle);
        // The track wants a length and a direction: (-10, -10) becomes 14.14 pixels at -135
        // degrees, with y growing downwards. PrepareTrack has to see the track before ApplyTrack
        // uses it.
        auto track = trkr_TrackInfo::Of(std::hypot(x, y), std::atan2(y, x), 0);
        frame.PrepareTrack(track);
        frame.ApplyTrack(track);
    }
    // Flattens the edits to numbers so that a whole set compares at once: a boolean becomes 0 or
    // 1, and whatever is neither float nor boolean is read as a long. Properties the gesture does
    // not edit are absent, which is why some tests check the size of the map.
    static std::map<std::string, float> Edits(trkr_Frame& frame) {
        prs_ObjectProxy object;
        xtp_PropertyGroup edits;
        frame.GetEdits(object, edits);
        std::map<std::string, float> values;
        for (auto list = edits.GetIterator(); !list.IsDone(); list.Next()) {
            const xtp_Quantity& q = list.GetCurrent()->GetQuantity();
            float value = 0;
            if (q.GetType() == xtp_QuantityType::Float) {
                q.GetFloat(value);
            } else if (q.GetType() == xtp_QuantityType::Bool) {
                bool on = false;
                q.GetBool(on);
                value = on;
            } else {
                std::int32_t number = 0;
                q.GetLong(number);
                value = static_cast<float>(number);
            }
            values[list.GetCurrent()->GetName().c_str()] = value;
        }
        return values;
    }

    vcw_test::ViewWorld world;
    prs_ObjectProxy site;
    mat_Matrix2d view;
    mat_Matrix2d inverse;
};

// Handle 0 is the top left corner. Pulled out by 10 both ways it gives 100 + 10 and 50 + 10, and
// the position follows the corner. About the centre each side moves, so the growth doubles: 100 +
// 20 and 50 + 20, with the centre still at (50, 25).
TEST_F(TrkrRectFrame, ResizingByACornerKeepsTheOppositeCorner) {
    auto frame = Attached();
    Drag(*frame, 0, -10, -10);
    EXPECT_EQ(Edits(*frame), (std::map<std::string, float>{{"width", 110},
                                                           {"height", 60},
                                                           {"fliphorz", 0},
                                                           {"vertflip", 0},
                                                           {"xpos", -10},
                                                           {"ypos", -10}}));
    // Around the centre (Control) both sides move.
    frame->ResetTracking();
    // The reset before this makes the second drag start from 100 x 50 again; the results would
    // otherwise build on the first drag.
    frame->SetCentreResize(true, true);
    Drag(*frame, 0, -10, -10);
    const auto edits = Edits(*frame);
    EXPECT_EQ(edits.at("width"), 120);
    EXPECT_EQ(edits.at("height"), 70);
    EXPECT_EQ(edits.at("xpos"), -10);
    EXPECT_EQ(edits.at("ypos"), -10);
    float x = 0, y = 0;
    frame->GetCentre(x, y);
    EXPECT_EQ((Point2<float>{x, y}), (Point2<float>{50, 25}));
}

// Handle 3 is the right side, so the 7 pixels downwards have no effect. With the aspect kept the
// height follows the width: 50 * 120 / 100 = 60.
TEST_F(TrkrRectFrame, ASideHandleChangesTheWidthOrBothWithTheAspectKept) {
    auto frame = Attached();
    Drag(*frame, 3, 20, 7);
    float w = 0, h = 0;
    frame->GetSize(w, h);
    EXPECT_FLOAT_EQ(w, 120);
    EXPECT_FLOAT_EQ(h, 50);
    frame->ResetTracking();
    frame->SetKeepAspect(true);
    Drag(*frame, 3, 20, 7);
    frame->GetSize(w, h);
    EXPECT_FLOAT_EQ(w, 120);
    EXPECT_FLOAT_EQ(h, 60);
}

// The right edge goes from 100 to -30 while the left one stays at 0. The size stays positive, 30,
// the crossing is stored as a flip, and the position becomes the new left edge.
TEST_F(TrkrRectFrame, DraggingPastTheOppositeEdgeFlips) {
    auto frame = Attached();
    Drag(*frame, 3, -130, 0); // the right edge 30 pixels left of the left one
    const auto edits = Edits(*frame);
    EXPECT_EQ(edits.at("width"), 30);
    EXPECT_EQ(edits.at("fliphorz"), 1);
    EXPECT_EQ(edits.at("vertflip"), 0);
    EXPECT_EQ(edits.at("xpos"), -30);
}

// Three gestures on one frame, each reset before the next, and each yielding the edits of its own
// kind: position for handle 10, rotation for 8, skew for 9.
TEST_F(TrkrRectFrame, MovesRotatesAndSkewsWithinTheLimit) {
    auto frame = Attached();
    Drag(*frame, 10, 0, -7);
    auto edits = Edits(*frame);
    EXPECT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits.at("xpos"), 0);
    EXPECT_EQ(edits.at("ypos"), -7);

    // The rotate handle lies 80 pixels right of the centre; dragging it down by 80 turns by 45.
    frame->ResetTracking();
    Drag(*frame, 8, 0, 80);
    edits = Edits(*frame);
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_NEAR(edits.at("rotationangle"), kPi / 4, 1e-5);

    frame->ResetTracking();
    Drag(*frame, 9, 1000, 0); // far beyond 80 degrees
    // The limit of 80 degrees is 80 * pi / 180 = 1.3962634. The sign is left open, so just the
    // size of the angle is compared, once from the frame and once from the edits.
    float skew = 0;
    EXPECT_TRUE(frame->GetSkew(skew));
    EXPECT_NEAR(std::abs(skew), 1.3962634f, 1e-6);
    EXPECT_NEAR(std::abs(Edits(*frame).at("skewangle")), 1.3962634f, 1e-6);
}

TEST_F(TrkrRectFrame, TextFramesTurnInQuarterTurns) {
    struct Case {
        float degrees;
        float stored;
    };
    // The nearest quarter turn wins: 50 is closer to 90 than to 0, 40 is closer to 0, and 136 lies
    // just past the middle at 135 and goes to 180. 350 comes out as 0 and not as a full turn.
    constexpr Case kCases[] = {{50, kPi / 2}, {40, 0}, {350, 0}, {136, kPi}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.degrees);
        Put(site, "rotationangle", xtp_Quantity(c.degrees * kPi / 180));
        auto frame = Attached<trkr_PubFrame>();
        // No case expects -1, so a call that leaves the angle unset fails the check.
        float angle = -1;
        frame->GetRotation(angle);
        EXPECT_NEAR(angle, c.stored, 1e-5);
    }
}

// The outline turns by quarter turns, the rotate handle's line shows the rotation itself.
TEST_F(TrkrRectFrame, ATextFrameDrawsItsRotateHandleAtTheFreeRotation) {
    Put(site, "rotationangle", xtp_Quantity(50 * kPi / 180));
    auto frame = Attached<trkr_PubFrame>();
    rta_RecordingTarget target;
    frame->Draw(target);
    float cx = 0, cy = 0;
    frame->GetCentre(cx, cy);
    std::vector<float> directions; // degrees of each line drawn from the centre
    const auto& calls = target.GetCalls();
    // Starts at 1 because each LineTo is matched with the call before it. The scan has to match
    // from the start of the text, so PolylineTo calls are not picked up. The angle is measured
    // from the frame's centre, in degrees between -180 and 180.
    for (std::size_t i = 1; i < calls.size(); ++i) {
        float x = 0, y = 0;
        if (std::sscanf(calls[i].c_str(), "LineTo %f,%f", &x, &y) == 2 &&
            calls[i - 1].rfind("MoveTo", 0) == 0)
            directions.push_back(std::atan2(y - cy, x - cx) * 180 / kPi);
    }
    // Half a degree of play absorbs the rounding of coordinates written as text.
    const auto drawnAt = [&](float degrees) {
        return std::ranges::any_of(directions,
                                   [&](float d) { return std::abs(d - degrees) < 0.5f; });
    };
    EXPECT_TRUE(drawnAt(50));
    EXPECT_FALSE(drawnAt(90)); // the snapped rotation
}

// A graphic that reports composed text fitted to its box.
class FittedText : public rep_GraphicObjectImpl {
public:
    using rep_GraphicObjectImpl::rep_GraphicObjectImpl;
    bool GetFitFlag() const override { return true; }
};

// The two objects have the same box and differ in their child, so the extra outline can be put
// down to the fitted text alone. The frame's own outline is drawn first and the tab second.
TEST_F(TrkrRectFrame, ComposedTextGetsATabAtTheTopRightCorner) {
    vcw_test::MemoryBroker broker;
    auto& plain = vcw_test::Placed(broker, guid_ItemType, 0, 0, 100, 50);
    plain.AddChild(vcw_test::SquareGraphic(broker, 10));
    auto& composed = vcw_test::Placed(broker, guid_ItemType, 0, 0, 100, 50);
    composed.AddChild(broker.Make<FittedText>(guid_GraphicType));
    for (auto* object : {&plain, &composed}) {
        SCOPED_TRACE(object == &composed);
        trkr_RectFrame frame;
        frame.Attach(object->GetProxy(), mat_Matrix2d{}, &view, &inverse);
        EXPECT_EQ(frame.HasComposedText(), object == &composed);
        rta_RecordingTarget target;
        frame.Draw(target);
        std::vector<std::string> outlines;
        for (const auto& call : target.GetCalls())
            if (call.rfind("PolylineTo", 0) == 0)
                outlines.push_back(call);
        if (object == &plain) {
            EXPECT_EQ(outlines.size(), 1u);
            continue;
        }
        // 20 x 10 pixels inside the top right corner of the 100 x 50 frame.
        ASSERT_EQ(outlines.size(), 2u);
        EXPECT_EQ(outlines[1], "PolylineTo 100,0 100,10 80,10 80,0");
    }
}

// Going by the drags in the other tests, 8 rotates, 9 skews and 10 moves. The aspect frame leaves
// out the odd side handles 1, 3, 5 and 7, and the frame of edited text leaves out 8 to 10.
TEST_F(TrkrRectFrame, EachFrameHasItsHandles) {
    struct Case {
        const char* name;
        std::unique_ptr<trkr_Frame> frame;
        std::vector<int> handles;
    };
    Case cases[] = {
        {"rectangle", Attached<trkr_RectFrame>(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"aspect", Attached<trkr_RectAspectFrame>(), {0, 2, 4, 6, 8, 9, 10}},
        {"edited text", Attached<trkr_EditPubFrame>(), {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> has;
        // Probes one index below and one above the range as well, so that an index outside it must
        // be refused.
        for (int index = -1; index <= 11; ++index) {
            trkr_GrabHandle handle;
            if (c.frame->GetHandle(index, handle, true))
                has.push_back(index);
        }
        EXPECT_EQ(has, c.handles);
    }
    EXPECT_TRUE(cases[1].frame->IsKeepAspect());
    // The aspect frame ignores the request to drop the aspect, unlike the plain rectangle, where
    // it is a switch.
    cases[1].frame->SetKeepAspect(false);
    EXPECT_TRUE(cases[1].frame->IsKeepAspect());
}

// The cell follows the handle's kind unless cellOverride is set; -1 means no override. The hit box
// reaches 4.5 pixels each way with its edge included: 20 + 4.5 = 24.5 and 30 - 4.5 = 25.5 still
// hit, while 24.6 misses.
TEST(TrkrGrabHandle, CellsAndBoxes) {
    trkr_GrabHandle handle;
    handle.kind = trkr_HandleKind::Rotate;
    EXPECT_EQ(handle.GetCell(), 1);
    handle.cellOverride = 3;
    EXPECT_EQ(handle.GetCell(), 3);
    handle.cellOverride = -1;
    handle.kind = trkr_HandleKind::Skew;
    EXPECT_EQ(handle.GetCell(), 2);
    handle.kind = trkr_HandleKind::Move;
    EXPECT_EQ(handle.GetCell(), 0);

    handle.position = {20, 30};
    EXPECT_TRUE(handle.HitTest({24.5f, 25.5f})); // on the box's corner
    EXPECT_FALSE(handle.HitTest({24.6f, 30}));
}

// Ids are matched letter for letter, case included: the first id is known in lower case and the
// same id in capitals gives null. The aspect frame reports the name of the plain one, so the type
// has to be checked by cast.
TEST(TrkrFrameBroker, MakesFramesByExactText) {
    trkr_FrameBroker broker;
    EXPECT_EQ(broker.GetName(), "trkr_FrameBroker");
    const std::unique_ptr<aim_base> rect(broker.Create("c9ddc621-da27-11d2-b40d-00105a272d2a"));
    EXPECT_NE(dynamic_cast<trkr_RectFrame*>(rect.get()), nullptr);
    const std::unique_ptr<aim_base> aspect(broker.Create("5F30DA9A-DA72-4794-B304-4C2906578BE4"));
    EXPECT_NE(dynamic_cast<trkr_RectAspectFrame*>(aspect.get()), nullptr);
    EXPECT_EQ(aspect->GetName(), "trkr_RectFrame");
    EXPECT_EQ(broker.Create("C9DDC621-DA27-11D2-B40D-00105A272D2A"), nullptr);
    EXPECT_TRUE(broker.List().empty());
}

// Drawing with xor undoes itself, since a value combined twice with the same pen returns to what
// it was, also where frames overlap. This holds if both passes draw the same things in the same
// way over an unchanged image.
TEST_F(TrkrRectFrame, DrawingTwiceLeavesTheFrontImageAsTheBackBuffer) {
    vcw_OffscreenWindow window(200, 150);
    vcw_BackBuffer buffer(&window);
    buffer.Resize(200, 150);
    buffer.AddDirtyRect(nullptr, true);
    buffer.GetDC().SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {255, 255, 255}});
    buffer.GetDC().Rectangle({20, 20, 180, 130}); // a page under the frames
    window.BlitBackBuffer(buffer, {0, 0, 200, 150});
    view.SetTranslation(50, 40);
    // The inverse must match the translation before any frame is attached to the two matrices.
    ASSERT_TRUE(view.Invert(inverse));
    std::vector<std::unique_ptr<trkr_Frame>> frames;
    frames.push_back(Attached<trkr_RectFrame>());
    Put(site, "rotationangle", xtp_Quantity(0.5f));
    Put(site, "skewangle", xtp_Quantity(0.3f));
    frames.push_back(Attached<trkr_RectAspectFrame>());
    frames.push_back(Attached<trkr_EditPubFrame>());
    const auto arc = world.AddSite(60, 60, 1);
    Put(arc, "width", xtp_Quantity(std::int32_t{25}));
    Put(arc, "height", xtp_Quantity(std::int32_t{45}));
    Put(arc, "skewangle", xtp_Quantity(2.0f));
    Put(arc, "placementtype", xtp_Quantity(std::int32_t{1}));
    // Attached by hand because the helper ties frames to the fixture's object, and this one
    // belongs to the arc.
    auto arcFrame = std::make_unique<trkr_ArcFrame>();
    arcFrame->Attach(arc, mat_Matrix2d{}, &view, &inverse);
    arcFrame->SetActive(true);
    frames.push_back(std::move(arcFrame));

    auto& front = window.GetFrontImage();
    rta_rtGDI target;
    vcw_FrameManagerImpl style;
    // Both passes go through this one function so that they cannot differ. The style is prepared
    // anew in each pass, after the target has begun and before the frames draw.
    const auto drawAll = [&] {
        target.BeginDraw(&front);
        style.PrepareDraw(target);
        for (const auto& frame : frames)
            frame->Draw(target);
        target.EndDraw();
    };
    drawAll();
    // Without this check the final comparison would also pass if nothing had been drawn at all.
    EXPECT_NE(Pixels(front), Pixels(buffer.GetDC()));
    // Written between the passes, while the frames are visible.
    window.WritePng(QN_VIEW_TEST_OUTPUT "/trackers.png");
    drawAll();
    EXPECT_EQ(Pixels(front), Pixels(buffer.GetDC()));
}

// The right edge lines up with the frame at 100, and 100 - 35 = 65. The top is 50 plus the 9
// pixels of a handle box, 59, and a height of 17 ends at 76. An inactive frame disables the
// button.
TEST_F(TrkrRectFrame, AnUnlinkedTextFrameShowsOnlyTheLinkButton) {
    const auto frameObject = world.Document().CreateObject(guid_PubFrameType);
    prs_Resolve(site)->AddChild(*prs_Resolve(frameObject));
    auto frame = Attached<trkr_PubFrame>();
    std::vector<std::int32_t> shown;
    for (const auto& button : frame->GetButtons()) {
        if (button->IsEnabled())
            shown.push_back(button->GetId());
    }
    EXPECT_EQ(shown, std::vector<std::int32_t>{1002});
    // 35 pixels wide, right-aligned under the bottom-right corner (100, 50), a handle lower.
    EXPECT_EQ(frame->FindButton(1002)->GetRect(), (doc_RectF{65, 59, 100, 76}));
    frame->SetActive(false);
    EXPECT_FALSE(frame->FindButton(1002)->IsEnabled());
}

// Records the clicks a frame passes on from its buttons.
class Clicks : public typ_Observer {
public:
    // Attached to the frame and not to the button, so a count shows that the frame passed the
    // click on. Other events are ignored.
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<trkr_Button::Click*>(event))
            ++count;
    }
    int count = 0;
};

TEST_F(TrkrRectFrame, AButtonClicksOnlyWhenReleasedInside) {
    auto frame = Attached<trkr_PubFrame>();
    Clicks clicks;
    // Taken as a subject because the frame has an Attach of its own, which binds it to an object
    // and hides this one.
    typ_Subject& subject = *frame;
    subject.Attach(&clicks);
    trkr_Button& link = *frame->FindButton(1002);
    // Inside the link button's box, which runs from (65, 59) to (100, 76).
    const Point2<float> inside{80, 65};
    EXPECT_TRUE(frame->OnLButtonDownHook(inside));
    EXPECT_EQ(link.GetState(), 1);
    // Leaving the button releases its pressed look while the mouse is still down, and letting go
    // out there gives no click.
    frame->OnMouseMoveHook({10, 10});
    EXPECT_EQ(link.GetState(), 0);
    frame->OnLButtonUpHook({10, 10});
    EXPECT_EQ(clicks.count, 0);
    EXPECT_EQ(link.GetState(), 0);

    EXPECT_TRUE(frame->OnLButtonDownHook(inside));
    frame->OnLButtonUpHook(inside);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_FALSE(frame->OnLButtonDownHook({10, 10}));
    // The observer is destroyed before the frame, being declared after it, so it is detached while
    // both still exist.
    subject.Detach(&clicks);
}

} // namespace
