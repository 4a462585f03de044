// Where an object's content goes: a placement maps the unit square (u along the content, v across
// it) onto the object's area in the object's local coordinates. Header-only, so that renderers
// below the view can take placements without linking it.
#pragma once

#include "core/mat/point.h"
#include "core/mat/rect.h"

class mat_Transform;
class xtp_PolygonRgn;

class vcw_Placement {
public:
    virtual ~vcw_Placement() = default;

    virtual bool IsArc() const = 0;
    // The length of the content line measured through the base matrix, divided by 10.
    virtual float GetLineLength() = 0;
    virtual Point2<float> GetCentre() const = 0;
    // A reference point mapped through the transform.
    virtual Point2<float> GetOrigin() = 0;
    // The bounding box of the outline; false when there is none.
    virtual bool GetBounds(doc_RectF& bounds) = 0;
    virtual bool GetOutline(xtp_PolygonRgn& outline) = 0;
    // Rebuilt first when a value changed.
    virtual const mat_Transform& GetTransform() = 0;
    virtual float GetAngle() = 0;
    // The usable length (x) and height (y) of the content.
    virtual Point2<float> GetTextArea() const = 0;

    int GetPlacementType() const { return m_type; }
    Point2<float> GetPosition() const { return {m_x, m_y}; }
    float GetValue1() const { return m_value1; }
    float GetValue2() const { return m_value2; }
    float GetValue3() const { return m_value3; }
    float GetValue4() const { return m_value4; }
    bool IsDirty() const { return m_dirty; }

    // Each setter marks the placement dirty only when the value changes.
    void SetPosition(float x, float y) {
        if (x != m_x || y != m_y) {
            m_x = x;
            m_y = y;
            m_dirty = true;
        }
    }
    void SetSize(float value1, float value2) {
        if (value1 != m_value1 || value2 != m_value2) {
            m_value1 = value1;
            m_value2 = value2;
            m_dirty = true;
        }
    }
    void SetValue3(float value) { Store(m_value3, value); }
    void SetValue4(float value) { Store(m_value4, value); }

protected:
    vcw_Placement(int type, float value1, float value2, float value3, float value4, bool dirty)
        : m_type(type), m_value1(value1), m_value2(value2), m_value3(value3), m_value4(value4),
          m_dirty(dirty) {}

    void Store(float& member, float value) {
        if (member != value) {
            member = value;
            m_dirty = true;
        }
    }

    int m_type;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_value1;
    float m_value2;
    float m_value3;
    float m_value4;
    bool m_dirty;
};
