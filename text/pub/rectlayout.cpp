/*
 * Fits the text of a region into lines inside a rectangular frame and keeps the resulting runs, so
 * that a later layout can take over those that still hold. LayoutRegion drives it: Clean drops
 * broken lines, ResumeCachedRuns finds where laying has to begin, LayoutLines searches a length
 * for each line, and pub_AlignRuns shifts the finished text vertically. PlaceTab and FinishLine
 * turn a fitted range into runs through AddRun, which takes its character records from the latest
 * measurement, so a measurement must come directly before it. m_cached divides the run list during
 * all this: runs before it are settled, runs from it on are left from the previous layout. The
 * free functions hold the geometry and the text scanning that these steps rest on.
 */
#include "text/pub/rectlayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// A single value for the whole program, not one per algorithm object. It only seeds the first try
// of the length search in LayoutLines, which then corrects it by measuring.
std::int32_t g_lineLengthEstimate = 20;

// Corners read from a four-vertex outline: x0, y0 from vertex 0, x1 from vertex 1, y1 from 2.
bool Corners(const xtp_Polygon& outline, doc_RectF& rect) {
    const auto& v = outline.GetVertices();
    // Three vertices are enough because the fourth adds no new coordinate; an outline with fewer
    // leaves rect untouched.
    if (v.size() < 3)
        return false;
    rect = {v[0].x, v[0].y, v[1].x, v[2].y};
    return true;
}

bool Match(float a, float b) {
    // Truncation drops the fraction first, so differences below one whole unit pass: 10.9 against
    // 10.0 gives 0 and matches, 11.0 against 10.0 gives 1 and does not. The tolerance then only
    // has to separate 0 from 1.
    return std::fabs(std::trunc(a - b)) <= pub_kShapeTolerance;
}

bool EqualOutlines(const xtp_Polygon& a, const xtp_Polygon& b) {
    const auto& va = a.GetVertices();
    const auto& vb = b.GetVertices();
    if (va.size() != vb.size())
        return false;
    for (std::size_t i = 0; i < va.size(); ++i)
        if (!Match(va[i].x, vb[i].x) || !Match(va[i].y, vb[i].y))
            return false;
    return true;
}

} // namespace

// Only the first shape of each list takes part. LayoutLines compares the result with the line
// itself: a line from 0 to 500 in a frame from 0 to 400 comes back cut to 400, no longer equals
// the line, and so does not fit.
pub_ShapeList pub_IntersectShapes(const pub_ShapeList& a, const pub_ShapeList& b) {
    if (a.empty() || b.empty() || !pub_SameSite(a.front().site, b.front().site))
        return {};
    doc_RectF ra;
    doc_RectF rb;
    if (!Corners(a.front().outline, ra) || !Corners(b.front().outline, rb))
        return {};
    const doc_RectF r{std::max(ra.left, rb.left), std::max(ra.top, rb.top),
                      std::min(ra.right, rb.right), std::min(ra.bottom, rb.bottom)};
    // The negated comparisons reject rectangles that merely touch, and coordinates that are not
    // numbers as well. A line whose measured bounds are empty therefore has no intersection and
    // counts as not fitting.
    if (!(r.left < r.right) || !(r.top < r.bottom))
        return {};
    return {pub_MakeLineShape(a.front().site, r)};
}

// The comparison goes by position, so the same shapes in another order, or an outline that starts
// at another corner, count as different.
bool pub_EqualShapes(const pub_ShapeList& a, const pub_ShapeList& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!EqualOutlines(a[i].outline, b[i].outline) || a[i].holes.size() != b[i].holes.size())
            return false;
        for (std::size_t h = 0; h < a[i].holes.size(); ++h)
            if (!EqualOutlines(a[i].holes[h], b[i].holes[h]))
                return false;
    }
    return true;
}

bool pub_IsEmptyShapes(const pub_ShapeList& a) {
    // True for an empty list too, and holes are not looked at.
    return std::all_of(a.begin(), a.end(), [](const pub_RegionShape& shape) {
        return shape.outline.GetVertices().empty();
    });
}

pub_RegionShape pub_MakeLineShape(const pub_SiteHandle& site, const doc_RectF& rect) {
    pub_RegionShape shape;
    shape.site = site;
    // The order is top left, top right, bottom right, bottom left. Corners, Width, pub_InsetRegion
    // and pub_ExtendRegion index the vertices by this order, so it has to stay the same in all of
    // them.
    shape.outline = xtp_Polygon({{rect.left, rect.top},
                                 {rect.right, rect.top},
                                 {rect.right, rect.bottom},
                                 {rect.left, rect.bottom}});
    return shape;
}

pub_RegionShape pub_InsetRegion(const pub_RegionShape& region, float& left, float& right,
                                float& top, float& bottom) {
    pub_RegionShape shape;
    shape.site = region.site;
    const auto& v = region.outline.GetVertices();
    // The result then carries the site but no outline; LayoutRegion recognises that by the vertex
    // count and stops.
    if (v.size() < 4)
        return shape;
    const float width = v[1].x - v[0].x;
    // The left margin has priority and the right one gets what remains. With a width of 100,
    // margins 70 and 50 become 70 and 29, and margins 150 and 50 become 99 and 0; either way one
    // unit is left. Top and bottom follow the same scheme below.
    if (left + right > width) {
        left = std::min(left, width - 1.0f);
        right = width - left - 1.0f;
    }
    const float height = v[3].y - v[0].y;
    if (top + bottom > height) {
        top = std::min(top, height - 1.0f);
        bottom = height - top - 1.0f;
    }
    shape.outline = xtp_Polygon({{v[0].x + left, v[0].y + top},
                                 {v[1].x - right, v[1].y + top},
                                 {v[2].x - right, v[2].y - bottom},
                                 {v[3].x + left, v[3].y - bottom}});
    return shape;
}

pub_RegionShape pub_ExtendRegion(const pub_RegionShape& frame, const pub_RegionShape& line) {
    const auto& fv = frame.outline.GetVertices();
    const auto& lv = line.outline.GetVertices();
    // Vertex 2 is the bottom right corner. A line that ends at or above the frame's bottom leaves
    // the frame as it is.
    if (fv.size() < 4 || lv.size() < 4 || !(lv[2].y > fv[2].y))
        return frame;
    // The change is made on a copy, so the extension holds for one fit test only and does not
    // build up from line to line.
    pub_RegionShape extended = frame;
    auto& ev = extended.outline.GetVertices();
    ev[2].y = lv[2].y;
    ev[3].y = lv[3].y;
    return extended;
}

float pub_NextTabStop(float x, float leftMargin, const std::vector<pub_TabStop>& tabs,
                      const pub_TabStop& repeat) {
    // PlaceTab passes 0 when nothing stands before the tab on its line, so the search has to start
    // at the margin instead.
    if (x == 0.0f)
        x = leftMargin;
    // The first match in list order wins, so the nearest stop is found only when the positions
    // ascend. The 0.1 keeps text that already ends on a stop from getting that same stop again.
    for (const pub_TabStop& tab : tabs) {
        const float stop = leftMargin + tab.position;
        // A stop that comes out at 0 ends the list, because 0 is also the answer for "no stop".
        if (stop == 0.0f)
            break;
        if (stop > x + 0.1f)
            return stop;
    }
    if (repeat.position > 0.0f) {
        // The first multiple of the repeat right of x.
        const float steps = std::floor((x + 0.1f - leftMargin) / repeat.position) + 1.0f;
        // With a margin of 100, a repeat of 50 and x at 170, floor(70.1 / 50) + 1 is 2 and the
        // stop is 200. The lower bound of 1 keeps an x left of the margin from yielding a stop at
        // the margin or before it, and the loop below makes up for float rounding.
        float stop = leftMargin + std::max(1.0f, steps) * repeat.position;
        while (!(stop > x + 0.1f))
            stop += repeat.position;
        return stop;
    }
    return 0.0f;
}

std::int32_t pub_AdvanceLine(const pub_LineSpacing& spacing, const doc_RectF& rect,
                             float unitsPerInch, float& penY) {
    const float h = rect.bottom - rect.top;
    // At 1440 units per inch a point is 20 units, so a spacing of 12 is 240 units: rule 4 moves
    // the pen by exactly that, rule 2 by that or by the line height if it is larger. Rule 5 takes
    // the spacing as a plain factor of the height, without the conversion.
    const float points = unitsPerInch / 72.0f;
    switch (spacing.rule) {
    case 1:
        penY += 1.5f * h;
        return 0;
    case 2:
        penY += std::max(spacing.spacing * points, h);
        return 0;
    case 3:
        penY += 2.0f * h;
        return 0;
    case 4:
        penY += spacing.spacing * points;
        return 0;
    case 5:
        penY += h * spacing.spacing;
        return 0;
    case 6:
        penY += h;
        return 0;
    default:
        return 2;
    }
}

std::int32_t pub_AlignRuns(std::int32_t verticalAlignment, const pub_RegionShape& frame,
                           pub_RunList& runs, std::vector<pub_InvalidRect>& invalid,
                           const pub_SiteHandle& site) {
    if (verticalAlignment == 2 || runs.runs.empty())
        return 0;
    doc_RectF shape;
    if (!Corners(frame.outline, shape))
        return 0;
    const auto& v = frame.outline.GetVertices();
    const float height = v.size() >= 4 ? v[3].y - v[0].y : shape.bottom - shape.top;
    // The text height runs from the top of the first run to the bottom of the last, so the list
    // may hold only runs of the current layout. With a frame of 1000 and text of 400, d is 600:
    // centring moves the runs by 300, bottom alignment by 600.
    float d = height - (runs.runs.back()->GetBounds().bottom - runs.runs.front()->GetBounds().top);
    if (verticalAlignment == 1)
        d *= 0.5f;
    // The offset is added to where the runs are now, which presumes text that starts at the
    // frame's top. Runs kept from a layout that had already been shifted are brought back there by
    // ResumeCachedRuns first.
    const float offset =
        (verticalAlignment == 1 || verticalAlignment == 3) ? std::max(0.0f, d) : 0.0f;
    for (const auto& run : runs.runs) {
        // The bounds are listed before and after the move, so that both the area left and the area
        // newly covered are reported.
        invalid.push_back({site, run->GetBounds()});
        run->Offset(0.0f, offset);
        invalid.push_back({site, run->GetBounds()});
    }
    return 0;
}

std::int32_t pub_GetLineLengthEstimate() {
    return g_lineLengthEstimate;
}

void pub_SetLineLengthEstimate(std::int32_t length) {
    g_lineLengthEstimate = length;
}

void pub_ResetLineLengthEstimate() {
    g_lineLengthEstimate = 20;
}

void pub_MeasureCache::Reset() {
    // Only the keys are cleared; bounds and records stay until a Store overwrites them. With the
    // current index at 3, the first Store goes to entry 0.
    for (Entry& entry : m_entries) {
        entry.start = -1;
        entry.end = -1;
    }
    m_current = 3;
    m_valid = false;
}

bool pub_MeasureCache::Find(std::int32_t start, std::int32_t end) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Cleared entries carry -1 as their key, so a search for -1 must not match them. A hit
        // also changes which entry is current, and AddRun reads the records from that one.
        if (m_entries[i].start == start && m_entries[i].end == end && start != -1) {
            m_current = i;
            return true;
        }
    }
    return false;
}

void pub_MeasureCache::Store(std::int32_t start, std::int32_t end, const doc_RectF& bounds,
                             std::vector<pub_CharRecord> records) {
    // The entry after the current one is replaced, which need not be the oldest, since Find moves
    // the index: after a hit on entry 1 the next Store overwrites entry 2.
    m_current = (m_current + 1) % m_entries.size();
    Entry& entry = m_entries[m_current];
    entry.start = start;
    entry.end = end;
    entry.bounds = bounds;
    entry.records = std::move(records);
    m_valid = true;
}

namespace {

const std::u16string_view kSeparators = u" \r\t";

bool IsSeparator(char16_t c) {
    return kSeparators.find(c) != std::u16string_view::npos;
}

bool ReadText(IPubContent& content, std::int32_t start, std::int32_t end, std::u16string& text) {
    // The range is first filled in by the content and only then narrowed to start and end; text is
    // meaningful only when the answer is true.
    pub_TextRange range;
    if (content.GetRange(range, pub_RangeWhole) != pub_Ok)
        return false;
    range.SetStart(start);
    range.SetEnd(end);
    return content.GetText(range, text) == pub_Ok;
}

// The position after the first c in [start, end), or end.
std::int32_t After(IPubContent& content, std::int32_t start, std::int32_t end, char16_t c) {
    std::u16string text;
    if (start >= end || !ReadText(content, start, end, text))
        return end;
    const auto at = text.find(c);
    if (at == std::u16string::npos)
        return end;
    // An index in the text is taken as an offset in positions: with start 10 and the character at
    // index 2 the answer is 13, just behind it.
    return std::min(end, start + static_cast<std::int32_t>(at) + 1);
}

} // namespace

std::int32_t pub_FindParagraphEnd(IPubContent& content, std::int32_t start, std::int32_t storyEnd) {
    return After(content, start, storyEnd, u'\r');
}

std::int32_t pub_FindTabLimit(IPubContent& content, std::int32_t start, std::int32_t paragraphEnd) {
    return After(content, start, paragraphEnd, u'\t');
}

std::int32_t pub_BreakAtWord(IPubContent& content, std::int32_t lineStart, std::int32_t end,
                             std::int32_t paragraphEnd, std::int32_t storyEnd, bool continuing) {
    // One character beyond the fitted end is read as well, to tell whether the fit stopped exactly
    // at the end of a word or in the middle of one.
    const std::int32_t readEnd = end < storyEnd ? end + 1 : end;
    std::u16string text;
    if (readEnd <= lineStart || !ReadText(content, lineStart, readEnd, text))
        return end;
    // Take "one two three" from position 0. Fitted to 7, the separator found is at 7, the end
    // itself, and the line takes it and ends at 8. Fitted to 6, the last separator is at 3, so the
    // line ends at 4 and "two" moves down.
    const auto last =
        text.find_last_of(kSeparators.data(), std::u16string::npos, kSeparators.size());
    std::int32_t result = end;
    if (last != std::u16string::npos && lineStart + static_cast<std::int32_t>(last) == end) {
        // The fitted text ends just before a separator: take it and every one after it.
        result = end + 1;
        std::u16string next;
        // The separators taken here were not part of the fit, so they may reach past the frame's
        // right edge; in return the next line does not begin with them.
        while (result < storyEnd && ReadText(content, result, result + 1, next) && !next.empty() &&
               IsSeparator(next[0]))
            ++result;
    } else if (last != std::u16string::npos) {
        result = lineStart + static_cast<std::int32_t>(last) + 1;
    } else if (continuing) {
        // An end equal to the line start tells LayoutLines to close the current line and try the
        // word again on a new one.
        result = lineStart;
    }
    return std::min(result, paragraphEnd);
}

namespace {

float Width(const pub_RegionShape& shape) {
    const auto& v = shape.outline.GetVertices();
    return v.size() >= 2 ? v[1].x - v[0].x : 0.0f;
}

} // namespace

pub_TextRange pub_RectLayoutAlgorithm::Range(std::int32_t start, std::int32_t end) const {
    pub_TextRange range;
    (void)m_content->GetRange(range, pub_RangeWhole); // only binds the range to the story
    range.SetStart(start);
    range.SetEnd(end);
    return range;
}

void pub_RectLayoutAlgorithm::ApplyFrameAttributes(const pub_SiteRecord& record) {
    for (const pub_AttributeValue& attribute : record.frameAttributes)
        attribute.ApplyToLayoutAttributes(m_attributes);
}

std::int32_t pub_RectLayoutAlgorithm::ApplyParagraphAttributes(std::int32_t paragraphEnd) {
    pub_AttributeList list;
    if (!pub_MakeAttributeSet(pub_AttributeSetType::Layout, list))
        return 4;
    // The position before paragraphEnd is the paragraph's last character, which is its carriage
    // return when it has one; the attributes read there apply to the whole paragraph. If they
    // cannot be read, the values from the frame stay in force.
    if (m_content->GetAttributesOfText(std::max(0, paragraphEnd - 1), list) != pub_Ok)
        return 0;
    for (const pub_AttributeValue& attribute : list)
        attribute.ApplyToLayoutAttributes(m_attributes);
    return 0;
}

// Keeps the runs that still follow on from each other from start; a run that does not is
// removed with the rest of its line.
void pub_RectLayoutAlgorithm::Clean(std::int32_t start, std::int32_t end, std::int32_t storyEnd) {
    auto& runs = m_runs->runs;
    std::int32_t expected = start;
    for (std::size_t i = 0; i < runs.size();) {
        const pub_TextRange range = runs[i]->GetRange();
        const bool last = i + 1 == runs.size();
        if (range.GetStart() == expected && (!last || range.GetEnd() == end)) {
            expected = range.GetEnd();
            ++i;
            continue;
        }
        // A single run that reaches the story's end is kept even if its start no longer matches.
        if (runs.size() == 1 && range.GetEnd() == storyEnd)
            break;
        // A gap drops the line before it, which may now take more text. A last run that
        // follows on but ends elsewhere drops its own line: how much of its text fits depends
        // on the text after it.
        const bool ownLine = i == 0 || (last && range.GetStart() == expected);
        const float reference = pub_RunBaseline(*runs[ownLine ? i : i - 1]);
        std::size_t first = i;
        // Runs count as one line by their baselines: the range grows backwards and forwards from i
        // until a run's baseline lies clearly above or below the reference. At least one run goes
        // in each pass, so the loop ends.
        while (first > 0 && !(pub_RunBaseline(*runs[first - 1]) < reference))
            --first;
        std::size_t after = i;
        while (after < runs.size() && !(pub_RunBaseline(*runs[after]) > reference))
            ++after;
        for (std::size_t k = first; k < after; ++k)
            Report(*runs[k]);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first),
                   runs.begin() + static_cast<std::ptrdiff_t>(after));
        i = first;
        if (i < runs.size()) {
            // The run now at this place is accepted without checking its start, and the chain of
            // expected positions begins anew from its end.
            expected = runs[i]->GetRange().GetEnd();
            ++i;
        }
    }
}

void pub_RectLayoutAlgorithm::MeasureRange(std::int32_t start, std::int32_t end,
                                           const pub_PointF& pen, doc_RectF& rect, float& offset) {
    // The key holds only the range, so the left edge is compared too: the same text measured at
    // another pen position, as after a tab, must be measured again.
    if (m_cache.Find(start, end) && m_cache.Current().bounds.left == pen.x) {
        rect = m_cache.Current().bounds;
        m_recordsInCache = true;
    } else {
        m_measurer->Reset();
        pub_TextRenderItem item(Range(start, end));
        pub_PointF at = pen;
        // What failed to render measures nothing: the bounds stay empty and the line ends there.
        (void)item.Render(*m_content, *m_measurer, m_site, at);
        rect = m_measurer->GetBounds();
        // The bounds are stored as measured, before the shift below, because a later hit may come
        // with another pen height. m_recordsInCache needs no change here: after the Store the
        // cache and the measurer hold the same records.
        m_cache.Store(start, end, rect, m_measurer->GetCharRecords());
    }
    // The line is moved so that its top lies at the pen. With the pen at 500 and a measured top of
    // 480, the offset is 20, and AddRun later applies the same 20 to the character records.
    offset = pen.y - rect.top;
    rect.top += offset;
    rect.bottom += offset;
}

void pub_RectLayoutAlgorithm::MeasureSpacer(std::int32_t start, std::int32_t end,
                                            const pub_PointF& pen, float width, doc_RectF& rect,
                                            float& offset) {
    m_measurer->Reset();
    pub_TextSpacerRenderItem item(Range(start, end), width);
    pub_PointF at = pen;
    (void)item.Render(*m_content, *m_measurer, m_site, at); // as in MeasureRange
    rect = m_measurer->GetBounds();
    // A spacer is not cached, since its width is not part of the key. The flag makes AddRun take
    // the records from the measurer instead of an unrelated cache entry.
    m_recordsInCache = false;
    offset = pen.y - rect.top;
    rect.top += offset;
    rect.bottom += offset;
}

void pub_RectLayoutAlgorithm::AddRun(std::int32_t start, std::int32_t end, const pub_PointF& pen,
                                     float offset, const doc_RectF& rect, pub_RenderItemPtr item) {
    if (end <= start)
        return;
    m_invalid->push_back({m_site, rect});
    std::vector<pub_CharRecord> records =
        m_recordsInCache ? m_cache.Current().records : m_measurer->GetCharRecords();
    if (!records.empty()) {
        // The records are shifted as a block so that the first one begins at pen.x, which keeps
        // the distances between the characters.
        const float dx = pen.x - records.front().moved.x;
        for (pub_CharRecord& record : records) {
            record.moved.x += dx;
            record.moved.y += offset;
        }
    }
    auto run = std::make_shared<pub_TextTemplateItem>(
        m_site, offset, pub_PointF{pen.x, pen.y + offset}, rect.right - rect.left,
        rect.bottom - rect.top, records, std::move(item));
    auto& runs = m_runs->runs;
    // Inserting at m_cached and then stepping over the new run keeps the invariant that m_cached
    // is the first run not yet reused or replaced.
    runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(m_cached), std::move(run));
    ++m_cached;
    if (m_cached < runs.size() && runs[m_cached]->GetRange().GetStart() < end) {
        // The text now overlaps a cached line: drop that line.
        const float baseline = pub_RunBaseline(*runs[m_cached]);
        std::size_t stop = m_cached;
        // Runs of the same line begin above its baseline, while the next line's runs begin below
        // it, so the loop stops at the next line.
        while (stop < runs.size() && runs[stop]->GetBounds().top < baseline) {
            Report(*runs[stop]);
            ++stop;
        }
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(m_cached),
                   runs.begin() + static_cast<std::ptrdiff_t>(stop));
    }
}

bool pub_RectLayoutAlgorithm::PlaceTab(std::int32_t start, std::int32_t end, pub_PointF& pen) {
    std::u16string text;
    if (end <= start || m_content->GetText(Range(start, end), text) != pub_Ok)
        return false;
    const auto at = text.find(u'\t');
    if (at == std::u16string::npos)
        return false;
    const std::int32_t tab = start + static_cast<std::int32_t>(at);
    float reference = 0.0f;
    doc_RectF rect;
    float offset = 0.0f;
    if (tab > start) {
        MeasureRange(start, tab, pen, rect, offset);
        AddRun(start, tab, pen, offset, rect,
               std::make_shared<pub_TextRenderItem>(Range(start, tab)));
        pen.x += rect.right - rect.left;
        // The stop is looked up from the right edge of the text before the tab. When the tab comes
        // first, the previous run supplies that edge, but only if it reaches below the pen's
        // height and so belongs to this line.
        reference = rect.right;
    } else if (m_cached > 0) {
        const doc_RectF lastRun = m_runs->runs[m_cached - 1]->GetBounds();
        if (lastRun.bottom > pen.y)
            reference = lastRun.right;
    }
    const float stop = pub_NextTabStop(reference, m_attributes.GetLeftMargin(),
                                       m_attributes.GetTabs(), m_attributes.GetTabRepeat());
    // The tab is measured by itself first, because its own width counts towards the distance. If
    // it covers 300 to 340 and the stop is at 720, the spacer gets the remaining 380 and the pen
    // goes on at 720. Without a stop the spacer adds nothing and the pen follows the tab.
    MeasureRange(tab, tab + 1, pen, rect, offset);
    const float width = stop > 0.0f ? stop - rect.right : 0.0f;
    MeasureSpacer(tab, tab + 1, pen, width, rect, offset);
    AddRun(tab, tab + 1, pen, offset, rect,
           std::make_shared<pub_TextSpacerRenderItem>(Range(tab, tab + 1), width));
    pen.x = stop > 0.0f ? stop : rect.right;
    return true;
}

std::int32_t pub_RectLayoutAlgorithm::FinishLine(std::int32_t start, std::int32_t end,
                                                 const pub_PointF& pen, float offset,
                                                 doc_RectF& line, float available) {
    std::int32_t alignment = m_attributes.GetAlignment();
    // In what follows, 1 centres the line, 5 sets it to the right, 3 justifies it and 4 leaves it
    // at the left. Other values end here, before the range gets a run.
    if (alignment != 1 && alignment != 3 && alignment != 4 && alignment != 5)
        return 7;
    std::u16string text;
    if (alignment == 3) {
        // A line that ends its paragraph is not stretched but set to the left; the same goes for
        // text that is empty or cannot be read.
        if (m_content->GetText(Range(m_lineStart, end), text) != pub_Ok || text.empty() ||
            text.back() == u'\r')
            alignment = 4;
    }
    auto& runs = m_runs->runs;
    // Tabs split a line into several runs, so the line's first run is found by going back from
    // m_cached to m_lineStart.
    auto lineBegin = [&] {
        std::size_t first = m_cached;
        while (first > 0 && runs[first - 1]->GetRange().GetStart() >= m_lineStart)
            --first;
        return first;
    };
    if (alignment == 3) {
        // Separators at the end are left out of both the count and the measured width, so that the
        // words, not the space after them, are fitted to the available width.
        std::size_t lastWord = text.size();
        while (lastWord > 0 && IsSeparator(text[lastWord - 1]))
            --lastWord;
        const auto count = std::count_if(text.begin(), text.begin() + lastWord, IsSeparator);
        // Rebuild the line from its start, words as text and separators as spacers.
        const std::size_t first = lineBegin();
        pub_PointF at = pen;
        if (first < m_cached)
            at.x = runs[first]->GetBounds().left;
        for (std::size_t k = first; k < m_cached; ++k)
            Report(*runs[k]);
        runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(first),
                   runs.begin() + static_cast<std::ptrdiff_t>(m_cached));
        m_cached = first;
        float extra = 0.0f;
        doc_RectF rect;
        float pieceOffset = 0.0f;
        if (count > 0 && lastWord > 0) {
            MeasureRange(m_lineStart, m_lineStart + static_cast<std::int32_t>(lastWord), at, rect,
                         pieceOffset);
            // If 880 units of text stand in 1000 with 3 separators, each gets 40 more. A line of a
            // single word has a count of 0, skips the division and keeps extra at 0.
            extra = (available - (rect.right - rect.left)) / static_cast<float>(count);
        }
        const float height = line.bottom - line.top;
        for (std::size_t i = 0; i < text.size();) {
            const bool separator = IsSeparator(text[i]);
            std::size_t j = i;
            while (j < text.size() && IsSeparator(text[j]) == separator)
                ++j;
            const std::int32_t a = m_lineStart + static_cast<std::int32_t>(i);
            const std::int32_t b = m_lineStart + static_cast<std::int32_t>(j);
            if (separator) {
                MeasureSpacer(a, b, at, extra, rect, pieceOffset);
                AddRun(a, b, at, pieceOffset, rect,
                       std::make_shared<pub_TextSpacerRenderItem>(Range(a, b), extra));
            } else {
                MeasureRange(a, b, at, rect, pieceOffset);
                AddRun(a, b, at, pieceOffset, rect,
                       std::make_shared<pub_TextRenderItem>(Range(a, b)));
            }
            at.x += rect.right - rect.left;
            i = j;
        }
        line.bottom = line.top + height;
        return 0;
    }
    // After a tab the range may be empty; then only the pieces already placed are aligned.
    if (end > start)
        AddRun(start, end, pen, offset, line,
               std::make_shared<pub_TextRenderItem>(Range(start, end)));
    const std::size_t first = lineBegin();
    if (first == m_cached)
        return 0;
    doc_RectF bounds = runs[first]->GetBounds();
    float baseline = pub_RunBaseline(*runs[first]);
    for (std::size_t k = first; k < m_cached; ++k) {
        bounds.Union(runs[k]->GetBounds());
        // The largest baseline is the lowest one, since y grows downwards. Runs of different
        // height are moved down onto it: with baselines 100 and 112 the first run moves by 12.
        baseline = std::max(baseline, pub_RunBaseline(*runs[k]));
    }
    // The caller gets the union of all pieces back, so the line spacing counts the tallest piece
    // and not just the last one.
    line = bounds;
    const float width = runs[m_cached - 1]->GetBounds().right - runs[first]->GetBounds().left;
    const float dx = alignment == 1   ? (available - width) * 0.5f
                     : alignment == 5 ? available - width
                                      : 0.0f;
    for (std::size_t k = first; k < m_cached; ++k) {
        runs[k]->Offset(dx, baseline - pub_RunBaseline(*runs[k]));
        Report(*runs[k]);
    }
    return 0;
}

std::int32_t pub_RectLayoutAlgorithm::AlignVertically(pub_RunList& runs,
                                                      const pub_RegionShape& frame,
                                                      std::vector<pub_InvalidRect>& invalid,
                                                      const pub_SiteHandle& site) {
    // The alignment is whatever m_attributes holds at this moment, so the attributes have to be
    // applied before this call.
    return pub_AlignRuns(m_attributes.GetVerticalAlignment(), frame, runs, invalid, site);
}

std::int32_t pub_RectLayoutAlgorithm::ResumeCachedRuns(std::int32_t position,
                                                       const pub_PointF& penStart, float& penY) {
    auto& runs = m_runs->runs;
    std::int32_t start = position;
    m_cached = 0;
    if (!runs.empty() && runs.front()->GetRange().GetStart() == start) {
        const float baseline = pub_RunBaseline(*runs.front());
        // The runs of a line can have different tops, so the shift is taken from the highest one
        // and not simply from the first run.
        float smallest = runs.front()->GetBounds().top;
        for (std::size_t k = 1; k < runs.size() && !(runs[k]->GetBounds().bottom < baseline); ++k)
            smallest = std::min(smallest, runs[k]->GetBounds().top);
        const float dy = penStart.y - smallest;
        std::size_t k = 0;
        std::vector<bool> moved(runs.size(), false);
        // The walk stops at the last run or in front of a gap, and the run it stops at is not
        // shifted. With runs 0-10, 10-20 and 20-28 on separate lines, the first two are kept and
        // laying resumes at 20.
        while (k + 1 < runs.size() && runs[k]->GetRange().GetStart() == start &&
               runs[k]->GetRange().GetEnd() == runs[k + 1]->GetRange().GetStart()) {
            if (dy != 0.0f) {
                Report(*runs[k]);
                runs[k]->Offset(0.0f, dy);
                moved[k] = true;
            }
            start = runs[k]->GetRange().GetEnd();
            ++k;
        }
        const float lineBaseline = pub_RunBaseline(*runs[k]);
        // Laying can only resume at the start of a line, so k goes back over the runs whose bottom
        // reaches this run's baseline.
        while (k > 0 && !(runs[k - 1]->GetBounds().bottom < lineBaseline))
            --k;
        start = runs[k]->GetRange().GetStart();
        // The run at k may be the one the walk did not shift, and then dy still has to be added.
        // With k at 0 the pen stays at the frame's top.
        if (k > 0)
            penY = runs[k]->GetBounds().top + (moved[k] ? 0.0f : dy);
        m_cached = k;
    }
    return start;
}

std::int32_t pub_RectLayoutAlgorithm::LayoutLines(
    IPubContent& content, std::int32_t start, std::int32_t storyEnd, const pub_RegionEntry& region,
    const pub_RegionShape& frame, const pub_PointF& penStart, float penY, bool last) {
    auto& runs = m_runs->runs;
    std::int32_t previousParagraphEnd = -1;
    bool continuing = false;
    pub_PointF tabPen;
    while (start < storyEnd) {
        const std::int32_t paragraphEnd = pub_FindParagraphEnd(content, start, storyEnd);
        const std::int32_t tabLimit = pub_FindTabLimit(content, start, paragraphEnd);
        float indent = 0.0f;
        // Lines of one paragraph share its end, so a changed end marks a new paragraph. The
        // frame's attributes are applied again before the paragraph's, which puts the paragraph's
        // values on top and undoes those the frame also sets.
        if (paragraphEnd != previousParagraphEnd) {
            previousParagraphEnd = paragraphEnd;
            ApplyFrameAttributes(*region.site);
            ApplyParagraphAttributes(paragraphEnd);
            // The indent is given in points: 36 points at 1440 units per inch are 720 units. A
            // negative indent counts as 0.
            indent = std::max(0.0f, m_attributes.GetIndents().firstLine * m_unitsPerInch / 72.0f);
        }
        pub_PointF pen{penStart.x + indent, penY};
        // After a tab the same line goes on at the tab's pen position, and m_lineStart must keep
        // its value so that FinishLine finds the earlier pieces.
        if (continuing) {
            pen.x = tabPen.x;
        } else {
            m_lineStart = start;
        }

        // An unchanged cached line at the same place is kept.
        if (m_cached < runs.size() && runs[m_cached]->GetRange().GetStart() == start &&
            runs[m_cached]->GetBounds().left == pen.x && runs[m_cached]->GetBounds().top == pen.y) {
            const doc_RectF line = runs[m_cached]->GetBounds();
            pub_AdvanceLine(m_attributes.GetLineSpacing(), line, m_unitsPerInch, penY);
            const float baseline = pub_RunBaseline(*runs[m_cached]);
            // A line may consist of several runs; all of them are skipped, so that start lands
            // behind the line's last run.
            while (m_cached < runs.size() && runs[m_cached]->GetBounds().top < baseline) {
                start = runs[m_cached]->GetRange().GetEnd();
                ++m_cached;
            }
            continuing = false;
            continue;
        }

        // Fit: a guess from the last line's length, a proportional one, then single steps.
        doc_RectF rect;
        float offset = 0.0f;
        // Besides answering, each call sets rect, offset and the current measurement to the range
        // it tried. In the last region the frame is stretched down to the line, so only the width
        // decides; in others a line that reaches below the frame fits at no length, which is how a
        // full region shows.
        auto fits = [&](std::int32_t p) {
            MeasureRange(start, p, pen, rect, offset);
            const pub_ShapeList line{pub_MakeLineShape(m_site, rect)};
            const pub_RegionShape shape = last ? pub_ExtendRegion(frame, line[0]) : frame;
            if (p == start)
                return true;
            return pub_EqualShapes(pub_IntersectShapes(line, {shape}), line);
        };
        const std::int32_t limit = std::min(paragraphEnd, tabLimit);
        std::int32_t p = std::min(start + pub_GetLineLengthEstimate(), limit);
        std::int32_t mode = 0;
        std::int32_t fitted = start;
        for (;;) {
            const bool ok = fits(p);
            if (ok)
                fitted = p;
            if (mode == 0) {
                if (ok && p == paragraphEnd)
                    break;
                const float measured = rect.right - rect.left;
                // If 20 characters measure 2000 units in a frame of 6000, the next try is 60
                // characters.
                const std::int32_t guess =
                    measured > 0.0f
                        ? start + static_cast<std::int32_t>(m_frameWidth / measured *
                                                            static_cast<float>(p - start))
                        : p;
                p = std::max(start, std::min(guess, limit));
                mode = 1;
                continue;
            }
            if (mode == 1) {
                if (ok && p >= limit)
                    break;
                // From the second try on, the search goes one character at a time: upwards while
                // it fits, otherwise downwards. If 60 and 61 fit and 62 does not, mode 3 steps
                // back to 61 and stops there. The range from start to start counts as fitting, so
                // the way down ends at the latest there.
                mode = ok ? 2 : 3;
            } else if (mode == 2) {
                if (ok && p >= limit)
                    break;
                if (!ok)
                    mode = 3;
            } else if (ok) {
                break;
            }
            if (mode == 2) {
                if (p < limit)
                    ++p;
                else
                    break;
            } else {
                if (p > start) {
                    --p;
                } else {
                    fitted = start;
                    break;
                }
            }
        }
        p = fitted;
        if (p > start)
            fits(p); // the fitted range's measurement is the current one
        if (p == start) {
            // Nothing more fits behind the tab. The pieces already placed are finished as a line,
            // and the same text is tried again at the start of the next one.
            if (continuing) {
                doc_RectF line{pen.x, pen.y, pen.x, pen.y};
                FinishLine(start, start, pen, 0.0f, line, m_frameWidth - indent);
                pub_AdvanceLine(m_attributes.GetLineSpacing(), line, m_unitsPerInch, penY);
                continuing = false;
                continue;
            }
            // The frame is full; the text from start on is left to the next region.
            if (!last || start >= storyEnd)
                break;
            // The last region has no successor to pass text to, so one character is laid even if
            // it does not fit. Otherwise start would never advance and the loop would not end.
            p = start + 1;
            fits(p);
        }
        // A length cut short by the paragraph's end says little about how much a full line holds,
        // so it is not kept as the next estimate.
        if (p != paragraphEnd)
            pub_SetLineLengthEstimate(p - start);
        const bool afterTab = continuing;
        continuing = false;
        const std::int32_t fittedEnd = p;
        p = pub_BreakAtWord(content, start, p, paragraphEnd, storyEnd, afterTab);
        if (p <= start) {
            // The word after a tab goes to the next line.
            doc_RectF line{pen.x, pen.y, pen.x, pen.y};
            FinishLine(start, start, pen, 0.0f, line, m_frameWidth - indent);
            pub_AdvanceLine(m_attributes.GetLineSpacing(), line, m_unitsPerInch, penY);
            continue;
        }
        // The word break changed the end, and AddRun takes its records from the latest
        // measurement, so the final range has to be measured once more.
        if (p != fittedEnd)
            fits(p);
        // A placed tab leaves the line open: the pen's height stays and the next round continues
        // behind the tab. Justified lines skip this, because FinishLine treats their tabs as
        // separators.
        if (m_attributes.GetAlignment() != 3 && PlaceTab(start, p, pen)) {
            continuing = true;
            tabPen = pen;
        } else {
            doc_RectF line = rect;
            FinishLine(start, p, pen, offset, line, m_frameWidth - indent);
            pub_AdvanceLine(m_attributes.GetLineSpacing(), line, m_unitsPerInch, penY);
        }
        start = p;
    }
    return start;
}

std::int32_t pub_RectLayoutAlgorithm::LayoutRegion(IQNContext& context, IPubContent& content,
                                                   std::int32_t& position, std::int32_t end,
                                                   const pub_RegionEntry& region, pub_RunList& list,
                                                   std::vector<pub_InvalidRect>& invalid,
                                                   bool last) {
    m_content = &content;
    m_site = region.site->site;
    m_runs = &list;
    m_invalid = &invalid;
    auto& runs = list.runs;

    pub_TextRange whole;
    // If the range cannot be obtained, the story counts as empty and the region loses its runs.
    const std::int32_t storyEnd =
        content.GetRange(whole, pub_RangeWhole) == pub_Ok ? whole.GetEnd() : 0;
    if (position >= storyEnd) {
        runs.clear();
        return 0;
    }
    // Measurements are found by position alone, so those of an earlier call could be taken for
    // text that has changed since.
    m_cache.Reset();
    Clean(position, end, storyEnd);

    // The margins are read from m_attributes next, so the frame's attributes have to be in place
    // before that.
    ApplyFrameAttributes(*region.site);
    float left = m_attributes.GetLeftMargin(), right = m_attributes.GetRightMargin();
    float top = m_attributes.GetTopMargin(), bottom = m_attributes.GetBottomMargin();
    const pub_RegionShape frame = pub_InsetRegion(region.region->shape, left, right, top, bottom);
    if (frame.outline.GetVertices().size() < 4)
        return 0;
    const pub_PointF penStart{frame.outline.GetVertices()[0].x, frame.outline.GetVertices()[0].y};
    m_frameWidth = Width(frame);
    m_unitsPerInch = static_cast<float>(context.GetUnitsPerInch());
    float penY = penStart.y;

    std::int32_t start = ResumeCachedRuns(position, penStart, penY);

    m_measurer = std::make_unique<pub_QNRenderMetrics>(context, m_site);
    start = LayoutLines(content, start, storyEnd, region, frame, penStart, penY, last);

    // Whatever still lies behind m_cached comes from the previous layout. It has to go before the
    // vertical alignment, which takes the bottom of the last run as the bottom of the text.
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(std::min(m_cached, runs.size())),
               runs.end());
    // The caller gets back where the text of this region ends, so that the next region can go on
    // from there.
    position = start;
    AlignVertically(list, frame, invalid, m_site);
    m_measurer.reset();
    return 0;
}
