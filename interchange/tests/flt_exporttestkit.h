// Helpers of the export tests: a command's output and a black square graphic.
#pragma once

#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "repository/rep/graphicobject.h"

#include <cstdio>
#include <memory>
#include <string>

namespace flt_test {

// A command's standard output; empty when it failed.
inline std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        if (::pclose(pipe) != 0)
            text.clear();
    }
    return text;
}

// A black square over (0 .. 100) of a graphic whose extent is extent by extent.
inline prs_ObjectProxy Square(doc_DocDocument& doc, std::int32_t extent) {
    const auto graphic = doc.CreateObject(guid_GraphicType);
    gel_pcBuilder builder;
    builder.Begin('m');
    const Point2<float> start[] = {{0, 0}};
    builder.AddPoints(start);
    builder.Begin('l');
    const Point2<float> line[] = {{100, 0}, {100, 100}, {0, 100}, {0, 0}};
    builder.AddPoints(line);
    auto* element = static_cast<rep_GraphicObject&>(*graphic.GetObject()).AddElement();
    element->SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = 1;
    record->stroke = 1;
    record->colors = {{17, 17}}; // black in the built-in palette
    element->SetRecord(std::move(record));
    prs_SetLongByProxy(graphic, pk_originalwidth, extent);
    prs_SetLongByProxy(graphic, pk_originalheight, extent);
    return graphic;
}

} // namespace flt_test
