// Envelope shapes: their definitions in one process-wide table, and the shape effect made from a
// definition, which owns the warp that bends a drawing between the shape's two curves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/aim/base.h"
#include "core/mat/point.h"
#include "core/mat/shapefx.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

// The add-in the shape-effect broker hands out for an envelope GUID; the broker owns it.
class eff_ShapeEffect : public aim_effect {
public:
    eff_ShapeEffect(const typ_GUID& id, typ_String name, typ_String description,
                    std::int32_t pictureId, std::unique_ptr<mat_ShapeFx> warp);
    ~eff_ShapeEffect() override;

    // Owned by the effect; users set its domain before each use.
    mat_ShapeFx* GetWarp() { return m_warp.get(); }
    std::int32_t GetPictureId() const { return m_pictureId; }

private:
    std::unique_ptr<mat_ShapeFx> m_warp;
    std::int32_t m_pictureId;
};

// One envelope shape. A curve of kind 1 is a line through 2 control points, any other kind a
// cubic Bezier curve through 4; points are in the unit square of the drawing's box (y down).
struct eff_ShapeFxData {
    typ_GUID id;
    typ_String texts[3]; // name, description, and the name again
    std::int32_t pictureId = 0;
    std::int16_t topKind = 0;
    std::int16_t bottomKind = 0;
    std::vector<Point2<float>> top;
    std::vector<Point2<float>> bottom;

    // The warp between the two curves, over the unit square.
    std::unique_ptr<mat_ShapeFx> MakeWarp() const;
};

// The 33 envelope shapes by GUID. One table per process, made on first use and deleted at exit.
class eff_ShapeFxDataTable {
public:
    static eff_ShapeFxDataTable& Instance();
    virtual ~eff_ShapeFxDataTable();
    eff_ShapeFxDataTable(const eff_ShapeFxDataTable&) = delete;
    eff_ShapeFxDataTable& operator=(const eff_ShapeFxDataTable&) = delete;

    // A new effect from the definition under id, owned by the caller; null when there is none.
    virtual std::unique_ptr<eff_ShapeEffect> CreateEffect(const typ_GUID& id) const;
    // Appends the GUID text of every shape, in GUID order.
    virtual void ListShapes(std::vector<typ_String>& out) const;
    const eff_ShapeFxData* Find(const typ_GUID& id) const;

protected:
    eff_ShapeFxDataTable();

private:
    // Registers every shape; one that cannot be made is left out.
    void RegisterAll();

    std::map<typ_GUID, std::unique_ptr<eff_ShapeFxData>> m_shapes;
};
