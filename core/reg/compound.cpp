/*
 * Splits a compound value into 32-bit parts and moves each part through the registry's double word
 * functions. Two helpers join prefix and ending into a value name and convert between signed parts
 * and unsigned double words. The point, size and rectangle functions call them once for each part,
 * and a window placement hands its nested parts on to those functions. Readers do not report which
 * parts were missing, while writers combine the results of all their writes.
 */
#include "core/reg/compound.h"

#include <string>

#include "core/reg/registry.h"

namespace {

// A negative default survives the trip through the unsigned double word: -1 goes in as 4294967295
// and comes back as -1.
std::int32_t ReadLong(std::int32_t rootType, std::string_view key, std::string_view prefix,
                      std::string_view ending, std::int32_t defaultValue) {
    const std::string name = std::string(prefix) + std::string(ending);
    return static_cast<std::int32_t>(
        reg_ReadDWord(rootType, key, name, static_cast<std::uint32_t>(defaultValue)));
}

bool WriteLong(std::int32_t rootType, std::string_view key, std::string_view prefix,
               std::string_view ending, std::int32_t value) {
    const std::string name = std::string(prefix) + std::string(ending);
    return reg_WriteDWord(rootType, key, name, static_cast<std::uint32_t>(value));
}

} // namespace

void prf_ReadPoint(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   prf_Point& value, const prf_Point* defaults) {
    // Copying the defaults before the first assignment lets a caller pass the address of value
    // itself, to keep its present parts where the settings have none.
    const prf_Point fallback = defaults ? *defaults : prf_Point{};
    value.x = ReadLong(rootType, key, prefix, "X", fallback.x);
    value.y = ReadLong(rootType, key, prefix, "Y", fallback.y);
}

bool prf_WritePoint(std::int32_t rootType, std::string_view key, std::string_view prefix,
                    const prf_Point& value) {
    // Every part is written even after a failure, so that as much as possible is kept.
    bool written = WriteLong(rootType, key, prefix, "X", value.x);
    // The write stands left of &&; the other way round, a failed first write would skip this one.
    written = WriteLong(rootType, key, prefix, "Y", value.y) && written;
    return written;
}

void prf_ReadSize(std::int32_t rootType, std::string_view key, std::string_view prefix,
                  prf_Size& value, const prf_Size* defaults) {
    const prf_Size fallback = defaults ? *defaults : prf_Size{};
    // These endings differ from those of a point and a rectangle, so a size can share key and
    // prefix with either.
    value.cx = ReadLong(rootType, key, prefix, "CX", fallback.cx);
    value.cy = ReadLong(rootType, key, prefix, "CY", fallback.cy);
}

bool prf_WriteSize(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   const prf_Size& value) {
    bool written = WriteLong(rootType, key, prefix, "CX", value.cx);
    written = WriteLong(rootType, key, prefix, "CY", value.cy) && written;
    return written;
}

void prf_ReadRect(std::int32_t rootType, std::string_view key, std::string_view prefix,
                  prf_Rect& value, const prf_Rect* defaults) {
    const prf_Rect fallback = defaults ? *defaults : prf_Rect{};
    // In the endings 0 marks the left or top edge and 1 the right or bottom one, so the parts go
    // in pairs by axis and not in the order of the struct.
    value.left = ReadLong(rootType, key, prefix, "X0", fallback.left);
    value.right = ReadLong(rootType, key, prefix, "X1", fallback.right);
    value.top = ReadLong(rootType, key, prefix, "Y0", fallback.top);
    value.bottom = ReadLong(rootType, key, prefix, "Y1", fallback.bottom);
}

bool prf_WriteRect(std::int32_t rootType, std::string_view key, std::string_view prefix,
                   const prf_Rect& value) {
    bool written = WriteLong(rootType, key, prefix, "X0", value.left);
    written = WriteLong(rootType, key, prefix, "X1", value.right) && written;
    written = WriteLong(rootType, key, prefix, "Y0", value.top) && written;
    written = WriteLong(rootType, key, prefix, "Y1", value.bottom) && written;
    return written;
}

void prf_ReadWindowPlacement(std::int32_t rootType, std::string_view key,
                             prf_WindowPlacement& value, const prf_WindowPlacement* defaults) {
    const prf_WindowPlacement fallback = defaults ? *defaults : prf_WindowPlacement{};
    value.flags = reg_ReadDWord(rootType, key, "flags", fallback.flags);
    value.showCmd = reg_ReadDWord(rootType, key, "showCmd", fallback.showCmd);
    // The nested names come out as ptMinPositionX and ptMinPositionY. The pointer into fallback is
    // never null, so without defaults the nested readers take its zeros.
    prf_ReadPoint(rootType, key, "ptMinPosition", value.ptMinPosition, &fallback.ptMinPosition);
    prf_ReadPoint(rootType, key, "ptMaxPosition", value.ptMaxPosition, &fallback.ptMaxPosition);
    prf_ReadRect(rootType, key, "rcNormalPosition", value.rcNormalPosition,
                 &fallback.rcNormalPosition);
}

bool prf_WriteWindowPlacement(std::int32_t rootType, std::string_view key,
                              const prf_WindowPlacement& value) {
    // True stands for ten double words: two here, two for each point and four for the rectangle.
    bool written = reg_WriteDWord(rootType, key, "flags", value.flags);
    written = reg_WriteDWord(rootType, key, "showCmd", value.showCmd) && written;
    written = prf_WritePoint(rootType, key, "ptMinPosition", value.ptMinPosition) && written;
    written = prf_WritePoint(rootType, key, "ptMaxPosition", value.ptMaxPosition) && written;
    written = prf_WriteRect(rootType, key, "rcNormalPosition", value.rcNormalPosition) && written;
    return written;
}
