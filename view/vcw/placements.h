// The two placements: a rotated and skewed rectangle, and an annular sector that bends content
// along an arc.
#pragma once

#include "view/vcw/placement.h"

#include "core/mat/transform.h"

class vcw_RectanglePlacement : public vcw_Placement {
public:
    // Position (0, 0), size 1 x 1, no rotation or skew.
    explicit vcw_RectanglePlacement(const mat_Matrix2d& base);

    bool IsArc() const override { return false; }
    float GetLineLength() override;
    Point2<float> GetCentre() const override;
    // The centre of the unit square mapped through the transform.
    Point2<float> GetOrigin() override;
    bool GetBounds(doc_RectF& bounds) override;
    bool GetOutline(xtp_PolygonRgn& outline) override;
    const mat_Transform& GetTransform() override;
    float GetAngle() override;
    Point2<float> GetTextArea() const override;

    // Value 3 is the rotation and value 4 the skew, in radians.
    void SetRotation(float angle) { SetValue3(angle); }
    void SetSkew(float angle) { SetValue4(angle); }

private:
    void Rebuild();

    mat_Matrix2d m_local;
    mat_Matrix2d m_transform;
    mat_Matrix2d m_base;
};

// Value 1 is the middle angle, value 2 the sweep, values 3 and 4 the radii. Mode 1 puts the top of
// the content (v = 0) on the second radius, mode 2 on the first.
class vcw_ArcPlacement : public vcw_Placement {
public:
    // A mode other than 1 or 2 is a programming error: logged, then asserted.
    vcw_ArcPlacement(const mat_Matrix2d& base, int mode);
    vcw_ArcPlacement(const vcw_ArcPlacement&) = delete;
    vcw_ArcPlacement& operator=(const vcw_ArcPlacement&) = delete;

    bool IsArc() const override { return true; }
    float GetLineLength() override;
    Point2<float> GetCentre() const override;
    // The unit square's (0, 0) mapped through the transform.
    Point2<float> GetOrigin() override;
    bool GetBounds(doc_RectF& bounds) override;
    // The sector with 64 segments on each arc.
    bool GetOutline(xtp_PolygonRgn& outline) override;
    const mat_Transform& GetTransform() override;
    float GetAngle() override;
    Point2<float> GetTextArea() const override;

    // Wrapped into 0 to 2 pi.
    void SetMiddleAngle(float angle);
    // A sweep of no extent is taken as a half turn.
    void SetSweep(float sweep);
    void SetReversed(bool u, bool v);
    bool IsReversedU() const { return m_reverseU; }
    bool IsReversedV() const { return m_reverseV; }

private:
    struct Angles {
        double start, end, inner, outer; // theta0, theta1, rho0, rho1
    };
    Angles Derive() const;
    void Rebuild();

    mat_LinearMap m_linear;
    mat_Matrix2d m_translation;
    mat_Matrix2d m_base;
    mat_PolarToCartesian m_polar;
    mat_TransformComposite m_composite;
    bool m_reverseU = false;
    bool m_reverseV = false;
};
