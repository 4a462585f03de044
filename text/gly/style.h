// Glyph styles: small objects that bend a character's freshly drawn outline and adjust its
// metrics (slant, rotation, scale, mirror, vertical offsets, bold and outline pens, spacing),
// some of them cycling from character to character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/mat/rect.h"
#include "core/mat/transform.h"

class gel_Win32VectorPath;
class gly_Glyph;
class gly_Metrics;

// Owned by the style list of a text context. A missing path or metrics makes a style do nothing;
// styles that move outline points leave an empty outline (a space) and its metrics alone.
class gly_Style {
public:
    gly_Style() = default;
    gly_Style(const gly_Style&) = delete;
    gly_Style& operator=(const gly_Style&) = delete;
    virtual ~gly_Style() = default;

    // strokeWidth: the pen width in document units the outline will be drawn with; a style may
    // add to it.
    virtual void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) = 0;
    // Adjusts an already built glyph's metrics; only the spacing styles do.
    virtual void ApplyToGlyph(gly_Glyph&) {}
    // Move a cycling style to its next or previous value.
    virtual void Next() {}
    virtual void Previous() {}
    // After matrix moved the path: ink box from the path, the cell widened to the ink plus a
    // margin of 2.5% of its height either side, and the baseline kept.
    virtual void RecomputeMetrics(const gel_Win32VectorPath& path, const mat_Matrix2d& matrix,
                                  gly_Metrics& metrics);

    // The ascent that keeps the baseline where it was when the cell box changes.
    static std::int32_t AdjustAscent(const doc_RectI& oldCell, const doc_RectI& newCell,
                                     std::int32_t ascent);
    // The bounding box of the points, truncated toward zero; all zero for an empty path.
    static doc_RectI ComputeBounds(const gel_Win32VectorPath& path);

protected:
    // Maps every point q of the path to pivot + L(q - pivot); answers the whole matrix.
    static mat_Matrix2d TransformAbout(gel_Win32VectorPath& path, const mat_Matrix2d& linear,
                                       Point2<float> pivot);
};

// Slants about the metrics' origin: x' = x + sin(angle) y, y' = cos(angle) y.
class gly_StyleItalic : public gly_Style {
public:
    explicit gly_StyleItalic(double angle) : m_angle(angle) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    double GetValue() const { return m_angle; }
    void SetValue(double angle) { m_angle = angle; }

private:
    double m_angle; // radians
};

// The italic slant with the rotation's metrics.
class gly_StyleSkew : public gly_Style {
public:
    explicit gly_StyleSkew(double value) : m_value(value) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

private:
    double m_value;
};

// Turns about the ink centre; with y downwards a positive angle turns clockwise on the page.
class gly_StyleRotation : public gly_Style {
public:
    explicit gly_StyleRotation(double angle = 0.0) : m_angle(angle) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    double GetValue() const { return m_angle; }
    void SetValue(double angle) { m_angle = angle; }

private:
    double m_angle; // radians
};

// Scales about the ink centre; the metrics are mapped with the same matrix.
class gly_StyleScale : public gly_Style {
public:
    gly_StyleScale(double x, double y) : m_x(x), m_y(y) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    void RecomputeMetrics(const gel_Win32VectorPath& path, const mat_Matrix2d& matrix,
                          gly_Metrics& metrics) override;
    double GetX() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double GetY() const { return m_y; }
    void SetY(double y) { m_y = y; }

private:
    double m_x;
    double m_y;
};

// Mirrors about the ink centre's vertical line.
class gly_StyleFlipHorz : public gly_Style {
public:
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    // Both boxes mapped corner by corner, left and right edges exchanged.
    void RecomputeFlippedMetrics(const mat_Matrix2d& matrix, gly_Metrics& metrics) const;
};

// Moves the outline down by a fraction of the cell height.
class gly_StyleVerticalTranslation : public gly_Style {
public:
    explicit gly_StyleVerticalTranslation(double value = 0.0) : m_value(value) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    // Moves the ink box by dy; the cell top follows an ink top above it (the ascent grows by
    // as much) and the cell bottom an ink bottom above it, so the cell never grows downward.
    static void ApplyToMetrics(double dy, gly_Metrics& metrics);

private:
    double m_value;
};

// Steps an inner style through a cycle of values; the cursor starts on the first.
template <typename Inner>
class gly_StyleCycling : public gly_Style {
public:
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override {
        m_inner.Apply(path, metrics, strokeWidth);
    }
    void Next() override;
    void Previous() override;
    // The cycle entry under the cursor; setting it leaves the inner style as it is.
    double GetValue() const { return m_values[m_cursor]; }
    void SetValue(double value) { m_values[m_cursor] = value; }
    void InitValues(std::vector<double> values);

private:
    Inner m_inner;
    std::vector<double> m_values;
    std::size_t m_cursor = 0;
};

// Offsets characters by 0.1 and 0 of their cell height in turn.
class gly_StyleStaggered : public gly_StyleCycling<gly_StyleVerticalTranslation> {
public:
    gly_StyleStaggered();
};

// Turns characters through sixteen fixed angles.
class gly_StyleWacky : public gly_StyleCycling<gly_StyleRotation> {
public:
    gly_StyleWacky();
};

// Widens the pen by a fraction of the cell height (at least 1) and grows the ink box with it.
class gly_StyleBold : public gly_Style {
public:
    explicit gly_StyleBold(float factor) : m_factor(factor) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;

private:
    float m_factor;
};

// Shrinks the outline about its ink centre by half a pen of the thickness, keeping the baseline,
// and widens the pen by the thickness.
class gly_StyleOutlineThickness : public gly_Style {
public:
    // thickness in points; unitsPerInch: the document units the outline is measured in.
    gly_StyleOutlineThickness(float thickness, std::int32_t unitsPerInch)
        : m_thickness(thickness), m_unitsPerInch(unitsPerInch) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;

private:
    float m_thickness;
    std::int32_t m_unitsPerInch;
};

// Makes room in the cell for several outlines drawn around the character.
class gly_StyleMultiOutlineFx : public gly_Style {
public:
    // spacingMode 1 widens the cell by the extra pens, 2 and 3 tighten it to the ink.
    gly_StyleMultiOutlineFx(std::int16_t count, std::int32_t spacingMode)
        : m_count(count), m_spacingMode(spacingMode) {}
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;

private:
    std::int16_t m_count;
    std::int32_t m_spacingMode;
};

// Shared by the two spacing styles: an amount, relative to the cell height or absolute.
class gly_StyleSpacing : public gly_Style {
public:
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    void ApplyToGlyph(gly_Glyph& glyph) override;
    void SetRelative(bool relative) { m_relative = relative; }
    bool IsRelative() const { return m_relative; }
    void SetAmount(float amount) { m_amount = amount; }
    virtual float GetAmount(const gly_Metrics* metrics) const = 0;
    virtual void ApplyToMetrics(gly_Metrics& metrics) const = 0;

protected:
    gly_StyleSpacing(float amount, bool relative) : m_amount(amount), m_relative(relative) {}
    float m_amount;
    bool m_relative;
};

// Letter spacing: the cell grows on its far side by amount (relative: × half the cell height).
class gly_StyleExtraSpace : public gly_StyleSpacing {
public:
    gly_StyleExtraSpace(float amount, bool relative) : gly_StyleSpacing(amount, relative) {}
    float GetAmount(const gly_Metrics* metrics) const override;
    void ApplyToMetrics(gly_Metrics& metrics) const override;
};

// Line spacing: the extra line space grows by amount (relative: × the cell height).
class gly_StyleExtraLineSpace : public gly_StyleSpacing {
public:
    gly_StyleExtraLineSpace(float amount, bool relative) : gly_StyleSpacing(amount, relative) {}
    float GetAmount(const gly_Metrics* metrics) const override;
    void ApplyToMetrics(gly_Metrics& metrics) const override;
};
