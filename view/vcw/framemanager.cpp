/*
 * Manages the editing frames of the selected objects and passes drawing, hit tests, drags and
 * edits on to them. The front of the list is the primary frame: it prepares a drag for all frames
 * and answers the queries on position, size and angles. A gesture picks a handle with HitTest or
 * SelectHandle, moves the frames with Track, and leaves changes that CollectEdits reads. Frames
 * point at the view matrices stored here, so these are changed in place. Observers hear of changes
 * through NewPrimaryFrame and Tracking events.
 */
#include "view/vcw/framemanager.h"

#include "view/vcw/button.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/placement.h"

#include "document/doc/treehelpers.h"

#include "core/aim/addin.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/rta/rendertarget.h"
#include "core/typ/guids.h"
#include "core/typ/rgba.h"
#include "core/xtp/property.h"

namespace {

// These texts are keys into the frame broker's table and must match it to the letter case;
// otherwise Create answers null and the object gets no frame.
constexpr const char* kRectFrame = "c9ddc621-da27-11d2-b40d-00105a272d2a";
constexpr const char* kArcFrame = "c9ddc622-da27-11d2-b40d-00105a272d2a";
constexpr const char* kPubFrame = "06dcf05a-d5c0-4849-9916-c253b03fae99";
constexpr const char* kEditPubFrame = "64ABF511-FBAA-11d3-B6B6-00A0CC349055";
constexpr const char* kRectAspectFrame = "5F30DA9A-DA72-4794-B304-4C2906578BE4";
constexpr const char* kNoFrame = "vcw_FrameManager::Add - pFrame == NULL";

constexpr typ_RGBA kFrameGrey{128, 128, 128, 255};

// The frame class for the object: by the low 4 bits of "placementtype", and for rectangles by
// whether the first child is a text frame. Null for kinds without a frame.
const char* FrameClassFor(const prs_ObjectProxy& object) {
    std::int32_t placementType = 0;
    prs_GetLongByProxy(object, "placementtype", placementType);
    // Higher bits do not count: 0x13 & 0xF is 3 and gives kEditPubFrame, while 0x15 gives 5 and no
    // frame.
    switch (placementType & 0xF) {
    case 0: {
        const auto child = prs_Resolve(doc_GetFirstChild(object));
        return child && child->GetTypeID() == guid_PubFrameType ? kPubFrame : kRectFrame;
    }
    case 1:
    case 2:
        return kArcFrame;
    case 3:
        return kEditPubFrame;
    case 4:
        return kRectAspectFrame;
    default:
        return nullptr;
    }
}

std::unique_ptr<trkr_Frame> CreateFrame(const char* frameClass) {
    if (!frameClass)
        return nullptr;
    aim_factorybase* broker = aim_addin::Instance().FindFactory(kVcwFrameBrokerId);
    if (!broker)
        return nullptr;
    std::unique_ptr<aim_base> product(broker->Create(frameClass));
    if (auto* frame = dynamic_cast<trkr_Frame*>(product.get())) {
        // Ownership moves only once the cast has succeeded; until then product would delete the
        // object.
        product.release();
        return std::unique_ptr<trkr_Frame>(frame);
    }
    return nullptr; // a product that is not a frame is dropped with product
}

// A type of its own lets AddRange skip an object without a frame while other exceptions still get
// through.
class NoFrameError : public exc_Exception {
public:
    NoFrameError() : exc_Exception(-1, kNoFrame, "vcw_FrameManager::Add") {}
};

} // namespace

vcw_FrameManagerImpl::vcw_FrameManagerImpl() = default;

vcw_FrameManagerImpl::~vcw_FrameManagerImpl() {
    // The frames are destroyed after this body, when the manager must no longer be called as their
    // observer.
    for (const auto& entry : m_frames)
        entry.frame->Detach(this);
}

// Never answers null: a missing frame is logged and thrown. The frame receives the addresses of
// this manager's two matrices, so the manager must stay in place while its frames live.
std::unique_ptr<trkr_Frame> vcw_FrameManagerImpl::MakeFrame(const vcw_SelectionEntry& entry) {
    auto frame = CreateFrame(FrameClassFor(entry.handle));
    if (!frame) {
        dia_DiagnosticLogger::Instance().Log(kNoFrame, 5);
        throw NoFrameError();
    }
    frame->Attach(entry.handle, entry.matrix, &m_worldToView, &m_viewToWorld);
    return frame;
}

void vcw_FrameManagerImpl::Append(std::list<FrameEntry> frames) {
    if (frames.empty())
        return;
    for (const auto& entry : frames)
        entry.frame->Attach(this);
    // The new frames go behind the existing ones, so a primary frame already there stays primary.
    // The event is raised in that case too.
    m_frames.splice(m_frames.end(), frames);
    // The primary frame shows and answers its handles.
    m_frames.front().frame->SetPrimary(true);
    m_frames.front().frame->SetActive(true);
    Raise(NewPrimaryFrame(*this));
}

// Unlike AddRange, this lets NoFrameError out to the caller; the list is then unchanged.
void vcw_FrameManagerImpl::Add(const vcw_SelectionEntry& entry) {
    std::list<FrameEntry> added;
    added.push_back({MakeFrame(entry), entry.matrix});
    Append(std::move(added));
}

void vcw_FrameManagerImpl::AddRange(vcw_Selection::Entries::const_iterator first,
                                    vcw_Selection::Entries::const_iterator last) {
    // Built aside first, so that a failure leaves no half-built set of frames.
    std::list<FrameEntry> added;
    // Placement kinds 0, 7 and 3 yield two frames, for the first and third entry. If none yields a
    // frame, Append returns without an event.
    for (auto entry = first; entry != last; ++entry) {
        try {
            added.push_back({MakeFrame(*entry), entry->matrix});
        } catch (const NoFrameError&) {
            // logged by MakeFrame; the object stays selected without a frame
        }
    }
    Append(std::move(added));
}

void vcw_FrameManagerImpl::RemoveAll() {
    if (m_frames.empty())
        return;
    // Detaching comes before clear, so nothing a frame raises while it is destroyed reaches
    // Update.
    for (const auto& entry : m_frames)
        entry.frame->Detach(this);
    m_frames.clear();
    // By now GetPrimaryFrame answers null, which is how observers see that no frame is left.
    Raise(NewPrimaryFrame(*this));
}

trkr_Frame* vcw_FrameManagerImpl::GetPrimaryFrame() const {
    return m_frames.empty() ? nullptr : m_frames.front().frame.get();
}

trkr_Frame* vcw_FrameManagerImpl::FindFrameFor(const prs_ObjectProxy& handle) const {
    for (const auto& entry : m_frames) {
        if (entry.frame->GetObjectHandle().GetGUID() == handle.GetGUID())
            return entry.frame.get();
    }
    return nullptr;
}

void vcw_FrameManagerImpl::PrepareDraw(rta_RenderTarget& target) {
    target.SetPenColor(kFrameGrey);
    target.SetPenWidth(1.0f);
    target.SetFillColor(kFrameGrey);
    // Not inverts the pixels already there, so drawing the same outline a second time restores
    // them.
    target.SetROP2(rta_Rop2::Not);
}

void vcw_FrameManagerImpl::SetWorldToView(const mat_Matrix2d& matrix) {
    m_worldToView = matrix;
    // Without a valid inverse, GetPrimaryPosition and GetPrimarySize answer false, even for view
    // units.
    m_inverseValid = m_worldToView.Invert(m_viewToWorld);
    if (!m_inverseValid)
        dia_DiagnosticLogger::Instance().Log("Inverting World to View matrix failed!", 5);
    for (const auto& entry : m_frames)
        entry.frame->SetViewTransform(&m_worldToView, &m_viewToWorld);
    Raise(Tracking(*this));
}

void vcw_FrameManagerImpl::Draw(rta_RenderTarget& target) {
    for (const auto& entry : m_frames)
        entry.frame->Draw(target);
}

void vcw_FrameManagerImpl::SetTrackedHandles(std::int32_t index) {
    for (const auto& entry : m_frames)
        entry.frame->SetTrackedHandle(index);
}

// The list is searched from the front, so the primary frame wins where frames overlap. All frames
// get the hit index, so that a drag finds the same handle tracked on each. A miss leaves the
// previous handle in place.
bool vcw_FrameManagerImpl::HitTest(Point2<float> point, bool withBody) {
    for (const auto& entry : m_frames) {
        trkr_GrabHandle hit;
        if (entry.frame->HitTest(point, hit, withBody)) {
            m_handle = hit;
            SetTrackedHandles(hit.index);
            return true;
        }
    }
    return false;
}

// Stores the hit handle like HitTest but leaves the frames' tracked index alone. Without
// includePrimary it can find a frame that the primary one covers.
trkr_Frame* vcw_FrameManagerImpl::FindFrameAt(Point2<float> point, bool includePrimary) {
    for (const auto& entry : m_frames) {
        if (!includePrimary && entry.frame.get() == GetPrimaryFrame())
            continue;
        trkr_GrabHandle hit;
        if (entry.frame->HitTest(point, hit, true)) {
            m_handle = hit;
            return entry.frame.get();
        }
    }
    return nullptr;
}

bool vcw_FrameManagerImpl::SelectHandle(std::int32_t index) {
    trkr_Frame* primary = GetPrimaryFrame();
    if (!primary)
        return false;
    trkr_GrabHandle selected;
    if (!primary->GetHandle(index, selected, true)) {
        // Only the manager's handle is cleared here; the frames keep the index they tracked
        // before.
        m_handle = trkr_GrabHandle{};
        return false;
    }
    m_handle = selected;
    SetTrackedHandles(selected.index);
    return true;
}

bool vcw_FrameManagerImpl::SetTrackMode(std::int32_t kind) {
    // Indexed by kind, so slot 0 is just filler: kind 1 selects handle 4 and kind 3 handle 8. True
    // means a valid kind and at least one frame, not that the primary frame has that handle.
    constexpr std::int32_t kHandleOfKind[] = {-1, 4, 10, 8, 9};
    if (kind < 1 || kind > 4 || m_frames.empty())
        return false;
    // The handle is selected every time: callers rely on the asked-for handle being current.
    SelectHandle(kHandleOfKind[kind]);
    return true;
}

// Without a frame the answer is 0, which callers cannot tell from a real angle of 0.
float vcw_FrameManagerImpl::GetTrackedHandleAngle() const {
    float angle = 0.0f;
    if (trkr_Frame* primary = GetPrimaryFrame())
        primary->GetHandleAngle(primary->GetTrackedHandle(), angle);
    return angle;
}

void vcw_FrameManagerImpl::Track(float distance, float angle, float skewAngle) {
    if (trkr_Frame* primary = GetPrimaryFrame()) {
        // The record starts with its values equal to the raw gesture: Track(12, 0.5, 0) gives
        // distance and value1 12, angle and value2 0.5. The primary frame prepares it once, before
        // the loop, so that the frames work from one shared record.
        auto track = trkr_TrackInfo::Of(distance, angle, skewAngle);
        primary->PrepareTrack(track);
        for (const auto& entry : m_frames)
            entry.frame->ApplyTrack(track);
    }
    Raise(Tracking(*this));
}

void vcw_FrameManagerImpl::Rotate(float angle) {
    for (const auto& entry : m_frames) {
        // Each frame gets a fresh record, because ApplyTrack takes it by reference and could
        // change it. No frame prepares it, so the angle arrives as given.
        auto track = trkr_TrackInfo::Of(0.0f, angle, 0.0f);
        entry.frame->ApplyTrack(track);
    }
    Raise(Tracking(*this));
}

void vcw_FrameManagerImpl::Resize(float dx, float dy) {
    for (const auto& entry : m_frames)
        entry.frame->ResizeBy(dx, dy);
    Raise(Tracking(*this));
}

void vcw_FrameManagerImpl::ResetFrames() {
    for (const auto& entry : m_frames)
        entry.frame->ResetTracking();
    if (trkr_Frame* primary = GetPrimaryFrame())
        primary->SetPrimary(true);
    Raise(Tracking(*this));
}

// One changed object refreshes every frame, since all of them take part in the same gesture. An
// object without a frame changes nothing and raises no event.
void vcw_FrameManagerImpl::RefreshFrames(const prs_ObjectProxy& changed) {
    if (!FindFrameFor(changed))
        return;
    for (const auto& entry : m_frames)
        entry.frame->Refresh();
    // Refresh has just deactivated all frames, so the primary one must be activated again.
    if (trkr_Frame* primary = GetPrimaryFrame())
        primary->SetActive(true);
    Raise(Tracking(*this));
}

void vcw_FrameManagerImpl::SetCentreResize(bool value, bool temporary) {
    if (!temporary)
        m_centreResize = value;
    for (const auto& entry : m_frames) {
        entry.frame->SetCentreResize(value, temporary);
        // A transient request never switches off the standing option: with m_centreResize true,
        // (false, true) ends the user's request but the frames go on resizing about the centre.
        if (temporary && m_centreResize)
            entry.frame->SetCentreResize(m_centreResize, false);
    }
}

void vcw_FrameManagerImpl::SetKeepAspect(bool value) {
    for (const auto& entry : m_frames)
        entry.frame->SetKeepAspect(value);
}

bool vcw_FrameManagerImpl::IsPrimaryKeepAspect() const {
    const trkr_Frame* primary = GetPrimaryFrame();
    return primary && primary->IsKeepAspect();
}

// Appends to both vectors in step, so the handle and the group added together belong together.
// Existing contents are kept.
void vcw_FrameManagerImpl::CollectEdits(std::vector<prs_ObjectProxy>& handles,
                                        std::vector<xtp_PropertyGroup>& edits) {
    for (const auto& entry : m_frames) {
        xtp_PropertyGroup group;
        group.SetName("temp");
        prs_ObjectProxy object;
        entry.frame->GetEdits(object, group);
        // GetEdits leaves the object empty when the frame has no pending change; such a frame adds
        // to neither vector.
        if (object.GetGUID() == typ_GUID{})
            continue;
        handles.push_back(object);
        edits.push_back(std::move(group));
    }
}

// The text is emptied when there is no primary frame, so nothing stale remains in it.
bool vcw_FrameManagerImpl::GetPrimaryObjectIdText(typ_String& out) const {
    const trkr_Frame* primary = GetPrimaryFrame();
    out = primary ? primary->GetObjectHandle().GetGUID().GetString() : typ_String();
    return primary != nullptr;
}

bool vcw_FrameManagerImpl::GetPrimaryText(typ_String& out) const {
    trkr_Frame* primary = GetPrimaryFrame();
    out = primary ? primary->GetFrameDescription() : typ_String();
    return primary != nullptr;
}

bool vcw_FrameManagerImpl::GetPrimaryPosition(Point2<float>& out, bool inPageUnits) const {
    trkr_Frame* primary = GetPrimaryFrame();
    if (!primary || !m_inverseValid)
        return false;
    primary->GetCentre(out.x, out.y);
    if (inPageUnits) {
        Point2<float> mapped[] = {out};
        m_viewToWorld.Apply(mapped);
        out = mapped[0];
    }
    return true;
}

bool vcw_FrameManagerImpl::GetPrimarySize(Point2<float>& out, bool inPageUnits) const {
    trkr_Frame* primary = GetPrimaryFrame();
    if (!primary || !m_inverseValid)
        return false;
    primary->GetSize(out.x, out.y);
    if (inPageUnits) {
        // Mapping the origin as well and subtracting it removes the view's offset. With scale 0.5
        // and offset (10, 10), size (100, 40) maps to (60, 30) and the origin to (10, 10), which
        // leaves (50, 20).
        Point2<float> mapped[] = {{0.0f, 0.0f}, out};
        m_viewToWorld.Apply(mapped);
        out = {mapped[1].x - mapped[0].x, mapped[1].y - mapped[0].y};
    }
    return true;
}

float vcw_FrameManagerImpl::GetPrimaryRotation() const {
    float angle = 0.0f;
    if (trkr_Frame* primary = GetPrimaryFrame())
        primary->GetRotation(angle);
    return angle;
}

float vcw_FrameManagerImpl::GetPrimarySkew() const {
    float angle = 0.0f;
    // The result is ignored on purpose of the preset: angle starts at 0 for objects that cannot be
    // skewed.
    if (trkr_Frame* primary = GetPrimaryFrame())
        primary->GetSkew(angle);
    return angle;
}

bool vcw_FrameManagerImpl::GetSnapRect(doc_RectF& out) const {
    if (m_frames.empty())
        return false;
    const FrameEntry& primary = m_frames.front();
    const auto object = prs_Resolve(primary.frame->GetObjectHandle());
    if (!object)
        return false;
    // The bounds come from the document object and the matrix stored when its frame was added, not
    // from the frame, so a drag still pending there does not show in them.
    const vcw_prsObjectAdaptor adaptor(*object);
    Point2<float> position{};
    adaptor.GetPosition(position);
    mat_Matrix2d translation;
    translation.SetTranslation(position.x, position.y);
    const auto placement =
        vcw_CreatePlacement(adaptor, m_worldToView * primary.matrix * translation);
    return placement && placement->GetBounds(out);
}

// Mind the order of the arguments: the y guides come before the x guides, but the x tolerance
// before the y tolerance.
void vcw_FrameManagerImpl::ConfigureSnap(std::span<const std::int32_t> yGuides,
                                         std::span<const std::int32_t> xGuides, int xTolerance,
                                         int yTolerance, const std::uint8_t* snapSwitch) {
    m_snap.Configure(yGuides, xGuides, xTolerance, yTolerance, snapSwitch);
}

void vcw_FrameManagerImpl::Update(typ_Subject*, typ_AbstractEvent* event) {
    // Other events, and a null one, fail the cast and stop here. A button event is passed on as
    // the same object, so observers still find its button in it.
    if (dynamic_cast<trkr_Button::Event*>(event))
        Notify(event); // the view draws and restores the frames' buttons
}
