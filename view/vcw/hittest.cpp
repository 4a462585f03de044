/*
 * Finds objects by walking the page with a renderer whose matches go into a selection instead of
 * onto a surface. The walk has two phases, told apart by a pair of flags: until the context object
 * is met, containers are only descended through; inside it, each group or site is put to the
 * derived class's Match. The context id and the search criterion must therefore be set before the
 * walk starts.
 */
#include "view/vcw/hittest.h"

#include "view/vcw/objectadaptor.h"
#include "view/vcw/placement.h"
#include "view/vcw/selection.h"

#include "core/prs/persistentobject.h"
#include "core/xtp/polygon.h"

vcw_SelectionQuery::vcw_SelectionQuery(vcw_Selection& output, const mat_Matrix2d& baseMatrix,
                                       std::int16_t documentUnits)
    : vcw_GraphicObjectRender(target, baseMatrix, documentUnits), m_output(output) {
    SetMode(vcw_RenderMode::HitTest);
}

int vcw_SelectionQuery::VisitDocument(vcw_prsObjectAdaptor& adaptor) {
    if (m_contextSearch)
        DoContextCheck(adaptor);
    else
        RenderChildren(adaptor);
    return 1;
}

int vcw_SelectionQuery::VisitPage(vcw_prsObjectAdaptor& adaptor) {
    return VisitDocument(adaptor);
}

int vcw_SelectionQuery::VisitLayer(vcw_prsObjectAdaptor& adaptor) {
    // Layers are entered whatever their state while the context is looked for; inside it only
    // the visible, unlocked ones are searched.
    if (m_contextSearch)
        DoContextCheck(adaptor);
    else if (adaptor.IsVisible() && !adaptor.IsLocked())
        RenderChildren(adaptor);
    return 1;
}

int vcw_SelectionQuery::VisitGroup(vcw_prsObjectAdaptor& adaptor) {
    return Candidate(adaptor);
}

int vcw_SelectionQuery::VisitSite(vcw_prsObjectAdaptor& adaptor) {
    return Candidate(adaptor);
}

int vcw_SelectionQuery::VisitRasterSite(vcw_prsObjectAdaptor& adaptor) {
    return Candidate(adaptor);
}

// Only the children of the context object are walked with collecting on. The flags are then put
// back to searching, and Stop ends the walk, since nothing outside the context can match.
void vcw_SelectionQuery::DoContextCheck(vcw_prsObjectAdaptor& adaptor) {
    if (adaptor.GetObject().GetID() != m_contextId) {
        RenderChildren(adaptor);
        return;
    }
    SetContextSearch(false);
    RenderChildren(adaptor);
    SetContextSearch(true);
    Stop();
}

int vcw_SelectionQuery::Candidate(vcw_prsObjectAdaptor& adaptor) {
    // Group members are never candidates: the walk does not descend into a candidate.
    if (!m_collecting || (m_visibleOnly && !adaptor.IsVisible()) || !Match(adaptor))
        return 0;
    AddItem(adaptor);
    return 1;
}

// The entry keeps the parent's transform, whereas the point and rectangle tests place the object
// with the current one.
void vcw_SelectionQuery::AddItem(vcw_prsObjectAdaptor& adaptor) {
    m_output.AddEntry({adaptor.GetObject().GetProxy(), GetRenderState().transforms.GetParent()});
}

// Stop only ends the walk; the true result still lets Candidate add this object.
bool vcw_SelectObjectById::Match(vcw_prsObjectAdaptor& adaptor) {
    const bool found = adaptor.GetObject().GetID() == m_target;
    if (found)
        Stop();
    return found;
}

// Only direct children are compared, and a child that does not resolve is passed over.
bool vcw_SelectObjectByType::Match(vcw_prsObjectAdaptor& adaptor) {
    if (m_matchAny)
        return true;
    for (const auto& child : prs_GetHandles(adaptor.GetObject().GetChildren())) {
        const auto object = prs_Resolve(child);
        if (object && object->GetTypeID() == m_type)
            return true;
    }
    return false;
}

// An object without a placement or an outline cannot be hit.
bool vcw_SelectObjectByPoint::Match(vcw_prsObjectAdaptor& adaptor) {
    const auto placement = vcw_CreatePlacement(adaptor, GetRenderState().transforms.GetCurrent());
    xtp_PolygonRgn outline;
    return placement && placement->GetOutline(outline) && outline.Contains(m_point);
}

// All four edges must lie within the rectangle: for a range of 0 to 100, bounds from 0 to 100 pass
// and bounds from 50 to 101 fail, so mere overlap is not enough.
bool vcw_SelectObjectByRect::Match(vcw_prsObjectAdaptor& adaptor) {
    const auto placement = vcw_CreatePlacement(adaptor, GetRenderState().transforms.GetCurrent());
    doc_RectF b{};
    if (!placement || !placement->GetBounds(b))
        return false;
    const auto within = [](float v, float low, float high) { return v >= low && v <= high; };
    return within(b.left, m_rect.left, m_rect.right) &&
           within(b.right, m_rect.left, m_rect.right) && within(b.top, m_rect.top, m_rect.bottom) &&
           within(b.bottom, m_rect.top, m_rect.bottom);
}
