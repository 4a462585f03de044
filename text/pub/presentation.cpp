/*
 * Shows a story in its frames: keeps the runs of each region, draws them, places the caret and
 * turns points into text positions and back. A content change drops the runs it touches and lays
 * out the visible regions again, or leaves that to EndUpdate while an update is open. Queries
 * first lay out as far as they need and then read m_lists, so a pointer to a run is good only
 * until the next layout or change. Layout reads m_content, while drawing can go through the
 * decorator that holds the overlays.
 */
#include "text/pub/presentation.h"

#include "text/pub/rectlayout.h"
#include "text/pub/sitelist.h"

#include "core/xtp/polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr char kInterfaceId[] = "58649CA1-F0A4-11d3-B6A3-00A0CC349055";

std::int32_t FirstStart(const pub_RunList& list) {
    return list.runs.front()->GetRange().GetStart();
}

std::int32_t LastEnd(const pub_RunList& list) {
    return list.runs.back()->GetRange().GetEnd();
}

// [a, b] meets [start, end]; an empty change at either end of a non-empty range meets it.
bool Overlaps(std::int32_t a, std::int32_t b, std::int32_t start, std::int32_t end) {
    // The three parts test whether start falls inside, end falls inside, or the change surrounds
    // the range. For the range 5 to 9, the change 9 to 9 passes by the second part and 5 to 5 by
    // the first. An empty range 5 to 5 is met only by a change around it, such as 4 to 6.
    return (a <= start && start < b) || (a < end && end <= b) || (start < a && b < end);
}

// Projects p onto the line through a and b and clamps the foot to the segment. For p (5, 3) and
// the segment (0, 0) to (4, 0), t is 20/16, clamped to 1, so the distance is measured to (4, 0). A
// segment of no length keeps t at 0, which avoids dividing by zero.
float SegmentDistance(const pub_PointF& p, const pub_PointF& a, const pub_PointF& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The smallest distance from point to the four edges of rect.
float EdgeDistance(const pub_PointF& point, const doc_RectF& rect) {
    // A point inside the rectangle also gets its distance to the border, so HitTest asks Contains
    // first.
    const pub_PointF corners[] = {{rect.left, rect.top},
                                  {rect.right, rect.top},
                                  {rect.right, rect.bottom},
                                  {rect.left, rect.bottom}};
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < 4; ++i)
        best = std::min(best, SegmentDistance(point, corners[i], corners[(i + 1) % 4]));
    return best;
}

bool Contains(const doc_RectF& rect, const pub_PointF& point) {
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y &&
           point.y <= rect.bottom;
}

// The bounds of an outline's vertices.
doc_RectF OutlineBounds(const xtp_Polygon& outline) {
    const auto& vertices = outline.GetVertices();
    if (vertices.empty())
        return {};
    doc_RectF r{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (const auto& v : vertices) {
        r.left = std::min(r.left, v.x);
        r.top = std::min(r.top, v.y);
        r.right = std::max(r.right, v.x);
        r.bottom = std::max(r.bottom, v.y);
    }
    return r;
}

} // namespace

pub_Presentation::pub_Presentation(IQNContext& context, IPubContent& content, pub_Layout& layout,
                                   pub_SiteList& sites)
    : IPubPresentation(typ_GUID(kInterfaceId)), m_context(context), m_content(content),
      m_layout(layout), m_sites(sites), m_decorator(content) {
    (void)m_decorator.AddObserver(this); // refused only for an observer already added
}

pub_Presentation::~pub_Presentation() {
    (void)m_decorator.RemoveObserver(this); // refused only for one that was never added
    if (m_caret.shown)
        (void)HideCaret(); // a destructor reports nothing; the caret goes with the view
}

// Returns the former setting, so that a caller can put it back.
bool pub_Presentation::SetDrawThroughDecorator(bool through) {
    return std::exchange(m_drawThroughDecorator, through);
}

// Overlays do not enter line fitting, because the layout is given m_content; RenderSite shows them
// only while it draws through the decorator.
pub_Result pub_Presentation::AddOverlay(const std::u16string& name,
                                        const pub_AttributeList& values) {
    return m_decorator.AddOverlay(name, values);
}

pub_Result pub_Presentation::RemoveOverlay(const std::u16string& name) {
    return m_decorator.RemoveOverlay(name);
}

pub_Result pub_Presentation::ApplyOverlay(const pub_TextRange& range, const std::u16string& name) {
    return m_decorator.ApplyOverlay(range, name);
}

pub_Result pub_Presentation::ClearOverlay(const std::u16string& name) {
    return m_decorator.ClearOverlay(name);
}

void pub_Presentation::Invalidate(const pub_SiteHandle& site, const doc_RectF& rect) {
    (void)m_context.InvalidateRegion(site, xtp_PolygonRgn(rect)); // a lost redraw loses no text
}

// An empty index list only matches m_lists to the present regions. With report false the
// rectangles found by the layout are dropped and no redraw is asked for.
void pub_Presentation::Layout(const std::vector<std::size_t>& indices, bool report) {
    std::vector<pub_InvalidRect> invalid;
    const pub_RegionRange regions(m_sites.GetSites());
    m_layout.Layout(m_content, regions, m_lists, indices, invalid);
    if (report)
        for (const pub_InvalidRect& rect : invalid)
            Invalidate(rect.site, rect.rect);
}

// Gathers indices in increasing order, as the layout needs. Stale regions before the last visible
// one are laid out too, since the text flows through them; later ones wait until something asks
// for them.
void pub_Presentation::LayoutVisible() {
    const pub_RegionRange regions(m_sites.GetSites());
    std::vector<std::size_t> visible;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (m_context.IsSiteOnCurrentPage(regions[i].site->site))
            visible.push_back(i);
    Layout(visible);
}

// Lays out dirty regions in turn until the text of one passes position. With atPosition false,
// ending exactly there is not enough: if the first region ends at 10 and position is 10, the
// second is laid out too, as the caret may belong to the run that starts there.
void pub_Presentation::LayoutUpTo(std::int32_t position, bool atPosition) {
    Layout({});
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        // Laying out one region can mark the next dirty when its text has moved, so each flag is
        // read only when its turn comes.
        if (m_lists[i].dirty)
            Layout({i});
        const pub_RunList& list = m_lists[i];
        if (list.runs.empty())
            continue;
        const std::int32_t end = LastEnd(list);
        if (end > position || (atPosition && end == position))
            break;
    }
}

std::vector<std::size_t> pub_Presentation::AllRegions() {
    std::vector<std::size_t> all(pub_RegionRange(m_sites.GetSites()).size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

// A site can hold several regions, so there may be several indices, in increasing order; a site
// that is not in the list gives none.
std::vector<std::size_t> pub_Presentation::SiteRegions(const pub_SiteHandle& site) {
    const pub_RegionRange regions(m_sites.GetSites());
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (pub_SameSite(regions[i].site->site, site))
            indices.push_back(i);
    return indices;
}

std::int32_t pub_Presentation::StoryEnd() {
    pub_TextRange whole;
    return m_content.GetRange(whole, pub_RangeWhole) == pub_Ok ? whole.GetEnd() : 0;
}

// Drops the touched runs and marks their lists dirty for the next layout. Code 3 is the exception:
// its runs are sent for redraw but kept, and no layout follows.
std::int32_t pub_Presentation::OnContentChanged(const pub_ContentChange& change) {
    const std::int32_t start = change.first;
    const std::int32_t end = change.last;
    const bool remove = change.code != 3;
    const pub_RegionRange regions(m_sites.GetSites());
    for (std::size_t i = 0; i < m_lists.size() && i < regions.size(); ++i) {
        pub_RunList& list = m_lists[i];
        if (list.runs.empty())
            continue;
        const std::int32_t first = FirstStart(list);
        const std::int32_t last = LastEnd(list);
        // A change that begins where the list ends counts too: for a list 0 to 10 and a change 10
        // to 15 Overlaps says no, yet the new text may fit in this region. Lists with a foreign id
        // are left to Layout, which empties them.
        if ((Overlaps(first, last, start, end) || start == last) &&
            list.regionId == regions[i].region->id) {
            std::optional<std::size_t> from;
            std::size_t to = list.runs.size();
            for (std::size_t r = 0; r < list.runs.size(); ++r) {
                const pub_TemplateItem& run = *list.runs[r];
                const std::int32_t a = run.GetRange().GetStart();
                const std::int32_t b = run.GetRange().GetEnd();
                // Besides runs that meet the change, this takes the one starting at its end and,
                // for code 1, the one ending at its start.
                if (!Overlaps(a, b, start, end) && !(change.code == 1 && b == start) && a != end)
                    continue;
                Invalidate(run.GetSite(), run.GetBounds());
                if (!from)
                    from = r;
                // The first touched run that reaches past the change closes the stretch. With runs
                // 0-5, 5-9 and 9-12 and a change 2 to 5, the first two go and 9-12 stays. If none
                // reaches past it, everything from the first touched run on goes.
                if (b > end) {
                    to = r + 1;
                    break;
                }
            }
            if (remove && from) {
                list.runs.erase(list.runs.begin() + static_cast<std::ptrdiff_t>(*from),
                                list.runs.begin() + static_cast<std::ptrdiff_t>(to));
                list.dirty = true;
            }
        } else if (first >= end) {
            // Lists are in text order, so the ones after this start later still.
            break;
        }
    }
    if (!m_updating && remove)
        LayoutVisible();
    return 0;
}

pub_Result pub_Presentation::BeginUpdate() {
    ++m_updateCount;
    m_updating = true;
    return pub_Ok;
}

// Updates nest, and only the call that brings the count to zero goes on. Layout comes before the
// caret, whose place depends on the new runs, and m_updating must be false by then or PlaceCaret
// would only put the request aside again.
pub_Result pub_Presentation::EndUpdate() {
    if (--m_updateCount > 0)
        return pub_Ok;
    m_updateCount = 0;
    m_updating = false;
    LayoutVisible();
    if (!m_pending)
        return pub_Ok;
    const PendingCaret pending = std::move(*m_pending);
    m_pending.reset();
    return PlaceCaret(pending.position, pending.after, pending.attributes);
}

// Where two runs meet, after chooses the earlier: with runs 0-5 and 5-9 and position 5 it gives
// 0-5, and without it 5-9. At the end of the last run that run serves both cases. The run belongs
// to m_lists, so callers must not keep the pointer; it is null when no run holds the position.
const pub_TemplateItem* pub_Presentation::FindCaretRun(std::int32_t position, bool after) {
    LayoutUpTo(position, false);
    for (auto it = pub_RunIterator::Begin(m_lists); !it.IsEnd(); ++it) {
        const pub_TextRange range = (*it)->GetRange();
        if (range.GetStart() > position || position > range.GetEnd())
            continue;
        if (!after && position == range.GetEnd()) {
            auto next = it;
            ++next;
            if (!next.IsEnd())
                return (*next).get();
        }
        return (*it).get();
    }
    return nullptr;
}

// Draws the letter A into a measuring renderer with the given attributes, so the caret fits the
// text about to be typed and not its neighbours. The width follows the letter: bounds 100 units
// high give 7.
pub_Result pub_Presentation::CaretMetrics(const pub_SiteHandle& site,
                                          const pub_AttributeList& attributes, float& ascent,
                                          float& descent, float& angle, float& width) {
    pub_QNRenderMetrics measurer(m_context, site);
    pub_RenderAttributesAdaptor adaptor(measurer);
    for (const pub_AttributeValue& value : attributes)
        value.ApplyToRenderAttributes(adaptor);
    adaptor.GetRenderer().DrawText(site, {0.0f, 0.0f}, u"A");
    const doc_RectF bounds = measurer.GetBounds();
    width = 0.07f * (bounds.bottom - bounds.top);
    const std::vector<pub_CharRecord> records = measurer.GetCharRecords();
    if (records.size() != 1)
        return pub_Failed;
    ascent = records[0].ascent;
    descent = records[0].descent;
    angle = records[0].slant;
    return pub_Ok;
}

// Only forgets the caret. It must be hidden on the context first, as the pointer is lost here.
void pub_Presentation::ClearCaret() {
    m_caret = CaretState{};
}

// pub_Ok does not promise a visible caret: the request may be waiting for EndUpdate, where a later
// one overwrites it, or the place may lie outside the site's regions.
pub_Result pub_Presentation::PlaceCaret(std::int32_t position, bool after,
                                        const pub_AttributeList& typingAttributes) {
    if (m_updating) {
        m_pending = PendingCaret{position, after, typingAttributes};
        return pub_Ok;
    }
    // The place is looked up before the old caret is dropped, so a failure here leaves that caret
    // alone.
    const pub_TemplateItem* run = FindCaretRun(position, after);
    if (!run)
        return pub_Failed;
    pub_PointF point;
    if (const pub_Result found = run->GetCharPosition(position, point); found != pub_Ok)
        return pub_Failed;
    const pub_SiteHandle site = run->GetSite();
    if (m_caret.caret) {
        (void)m_context.HideCaret(m_caret.caret); // the caret is dropped either way
        ClearCaret();
    }

    float ascent = 0.0f, descent = 0.0f, angle = 0.0f, width = 0.0f;
    if (const pub_Result measured =
            CaretMetrics(site, typingAttributes, ascent, descent, angle, width);
        measured != pub_Ok)
        return measured;
    float height = ascent + descent;
    // Follows the slant down from the character's point to the caret's foot. At (10, 50) with
    // ascent 8, descent 2 and no slant, the foot is (10, 52) and the rectangle runs from y 42 to
    // 52.
    pub_PointF bottom{point.x - std::sin(angle) * descent, point.y + std::cos(angle) * descent};

    // Only the part of the caret inside the first region it meets is shown.
    const doc_RectF caretRect{bottom.x, bottom.y - height,
                              bottom.x + std::sin(angle) * height + width, bottom.y};
    const pub_ShapeList caretShape{pub_MakeLineShape(site, caretRect)};
    const pub_RegionShape* region = nullptr;
    pub_ShapeList overlap;
    for (const pub_SiteRecord& record : m_sites.GetSites()) {
        if (!pub_SameSite(record.site, site))
            continue;
        for (const pub_LayoutRegion& candidate : record.regions) {
            overlap = pub_IntersectShapes(caretShape, {candidate.shape});
            if (!pub_IsEmptyShapes(overlap) && !overlap.empty()) {
                region = &candidate.shape;
                break;
            }
        }
        if (region)
            break;
    }
    if (!region)
        return pub_Ok;
    // A caret from 42 to 52 in a region from 45 to 50 loses 3 at the top and 2 at the bottom: its
    // height goes from 10 to 5 and its foot moves up to 50. Cutting the top needs no move, as the
    // caret is placed by its foot.
    if (!pub_EqualShapes(overlap, caretShape)) {
        const doc_RectF bounds = OutlineBounds(region->outline);
        if (caretRect.top < bounds.top)
            height -= bounds.top - caretRect.top;
        if (caretRect.bottom > bounds.bottom) {
            height -= caretRect.bottom - bounds.bottom;
            bottom.y = bounds.bottom;
        }
    }

    pub_Caret* caret = nullptr;
    if (const pub_Result made = m_context.CreateCaret(site, height, width, angle, caret);
        made != pub_Ok)
        return made;
    // Recorded before it is shown, so that HideCaret and the destructor can still reach it if
    // showing fails.
    m_caret = CaretState{caret, true, site, bottom, height, width, angle};
    return m_context.ShowCaret(site, bottom, caret);
}

// Uses the recorded place and size and measures nothing, so it does not follow text that has
// moved; PlaceCaret does that.
pub_Result pub_Presentation::ShowCaret() {
    if (!m_caret.caret)
        return pub_Ok;
    (void)m_context.HideCaret(m_caret.caret); // the caret is made again below either way
    m_caret.caret = nullptr;
    pub_Caret* caret = nullptr;
    if (const pub_Result made = m_context.CreateCaret(m_caret.site, m_caret.height, m_caret.width,
                                                      m_caret.angle, caret);
        made != pub_Ok) {
        ClearCaret();
        m_caret.height = 0.0f;
        return made;
    }
    m_caret.caret = caret;
    m_caret.shown = true;
    return m_context.ShowCaret(m_caret.site, m_caret.point, caret);
}

pub_Result pub_Presentation::HideCaret() {
    if (!m_caret.shown)
        return pub_Ok;
    const pub_Result result = m_context.HideCaret(m_caret.caret);
    ClearCaret();
    // A placement put aside during an update goes too, or EndUpdate would bring the caret back.
    m_pending.reset();
    return result;
}

// Counts in regions that hold text, so empty ones are stepped over. With text at 0-10, 10-25 and
// 25-40 and position 12, count -1 gives 10, 1 gives 25, and 2 runs past the last region and gives
// 40 with after set. From 10, already a start, -1 gives 0.
pub_Result pub_Presentation::MoveByFrames(std::int32_t& position, bool& after, std::int32_t count) {
    Layout(AllRegions());
    std::vector<std::size_t> filled; // the run lists with text
    for (std::size_t i = 0; i < m_lists.size(); ++i)
        if (!m_lists[i].runs.empty())
            filled.push_back(i);
    if (filled.empty())
        return pub_Failed;
    // The frame whose text holds the position; past the last frame's text, the last one.
    std::size_t current = filled.size() - 1;
    for (std::size_t k = 0; k < filled.size(); ++k) {
        // A position equal to a region's end counts as the start of the next.
        if (position < LastEnd(m_lists[filled[k]])) {
            current = k;
            break;
        }
    }
    if (count < 0) {
        // One frame back from inside a frame's text goes to the frame's start.
        const bool toStart = count == -1 && position != FirstStart(m_lists[filled[current]]);
        // Widened before the sign is turned, because the smallest 32-bit value has no positive
        // counterpart.
        const auto back = static_cast<std::size_t>(toStart ? 0 : -static_cast<std::int64_t>(count));
        position = FirstStart(m_lists[filled[back > current ? 0 : current - back]]);
        after = false;
        return pub_Ok;
    }
    const std::size_t target = current + static_cast<std::size_t>(count);
    if (target >= filled.size()) {
        position = LastEnd(m_lists[filled.back()]);
        after = true;
    } else {
        position = FirstStart(m_lists[filled[target]]);
        after = false;
    }
    return pub_Ok;
}

// For lines, the position becomes a rectangle, FindLinePoint moves its centre, and HitTest turns
// the new point back into a position. HitTest alone writes position and after there, so a move
// that runs out of lines halfway changes neither.
pub_Result pub_Presentation::Move(std::int32_t& position, bool& after, std::int32_t unit,
                                  std::int32_t count) {
    if (unit == pub_CaretUnitFrame)
        return MoveByFrames(position, after, count);
    if (unit != pub_CaretUnitLineEdge && unit != pub_CaretUnitLine)
        return pub_Failed;
    pub_TextRange at;
    if (m_content.GetRange(at, pub_RangeStart) != pub_Ok)
        return pub_Failed;
    at.SetStart(position);
    at.SetEnd(position);
    pub_SiteHandle site;
    doc_RectF rect;
    pub_TextRange covered;
    // The end of one line and the start of the next can be the same position; after decides which
    // line the move starts from.
    if (const pub_Result found = GetRangeBounds(at, after, site, rect, covered); found != pub_Ok)
        return found;
    pub_PointF point{(rect.left + rect.right) / 2.0f, (rect.top + rect.bottom) / 2.0f};
    const pub_RegionRange regions(m_sites.GetSites());
    if (unit == pub_CaretUnitLineEdge) {
        pub_SiteHandle lineSite;
        pub_PointF edge;
        if (const std::int32_t found = m_layout.FindLinePoint(
                regions, m_lists, site, point, lineSite, edge, pub_kLineEdge, count > 0);
            found != pub_kLinePointFound)
            return static_cast<pub_Result>(found);
        site = lineSite;
        point = edge;
    } else {
        for (std::int32_t i = 0; i < std::abs(count); ++i) {
            pub_SiteHandle lineSite;
            pub_PointF next;
            // Each step starts from the site and point of the last one, which lets a move cross
            // into other frames.
            if (const std::int32_t found = m_layout.FindLinePoint(
                    regions, m_lists, site, point, lineSite, next, pub_kLineStep, count > 0);
                found != pub_kLinePointFound)
                return static_cast<pub_Result>(found);
            site = lineSite;
            point = next;
        }
    }
    return HitTest(site, point, position, after);
}

// Collapses the range first, to its start when moving back and otherwise to its end. It stays
// collapsed even if Move fails.
pub_Result pub_Presentation::MoveCaret(pub_TextRange& range, bool& after, std::int32_t unit,
                                       std::int32_t count) {
    std::int32_t position = count < 0 ? range.GetStart() : range.GetEnd();
    range.SetStart(position);
    range.SetEnd(position);
    const pub_Result result = Move(position, after, unit, count);
    if (result != pub_Ok)
        return result;
    // Keeps the caret before the story end: with an end of 20, a move to 20 gives 19. In an empty
    // story max holds it at 0.
    if (position >= StoryEnd())
        position = std::max(0, StoryEnd() - 1);
    range.SetStart(position);
    range.SetEnd(position);
    return pub_Ok;
}

pub_Result pub_Presentation::MoveStart(pub_TextRange& range, bool& after, std::int32_t unit,
                                       std::int32_t count) {
    std::int32_t position = range.GetStart();
    const pub_Result result = Move(position, after, unit, count);
    if (result == pub_Ok)
        range.SetStart(position);
    return result;
}

// Like MoveStart, this has no limit before the story end, so a selection can take in the last
// character. A failed move leaves the range as it was.
pub_Result pub_Presentation::MoveEnd(pub_TextRange& range, bool& after, std::int32_t unit,
                                     std::int32_t count) {
    std::int32_t position = range.GetEnd();
    const pub_Result result = Move(position, after, unit, count);
    if (result == pub_Ok)
        range.SetEnd(position);
    return result;
}

// Clean regions that still join up are kept. The answer is the overflow flag of the last region,
// which alone takes text that does not fit.
bool pub_Presentation::RelayoutAll() {
    Layout(AllRegions(), false);
    return !m_lists.empty() && m_lists.back().overflow;
}

// Covers only the part of the range in the first frame it meets; covered tells how far that goes,
// so a caller can continue from there. For 5 to 30 with runs 0-12 and 12-20 in one frame and 20-40
// in the next, covered is 5 to 20.
pub_Result pub_Presentation::GetRangeBounds(const pub_TextRange& range, bool before,
                                            pub_SiteHandle& site, doc_RectF& rect,
                                            pub_TextRange& covered) {
    const std::int32_t start = range.GetStart();
    const std::int32_t end = range.GetEnd();
    covered = range;
    covered.SetEnd(start);
    if (start == end) {
        // The flag becomes FindCaretRun's after, so true picks the run that ends at the position.
        const pub_TemplateItem* run = FindCaretRun(start, before);
        if (!run)
            return pub_Failed;
        rect = run->GetRangeBounds(covered);
        site = run->GetSite();
        return pub_Ok;
    }
    LayoutUpTo(end, false);
    bool found = false;
    std::int32_t coveredEnd = start;
    for (auto it = pub_RunIterator::Begin(m_lists); !it.IsEnd(); ++it) {
        const pub_TemplateItem& run = **it;
        const std::int32_t a = run.GetRange().GetStart();
        const std::int32_t b = run.GetRange().GetEnd();
        const bool overlapping = a < end && start < b;
        if (!found) {
            if (!overlapping)
                continue;
            found = true;
            site = run.GetSite();
            rect = run.GetRangeBounds(range);
        } else {
            if (!overlapping || !pub_SameSite(run.GetSite(), site))
                break;
            rect.Union(run.GetRangeBounds(range));
        }
        coveredEnd = std::min(end, b);
    }
    if (!found)
        return pub_Failed;
    covered.SetEnd(coveredEnd);
    return pub_Ok;
}

// Searches only the first region of the site, for the run at the point or else the nearest. after
// is set at the run's end, so that FindCaretRun returns to this run and not to the one that
// follows.
pub_Result pub_Presentation::HitTest(const pub_SiteHandle& site, const pub_PointF& point,
                                     std::int32_t& position, bool& after) {
    const std::vector<std::size_t> indices = SiteRegions(site);
    Layout(indices);
    if (indices.empty() || indices.front() >= m_lists.size())
        return pub_Failed;
    const pub_RunList& list = m_lists[indices.front()];
    const pub_TemplateItem* hit = nullptr;
    // There is no break, so where bounds touch or overlap the last run in text order wins.
    for (const auto& run : list.runs)
        if (Contains(run->GetBounds(), point))
            hit = run.get();
    if (!hit) {
        float best = std::numeric_limits<float>::max();
        for (const auto& run : list.runs) {
            const float distance = EdgeDistance(point, run->GetBounds());
            // A later run must be nearer by more than the margin, so equal distances stay with the
            // earlier run.
            if (distance < best - std::numeric_limits<float>::epsilon()) {
                best = distance;
                hit = run.get();
            }
        }
    }
    if (!hit)
        return pub_Failed;
    position = hit->HitTest(point.x);
    after = position == hit->GetRange().GetEnd();
    return pub_Ok;
}

pub_Result pub_Presentation::GetSiteRange(const pub_SiteHandle& site, pub_TextRange& range) {
    const std::vector<std::size_t> indices = SiteRegions(site);
    Layout(indices);
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool first = true;
    for (const std::size_t i : indices) {
        if (i >= m_lists.size() || m_lists[i].runs.empty())
            continue;
        if (first)
            start = FirstStart(m_lists[i]);
        first = false;
        end = LastEnd(m_lists[i]);
    }
    // end is set only from a list with runs, so 0 stands for a site that shows no text.
    if (end == 0)
        return pub_Failed;
    if (m_content.GetRange(range, pub_RangeWhole) != pub_Ok)
        return pub_Failed;
    range.SetStart(start);
    range.SetEnd(end);
    return pub_Ok;
}

// The site is read from the first clip shape, so all shapes must belong to that site.
pub_Result pub_Presentation::RenderSite(pub_Renderer& renderer,
                                        const std::vector<pub_RegionShape>& clip) {
    if (clip.empty())
        return pub_Ok;
    const pub_SiteHandle site = clip.front().site;
    const std::vector<std::size_t> indices = SiteRegions(site);
    Layout(indices, false);
    pub_RenderAttributesAdaptor adaptor(renderer);
    // The runs were fitted to m_content, so the decorator has to keep the same text positions for
    // them to draw correctly.
    IPubContent& content =
        m_drawThroughDecorator ? static_cast<IPubContent&>(m_decorator) : m_content;
    const pub_RegionRange regions(m_sites.GetSites());
    pub_Result result = pub_Ok;
    for (const std::size_t i : indices) {
        if (i >= m_lists.size())
            continue;
        for (const pub_AttributeValue& value : regions[i].site->frameAttributes)
            value.ApplyToRenderAttributes(adaptor);
        for (const auto& run : m_lists[i].runs) {
            const doc_RectF bounds = run->GetBounds();
            if (pub_IsEmptyShapes(
                    pub_IntersectShapes({pub_MakeLineShape(run->GetSite(), bounds)}, clip)))
                continue;
            pub_Renderer& current = adaptor.GetRenderer();
            if (!current.IsVisible(bounds))
                continue;
            // A run that fails does not stop the others; the caller gets the last failure.
            if (const pub_Result drawn = run->Render(content, current); drawn != pub_Ok)
                result = drawn;
        }
    }
    return result;
}
