// The tracker frame: the on-screen editing outline of one selected object, which the frame
// manager of a view owns, and the record of one drag gesture handed to every frame.
#pragma once

#include <cstdint>

#include "view/vcw/grabhandle.h"

#include "core/aim/base.h"
#include "core/mat/transform.h"
#include "core/prs/persistentobject.h"
#include "core/typ/subject.h"

class rta_RenderTarget;
class xtp_PropertyGroup;

// One drag step: the raw gesture from the controller and the values the lead frame prepared from
// it (copies of the raw ones until then), which every frame then applies.
struct trkr_TrackInfo {
    float distance = 0.0f;
    float angle = 0.0f;     // direction of the drag, radians
    float skewAngle = 0.0f; // radians
    float value1 = 0.0f;
    float value2 = 0.0f;
    float value3 = 0.0f;

    static trkr_TrackInfo Of(float distance, float angle, float skewAngle) {
        return {distance, angle, skewAngle, distance, angle, skewAngle};
    }
};

// Made by the frame broker; owned by the frame manager, which attaches it to one selection entry
// and hands it the view transforms. The frame edits nothing in the document: its changes wait in
// the frame until GetEdits reports them as properties.
class trkr_Frame : public aim_Frame, public typ_Subject, public typ_Observer {
public:
    trkr_Frame(const typ_GUID& id, typ_String name, typ_String description);
    ~trkr_Frame() override;

    // Attaching and detaching the frame's own observers.
    using typ_Subject::Attach;
    using typ_Subject::Detach;

    // Keeps the object, its transform (object to page units) and the view transform and its
    // inverse, which the frame manager owns and keeps current. Ignored when attached already.
    virtual void Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                        const mat_Matrix2d* view, const mat_Matrix2d* viewInverse);
    // Forgets the gesture, deactivates, reloads the object.
    virtual void Refresh();
    // Whether the view point lies on the frame's body.
    virtual bool Contains(Point2<float> point) = 0;
    // The handle under the view point (the body with includeBody) into handle.
    virtual bool HitTest(Point2<float> point, trkr_GrabHandle& handle, bool includeBody) = 0;
    // The handle of that index, in view space or the frame's local space.
    virtual bool GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool inViewSpace) = 0;
    // The "fontname" of the object's first child when it is text, else its "graphicname".
    virtual typ_String GetFrameDescription();
    virtual void GetSize(float& width, float& height) = 0;
    virtual void GetCentre(float& x, float& y) = 0;
    virtual void GetRotation(float& angle) = 0;
    // False when the object cannot be skewed.
    virtual bool GetSkew(float& angle) = 0;
    virtual bool GetHandleAngle(std::int32_t index, float& angle) = 0;
    // Transient sets the user's request (Control key), otherwise the view's standing option.
    virtual void SetCentreResize(bool on, bool transient);
    virtual void SetKeepAspect(bool on);
    virtual void SetActive(bool on);
    virtual void SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse);
    virtual void ResizeBy(float dx, float dy) = 0;
    virtual void Draw(rta_RenderTarget& target) = 0;
    virtual void ResetTracking() = 0;
    // The object and the properties the pending gesture changes; the object stays empty when the
    // frame has none.
    virtual void GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) = 0;
    virtual void ApplyTrack(trkr_TrackInfo& track) = 0;
    virtual void PrepareTrack(trkr_TrackInfo& track) = 0;
    virtual bool OnMouseMoveHook(Point2<float> point);
    virtual bool OnLButtonDownHook(Point2<float> point);
    virtual bool OnLButtonUpHook(Point2<float> point);
    virtual bool OnRButtonDownHook(Point2<float> point);
    virtual bool OnRButtonUpHook(Point2<float> point);

    // The frame of the selection's first object; frames mark it visibly.
    virtual void SetPrimary(bool on) { m_primary = on; }
    bool IsPrimary() const { return m_primary; }
    bool IsAttached() const { return m_attached; }
    bool IsActive() const { return m_active; }
    bool IsKeepAspect() const { return m_keepAspect; }
    // Set on attaching when a content of the object is composed text that fitted its box.
    bool HasComposedText() const { return m_composedText; }
    bool IsCentreResize() const { return m_userCentreResize || m_centreResizeOption; }
    const prs_ObjectProxy& GetObjectHandle() const { return m_object; }
    const mat_Matrix2d& GetObjectTransform() const { return m_objectTransform; }
    std::int32_t GetTrackedHandle() const { return m_trackedHandle; }
    void SetTrackedHandle(std::int32_t index) { m_trackedHandle = index; }

    // Observes nothing itself; frames with buttons watch them.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

protected:
    prs_ObjectProxy m_object;
    bool m_attached = false;
    bool m_active = false;
    bool m_userCentreResize = false;
    bool m_centreResizeOption = false;
    bool m_keepAspect = false;
    bool m_primary = false;
    bool m_composedText = false;
    mat_Matrix2d m_objectTransform;       // object coordinates to page units
    const mat_Matrix2d* m_view = nullptr; // page units to view; owned by the frame manager
    const mat_Matrix2d* m_viewInverse = nullptr;
    std::int32_t m_trackedHandle = -1;
};
