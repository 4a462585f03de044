// The undoable command that imports a graphic file into the current document as a new object.
#pragma once

#include <cstdint>

#include "document/doc/mementocommands.h"

#include "core/typ/string.h"

// Imports the file into a graphic object of a scratch document on its first run and inserts that
// graphic, in a new site, under the current layer, selected. Redo inserts the same objects again
// without reading the file. Undoable.
class flt_cmdImportGraphic : public doc_cmdInsertResource {
public:
    // retryAsPicture and acceptPartial go to the importer unchanged (see
    // flt_GraphicObjectImport::ImportFile); with checkExtension the path's extension must be an
    // importable one. *result belongs to the caller, outlives the command and receives the
    // import's code (0 done, 5 a missing or unknown extension, else the importer's); any code
    // but 0 throws after it is written, so the command is never filed.
    flt_cmdImportGraphic(typ_String name, bool select, doc_DocDocument& document,
                         doc_CursorManager& cursor, vcw_Selection& selection, vcw_ViewContext* view,
                         typ_String path, bool retryAsPicture, bool acceptPartial,
                         bool checkExtension, std::int32_t* result);

    void Do() override;

protected:
    // A raster site for a graphic of "subtype" 4, else a plain site.
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) override;
    // A plain site may skew and takes the imported-graphic placement bits.
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                   std::int16_t index) override;

private:
    // The import's code; with 0 the graphic is prepared for insertion.
    std::int32_t ImportAndPrepare();

    typ_String m_path;
    bool m_retryAsPicture;
    bool m_acceptPartial;
    bool m_checkExtension;
    std::int32_t* m_result; // the caller's; may be null
    bool m_prepared = false;
};
