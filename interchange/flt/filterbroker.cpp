/*
 * Supplies the document filters by GUID and connects the interchange subsystem to the rest of the
 * program. A further filter needs both its branch in Create and its GUID in List.
 */
#include "interchange/flt/filterbroker.h"

#include <memory>

#include "interchange/clp/commandfactory.h"
#include "interchange/flt/gifexport.h"
#include "interchange/flt/htmlexport.h"
#include "interchange/flt/graphicimport.h"

#include "document/flt/filters.h"

#include "core/aim/addin.h"
#include "core/typ/guids.h"

aim_base* flt_FilterBroker::Create(std::string_view guidText) {
    const typ_GUID id(guidText);
    return CreateKept(guidText, [&id]() -> std::unique_ptr<aim_base> {
        if (id == guid_QN6Filter)
            return std::make_unique<flt_QN6Filter>();
        if (id == guid_MemoryFilter)
            return std::make_unique<flt_MemoryFilter>();
        if (id == guid_ExportHtml)
            return std::make_unique<flt_ExportHtml>();
        if (id == guid_ExportGif)
            return std::make_unique<flt_ExportDocumentAsGif>();
        return nullptr;
    });
}

std::vector<typ_String> flt_FilterBroker::List() const {
    return {guid_QN6Filter.GetString(), guid_MemoryFilter.GetString(), guid_ExportHtml.GetString(),
            guid_ExportGif.GetString()};
}

void flt_RegisterInterchange() {
    // Install receives only an address, so the importer and the command factory are static: they
    // outlive this call and are reused by a repeated one. The broker is handed over with its
    // ownership.
    static flt_GraphicObjectImportImpl importer;
    static clp_CommandFactoryImpl commands;
    aim_addin::Instance().RegisterFactory(std::make_unique<flt_FilterBroker>());
    flt_GraphicObjectImport::Install(&importer);
    clp_CommandFactory::Install(&commands);
}
