/*
 * Turns character attributes into drawn or measured text. The attributes adaptor flushes changed
 * values through the underline decorator into an inner renderer, which either paints glyph
 * outlines on a render target or records bounds and character positions. Both prepare the string
 * and measure it with the same mask and spacing, so a run ends at the same pen position in either
 * when font and scale agree. Glyph colours travel inside the font description, while the separate
 * text and back colours serve as pen and fill for shapes.
 */
#include "text/pub/renderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Kerning through the placement mask only when the font asks for it.
std::int32_t PlacementMask(const pub_FontDescription& font) {
    // -1 has all bits set; -9 is the same value with only the bit worth 8 cleared, which turns
    // kerning off and leaves the rest of the mask alone.
    return font.IsKerning() ? -1 : -9;
}

// Complements each channel of an opaque colour, so (10, 20, 30) becomes (245, 235, 225). Any other
// alpha gives opaque black, so the result is opaque in either case.
typ_RGBA Inverse(const typ_RGBA& colour) {
    if (colour.alpha != 255)
        return typ_RGBA(0, 0, 0, 255);
    return typ_RGBA(static_cast<std::uint8_t>(255 - colour.red),
                    static_cast<std::uint8_t>(255 - colour.green),
                    static_cast<std::uint8_t>(255 - colour.blue), 255);
}

bool IsParagraphMark(char16_t c) {
    return c == u'\n' || c == u'\r';
}

} // namespace

// Replaces characters one for one and keeps the length, so positions in the prepared text still
// match the caller's. Only the last character is tested for a paragraph mark or tab: a tab in the
// middle of the text stays.
std::u16string pub_PrepareRenderText(const std::u16string& text) {
    std::u16string prepared = text;
    if (!prepared.empty() && (IsParagraphMark(prepared.back()) || prepared.back() == u'\t'))
        prepared.back() = u' ';
    std::replace(prepared.begin(), prepared.end(), u'\v', u' ');
    return prepared;
}

pub_QNRenderer::pub_QNRenderer(rta_RenderTarget& target, IQNContext& context,
                               const pub_SiteHandle& site)
    : m_target(target), m_site(site), m_dc(pub_MakeMeasuringDC(context.GetUnitsPerInch())) {}

pub_PointF pub_QNRenderer::DrawText(const pub_SiteHandle&, const pub_PointF& pen,
                                    const std::u16string& text) {
    const std::u16string prepared = pub_PrepareRenderText(text);
    pub_Measurement measured;
    if (prepared.empty() || !m_dc->GetFont() ||
        !pub_MeasureText(*m_dc, PlacementMask(m_state.font), m_state.font.GetSpacing(), prepared,
                         measured))
        return {};
    const auto width = static_cast<float>(measured.extent.width);
    // Right below left stands for no background. The box keeps these values when the font's back
    // colour is fully transparent, and DrawRun then paints none.
    doc_RectF box{0, 0, -1, -1};
    if (typ_RGBA::FromPacked(m_state.font.GetBackColor()).alpha != 0) {
        std::int32_t ascent = 0, descent = 0, lineGap = 0;
        float slant = 0.0f;
        pub_GetFontVerticalMetrics(*m_dc, ascent, descent, lineGap, slant);
        // The pen lies on the baseline and y grows downwards: with pen.y 100, ascent 12 and
        // descent 4 the box runs from 88 to 104.
        box = {pen.x, pen.y - static_cast<float>(ascent), pen.x + width,
               pen.y + static_cast<float>(descent)};
    }
    DrawRun(pen, box, measured);
    return {pen.x + width, pen.y};
}

bool pub_QNRenderer::DrawRun(const pub_PointF& pen, const doc_RectF& box,
                             const pub_Measurement& measured) {
    const typ_RGBA background = typ_RGBA::FromPacked(m_state.font.GetBackColor());
    const typ_RGBA text = typ_RGBA::FromPacked(m_state.font.GetTextColor());
    const std::int32_t spacing = m_state.font.GetSpacing();
    if (box.right > box.left && box.bottom > box.top) {
        m_target.SetFillColor(background);
        m_target.SetPenColor(background);
        m_target.RectangleI(
            {static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top),
             static_cast<std::int32_t>(box.right), static_cast<std::int32_t>(box.bottom)});
    }
    m_target.SetFillColor(text);
    m_target.SetPenColor(text);
    const fnt_Face& face = *m_dc->GetFont();
    const std::u16string_view chars = measured.shaped;
    const std::size_t n = measured.advances.size();
    bool drawn = true;
    std::int64_t before = 0; // advance of the chunks already drawn
    for (std::size_t i = 0; i < n && drawn;) {
        std::size_t end = i;
        std::int64_t advance = 0;
        // Takes as many characters as fit. With spacing 0 and advances 20000, 10000 and 5000 the
        // first chunk holds two, since 35000 exceeds 32767, and the third character starts a new
        // chunk 30000 units along.
        while (end < n && advance + measured.advances[end] + spacing <= kMaxChunkAdvance) {
            advance += measured.advances[end] + spacing;
            ++end;
        }
        const bool oversized = end == i;
        std::int32_t extra = spacing;
        float shift = 0.0f;
        if (oversized) {
            // Too wide for a chunk with its spacing: drawn alone, centred in the spacing.
            end = i + 1;
            // The outline call adds no spacing here, because shift and the advance below account
            // for it: an advance of 32000 with spacing 1000 makes 33000, so the glyph moves 500
            // right and the next chunk starts 33000 further on.
            extra = 0;
            shift = static_cast<float>(spacing) / 2.0f;
            advance = measured.advances[i] + spacing;
        }
        const std::span<const std::int32_t> dx(measured.advances.data() + i, end - i);
        const fnt_Outline outline = face.GetStringOutline(chars.substr(i, end - i), {0, 0}, dx,
                                                          extra, fnt_Curves::Flattened);
        // PolyDraw needs one type for each point. A mismatch ends the loop, but the shape colours
        // are still put back below and chunks already painted stay.
        if (outline.path.points.size() != outline.path.types.size()) {
            drawn = false;
            break;
        }
        std::vector<pub_PointF> points;
        points.reserve(outline.path.points.size());
        // Each chunk's outline is made at (0, 0), so the pen, the advance of earlier chunks and
        // the centring shift are added here.
        const float dxPen = pen.x + static_cast<float>(before) + shift;
        for (const gfx_Point& p : outline.path.points)
            points.push_back({static_cast<float>(p.x) + dxPen, static_cast<float>(p.y) + pen.y});
        m_target.BeginPath();
        m_target.PolyDraw(points, outline.path.types);
        m_target.EndPath();
        m_target.SetFillColor(text);
        m_target.SetPenColor(text);
        m_target.StrokeAndFillPath();
        before += advance;
        i = end;
    }
    // Fill and pen go back to the shape colours held in the state; otherwise a following Rectangle
    // would be drawn in the font's colours.
    m_target.SetFillColor(m_state.backColour);
    m_target.SetPenColor(m_state.textColour);
    return drawn;
}

void pub_QNRenderer::SetFont(const pub_FontDescription& font) {
    m_state.font = font;
    pub_FontHolder holder;
    pub_CreateFontForDescription(font, holder, m_dc->GetScale());
    m_dc->SelectFont(std::move(holder));
}

void pub_QNRenderer::SetTextColour(const typ_RGBA& colour) {
    m_state.textColour = colour;
    m_target.SetPenColor(colour);
}

void pub_QNRenderer::SetBackColour(const typ_RGBA& colour) {
    m_state.backColour = colour;
    m_target.SetFillColor(colour);
}

void pub_QNRenderer::SetLineWidth(float width) {
    m_state.lineWidth = width;
    m_target.SetPenWidth(width);
}

void pub_QNRenderer::SetLineStyle(std::int32_t style) {
    // Styles 1 to 4 pass through, while 5 or -1 ends as 0. The target is not called when the
    // mapped style equals the one held.
    const std::int32_t mapped = style >= 1 && style <= 4 ? style : 0;
    if (mapped == m_state.lineStyle)
        return;
    m_state.lineStyle = mapped;
    m_target.SetPenStyle(static_cast<rta_PenStyle>(mapped));
}

std::shared_ptr<pub_RenderState> pub_QNRenderer::SaveState() {
    return std::make_shared<pub_QNRenderState>(m_state);
}

// Goes through the setters instead of assigning m_state, because the target and the measuring
// context must change along with it. A null pointer or a state of another type changes nothing.
void pub_QNRenderer::RestoreState(const std::shared_ptr<pub_RenderState>& state) {
    const auto* saved = dynamic_cast<const pub_QNRenderState*>(state.get());
    if (!saved)
        return;
    const pub_QNRenderState copy = *saved;
    SetFont(copy.font);
    SetTextColour(copy.textColour);
    SetBackColour(copy.backColour);
    SetLineWidth(copy.lineWidth);
    SetLineStyle(copy.lineStyle);
}

void pub_RenderMetricsImp::Reset() {
    m_bounds = {0.0f, 0.0f, -1.0f, -1.0f};
}

doc_RectF pub_RenderMetricsImp::GetBounds() const {
    if (m_bounds.right < m_bounds.left)
        return {};
    return m_bounds;
}

// The first point replaces the empty rectangle instead of being merged with it, or the placeholder
// edges 0 and -1 would count as measured. A first point (10, 5) gives a rectangle of zero size
// there.
void pub_RenderMetricsImp::Extend(const pub_PointF& point) {
    if (m_bounds.right < m_bounds.left) {
        m_bounds = {point.x, point.y, point.x, point.y};
        return;
    }
    m_bounds.Union({point.x, point.y, point.x, point.y});
}

pub_QNRenderMetrics::pub_QNRenderMetrics(IQNContext& context, const pub_SiteHandle& site)
    : m_site(site), m_dc(pub_MakeMeasuringDC(context.GetUnitsPerInch())) {}

void pub_QNRenderMetrics::ExtendAll(const pub_PointF* points, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        Extend(points[i]);
}

void pub_QNRenderMetrics::MoveTo(const pub_SiteHandle&, const pub_PointF& point) {
    Extend(point);
}

void pub_QNRenderMetrics::LineTo(const pub_SiteHandle&, const pub_PointF& point) {
    Extend(point);
}

void pub_QNRenderMetrics::BezierTo(const pub_SiteHandle&, const pub_PointF points[3]) {
    ExtendAll(points, 3);
}

void pub_QNRenderMetrics::PolylineTo(const pub_SiteHandle&, const pub_PointF* points,
                                     std::size_t count) {
    ExtendAll(points, count);
}

void pub_QNRenderMetrics::PolyBezierTo(const pub_SiteHandle&, const pub_PointF* points,
                                       std::size_t count) {
    ExtendAll(points, count);
}

void pub_QNRenderMetrics::Polygon(const pub_SiteHandle&, const std::vector<pub_PointF>& polygon) {
    ExtendAll(polygon.data(), polygon.size());
}

void pub_QNRenderMetrics::Rectangle(const pub_SiteHandle&, const pub_PointF& first,
                                    const pub_PointF& second) {
    Extend(first);
    Extend(second);
}

void pub_QNRenderMetrics::PolyDraw(const pub_SiteHandle&, const pub_PointF* points,
                                   const std::uint8_t*, std::size_t count) {
    ExtendAll(points, count);
}

pub_PointF pub_QNRenderMetrics::DrawText(const pub_SiteHandle&, const pub_PointF& pen,
                                         const std::u16string& text) {
    const std::u16string prepared = pub_PrepareRenderText(text);
    pub_Measurement measured;
    // A failed measurement records nothing: layout must not place characters it never measured.
    if (prepared.empty() || !m_dc->GetFont() ||
        !pub_MeasureText(*m_dc, PlacementMask(m_state.font), m_state.font.GetSpacing(), prepared,
                         measured))
        return {};
    std::int32_t ascent = 0, descent = 0, lineGap = 0;
    float slant = 0.0f;
    pub_GetFontVerticalMetrics(*m_dc, ascent, descent, lineGap, slant);
    const float width = static_cast<float>(measured.extent.width);
    Extend({pen.x, pen.y - static_cast<float>(ascent)});
    // The line gap is added below the descent here, so the measured height covers more than the
    // background box that drawing paints.
    Extend({pen.x + width, pen.y + static_cast<float>(descent + lineGap)});
    const std::size_t n = measured.carets.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float caret = static_cast<float>(measured.carets[i]);
        // A character's advance is the distance to the next caret, and the last one runs to the
        // full width: carets 0, 10 and 25 with width 40 give 10, 15 and 15.
        const float next = i + 1 < n ? static_cast<float>(measured.carets[i + 1]) : width;
        pub_CharRecord record;
        record.origin = {pen.x + caret, pen.y};
        record.advance = next - caret;
        record.ascent = static_cast<float>(ascent);
        record.descent = static_cast<float>(descent);
        record.slant = slant;
        record.moved = record.origin;
        m_records.push_back(record);
    }
    return {pen.x + width, pen.y};
}

void pub_QNRenderMetrics::SetFont(const pub_FontDescription& font) {
    m_state.font = font;
    pub_FontHolder holder;
    pub_CreateFontForDescription(font, holder, m_dc->GetScale());
    m_dc->SelectFont(std::move(holder));
}

std::shared_ptr<pub_RenderState> pub_QNRenderMetrics::SaveState() {
    return std::make_shared<pub_QNRenderState>(m_state);
}

void pub_QNRenderMetrics::RestoreState(const std::shared_ptr<pub_RenderState>& state) {
    const auto* saved = dynamic_cast<const pub_QNRenderState*>(state.get());
    if (!saved)
        return;
    SetFont(saved->font);
    SetTextColour(saved->textColour);
    SetBackColour(saved->backColour);
    SetLineWidth(saved->lineWidth);
}

void pub_QNRenderMetrics::Reset() {
    pub_RenderMetricsImp::Reset();
    m_records.clear();
}

void pub_UnderlineDecoratorRenderer::SetFont(const pub_FontDescription& font) {
    m_font = font;
    m_inner.SetFont(font);
}

void pub_UnderlineDecoratorRenderer::SetTextColour(const typ_RGBA& colour) {
    m_textColour = colour;
    m_inner.SetTextColour(colour);
}

void pub_UnderlineDecoratorRenderer::SetBackColour(const typ_RGBA& colour) {
    m_backColour = colour;
    m_inner.SetBackColour(colour);
}

// Splits off one trailing line feed or carriage return so that it is not underlined. The inner
// renderer draws the body, then the line, then the mark from the end of the body. Text that is
// only a mark gets no underline.
pub_PointF pub_UnderlineDecoratorRenderer::DrawText(const pub_SiteHandle& site,
                                                    const pub_PointF& pen,
                                                    const std::u16string& text) {
    std::u16string body = text;
    std::u16string mark;
    if (!body.empty() && IsParagraphMark(body.back())) {
        mark = body.substr(body.size() - 1);
        body.pop_back();
    }
    pub_PointF end = pen;
    if (!body.empty()) {
        end = m_inner.DrawText(site, pen, body);
        float offset = 0.0f, thickness = 0.0f;
        if (pub_FontMatchCache::Instance().GetUnderlineMetrics(m_font, m_unitsPerInch, offset,
                                                               thickness) == pub_kFontOk) {
            const typ_RGBA colour = typ_RGBA::FromPacked(m_font.GetTextColor());
            // The inner renderer's Rectangle works with its back colour as fill and its text
            // colour as pen, so both take the glyph colour for the line and are put back after it.
            m_inner.SetBackColour(colour);
            m_inner.SetTextColour(colour);
            // With pen (10, 100), end.x 60, offset 2 and thickness 1 the line is the rectangle
            // from (10, 102) to (60, 103). A measuring inner renderer adds it to its bounds.
            m_inner.Rectangle(site, {pen.x, pen.y + offset}, {end.x, end.y + offset + thickness});
            m_inner.SetBackColour(m_backColour);
            m_inner.SetTextColour(m_textColour);
        }
    }
    if (!mark.empty())
        end = m_inner.DrawText(site, end, mark);
    return end;
}

bool pub_RenderAttributesAdaptor::SetFontName(const std::u16string& name) {
    if (m_fontName == name)
        return false;
    m_fontName = name;
    m_dirty = true;
    return true;
}

pub_Renderer& pub_RenderAttributesAdaptor::GetRenderer() {
    if (m_dirty) {
        typ_RGBA text = m_foreColour;
        typ_RGBA back = m_backColour;
        if (m_selected) {
            text = Inverse(m_foreColour);
            // A back colour that is not opaque is not inverted; the fore colour becomes the box
            // instead, so opaque black on transparent turns into white on black.
            back = m_backColour.alpha == 255 ? Inverse(m_backColour) : m_foreColour;
        }
        // Values go through the decorator even without underline: it forwards them to the inner
        // renderer and remembers what a later underline needs. The colours chosen above ride in
        // the font, while frame background and text colour are sent as fill and pen for shapes.
        m_decorator.SetFont(pub_FontDescription(m_fontName, m_size, m_bold ? 700 : 400,
                                                text.ToPacked(), back.ToPacked(), m_spacing,
                                                m_italic, m_underline, m_kerning));
        m_decorator.SetBackColour(m_frameBackground);
        m_decorator.SetLineStyle(m_lineStyle);
        m_decorator.SetTextColour(m_textColour);
        m_decorator.SetLineWidth(m_lineWidth);
        m_dirty = false;
    }
    if (m_underline)
        return m_decorator;
    return m_inner;
}
