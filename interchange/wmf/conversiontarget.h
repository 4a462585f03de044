// Turns the records of an enhanced metafile into the graphic elements of a graphic object: the
// state records are played on a memory device context, the drawing records become primitives in
// that context's device coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/gel/builder.h"
#include "interchange/wmf/debugtarget.h"
#include "interchange/wmf/playtarget.h"
#include "platform/gfx/cairodevice.h"

class rep_GraphicObject;
class wmf_IFile;

// The memory device context the conversion plays on, made before the play target that uses it.
struct wmf_MemoryContext {
    wmf_MemoryContext();
    std::unique_ptr<gfx_CairoDevice> memoryDc; // 96 dpi
};

// One conversion: each drawing record gives one element whose record holds the pen width in
// device units, the filled and stroked flags and the colour indices of brush and pen in the
// colour list of the conversion.
class wmf_ConversionTarget : private wmf_MemoryContext, public wmf_PlayTarget {
public:
    // windowsNt: whether arcs and the shapes drawn as paths are converted (always so here; the
    // ellipse has a Bezier form of its own without it).
    explicit wmf_ConversionTarget(bool windowsNt = true);
    ~wmf_ConversionTarget() override;

    // Fills the graphic from the file's records; false when nothing was produced.
    bool Convert(wmf_IFile& file, rep_GraphicObject& graphic);
    bool HasRaster() const { return m_raster; }
    bool HasUnsupported() const { return m_unsupported; }

    void HandleRecord(const wmf_Record& record) override;
    void Header(const wmf_Record& record) override;
    void PolyBezier(const wmf_Record& record) override;
    void Polygon(const wmf_Record& record) override;
    void Polyline(const wmf_Record& record) override;
    void PolyBezierTo(const wmf_Record& record) override;
    void PolylineTo(const wmf_Record& record) override;
    void PolyPolyline(const wmf_Record& record) override;
    void PolyPolygon(const wmf_Record& record) override;
    void SetWindowExtEx(const wmf_Record& record) override;
    void SetWindowOrgEx(const wmf_Record& record) override;
    void SetViewportExtEx(const wmf_Record&) override {}
    void SetViewportOrgEx(const wmf_Record&) override {}
    void SetPolyFillMode(const wmf_Record& record) override;
    void SetColorAdjustment(const wmf_Record& record) override;
    void MoveToEx(const wmf_Record& record) override;
    void CreateMonoBrush(const wmf_Record& record) override;
    void CreateDIBPatternBrushPt(const wmf_Record& record) override;
    void AngleArc(const wmf_Record& record) override;
    void Ellipse(const wmf_Record& record) override;
    void Rectangle(const wmf_Record& record) override;
    void RoundRect(const wmf_Record& record) override;
    void Arc(const wmf_Record& record) override;
    void Chord(const wmf_Record& record) override;
    void Pie(const wmf_Record& record) override;
    void LineTo(const wmf_Record& record) override;
    void FillPath(const wmf_Record& record) override;
    void StrokeAndFillPath(const wmf_Record& record) override;
    void StrokePath(const wmf_Record& record) override;
    void BitBlt(const wmf_Record& record) override;
    void StretchBlt(const wmf_Record& record) override;
    void MaskBlt(const wmf_Record& record) override;
    void PlgBlt(const wmf_Record& record) override;
    void SetDIBitsToDevice(const wmf_Record& record) override;
    void StretchDIBits(const wmf_Record& record) override;
    void ExtTextOutA(const wmf_Record& record) override;
    void ExtTextOutW(const wmf_Record& record) override;
    void PolyBezier16(const wmf_Record& record) override;
    void Polygon16(const wmf_Record& record) override;
    void Polyline16(const wmf_Record& record) override;
    void PolyBezierTo16(const wmf_Record& record) override;
    void PolylineTo16(const wmf_Record& record) override;
    void PolyPolyline16(const wmf_Record& record) override;
    void PolyPolygon16(const wmf_Record& record) override;

private:
    std::vector<Point2<float>> ToDevice(std::span<const gfx_Point> points) const;
    void AddKind(std::uint8_t kind, std::span<const Point2<float>> points);
    void AddPoly(std::span<const gfx_Point> points, std::uint8_t kind, bool continuing);
    void AddPolygon(std::span<const gfx_Point> points);
    // The context's closed path as a path primitive; false when it holds no point.
    bool AddDevicePath();
    // Draws a shape into a path of its own and adds it as one element.
    template <typename Draw>
    void ShapeElement(bool filled, Draw draw);
    void TextElement(const wmf_Record& record, bool wide);
    void PolyRecord(const wmf_Record& record, bool small, std::uint8_t kind, bool continuing);
    void PolyPolyRecord(const wmf_Record& record, bool small, bool polygons);
    // The element of the primitives collected since the last one.
    void AddElement(bool filled, bool stroked);
    std::uint16_t ColorIndex(gfx_Color color, bool present);
    bool Finish();

    rep_GraphicObject* m_graphic = nullptr;
    bool m_windowsNt = true;
    gel_pcBuilder m_builder;
    std::vector<std::uint32_t> m_colors; // RGBA, red in the lowest byte
    double m_extent[2] = {0, 0};
    bool m_raster = false;
    bool m_unsupported = false;
    wmf_DebugTarget m_debug; // not fed by the conversion
};
