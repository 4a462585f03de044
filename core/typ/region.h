// The abstract region that hit tests and bounding boxes go through.
#pragma once

#include <memory>
#include <optional>

#include "core/mat/point.h"
#include "core/mat/rect.h"

// A closed area of the plane. Concrete regions are values owned by whoever holds them.
class typ_Region {
public:
    virtual ~typ_Region() = default;

    virtual bool IntersectsRect(const doc_RectF& rect) const = 0;
    virtual bool Contains(const Point2<float>& point) const = 0;
    // None when the region is too small to have bounds.
    virtual std::optional<doc_RectF> GetBounds() const = 0;
    // A copy owned by the caller.
    virtual std::unique_ptr<typ_Region> Clone() const = 0;

protected:
    typ_Region() = default;
    typ_Region(const typ_Region&) = default;
    typ_Region& operator=(const typ_Region&) = default;
};
