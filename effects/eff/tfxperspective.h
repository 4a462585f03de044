// The perspective text effect: copies of the text moved step by step toward a vanishing point,
// turning as they go, joined by side bands (Block), stacked filled (Layer), as outlines with
// rungs (Zoom) or filled with rungs (Ladder).
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

class eff_tfxPerspective : public eff_tfxBase {
public:
    eff_tfxPerspective();

    // Variation three the steps, zero the family and kind (0 to 15), one the direction (17 to
    // 26), two the distance (14 to 17); a negative twist with 2 steps or fewer is halved.
    bool SetUp(prs_PersistentObject& site) override;
    // Grows by every step of the frame toward the vanishing point.
    bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                          doc_RectF& rect) override;
    // The copies from the farthest to the nearest, then the face.
    void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                rta_RenderTarget* middle, rta_RenderTarget* tail) override;
    int GetRegionCount() const override;
    void BuildPresets() override;

    // The vanishing point and the moving centre of the state's frame.
    void ComputeVanishingPoint(const vcw_RenderState& state);
    // Moves the polygons to step n: a fraction n / steps x (1 - depth) of the way to the
    // vanishing point, turned by n x twist / steps.
    void StepPolygons(PolygonCollection& polygons, double twist, int n) const;
    // Side bands joining copy n - 1 to copy n along the edges facing the vanishing point.
    void DrawBands(rta_RenderTarget& target, const vcw_RenderState& state,
                   const PolygonCollection& polygons, int n) const;
    // Copy n, filled or outlined by the mode, and its rungs from copy n - 1.
    void DrawLayer(rta_RenderTarget& target, const vcw_RenderState& state,
                   const PolygonCollection& polygons, int n) const;

    Point2<float> GetVanishingPoint() const { return m_vanishing; }
    double GetTwist() const { return m_twist; }
    std::int16_t GetSteps() const { return m_steps; }
    int GetMode() const { return m_mode; }

private:
    void Step(PolygonCollection& polygons, double twist, int n, Point2<float> vanishing,
              Point2<float> centre) const;
    double SiteTwist(const vcw_RenderState& state) const;

    int m_mode = 0; // 0 bands, 1 filled layers, 2 outline layers
    bool m_rungs = false;
    bool m_twistAboutPoint = false;
    double m_twist = 0.0; // radians, of the farthest copy
    float m_depth = 0.0f;
    std::int16_t m_direction = 22;
    float m_distance = 1.0f;
    std::int16_t m_steps = 1;
    Point2<float> m_vanishing;
    Point2<float> m_centre;
};
