// The five built-in graphics (the placeholder, a dashed line, a square outline and two inset
// squares; ids in core/typ/guids.h) and the datastore of the built-in content pack, which makes
// them resolvable by GUID.
#pragma once

#include <memory>
#include <string_view>

#include "core/gel/element.h"
#include "repository/rep/datastore.h"

// The record every graphic body starts from: pen width 1, filled, one colour pair (8, 17).
gel_ElementRecord rep_DefaultElementRecord();

// Reads a GUID in the plain or braced form, in either case; false unless the whole text is one.
bool rep_ParseGUIDText(std::string_view text, typ_GUID& out);

bool rep_IsSpecialGraphic(const typ_GUID& id);

// The drawing of a built-in graphic as one element, in a square of 4096 units (0 to 4095), with
// its own record; null when the id is not one of the five.
std::unique_ptr<gel_GraphicElement> rep_MakeSpecialGraphicElement(const typ_GUID& id);

// The placeholder drawing (the square with both diagonals) with the given record. It stands in
// for a graphic whose file or resource cannot be found.
std::unique_ptr<gel_GraphicElement> rep_MakePlaceholderElement(const gel_ElementRecord& record);

// The read-only datastore of the built-in content pack: an index entry of a built-in graphic reads
// as present (and empty), everything else as absent. It has no name, connection or queries.
class rep_SpecialGraphicDatastore : public rep_Datastore {
public:
    rep_SpecialGraphicDatastore();
    ~rep_SpecialGraphicDatastore() override;

    using rep_Datastore::ReadObject;
    // True for an index entry whose id text is a built-in graphic's GUID (plain or braced, any
    // case); the entry is left as it is.
    bool ReadObject(std::string_view guidText, prs_PersistentObject& object) override;
    void ExecuteQuery(std::string_view, const rep_QueryParameters*, rep_ObjectSet&) override {}
    void VerifyConnection() override {}
};
