// Colour effects: the add-ins that decide the colours a site is drawn with. A colour effect is
// shared by every site that names it, so each use starts by binding it to one site, which sorts
// the site into its kind and works out its colour regions.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "effects/eff/colorpresets.h"

#include "core/aim/base.h"

class prs_PersistentObject;

// Colours are packed RGBA with red in the lowest byte; alpha 255 is opaque.
inline constexpr std::uint32_t eff_NoColor = 0x00FFFFFFu; // white with alpha 0: never changed

// Hue in degrees (eff_NoHue for a grey), saturation and lightness from 0 to 1.
struct eff_Hsl {
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;
};
inline constexpr double eff_NoHue = -400.0;

// The colour position of a grey-picture level that the custom list is too short to hold.
inline constexpr std::uint16_t eff_NoPosition = 0xFFFF;

// The regions the user recolours: indices into the region list, first to last inclusive, and
// their number (0 when the effect recolours none, and then first and last mean nothing).
struct eff_EditRange {
    std::size_t first = 0;
    std::size_t last = 0;
    int count = 0;
};

// Owned by the colour-effect broker that made it; one object per preset, living as long as the
// broker. The bound site is not owned; it must outlive the use that follows the binding.
class eff_ColorEffect : public aim_effect {
public:
    // Takes a copy of the built-in palette; it stays empty while no colour table is registered.
    eff_ColorEffect(const typ_GUID& id, typ_String name);
    ~eff_ColorEffect() override;

    // One colour as the bound site shows it (lightened by its "colorlightness").
    virtual void ApplyToColor(std::uint32_t& out, std::uint32_t in) const;
    // The list of region colours as the bound site shows it: reversed by "reversecolors" and
    // lightened by "colorlightness". Throws std::out_of_range when a region's position lies
    // outside in.
    virtual void ApplyToColors(std::vector<std::uint32_t>& out,
                               const std::vector<std::uint32_t>& in) const;
    // Remembers and classifies the site; its region list is built when first asked for. The
    // site's custom list is copied for the binding, widened when it holds 23 colours; the site is
    // not changed.
    virtual void BindToSite(prs_PersistentObject& site);
    // The region key of a raw region index, and the colour-list position of a key.
    virtual std::uint16_t GetRegionKey(std::uint16_t index) const;
    // eff_NoPosition when the key has no colour; callers skip it.
    virtual std::uint16_t GetColorPosition(std::uint16_t key) const;
    virtual void BuildRegionList();
    // The colour with red, green and blue inverted; only the custom effect inverts.
    virtual std::optional<std::uint32_t> InvertColor(std::uint32_t color) const;

    // Editing of the bound site's custom list, each written back inside an edit of the site.
    // Inactive sites and ranges too short for the operation are left alone. Throw
    // std::out_of_range, writing nothing, when a position lies outside the list.
    void BlendColors();
    void ReverseCustomColors();
    void RotateColors();
    void InvertColors();

    // 0 for a site whose text effect and variations the effects do not know.
    int GetRegionCount() const;
    eff_EditRange GetEditRange() const;
    // Copies in to out, then swaps the colours of the edit range pairwise from both ends.
    void ReverseColors(std::vector<std::uint32_t>& out, const std::vector<std::uint32_t>& in) const;
    // False for an inactive site; otherwise every region's colour is copied and lightened.
    bool LightenColors(std::vector<std::uint32_t>& out, const std::vector<std::uint32_t>& in,
                       int percent) const;
    // A negative percent lightens, a positive one darkens; false when the colour is left alone.
    static bool LightenColor(std::uint32_t& color, int percent);
    static eff_Hsl RgbToHsl(std::uint32_t color);
    static std::uint32_t HslToRgb(const eff_Hsl& hsl); // alpha 255
    // 0 for a colour that is not opaque, else 1 (light) to 16 (dark).
    static int GreyLevel(std::uint32_t color);

    // The sorted region keys of the binding.
    const std::vector<std::uint16_t>& GetRegionIndices() const { return Regions(); }
    // The bound site's custom list as the binding sees it (widened, never written back).
    const std::vector<std::uint32_t>& GetBoundColors() const { return m_colors; }
    const std::vector<std::uint32_t>& GetPalette() const { return m_palette; }
    const prs_PersistentObject* GetSite() const { return m_site; }

    bool IsInactive() const { return m_inactive; }
    bool IsPicture() const { return m_picture; }
    bool IsGreyPicture() const { return m_greyPicture; }
    bool IsEffectGraphic() const { return m_effectGraphic; }
    bool IsDefaultPlainText() const { return m_defaultPlainText; }
    bool IsTextFrame() const { return m_textFrame; }
    // Not a picture, or a picture drawn with a text effect: its regions are the effect's.
    bool IsEffectRegionSite() const { return !m_picture || m_effectGraphic; }

private:
    void Classify(prs_PersistentObject& site);
    void CollectPictureColors(prs_PersistentObject& content);
    void CollectRawIndices();
    void WidenColors();
    void WriteColors(const std::vector<std::uint32_t>& colors);
    // The region list narrowed for editing, as positions of the custom list.
    std::vector<std::uint16_t> EditPositions() const;
    // The region list of the binding, built on first use: drawing a site with the colours it
    // keeps never needs it.
    const std::vector<std::uint16_t>& Regions() const;

    std::vector<std::uint32_t> m_palette;
    std::vector<std::uint16_t> m_regions;       // sorted keys; rebuilt for every binding
    std::vector<std::uint16_t> m_raw;           // raw region indices of the binding
    std::vector<std::uint16_t> m_graphicColors; // colour indices of the site's graphic, first use
    std::vector<std::uint32_t> m_colors;        // the binding's copy of "customcolortable"
    prs_PersistentObject* m_site = nullptr;     // owned by its document; set by BindToSite
    bool m_inactive = false;
    bool m_picture = false;
    bool m_greyPicture = false;
    bool m_effectGraphic = false;
    bool m_defaultPlainText = false;
    bool m_textFrame = false;
    bool m_regionsBuilt = false;
};

// Passes the colours it is given through, reversed and lightened as the site says.
class eff_ColorPlain : public eff_ColorEffect {
public:
    eff_ColorPlain();
};

// Colour effects whose regions index colour lists directly: the key of a picture's colour is its
// palette level (grey level for a grey picture), and a grey picture's levels take the last 16
// colours of its custom list.
class eff_ColorSurfaceBased : public eff_ColorEffect {
public:
    using eff_ColorEffect::eff_ColorEffect;

    std::uint16_t GetRegionKey(std::uint16_t index) const override;
    std::uint16_t GetColorPosition(std::uint16_t key) const override;
};

// Replaces the colours by those of a gradient preset's tables.
class eff_ColorGradient : public eff_ColorSurfaceBased {
public:
    // tables stay owned by the preset table.
    eff_ColorGradient(const typ_GUID& id, typ_String name, const eff_GradientTables& tables);

    void ApplyToColor(std::uint32_t& out, std::uint32_t in) const override;
    void ApplyToColors(std::vector<std::uint32_t>& out,
                       const std::vector<std::uint32_t>& in) const override;

    // The table that serves the bound site's text effect and variations; none for a site that
    // matches no row (its regions keep the caller's colours).
    std::optional<std::span<const std::uint16_t>> ChooseTable() const;

private:
    std::uint32_t PaletteColor(std::uint16_t index) const;

    const eff_GradientTables& m_tables;
};

// Works on the site's own colours, its "customcolortable".
class eff_ColorCustom : public eff_ColorSurfaceBased {
public:
    eff_ColorCustom();

    // Binds, then gives a site without custom colours a copy of the palette, written to the site.
    void BindAndSeed(prs_PersistentObject& site);
    std::optional<std::uint32_t> InvertColor(std::uint32_t color) const override;
};
