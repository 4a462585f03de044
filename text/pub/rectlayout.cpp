#include "text/pub/rectlayout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

std::int32_t g_lineLengthEstimate = 20;

// Corners read from a four-vertex outline: x0, y0 from vertex 0, x1 from vertex 1, y1 from 2.
bool Corners(const xtp_Polygon& outline, doc_RectF& rect) {
    const auto& v = outline.GetVertices();
    if (v.size() < 3)
        return false;
    rect = {v[0].x, v[0].y, v[1].x, v[2].y};
    return true;
}

bool Match(float a, float b) {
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

pub_ShapeList pub_IntersectShapes(const pub_ShapeList& a, const pub_ShapeList& b) {
    if (a.empty() || b.empty() || !pub_SameSite(a.front().site, b.front().site))
        return {};
    doc_RectF ra;
    doc_RectF rb;
    if (!Corners(a.front().outline, ra) || !Corners(b.front().outline, rb))
        return {};
    const doc_RectF r{std::max(ra.left, rb.left), std::max(ra.top, rb.top),
                      std::min(ra.right, rb.right), std::min(ra.bottom, rb.bottom)};
    if (!(r.left < r.right) || !(r.top < r.bottom))
        return {};
    return {pub_MakeLineShape(a.front().site, r)};
}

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
    return std::all_of(a.begin(), a.end(), [](const pub_RegionShape& shape) {
        return shape.outline.GetVertices().empty();
    });
}

pub_RegionShape pub_MakeLineShape(const pub_SiteHandle& site, const doc_RectF& rect) {
    pub_RegionShape shape;
    shape.site = site;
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
    if (v.size() < 4)
        return shape;
    const float width = v[1].x - v[0].x;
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
    if (fv.size() < 4 || lv.size() < 4 || !(lv[2].y > fv[2].y))
        return frame;
    pub_RegionShape extended = frame;
    auto& ev = extended.outline.GetVertices();
    ev[2].y = lv[2].y;
    ev[3].y = lv[3].y;
    return extended;
}

float pub_NextTabStop(float x, float leftMargin, const std::vector<pub_TabStop>& tabs,
                      const pub_TabStop& repeat) {
    if (x == 0.0f)
        x = leftMargin;
    for (const pub_TabStop& tab : tabs) {
        const float stop = leftMargin + tab.position;
        if (stop == 0.0f)
            break;
        if (stop > x + 0.1f)
            return stop;
    }
    if (repeat.position > 0.0f) {
        // The first multiple of the repeat right of x.
        const float steps = std::floor((x + 0.1f - leftMargin) / repeat.position) + 1.0f;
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
    float d = height - (runs.runs.back()->GetBounds().bottom - runs.runs.front()->GetBounds().top);
    if (verticalAlignment == 1)
        d *= 0.5f;
    const float offset =
        (verticalAlignment == 1 || verticalAlignment == 3) ? std::max(0.0f, d) : 0.0f;
    for (const auto& run : runs.runs) {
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
    for (Entry& entry : m_entries) {
        entry.start = -1;
        entry.end = -1;
    }
    m_current = 3;
    m_valid = false;
}

bool pub_MeasureCache::Find(std::int32_t start, std::int32_t end) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].start == start && m_entries[i].end == end && start != -1) {
            m_current = i;
            return true;
        }
    }
    return false;
}

void pub_MeasureCache::Store(std::int32_t start, std::int32_t end, const doc_RectF& bounds,
                             std::vector<pub_CharRecord> records) {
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
    const std::int32_t readEnd = end < storyEnd ? end + 1 : end;
    std::u16string text;
    if (readEnd <= lineStart || !ReadText(content, lineStart, readEnd, text))
        return end;
    const auto last =
        text.find_last_of(kSeparators.data(), std::u16string::npos, kSeparators.size());
    std::int32_t result = end;
    if (last != std::u16string::npos && lineStart + static_cast<std::int32_t>(last) == end) {
        // The fitted text ends just before a separator: take it and every one after it.
        result = end + 1;
        std::u16string next;
        while (result < storyEnd && ReadText(content, result, result + 1, next) && !next.empty() &&
               IsSeparator(next[0]))
            ++result;
    } else if (last != std::u16string::npos) {
        result = lineStart + static_cast<std::int32_t>(last) + 1;
    } else if (continuing) {
        result = lineStart;
    }
    return std::min(result, paragraphEnd);
}
