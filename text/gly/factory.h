// The glyph factory: character glyphs made from font outlines with their metrics, kerning and
// styles, outlines and kerning pairs cached per font, and pictures wrapped as one-glyph texts.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/gel/vectorpath.h"
#include "core/typ/string.h"
#include "text/gly/metrics.h"

class fnt_Face;
class gel_GraphicElement;
class gly_CharContext;
class gly_CharacterGlyph;
class gly_Data;
class gly_DataGraphicElement;
class gly_Glyph;
class gly_GlyphColumn;
class gly_RowGlyph;
struct fnt_KerningPair;

// Kerning states of a cached font, and the kerning flags of lookups.
inline constexpr int gly_kKerningUnknown = 0; // pairs not read yet
inline constexpr int gly_kKerningFound = 1;   // the font kerns (a lookup: the pair was found)
inline constexpr int gly_kKerningNone = 2;    // the font has no pairs (a lookup: no such pair)

// Outlines and kerning of at most 10 fonts, the most recently used first. A font is keyed by
// face, point size, width percent and units per inch, so outlines never cross resolutions.
class gly_OutlineCache {
public:
    struct Key {
        typ_String face;
        std::int32_t size = 0;
        std::int32_t widthPercent = 0;
        std::int32_t unitsPerInch = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // False when the character is not cached. kerning and amount: the pair of (character, next)
    // when the font's pairs are known.
    bool FindGlyph(const Key& key, const gly_CharContext& context, int& kerning,
                   std::int32_t& amount, gel_Win32VectorPath& path, gly_Metrics& metrics);
    void StoreKerning(const Key& key, std::span<const fnt_KerningPair> pairs);
    void LookupKerning(const Key& key, const gly_CharContext& context, int& kerning,
                       std::int32_t& amount);
    void StoreGlyph(const Key& key, std::uint8_t character, const gel_Win32VectorPath& path,
                    const gly_Metrics& metrics);
    void Clear() { m_fonts.clear(); }

    std::size_t GetFontCount() const { return m_fonts.size(); }
    // The kerning state of a cached font; -1 when the font is not cached.
    int GetKerningState(const Key& key) const;

private:
    static constexpr std::size_t kCapacity = 10;
    struct Font {
        Key key;
        int kerning = gly_kKerningUnknown;
        std::map<std::pair<signed char, signed char>, std::int32_t> pairs;
        std::map<std::uint8_t, std::pair<gel_Win32VectorPath, gly_Metrics>> glyphs;
    };

    // The font's entry moved to the front, made there when missing (evicting the last beyond
    // capacity); created tells which.
    Font& Touch(const Key& key, bool& created);
    void Lookup(const Font& font, const gly_CharContext& context, int& kerning,
                std::int32_t& amount) const;

    std::list<Font> m_fonts;
};

// Draws characters of the selected font as outlines in document units (units per inch) and
// measures them.
class gly_DataBuilder {
public:
    explicit gly_DataBuilder(std::int32_t unitsPerInch);
    ~gly_DataBuilder();
    gly_DataBuilder(const gly_DataBuilder&) = delete;
    gly_DataBuilder& operator=(const gly_DataBuilder&) = delete;

    // Selects the face at a cell height of size points; width percent 100 counts as 0 (the face's
    // own proportions). Nothing when the same font is selected at the same units per inch; a
    // font that cannot be made leaves the previous one.
    void SelectFont(const typ_String& face, std::int32_t size, std::int32_t widthPercent);
    // The character's outline (flattened), its metrics with the kerning against the next
    // character, and the context's styles applied.
    void BuildOutline(gel_Win32VectorPath& path, float& strokeWidth, gly_Metrics& metrics,
                      gly_CharContext& context);
    // The outline as a filled and outlined element (colours 18, 18); metrics gets its metrics.
    std::unique_ptr<gel_GraphicElement> BuildElement(gly_Metrics& metrics,
                                                     gly_CharContext& context);
    // Metrics from the selected font and the outline, whose pen ended at penEndX.
    void MeasureOutline(const gel_Win32VectorPath& path, std::int32_t penEndX,
                        gly_Metrics& metrics) const;
    void SetUnitsPerInch(std::int32_t unitsPerInch) { m_unitsPerInch = unitsPerInch; }
    std::int32_t GetUnitsPerInch() const { return m_unitsPerInch; }
    const fnt_Face* GetFont() const { return m_font.get(); }
    gly_OutlineCache& GetCache() { return m_cache; }

private:
    gly_OutlineCache::Key KeyOf(const gly_CharContext& context) const;

    std::int32_t m_unitsPerInch;
    typ_String m_face;
    std::int32_t m_size = 0;
    std::int32_t m_widthPercent = 0;
    std::int32_t m_fontUnitsPerInch = 0; // what the selected font was sized in
    std::unique_ptr<fnt_Face> m_font;    // the selected font; null before the first
    gly_OutlineCache m_cache;
};

class gly_DataFactory {
public:
    virtual ~gly_DataFactory() = default;

    // Graphic-element data with new metrics and no element.
    virtual std::unique_ptr<gly_Data> CreateEmptyData() = 0;
    virtual std::unique_ptr<gly_Data> CreateData(gly_CharContext& context) = 0;
    virtual void SetUnitsPerInch(std::int32_t unitsPerInch) = 0;
    virtual std::int32_t GetUnitsPerInch() const = 0;
};

class gly_DataGraphicElementFactory : public gly_DataFactory {
public:
    explicit gly_DataGraphicElementFactory(std::int32_t unitsPerInch) : m_builder(unitsPerInch) {}

    std::unique_ptr<gly_Data> CreateEmptyData() override;
    std::unique_ptr<gly_Data> CreateData(gly_CharContext& context) override;
    void SetUnitsPerInch(std::int32_t unitsPerInch) override {
        m_builder.SetUnitsPerInch(unitsPerInch);
    }
    std::int32_t GetUnitsPerInch() const override { return m_builder.GetUnitsPerInch(); }
    gly_DataBuilder& GetBuilder() { return m_builder; }

private:
    gly_DataBuilder m_builder;
};

// Process-wide, from first use to exit; 10000 units per inch until told otherwise.
class gly_GlyphFactory {
public:
    static gly_GlyphFactory& Instance();
    gly_GlyphFactory(const gly_GlyphFactory&) = delete;
    gly_GlyphFactory& operator=(const gly_GlyphFactory&) = delete;

    std::unique_ptr<gly_CharacterGlyph> CreateCharacterGlyph(gly_CharContext& context);
    // A column holding a row holding one glyph of code 0 whose data is a copy of the element, in
    // a cell of width by height; with cutout, the picture becomes a label with it cut out.
    std::unique_ptr<gly_GlyphColumn> CreatePictureGlyph(const gel_GraphicElement& element,
                                                        std::int32_t width, std::int32_t height,
                                                        bool cutout);
    std::unique_ptr<gly_RowGlyph> CreateRow() const;
    std::unique_ptr<gly_GlyphColumn> CreateGlyphColumn() const;
    void DeleteGlyph(std::unique_ptr<gly_Glyph> glyph) const;
    void SetUnitsPerInch(std::int32_t unitsPerInch);
    std::int32_t GetUnitsPerInch() const;
    gly_DataGraphicElementFactory& GetDataFactory() { return *m_factories[m_current]; }
    // Back to 10000 units per inch with an empty cache (tests).
    void Reset();

private:
    gly_GlyphFactory();
    ~gly_GlyphFactory();

    std::vector<std::unique_ptr<gly_DataGraphicElementFactory>> m_factories;
    std::size_t m_current = 0;
};
