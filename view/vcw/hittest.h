// Hit testing: finding the top-level objects of the view's context by id, by content type, by a
// point or by a rectangle, with a renderer that walks the page as painting does but draws nothing.
#pragma once

#include <cstdint>

#include "view/vcw/objectrender.h"

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/rta/proxies.h"
#include "core/typ/guid.h"

class vcw_Selection;

namespace vcw_detail {
// Holds the target the query draws on, so that it exists before the renderer is built on it.
struct NullTarget {
    rta_rtProxy target; // forwards to nothing
};
} // namespace vcw_detail

// Walks down to the context object (a canvas, page or layer), then tests every group, item and
// raster item on its visible, unlocked layers, adding each match at the front of the output
// selection with the transform of its parent; the walk ends once the context is searched.
class vcw_SelectionQuery : private vcw_detail::NullTarget, public vcw_GraphicObjectRender {
public:
    // The output selection is not owned and outlives the query.
    vcw_SelectionQuery(vcw_Selection& output, const mat_Matrix2d& baseMatrix,
                       std::int16_t documentUnits);

    void SetContextId(const typ_GUID& id) { m_contextId = id; }
    // Collecting is always the opposite of looking for the context.
    void SetContextSearch(bool on) {
        m_contextSearch = on;
        m_collecting = !on;
    }
    void SetVisibleOnly(bool on) { m_visibleOnly = on; }

    int VisitDocument(vcw_prsObjectAdaptor& adaptor) override;
    int VisitPage(vcw_prsObjectAdaptor& adaptor) override;
    int VisitLayer(vcw_prsObjectAdaptor& adaptor) override;
    int VisitGroup(vcw_prsObjectAdaptor& adaptor) override;
    int VisitSite(vcw_prsObjectAdaptor& adaptor) override;
    int VisitRasterSite(vcw_prsObjectAdaptor& adaptor) override;
    int DrawGraphic(vcw_prsObjectAdaptor&) override { return 0; }
    int DrawText(vcw_prsObjectAdaptor&) override { return 0; }
    int VisitTextFrame(vcw_prsObjectAdaptor&) override { return 0; }

protected:
    // Whether the candidate matches; the visibility filter is applied before.
    virtual bool Match(vcw_prsObjectAdaptor& adaptor) = 0;

private:
    void DoContextCheck(vcw_prsObjectAdaptor& adaptor);
    int Candidate(vcw_prsObjectAdaptor& adaptor);
    void AddItem(vcw_prsObjectAdaptor& adaptor);

    vcw_Selection& m_output;
    typ_GUID m_contextId;
    bool m_contextSearch = true;
    bool m_visibleOnly = true;
    bool m_collecting = false;
};

// The object of that GUID; the walk stops at the first match.
class vcw_SelectObjectById : public vcw_SelectionQuery {
public:
    using vcw_SelectionQuery::vcw_SelectionQuery;
    void SetTarget(const typ_GUID& id) { m_target = id; }

protected:
    bool Match(vcw_prsObjectAdaptor& adaptor) override;

private:
    typ_GUID m_target;
};

// Objects with a child of that type GUID, or every candidate with match-any.
class vcw_SelectObjectByType : public vcw_SelectionQuery {
public:
    using vcw_SelectionQuery::vcw_SelectionQuery;
    void SetType(const typ_GUID& type, bool matchAny) {
        m_type = type;
        m_matchAny = matchAny;
    }

protected:
    bool Match(vcw_prsObjectAdaptor& adaptor) override;

private:
    typ_GUID m_type;
    bool m_matchAny = false;
};

// Objects whose placed outline holds the point (page units).
class vcw_SelectObjectByPoint : public vcw_SelectionQuery {
public:
    using vcw_SelectionQuery::vcw_SelectionQuery;
    void SetPoint(Point2<float> point) { m_point = point; }

protected:
    bool Match(vcw_prsObjectAdaptor& adaptor) override;

private:
    Point2<float> m_point{};
};

// Objects whose placed bounds lie wholly inside the rectangle (page units, edges included). The
// rectangle is taken as given: swapped corners hold nothing.
class vcw_SelectObjectByRect : public vcw_SelectionQuery {
public:
    using vcw_SelectionQuery::vcw_SelectionQuery;
    void SetRect(const doc_RectF& rect) { m_rect = rect; }

protected:
    bool Match(vcw_prsObjectAdaptor& adaptor) override;

private:
    doc_RectF m_rect{};
};
