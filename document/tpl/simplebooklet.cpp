/*
 * Binds two document types to their ids and gives the booklet its own numbering. Its
 * CreatePageNumbers asks NumberPages for travid numbers, and NumberPages in turn gets the pages
 * from CollectNumberedPages, which runs the query stored in the settings.
 */
#include "document/tpl/simplebooklet.h"

#include "document/doc/document.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

tpl_Simple::tpl_Simple() : tpl_Templates(guid_SimpleDocType, "tpl_Simple", "Simple") {}

tpl_Booklet::tpl_Booklet() : tpl_Templates(guid_BookletDocType, "tpl_Booklet", "Booklet") {}

bool tpl_Booklet::CreatePageNumbers(doc_DocDocument& document, doc_DocDocument& target,
                                    prs_HandleList& frames, prs_HandleList& parents,
                                    tpl_PropertyCollector* collector) {
    return NumberPages(document, target, frames, parents, collector, Numbering::TravId);
}

bool tpl_Booklet::CollectNumberedPages(doc_DocDocument& document, const prs_ObjectProxy& settings,
                                       prs_PersistentObjectSet& pages, std::int16_t& alignment,
                                       std::int16_t& placement) {
    typ_String traversal;
    if (settings.GetBroker())
        xtp_GetStringProperty(settings, pk_doctraversal, traversal);
    // Read before the query runs, so alignment and placement are filled in even when the query
    // fails.
    GetPageNumberSettings(document, alignment, placement);
    return document.ExecuteQuery(pages, traversal, {});
}
