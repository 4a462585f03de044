// A parse target that writes a readable trace of the records it receives.
#pragma once

#include <array>
#include <iosfwd>
#include <string_view>

#include "core/typ/string.h"
#include "interchange/wmf/parsetarget.h"

// Writes each record's type name and, where both the type's details flag and the details
// switch are on, the fields of the record, one record per line. The text goes to the attached
// stream, else to the logger's trace sink.
class wmf_DebugTarget : public wmf_ParseTarget {
public:
    static constexpr std::size_t kNameCount = 121; // record types 0 to 120

    wmf_DebugTarget();

    // The stream the trace goes to; null restores the trace sink. Not owned; it must outlive
    // the writes.
    void AttachStream(std::ostream* stream) { m_stream = stream; }
    void SetDetails(bool on) { m_details = on; }
    // For a type of 0 to 120; other types are ignored.
    void SetDetailsFlag(std::uint32_t type, bool on);
    // The name of the type without the common prefix; "UNKNOWN" above 120.
    static std::string_view GetRecordName(std::uint32_t type);

    void HandleRecord(const wmf_Record& record) override;

    void Header(const wmf_Record& record) override;
    void PolyBezier(const wmf_Record& record) override { Points(record, 8); }
    void Polygon(const wmf_Record& record) override { Points(record, 8); }
    void Polyline(const wmf_Record& record) override { Points(record, 8); }
    void PolyBezierTo(const wmf_Record& record) override { Points(record, 8); }
    void PolylineTo(const wmf_Record& record) override { Points(record, 8); }
    void PolyPolyline(const wmf_Record& record) override { PolyPoints(record, 8); }
    void PolyPolygon(const wmf_Record& record) override { PolyPoints(record, 8); }
    void SetWindowExtEx(const wmf_Record& record) override { OnePoint(record); }
    void SetWindowOrgEx(const wmf_Record& record) override { OnePoint(record); }
    void SetViewportExtEx(const wmf_Record& record) override { OnePoint(record); }
    void SetViewportOrgEx(const wmf_Record& record) override { OnePoint(record); }
    void SetMapMode(const wmf_Record& record) override;
    void SetBkMode(const wmf_Record& record) override;
    void SetPolyFillMode(const wmf_Record& record) override;
    void SetRop2(const wmf_Record& record) override;
    void SetTextColor(const wmf_Record& record) override;
    void SetBkColor(const wmf_Record& record) override;
    void MoveToEx(const wmf_Record& record) override { OnePoint(record); }
    void SelectObject(const wmf_Record& record) override { ObjectIndex(record); }
    void CreatePen(const wmf_Record& record) override;
    void CreateBrushIndirect(const wmf_Record& record) override;
    void DeleteObject(const wmf_Record& record) override { ObjectIndex(record); }
    void LineTo(const wmf_Record& record) override { OnePoint(record); }
    void ExtTextOutA(const wmf_Record& record) override;
    void ExtTextOutW(const wmf_Record& record) override;
    void PolyBezier16(const wmf_Record& record) override { Points(record, 4); }
    void Polygon16(const wmf_Record& record) override { Points(record, 4); }
    void Polyline16(const wmf_Record& record) override { Points(record, 4); }
    void PolyBezierTo16(const wmf_Record& record) override { Points(record, 4); }
    void PolylineTo16(const wmf_Record& record) override { Points(record, 4); }
    void PolyPolyline16(const wmf_Record& record) override { PolyPoints(record, 4); }
    void PolyPolygon16(const wmf_Record& record) override { PolyPoints(record, 4); }
    void ExtCreatePen(const wmf_Record& record) override;
    void PolyTextOutA(const wmf_Record& record) override;
    void PolyTextOutW(const wmf_Record& record) override;
    void UnknownRecord(const wmf_Record& record) override;

    virtual void Write(std::string_view text);

private:
    struct Entry {
        std::string_view name;
        bool details = false;
    };

    void Points(const wmf_Record& record, std::size_t pointSize);
    void PolyPoints(const wmf_Record& record, std::size_t pointSize);
    void OnePoint(const wmf_Record& record);
    void ObjectIndex(const wmf_Record& record);
    void Text(const wmf_Record& record, std::size_t block, std::size_t charSize);
    void Add(const typ_String& text) { m_line += text; }

    std::array<Entry, kNameCount> m_entries;
    bool m_details = false;
    std::ostream* m_stream = nullptr; // not owned
    typ_String m_line;                // the record being written
};
