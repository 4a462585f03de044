// What the text effects share: the abstract text effect with its presets, the base of the effects
// that draw collected outlines themselves, the element walk, outline collection, polygon and band
// drawing, the render-target chain operations and the tables that decode a site's variations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "effects/eff/tfxdata.h"

#include "repository/rep/graphicobject.h"

#include "core/aim/base.h"
#include "core/mat/rect.h"
#include "core/typ/rgba.h"
#include "core/xtp/polygon.h"

class Path;
class gel_GraphicElement;
class gly_Glyph;
class mat_Matrix2d;
class prs_PersistentObject;
class rta_RenderTarget;
class vcw_Placement;
struct vcw_RenderState;

// Band kinds and placement modes of eff_FillBands.
inline constexpr int eff_kBandsHorizontal = 16;
inline constexpr int eff_kBandsVertical = 17;
inline constexpr int eff_kBandsBox = 18;
inline constexpr int eff_kBandsFromEdge = 8;
inline constexpr int eff_kBandsCentred = 9;

// The outline flatness of collected glyph outlines, in radians.
inline constexpr double eff_kCollectFlatness = 3.1;

// A text effect. One instance, owned by the text-effect broker, serves every site: SetUp decodes
// a site's variations into the effect's parameters, which then hold until the next SetUp, so a
// site is set up immediately before it is drawn. Colour region r of a text effect is entry r + 2
// of the state's colour list; a colour of alpha 0 is never painted.
class eff_TextEffect : public aim_effect {
public:
    using PresetList = std::vector<std::unique_ptr<eff_tfxData>>;

    ~eff_TextEffect() override;

    // False when a variation is missing or outside its table; values decoded before the bad one
    // keep their new values.
    virtual bool SetUp(prs_PersistentObject& site) = 0;
    // Draws the content on the head of its chain.
    virtual void Draw(rta_RenderTarget* head, rep_GraphicObject* content,
                      vcw_RenderState& state) = 0;
    // Links middle and then tail behind head and draws. The targets stay linked; the caller
    // unlinks them.
    virtual void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                        rta_RenderTarget* middle, rta_RenderTarget* tail);
    virtual void Prepare(rep_GraphicObject* content);
    // The content's rectangle in document units.
    virtual void SetBounds(const doc_RectF& bounds);
    // Extends the rectangle to everything the effect paints; false, unchanged, when the effect
    // paints only inside the content.
    virtual bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                                  doc_RectF& rect);
    // The colour regions the effect uses (list entries 2 to count + 1).
    virtual int GetRegionCount() const;
    virtual const PresetList& GetPresets() const { return m_presets; }
    virtual void ClearPresets() { m_presets.clear(); }
    // Appends the effect's presets in their fixed order.
    virtual void BuildPresets() = 0;

    // Makes target the inner target of the first target of head's chain that has none.
    static void AppendTarget(rta_RenderTarget* head, rta_RenderTarget* target);

protected:
    eff_TextEffect(const typ_GUID& id, std::string_view name, std::string_view description);

    // Runs BuildPresets; a failure clears the list and passes on. Called by each constructor.
    void InitPresets();
    void AddPreset(std::uint32_t firstTextId, std::int32_t presetId, const eff_Variations& values,
                   std::string_view fallback);

private:
    PresetList m_presets;
};

// The base of the effects that collect the content's outlines and draw them in Render.
class eff_tfxBase : public eff_TextEffect {
public:
    // Draws nothing: the work is done in Render.
    void Draw(rta_RenderTarget* head, rep_GraphicObject* content, vcw_RenderState& state) override;

    // Every polygon as one closed figure of one path, stroked with pen and filled with fill; a
    // colour of alpha 0 is not used, and with both at alpha 0 nothing is drawn.
    static void DrawPolygons(rta_RenderTarget& target, const PolygonCollection& polygons,
                             const typ_RGBA& pen, const typ_RGBA& fill);

protected:
    using eff_TextEffect::eff_TextEffect;
};

// Walks a graphic object's elements in order and hands each to a callback with its placing
// matrix, null for an element drawn without one.
class eff_tfxCallbackVisitor : public rep_GraphicObjectVisitor {
public:
    using Callback = std::function<void(gel_GraphicElement&, const mat_Matrix2d*)>;

    explicit eff_tfxCallbackVisitor(Callback callback) : m_callback(std::move(callback)) {}

    void VisitGraphicElement(gel_GraphicElement& element) override;
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& matrix) override;

private:
    Callback m_callback;
};

// The last target of the chain that starts at target.
rta_RenderTarget* eff_InnermostTarget(rta_RenderTarget* target);

// Draws the element's primitives only (its record's colours and path bracket are left to the
// caller) on the target, through the matrix when there is one.
void eff_DrawElementPrimitives(rta_RenderTarget& target, gel_GraphicElement& element,
                               const mat_Matrix2d* matrix);

// Appends the content's outlines, as drawn through the chain that starts at head and flattened
// into polygons, to out. Nothing without content, output or head.
void eff_CollectOutlines(rta_RenderTarget* head, rep_GraphicObject* content,
                         PolygonCollection* out);
// The same for one element placed by the matrix (none: identity).
void eff_CollectElementOutlines(rta_RenderTarget* head, gel_GraphicElement& element,
                                const mat_Matrix2d* matrix, PolygonCollection* out);

// The height of the placement's frame: the length of the mapped unit vector (0, 0)-(0, 1).
float eff_PlacementHeight(vcw_Placement& placement);

// Clips to the path and fills its bounds with n bands of kind and mode, band i in colour
// first + i, pen and fill alike. False, with no band drawn, when the list lacks a band's colour
// or the kind or mode is unknown. Then, outside the band clip, the path is stroked with the
// outline entry's colour when outline is set and that colour exists and is not transparent.
// The target's clip is saved once and restored once.
bool eff_FillBands(rta_RenderTarget& target, Path& path, int kind, int mode, int n, bool outline,
                   std::span<const typ_RGBA> colors, std::size_t outlineEntry,
                   std::size_t firstEntry);

// The maximal chains of consecutive flagged edges of a polygon (flag i: vertex i to i + 1, the
// last the closing edge), each as the vertex indices from its first edge's start to its last
// edge's end; a chain across the first vertex is joined across it, and a polygon whose edges are
// all flagged is one ring closed with its first vertex.
std::vector<std::vector<std::size_t>> eff_SplitRuns(const xtp_Polygon& polygon,
                                                    std::span<const std::uint8_t> flags);

// The entry of the colour list; transparent when the list has no such entry.
typ_RGBA eff_ListColor(std::span<const typ_RGBA> colors, std::size_t entry);
// The colour of region r of the state's list (entry r + 2).
typ_RGBA eff_RegionColor(const vcw_RenderState& state, int region);

// Asks every child of the site that is a text object to compose, so that its glyphs follow the
// site's new parameters (composing does work only when the text object is marked).
void eff_RecomposeTextChildren(prs_PersistentObject& site);

// The site's variation 0 to 3; none when it is missing.
std::optional<std::int16_t> eff_GetVariation(const prs_PersistentObject& site, int index);

// The decoding tables; each answers none for a value outside it.
std::optional<double> eff_DecodeDirection(std::optional<std::int16_t> value);
std::optional<float> eff_DecodeDepth(std::optional<std::int16_t> value);
std::optional<double> eff_DecodeShadowDirection(std::optional<std::int16_t> value);
std::optional<float> eff_DecodeShadowLength(std::optional<std::int16_t> value);
// first is 4 for Block and the shadows, 8 for Layer.
std::optional<std::int16_t> eff_DecodeShadeCount(std::optional<std::int16_t> value,
                                                 std::int16_t first);
// The SetUp of the extruding effects: variation one the direction, two the depth, three the
// count (first as for eff_DecodeShadeCount), each decoded into its parameter in that order;
// false at the first that is missing or bad, leaving it and those after it as they were. Valid:
// the site's text is recomposed.
bool eff_SetUpExtrusion(prs_PersistentObject& site, std::int16_t first, double& direction,
                        float& depth, std::int16_t& count);

// The shadow of the floating and anchored shadow effects as variations one to three give it:
// shear = cos(pi/2 - angle) x length and scale = sin(pi/2 - angle) x length, a missing or bad
// direction or length counting as fallbackAngle or 1; shades none when variation three is
// missing or bad.
struct eff_ShadowParameters {
    double shear = 0.0;
    double scale = 0.0;
    std::optional<std::int16_t> shades;
    bool valid = false; // all three were present and in their tables
};
eff_ShadowParameters eff_DecodeShadow(const prs_PersistentObject& site, double fallbackAngle);

// The largest of ink bottom minus (cell top plus internal leading when withLeading) over the
// leaves of the content's composed glyph tree; 0 for content that is no text object or has no
// glyphs.
float eff_TallestGlyph(rep_GraphicObject* content, bool withLeading);

// The extrusion offset of the block and layer effects: depth times the tallest glyph measured in
// the frame's units, along the angle. Zero without placement or for bounds of no height.
Point2<float> eff_ExtrusionOffset(const vcw_RenderState& state, const doc_RectF& bounds,
                                  float glyphHeight, float depth, double angle);
