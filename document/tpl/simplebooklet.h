// The two document types that add little to their base: the simple type of single pages, cards,
// signs and banners, and the booklet, whose pages are numbered in folded reading order.
#pragma once

#include "document/tpl/templates.h"

// Every operation of the base.
class tpl_Simple : public tpl_Templates {
public:
    tpl_Simple();
    ~tpl_Simple() override = default;
};

// Numbers every page the settings object's "doctraversal" query yields, in that order, with the
// page's own "travid"; alternating alignment starts on the right-hand side.
class tpl_Booklet : public tpl_Templates {
public:
    tpl_Booklet();
    ~tpl_Booklet() override = default;

    bool CreatePageNumbers(doc_DocDocument& document, doc_DocDocument& target,
                           prs_HandleList& frames, prs_HandleList& parents,
                           tpl_PropertyCollector* collector) override;
    // False when the settings object names no query or the query is unknown.
    bool CollectNumberedPages(doc_DocDocument& document, const prs_ObjectProxy& settings,
                              prs_PersistentObjectSet& pages, std::int16_t& alignment,
                              std::int16_t& placement) override;
};
