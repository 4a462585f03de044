// Word builders: they fill a word glyph with the character glyphs of the next word of a text.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class gly_CharContextItor;
class gly_Glyph;
class gly_GlyphFactory;

// The base builds nothing.
class cmpr_WordBuilder {
public:
    cmpr_WordBuilder() = default;
    cmpr_WordBuilder(const cmpr_WordBuilder&) = delete;
    cmpr_WordBuilder& operator=(const cmpr_WordBuilder&) = delete;
    virtual ~cmpr_WordBuilder() = default;

    virtual void BuildWord(gly_GlyphFactory&, gly_CharContextItor&, gly_Glyph&) {}
    virtual std::int32_t GetMaxWidth() const { return m_maxWidth; }
    virtual void SetMaxWidth(std::int32_t width) { m_maxWidth = width; }

private:
    std::int32_t m_maxWidth = std::numeric_limits<std::int32_t>::max();
};

// A word is a run of characters up to and including the first space, cut where it reaches the
// maximum width; with continue clear every word is one character. A hard break (LF) or a CR LF
// ends a word without being taken.
class cmpr_WordBuilderByToken : public cmpr_WordBuilder {
public:
    // Fills the word only when it is empty; a character that does not fit stays current and
    // starts the next word, a space that does not fit is passed over.
    void BuildWord(gly_GlyphFactory& factory, gly_CharContextItor& itor, gly_Glyph& word) override;
    virtual bool IsHardBreak(gly_CharContextItor& itor) const;
    // Whether CR LF starts at the current character; the iterator ends where it was.
    virtual bool IsLineBreak(gly_CharContextItor& itor) const;
    virtual bool IsToken(std::uint8_t character) const;
    void SetContinue(bool continued) { m_continue = continued; }
    bool GetContinue() const { return m_continue; }

private:
    bool m_continue = true;
    std::string m_tokens = " ";
    std::string m_hardBreaks = "\n";
    std::string m_lineBreak = "\r\n";
};

class cmpr_WordBuilderFactory {
public:
    // Kind 1 builds one character per word; every other kind whole words.
    static std::unique_ptr<cmpr_WordBuilder> Create(int kind);
};
