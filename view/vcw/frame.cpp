/*
 * Holds the state that tracker frames share: the attached object, its matrices, the mode flags and
 * the tracked handle. Geometry, drawing and the drag itself are left to derived classes. Attach
 * fills the state once, and Refresh clears the gesture part of it. The mouse hooks and Update do
 * nothing unless overridden.
 */
#include "view/vcw/frame.h"

#include "document/doc/treehelpers.h"

#include "repository/rep/graphicobject.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"

trkr_Frame::trkr_Frame(const typ_GUID& id, typ_String name, typ_String description)
    : aim_Frame(id, std::move(name), std::move(description)) {}

trkr_Frame::~trkr_Frame() = default;

// The view matrices are kept as pointers, so they must outlive the frame or be replaced through
// SetViewTransform.
void trkr_Frame::Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                        const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    if (m_attached)
        return;
    m_object = object;
    m_objectTransform = objectTransform;
    m_view = view;
    m_viewInverse = viewInverse;
    m_attached = true;
    m_composedText = false;
    // Looks at direct children only; one graphic with the fit flag is enough. A child that does
    // not resolve gives a null cast and is skipped.
    if (const auto self = prs_Resolve(object)) {
        for (const auto& child : prs_GetHandles(self->GetChildren())) {
            const auto content = prs_Resolve(child);
            const auto* graphic = dynamic_cast<const rep_GraphicObject*>(content.get());
            if (graphic && graphic->GetFitFlag())
                m_composedText = true;
        }
    }
}

// The standing centre option and the keep-aspect flag survive; only the user's transient request
// is dropped.
void trkr_Frame::Refresh() {
    ResetTracking();
    m_active = false;
    m_userCentreResize = false;
    m_trackedHandle = -1;
}

typ_String trkr_Frame::GetFrameDescription() {
    typ_String text;
    if (!m_object.GetBroker())
        return text;
    const prs_ObjectProxy child = doc_GetFirstChild(m_object);
    const auto resolved = prs_Resolve(child);
    if (!resolved)
        return text;
    prs_GetString(*resolved, resolved->GetTypeID() == guid_TextType ? "fontname" : "graphicname",
                  text);
    return text;
}

// The two flags are separate, and IsCentreResize needs just one: after (true, false), a call with
// (false, true) still leaves centre resizing on.
void trkr_Frame::SetCentreResize(bool on, bool transient) {
    (transient ? m_userCentreResize : m_centreResizeOption) = on;
}

void trkr_Frame::SetKeepAspect(bool on) {
    m_keepAspect = on;
}

void trkr_Frame::SetActive(bool on) {
    m_active = on;
}

void trkr_Frame::SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    m_view = view;
    m_viewInverse = viewInverse;
}

bool trkr_Frame::OnMouseMoveHook(Point2<float>) {
    return false;
}

bool trkr_Frame::OnLButtonDownHook(Point2<float>) {
    return false;
}

bool trkr_Frame::OnLButtonUpHook(Point2<float>) {
    return false;
}

bool trkr_Frame::OnRButtonDownHook(Point2<float>) {
    return false;
}

bool trkr_Frame::OnRButtonUpHook(Point2<float>) {
    return false;
}

void trkr_Frame::Update(typ_Subject*, typ_AbstractEvent*) {}
