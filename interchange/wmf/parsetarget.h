// The base of the targets that receive the records of an enhanced metafile one by one.
#pragma once

#include "interchange/wmf/record.h"

// One handler per record type of the enhanced format, in the order of the type numbers (types 1
// to 68, then 70 to 97); every handler of the base does nothing, so a target overrides only the
// types it reads. Types 0, 69 and above 97 reach UnknownRecord.
class wmf_ParseTarget {
public:
    // Virtual because a target may be deleted through a pointer to this base.
    virtual ~wmf_ParseTarget() = default;

    // Asked after each record; false ends the enumeration.
    virtual bool ContinueParsing() { return true; }
    // Calls the handler of the record's type; nothing for a missing record.
    virtual void HandleRecord(const wmf_Record& record);

    // Type 1. A handler's type is its place in the list: PolyBezier is 2, SetWindowExtEx 9.
    // wmf_PlayTarget sizes its object table in this handler, so the records that create or select
    // objects rely on it having run before them.
    virtual void Header(const wmf_Record& record);
    virtual void PolyBezier(const wmf_Record& record);
    virtual void Polygon(const wmf_Record& record);
    virtual void Polyline(const wmf_Record& record);
    virtual void PolyBezierTo(const wmf_Record& record);
    virtual void PolylineTo(const wmf_Record& record);
    virtual void PolyPolyline(const wmf_Record& record);
    virtual void PolyPolygon(const wmf_Record& record);
    // Types 9 to 12 set the page mapping. Their order matters to wmf_PlayTarget: there the
    // viewport follows the window until the first viewport record arrives.
    virtual void SetWindowExtEx(const wmf_Record& record);
    virtual void SetWindowOrgEx(const wmf_Record& record);
    virtual void SetViewportExtEx(const wmf_Record& record);
    virtual void SetViewportOrgEx(const wmf_Record& record);
    virtual void SetBrushOrgEx(const wmf_Record& record);
    virtual void Eof(const wmf_Record& record);
    virtual void SetPixelV(const wmf_Record& record);
    virtual void SetMapperFlags(const wmf_Record& record);
    virtual void SetMapMode(const wmf_Record& record);
    virtual void SetBkMode(const wmf_Record& record);
    virtual void SetPolyFillMode(const wmf_Record& record);
    virtual void SetRop2(const wmf_Record& record);
    virtual void SetStretchBltMode(const wmf_Record& record);
    virtual void SetTextAlign(const wmf_Record& record);
    virtual void SetColorAdjustment(const wmf_Record& record);
    virtual void SetTextColor(const wmf_Record& record);
    virtual void SetBkColor(const wmf_Record& record);
    virtual void OffsetClipRgn(const wmf_Record& record);
    virtual void MoveToEx(const wmf_Record& record);
    virtual void SetMetaRgn(const wmf_Record& record);
    virtual void ExcludeClipRect(const wmf_Record& record);
    virtual void IntersectClipRect(const wmf_Record& record);
    virtual void ScaleViewportExtEx(const wmf_Record& record);
    virtual void ScaleWindowExtEx(const wmf_Record& record);
    // SaveDC and RestoreDC work as a stack. RestoreDC carries a signed level at offset 8, where a
    // negative value counts back from the newest save, so -1 undoes the last one.
    virtual void SaveDC(const wmf_Record& record);
    virtual void RestoreDC(const wmf_Record& record);
    virtual void SetWorldTransform(const wmf_Record& record);
    virtual void ModifyWorldTransform(const wmf_Record& record);
    // Carries a table index at offset 8, or a stock object number when the top bit is set. The
    // records that create objects name the slot to fill at the same offset.
    virtual void SelectObject(const wmf_Record& record);
    virtual void CreatePen(const wmf_Record& record);
    virtual void CreateBrushIndirect(const wmf_Record& record);
    virtual void DeleteObject(const wmf_Record& record);
    virtual void AngleArc(const wmf_Record& record);
    virtual void Ellipse(const wmf_Record& record);
    virtual void Rectangle(const wmf_Record& record);
    virtual void RoundRect(const wmf_Record& record);
    virtual void Arc(const wmf_Record& record);
    virtual void Chord(const wmf_Record& record);
    virtual void Pie(const wmf_Record& record);
    virtual void SelectPalette(const wmf_Record& record);
    virtual void CreatePalette(const wmf_Record& record);
    virtual void SetPaletteEntries(const wmf_Record& record);
    virtual void ResizePalette(const wmf_Record& record);
    virtual void RealizePalette(const wmf_Record& record);
    virtual void ExtFloodFill(const wmf_Record& record);
    virtual void LineTo(const wmf_Record& record);
    virtual void ArcTo(const wmf_Record& record);
    virtual void PolyDraw(const wmf_Record& record);
    virtual void SetArcDirection(const wmf_Record& record);
    virtual void SetMiterLimit(const wmf_Record& record);
    // From here to EndPath, drawing records add to a path instead of painting, and types 62 to 64
    // then paint it. A target that draws text by means of its own path has to know when one is
    // open, as wmf_PlayTarget does with m_inPath.
    virtual void BeginPath(const wmf_Record& record);
    virtual void EndPath(const wmf_Record& record);
    virtual void CloseFigure(const wmf_Record& record);
    virtual void FillPath(const wmf_Record& record);
    virtual void StrokeAndFillPath(const wmf_Record& record);
    virtual void StrokePath(const wmf_Record& record);
    virtual void FlattenPath(const wmf_Record& record);
    virtual void WidenPath(const wmf_Record& record);
    virtual void SelectClipPath(const wmf_Record& record);
    virtual void AbortPath(const wmf_Record& record);
    // Type 70, as 69 has no handler. Counting down the list therefore has to skip one number from
    // here on: BitBlt, six places further, is 76.
    virtual void GdiComment(const wmf_Record& record);
    virtual void FillRgn(const wmf_Record& record);
    virtual void FrameRgn(const wmf_Record& record);
    virtual void InvertRgn(const wmf_Record& record);
    virtual void PaintRgn(const wmf_Record& record);
    virtual void ExtSelectClipRgn(const wmf_Record& record);
    virtual void BitBlt(const wmf_Record& record);
    virtual void StretchBlt(const wmf_Record& record);
    virtual void MaskBlt(const wmf_Record& record);
    virtual void PlgBlt(const wmf_Record& record);
    virtual void SetDIBitsToDevice(const wmf_Record& record);
    // The bitmap header and the pixels lie inside the record, each found by an offset from the
    // record's start and a size, so a handler has to check both pairs against the record before
    // reading.
    virtual void StretchDIBits(const wmf_Record& record);
    virtual void ExtCreateFontIndirectW(const wmf_Record& record);
    // ExtTextOutA holds its string in 8-bit characters and ExtTextOutW in UTF-16 units; the fields
    // around the string are laid out alike.
    virtual void ExtTextOutA(const wmf_Record& record);
    virtual void ExtTextOutW(const wmf_Record& record);
    // Types 85 to 92 repeat earlier drawing records with signed 16-bit coordinates, so a point
    // takes 4 bytes instead of 8. The counts before the points stay 32 bits wide.
    virtual void PolyBezier16(const wmf_Record& record);
    virtual void Polygon16(const wmf_Record& record);
    virtual void Polyline16(const wmf_Record& record);
    virtual void PolyBezierTo16(const wmf_Record& record);
    virtual void PolylineTo16(const wmf_Record& record);
    virtual void PolyPolyline16(const wmf_Record& record);
    virtual void PolyPolygon16(const wmf_Record& record);
    virtual void PolyDraw16(const wmf_Record& record);
    // Types 93 to 95 create objects like types 38 and 39 do, and share their numbering of slots.
    virtual void CreateMonoBrush(const wmf_Record& record);
    virtual void CreateDIBPatternBrushPt(const wmf_Record& record);
    virtual void ExtCreatePen(const wmf_Record& record);
    virtual void PolyTextOutA(const wmf_Record& record);
    virtual void PolyTextOutW(const wmf_Record& record);
    virtual void UnknownRecord(const wmf_Record& record);
};
