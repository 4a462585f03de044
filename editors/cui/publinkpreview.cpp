/*
 * Stores pages and frames by GUID, links each page to its frames, and draws one page scaled into a
 * viewport. DrawPage fills the ground, PaintPage computes m_fit and paints the sheet, and the
 * frames are then placed through that same m_fit, so the order of these steps matters. The maps
 * own the objects, while m_currentPage and m_selectedFrame merely point into them; every removal
 * therefore clears the pointer before the object goes.
 */
#include "editors/cui/publinkpreview.h"

#include "core/rta/gditarget.h"
#include "core/typ/rgba.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

constexpr typ_RGBA kGroundFill{64, 64, 64, 255};
constexpr typ_RGBA kGroundOutline{0, 0, 0, 0};
constexpr typ_RGBA kSheetFill{255, 255, 255, 255};
constexpr typ_RGBA kSheetOutline{0, 0, 0, 0};
// With alpha 0 an unselected box is meant to show as an outline only, while the selected one has
// an opaque fill.
constexpr typ_RGBA kBoxFill{255, 255, 255, 0};
constexpr typ_RGBA kBoxOutline{0, 0, 0, 255};
constexpr typ_RGBA kSelectedFill{100, 100, 100, 255};
constexpr typ_RGBA kSelectedOutline{255, 0, 0, 255};

} // namespace

cui_PubLinkPreview::~cui_PubLinkPreview() {
    // Inside a destructor these virtual calls reach this class's own versions, not an override.
    RemoveAllPages();
    RemoveAllFrames();
}

typ_GUID cui_PubLinkPreview::GetSelectedFrameId() const {
    return m_selectedFrame ? m_selectedFrame->id : typ_GUID();
}

typ_GUID cui_PubLinkPreview::GetCurrentPageId() const {
    return m_currentPage ? m_currentPage->id : typ_GUID();
}

bool cui_PubLinkPreview::SelectFrame(const typ_GUID& id) {
    // The old selection is dropped before the lookup, so an unknown identifier also removes the
    // highlight; the dialog uses this when a page entry is chosen.
    if (m_selectedFrame)
        m_selectedFrame->selected = false;
    m_selectedFrame = nullptr;
    const auto found = m_frames.find(id);
    if (found == m_frames.end())
        return false;
    m_selectedFrame = found->second.get();
    m_selectedFrame->selected = true;
    return true;
}

bool cui_PubLinkPreview::SelectPage(const typ_GUID& id) {
    const auto found = m_pages.find(id);
    m_currentPage = found == m_pages.end() ? nullptr : found->second.get();
    return m_currentPage != nullptr;
}

bool cui_PubLinkPreview::DrawPage(gfx_DeviceContext* dc, const typ_GUID& page) {
    if (!dc)
        return false;
    rta_rtGDI target(dc);
    target.SetFillColor(kGroundFill);
    target.SetPenColor(kGroundOutline);
    target.SetPenWidth(1.0f);
    target.Rectangle(m_viewport);
    bool painted = false;
    if (const auto found = m_pages.find(page); found != m_pages.end())
        painted = PaintPage(target, *found->second);
    // Reached for an unknown page too, so drawing is ended properly after the ground alone.
    target.EndDraw();
    return painted;
}

bool cui_PubLinkPreview::DrawCurrentPage(gfx_DeviceContext* dc) {
    return m_currentPage && dc && DrawPage(dc, m_currentPage->id);
}

bool cui_PubLinkPreview::AddPage(const typ_GUID& id, const doc_RectF& rect) {
    if (m_pages.contains(id))
        return false;
    m_pages.emplace(id, std::make_unique<Page>(Page{id, rect}));
    return true;
}

bool cui_PubLinkPreview::AddFrame(const typ_GUID& page, const typ_GUID& id,
                                  const doc_RectF& rect, float rotation, std::uint32_t value) {
    if (!m_pages.contains(page) || m_frames.contains(id))
        return false;
    // The link goes in before the frame. If storing the frame runs out of memory, the inner
    // handler takes the link out again, so no link is left to a frame that was not stored; the
    // rethrow then ends in the outer handler as false.
    try {
        auto frame = std::make_unique<Frame>(Frame{id, rect, rotation, value, false});
        const auto link = m_links.emplace(page, id);
        try {
            m_frames.emplace(id, std::move(frame));
        } catch (const std::bad_alloc&) {
            m_links.erase(link);
            throw;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool cui_PubLinkPreview::RemovePage(const typ_GUID& id) {
    const auto found = m_pages.find(id);
    if (found == m_pages.end())
        return false;
    if (m_currentPage == found->second.get())
        m_currentPage = nullptr;
    // Drops all links of the page at once. Its frames remain stored, so AddFrame refuses their
    // identifiers until they are removed.
    m_links.erase(id);
    m_pages.erase(found);
    return true;
}

bool cui_PubLinkPreview::RemoveFrame(const typ_GUID& id) {
    const auto found = m_frames.find(id);
    if (found == m_frames.end())
        return false;
    if (m_selectedFrame == found->second.get())
        m_selectedFrame = nullptr;
    // Links are keyed by page, so finding those of a frame means looking through all values.
    std::erase_if(m_links, [&](const auto& link) { return link.second == id; });
    m_frames.erase(found);
    return true;
}

void cui_PubLinkPreview::RemoveAllFrames() {
    m_selectedFrame = nullptr;
    m_links.clear();
    m_frames.clear();
}

void cui_PubLinkPreview::RemoveAllPages() {
    m_currentPage = nullptr;
    // Frames stay stored without links: they are not drawn, and their identifiers stay in use.
    // Fill in the dialog therefore calls RemoveAllFrames as well.
    m_links.clear();
    m_pages.clear();
}

// The page fitted into the viewport with one scale for both axes, centred, so that a viewport
// of other proportions than the page does not stretch it.
cui_PubLinkPreview::Fit cui_PubLinkPreview::FitPage(const doc_RectF& page) const {
    const float dw = page.right - page.left;
    const float dh = page.bottom - page.top;
    const float vw = m_viewport.right - m_viewport.left;
    const float vh = m_viewport.bottom - m_viewport.top;
    Fit fit;
    // A page without area would mean dividing by zero; the scale of 0 sends every point to the
    // viewport's centre instead.
    if (dw <= 0 || dh <= 0)
        return Fit{0, 0, m_viewport.left + vw / 2, m_viewport.top + vh / 2};
    // A 200 by 400 page at the origin in a 100 by 100 viewport has scales 0.5 and 0.25; the
    // smaller wins, tx becomes (100 - 50) / 2 = 25 and ty 0, so the sheet covers x 25 to 75 and y
    // 0 to 100.
    fit.sx = fit.sy = std::min(vw / dw, vh / dh);
    fit.tx = m_viewport.left + (vw - dw * fit.sx) / 2 - page.left * fit.sx;
    fit.ty = m_viewport.top + (vh - dh * fit.sy) / 2 - page.top * fit.sy;
    return fit;
}

bool cui_PubLinkPreview::PaintPage(rta_RenderTarget& target, const Page& page) {
    // Must be set before the frames are painted, as PaintFrame reads m_fit and does not get the
    // page.
    m_fit = FitPage(page.rect);
    const auto map = [&](float x, float y) {
        return Point2<float>{m_fit.sx * x + m_fit.tx, m_fit.sy * y + m_fit.ty};
    };
    const Point2<float> topLeft = map(page.rect.left, page.rect.top);
    const Point2<float> bottomRight = map(page.rect.right, page.rect.bottom);
    target.SetFillColor(kSheetFill);
    target.SetPenColor(kSheetOutline);
    target.Rectangle(doc_RectF{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    return PaintPageFrames(target, page);
}

bool cui_PubLinkPreview::PaintPageFrames(rta_RenderTarget& target, const Page& page) {
    const auto [first, last] = m_links.equal_range(page.id);
    // Frames added later are painted over earlier ones, since equal keys keep their insertion
    // order.
    for (auto link = first; link != last; ++link)
        if (const auto frame = m_frames.find(link->second); frame != m_frames.end())
            PaintFrame(target, *frame->second);
    return true;
}

// The frame's corners turned about its centre, then through the page transform. The render
// target draws on an integer device without transforms of its own, so the map applies them.
bool cui_PubLinkPreview::PaintFrame(rta_RenderTarget& target, const Frame& frame) {
    target.SetFillColor(frame.selected ? kSelectedFill : kBoxFill);
    target.SetPenColor(frame.selected ? kSelectedOutline : kBoxOutline);
    const doc_RectF& r = frame.rect;
    const float cx = (r.left + r.right) / 2;
    const float cy = (r.top + r.bottom) / 2;
    const float c = std::cos(frame.rotation);
    const float s = std::sin(frame.rotation);
    const std::array<Point2<float>, 4> corners{
        {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}};
    std::array<Point2<float>, 4> mapped;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // For a rectangle from (0, 0) to (40, 20) turned by a quarter circle, the centre is (20,
        // 10), c is 0 and s is 1, so the corner (0, 0) goes to (30, -10). With y growing downwards
        // the turn is clockwise.
        const float x = cx + (corners[i].x - cx) * c - (corners[i].y - cy) * s;
        const float y = cy + (corners[i].x - cx) * s + (corners[i].y - cy) * c;
        mapped[i] = {m_fit.sx * x + m_fit.tx, m_fit.sy * y + m_fit.ty};
    }
    // Unturned, corners 0 and 2 are the top left and bottom right and suffice for a rectangle. The
    // test is exact, so any other angle, even a full circle, is drawn as a polygon.
    if (frame.rotation == 0)
        target.Rectangle(doc_RectF{mapped[0].x, mapped[0].y, mapped[2].x, mapped[2].y});
    else
        target.Polygon(mapped);
    return true;
}
