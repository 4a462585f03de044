// Describes a primitive list as text for the graphic-element tests: "m(1,2)", "l(1,2 3,4)",
// "z(...)", "f(1)", "b(<bytes>)", and groups as "c[child child]".
#pragma once

#include "core/gel/primitives.h"
#include "core/img/imagefile.h"

#include <charconv>
#include <string>

inline std::string GelNumber(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string GelDescribe(const gel_PrimitiveCommand* primitive) {
    if (!primitive)
        return "null";
    const std::uint8_t kind = primitive->GetKind();
    std::string text(1, static_cast<char>(kind));
    if (const auto* group = dynamic_cast<const gel_pcComplex*>(primitive)) {
        text += "[";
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
