// What the renderers draw text with: the character attributes that reach drawing, set run after
// run. The renderers of the text engine implement it over their own state.
#pragma once

#include <cstdint>
#include <string>

#include "core/typ/rgba.h"

class pub_RenderAttributes {
public:
    virtual ~pub_RenderAttributes() = default;

    // True when the name differs from the one held.
    virtual bool SetFontName(const std::u16string& name) = 0;
    virtual void SetSize(std::int32_t points) = 0;
    virtual void SetForeColour(const typ_RGBA& colour) = 0;
    virtual void SetBackColour(const typ_RGBA& colour) = 0;
    virtual void SetTextColour(const typ_RGBA& colour) = 0;
    virtual void SetFrameBackground(const typ_RGBA& colour) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void SetLineStyle(std::int32_t style) = 0;
    virtual void SetBold(bool bold) = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual void SetKerning(bool kerning) = 0;
    virtual void SetSpacing(std::int32_t spacing) = 0;
    virtual void SetSelected(bool selected) = 0;

    virtual std::u16string GetFontName() const = 0;
    virtual std::int32_t GetSize() const = 0;
    virtual typ_RGBA GetForeColour() const = 0;
    virtual typ_RGBA GetBackColour() const = 0;
    virtual typ_RGBA GetTextColour() const = 0;
    virtual typ_RGBA GetFrameBackground() const = 0;
    virtual float GetLineWidth() const = 0;
    virtual bool GetBold() const = 0;
    virtual bool GetItalic() const = 0;
    virtual bool GetUnderline() const = 0;
    virtual bool GetKerning() const = 0;
    virtual std::int32_t GetSpacing() const = 0;
    virtual bool GetSelected() const = 0;
};
