/*
 * Turns a character and its text context into a glyph with outline, metrics and drawing record,
 * and wraps pictures as glyphs in a row and column of their own. The data builder asks the outline
 * cache first and on a miss selects a font, reads kerning and outline, measures them and stores
 * the result. Outlines are cached before kerning and styles, which are applied to the caller's
 * copy each time, so one entry serves any neighbour and any style. The glyph factory passes
 * character requests to its current data factory, which owns the resolution used for font heights.
 */
#include "text/gly/factory.h"

#include <new>

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/mat/point.h"
#include "platform/fonts/face.h"
#include "platform/fonts/logicalfont.h"
#include "platform/os/codepage.h"
#include "text/gly/context.h"
#include "text/gly/cutout.h"
#include "text/gly/glyph.h"

namespace {

constexpr std::int32_t kDefaultUnitsPerInch = 10000;
constexpr std::uint16_t kOutlineColor = 18;

std::int32_t Trunc(double v) {
    return mat_ToCoordinate<std::int32_t>(v);
}

// Point coordinates become floats and the types are passed on unchanged. A character without ink
// gives an empty path.
gel_Win32VectorPath ToVectorPath(const gfx_Path& path) {
    std::vector<Point2<float>> points;
    points.reserve(path.points.size());
    for (const gfx_Point& p : path.points)
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    gel_Win32VectorPath out;
    out.SetData(points, path.types);
    return out;
}

// Face names beyond the allowed length are cut. Callers pass width 0 for the font's natural width
// and must check for null.
std::unique_ptr<fnt_Face> MakeFont(const typ_String& face, std::int32_t height,
                                   std::int32_t width) {
    fnt_LogicalFont font;
    font.height = height;
    font.width = width;
    font.weight = fnt_kWeightNormal;
    font.charSet = fnt_kDefaultCharset;
    font.quality = fnt_kProofQuality;
    font.faceName = face.substr(0, fnt_kMaxFaceName);
    return fnt_Face::Create(font);
}

} // namespace

// --- outline cache ---

gly_OutlineCache::Font& gly_OutlineCache::Touch(const Key& key, bool& created) {
    // The list is kept in order of use, latest first. Splicing relinks the node without copying
    // the font, so its glyphs and pairs stay in place.
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        if (it->key == key) {
            m_fonts.splice(m_fonts.begin(), m_fonts, it);
            created = false;
            return m_fonts.front();
        }
    }
    Font font;
    font.key = key;
    m_fonts.push_front(std::move(font));
    // One font is added per call, so dropping the one at the back, the least recently used, is
    // enough to hold the limit.
    if (m_fonts.size() > kCapacity)
        m_fonts.pop_back();
    created = true;
    return m_fonts.front();
}

// Reports the font's kerning state, narrowed to this character: a font with pairs still gives
// "none" when there is no next character or no pair for the two. The amount is nonzero only
// together with "found".
void gly_OutlineCache::Lookup(const Font& font, const gly_CharContext& context, int& kerning,
                              std::int32_t& amount) const {
    kerning = font.kerning;
    amount = 0;
    if (font.kerning != gly_kKerningFound)
        return;
    // Both characters are cast to signed char, as StoreKerning does for its keys. Character 233
    // becomes -23 on both sides; a cast changed in one place only would lose the pairs above 127.
    const auto found = font.pairs.find({static_cast<signed char>(context.GetCharacter()),
                                        static_cast<signed char>(context.GetNextCharacter())});
    if (found == font.pairs.end() || !context.HasNextCharacter()) {
        kerning = gly_kKerningNone;
        return;
    }
    amount = found->second;
}

// A miss can still carry an answer: if the font is known and only the glyph is absent, kerning and
// amount are already filled in and the caller need not read the pairs again. For a new font the
// state stays unknown, which makes the caller fetch them.
bool gly_OutlineCache::FindGlyph(const Key& key, const gly_CharContext& context, int& kerning,
                                 std::int32_t& amount, gel_Win32VectorPath& path,
                                 gly_Metrics& metrics) {
    kerning = gly_kKerningUnknown;
    amount = 0;
    try {
        bool created = false;
        Font& font = Touch(key, created);
        if (created)
            return false;
        Lookup(font, context, kerning, amount);
        const auto glyph = font.glyphs.find(context.GetCharacter());
        if (glyph == font.glyphs.end())
            return false;
        path = glyph->second.first;
        metrics = glyph->second.second;
        return true;
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as a miss. The outputs are reset because Lookup may already
        // have filled them.
        Clear();
        kerning = gly_kKerningUnknown;
        amount = 0;
        return false;
    }
}

void gly_OutlineCache::StoreKerning(const Key& key, std::span<const fnt_KerningPair> pairs) {
    try {
        bool created = false;
        Font& font = Touch(key, created);
        font.pairs.clear();
        for (const fnt_KerningPair& pair : pairs)
            font.pairs[{static_cast<signed char>(pair.first),
                        static_cast<signed char>(pair.second)}] = pair.amount;
        // An empty list is recorded as "none", not left unknown, so the font is not asked again
        // for every new glyph. The state is set last, after the pairs are in place; for a repeated
        // pair the last amount wins.
        font.kerning = pairs.empty() ? gly_kKerningNone : gly_kKerningFound;
    } catch (const std::bad_alloc&) {
        Clear();
    }
}

void gly_OutlineCache::LookupKerning(const Key& key, const gly_CharContext& context, int& kerning,
                                     std::int32_t& amount) {
    try {
        bool created = false;
        Lookup(Touch(key, created), context, kerning, amount);
    } catch (const std::bad_alloc&) {
        Clear();
        kerning = gly_kKerningUnknown;
        amount = 0;
    }
}

void gly_OutlineCache::StoreGlyph(const Key& key, std::uint8_t character,
                                  const gel_Win32VectorPath& path, const gly_Metrics& metrics) {
    try {
        bool created = false;
        // Glyphs are kept per character within the font, and storing one again replaces the
        // earlier entry.
        Touch(key, created).glyphs.insert_or_assign(character, std::pair{path, metrics});
    } catch (const std::bad_alloc&) {
        Clear();
    }
}

// Walks the list without Touch, so asking neither creates a font nor changes the order of use.
// Gives -1 for a font that is not cached.
int gly_OutlineCache::GetKerningState(const Key& key) const {
    for (const Font& font : m_fonts)
        if (font.key == key)
            return font.kerning;
    return -1;
}

// --- data builder ---

gly_DataBuilder::gly_DataBuilder(std::int32_t unitsPerInch) : m_unitsPerInch(unitsPerInch) {}

gly_DataBuilder::~gly_DataBuilder() = default;

// The resolution belongs to the key because the same point size gives other outline coordinates at
// another resolution.
gly_OutlineCache::Key gly_DataBuilder::KeyOf(const gly_CharContext& context) const {
    const gly_Context& text = context.GetContext();
    return {text.GetFontFace(), text.GetPointSize(), text.GetWidthPercent(), m_unitsPerInch};
}

void gly_DataBuilder::SelectFont(const typ_String& face, std::int32_t size,
                                 std::int32_t widthPercent) {
    // 100 percent is the natural width, which is asked for as 0; both values therefore match the
    // same selected font.
    if (widthPercent == 100)
        widthPercent = 0;
    if (m_font && face == m_face && size == m_size && widthPercent == m_widthPercent &&
        m_unitsPerInch == m_fontUnitsPerInch)
        return;
    // Points are 1/72 inch. Size 12 at 10000 units per inch gives 120000 / 72 = 1666, the fraction
    // being dropped.
    const std::int32_t height = size * m_unitsPerInch / 72;
    std::int32_t width = 0;
    if (widthPercent != 0) {
        // The width is a share of the average character width, known only once the font exists at
        // its natural width. With an average of 800, 150 percent asks for 1200. If this first font
        // fails, the width stays 0.
        const std::unique_ptr<fnt_Face> natural = MakeFont(face, height, 0);
        if (natural)
            width = Trunc(widthPercent * natural->GetTextMetrics().aveCharWidth * 0.01);
    }
    std::unique_ptr<fnt_Face> font = MakeFont(face, height, width);
    // The members change only after success, so the remembered face, size and width keep
    // describing the font that is held.
    if (!font)
        return;
    m_font = std::move(font);
    m_face = face;
    m_size = size;
    m_widthPercent = widthPercent;
    m_fontUnitsPerInch = m_unitsPerInch;
}

// Needs a selected font. The cell starts at 0, 0 and takes its height from the font and its width
// from the pen advance.
void gly_DataBuilder::MeasureOutline(const gel_Win32VectorPath& path, std::int32_t penEndX,
                                     gly_Metrics& metrics) const {
    const fnt_TextMetrics& tm = m_font->GetTextMetrics();
    metrics.SetInternalLeading(tm.internalLeading);
    metrics.SetExtraLineSpace(0);
    metrics.SetAscent(tm.height - tm.descent);
    const doc_RectF bounds = path.GetBounds();
    const doc_RectI ink{Trunc(bounds.left), Trunc(bounds.top), Trunc(bounds.right),
                        Trunc(bounds.bottom)};
    metrics.SetInkBox(ink);
    // A is the space before the ink, B the ink and C the rest up to the pen's end. Ink from 50 to
    // 650 with the pen ending at 700 gives 50, 600 and 50. C is negative when the ink reaches past
    // the pen.
    const gly_ABC abc{ink.left, ink.right - ink.left, penEndX - ink.right};
    metrics.SetABC(abc);
    metrics.SetCellBox({0, 0, abc.a + abc.b + abc.c, tm.height});
}

void gly_DataBuilder::BuildOutline(gel_Win32VectorPath& path, float& strokeWidth,
                                   gly_Metrics& metrics, gly_CharContext& context) {
    const gly_OutlineCache::Key key = KeyOf(context);
    int kerning = gly_kKerningUnknown;
    std::int32_t amount = 0;
    if (!m_cache.FindGlyph(key, context, kerning, amount, path, metrics)) {
        const gly_Context& text = context.GetContext();
        SelectFont(text.GetFontFace(), text.GetPointSize(), text.GetWidthPercent());
        // Without a font the styles are skipped too, and path and metrics stay as the caller
        // passed them.
        if (!m_font)
            return;
        if (kerning == gly_kKerningUnknown) {
            if (m_font->HasKerning())
                m_cache.StoreKerning(key, m_font->GetKerningPairs());
            else
                m_cache.StoreKerning(key, {});
            // Looked up again because the pairs have only now been stored and the first lookup
            // could not know them.
            m_cache.LookupKerning(key, context, kerning, amount);
        }
        const fnt_Outline outline = m_font->GetCharOutline(
            os_Cp1252ToChar16(context.GetCharacter()), fnt_Curves::Flattened);
        path = ToVectorPath(outline.path);
        MeasureOutline(path, outline.penEnd.x, metrics);
        // Must come before the kerning below: the amount depends on the next character, and a
        // stored one would be added again on each hit.
        m_cache.StoreGlyph(key, context.GetCharacter(), path, metrics);
    }
    if (kerning == gly_kKerningFound) {
        gly_ABC abc = metrics.GetABC();
        // C and the cell's right edge move together so that A + B + C stays the cell width. An
        // amount of -40 turns a C of 50 into 10 and a width of 700 into 660.
        abc.c += amount;
        metrics.SetABC(abc);
        doc_RectI cell = metrics.GetCellBox();
        cell.right += amount;
        metrics.SetCellBox(cell);
    }
    // Runs on a hit as well as on a miss, after kerning, so the styles see the final spacing.
    context.GetContext().ApplyStyles(&path, &metrics, strokeWidth);
}

std::unique_ptr<gel_GraphicElement> gly_DataBuilder::BuildElement(gly_Metrics& metrics,
                                                                  gly_CharContext& context) {
    gel_Win32VectorPath path;
    float strokeWidth = 1.0f;
    BuildOutline(path, strokeWidth, metrics, context);
    // Written as a negated comparison so that NaN falls back to 1 along with zero and negative
    // widths.
    if (!(strokeWidth > 0.0f))
        strokeWidth = 1.0f;
    auto element = std::make_unique<gel_GraphicElement>();
    // An empty path, such as that of a space, gives an element with a record but no primitives.
    // Null is returned only when the builder refuses a path.
    if (path.GetCount() > 0) {
        gel_pcBuilder builder;
        if (builder.AddPath(path) != gel_BuildResult::Done)
            return nullptr;
        element->SetPrimitives(builder.GetResult());
    }
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = static_cast<std::int16_t>(Trunc(strokeWidth));
    record->fill = 1;
    record->stroke = 1;
    record->colors = {gel_ColorPair{kOutlineColor, kOutlineColor}};
    element->SetRecord(std::move(record));
    return element;
}

// --- data factory ---

std::unique_ptr<gly_Data> gly_DataGraphicElementFactory::CreateEmptyData() {
    return std::make_unique<gly_DataGraphicElement>();
}

std::unique_ptr<gly_Data> gly_DataGraphicElementFactory::CreateData(gly_CharContext& context) {
    gly_Metrics metrics;
    // BuildElement fills the metrics as it goes, so they are passed on only after it has returned.
    std::unique_ptr<gel_GraphicElement> element = m_builder.BuildElement(metrics, context);
    if (!element)
        return nullptr;
    return std::make_unique<gly_DataGraphicElement>(metrics, std::move(element));
}

// --- glyph factory ---

gly_GlyphFactory::gly_GlyphFactory() {
    Reset();
}

gly_GlyphFactory::~gly_GlyphFactory() = default;

gly_GlyphFactory& gly_GlyphFactory::Instance() {
    static gly_GlyphFactory factory;
    return factory;
}

// Puts back one data factory at the default resolution. The index must name an existing entry,
// because GetUnitsPerInch uses it unchecked.
void gly_GlyphFactory::Reset() {
    m_factories.clear();
    m_factories.push_back(std::make_unique<gly_DataGraphicElementFactory>(kDefaultUnitsPerInch));
    m_current = 0;
}

void gly_GlyphFactory::SetUnitsPerInch(std::int32_t unitsPerInch) {
    GetDataFactory().SetUnitsPerInch(unitsPerInch);
}

std::int32_t gly_GlyphFactory::GetUnitsPerInch() const {
    return m_factories[m_current]->GetUnitsPerInch();
}

std::unique_ptr<gly_CharacterGlyph>
gly_GlyphFactory::CreateCharacterGlyph(gly_CharContext& context) {
    // When CreateData gives null, the glyph is still made and receives null data.
    return std::make_unique<gly_CharacterGlyph>(context.GetCharacter(),
                                                GetDataFactory().CreateData(context));
}

std::unique_ptr<gly_GlyphColumn>
gly_GlyphFactory::CreatePictureGlyph(const gel_GraphicElement& element, std::int32_t width,
                                     std::int32_t height, bool cutout) {
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, width, height});
    // A picture has no side bearings: ink and cell are the same box, and an ascent of the full
    // height puts all of it above the baseline.
    metrics.SetInkBox({0, 0, width, height});
    metrics.SetABC({0, width, 0});
    metrics.SetAscent(height);
    // Works on a copy, so the cutout replaces the copy's primitives and leaves the caller's
    // element as it was.
    std::unique_ptr<gel_GraphicElement> copy = element.Clone();
    if (!copy)
        throw std::bad_alloc();
    if (cutout) {
        gly_StyleCutoutRectangle label;
        // An 800 by 400 picture then spans 100 to 700 across and 50 to 350 down inside its label.
        // The active label leaves the metrics alone, so they still fit the row and column below.
        label.SetActive(true, 0.75f);
        label.ApplyToElement(copy.get(), &metrics);
    }
    auto glyph = std::make_unique<gly_CharacterGlyph>(
        0, std::make_unique<gly_DataGraphicElement>(metrics, std::move(copy)));
    const Point2<float> origin = metrics.GetOrigin();
    auto row = CreateRow();
    // Row and column hold a single child each, so both take the picture's own metrics and origin.
    row->SetMetrics(metrics);
    row->SetPosition(origin);
    row->AddFirst(std::move(glyph));
    auto column = CreateGlyphColumn();
    column->SetMetrics(metrics);
    column->SetPosition(origin);
    column->AddFirst(std::move(row));
    return column;
}

void gly_GlyphFactory::DeleteGlyph(std::unique_ptr<gly_Glyph> glyph) const {
    glyph.reset();
}

std::unique_ptr<gly_RowGlyph> gly_GlyphFactory::CreateRow() const {
    return std::make_unique<gly_RowGlyph>();
}

std::unique_ptr<gly_GlyphColumn> gly_GlyphFactory::CreateGlyphColumn() const {
    return std::make_unique<gly_GlyphColumn>();
}
