// Text composers: they turn a string and its text context into a column of rows of character
// glyphs, broken at a wrapping width, limited to a wrapping height, justified and aligned.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/typ/string.h"

class cmpr_Alignment;
class cmpr_JustifyHorz;
class cmpr_JustifyVert;
class cmpr_WordBuilder;
class gly_CharContextItor;
class gly_Context;
class gly_Glyph;
class gly_GlyphFactory;
class prs_PersistentObject;

// A wrapping width or height without limit.
inline constexpr std::int32_t cmpr_kUnlimited = std::numeric_limits<std::int32_t>::max();

// Sizes in document units; fits are strict (a width equal to the wrapping width does not fit).
class cmpr_Composer {
public:
    cmpr_Composer(const cmpr_Composer&) = delete;
    cmpr_Composer& operator=(const cmpr_Composer&) = delete;
    virtual ~cmpr_Composer();

    // Composes from the iterator into composite, using word as the pending word; true when text
    // remains.
    virtual bool Compose(gly_GlyphFactory& factory, gly_Glyph* composite, gly_CharContextItor& itor,
                         gly_Glyph& word) = 0;
    // True when the text did not fit.
    virtual bool ComposeText(gly_GlyphFactory& factory, const typ_String& text,
                             gly_Glyph& composite, const gly_Context& context) = 0;
    // Deletes every child and gives the composite new metrics; true when it had children.
    virtual bool Clear(gly_GlyphFactory& factory, gly_Glyph& composite);
    virtual bool IsBreakChar(gly_CharContextItor& itor) const;
    // Whether CR LF starts at the current character; on success the iterator is left on the LF.
    virtual bool IsLineBreak(gly_CharContextItor& itor) const;
    virtual void SetNoWrap(bool noWrap) { m_noWrap = noWrap; }
    virtual void SetFit(bool fit) { m_fit = fit; }
    virtual bool GetNoWrap() const { return m_noWrap; }
    virtual bool GetFit() const { return m_fit; }

    void SetBreakChars(std::string characters) { m_breakChars = std::move(characters); }
    std::int32_t GetWrappingWidth() const { return m_wrappingWidth; }
    std::int32_t GetWrappingHeight() const { return m_wrappingHeight; }

protected:
    cmpr_Composer(std::int32_t horizontalAlignment, std::int32_t verticalAlignment,
                  std::int32_t horizontalJustification, std::int32_t verticalJustification,
                  std::int32_t wrappingWidth, std::int32_t wrappingHeight, bool noWrap, bool fit);

    // Horizontal alignment of each child, then vertical alignment of the content.
    void AlignContent(gly_Glyph& composite);

    std::unique_ptr<cmpr_Alignment> m_horizontalAlignment;
    std::unique_ptr<cmpr_Alignment> m_verticalAlignment;
    std::int32_t m_horizontalJustification;
    std::unique_ptr<cmpr_JustifyHorz> m_horizontalJustifier;
    std::int32_t m_verticalJustification;
    std::unique_ptr<cmpr_JustifyVert> m_verticalJustifier;
    std::int32_t m_wrappingWidth;
    std::int32_t m_wrappingHeight;
    bool m_noWrap;
    bool m_fit;
    std::string m_breakChars;
    std::string m_lineBreak = "\r\n";
};

// Fills one row with words.
class cmpr_ComposerRow : public cmpr_Composer {
public:
    cmpr_ComposerRow(std::int32_t horizontalAlignment, std::int32_t verticalAlignment,
                     std::int32_t horizontalJustification, std::int32_t verticalJustification,
                     std::int32_t wrappingWidth, std::int32_t wrappingHeight, bool noWrap,
                     bool fit);
    ~cmpr_ComposerRow() override;

    // A null row composes into a new row, which is then dropped. True when text remains.
    bool Compose(gly_GlyphFactory& factory, gly_Glyph* row, gly_CharContextItor& itor,
                 gly_Glyph& word) override;
    // Always true.
    bool ComposeText(gly_GlyphFactory& factory, const typ_String& text, gly_Glyph& row,
                     const gly_Context& context) override;
    void SetMultiple(bool multiple) { m_multiple = multiple; }
    bool GetMultiple() const { return m_multiple; }
    // Places the pending word (built first when empty) at the row's end when it fits.
    bool AddWord(gly_GlyphFactory& factory, gly_Glyph& row, gly_CharContextItor& itor,
                 gly_Glyph& word);
    void SetWordBuilder(std::unique_ptr<cmpr_WordBuilder> builder);

private:
    std::unique_ptr<cmpr_WordBuilder> m_wordBuilder;
    bool m_multiple = true;
};

// Fills a column with rows.
class cmpr_ComposerColumn : public cmpr_Composer {
public:
    // The row composer has no alignment or justification, the same wrapping and flags, and
    // breaks rows at LF.
    cmpr_ComposerColumn(std::int32_t horizontalAlignment, std::int32_t verticalAlignment,
                        std::int32_t horizontalJustification, std::int32_t verticalJustification,
                        std::int32_t wrappingWidth, std::int32_t wrappingHeight, bool noWrap,
                        bool fit);
    ~cmpr_ComposerColumn() override;

    bool Compose(gly_GlyphFactory& factory, gly_Glyph* column, gly_CharContextItor& itor,
                 gly_Glyph& word) override;
    bool ComposeText(gly_GlyphFactory& factory, const typ_String& text, gly_Glyph& column,
                     const gly_Context& context) override;
    void SetMultiple(bool multiple) { m_multiple = multiple; }
    bool GetMultiple() const { return m_multiple; }
    void SetSingleCharacterFit(bool fit) { m_singleCharacterFit = fit; }
    // Composes one row and places it below the others when the column stays within its height.
    bool AddRow(gly_GlyphFactory& factory, gly_Glyph& column, gly_CharContextItor& itor,
                gly_Glyph& word);
    void SetRowComposer(std::unique_ptr<cmpr_ComposerRow> composer);
    cmpr_ComposerRow& GetRowComposer() { return *m_rowComposer; }

private:
    bool ComposeSingleCharacter(gly_GlyphFactory& factory, std::uint8_t character,
                                gly_Glyph& column, const gly_Context& context);

    std::unique_ptr<cmpr_ComposerRow> m_rowComposer;
    bool m_multiple = true;
    bool m_singleCharacterFit = false;
};

class cmpr_ComposerFactory {
public:
    // The column composer for a text object's properties: vertical orientation, word wrap or a
    // plain column; null without an object. Missing properties count as 0 or false.
    static std::unique_ptr<cmpr_ComposerColumn> Create(const prs_PersistentObject* textObject);
};
