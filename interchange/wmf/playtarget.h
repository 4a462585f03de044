// Plays the records of an enhanced metafile onto a device context: modes, mapping, objects,
// paths, shapes, text as glyph outlines and device-independent bitmaps.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interchange/wmf/parsetarget.h"
#include "platform/fonts/logicalfont.h"
#include "platform/gfx/devicecontext.h"

// One entry of the object table.
struct wmf_Object {
    enum class Kind { None, Pen, Brush, Font, Palette, Unsupported };
    Kind kind = Kind::None;
    gfx_Pen pen;
    gfx_Brush brush;
    fnt_LogicalFont font;
};

// The object table is sized from the header's handle count, which is itself bounded by the
// number of records (no record can create more objects than there are records); an index outside
// it, or an empty entry, selects and deletes nothing. Points are read through the record's
// bounded reads, so a short record reads zeros rather than past its end.
class wmf_PlayTarget : public wmf_ParseTarget {
public:
    // The device must outlive the target.
    explicit wmf_PlayTarget(gfx_DeviceContext& dc);
    ~wmf_PlayTarget() override = default;

    // The number of records of the file to be played, the bound of the handle count.
    void SetRecordCount(std::size_t count) { m_recordCount = count; }
    // Places the picture on the device: device pixels of the metafile's own mapping are scaled
    // by scale and then moved by offset (per axis), through the world transform.
    void SetPlacement(double scaleX, double scaleY, double offsetX, double offsetY);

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
    void SetViewportExtEx(const wmf_Record& record) override;
    void SetViewportOrgEx(const wmf_Record& record) override;
    void SetMapMode(const wmf_Record& record) override;
    void SetPolyFillMode(const wmf_Record& record) override;
    void SetRop2(const wmf_Record& record) override;
    void SetTextAlign(const wmf_Record& record) override;
    void SetTextColor(const wmf_Record& record) override;
    void MoveToEx(const wmf_Record& record) override;
    void SaveDC(const wmf_Record& record) override;
    void RestoreDC(const wmf_Record& record) override;
    void SelectObject(const wmf_Record& record) override;
    void CreatePen(const wmf_Record& record) override;
    void CreateBrushIndirect(const wmf_Record& record) override;
    void DeleteObject(const wmf_Record& record) override;
    void AngleArc(const wmf_Record& record) override;
    void Ellipse(const wmf_Record& record) override;
    void Rectangle(const wmf_Record& record) override;
    void RoundRect(const wmf_Record& record) override;
    void Arc(const wmf_Record& record) override;
    void Chord(const wmf_Record& record) override;
    void Pie(const wmf_Record& record) override;
    void CreatePalette(const wmf_Record& record) override;
    void LineTo(const wmf_Record& record) override;
    void BeginPath(const wmf_Record& record) override;
    void EndPath(const wmf_Record& record) override;
    void CloseFigure(const wmf_Record& record) override;
    void FillPath(const wmf_Record& record) override;
    void StrokeAndFillPath(const wmf_Record& record) override;
    void StrokePath(const wmf_Record& record) override;
    void FlattenPath(const wmf_Record& record) override;
    void WidenPath(const wmf_Record& record) override;
    void AbortPath(const wmf_Record& record) override;
    void StretchDIBits(const wmf_Record& record) override;
    void ExtCreateFontIndirectW(const wmf_Record& record) override;
    void ExtTextOutA(const wmf_Record& record) override;
    void ExtTextOutW(const wmf_Record& record) override;
    void PolyBezier16(const wmf_Record& record) override;
    void Polygon16(const wmf_Record& record) override;
    void Polyline16(const wmf_Record& record) override;
    void PolyBezierTo16(const wmf_Record& record) override;
    void PolylineTo16(const wmf_Record& record) override;
    void PolyPolyline16(const wmf_Record& record) override;
    void PolyPolygon16(const wmf_Record& record) override;
    void CreateMonoBrush(const wmf_Record& record) override;
    void CreateDIBPatternBrushPt(const wmf_Record& record) override;
    void ExtCreatePen(const wmf_Record& record) override;

    // The points of a poly record (count at 24, points from 28; 16-bit pairs when small).
    static std::vector<gfx_Point> ReadPoints(const wmf_Record& record, bool small);
    // The figures of a poly-poly record: the points and the count of each figure.
    static void ReadPolyPoints(const wmf_Record& record, bool small,
                               std::vector<gfx_Point>& points, std::vector<std::uint32_t>& counts);
    static gfx_Rect ReadRect(const wmf_Record& record, std::size_t offset);
    static gfx_Point ReadPoint(const wmf_Record& record, std::size_t offset);
    // |v|, with the most negative value taken as the largest positive one.
    static std::int32_t Magnitude(std::int32_t v) { return v < 0 ? (v == INT32_MIN ? INT32_MAX : -v) : v; }
    static gfx_Color ReadColor(const wmf_Record& record, std::size_t offset);

protected:
    gfx_DeviceContext& Dc() { return m_dc; }
    const gfx_DeviceContext& Dc() const { return m_dc; }
    bool InPath() const { return m_inPath; }
    gfx_Color GetTextColor() const { return m_textColor; }
    // The table entry at an index; null outside the table.
    wmf_Object* Entry(std::uint32_t index);
    // Stores an object at the record's index (the field at 8); false outside the table.
    bool Store(const wmf_Record& record, const wmf_Object& object);
    // Adds the outline of a text record to the device's path bracket, which must be open.
    // False when the record holds no text or no face answers the font.
    bool AddTextOutline(const wmf_Record& record, bool wide);
    // The text of a record decoded to UTF-16, bounded by its record.
    static std::u16string ReadText(const wmf_Record& record, bool wide);
    // Draws a text record: its outline filled in the text colour.
    void DrawText(const wmf_Record& record, bool wide);
    // Resizes the object table for a handle count, bounded by the record count, and empties it.
    void ResetTable(std::uint32_t handles);
    // Sets the world transform that keeps the placement under the present page mapping.
    void UpdatePlacement();
    // Plays each figure of a poly-poly record as a polygon or a poly-line.
    void PlayPolyPoly(const wmf_Record& record, bool small, bool polygons);
    // Ends the viewport's following of the window once the metafile sets a viewport.
    void FollowWindowNoMore();

private:
    gfx_DeviceContext& m_dc;
    std::vector<wmf_Object> m_table;
    std::size_t m_recordCount = 0;
    bool m_inPath = false;
    gfx_Color m_textColor{};
    std::uint32_t m_textAlign = 0;
    fnt_LogicalFont m_font;
    bool m_viewportSet = false; // the metafile set a viewport extent or origin
    bool m_placed = false;
    double m_scale[2] = {1, 1};
    double m_offset[2] = {0, 0};
};
