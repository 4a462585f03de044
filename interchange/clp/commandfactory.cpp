/*
 * Turns the command controller's requests into command objects through the abstract factory. Each
 * maker constructs one command from its arguments and hands it back as an owning base pointer;
 * none of them calls Do, so running the command is the caller's step. The factory keeps no state
 * of its own, and the makers can be called in any order.
 */
#include "interchange/clp/commandfactory.h"

#include "interchange/clp/clipboardcommands.h"
#include "interchange/flt/gifexport.h"
#include "interchange/flt/graphicexport.h"
#include "interchange/flt/htmlexport.h"
#include "interchange/flt/importgraphic.h"

// The command holds references to the document, the selection and the transfer object, so all
// three must outlive it.
clp_CommandPtr clp_CommandFactoryImpl::MakeCopyObjects(const typ_String& name,
                                                       doc_DocDocument& document,
                                                       vcw_Selection& selection,
                                                       clp_DataTransfer& transfer) {
    return std::make_unique<clp_cmdCopyObjects>(name, document, selection, transfer);
}

clp_CommandPtr clp_CommandFactoryImpl::MakePasteObjects(
    const typ_String& name, bool select, doc_DocDocument& document, doc_CursorManager& cursor,
    vcw_Selection& selection, clp_DataTransfer& transfer, clp_DataObject* data,
    vcw_ViewContext& view, std::optional<Point2<float>> dropPoint, std::int32_t option1,
    std::int32_t option2) {
    // The two integers become flags here, option1 for metafileAsPicture and option2 for
    // acceptPartial; any nonzero value, such as 2 or -1, counts as true. data is kept as a raw
    // pointer and must stay valid until the first Do has run.
    return std::make_unique<clp_cmdPasteObjects>(name, select, document, cursor, selection,
                                                 transfer, data, view, dropPoint, option1 != 0,
                                                 option2 != 0);
}

clp_CommandPtr clp_CommandFactoryImpl::MakeCopyPubText(const typ_String& name,
                                                       vcw_ViewContext& view,
                                                       clp_DataTransfer& transfer) {
    return std::make_unique<clp_cmdCopyPubText>(name, view, transfer);
}

clp_CommandPtr clp_CommandFactoryImpl::MakePastePubText(const typ_String& name,
                                                        vcw_ViewContext& view,
                                                        clp_DataTransfer& transfer,
                                                        clp_DataObject* data) {
    // The data pointer moves to the last place, as the constructor wants it, and is stored without
    // taking ownership.
    return std::make_unique<clp_cmdPastePubText>(name, view, transfer, data);
}

clp_CommandPtr clp_CommandFactoryImpl::MakeImportGraphic(
    const typ_String& name, bool select, doc_DocDocument& document, doc_CursorManager& cursor,
    vcw_Selection& selection, vcw_ViewContext& view, const typ_String& path, std::int32_t option1,
    std::int32_t option2, bool checkExtension, std::int32_t* resultCode) {
    // The view goes in by address, so this route never passes a null view. The options turn into
    // flags as for pasting.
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

clp_CommandPtr clp_CommandFactoryImpl::MakeExportHtml(const typ_String& name,
                                                      doc_DocDocument& document,
                                                      const flt_FilterProxy& filter,
                                                      const typ_String& path,
                                                      const typ_String& secondText,
                                                      vcw_ViewContext& view) {
    // The constructor takes the view between the two strings, unlike this maker. path and
    // secondText have the same type, so swapping them would still compile.
    return std::make_unique<flt_cmdExportHtml>(name, document, filter, path, view, secondText);
}

clp_CommandPtr clp_CommandFactoryImpl::MakeExportDocumentAsGif(const typ_String& name,
                                                               const typ_String& path,
                                                               doc_DocDocument& document) {
    // Only the document is handed over; no view or selection takes part.
    return std::make_unique<flt_cmdExportDocumentAsGif>(name, path, document);
}
