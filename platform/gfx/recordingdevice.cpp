/*
 * Writes each drawing or state call below as one line of text and then passes it unchanged to a
 * target device. The target is either an image device made here or a context supplied by the
 * caller. Because the line is added before the call goes on, the log also holds calls that the
 * target refuses, and it says nothing of their results. The helpers at the top fix the spelling of
 * the lines, so a change to one of them alters the text of every call that uses it.
 */
#include "platform/gfx/recordingdevice.h"

#include "platform/gfx/cairodevice.h"

#include <cstdio>
#include <sstream>

namespace {

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name. A value outside the enumeration falls through to the question mark.
const char* Name(gfx_PenStyle style) {
    switch (style) {
    case gfx_PenStyle::Solid:
        return "Solid";
    case gfx_PenStyle::Dash:
        return "Dash";
    case gfx_PenStyle::Dot:
        return "Dot";
    case gfx_PenStyle::DashDot:
        return "DashDot";
    case gfx_PenStyle::DashDotDot:
        return "DashDotDot";
    case gfx_PenStyle::Null:
        return "Null";
    case gfx_PenStyle::InsideFrame:
        return "InsideFrame";
    }
    return "?";
}

const char* Name(gfx_BrushStyle style) {
    switch (style) {
    case gfx_BrushStyle::Solid:
        return "Solid";
    case gfx_BrushStyle::Null:
        return "Null";
    case gfx_BrushStyle::Hatched:
        return "Hatched";
    }
    return "?";
}

// The hatch name is logged with every brush, whatever its style.
const char* Name(gfx_HatchStyle hatch) {
    switch (hatch) {
    case gfx_HatchStyle::Horizontal:
        return "Horizontal";
    case gfx_HatchStyle::Vertical:
        return "Vertical";
    case gfx_HatchStyle::ForwardDiagonal:
        return "ForwardDiagonal";
    case gfx_HatchStyle::BackwardDiagonal:
        return "BackwardDiagonal";
    case gfx_HatchStyle::Cross:
        return "Cross";
    case gfx_HatchStyle::DiagonalCross:
        return "DiagonalCross";
    }
    return "?";
}

// Ordered by the numeric value of gfx_Rop2, starting at 1; the order must follow the enumeration.
constexpr const char* kRop2Names[] = {"Black",      "NotMergePen", "MaskNotPen", "NotCopyPen",
                                      "MaskPenNot", "Not",         "XorPen",     "NotMaskPen",
                                      "MaskPen",    "NotXorPen",   "Nop",        "MergeNotPen",
                                      "CopyPen",    "MergePenNot", "MergePen",   "White"};

std::string Name(gfx_Rop2 rop) {
    const int code = static_cast<int>(rop);
    // Code 13 picks index 12, CopyPen. A code outside 1 to 16 is logged as its number, so it stays
    // visible in the log and never indexes past the table.
    return code >= 1 && code <= 16 ? kRop2Names[code - 1] : std::to_string(code);
}

const char* Name(gfx_CombineMode mode) {
    switch (mode) {
    case gfx_CombineMode::And:
        return "And";
    case gfx_CombineMode::Or:
        return "Or";
    case gfx_CombineMode::Xor:
        return "Xor";
    case gfx_CombineMode::Diff:
        return "Diff";
    case gfx_CombineMode::Copy:
        return "Copy";
    }
    return "?";
}

const char* Name(gfx_ModifyMode mode) {
    switch (mode) {
    case gfx_ModifyMode::Identity:
        return "Identity";
    case gfx_ModifyMode::LeftMultiply:
        return "LeftMultiply";
    case gfx_ModifyMode::RightMultiply:
        return "RightMultiply";
    }
    return "?";
}

// Also indexed by code - 1, so the entries must keep the numeric order of gfx_MapMode.
constexpr const char* kMapModeNames[] = {"Text",      "LoMetric",  "HiMetric",  "LoEnglish",
                                          "HiEnglish", "Twips",     "Isotropic", "Anisotropic"};

std::string Name(gfx_MapMode mode) {
    const int code = static_cast<int>(mode);
    // Code 8 gives Anisotropic; 0 or 9 would be logged as a plain number. That number is built at
    // run time, which is why this overload returns a std::string and not a pointer to a literal.
    return code >= 1 && code <= 8 ? kMapModeNames[code - 1] : std::to_string(code);
}

// Shared by the origin and extent calls, so that they are all written alike: the call, x, then y.
std::string Pair(const char* call, gfx_Point p) {
    return std::string(call) + ' ' + std::to_string(p.x) + ' ' + std::to_string(p.y);
}

std::string Hex(gfx_Color c) {
    // Exactly enough for the hash sign, six digits and the terminating null. Red 255, green 128
    // and blue 0 give #FF8000.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

// Edges are logged as left, top, right, bottom, just as passed: neither sorted nor turned into a
// width and height.
std::string Rect(const char* call, const gfx_Rect& r) {
    std::ostringstream line;
    line << call << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom;
    return line.str();
}

// A stream writes six significant digits by default, so a third is logged as 0.333333. Transforms
// that differ only beyond that give the same line, though the target receives the full values.
std::string Matrix(const gfx_Transform& t) {
    std::ostringstream line;
    line << t.m11 << ' ' << t.m12 << ' ' << t.m21 << ' ' << t.m22 << ' ' << t.dx << ' ' << t.dy;
    return line.str();
}

} // namespace

// The target refers to the device held in m_own, so m_own has to be initialised first, which means
// it must be declared before m_target in the class.
gfx_RecordingDevice::gfx_RecordingDevice(int width, int height, gfx_Technology technology, int dpi)
    : m_own(gfx_CairoDevice::CreateImage(width, height, technology, dpi)), m_target(*m_own) {}

// Here m_own stays empty and the caller keeps ownership: the target must live as long as this
// recorder is used.
gfx_RecordingDevice::gfx_RecordingDevice(gfx_DeviceContext& target) : m_target(target) {}

// Defined here, after cairodevice.h is included, so that m_own is destroyed where its device type
// is complete.
gfx_RecordingDevice::~gfx_RecordingDevice() = default;

// Every line ends with a newline, the last one too; an empty log gives an empty string. The log
// itself is kept, so a later call returns the same lines plus any new ones.
std::string gfx_RecordingDevice::GetText() const {
    std::string text;
    for (const auto& line : m_log)
        text += line + '\n';
    return text;
}

// Two points give a line such as Polyline (1,2) (3,4). An empty span leaves just the call's name,
// which shows that the call was made without points.
void gfx_RecordingDevice::LogPoints(const char* call, std::span<const gfx_Point> points) {
    std::ostringstream line;
    line << call;
    for (const auto& p : points)
        line << " (" << p.x << ',' << p.y << ')';
    m_log.push_back(line.str());
}

gfx_Point gfx_RecordingDevice::MoveTo(gfx_Point p) {
    // Coordinates are logged as the caller gave them, before any mapping or transform of the
    // target.
    m_log.push_back("MoveTo " + std::to_string(p.x) + ' ' + std::to_string(p.y));
    // The previous position comes from the target; the recorder does not track one of its own.
    return m_target.MoveTo(p);
}

bool gfx_RecordingDevice::LineTo(gfx_Point p) {
    m_log.push_back("LineTo " + std::to_string(p.x) + ' ' + std::to_string(p.y));
    return m_target.LineTo(p);
}

bool gfx_RecordingDevice::Polyline(std::span<const gfx_Point> points) {
    LogPoints("Polyline", points);
    return m_target.Polyline(points);
}

bool gfx_RecordingDevice::PolylineTo(std::span<const gfx_Point> points) {
    LogPoints("PolylineTo", points);
    return m_target.PolylineTo(points);
}

bool gfx_RecordingDevice::PolyBezier(std::span<const gfx_Point> points) {
    LogPoints("PolyBezier", points);
    return m_target.PolyBezier(points);
}

bool gfx_RecordingDevice::PolyBezierTo(std::span<const gfx_Point> points) {
    LogPoints("PolyBezierTo", points);
    return m_target.PolyBezierTo(points);
}

bool gfx_RecordingDevice::Polygon(std::span<const gfx_Point> points) {
    LogPoints("Polygon", points);
    return m_target.Polygon(points);
}

bool gfx_RecordingDevice::Rectangle(const gfx_Rect& rect) {
    m_log.push_back(Rect("Rectangle", rect));
    return m_target.Rectangle(rect);
}

namespace {

// Writes the box first, then the start and end points: a box of 0 0 10 20 with start (5,0) and end
// (0,10) gives Arc 0 0 10 20 5 0 0 10.
std::string ArcLine(const char* call, const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return Rect(call, box) + ' ' + std::to_string(start.x) + ' ' + std::to_string(start.y) + ' ' +
           std::to_string(end.x) + ' ' + std::to_string(end.y);
}

} // namespace

bool gfx_RecordingDevice::Arc(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    m_log.push_back(ArcLine("Arc", box, start, end));
    return m_target.Arc(box, start, end);
}

bool gfx_RecordingDevice::Chord(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    m_log.push_back(ArcLine("Chord", box, start, end));
    return m_target.Chord(box, start, end);
}

bool gfx_RecordingDevice::Pie(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    m_log.push_back(ArcLine("Pie", box, start, end));
    return m_target.Pie(box, start, end);
}

bool gfx_RecordingDevice::AngleArc(gfx_Point centre, std::uint32_t radius, float startAngle,
                                   float sweepAngle) {
    // A stream and not std::to_string, which would write an angle of 45 as 45.000000; here it is
    // logged as 45.
    std::ostringstream line;
    line << "AngleArc " << centre.x << ' ' << centre.y << ' ' << radius << ' ' << startAngle << ' '
         << sweepAngle;
    m_log.push_back(line.str());
    return m_target.AngleArc(centre, radius, startAngle, sweepAngle);
}

bool gfx_RecordingDevice::RoundRect(const gfx_Rect& box, std::int32_t cornerWidth,
                                    std::int32_t cornerHeight) {
    // The corner sizes follow the box as given, without being limited to its size.
    m_log.push_back(Rect("RoundRect", box) + ' ' + std::to_string(cornerWidth) + ' ' +
                    std::to_string(cornerHeight));
    return m_target.RoundRect(box, cornerWidth, cornerHeight);
}

bool gfx_RecordingDevice::Ellipse(const gfx_Rect& bounds) {
    m_log.push_back(Rect("Ellipse", bounds));
    return m_target.Ellipse(bounds);
}

gfx_FillMode gfx_RecordingDevice::SetPolyFillMode(gfx_FillMode mode) {
    // Every mode other than Winding is logged as Alternate.
    m_log.push_back(mode == gfx_FillMode::Winding ? "SetPolyFillMode Winding"
                                                  : "SetPolyFillMode Alternate");
    return m_target.SetPolyFillMode(mode);
}

// Whether a bracket is already open is for the target to judge. A second BeginPath in a row is
// logged and forwarded like the first.
bool gfx_RecordingDevice::BeginPath() {
    m_log.push_back("BeginPath");
    return m_target.BeginPath();
}

bool gfx_RecordingDevice::EndPath() {
    m_log.push_back("EndPath");
    return m_target.EndPath();
}

bool gfx_RecordingDevice::AbortPath() {
    m_log.push_back("AbortPath");
    return m_target.AbortPath();
}

bool gfx_RecordingDevice::CloseFigure() {
    m_log.push_back("CloseFigure");
    return m_target.CloseFigure();
}

// The log keeps only the call. The lines that result from the flattening exist in the target's
// path and are not written out.
bool gfx_RecordingDevice::FlattenPath() {
    m_log.push_back("FlattenPath");
    return m_target.FlattenPath();
}

bool gfx_RecordingDevice::WidenPath() {
    m_log.push_back("WidenPath");
    return m_target.WidenPath();
}

// The line carries no points. To see what was stroked, read back through the calls logged since
// BeginPath.
bool gfx_RecordingDevice::StrokePath() {
    m_log.push_back("StrokePath");
    return m_target.StrokePath();
}

bool gfx_RecordingDevice::FillPath() {
    m_log.push_back("FillPath");
    return m_target.FillPath();
}

bool gfx_RecordingDevice::StrokeAndFillPath() {
    m_log.push_back("StrokeAndFillPath");
    return m_target.StrokeAndFillPath();
}

gfx_Pen gfx_RecordingDevice::SelectPen(const gfx_Pen& pen) {
    // The std::string is needed because this Name returns a character pointer, and two pointers
    // cannot be added. A solid red pen of integer width 3 gives SelectPen Solid 3 #FF0000.
    m_log.push_back(std::string("SelectPen ") + Name(pen.style) + ' ' + std::to_string(pen.width) +
                    ' ' + Hex(pen.color));
    return m_target.SelectPen(pen);
}

gfx_Brush gfx_RecordingDevice::SelectBrush(const gfx_Brush& brush) {
    // Style, colour and hatch are written in that order, so two solid brushes that differ only in
    // their hatch still give different lines.
    m_log.push_back(std::string("SelectBrush ") + Name(brush.style) + ' ' + Hex(brush.color) + ' ' +
                    Name(brush.hatch));
    return m_target.SelectBrush(brush);
}

gfx_Rop2 gfx_RecordingDevice::SetROP2(gfx_Rop2 rop) {
    // Adding to a plain literal works here because the gfx_Rop2 overload of Name returns a
    // std::string.
    m_log.push_back("SetROP2 " + Name(rop));
    return m_target.SetROP2(rop);
}

bool gfx_RecordingDevice::SelectClipPath(gfx_CombineMode mode) {
    m_log.push_back(std::string("SelectClipPath ") + Name(mode));
    return m_target.SelectClipPath(mode);
}

bool gfx_RecordingDevice::ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) {
    const std::string call = std::string("ExtSelectClipRegion ") + Name(mode);
    // Only the bounding box is logged, so an L-shaped region and its full box give the same line.
    // A null region is written as none and passed on as null, leaving its meaning to the target.
    m_log.push_back(region ? Rect(call.c_str(), region->GetBox()) : call + " none");
    return m_target.ExtSelectClipRegion(region, mode);
}

int gfx_RecordingDevice::SaveDC() {
    // The level that the target returns is not logged; a reader has to match SaveDC and RestoreDC
    // lines by counting.
    m_log.push_back("SaveDC");
    return m_target.SaveDC();
}

bool gfx_RecordingDevice::RestoreDC(int level) {
    // The level is written as passed, including a negative one, and is not checked here.
    m_log.push_back("RestoreDC " + std::to_string(level));
    return m_target.RestoreDC(level);
}

bool gfx_RecordingDevice::SetWorldTransform(const gfx_Transform& transform) {
    m_log.push_back("SetWorldTransform " + Matrix(transform));
    return m_target.SetWorldTransform(transform);
}

bool gfx_RecordingDevice::ModifyWorldTransform(const gfx_Transform& transform,
                                               gfx_ModifyMode mode) {
    // The matrix is written for every mode, Identity included, so the line has the same fields in
    // each case.
    m_log.push_back(std::string("ModifyWorldTransform ") + Name(mode) + ' ' + Matrix(transform));
    return m_target.ModifyWorldTransform(transform, mode);
}

bool gfx_RecordingDevice::StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                                        const gfx_PixelView& bitmap, gfx_BlitOp op) {
    // The bitmap appears only by its size, so different pictures of equal size give the same line.
    // Drawing 16 by 8 pixels at (10,20) as 64 by 32 gives StretchBitmap 10 20 64 32 16x8 SrcCopy.
    std::ostringstream line;
    line << "StretchBitmap " << at.x << ' ' << at.y << ' ' << width << ' ' << height << ' '
         << bitmap.width << 'x' << bitmap.height << ' '
         << (op == gfx_BlitOp::SrcInvert ? "SrcInvert"
             : op == gfx_BlitOp::SrcAnd  ? "SrcAnd"
                                         : "SrcCopy");
    m_log.push_back(line.str());
    return m_target.StretchBitmap(at, width, height, bitmap, op);
}

gfx_MapMode gfx_RecordingDevice::SetMapMode(gfx_MapMode mode) {
    // Mapping calls matter when reading the log: the coordinates on later lines are logical ones,
    // which these calls place on the device.
    m_log.push_back("SetMapMode " + Name(mode));
    return m_target.SetMapMode(mode);
}

gfx_Point gfx_RecordingDevice::SetWindowOrg(gfx_Point origin) {
    m_log.push_back(Pair("SetWindowOrg", origin));
    return m_target.SetWindowOrg(origin);
}

gfx_Point gfx_RecordingDevice::SetViewportOrg(gfx_Point origin) {
    m_log.push_back(Pair("SetViewportOrg", origin));
    return m_target.SetViewportOrg(origin);
}

bool gfx_RecordingDevice::SetWindowExt(gfx_Point extent) {
    // Logged as requested; whether the target accepts the extent shows only in the returned value.
    m_log.push_back(Pair("SetWindowExt", extent));
    return m_target.SetWindowExt(extent);
}

bool gfx_RecordingDevice::SetViewportExt(gfx_Point extent) {
    m_log.push_back(Pair("SetViewportExt", extent));
    return m_target.SetViewportExt(extent);
}
