// The rectangle family of tracker frames: the rectangle frame, the frame that keeps its aspect,
// the text-frame tracker with its quarter-turn rotation, and the text frame being edited.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "view/vcw/button.h"
#include "view/vcw/frame.h"

#include "core/mat/rect.h"

// The frame of a rectangle placement. Geometry is kept in view pixels around the object's centre;
// a gesture changes the move offset, size, rotation or skew until GetEdits reports it.
class trkr_RectFrame : public trkr_Frame {
public:
    trkr_RectFrame();

    void Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void Refresh() override;
    bool Contains(Point2<float> point) override;
    bool HitTest(Point2<float> point, trkr_GrabHandle& handle, bool includeBody) override;
    bool GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool inViewSpace) override;
    void GetSize(float& width, float& height) override;
    void GetCentre(float& x, float& y) override;
    // The stored rotation plus the pending change, wrapped into [0, 2 pi].
    void GetRotation(float& angle) override;
    // The pending skew clamped to +-80 degrees; false when the object cannot be skewed.
    bool GetSkew(float& angle) override;
    // Handles 0 to 7: their outward direction turned by the rotation.
    bool GetHandleAngle(std::int32_t index, float& angle) override;
    void SetCentreResize(bool on, bool transient) override;
    void SetKeepAspect(bool on) override;
    void SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void ResizeBy(float dx, float dy) override;
    void Draw(rta_RenderTarget& target) override;
    void ResetTracking() override;
    void GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) override;
    void ApplyTrack(trkr_TrackInfo& track) override;
    void PrepareTrack(trkr_TrackInfo& track) override;

    // +-80 degrees; beyond half a turn the angle flips to the other limit.
    static float ClampSkew(float angle);

protected:
    trkr_RectFrame(const typ_GUID& id, typ_String name, typ_String description);

    virtual void LoadFromObject();
    virtual void UpdateView();
    virtual void ApplyResize(const trkr_TrackInfo& track);
    virtual void ApplyMove(const trkr_TrackInfo& track);
    virtual void ApplyRotate(const trkr_TrackInfo& track);
    virtual void ApplySkew(const trkr_TrackInfo& track);
    virtual void PrepareResize(trkr_TrackInfo& track);
    virtual void PrepareRotate(trkr_TrackInfo& track);
    virtual void PrepareSkew(trkr_TrackInfo& track);
    virtual void PrepareMove(trkr_TrackInfo& track);

    // Which of the handles 0 to 10 the frame has; the rectangle frame lacks skew without
    // can-skew.
    virtual bool HasHandle(std::int32_t index) const;
    // Which handles are drawn: keeping the aspect hides the side handles (still hit).
    virtual bool DrawsHandle(std::int32_t index) const;
    void DrawOutline(rta_RenderTarget& target);
    void DrawHandles(rta_RenderTarget& target);
    // Centred on the origin, (W' + dW) x (H' + dH); inverted for a negative size.
    doc_RectF LocalRect() const;
    // Local points to view pixels: translation to the centre, rotation, skew.
    mat_Matrix2d FrameTransform();
    // Where the rotate handle is drawn from: the frame transform unless the frame shows a
    // rotation other than the one it turns to.
    virtual mat_Matrix2d RotateHandleTransform() { return FrameTransform(); }
    void UpdateHandleRadii();

    // From the object (document units, radians).
    float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    float m_rotation = 0, m_skew = 0;
    bool m_canSkew = false, m_flipH = false, m_flipV = false, m_keepAspectAlways = false;
    Point2<float> m_pageCentre{};
    // View geometry.
    float m_cx = 0, m_cy = 0, m_viewWidth = 0, m_viewHeight = 0;
    // The pending gesture.
    float m_dx = 0, m_dy = 0, m_dW = 0, m_dH = 0, m_rotationChange = 0, m_skewChange = 0;
    float m_rotateRadius = 30, m_rotateOffset = 0, m_skewRadius = 30, m_skewOffset = 0;
};

// The frame of placement kind 4: always keeps its aspect and has no side handles.
class trkr_RectAspectFrame : public trkr_RectFrame {
public:
    void Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void Refresh() override;
    void SetKeepAspect(bool on) override;

protected:
    bool HasHandle(std::int32_t index) const override;
};

// The frame of an item showing a text frame: it turns in quarter turns and, while active, shows
// the buttons that go to and link the story's other frames; it forwards their events.
class trkr_PubFrame : public trkr_RectFrame {
public:
    trkr_PubFrame();
    ~trkr_PubFrame() override;

    void Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void Refresh() override;
    // The free rotation snapped to the nearest quarter turn ((pi/4, 3pi/4] gives pi/2); a full
    // turn is 0.
    void GetRotation(float& angle) override;
    void SetActive(bool on) override;
    void SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void Draw(rta_RenderTarget& target) override;
    void ResetTracking() override;
    void GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) override;
    void ApplyTrack(trkr_TrackInfo& track) override;
    // While the buttons are shown, every enabled one gets the event; true when one took it.
    bool OnMouseMoveHook(Point2<float> point) override;
    bool OnLButtonDownHook(Point2<float> point) override;
    bool OnLButtonUpHook(Point2<float> point) override;
    bool OnRButtonDownHook(Point2<float> point) override;
    bool OnRButtonUpHook(Point2<float> point) override;
    // Passes the buttons' events on to the frame's observers.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    float GetFreeRotation();
    float GetSnappedRotation();
    // Enables each button by its rule (off: disables all), then lays them out.
    void ShowButtons(bool on);
    trkr_Button* FindButton(std::int32_t id) const;
    const std::vector<std::unique_ptr<trkr_Button>>& GetButtons() const { return m_buttons; }
    // The bounds of the outline, view pixels.
    doc_RectF GetBounds();

protected:
    // The free rotation about the centre: the handle follows the drag while the outline turns
    // in quarter turns.
    mat_Matrix2d RotateHandleTransform() override;

private:
    void CreateButtons();
    void DestroyButtons();
    void DrawButtons(rta_RenderTarget& target);
    // Right-aligned under the outline, side by side.
    void LayoutButtons();
    void EnableButton(std::int32_t id, bool on);
    template <class Press>
    bool ToButtons(Point2<float> point, Press press);

    std::vector<std::unique_ptr<trkr_Button>> m_buttons;
    bool m_buttonsShown = false;
};

// The frame of a text frame whose story is being edited: dotted outline, resize handles only.
// The object stays where it is in the document; the view draws the edited frame on top.
class trkr_EditPubFrame : public trkr_RectFrame {
public:
    trkr_EditPubFrame();

    void Draw(rta_RenderTarget& target) override;

protected:
    bool HasHandle(std::int32_t index) const override { return index >= 0 && index < 8; }
};
