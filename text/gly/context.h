// The text settings of one effect text and the glyph styles built from them, the character
// context that pairs a character with them, and the iterator that walks a string with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/typ/string.h"

class gel_Win32VectorPath;
class gly_Metrics;
class gly_Style;

// One per text. The style list is derived from the settings: it is rebuilt, in a fixed order, on
// the first use after a setting that shapes it changed. A copy copies the settings only and
// builds its own list.
class gly_Context {
public:
    // The default face is the resource string 23500.
    gly_Context();
    gly_Context(const gly_Context&) = default;
    gly_Context& operator=(const gly_Context&) = default;
    ~gly_Context();

    // Rebuild when dirty, then step every cycling style forward or back.
    void AdvanceStyles();
    void RetreatStyles();
    // Rebuild when dirty, then apply every style in list order.
    void ApplyStyles(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth);

    const typ_String& GetFontFace() const { return m_fontFace; }
    void SetFontFace(const typ_String& face) { m_fontFace = face; }
    std::int32_t GetPointSize() const { return m_pointSize; }
    void SetPointSize(std::int32_t size) { m_pointSize = size; }
    std::int32_t GetWidthPercent() const { return m_widthPercent; }
    void SetWidthPercent(std::int32_t percent) { m_widthPercent = percent; }
    double GetHorizontalScale() const { return m_horizontalScale; }
    void SetHorizontalScale(double scale) { Set(m_horizontalScale, scale); }
    void SetVerticalScale(double scale) { Set(m_verticalScale, scale); }
    void SetRotationAngle(double radians) { Set(m_rotationAngle, radians); }
    void SetSkewValue(double value) { Set(m_skewValue, value); }
    void SetFlipHorizontally(bool flip) { Set(m_flipHorizontally, flip); }
    void SetCutout(bool cutout) { Set(m_cutout, cutout); }
    float GetOutlineThickness() const { return m_outlineThickness; }
    void SetOutlineThickness(float points) { Set(m_outlineThickness, points); }
    std::int32_t GetExtraLetterSpacing() const { return m_extraLetterSpacing; }
    void SetExtraLetterSpacing(std::int32_t percent) { Set(m_extraLetterSpacing, percent); }
    std::int32_t GetExtraWordSpacing() const { return m_extraWordSpacing; }
    void SetExtraWordSpacing(std::int32_t percent) { Set(m_extraWordSpacing, percent); }
    std::int32_t GetExtraLineSpacing() const { return m_extraLineSpacing; }
    void SetExtraLineSpacing(std::int32_t percent) { Set(m_extraLineSpacing, percent); }
    void SetTilted(bool tilted) { Set(m_tilted, tilted); }
    void SetStaggered(bool staggered) { Set(m_staggered, staggered); }
    void SetWacky(bool wacky) { Set(m_wacky, wacky); }
    bool IsItalic() const { return m_italic; }
    void SetItalic(bool italic) { Set(m_italic, italic); }
    bool IsBold() const { return m_bold; }
    void SetBold(bool bold) { Set(m_bold, bold); }
    void SetMultiOutline(std::int16_t count, std::int32_t spacingMode);
    std::int16_t GetMultiOutlineCount() const { return m_multiOutlineCount; }
    std::int32_t GetMultiOutlineSpacing() const { return m_multiOutlineSpacing; }
    const std::vector<std::int32_t>& GetCookieCutterIds() const { return m_cookieCutterIds; }
    void SetCookieCutterIds(std::vector<std::int32_t> ids);
    bool IsStyleDirty() const { return m_styles.dirty; }
    void SetStyleDirty(bool dirty) { m_styles.dirty = dirty; }
    // The built list; empty while dirty.
    const std::vector<std::unique_ptr<gly_Style>>& GetStyles() const { return m_styles.items; }

private:
    // Derived from the settings: a copy starts empty and dirty.
    struct StyleList {
        StyleList() = default;
        StyleList(const StyleList&);
        StyleList& operator=(const StyleList&);
        ~StyleList();
        std::vector<std::unique_ptr<gly_Style>> items;
        bool dirty = true;
    };

    template <typename T>
    void Set(T& setting, const T& value) {
        setting = value;
        m_styles.dirty = true;
    }
    void BuildStylesIfDirty();
    void BuildStyles();

    typ_String m_fontFace;
    std::int32_t m_pointSize = 32;
    std::int32_t m_widthPercent = 0;
    double m_horizontalScale = 1.0;
    double m_verticalScale = 1.0;
    double m_rotationAngle = 0.0; // radians
    double m_skewValue = 0.0;
    bool m_flipHorizontally = false;
    bool m_cutout = false;
    float m_outlineThickness = 0.0f; // points
    std::int32_t m_extraLetterSpacing = 0;
    std::int32_t m_extraWordSpacing = 0;
    std::int32_t m_extraLineSpacing = 0;
    bool m_tilted = false;
    bool m_staggered = false;
    bool m_wacky = false;
    bool m_italic = false;
    bool m_bold = false;
    std::int16_t m_multiOutlineCount = 0;
    std::int32_t m_multiOutlineSpacing = 0;
    std::vector<std::int32_t> m_cookieCutterIds;
    StyleList m_styles;
};

// One character, the one after it (0 at the end of the text) and a copy of the text context.
class gly_CharContext {
public:
    gly_CharContext(std::uint8_t character, const gly_Context& context)
        : m_character(character), m_context(context) {}

    std::uint8_t GetCharacter() const { return m_character; }
    void SetCharacter(std::uint8_t character) { m_character = character; }
    std::uint8_t GetNextCharacter() const { return m_next; }
    bool HasNextCharacter() const { return m_hasNext; }
    void SetNextCharacter(std::uint8_t next, bool hasNext) {
        m_next = next;
        m_hasNext = hasNext;
    }
    gly_Context& GetContext() { return m_context; }
    const gly_Context& GetContext() const { return m_context; }

private:
    std::uint8_t m_character;
    std::uint8_t m_next = 0;
    bool m_hasNext = false;
    gly_Context m_context;
};

// As a concrete object, the empty iterator: done, count 0, no context.
class gly_CharContextItor {
public:
    gly_CharContextItor() = default;
    gly_CharContextItor(const gly_CharContextItor&) = delete;
    gly_CharContextItor& operator=(const gly_CharContextItor&) = delete;
    virtual ~gly_CharContextItor() = default;

    virtual void First() {}
    virtual bool IsDone() const { return true; }
    virtual void Next() {}
    virtual void Previous() {}
    virtual std::size_t GetIndex() const { return 0; }
    virtual void SetIndex(std::size_t) {}
    virtual std::size_t GetCount() const { return 0; }
    virtual gly_CharContext* GetCharContext() { return nullptr; }
};

// Walks a copy of an 8-bit text. Every move sets the character context and steps the cycling
// styles of its text context one value back, so the first character gets the last value of each
// cycle; stepping past either end makes the walk done.
class gly_CharContextItorSimpleText : public gly_CharContextItor {
public:
    gly_CharContextItorSimpleText(const typ_String& text, const gly_Context& context);

    void First() override;
    bool IsDone() const override { return m_index >= m_text.size(); }
    void Next() override;
    void Previous() override;
    std::size_t GetIndex() const override { return m_index; }
    // Nothing for an index at or past the end.
    void SetIndex(std::size_t index) override;
    std::size_t GetCount() const override { return m_text.size(); }
    gly_CharContext* GetCharContext() override { return &m_charContext; }

private:
    typ_String m_text;
    std::size_t m_index = 0;
    gly_CharContext m_charContext;
};
