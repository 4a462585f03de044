// The interchange subsystem's maker of the commands the command controller submits. A command
// whose class is not built yet logs once that its maker is empty and answers none, which the
// controller reports as a failure.
#pragma once

#include "interchange/clp/commands.h"

class clp_CommandFactoryImpl : public clp_CommandFactory {
public:
    clp_CommandPtr MakeCopyObjects(const typ_String& name, doc_DocDocument& document,
                                   vcw_Selection& selection, clp_DataTransfer& transfer) override;
    clp_CommandPtr MakePasteObjects(const typ_String& name, bool select, doc_DocDocument& document,
                                    doc_CursorManager& cursor, vcw_Selection& selection,
                                    clp_DataTransfer& transfer, clp_DataObject* data,
                                    vcw_ViewContext& view, std::optional<Point2<float>> dropPoint,
                                    std::int32_t option1, std::int32_t option2) override;
    clp_CommandPtr MakeCopyPubText(const typ_String& name, vcw_ViewContext& view,
                                   clp_DataTransfer& transfer) override;
    clp_CommandPtr MakePastePubText(const typ_String& name, vcw_ViewContext& view,
                                    clp_DataTransfer& transfer, clp_DataObject* data) override;
    // option1 and option2 are the importer's retry-as-picture and accept-partial flags.
    clp_CommandPtr MakeImportGraphic(const typ_String& name, bool select, doc_DocDocument& document,
                                     doc_CursorManager& cursor, vcw_Selection& selection,
                                     vcw_ViewContext& view, const typ_String& path,
                                     std::int32_t option1, std::int32_t option2,
                                     bool checkExtension, std::int32_t* resultCode) override;
    clp_CommandPtr MakeExportGraphic(const typ_String& name, const typ_String& path,
                                     vcw_ViewContext& view, std::int32_t value1,
                                     std::int32_t value2, std::int32_t value3) override;
    clp_CommandPtr MakeExportHtml(const typ_String& name, doc_DocDocument& document,
                                  const flt_FilterProxy& filter, const typ_String& path,
                                  const typ_String& secondText, vcw_ViewContext& view) override;
    clp_CommandPtr MakeExportDocumentAsGif(const typ_String& name, const typ_String& path,
                                           doc_DocDocument& document) override;
};
