/*
 * Keeps one process-wide importer pointer; installing swaps it and hands back the former, so a
 * caller can restore that later.
 */
#include "interchange/clp/graphicimport.h"

#include <utility>

namespace {

flt_GraphicObjectImport* g_importer = nullptr; // installed by the interchange subsystem

} // namespace

flt_GraphicObjectImport* flt_GraphicObjectImport::Get() {
    return g_importer;
}

flt_GraphicObjectImport* flt_GraphicObjectImport::Install(flt_GraphicObjectImport* importer) {
    return std::exchange(g_importer, importer);
}
