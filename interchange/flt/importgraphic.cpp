/*
 * Runs an undoable insertion whose object comes from a graphic file. The first run has the
 * installed importer fill a graphic object of a scratch document, hands both to the base command
 * and lets it insert them; a later run goes straight to the base with what was prepared. MakeSite
 * and SetupSite supply the site around the graphic, and the kind of site follows from the
 * graphic's subtype. An import that fails prepares nothing, so no insertion is attempted.
 */
#include "interchange/flt/importgraphic.h"

#include "interchange/flt/graphicimport.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"
#include "repository/rep/graphicobject.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <exception>
#include <utility>

namespace {

constexpr std::int32_t kBadExtension = 5;
constexpr std::int32_t kRasterSubtype = 4;

} // namespace

flt_cmdImportGraphic::flt_cmdImportGraphic(typ_String name, bool select, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           vcw_ViewContext* view, typ_String path,
                                           bool retryAsPicture, bool acceptPartial,
                                           bool checkExtension, std::int32_t* result)
    : doc_cmdInsertResource(std::move(name), select, document, cursor, selection, view),
      m_path(std::move(path)), m_retryAsPicture(retryAsPicture), m_acceptPartial(acceptPartial),
      m_checkExtension(checkExtension), m_result(result) {}

void flt_cmdImportGraphic::Do() {
    if (m_prepared) {
        doc_cmdInsertObjects::Do(); // redo: the prepared objects again, the file is not read
        return;
    }
    if (m_result)
        *m_result = 0;
    std::int32_t code = flt_ImportFailed;
    try {
        code = ImportAndPrepare();
        if (code == flt_ImportDone)
            doc_cmdInsertObjects::Do();
    } catch (const std::exception&) {
        code = flt_ImportFailed; // a failed insertion is no success for the caller either
    }
    if (m_result)
        *m_result = code;
    if (code != flt_ImportDone)
        throw exc_Exception(code, "The graphic file was not imported", "flt_cmdImportGraphic::Do");
    // Reached only after the insertion went through, so a run that threw reads the file again the
    // next time.
    m_prepared = true;
}

std::int32_t flt_cmdImportGraphic::ImportAndPrepare() {
    if (m_checkExtension) {
        // Only the text after the last dot counts: "logo.old.wmf" is tested as "wmf", while "logo"
        // has no dot and gives 5.
        const auto dot = m_path.rfind('.');
        if (dot == typ_String::npos ||
            !flt_IsImportableExtension(std::string_view(m_path).substr(dot + 1)))
            return kBadExtension;
    }
    auto* importer = aim_Installed<flt_GraphicObjectImport>("flt_GraphicObjectImport");
    if (!importer)
        return flt_ImportFailed;
    // Declared before the proxy, so on an early return the graphic's handle goes first and its
    // document after it.
    std::unique_ptr<doc_DocDocument> scratch;
    prs_ObjectProxy graphic;
    rep_GraphicObject* object = nullptr;
    try {
        scratch = doc_CreateDocument(m_document.GetTemplate());
        if (scratch) {
            graphic = scratch->CreateObject(guid_GraphicType);
            object = dynamic_cast<rep_GraphicObject*>(graphic.GetObject().get());
        }
    } catch (const std::exception&) {
        object = nullptr;
    }
    if (!object)
        return flt_ImportFailed;
    bool vector = true;
    const std::int32_t code =
        importer->ImportFile(m_path, *object, vector, m_retryAsPicture, m_acceptPartial, 0);
    // The scratch document moves on with the graphic, so object is not to be used after this call;
    // with any other code both are dropped on return.
    if (code == flt_ImportDone)
        PrepareOne(guid_LayerType.GetString(), graphic, std::move(scratch), std::nullopt);
    return code;
}

prs_ObjectProxy flt_cmdImportGraphic::MakeSite(doc_DocDocument& scratch,
                                               const prs_ObjectProxy& content) {
    std::int32_t subtype = 0;
    prs_GetLongByProxy(content, pk_subtype, subtype);
    return subtype == kRasterSubtype
               ? tpl_CreateRasterSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1)
               : tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
}

void flt_cmdImportGraphic::SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy&,
                                     std::int16_t) {
    // The base has already given the site its extent on the canvas (no point is passed).
    auto& object = *site.GetObject();
    if (object.GetTypeID() == guid_RasterPlacementType)
        return;
    prs_SetBool(object, pk_canskew, true);
    std::int16_t placement = 0;
    // Only a value with its top bit set, negative as a 16-bit number, is changed: 0x4000 and
    // 0x0800 are cleared, 0x2000 and 0x1000 set, so 0xC800 becomes 0xB000. The top bit survives
    // and the remaining bits stay as they were.
    if (prs_GetShort(object, pk_placementtype, placement) && placement < 0)
        prs_SetShort(object, pk_placementtype,
                     static_cast<std::int16_t>((placement & 0xB7FF) | 0x3000));
}
