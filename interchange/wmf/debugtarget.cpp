// The readable trace of metafile records.
#include "interchange/wmf/debugtarget.h"

#include "core/dia/logger.h"
#include "core/typ/format.h"
#include "platform/os/codepage.h"

#include <algorithm>
#include <ostream>

namespace {

// Formats metafile records as text for a stream or the logger's trace sink. HandleRecord starts
// m_line with the type's name, lets the base class pass the record to its handler if details are
// wanted, then hands the finished text to Write. The handlers only append to m_line, so they yield
// output only as part of a HandleRecord call. Details need the general switch and, for types up to
// 120, the type's own flag. In this table the position is the record type, so an entry moved or
// left out would misname the types after it.
constexpr std::string_view kRecordNames[wmf_DebugTarget::kNameCount] = {
    "Empty", "HEADER", "POLYBEZIER", "POLYGON", "POLYLINE", "POLYBEZIERTO", "POLYLINETO",
    "POLYPOLYLINE", "POLYPOLYGON", "SETWINDOWEXTEX", "SETWINDOWORGEX", "SETVIEWPORTEXTEX",
    "SETVIEWPORTORGEX", "SETBRUSHORGEX", "EOF", "SETPIXELV", "SETMAPPERFLAGS", "SETMAPMODE",
    "SETBKMODE", "SETPOLYFILLMODE", "SETROP2", "SETSTRETCHBLTMODE", "SETTEXTALIGN",
    "SETCOLORADJUSTMENT", "SETTEXTCOLOR", "SETBKCOLOR", "OFFSETCLIPRGN", "MOVETOEX",
    "SETMETARGN", "EXCLUDECLIPRECT", "INTERSECTCLIPRECT", "SCALEVIEWPORTEXTEX",
    "SCALEWINDOWEXTEX", "SAVEDC", "RESTOREDC", "SETWORLDTRANSFORM", "MODIFYWORLDTRANSFORM",
    "SELECTOBJECT", "CREATEPEN", "CREATEBRUSHINDIRECT", "DELETEOBJECT", "ANGLEARC", "ELLIPSE",
    "RECTANGLE", "ROUNDRECT", "ARC", "CHORD", "PIE", "SELECTPALETTE", "CREATEPALETTE",
    "SETPALETTEENTRIES", "RESIZEPALETTE", "REALIZEPALETTE", "EXTFLOODFILL", "LINETO", "ARCTO",
    "POLYDRAW", "SETARCDIRECTION", "SETMITERLIMIT", "BEGINPATH", "ENDPATH", "CLOSEFIGURE",
    "FILLPATH", "STROKEANDFILLPATH", "STROKEPATH", "FLATTENPATH", "WIDENPATH", "SELECTCLIPPATH",
    "ABORTPATH", "RESERVED_69", "GDICOMMENT", "FILLRGN", "FRAMERGN", "INVERTRGN", "PAINTRGN",
    "EXTSELECTCLIPRGN", "BITBLT", "STRETCHBLT", "MASKBLT", "PLGBLT", "SETDIBITSTODEVICE",
    "STRETCHDIBITS", "EXTCREATEFONTINDIRECTW", "EXTTEXTOUTA", "EXTTEXTOUTW", "POLYBEZIER16",
    "POLYGON16", "POLYLINE16", "POLYBEZIERTO16", "POLYLINETO16", "POLYPOLYLINE16",
    "POLYPOLYGON16", "POLYDRAW16", "CREATEMONOBRUSH", "CREATEDIBPATTERNBRUSHPT", "EXTCREATEPEN",
    "POLYTEXTOUTA", "POLYTEXTOUTW", "SETICMMODE", "CREATECOLORSPACE", "SETCOLORSPACE",
    "DELETECOLORSPACE", "GLSRECORD", "GLSBOUNDEDRECORD", "PIXELFORMAT", "DRAWESCAPE",
    "EXTESCAPE", "RESERVED_107", "SMALLTEXTOUT", "FORCEUFIMAPPING", "NAMEDESCAPE",
    "COLORCORRECTPALETTE", "SETICMPROFILEA", "SETICMPROFILEW", "ALPHABLEND", "SETLAYOUT",
    "TRANSPARENTBLT", "RESERVED_117", "GRADIENTFILL", "SETLINKEDUFIS", "SETTEXTJUSTIFICATION",
};

// Map modes count from 1, so NameOf is given first = 1: mode 8 reads entry 7, MM_ANISOTROPIC, and
// 0 gives UNKNOWN. The fill, background and mix modes below count from 1 too.
constexpr std::string_view kMapModes[] = {"MM_TEXT", "MM_LOMETRIC", "MM_HIMETRIC", "MM_LOENGLISH",
                                          "MM_HIENGLISH", "MM_TWIPS", "MM_ISOTROPIC", "MM_ANISOTROPIC"};
constexpr std::string_view kFillModes[] = {"ALTERNATE", "WINDING"};
constexpr std::string_view kBkModes[] = {"TRANSPARENT", "OPAQUE"};
constexpr std::string_view kMixModes[] = {
    "R2_BLACK", "R2_NOTMERGEPEN", "R2_MASKNOTPEN", "R2_NOTCOPYPEN", "R2_MASKPENNOT", "R2_NOT",
    "R2_XORPEN", "R2_NOTMASKPEN", "R2_MASKPEN", "R2_NOTXORPEN", "R2_NOP", "R2_MERGENOTPEN",
    "R2_COPYPEN", "R2_MERGEPENNOT", "R2_MERGEPEN", "R2_WHITE"};
// Brush styles count from 0, like the hatches, pen styles and stock objects, so the stored value
// is itself the table position.
constexpr std::string_view kBrushStyles[] = {
    "BS_SOLID", "BS_NULL", "BS_HATCHED", "BS_PATTERN", "BS_INDEXED", "BS_DIBPATTERN",
    "BS_DIBPATTERNPT", "BS_PATTERN8X8", "BS_DIBPATTERN8X8"};
constexpr std::string_view kHatches[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL",
                                         "HS_BDIAGONAL", "HS_CROSS", "HS_DIAGCROSS"};
constexpr std::string_view kPenStyles[] = {"PS_SOLID", "PS_DASH", "PS_DOT", "PS_DASHDOT",
                                           "PS_DASHDOTDOT", "PS_NULL", "PS_INSIDEFRAME"};
// No stock object has the number 9; the filler entry keeps the fonts from 10 on in their places.
constexpr std::string_view kStockObjects[] = {
    "WHITE_BRUSH", "LTGRAY_BRUSH", "GRAY_BRUSH", "DKGRAY_BRUSH", "BLACK_BRUSH", "NULL_BRUSH",
    "WHITE_PEN", "BLACK_PEN", "NULL_PEN", "UNKNOWN", "OEM_FIXED_FONT", "ANSI_FIXED_FONT",
    "ANSI_VAR_FONT", "SYSTEM_FONT", "DEVICE_DEFAULT_FONT", "DEFAULT_PALETTE"};

constexpr std::uint32_t kStockFlag = 0x80000000;
// An extended pen packs its cap, join and pen type above these four bits: a style of 0x00010201
// leaves 1, PS_DASH.
constexpr std::uint32_t kPenStyleMask = 0x0000000F;

// names[value - first], "UNKNOWN" outside the table.
template <std::size_t N>
std::string_view NameOf(const std::string_view (&names)[N], std::uint32_t value, std::uint32_t first) {
    // The value comes straight from a record and may be anything, so both ends are tested: with
    // the two fill modes counted from 1, both 0 and 3 give UNKNOWN.
    if (value < first || value - first >= N)
        return "UNKNOWN";
    return names[value - first];
}

// Red is in the lowest byte: 0x000080FF prints R 255, G 128, B 0, A 0.
typ_String ColourText(std::uint32_t colour) {
    return typ_Format("R(%3d) G(%3d) B(%3d) A(%3d)", {static_cast<int>(colour & 0xFF),
                                                      static_cast<int>(colour >> 8 & 0xFF),
                                                      static_cast<int>(colour >> 16 & 0xFF),
                                                      static_cast<int>(colour >> 24)});
}

// A point size of 4 means two signed 16-bit coordinates, y two bytes after x; any other size is
// read as two signed 32-bit ones. The pattern must take exactly two integers.
typ_String PointText(std::string_view pattern, const wmf_Record& record, std::size_t offset,
                     std::size_t pointSize) {
    if (pointSize == 4)
        return typ_Format(pattern, {static_cast<int>(record.I16(offset)), static_cast<int>(record.I16(offset + 2))});
    return typ_Format(pattern, {record.I32(offset), record.I32(offset + 4)});
}

} // namespace

// The details flags stay off here, so SetDetails alone adds no fields to types up to 120 until
// SetDetailsFlag is called for them.
wmf_DebugTarget::wmf_DebugTarget() {
    for (std::size_t i = 0; i < kNameCount; ++i)
        m_entries[i].name = kRecordNames[i];
}

void wmf_DebugTarget::SetDetailsFlag(std::uint32_t type, bool on) {
    if (type < kNameCount)
        m_entries[type].details = on;
}

std::string_view wmf_DebugTarget::GetRecordName(std::uint32_t type) {
    return type < kNameCount ? kRecordNames[type] : "UNKNOWN";
}

void wmf_DebugTarget::HandleRecord(const wmf_Record& record) {
    // An invalid record leaves no trace at all, not even a name.
    if (!record.IsValid())
        return;
    const std::uint32_t type = record.GetType();
    m_line = GetRecordName(type);
    // A type above 120 has no entry in m_entries; for it the general switch alone decides.
    const bool flagged = type < kNameCount ? m_entries[type].details : true;
    // The qualified call runs the base class's dispatch, which comes back through the virtual
    // handlers; unqualified, it would call this method again without end.
    if (flagged && m_details)
        wmf_ParseTarget::HandleRecord(record);
    // The handlers begin each of their lines with a newline instead of ending it, so the closing
    // newline is added here, with or without details.
    m_line += '\n';
    Write(m_line);
    m_line.clear();
}

// An attached stream takes the text alone; with neither a stream nor a trace sink the text is
// dropped.
void wmf_DebugTarget::Write(std::string_view text) {
    if (m_stream) {
        *m_stream << text;
        return;
    }
    if (dia_Log* sink = dia_DiagnosticLogger::Instance().GetTraceSink()) {
        if (!text.empty() && text.back() == '\n')
            text.remove_suffix(1); // the sink ends each line itself
        // Only the last newline is gone, so a record with details stays one message of several
        // lines.
        sink->Write(dia_DiagnosticMessage(typ_String(text), sink->GetLevel()));
    }
}

void wmf_DebugTarget::Header(const wmf_Record& record) {
    Add(typ_Format("\n\tFile Size   : %6d", {record.U32(48)}));
    Add(typ_Format("\n\tRecord Count: %6d", {record.U32(52)}));
    // The handle count is a 16-bit field, unlike its neighbours.
    Add(typ_Format("\n\tHandle Count: %6d", {static_cast<int>(record.U16(56))}));
    Add(typ_Format("\n\tPal Entries : %6d", {record.U32(68)}));
}

void wmf_DebugTarget::Points(const wmf_Record& record, std::size_t pointSize) {
    // The count is capped by the record's length so that a huge value cannot keep the loop
    // running: 100 bytes allow at most 12 points of 8 bytes. The exact fit is what IsPointList
    // tests when a file is split.
    const std::uint64_t count = std::min<std::uint64_t>(record.U32(24), record.GetBytes().size() / pointSize);
    for (std::uint64_t i = 0; i < count; ++i)
        Add(PointText("\n\t<%5d,%5d>", record, 28 + i * pointSize, pointSize));
}

void wmf_DebugTarget::PolyPoints(const wmf_Record& record, std::size_t pointSize) {
    const std::uint32_t polys = std::min<std::uint64_t>(record.U32(24), record.GetBytes().size() / 4);
    // The points of all polygons follow the array of counts without gaps, so this offset runs on
    // from one polygon to the next. With counts 3 and 2 and 8-byte points, the first starts at 32
    // + 2 * 4 = 40 and the second at 64.
    std::size_t offset = 32 + std::size_t{polys} * 4;
    for (std::uint32_t poly = 0; poly < polys; ++poly) {
        Add(typ_Format("\n\tPoly %3d:", {poly}));
        const std::uint64_t count = std::min<std::uint64_t>(record.U32(32 + std::size_t{poly} * 4),
                                                            record.GetBytes().size() / pointSize);
        for (std::uint64_t i = 0; i < count; ++i, offset += pointSize)
            Add(PointText("\n\t\t<%5d,%5d>", record, offset, pointSize));
    }
}

// Serves extents, origins, moves and line ends alike, since each stores two 32-bit values right
// after the type and size fields.
void wmf_DebugTarget::OnePoint(const wmf_Record& record) {
    Add(PointText("\n\t<%5d,%5d>", record, 8, 8));
}

void wmf_DebugTarget::SetMapMode(const wmf_Record& record) {
    Add(typ_Format("\n\tMode  : %s", {NameOf(kMapModes, record.U32(8), 1)}));
}

void wmf_DebugTarget::SetBkMode(const wmf_Record& record) {
    Add(typ_Format("\n\tMode  : %s", {NameOf(kBkModes, record.U32(8), 1)}));
}

void wmf_DebugTarget::SetPolyFillMode(const wmf_Record& record) {
    Add(typ_Format("\n\tMode  : %s", {NameOf(kFillModes, record.U32(8), 1)}));
}

void wmf_DebugTarget::SetRop2(const wmf_Record& record) {
    Add(typ_Format("\n\tMode  : %s", {NameOf(kMixModes, record.U32(8), 1)}));
}

void wmf_DebugTarget::SetTextColor(const wmf_Record& record) {
    Add(typ_Format("\n\tColor : %s", {ColourText(record.U32(8))}));
}

void wmf_DebugTarget::SetBkColor(const wmf_Record& record) {
    Add(typ_Format("\n\tColor : %s", {ColourText(record.U32(8))}));
}

// A stock object carries the high bit; its low bits give the object.
void wmf_DebugTarget::ObjectIndex(const wmf_Record& record) {
    // For example, 0x80000005 prints the stock object NULL_BRUSH, while 3 prints the index 3 of an
    // object the file created.
    const std::uint32_t index = record.U32(8);
    if (index & kStockFlag)
        Add(typ_Format("\n\tStock : %s", {NameOf(kStockObjects, index & ~kStockFlag, 0)}));
    else
        Add(typ_Format("\n\tIndex : %3d", {index}));
}

void wmf_DebugTarget::CreatePen(const wmf_Record& record) {
    Add(typ_Format("\n\tIndex : %3d", {record.U32(8)}));
    Add(typ_Format("\n\tStyle : %s", {NameOf(kPenStyles, record.U32(12), 0)}));
    Add(typ_Format("\n\tWidth : %3d", {record.I32(16)}));
    // The colour is at 24, not 20, because the width is stored as a point whose y value is not
    // printed.
    Add(typ_Format("\n\tColor : %s", {ColourText(record.U32(24))}));
}

void wmf_DebugTarget::CreateBrushIndirect(const wmf_Record& record) {
    Add(typ_Format("\n\tIndex : %3d", {record.U32(8)}));
    Add(typ_Format("\n\tStyle : %s", {NameOf(kBrushStyles, record.U32(12), 0)}));
    Add(typ_Format("\n\tColor : %s", {ColourText(record.U32(16))}));
    // Printed whatever the style is, though the field names a hatch only for BS_HATCHED.
    Add(typ_Format("\n\tHatch : %3s", {NameOf(kHatches, record.U32(20), 0)}));
}

// The pen's own fields start at 28, since 12 to 27 hold the offsets and sizes of two optional
// blocks, which are not printed.
void wmf_DebugTarget::ExtCreatePen(const wmf_Record& record) {
    Add(typ_Format("\n\tIndex     : %3d", {record.U32(8)}));
    Add(typ_Format("\n\tPen-Style : %s", {NameOf(kPenStyles, record.U32(28) & kPenStyleMask, 0)}));
    Add(typ_Format("\n\tPen-Width : %3d", {record.U32(32)}));
    Add(typ_Format("\n\tBR-Style  : %s", {NameOf(kBrushStyles, record.U32(36), 0)}));
    Add(typ_Format("\n\tBR-Color  : %s", {ColourText(record.U32(40))}));
    Add(typ_Format("\n\tBR-Hatch  : %3s", {NameOf(kHatches, record.U32(44), 0)}));
}

// The text block at block; its characters were checked against the record when it was read.
void wmf_DebugTarget::Text(const wmf_Record& record, std::size_t block, std::size_t charSize) {
    const std::uint64_t chars = std::min<std::uint64_t>(record.U32(block + 8), record.GetBytes().size());
    // The offset counts from the start of the record, not of the text block, so several blocks of
    // one record can share this method.
    const std::size_t offset = record.U32(block + 12);
    typ_String text;
    if (charSize == 1) {
        for (std::uint64_t i = 0; i < chars; ++i)
            text.push_back(static_cast<char>(record.U8(offset + i)));
    } else {
        std::u16string wide;
        for (std::uint64_t i = 0; i < chars; ++i)
            wide.push_back(static_cast<char16_t>(record.U16(offset + 2 * i)));
        // The trace is made of single-byte strings, so UTF-16 text is converted to code page 1252
        // as a whole, after all its units are collected.
        text = os_Utf16ToCp1252(wide);
    }
    Add(typ_Format("\n\tText  : %s", {text}));
}

void wmf_DebugTarget::ExtTextOutA(const wmf_Record& record) {
    Text(record, kWmfTextOffset, 1);
}

void wmf_DebugTarget::ExtTextOutW(const wmf_Record& record) {
    Text(record, kWmfTextOffset, 2);
}

// The number of strings is at 36 and their text blocks follow from 40, one directly after the
// other; each is printed on a Text line of its own. The wide form differs only in its character
// size.
void wmf_DebugTarget::PolyTextOutA(const wmf_Record& record) {
    const std::uint64_t strings = std::min<std::uint64_t>(record.U32(36), record.GetBytes().size() / kWmfTextBlockSize);
    for (std::uint64_t i = 0; i < strings; ++i)
        Text(record, 40 + i * kWmfTextBlockSize, 1);
}

void wmf_DebugTarget::PolyTextOutW(const wmf_Record& record) {
    const std::uint64_t strings = std::min<std::uint64_t>(record.U32(36), record.GetBytes().size() / kWmfTextBlockSize);
    for (std::uint64_t i = 0; i < strings; ++i)
        Text(record, 40 + i * kWmfTextBlockSize, 2);
}

void wmf_DebugTarget::UnknownRecord(const wmf_Record& record) {
    // The number is needed here because a type above 120 has only UNKNOWN as its name.
    Add(typ_Format("\n\tType: %5d\n\tSize: %5d", {record.GetType(), record.GetSize()}));
}
