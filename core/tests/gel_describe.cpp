/*
 * Turns a primitive into compact text by writing its kind character and then whatever its dynamic
 * type holds, calling itself for the children of a group, so that tests can compare whole trees as
 * strings.
 */
#include "gel_describe.h"

#include "core/gel/primitives.h"
#include "core/img/imagefile.h"

#include <charconv>

std::string GelNumber(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string GelDescribe(const gel_PrimitiveCommand* primitive) {
    if (!primitive)
        return "null";
    const std::uint8_t kind = primitive->GetKind();
    std::string text(1, static_cast<char>(kind));
    if (const auto* group = dynamic_cast<const gel_pcComplex*>(primitive)) {
        text += "[";
        // Here text holds the kind and the bracket, two characters, so the first child gets no
        // separator and later ones get a space: "c[" grows to "c[f(1)", then to "c[f(1) l(3,0)".
        for (const auto& child : group->GetChildren())
            text += (text.size() > 2 ? " " : "") + GelDescribe(child.get());
        return text + "]";
    }
    if (const auto* vector = dynamic_cast<const gel_pcVectorBase*>(primitive)) {
        text += "(";
        for (const Point2<float>& p : vector->GetPoints())
            text += (text.size() > 2 ? " " : "") + GelNumber(p.x) + "," + GelNumber(p.y);
        return text + ")";
    }
    if (const auto* mode = dynamic_cast<const gel_pcPolyFillMode*>(primitive))
        return text + "(" + std::to_string(mode->GetMode()) + ")";
    if (const auto* bitmap = dynamic_cast<const gel_pcBitBlt*>(primitive))
        return text + "(" + std::to_string(bitmap->GetImageFile().GetBytes().size()) + " bytes)";
    return text;
}
