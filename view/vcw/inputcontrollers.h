// The object-editing input controllers: the standard one (select, start a drag, Tab and arrow
// keys), the rubber-band selector and the tracker that moves, resizes, rotates and skews the
// selected objects by mouse or keyboard. A gesture hands over from one to the next through
// vcw_ViewContextImpl::SetInputController.
#pragma once

#include <cstdint>

#include "view/vcw/inputcontroller.h"

#include "core/mat/rect.h"
#include "core/typ/guid.h"

class doc_CommandController;
class vcw_FrameManagerImpl;

inline constexpr const char* kVcwLassoInputCtrlrId = "c841d481-d0d3-11d2-b40d-00105a272d2a";
inline constexpr const char* kVcwTrackerInputCtrlrId = "73df35e1-d2fe-11d2-b40d-00105a272d2a";
inline constexpr const char* kVcwPubInputCtrlrId = "9E17C592-FC34-11d3-B6B6-00A0CC349055";
inline constexpr const char* kVcwPubEditTrackerInputCtrlrId =
    "9E17C591-FC34-11d3-B6B6-00A0CC349055";

// Virtual-key codes the controllers react to.
namespace vcw_Key {
inline constexpr std::int32_t Backspace = 8;
inline constexpr std::int32_t Tab = 9;
inline constexpr std::int32_t Shift = 16;
inline constexpr std::int32_t Control = 17;
inline constexpr std::int32_t Escape = 27;
inline constexpr std::int32_t Space = 32;
inline constexpr std::int32_t PageUp = 33;
inline constexpr std::int32_t PageDown = 34;
inline constexpr std::int32_t End = 35;
inline constexpr std::int32_t Home = 36;
inline constexpr std::int32_t Left = 37;
inline constexpr std::int32_t Up = 38;
inline constexpr std::int32_t Right = 39;
inline constexpr std::int32_t Down = 40;
inline constexpr std::int32_t Insert = 45;
inline constexpr std::int32_t Delete = 46;
} // namespace vcw_Key

// The cursor code for a resize handle whose direction is angle (radians): the two-way cursors
// by 45-degree sector, or the one-way ones when the frame keeps its aspect.
std::int16_t vcw_ResizeCursorCode(float handleAngle, bool keepAspect);
// The cursor code of the handle the frame manager last hit: move, rotate, skew or resize.
std::int16_t vcw_HandleCursorCode(const vcw_FrameManagerImpl& frames);
// Asks the view's command controller for the cursor; nothing without one.
void vcw_ChangeCursor(vcw_ViewContextImpl& view, std::int16_t code);

// The default controller of every view.
class vcw_StandardInputCtrlr : public vcw_InputController {
public:
    vcw_StandardInputCtrlr();

    void OnKeyDown(std::int32_t key) override;
    void OnLButtonDown(std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::int32_t x, std::int32_t y) override;
    void OnRButtonUp(std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    bool OnSetCursor(const Point2<float>* position) override;

private:
    void ReadInputState();
    void SelectAtPoint(Point2<float> point);

    Point2<float> m_press{};
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;
    bool m_leftButton = false;
    bool m_rightButton = false;
    bool m_pressed = false;
};

// Selects the objects lying wholly inside a dragged band. The band is drawn inverting on the
// window's front image, so drawing it twice erases it.
class vcw_LassoInputCtrlr : public vcw_InputController {
public:
    vcw_LassoInputCtrlr();

    void OnKillFocus() override;
    void OnChar(std::int32_t code) override;
    void OnKeyUp(std::int32_t key) override;
    void OnKeyDown(std::int32_t key) override;
    void OnLButtonDown(std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::int32_t x, std::int32_t y) override;
    void OnRButtonDown(std::int32_t x, std::int32_t y) override;
    void OnRButtonUp(std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;

private:
    void DrawBand();
    // Erases the band, selects with commit, and hands back to the standard controller.
    void Finish(bool commit);

    Point2<std::int32_t> m_anchor{};
    Point2<std::int32_t> m_corner{};
    bool m_drawn = false;
    bool m_done = false;
};

// Drags the selected objects' frames and submits the finished gesture as one command. Observes
// its view context: a selection change cancels the gesture.
class vcw_TrackerInputCtrlr : public vcw_InputController {
public:
    vcw_TrackerInputCtrlr();
    ~vcw_TrackerInputCtrlr() override;

    void Attach(vcw_ViewContextImpl& view) override;
    void OnKillFocus() override;
    void OnChar(std::int32_t code) override;
    void OnKeyUp(std::int32_t key) override;
    void OnKeyDown(std::int32_t key) override;
    void OnLButtonDown(std::int32_t x, std::int32_t y) override;
    void OnLButtonUp(std::int32_t x, std::int32_t y) override;
    void OnRButtonDown(std::int32_t x, std::int32_t y) override;
    void OnRButtonUp(std::int32_t x, std::int32_t y) override;
    void OnMouseMove(std::int32_t x, std::int32_t y) override;
    bool OnSetCursor(const Point2<float>* position) override;

    // Ends the gesture without submitting anything.
    virtual void Cancel();
    virtual void GetReturnController(typ_GUID& out) const;

    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    float GetNudgeStep() const { return m_step; }

protected:
    vcw_TrackerInputCtrlr(const typ_GUID& id, typ_String name, typ_String description,
                          float nudgeStep);

private:
    enum State : std::int32_t { Idle = 0, Keyboard = 1, Mouse = 2 };

    void ReadInputState();
    void BeginTracking(Point2<float> point);
    void ComputeDragVector();
    void SnapMove();
    void DrawOutlines();
    void Nudge(std::int32_t key);
    // Stops observing and erases the outlines; answers the controller to switch to.
    typ_GUID Finish();
    void Commit();
    void Close(bool commit);

    std::int32_t m_trackingKey = 0;
    std::int32_t m_state = Idle;
    Point2<float> m_anchor{};
    Point2<float> m_current{};
    Point2<float> m_start{};
    Point2<float> m_handleOffset{};
    doc_RectF m_snapRect{};
    bool m_hasSnapRect = false;
    std::int32_t m_repeat = 0;
    float m_step;
    double m_distance = 0.0;
    double m_angle = 0.0;
    double m_skewAngle = 0.0;
    bool m_shift = false;
    bool m_control = false;
    bool m_alt = false;
    bool m_placementObject = false;
    std::int32_t m_trackMode = 0;
    std::int32_t m_handleIndex = -1;
    bool m_observing = false;
    bool m_done = false;
};

// The tracker of a text frame in edit mode: finer nudges, and editing goes on afterwards.
class vcw_PubEditTrackerInputCtrlr : public vcw_TrackerInputCtrlr {
public:
    vcw_PubEditTrackerInputCtrlr();

    void GetReturnController(typ_GUID& out) const override;
};
