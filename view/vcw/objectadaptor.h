// Quick typed reads of the properties the view draws, hit-tests and tracks by: the adaptor visits
// an object's property group once and keeps a pointer to each property it knows. The placement
// factory turns an adaptor into the object's placement.
#pragma once

#include "view/vcw/placement.h"

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/xtp/property.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class mat_Matrix2d;
class prs_PersistentObject;
class typ_GUID;

// The cached properties in visiting order; two slots are never filled.
enum class vcw_Key : std::uint8_t {
    XPos,
    YPos,
    Width,
    Height,
    OriginalWidth,
    OriginalHeight,
    Scale,
    Resolution,
    RotationAngle,
    SkewAngle,
    HorizontalStretching,
    VerticalStretching,
    HorizontalAlignment,
    VerticalAlignment,
    Unused1,
    Unused2,
    CanSkew,
    TopMargin,
    BottomMargin,
    LeftMargin,
    RightMargin,
    Visible,
    Printable,
    Locked,
    BorderColor,
    FillBackground,
    ShapeEffectId,
    BackgroundColor,
    ColorEffectId,
    PaletteId,
    CustomColorTable,
    PresetColorIndex,
    FitLetterToFrame,
    OutlineThickness,
    Cutout,
    Text,
    RasterBrightness,
    RasterContrast,
    RasterHue,
    RasterSaturation,
    RasterStretchIntensity,
    RasterGammaCorrect,
    RasterLowIntensityDetect,
    RasterHighIntensityDetect,
    RasterHistoContrast,
    RasterSolarize,
    RasterPosterize,
    RasterMosaic,
    RasterUnderlay,
    SpecialEffectId,
    PlacementType,
    FlipHorz,
    VertFlip,
    GraphicType,
    OrgXPos,
    OrgYPos,
    KeepInFrame,
    Bold,
    Count
};

enum class vcw_RasterValue : std::uint8_t {
    Brightness,
    Contrast,
    Hue,
    Saturation,
    StretchIntensity,
    GammaCorrect,
    LowIntensityDetect,
    HighIntensityDetect,
    HistoContrast,
    Solarize,
    Posterize,
    Mosaic,
    Underlay
};

// Valid while the object and its property group live; never writes a property.
class vcw_prsObjectAdaptor : public xtp_PropertyVisitor {
public:
    explicit vcw_prsObjectAdaptor(prs_PersistentObject& object);

    void VisitGroup(xtp_PropertyGroup&) override {}
    // Caches a property whose name is one of the keys (exact comparison); ignores others.
    void VisitProperty(xtp_Property& property) override;

    prs_PersistentObject& GetObject() const { return *m_object; }
    // Null when the object lacks the property.
    const xtp_Property* GetEntry(vcw_Key key) const {
        return m_entries[static_cast<std::size_t>(key)];
    }

    // Absent flags read false.
    bool IsVisible() const { return Flag(vcw_Key::Visible); }
    bool IsPrintable() const { return Flag(vcw_Key::Printable); }
    bool IsLocked() const { return Flag(vcw_Key::Locked); }
    bool GetFillBackground() const { return Flag(vcw_Key::FillBackground); }
    bool IsCutout() const { return Flag(vcw_Key::Cutout); }
    bool GetKeepInFrame() const { return Flag(vcw_Key::KeepInFrame); }
    bool IsFlippedHorizontally() const { return Flag(vcw_Key::FlipHorz); }
    bool IsFlippedVertically() const { return Flag(vcw_Key::VertFlip); }
    bool CanSkew() const { return Flag(vcw_Key::CanSkew); }

    // Outputs are left unchanged where a property is absent.
    void GetPosition(Point2<float>& out) const;
    // "width" and "height", else "originalwidth" and "originalheight"; unchanged when neither
    // pair is complete.
    void GetSize(Point2<float>& out) const;
    void GetOriginalSize(Point2<float>& out) const;
    // Position and size, normalised so that left <= right and top <= bottom.
    void GetRect(doc_RectF& out) const;
    void GetBorderColor(std::uint32_t& rgba) const;
    void GetBackgroundColor(std::uint32_t& rgba) const;
    void GetSpecialEffectId(typ_GUID& out) const { Guid(vcw_Key::SpecialEffectId, out); }
    void GetShapeEffectId(typ_GUID& out) const { Guid(vcw_Key::ShapeEffectId, out); }
    void GetColorEffectId(typ_GUID& out) const { Guid(vcw_Key::ColorEffectId, out); }
    void GetPaletteId(typ_GUID& out) const { Guid(vcw_Key::PaletteId, out); }
    void GetCustomColorTable(std::vector<std::uint32_t>& out) const;

    // Absent numbers read 0, the placement type -1.
    float GetWidth() const { return Long(vcw_Key::Width); }
    float GetHeight() const { return Long(vcw_Key::Height); }
    float GetRotation() const;
    float GetSkew() const;
    // Stored in hundredths.
    float GetOutlineThickness() const { return Short(vcw_Key::OutlineThickness, 0) * 0.01f; }
    std::int16_t GetPresetColorIndex() const { return Short(vcw_Key::PresetColorIndex, 0); }
    std::int16_t GetGraphicType() const { return Short(vcw_Key::GraphicType, 0); }
    std::int16_t GetRasterValue(vcw_RasterValue value) const;
    std::int16_t GetPlacementType() const { return Short(vcw_Key::PlacementType, -1); }
    // True when "text" is absent or empty.
    bool IsTextEmpty() const;

private:
    bool Flag(vcw_Key key) const;
    float Long(vcw_Key key) const;
    std::int16_t Short(vcw_Key key, std::int16_t absent) const;
    void Guid(vcw_Key key, typ_GUID& out) const;

    prs_PersistentObject* m_object; // not owned
    std::array<const xtp_Property*, static_cast<std::size_t>(vcw_Key::Count)> m_entries{};
};

// Placement kind (the low 4 bits of "placementtype"): 1 and 2 are arcs, 0, 3 and 4 rectangles,
// the others none. The matrix carries the object's position; the placement works in the object's
// local coordinates with a flip folded into a negative extent. Null when there is no placement.
std::unique_ptr<vcw_Placement> vcw_CreatePlacement(const vcw_prsObjectAdaptor& adaptor,
                                                   const mat_Matrix2d& matrix);
std::unique_ptr<vcw_Placement> vcw_CreatePlacement(const vcw_prsObjectAdaptor& adaptor);
std::unique_ptr<vcw_Placement> vcw_CreatePlacementForObject(prs_PersistentObject& object,
                                                            const mat_Matrix2d& matrix);
std::unique_ptr<vcw_Placement> vcw_CreatePlacementForObject(prs_PersistentObject& object);

// The bounds of the object's placed outline in its parent's units (translated by "xpos", "ypos").
// False, bounds unchanged, when the object has no placement.
bool vcw_GetPlacementBounds(prs_PersistentObject& object, doc_RectF& bounds);
