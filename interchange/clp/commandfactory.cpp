#include "interchange/clp/commandfactory.h"

#include "interchange/flt/graphicexport.h"
#include "interchange/flt/importgraphic.h"

#include "core/aim/seam.h"

namespace {

// The maker of a command whose class is not built yet.
clp_CommandPtr NotBuilt(std::string_view command) {
    aim_LogEmptySeam(command);
    return nullptr;
}

} // namespace

clp_CommandPtr clp_CommandFactoryImpl::MakeCopyObjects(const typ_String&, doc_DocDocument&,
                                                       vcw_Selection&, clp_DataTransfer&) {
    return NotBuilt("clp_cmdCopyObjects");
}

clp_CommandPtr clp_CommandFactoryImpl::MakePasteObjects(const typ_String&, bool, doc_DocDocument&,
                                                        doc_CursorManager&, vcw_Selection&,
                                                        clp_DataTransfer&, clp_DataObject*,
                                                        vcw_ViewContext&,
                                                        std::optional<Point2<float>>, std::int32_t,
                                                        std::int32_t) {
    return NotBuilt("clp_cmdPasteObjects");
}

clp_CommandPtr clp_CommandFactoryImpl::MakeCopyPubText(const typ_String&, vcw_ViewContext&,
                                                       clp_DataTransfer&) {
    return NotBuilt("clp_cmdCopyPubText");
}

clp_CommandPtr clp_CommandFactoryImpl::MakePastePubText(const typ_String&, vcw_ViewContext&,
                                                        clp_DataTransfer&, clp_DataObject*) {
    return NotBuilt("clp_cmdPastePubText");
}

clp_CommandPtr clp_CommandFactoryImpl::MakeImportGraphic(
    const typ_String& name, bool select, doc_DocDocument& document, doc_CursorManager& cursor,
    vcw_Selection& selection, vcw_ViewContext& view, const typ_String& path, std::int32_t option1,
    std::int32_t option2, bool checkExtension, std::int32_t* resultCode) {
    return std::make_unique<flt_cmdImportGraphic>(name, select, document, cursor, selection, &view,
                                                  path, option1 != 0, option2 != 0, checkExtension,
                                                  resultCode);
}

clp_CommandPtr clp_CommandFactoryImpl::MakeExportGraphic(const typ_String& name,
                                                         const typ_String& path,
                                                         vcw_ViewContext& view,
                                                         std::int32_t value1, std::int32_t value2,
                                                         std::int32_t value3) {
    return std::make_unique<flt_cmdExportGraphic>(name, path, view, value1, value2, value3);
}

clp_CommandPtr clp_CommandFactoryImpl::MakeExportHtml(const typ_String&, doc_DocDocument&,
                                                      const flt_FilterProxy&, const typ_String&,
                                                      const typ_String&, vcw_ViewContext&) {
    return NotBuilt("flt_cmdExportHtml");
}

clp_CommandPtr clp_CommandFactoryImpl::MakeExportDocumentAsGif(const typ_String&, const typ_String&,
                                                               doc_DocDocument&) {
    return NotBuilt("flt_cmdExportDocumentAsGif");
}
