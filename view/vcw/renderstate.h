// What an object renderer knows about the site it is drawing: the effects, colours, raster
// settings and placement read from the site, and the running transforms of the page walk.
// Header-only, so that the effects (below the view) can read it without linking the view.
#pragma once

#include "view/vcw/placement.h"

#include "core/mat/transform.h"
#include "core/mat/transformstack.h"
#include "core/typ/rgba.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class eff_ColorEffect;
class eff_ShapeEffect;
class eff_TextEffect;
enum class vcw_RasterValue : std::uint8_t;

// Rebuilt for every site and every content object; the renderer embeds one.
struct vcw_RenderState {
    static constexpr std::size_t kRasterCount = 13;

    // Stores a raster setting and marks it as given.
    void SetRaster(vcw_RasterValue which, std::int16_t value) {
        const auto i = static_cast<std::size_t>(which);
        rasterValues[i] = value;
        rasterSet[i] = true;
    }
    void ClearRaster() {
        rasterSet = {};
        rasterValues = {};
    }

    // Forgets the site: every per-site flag, the effects, the colours, the placement and the
    // raster settings. The mirror flag and the transforms belong to the walk and stay.
    void Clear() {
        built = keepInFrame = colourEffectPlain = textEffectPlain = false;
        textEffectEnabled = envelopeEnabled = colourEffectEnabled = false;
        colourListValid = warpActive = placementHeld = fillBackground = cutout = false;
        outlineWidth = -1;
        presetColorIndex = 0;
        textEffect = nullptr;
        envelope = nullptr;
        colourEffect = nullptr;
        colourList.clear();
        placement.reset();
        ClearRaster();
    }

    bool mirrored = false; // while the document is drawn mirrored: rotation angles are negated
    bool built = false;
    bool keepInFrame = false;
    bool colourEffectPlain = false;
    bool textEffectPlain = false;
    bool textEffectEnabled = false;
    bool envelopeEnabled = false;
    bool colourEffectEnabled = false;
    bool colourListValid = false;
    bool warpActive = false; // an envelope is enabled or the placement is an arc
    bool placementHeld = false;
    // Indexed by vcw_RasterValue.
    std::array<bool, kRasterCount> rasterSet{};
    std::array<std::int16_t, kRasterCount> rasterValues{};
    bool fillBackground = false;
    std::int16_t outlineWidth = -1; // device units; -1 when the site has no outline
    std::int16_t presetColorIndex = 0;
    // Owned by their brokers.
    eff_TextEffect* textEffect = nullptr;
    eff_ShapeEffect* envelope = nullptr;
    eff_ColorEffect* colourEffect = nullptr;
    std::vector<typ_RGBA> colourList;
    std::unique_ptr<vcw_Placement> placement;
    bool cutout = false;
    mat_Matrix2d contentMatrix; // the content's unit matrix, used when no envelope is active
    mat_TransformStack transforms;
};
