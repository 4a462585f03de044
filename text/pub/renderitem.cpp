/*
 * Draws a range of story text piece by piece and answers where its measured characters stand. A
 * template item keeps the geometry of one run and shares the render item that holds the range. Its
 * Render passes a copy of the origin as pen to that item, which fetches stretches of equal
 * formatting, lets AdjustAttributes change them, applies them to the renderer and draws. Queries
 * take story positions and subtract the range's start to index the stored offsets.
 */
#include "text/pub/renderitem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns radians into tenths of a degree: a slant of 0.2 times about 572.96 is 114.6, which lround
// makes 115.
constexpr float kTenthsPerRadian = 1800.0f / std::numbers::pi_v<float>;

} // namespace

pub_Result pub_TextRenderItem::Render(IPubContent& content, pub_Renderer& renderer,
                                      const pub_SiteHandle& site, pub_PointF& pen) {
    pub_AttributeList ids;
    if (!pub_MakeAttributeSet(pub_AttributeSetType::Render, ids))
        return pub_OutOfMemory;
    if (m_range.GetLength() <= 0)
        return pub_Failed;
    pub_RenderAttributesAdaptor adaptor(renderer);
    pub_TextRange rest = m_range;
    const std::int32_t end = m_range.GetEnd();
    pub_Result result = pub_Ok;
    while (rest.GetLength() > 0) {
        pub_TextRange run;
        pub_AttributeList values;
        if (const pub_Result found = content.GetAttributeRun(rest, run, ids, values);
            found != pub_Ok)
            return found;
        // A run that does not advance would repeat for ever.
        const std::int32_t runEnd = std::min(run.GetEnd(), end);
        if (runEnd <= rest.GetStart())
            return pub_Failed;
        // A run that reaches past this item is cut before its text is read: for an item ending at
        // 20, a run ending at 25 gives text only up to 20.
        run.SetEnd(runEnd);
        std::u16string text;
        if (const pub_Result read = content.GetText(run, text); read != pub_Ok)
            return read;
        result = AdjustAttributes(values);
        for (const pub_AttributeValue& value : values)
            value.ApplyToRenderAttributes(adaptor);
        pen = adaptor.GetRenderer().DrawText(site, pen, text);
        rest.SetStart(runEnd);
        rest.SetEnd(end);
    }
    return result;
}

pub_Result pub_TextSpacerRenderItem::AdjustAttributes(pub_AttributeList& attributes) {
    for (pub_AttributeValue& value : attributes) {
        if (value.GetId() != pub_AttributeId::Spacing)
            continue;
        float spacing = 0.0f;
        if (!value.GetFloat(pub_AttributeId::Spacing, spacing))
            spacing = 0.0f; // an undetermined spacing counts as none
        // Adds to the spacing the text already has, so a spacing of 0.5 and a width of 2 give 2.5.
        value.SetFloat(pub_AttributeId::Spacing, spacing + m_width);
    }
    return pub_Ok;
}

pub_TextTemplateItem::pub_TextTemplateItem(const pub_SiteHandle& site, float ascent,
                                           const pub_PointF& origin, float width, float height,
                                           const std::vector<pub_CharRecord>& records,
                                           pub_RenderItemPtr item)
    : m_site(site), m_ascent(ascent), m_origin(origin), m_width(width), m_height(height),
      m_item(std::move(item)) {
    m_offsets.reserve(records.size());
    m_values.reserve(records.size());
    for (const pub_CharRecord& record : records) {
        // Relative to the origin, so Offset can move the run by changing m_origin alone.
        m_offsets.push_back(record.moved.x - origin.x);
        m_values.push_back(
            {static_cast<std::int32_t>(record.ascent), static_cast<std::int32_t>(record.descent),
             static_cast<std::int32_t>(std::lround(record.slant * kTenthsPerRadian))});
    }
}

bool pub_TextTemplateItem::Offset(float dx, float dy) {
    m_origin.x += dx;
    m_origin.y += dy;
    return true;
}

doc_RectF pub_TextTemplateItem::GetBounds() const {
    const float top = m_origin.y - m_ascent;
    return {m_origin.x, top, m_origin.x + m_width, top + m_height};
}

// Narrows the run's box to the part the range covers. A side stays at the box's edge where the
// range reaches beyond the run.
doc_RectF pub_TextTemplateItem::GetRangeBounds(const pub_TextRange& range) const {
    doc_RectF bounds = GetBounds();
    const std::int32_t start = m_item->GetRange().GetStart();
    const std::int32_t end = m_item->GetRange().GetEnd();
    const std::int32_t from = range.GetStart();
    const std::int32_t to = range.GetEnd();
    // A range that ends where the run starts misses it; one that starts at its end touches it.
    if (to < start || from > end || (to == start && from < start))
        return bounds;
    const float left = bounds.left;
    // With start 100, offsets 0, 10, 20 and width 30, the range 101 to 102 spans left + 10 to left
    // + 20. A position without an offset takes the width.
    const auto offsetOf = [&](std::int32_t position) {
        const std::size_t i = static_cast<std::size_t>(position - start);
        return i < m_offsets.size() ? m_offsets[i] : m_width;
    };
    if (from > start)
        bounds.left = left + offsetOf(from);
    if (to < end)
        bounds.right = left + offsetOf(to);
    return bounds;
}

void pub_TextTemplateItem::GetBaseline(float& top, float& ascent) const {
    top = 0.0f;
    ascent = m_ascent;
}

pub_Result pub_TextTemplateItem::GetCharPosition(std::int32_t position, pub_PointF& point) const {
    const std::int32_t i = position - m_item->GetRange().GetStart();
    const auto count = static_cast<std::int32_t>(m_offsets.size());
    // One past the last character is allowed and gives the run's right edge; GetCharValues refuses
    // it because no character is there.
    if (i < 0 || i > count)
        return pub_OutOfOrder;
    point = {m_origin.x + (i < count ? m_offsets[static_cast<std::size_t>(i)] : m_width),
             m_origin.y};
    return pub_Ok;
}

pub_Result pub_TextTemplateItem::GetCharValues(std::int32_t position,
                                               pub_CharValues& values) const {
    const std::int32_t i = position - m_item->GetRange().GetStart();
    if (i < 0 || i >= static_cast<std::int32_t>(m_values.size()))
        return pub_OutOfOrder;
    values = m_values[static_cast<std::size_t>(i)];
    return pub_Ok;
}

// Returns the position whose edge is nearest to x, a tie going to the later one. With start 100,
// offsets 0, 10, 20 and width 30, a distance of 14 stops at i = 2, is nearer to 10 than to 20 and
// gives 101; 15 gives 102.
std::int32_t pub_TextTemplateItem::HitTest(float x) const {
    const std::int32_t start = m_item->GetRange().GetStart();
    const float d = x - GetBounds().left;
    if (d <= 0.0f)
        return start;
    std::size_t i = m_offsets.empty() ? 0 : 1;
    while (i < m_offsets.size() && m_offsets[i] < d)
        ++i;
    const float at = i < m_offsets.size() ? m_offsets[i] : m_width;
    const float before = i >= 1 && i - 1 < m_offsets.size() ? m_offsets[i - 1] : 0.0f;
    if (i >= 1 && d - before < at - d)
        --i;
    return start + static_cast<std::int32_t>(i);
}

pub_Result pub_TextTemplateItem::Render(IPubContent& content, pub_Renderer& renderer) {
    pub_PointF pen = m_origin;
    return m_item->Render(content, renderer, m_site, pen);
}
