// The map of the linked text boxes dialog: one page as a white sheet on a dark ground with its
// text boxes as rectangles, the selected one highlighted. It holds geometry and selection only.
#pragma once

#include "core/mat/rect.h"
#include "core/typ/guid.h"

#include <cstdint>
#include <map>
#include <memory>

class gfx_DeviceContext;
class rta_RenderTarget;

class cui_PubLinkPreview {
public:
    struct Page {
        typ_GUID id;
        doc_RectF rect; // in the page's own coordinates
    };
    struct Frame {
        typ_GUID id;
        doc_RectF rect;     // in page coordinates
        float rotation = 0; // radians, about the rectangle's centre
        std::uint32_t value = 0; // the dialog's own value, kept unused
        bool selected = false;
    };

    cui_PubLinkPreview() = default;
    virtual ~cui_PubLinkPreview();
    cui_PubLinkPreview(const cui_PubLinkPreview&) = delete;
    cui_PubLinkPreview& operator=(const cui_PubLinkPreview&) = delete;

    // The null identifier when none.
    virtual typ_GUID GetSelectedFrameId() const;
    virtual typ_GUID GetCurrentPageId() const;
    virtual doc_RectF GetViewport() const { return m_viewport; }
    // An unknown identifier leaves nothing selected (or no current page) and answers false.
    virtual bool SelectFrame(const typ_GUID& id);
    virtual bool SelectPage(const typ_GUID& id);
    virtual void SetViewport(const doc_RectF& viewport) { m_viewport = viewport; }
    // Fills the viewport with the ground and paints the page fitted into it. False without a
    // device context or for an unknown page (the ground is drawn all the same for the latter).
    virtual bool DrawPage(gfx_DeviceContext* dc, const typ_GUID& page);
    virtual bool DrawCurrentPage(gfx_DeviceContext* dc);
    // False when a page of that identifier exists.
    virtual bool AddPage(const typ_GUID& id, const doc_RectF& rect);
    // False for an unknown page or a frame identifier in use; the frame starts unselected.
    virtual bool AddFrame(const typ_GUID& page, const typ_GUID& id, const doc_RectF& rect,
                          float rotation, std::uint32_t value);
    // Removes the page and its links; its frames stay but are no longer drawn.
    virtual bool RemovePage(const typ_GUID& id);
    virtual bool RemoveFrame(const typ_GUID& id);
    virtual void RemoveAllFrames();
    virtual void RemoveAllPages();
    virtual bool PaintFrame(rta_RenderTarget& target, const Frame& frame);
    virtual bool PaintPage(rta_RenderTarget& target, const Page& page);
    virtual bool PaintPageFrames(rta_RenderTarget& target, const Page& page);

private:
    // The page transform: page point (x, y) goes to (sx x + tx, sy y + ty).
    struct Fit {
        float sx = 1, sy = 1, tx = 0, ty = 0;
    };
    Fit FitPage(const doc_RectF& page) const;

    std::map<typ_GUID, std::unique_ptr<Page>> m_pages;
    std::map<typ_GUID, std::unique_ptr<Frame>> m_frames;
    std::multimap<typ_GUID, typ_GUID> m_links; // page to its frames, in insertion order
    Page* m_currentPage = nullptr;
    Frame* m_selectedFrame = nullptr;
    doc_RectF m_viewport{0, 0, 1, 1};
    Fit m_fit; // of the page being painted
};
