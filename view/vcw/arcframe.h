// The arc tracker frame: the editing outline of text set along an arc, an annular sector whose
// handles change the radii, the swept angle, the direction and the position.
#pragma once

#include <cstdint>

#include "view/vcw/frame.h"

// The object's "xpos" and "ypos" are the circle's centre, "width" and "height" the two radii
// (the smaller is the inner), "rotationangle" the middle's turn from the base direction and
// "skewangle" the sweep (0 read as pi). All geometry is in view pixels.
class trkr_ArcFrame : public trkr_Frame {
public:
    trkr_ArcFrame();

    void Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void Refresh() override;
    // Within 3.5 pixels of the band and inside the swept range.
    bool Contains(Point2<float> point) override;
    bool HitTest(Point2<float> point, trkr_GrabHandle& handle, bool includeBody) override;
    bool GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool inViewSpace) override;
    // (outer radius, inner radius).
    void GetSize(float& width, float& height) override;
    void GetCentre(float& x, float& y) override;
    void GetRotation(float& angle) override;
    // The sweep; always true.
    bool GetSkew(float& angle) override;
    bool GetHandleAngle(std::int32_t index, float& angle) override;
    void SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) override;
    void ResizeBy(float dx, float dy) override;
    void Draw(rta_RenderTarget& target) override;
    void ResetTracking() override;
    void GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) override;
    void ApplyTrack(trkr_TrackInfo& track) override;
    void PrepareTrack(trkr_TrackInfo& track) override;

    float GetStartAngle() const;
    float GetEndAngle() const; // not below the start angle

private:
    void LoadFromObject();
    void UpdateView();
    float Middle() const; // the current middle direction
    float Sweep() const;  // the current sweep
    float Inner() const;  // the current inner radius, in [0, outer]
    float Outer() const;  // the current outer radius, at least the inner
    Point2<float> Centre() const { return {m_cx + m_dx, m_cy + m_dy}; }

    float m_x = 0, m_y = 0, m_width = 0, m_height = 0; // document units
    float m_base = 0;                                  // +-pi/2 by the placement kind
    float m_rotation = 0, m_sweep = 0;
    Point2<float> m_pageCentre{};
    float m_cx = 0, m_cy = 0, m_inner = 0, m_outer = 0;
    float m_dx = 0, m_dy = 0, m_rotationChange = 0, m_sweepChange = 0;
    float m_innerChange = 0, m_outerChange = 0;
    float m_rotateRadius = 30, m_rotateOffset = 0;
};
