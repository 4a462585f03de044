// Composing a title text's properties into glyphs: the property slots the composition reads and
// writes, the measuring of text for an automatic point size, and the composition itself with
// its automatic size and the fitting of the text's frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/mat/rect.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "core/xtp/property.h"
#include "repository/rep/graphicobject.h"
#include "text/gly/context.h"

class cmpr_ComposerColumn;
class gly_Glyph;

// The 26 text properties of one object as references into its property group, so the setters
// change the object itself (without marking it for composing). Empty slots read 0, false, or
// leave a string unchanged; setters of empty slots add nothing.
class rep_TextComposerPropMech : public xtp_PropertyVisitor {
public:
    explicit rep_TextComposerPropMech(prs_PersistentObject& object);

    void VisitGroup(xtp_PropertyGroup&) override {}
    void VisitProperty(xtp_Property& property) override;

    void GetText(typ_String& out) const { GetString(0, out); }
    void GetFontName(typ_String& out) const { GetString(1, out); }
    std::int16_t GetPointSize() const { return GetShort(2); }
    bool SetPointSize(std::int16_t size) { return Set(2, xtp_Quantity(size)); }
    std::int16_t GetFontWidth() const { return GetShort(3); }
    std::int16_t GetExtraLetterSpacing() const { return GetShort(4); }
    std::int16_t GetExtraWordSpacing() const { return GetShort(5); }
    std::int16_t GetExtraLineSpacing() const { return GetShort(6); }
    bool GetItalic() const { return GetBool(7); }
    bool GetTilted() const { return GetBool(8); }
    bool GetCutout() const { return GetBool(9); }
    bool GetWacky() const { return GetBool(10); }
    bool GetStaggered() const { return GetBool(11); }
    bool GetBold() const { return GetBool(12); }
    std::int32_t GetHorizontalWrappingWidth() const { return GetLong(13); }
    std::int32_t GetVerticalWrappingHeight() const { return GetLong(14); }
    bool SetOriginalWidth(std::int32_t width) { return Set(15, xtp_Quantity(width)); }
    bool SetOriginalHeight(std::int32_t height) { return Set(16, xtp_Quantity(height)); }
    std::int16_t GetResolution() const { return GetShort(17); }
    bool GetFitLetterToFrame() const { return GetBool(18); }
    std::int16_t GetOutlineThickness() const { return GetShort(19); }
    bool SetOutlineThickness(std::int16_t thickness) { return Set(19, xtp_Quantity(thickness)); }
    bool GetVerticalOrientation() const { return GetBool(20); }
    bool GetWordWrap() const { return GetBool(21); }
    std::int16_t GetHorizontalAlignment() const { return GetShort(22); }
    std::int16_t GetVerticalAlignment() const { return GetShort(23); }
    std::int16_t GetHorizontalJustified() const { return GetShort(24); }
    std::int16_t GetVerticalJustified() const { return GetShort(25); }

private:
    void GetString(std::size_t slot, typ_String& out) const;
    std::int16_t GetShort(std::size_t slot) const;
    std::int32_t GetLong(std::size_t slot) const;
    bool GetBool(std::size_t slot) const;
    bool Set(std::size_t slot, const xtp_Quantity& value);

    prs_PersistentObject* m_object;
    std::array<xtp_Property*, 26> m_slots{};
};

// What automatic sizing needs of a font: the face by name in a cell 96 pixels high, at a width
// (0 = the face's own), weight 400.
struct rep_FontMeasures {
    std::int32_t height = 0;
    std::int32_t externalLeading = 0;
    std::int32_t averageWidth = 0;
    std::int32_t maximumWidth = 0;
};

class rep_TextMeasurer {
public:
    virtual ~rep_TextMeasurer() = default;
    // False when the face cannot be had.
    virtual bool GetMeasures(const typ_String& face, std::int32_t width, rep_FontMeasures& out) = 0;
    // The text's box from the origin: with wrapWidth 0 only explicit line breaks start lines;
    // otherwise lines break at blanks to stay within wrapWidth, and a word wider than that
    // widens the box. The height is the number of lines times the cell height.
    virtual doc_RectI MeasureText(const typ_String& face, std::int32_t width,
                                  const typ_String& text, std::int32_t wrapWidth) = 0;
};

// Measures with the installed faces (a missing face is matched to a near one); lines break at
// CR LF or LF and, with a wrapping width, before the blanks between words.
class rep_FaceTextMeasurer : public rep_TextMeasurer {
public:
    bool GetMeasures(const typ_String& face, std::int32_t width, rep_FontMeasures& out) override;
    doc_RectI MeasureText(const typ_String& face, std::int32_t width, const typ_String& text,
                          std::int32_t wrapWidth) override;
};

// The measurer automatic sizing uses (a rep_FaceTextMeasurer at first); returns the previous
// one. Without one, the rules that measure write no size.
std::unique_ptr<rep_TextMeasurer> rep_SetTextMeasurer(std::unique_ptr<rep_TextMeasurer> measurer);
rep_TextMeasurer* rep_GetTextMeasurer();

// One composition of one text object.
class rep_TextObjectVisitorComposer : public rep_TextObjectVisitor {
public:
    rep_TextObjectVisitorComposer();
    ~rep_TextObjectVisitorComposer() override;
    rep_TextObjectVisitorComposer(const rep_TextObjectVisitorComposer&) = delete;
    rep_TextObjectVisitorComposer& operator=(const rep_TextObjectVisitorComposer&) = delete;

    // The drawing of a graphic is not composed.
    void VisitGraphicObject(rep_GraphicObject&) override {}
    void VisitGraphicElement(gel_GraphicElement&) override {}
    void VisitPlacedElement(gel_GraphicElement&, const mat_Matrix2d&) override {}
    // Composes the text into its own glyph.
    void VisitText(rep_TextObject& text) override;

    // Composes text's properties into glyph (the object's own), with an automatic point size
    // and frame fit when the size is 0.
    void Compose(rep_TextObject& text, gly_Glyph* glyph);
    // Collects text's properties and takes glyph as the one the sizing and fitting work on;
    // the first step of Compose.
    void Collect(rep_TextObject& text, gly_Glyph* glyph);
    bool GetResult() const { return m_result; }
    std::int32_t GetComposedExtent() const { return m_extent; }
    const gly_Context& GetContext() const { return m_context; }

    // Each rule stores its size, clamped; a rule that would divide by zero stores nothing.
    bool AutoSize(rep_TextObject& text);
    static std::int32_t ClampPointSize(double size);
    void FitFrame(rep_TextObject& text);
    void FitRectangle(const prs_ObjectProxy& site);
    void FitArc(const prs_ObjectProxy& site, std::int32_t kind);

private:
    void SetUpContext(rep_TextObject& text);
    void SizeVertically();
    void SizeOneLine();
    void SizeWrapped();
    // The glyph's cell box with its origin moved to the glyph's position.
    doc_RectI PlacedCellBox() const;

    typ_String m_text;
    std::unique_ptr<cmpr_ComposerColumn> m_composer;
    gly_Context m_context;
    gly_Glyph* m_glyph = nullptr;
    bool m_result = false;
    std::int32_t m_extent = 0;
    std::unique_ptr<rep_TextComposerPropMech> m_collector;
};
