// The frame manager: the tracker frames of a view's selected objects, their drawing, the handle
// hit tests and the drag gestures handed to every frame at once, and the snap tool.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

#include "view/vcw/frame.h"
#include "view/vcw/framemanagerinterface.h"
#include "view/vcw/grabhandle.h"
#include "view/vcw/selection.h"
#include "view/vcw/snaptool.h"

#include "core/mat/rect.h"
#include "core/mat/transform.h"
#include "core/typ/subject.h"

class rta_RenderTarget;
class xtp_PropertyGroup;

// The id of the frame broker, the add-in factory that makes tracker frames by GUID text.
inline constexpr const char* kVcwFrameBrokerId = "{c9ddc623-da27-11d2-b40d-00105a272d2a}";

// One frame per framed selection entry, in selection order; the first is the primary frame.
// Owned by the view context, which observes it. Objects whose kind has no frame are not framed.
class vcw_FrameManagerImpl : public vcw_FrameManager, public typ_Subject, public typ_Observer {
public:
    class Event : public typ_AbstractEvent {
    public:
        explicit Event(vcw_FrameManagerImpl& sender) : manager(&sender) {}
        vcw_FrameManagerImpl* manager;
    };
    // After a frame was added and after all frames were removed.
    class NewPrimaryFrame : public Event {
        using Event::Event;
    };
    // After every change of the frames' geometry or matrices.
    class Tracking : public Event {
        using Event::Event;
    };

    vcw_FrameManagerImpl();
    ~vcw_FrameManagerImpl() override;

    // Frames the entry's object through the frame broker and appends the frame; the first frame
    // becomes primary. Throws exc_Exception, logged, when the object's kind has no frame;
    // the frames added before stay.
    void Add(const vcw_SelectionEntry& entry);
    // Frames every entry in order. An object without a frame is logged and left unframed; a
    // failure of any other kind leaves the frames as they were.
    void AddRange(vcw_Selection::Entries::const_iterator first,
                  vcw_Selection::Entries::const_iterator last);
    // Raises NewPrimaryFrame unless there were no frames.
    void RemoveAll();
    std::size_t GetFrameCount() const override { return m_frames.size(); }

    trkr_Frame* GetPrimaryFrame() const;
    trkr_Frame* FindFrameFor(const prs_ObjectProxy& handle) const override;

    // Grey pen and fill that invert the destination, so drawing twice erases.
    void PrepareDraw(rta_RenderTarget& target);
    // Keeps the page-to-view matrix and its inverse, which every frame reads; a singular matrix
    // is logged and the inverse keeps its old value. Raises Tracking.
    void SetWorldToView(const mat_Matrix2d& matrix);
    void Draw(rta_RenderTarget& target);

    // The first frame whose handle (or body, with withBody) lies under the view point; the hit
    // handle becomes every frame's tracked handle.
    bool HitTest(Point2<float> point, bool withBody);
    // The first frame, the primary one skipped unless includePrimary, whose body or handles lie
    // under the point.
    trkr_Frame* FindFrameAt(Point2<float> point, bool includePrimary);
    // Kind 1 resize (handle 4), 2 move (handle 10), 3 rotate (handle 8), 4 skew (handle 9); the
    // handle is selected on the primary frame. False for other kinds or without frames.
    bool SetTrackMode(std::int32_t kind);
    // The primary frame's handle of that index; a failure resets the handle info.
    bool SelectHandle(std::int32_t index);
    trkr_HandleKind GetTrackMode() const { return m_handle.kind; }
    Point2<float> GetHandlePosition() const { return m_handle.position; }
    std::int32_t GetHandleIndex() const { return m_handle.index; }
    // The primary frame's direction of the tracked handle; 0 without frames.
    float GetTrackedHandleAngle() const;
    bool IsRotateMode() const { return m_handle.kind == trkr_HandleKind::Rotate; }
    bool IsSkewMode() const { return m_handle.kind == trkr_HandleKind::Skew; }

    // The primary frame prepares the step, then every frame applies it. Each raises Tracking.
    void Track(float distance, float angle, float skewAngle);
    void Rotate(float angle);
    void Resize(float dx, float dy);
    void ResetFrames() override;
    // After a change of a framed object: every frame reloads its object (its gesture dropped),
    // and the primary frame is active again. Nothing when no frame shows the object.
    void RefreshFrames(const prs_ObjectProxy& changed);
    void SetCentreResize(bool value, bool temporary) override;
    void SetKeepAspect(bool value);
    bool IsPrimaryKeepAspect() const;

    // One group of changed properties per frame that has an object, with that object, in frame
    // order.
    void CollectEdits(std::vector<prs_ObjectProxy>& handles, std::vector<xtp_PropertyGroup>& edits);

    // Queries of the primary frame; false (or 0, or an emptied text) without one.
    bool GetPrimaryObjectIdText(typ_String& out) const;
    bool GetPrimaryText(typ_String& out) const;
    // Also false while the view matrix could not be inverted.
    bool GetPrimaryPosition(Point2<float>& out, bool inPageUnits) const;
    bool GetPrimarySize(Point2<float>& out, bool inPageUnits) const;
    float GetPrimaryRotation() const;
    float GetPrimarySkew() const;
    // The view-space bounds of the primary object's placed outline; false without a placement.
    bool GetSnapRect(doc_RectF& out) const;

    vcw_SnapTool& GetSnapTool() { return m_snap; }
    void ConfigureSnap(std::span<const std::int32_t> yGuides, std::span<const std::int32_t> xGuides,
                       int xTolerance, int yTolerance, const std::uint8_t* snapSwitch);

    const mat_Matrix2d& GetWorldToView() const { return m_worldToView; }
    bool IsInverseValid() const { return m_inverseValid; }

    // Passes the frames' button events on to the view.
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

private:
    struct FrameEntry {
        std::unique_ptr<trkr_Frame> frame;
        mat_Matrix2d matrix; // the selection entry's: parent coordinates to page units
    };

    // The attached frame for the entry's object; null when its kind has none.
    std::unique_ptr<trkr_Frame> MakeFrame(const vcw_SelectionEntry& entry);
    void Append(std::list<FrameEntry> frames);
    void SetTrackedHandles(std::int32_t index);
    void Raise(Event&& event) { Notify(&event); }

    std::list<FrameEntry> m_frames;
    mat_Matrix2d m_worldToView;
    mat_Matrix2d m_viewToWorld;
    bool m_inverseValid = true;
    bool m_centreResize = false; // the standing option last set
    trkr_GrabHandle m_handle;
    vcw_SnapTool m_snap;
};
