// Cutout styles: a character (or a picture) becomes a solid label with the character cut out
// of it, the label's outline followed by the character's outline in reverse direction.
#pragma once

#include <cstdint>
#include <memory>

#include "text/gly/style.h"

class gel_GraphicElement;

inline constexpr int gly_kCutoutRectangle = 0;
inline constexpr int gly_kCutoutBudLabel = 1;

// The two margin factors are fractions of the cell height.
class gly_StyleCutout : public gly_Style {
public:
    // The label shape, then the outline reversed; the stroke width is left alone. Nothing for a
    // missing or empty outline or missing metrics.
    void Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) override;
    // Makes a picture's element into a label with the picture cut out; nothing in the base.
    virtual void ApplyToElement(gel_GraphicElement*, gly_Metrics*) {}
    // The label outline; it may change the metrics. outline may be null.
    virtual void BuildShape(gel_Win32VectorPath& shape, const gel_Win32VectorPath* outline,
                            gly_Metrics& metrics) = 0;
    float GetFirstMargin() const { return m_firstMargin; }
    float GetSecondMargin() const { return m_secondMargin; }

    // The points in reverse order, each taking the segment kind of the point that followed it,
    // the first a move, and a closed figure's close mark on its new last point.
    static gel_Win32VectorPath ReverseOutline(const gel_Win32VectorPath& path);

protected:
    gly_StyleCutout(float firstMargin, float secondMargin)
        : m_firstMargin(firstMargin), m_secondMargin(secondMargin) {}

private:
    float m_firstMargin;
    float m_secondMargin;
};

// A rectangle about the ink. Active (pictures), the shape is the ink box itself and a picture is
// scaled by the size inside it.
class gly_StyleCutoutRectangle : public gly_StyleCutout {
public:
    gly_StyleCutoutRectangle() : gly_StyleCutout(0.05f, 0.025f) {}

    // When active the size is held to 0 to 1.
    void SetActive(bool active, float size);
    bool IsActive() const { return m_active; }
    float GetSize() const { return m_size; }
    void BuildShape(gel_Win32VectorPath& shape, const gel_Win32VectorPath* outline,
                    gly_Metrics& metrics) override;
    // Replaces the element's primitives by the ink box followed by its own drawing, scaled by
    // the size about the ink centre when active, all reversed.
    void ApplyToElement(gel_GraphicElement* element, gly_Metrics* metrics) override;

private:
    bool m_active = false;
    float m_size = 1.0f;
};

// A label with a notch cut into each side up to the ink.
class gly_StyleCutoutBudLabel : public gly_StyleCutout {
public:
    gly_StyleCutoutBudLabel() : gly_StyleCutout(0.03f, 0.02f) {}

    void BuildShape(gel_Win32VectorPath& shape, const gel_Win32VectorPath* outline,
                    gly_Metrics& metrics) override;
};

class gly_StyleCutoutFactory {
public:
    // Kind 0 a rectangle, kind 1 a bud label, null for other kinds.
    static std::unique_ptr<gly_StyleCutout> CreateStyle(int kind);
};
