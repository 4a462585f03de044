// Points, sizes, rectangles and window placements kept in the settings as groups of double
// words, each named from a prefix and a fixed ending.
#pragma once

#include <cstdint>
#include <string_view>

struct prf_Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const prf_Point&) const = default;
};

struct prf_Size {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    bool operator==(const prf_Size&) const = default;
};

struct prf_Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const prf_Rect&) const = default;
};

// A window's placement with the fields of the system's placement record. length is the
// caller's: it is neither stored nor read.
struct prf_WindowPlacement {
    std::uint32_t length = 0; // 44 for the system's record
    std::uint32_t flags = 0;
    std::uint32_t showCmd = 0;
    prf_Point ptMinPosition;
    prf_Point ptMaxPosition;
    prf_Rect rcNormalPosition;
    bool operator==(const prf_WindowPlacement&) const = default;
};

// Readers fill value part by part: each part missing from the settings takes the same part of
// *defaults, or 0 without defaults. Writers write every part, creating the key when needed, and
// answer true only when every part was written.

// Values prefix + "X" and prefix + "Y".
void prf_ReadPoint(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   prf_Point& value, const prf_Point* defaults = nullptr);
bool prf_WritePoint(std::int32_t rootType, std::string_view key, std::string_view prefix,
                    const prf_Point& value);

// Values prefix + "CX" and prefix + "CY".
void prf_ReadSize(std::int32_t rootType, std::string_view key, std::string_view prefix,
                  prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_WriteSize(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   const prf_Size& value);

// Values prefix + "X0" (left), "X1" (right), "Y0" (top) and "Y1" (bottom), written in that
// order.
void prf_ReadRect(std::int32_t rootType, std::string_view key, std::string_view prefix,
                  prf_Rect& value, const prf_Rect* defaults = nullptr);
bool prf_WriteRect(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   const prf_Rect& value);

// Values "flags", "showCmd", the points "ptMinPosition" and "ptMaxPosition" and the rectangle
// "rcNormalPosition"; value.length is left as it is.
void prf_ReadWindowPlacement(std::int32_t rootType, std::string_view key,
                             prf_WindowPlacement& value,
                             const prf_WindowPlacement* defaults = nullptr);
bool prf_WriteWindowPlacement(std::int32_t rootType, std::string_view key,
                              const prf_WindowPlacement& value);
