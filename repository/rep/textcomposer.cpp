/*
 * Lays out a text object: reads its properties, works out a point size where one is wanted,
 * composes the glyph and writes the resulting sizes back. A property collector holds direct
 * pointers into the object's property group, so reads and writes pass by the object's own setters.
 * Automatic sizes come from a replaceable measurer, which measures the text in a fixed cell and
 * leaves the scaling to the composer. For automatically sized text that fits its frame, the parent
 * site's geometry is also rewritten around the finished glyph. Sizing must come before the context
 * is filled, and composing before any frame is fitted.
 */
#include "repository/rep/textcomposer.h"

#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/quantity.h"
#include "platform/fonts/face.h"
#include "platform/os/codepage.h"
#include "repository/rep/graphicobject.h"
#include "text/cmpr/composer.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"
#include "text/gly/metrics.h"
#include "text/gly/visitor.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Slot order: the first equal name wins.
const typ_String* const kSlotKeys[26] = {
    &pk_text,
    &pk_fontname,
    &pk_pointsize,
    &pk_fontwidth,
    &pk_extraletterspacing,
    &pk_extrawordspacing,
    &pk_extralinespacing,
    &pk_italic,
    &pk_tilted,
    &pk_cutout,
    &pk_wacky,
    &pk_staggered,
    &pk_bold,
    &pk_horizontalwrappingwidth,
    &pk_verticalwrappingheight,
    &pk_originalwidth,
    &pk_originalheight,
    &pk_resolution,
    &pk_fitlettertoframe,
    &pk_outlinethickness,
    &pk_verticalorientation,
    &pk_wordwrap,
    &pk_horizontalalignment,
    &pk_verticalalignment,
    &pk_horizontaljustified,
    &pk_verticaljustified,
};

// The size of one cell of the measuring font, and the points in one of its pixels.
constexpr float kCellPixels = 96.0f;
// 72 points over 96 pixels, the factor being 1/96: 0.75 point for each pixel, so a 96-pixel cell
// stands for 72 points.
constexpr float kPointsPerPixel = 72.0f * 0.010416667f;

std::unique_ptr<rep_TextMeasurer>& Measurer();

// The first parent's handle; false without a parent.
bool FirstParent(rep_TextObject& text, prs_ObjectProxy& out) {
    auto parents = text.GetParents();
    if (parents.IsDone())
        return false;
    out = parents.GetCurrent();
    return true;
}

float Truncated(float value) {
    // Keeps the whole part as a float, so that later steps can go on calculating without a cast.
    return std::trunc(value);
}

// Truncated toward zero; values out of range are held at the edge, and NaN gives 0.
std::int32_t Whole(float value) {
    // NaN fails both comparisons in clamp and would reach the integer cast, whose result is then
    // undefined.
    if (std::isnan(value))
        return 0;
    // The bounds lie inside the 32-bit range, which ends at 2147483647; casting a float beyond
    // that range is undefined.
    return static_cast<std::int32_t>(std::clamp(value, -2.0e9f, 2.0e9f));
}

} // namespace

rep_TextComposerPropMech::rep_TextComposerPropMech(prs_PersistentObject& object)
    : m_object(&object) {
    // Fills the slots by visiting every property once. The slots point into the object's own
    // group, so the object must outlive this collector.
    m_object->GetPropertyGroup().Accept(*this);
}

// Stores the address, not the value, so later reads see what Set has written. Names outside the
// table are passed over.
void rep_TextComposerPropMech::VisitProperty(xtp_Property& property) {
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot)
        if (property.GetName() == *kSlotKeys[slot]) {
            m_slots[slot] = &property;
            return;
        }
}

// An absent property leaves out as it was, so the caller has to clear it first.
void rep_TextComposerPropMech::GetString(std::size_t slot, typ_String& out) const {
    if (m_slots[slot])
        m_slots[slot]->GetQuantity().GetString(out);
}

// An absent property reads as 0, the same as a stored 0.
std::int16_t rep_TextComposerPropMech::GetShort(std::size_t slot) const {
    std::int16_t value = 0;
    if (m_slots[slot])
        m_slots[slot]->GetQuantity().GetShort(value);
    return value;
}

std::int32_t rep_TextComposerPropMech::GetLong(std::size_t slot) const {
    std::int32_t value = 0;
    if (m_slots[slot])
        m_slots[slot]->GetQuantity().GetLong(value);
    return value;
}

bool rep_TextComposerPropMech::GetBool(std::size_t slot) const {
    bool value = false;
    if (m_slots[slot])
        m_slots[slot]->GetQuantity().GetBool(value);
    return value;
}

// Changes existing properties only and never adds one. The write goes straight to the property and
// not through the text object's SetQuantity, so it does not mark the text for composing again.
bool rep_TextComposerPropMech::Set(std::size_t slot, const xtp_Quantity& value) {
    if (!m_slots[slot])
        return false;
    m_slots[slot]->SetQuantity(value);
    return true;
}

// The previous measurer goes back to the caller, who can restore it later. Installing null is
// allowed: the one-line and wrapped sizing then leave the point size alone.
std::unique_ptr<rep_TextMeasurer> rep_SetTextMeasurer(std::unique_ptr<rep_TextMeasurer> measurer) {
    std::swap(Measurer(), measurer);
    return measurer;
}

rep_TextMeasurer* rep_GetTextMeasurer() {
    return Measurer().get();
}

namespace {

// The installed faces until told otherwise.
std::unique_ptr<rep_TextMeasurer>& Measurer() {
    // Built at the first call, so it is ready even when used during the start-up of other static
    // objects.
    static std::unique_ptr<rep_TextMeasurer> measurer = std::make_unique<rep_FaceTextMeasurer>();
    return measurer;
}

// Every measurement uses the same 96-pixel height, and only the width varies. Results are
// therefore ratios for the sizing methods to scale, not final sizes.
std::unique_ptr<fnt_Face> MeasuringFace(const typ_String& face, std::int32_t width) {
    fnt_LogicalFont font;
    font.height = static_cast<std::int32_t>(kCellPixels);
    font.width = width;
    font.weight = fnt_kWeightNormal;
    font.charSet = fnt_kDefaultCharset;
    font.quality = fnt_kProofQuality;
    font.faceName = face;
    return fnt_Face::Create(font);
}

} // namespace

bool rep_FaceTextMeasurer::GetMeasures(const typ_String& face, std::int32_t width,
                                       rep_FontMeasures& out) {
    const std::unique_ptr<fnt_Face> opened = MeasuringFace(face, width);
    // out is untouched when the face cannot be opened.
    if (!opened)
        return false;
    const fnt_TextMetrics& metrics = opened->GetTextMetrics();
    out = {metrics.height, metrics.externalLeading, metrics.aveCharWidth, metrics.maxCharWidth};
    return true;
}

// Breaks the text at newlines and, for a positive wrapWidth, between words, then returns the
// widest line and the line count times the cell height. Say "AB CD" measures 90 and "AB CD EF" 140
// with a width of 100: the first line takes "AB CD", "EF" goes to the second, and the box is 90
// wide and two cells high. A width of 0 breaks at newlines only.
doc_RectI rep_FaceTextMeasurer::MeasureText(const typ_String& face, std::int32_t width,
                                            const typ_String& text, std::int32_t wrapWidth) {
    const std::unique_ptr<fnt_Face> opened = MeasuringFace(face, width);
    if (!opened)
        return {};
    const std::u16string all = os_Cp1252ToUtf16(text);
    const std::int32_t cell = opened->GetTextMetrics().height;
    const auto extent = [&](std::u16string_view part) {
        // An empty part counts as 0 wide without asking the face.
        return part.empty() ? 0 : opened->GetTextExtent(part).width;
    };
    std::int32_t widest = 0, lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = all.find(u'\n', start);
        const bool last = end == std::u16string::npos;
        // The final line has no newline after it. Text that ends in a newline still gets one more,
        // empty line.
        if (last)
            end = all.size();
        std::u16string_view line(all.data() + start, end - start);
        // Carriage returns before a newline belong to the line ending and must not widen the line.
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        // Words are added while the line stays within the wrapping width; a single word wider
        // than that gets a line of its own and widens the box.
        std::size_t from = 0;
        // The body runs at least once, so an empty line still adds its height; an empty text is 0
        // wide and one cell high.
        do {
            std::size_t to = line.size();
            if (wrapWidth > 0) {
                to = line.find(u' ', from);
                if (to == std::u16string_view::npos)
                    to = line.size();
                while (to < line.size()) {
                    std::size_t next = line.find(u' ', to + 1);
                    if (next == std::u16string_view::npos)
                        next = line.size();
                    // Measures the whole candidate line from its start, not word by word, so the
                    // spaces between words count too.
                    if (extent(line.substr(from, next - from)) > wrapWidth)
                        break;
                    to = next;
                }
            }
            widest = std::max(widest, extent(line.substr(from, to - from)));
            ++lines;
            from = to;
            // Spaces at a break belong to neither line, and trailing spaces do not start a line of
            // their own.
            while (from < line.size() && line[from] == u' ')
                ++from;
        } while (from < line.size());
        if (last)
            break;
        start = end + 1;
    }
    return {0, 0, widest, lines * cell};
}

rep_TextObjectVisitorComposer::rep_TextObjectVisitorComposer() = default;
rep_TextObjectVisitorComposer::~rep_TextObjectVisitorComposer() = default;

void rep_TextObjectVisitorComposer::VisitText(rep_TextObject& text) {
    Compose(text, text.GetGlyph());
}

void rep_TextObjectVisitorComposer::Collect(rep_TextObject& text, gly_Glyph* glyph) {
    // A collector is tied to one object's properties, so each text gets a new one.
    m_collector = std::make_unique<rep_TextComposerPropMech>(text);
    m_glyph = glyph;
    // Needed because GetText leaves its argument alone when the property is absent; the previous
    // text would otherwise remain.
    m_text.clear();
    m_collector->GetText(m_text);
}

// Runs in a fixed order: size, outline thickness, context, layout, move to the origin, and last
// the original sizes. Each step reads what the earlier ones wrote through the collector.
void rep_TextObjectVisitorComposer::Compose(rep_TextObject& text, gly_Glyph* glyph) {
    Collect(text, glyph);
    const bool fit = m_collector->GetFitLetterToFrame();
    // Taken before AutoSize overwrites the property. The later branches need to know whether the
    // size was automatic, which the collector can no longer tell.
    const std::int16_t stored = m_collector->GetPointSize();
    // Text with a fixed size is sized anew as well when it must fit its frame, but it keeps its
    // thickness and leaves the site alone.
    if (stored == 0 || (fit && !m_text.empty()))
        AutoSize(text);

    if (stored == 0) {
        // An automatic size comes with an outline thickness for its size; the stored value is
        // then a style code.
        float factor = 1.4f;
        switch (m_collector->GetOutlineThickness()) {
        case 200:
            factor = 2.4f;
            break;
        case 300:
            factor = 3.2f;
            break;
        case 400:
            factor = 3.8f;
            break;
        default:
            break;
        }
        // Truncated, not rounded: style 200 at 40 points gives 96, while the default factor gives
        // 55, because 1.4f lies slightly below 1.4.
        const auto thickness = static_cast<std::int16_t>(
            static_cast<long double>(m_collector->GetPointSize()) * factor);
        m_collector->SetOutlineThickness(thickness);
        prs_ObjectProxy parent;
        // The parent gets the same number, so text and parent agree on the outline.
        if (FirstParent(text, parent))
            prs_SetShortByProxy(parent, pk_outlinethickness, thickness);
    }

    m_composer = cmpr_ComposerFactory::Create(&text);
    // Has to follow the sizing, because the context copies the point size and thickness as they
    // are now.
    SetUpContext(text);
    gly_GlyphFactory& factory = gly_GlyphFactory::Instance();
    // The factory is shared, so the resolution is set for this text just before it is composed.
    factory.SetUnitsPerInch(m_collector->GetResolution());
    // The size and thickness found above stay written even when there is nothing to lay out into.
    if (!m_glyph || !m_composer)
        return;
    m_result = m_composer->ComposeText(factory, m_text, *m_glyph, m_context);

    const gly_Metrics& metrics = m_glyph->GetMetrics();
    // A difference of two edges, so the move below does not affect it.
    m_extent = metrics.GetInkBox().bottom - metrics.GetInkBox().top;
    const doc_RectI& origin = fit ? metrics.GetCellBox() : metrics.GetInkBox();
    if (origin.left != 0 || origin.top != 0) {
        // Brings the chosen box's top left corner to 0,0: an ink box starting at 12, -5 is moved
        // by -12, 5. Fitted text uses the cell box, which is also the box its frame is matched to.
        gly_VisitorCurPosTranslation move(static_cast<float>(-origin.left),
                                          static_cast<float>(-origin.top));
        m_glyph->Accept(move);
    }

    if (stored != 0) {
        if (fit) {
            const doc_RectI box = PlacedCellBox();
            // The cell box now starts at 0, so its right and bottom edges serve as width and
            // height.
            m_collector->SetOriginalWidth(box.right);
            m_collector->SetOriginalHeight(box.bottom);
        } else {
            m_collector->SetOriginalWidth(m_collector->GetHorizontalWrappingWidth());
            m_collector->SetOriginalHeight(m_collector->GetVerticalWrappingHeight());
        }
    } else {
        // Only automatic sizing may go on to change the parent site.
        FitFrame(text);
    }
}

void rep_TextObjectVisitorComposer::SetUpContext(rep_TextObject& text) {
    typ_String face;
    m_collector->GetFontName(face);
    m_context.SetFontFace(face);
    m_context.SetPointSize(m_collector->GetPointSize());
    const std::int16_t width = m_collector->GetFontWidth();
    if (width != 100)
        m_context.SetWidthPercent(width);
    // A percentage turned into a factor: 80 becomes 0.8.
    m_context.SetHorizontalScale(width * 0.01);
    m_context.SetItalic(m_collector->GetItalic());
    m_context.SetBold(m_collector->GetBold());
    m_context.SetExtraLetterSpacing(m_collector->GetExtraLetterSpacing());
    m_context.SetExtraWordSpacing(m_collector->GetExtraWordSpacing());
    m_context.SetExtraLineSpacing(m_collector->GetExtraLineSpacing());
    m_context.SetTilted(m_collector->GetTilted());
    m_context.SetCutout(m_collector->GetCutout());
    m_context.SetWacky(m_collector->GetWacky());
    m_context.SetStaggered(m_collector->GetStaggered());
    m_context.SetOutlineThickness(m_collector->GetOutlineThickness() * 0.01f);

    prs_ObjectProxy parent;
    // Special effects are properties of the parent, so a text without one is composed plain.
    if (!FirstParent(text, parent))
        return;
    // Not a GUID, so neither comparison below matches when the parent has no effect.
    typ_String effect = "Invalid ID";
    xtp_GetStringProperty(parent, pk_specialeffectid, effect);
    if (typ_EqualsGUIDText(effect, guid_TextEffectOutline)) {
        std::int16_t spacingCode = -1, countCode = -1;
        prs_GetShortByProxy(parent, pk_specialeffectvariationone, spacingCode);
        prs_GetShortByProxy(parent, pk_specialeffectvariationtwo, countCode);
        // Code 4 gives 1, 6 gives 2 and everything else 3, including the -1 of a missing property.
        const std::int32_t spacing = spacingCode == 4 ? 1 : spacingCode == 6 ? 2 : 3;
        const auto count =
            static_cast<std::int16_t>(countCode >= 0 && countCode <= 7 ? countCode + 1 : 0);
        m_context.SetMultiOutline(count, spacing);
    } else if (typ_EqualsGUIDText(effect, guid_TextEffectBalloon)) {
        m_context.SetCookieCutterIds({4});
    }
}

std::int32_t rep_TextObjectVisitorComposer::ClampPointSize(double size) {
    // Written as a negated comparison so that NaN also ends at 1.
    if (!(size >= 1.0))
        return 1;
    if (size > 235.0)
        return 235;
    return static_cast<std::int32_t>(size);
}

// Vertical orientation takes precedence over word wrap. A sizing method that lacks a usable input
// returns early and leaves the stored size unchanged.
bool rep_TextObjectVisitorComposer::AutoSize(rep_TextObject&) {
    if (m_collector->GetVerticalOrientation())
        SizeVertically();
    else if (m_collector->GetWordWrap())
        SizeWrapped();
    else
        SizeOneLine();
    return true;
}

// Gives each character an equal share of the height and needs no measurer. With a height of 1000,
// 5 characters and a resolution of 300, each gets 200 units, and 200 * 72 / 300 = 48 points.
void rep_TextObjectVisitorComposer::SizeVertically() {
    const std::int16_t resolution = m_collector->GetResolution();
    // Both values are divisors below.
    if (resolution == 0 || m_text.empty())
        return;
    const long double size = static_cast<long double>(m_collector->GetVerticalWrappingHeight()) /
                             static_cast<long double>(m_text.size()) * 72.0L / resolution;
    m_collector->SetPointSize(static_cast<std::int16_t>(ClampPointSize(std::trunc(size))));
}

namespace {

// The measuring font's width: the face's own for 0 (or 100), else that percentage of its
// average character width.
bool MeasuringWidth(rep_TextMeasurer& measurer, const typ_String& face, std::int16_t percent,
                    std::int32_t& width) {
    width = percent == 100 ? 0 : percent;
    if (width == 0)
        return true;
    rep_FontMeasures own;
    if (!measurer.GetMeasures(face, 0, own))
        return false;
    // Whole-number division: 80 percent of an average width of 45 gives 36.
    width = width * own.averageWidth / 100;
    return true;
}

// The collected text's face, its measuring width and the font's measures at that width; false
// when the font cannot be measured.
bool MeasureFont(rep_TextMeasurer& measurer, rep_TextComposerPropMech& collector, typ_String& face,
                 std::int32_t& width, rep_FontMeasures& measures) {
    collector.GetFontName(face);
    return MeasuringWidth(measurer, face, collector.GetFontWidth(), width) &&
           measurer.GetMeasures(face, width, measures);
}

} // namespace

// Measures the text once without wrapping and scales it to the frame by the tighter side. At
// resolution 192, a frame of 960 by 400 is 480 by 200 pixels; text measured at 240 by 96 allows
// factors 2 and 2.08. The smaller gives 96 * 2 * 0.75 = 144 points.
void rep_TextObjectVisitorComposer::SizeOneLine() {
    rep_TextMeasurer* measurer = rep_GetTextMeasurer();
    const std::int16_t resolution = m_collector->GetResolution();
    if (!measurer || resolution == 0)
        return;
    // Converts the frame's units to the measuring font's pixels.
    const float q = kCellPixels / resolution;
    typ_String face;
    std::int32_t width = 0;
    rep_FontMeasures measures;
    if (!MeasureFont(*measurer, *m_collector, face, width, measures))
        return;
    const doc_RectI box = measurer->MeasureText(face, width, m_text, 0);
    const std::int32_t rw = box.right - box.left;
    const std::int32_t rh = box.bottom - box.top;
    // Nothing visible to scale, as with an empty text, and both extents are divisors below.
    if (rw == 0 || rh == 0)
        return;
    const float w = Truncated(m_collector->GetHorizontalWrappingWidth() * q);
    const float h = Truncated(m_collector->GetVerticalWrappingHeight() * q);
    const float sw = w / static_cast<float>(rw);
    const float sh = h / static_cast<float>(rh);
    const float s = sw < sh ? sw : sh;
    const float size = Truncated(static_cast<float>(measures.height) * s * kPointsPerPixel);
    m_collector->SetPointSize(static_cast<std::int16_t>(ClampPointSize(size)));
}

// Finds the smallest box, in whole line heights and with the frame's aspect, that holds the
// wrapped text, then scales that box to the frame. With a frame of 800 by 400 at resolution 96 and
// lines of 100, the boxes tried are 200 by 100, then 400 by 200. If the second holds the text and
// the font height is 96, the size is 400 / 200 * 96 * 0.75 = 144 points.
void rep_TextObjectVisitorComposer::SizeWrapped() {
    rep_TextMeasurer* measurer = rep_GetTextMeasurer();
    const std::int16_t resolution = m_collector->GetResolution();
    const std::int32_t hwrap = m_collector->GetHorizontalWrappingWidth();
    const std::int32_t vwrap = m_collector->GetVerticalWrappingHeight();
    // The box only grows towards a positive aspect.
    if (!measurer || resolution == 0 || hwrap <= 0 || vwrap <= 0)
        return;
    const float q = kCellPixels / resolution;
    typ_String face;
    std::int32_t width = 0;
    rep_FontMeasures measures;
    if (!MeasureFont(*measurer, *m_collector, face, width, measures))
        return;
    const std::int32_t line = measures.height + measures.externalLeading;
    // A line without height would never let the box grow.
    if (line <= 0)
        return;
    const float aspect = static_cast<float>(hwrap) / static_cast<float>(vwrap);
    const float target = static_cast<float>(vwrap) * q;
    // An upper bound on any line's width, held in 64 bits because the product of length and widest
    // character can exceed 32.
    const std::int64_t widest = static_cast<std::int64_t>(m_text.size()) * measures.maximumWidth;
    float lines = 1.0f;
    float a = lines * static_cast<float>(line);
    // After as many growths as the text has characters every character has a line of its own.
    for (std::size_t step = 0; step <= m_text.size(); ++step) {
        const auto boxWidth = static_cast<std::int32_t>(a * aspect);
        const auto boxHeight = static_cast<std::int32_t>(a);
        const doc_RectI box = measurer->MeasureText(face, width, m_text, boxWidth);
        const std::int32_t measured = box.right - box.left;
        const std::int32_t height = box.bottom - box.top;
        // The width is tested as well as the height, because a single long word can exceed the box
        // even when the lines fit.
        if (measured > widest || (measured <= boxWidth && height <= boxHeight))
            break;
        lines += 1.0f;
        a = lines * static_cast<float>(line);
    }
    float size = Truncated(target / a * static_cast<float>(measures.height) * kPointsPerPixel);
    const std::int16_t justified = m_collector->GetHorizontalJustified();
    // These two justifications get 5 points more, added before the clamp, so 235 remains the
    // limit.
    if (justified == 1 || justified == 2)
        size += 5.0f;
    m_collector->SetPointSize(static_cast<std::int16_t>(ClampPointSize(size)));
}

doc_RectI rep_TextObjectVisitorComposer::PlacedCellBox() const {
    // Works on a copy, so the glyph's own metrics keep their origin.
    gly_Metrics placed = m_glyph->GetMetrics();
    placed.MoveOriginTo(m_glyph->GetPosition());
    return placed.GetCellBox();
}

void rep_TextObjectVisitorComposer::FitFrame(rep_TextObject& text) {
    if (!m_glyph)
        return;
    // Without fitting, the frame stays as it is and the wrapping box is recorded as the original
    // size.
    if (!m_collector->GetFitLetterToFrame()) {
        m_collector->SetOriginalWidth(m_collector->GetHorizontalWrappingWidth());
        m_collector->SetOriginalHeight(m_collector->GetVerticalWrappingHeight());
        return;
    }
    prs_ObjectProxy site;
    std::int16_t type = 0;
    if (!FirstParent(text, site) || !site.GetBroker() ||
        !prs_GetShortByProxy(site, pk_placementtype, type))
        return;
    // The low four bits select the shape: 0x12 gives 2, an arc. Other kinds leave the site
    // unchanged.
    const std::int32_t kind = type & 0x0f;
    if (kind == 0)
        FitRectangle(site);
    else if (kind == 1 || kind == 2)
        FitArc(site, kind);
}

// Shrinks or moves the site's rectangle to the largest area with the glyph's aspect, on each axis
// that may not stretch. A 200 by 100 box in a site at 100, 50 sized 400 by 300 becomes 400 by 200;
// centred vertically, it gives y 100 and height 200.
void rep_TextObjectVisitorComposer::FitRectangle(const prs_ObjectProxy& site) {
    const doc_RectI box = PlacedCellBox();
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    bool hs = false, vs = false;
    std::int16_t ha = 0, va = 0;
    // Every input is read before the first write, so a site lacking one value is not left half
    // changed. The box edges are tested because they are divisors.
    if (box.right == 0 || box.bottom == 0 || !prs_GetLongByProxy(site, pk_xpos, x) ||
        !prs_GetLongByProxy(site, pk_ypos, y) || !prs_GetLongByProxy(site, pk_width, w) ||
        !prs_GetLongByProxy(site, pk_height, h) ||
        !prs_GetBoolByProxy(site, pk_horizontalstretching, hs) ||
        !prs_GetBoolByProxy(site, pk_verticalstretching, vs) ||
        !prs_GetShortByProxy(site, pk_horizontalalignment, ha) ||
        !prs_GetShortByProxy(site, pk_verticalalignment, va))
        return;
    m_collector->SetOriginalWidth(box.right);
    m_collector->SetOriginalHeight(box.bottom);

    // Keep the glyph's aspect inside the frame.
    const float rb = static_cast<float>(box.bottom) / static_cast<float>(box.right);
    const float br = static_cast<float>(box.right) / static_cast<float>(box.bottom);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The height the box needs at full frame width. copysign carries the frame's sign along, and
    // the comparison below uses magnitudes, so negative extents keep their direction.
    const float across = std::fabs(std::trunc(std::copysign(std::fabs(fw), fh) * rb));
    float newW = fw, newH = fh;
    if (std::fabs(fh) < across)
        newW = std::trunc(std::copysign(std::fabs(fh), fw) * br);
    else
        newH = std::trunc(std::copysign(std::fabs(fw), fh) * rb);
    // Alignment 2 moves to the far edge and 3 to the middle: with 300 available and 200 used, the
    // offsets are 100 and 50.
    const auto offset = [](std::int16_t alignment, float size, float fitted) {
        if (alignment == 2)
            return size - fitted;
        if (alignment == 3)
            return std::trunc(size * 0.5f - fitted * 0.5f);
        return 0.0f;
    };
    const float dx = offset(ha, fw, newW);
    const float dy = offset(va, fh, newH);

    const auto translation = [](double tx, double ty) {
        mat_Matrix2d m;
        m.SetTranslation(tx, ty);
        return m;
    };
    const auto scale = [](double sx, double sy) {
        mat_Matrix2d m;
        m.SetScale(sx, sy);
        return m;
    };
    // The two half-frame translations cancel, which leaves the scaling of the box to its fitted
    // size, the alignment offset and the site's position.
    const mat_Matrix2d map = translation(x, y) * translation(fw / 2, fh / 2) *
                             translation(-fw / 2, -fh / 2) * translation(dx, dy) *
                             scale(newW, newH) * scale(1.0 / box.right, 1.0 / box.bottom);
    Point2<float> corners[2] = {{static_cast<float>(box.left), static_cast<float>(box.top)},
                                {static_cast<float>(box.right), static_cast<float>(box.bottom)}};
    map.Apply(std::span<Point2<float>>(corners));
    const float left = std::trunc(corners[0].x), top = std::trunc(corners[0].y);
    // An axis that may stretch keeps the site's own position and extent.
    if (!hs) {
        prs_SetLongByProxy(site, pk_xpos, Whole(left));
        prs_SetLongByProxy(site, pk_width, Whole(corners[1].x - left));
    }
    if (!vs) {
        prs_SetLongByProxy(site, pk_ypos, Whole(top));
        prs_SetLongByProxy(site, pk_height, Whole(corners[1].y - top));
    }
}

// Fits an arc site around the glyph, treating the wrapping width as arc length and the skew angle
// as its sweep. For width 600, height 100 and skew 2, the middle line has radius 300 and middle is
// 350. A 200 by 50 box scales by 2 to 400 by 100, so the new skew is 400 / 300, about 1.33.
void rep_TextObjectVisitorComposer::FitArc(const prs_ObjectProxy& site, std::int32_t kind) {
    const doc_RectI box = PlacedCellBox();
    bool hs = false, vs = false;
    std::int16_t ha = 0, va = 0;
    float skew = 0, rotation = 0;
    // A zero skew would divide by zero in the radius, and a zero box edge in the scale.
    if (box.right == 0 || box.bottom == 0 ||
        !prs_GetBoolByProxy(site, pk_horizontalstretching, hs) ||
        !prs_GetBoolByProxy(site, pk_verticalstretching, vs) ||
        !prs_GetShortByProxy(site, pk_horizontalalignment, ha) ||
        !prs_GetShortByProxy(site, pk_verticalalignment, va) ||
        !prs_GetFloatByProxy(site, pk_skewangle, skew) ||
        !prs_GetFloatByProxy(site, pk_rotationangle, rotation) || skew == 0.0f)
        return;
    const float r = static_cast<float>(box.right), b = static_cast<float>(box.bottom);
    const float w = static_cast<float>(m_collector->GetHorizontalWrappingWidth());
    const float h = static_cast<float>(m_collector->GetVerticalWrappingHeight());
    const float s = w / r < h / b ? w / r : h / b;
    const float newH = vs ? h : b * s;
    const float newW = hs ? w : r * s;
    const float middle = w / skew + h * 0.5f;
    const float dH = h - newH;
    float radius = 1.0f;
    // Kind 2 swaps the two edges: with middle 350 and 25 units of height left over, alignment 1
    // gives 325 for kind 2 and 350 for kind 1. Alignment 3 splits the rest, giving 337.5.
    if (va == 1)
        radius = kind == 2 ? middle - dH : middle;
    else if (va == 2)
        radius = kind == 2 ? middle : middle - dH;
    else if (va == 3)
        radius = middle - dH * 0.5f;
    const float inner = radius - newH * 0.5f;
    // Checked before the first write, as inner is a divisor and a non-finite radius has no usable
    // whole value.
    if (inner == 0.0f || !std::isfinite(radius) || !std::isfinite(inner))
        return;
    m_collector->SetOriginalWidth(box.right);
    m_collector->SetOriginalHeight(box.bottom);
    // When the full width is used, the stored angle is kept exactly and not recalculated.
    const float newSkew = w - newW != 0.0f ? newW / inner : skew;
    // Half the unused arc length as an angle; alignments 1 and 2 turn the text by it in opposite
    // directions, mirrored for kind 2. Other alignments keep the rotation.
    const float turn = ((w - newW) * 0.5f) / inner;
    float newRotation = rotation;
    if (ha == 1)
        newRotation = kind == 2 ? rotation + turn : rotation - turn;
    else if (ha == 2)
        newRotation = kind == 2 ? rotation - turn : rotation + turn;
    // On an arc, height and width hold the two radii, which differ by the fitted text height: 350
    // and 250 in the example above.
    prs_SetLongByProxy(site, pk_height, Whole(radius));
    prs_SetLongByProxy(site, pk_width, Whole(radius - newH));
    prs_SetFloatByProxy(site, pk_skewangle, newSkew);
    prs_SetFloatByProxy(site, pk_rotationangle, newRotation);
}
