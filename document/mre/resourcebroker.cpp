/*
 * Answers a request from the resources already made before building one, so a repeated request for
 * the same GUID text gets the kept object back, and a text that matches neither known resource
 * yields null with nothing kept.
 */
#include "document/mre/resourcebroker.h"

#include "document/mre/colortable.h"
#include "document/mre/documentobject.h"

#include "core/typ/guids.h"

aim_base* mre_ResourceBroker::Create(std::string_view guidText) {
    if (aim_base* held = FindProduct(guidText))
        return held;
    if (typ_EqualsGUIDText(guidText, guid_DocumentObjectResource))
        return CreateKept(guidText, [] { return std::make_unique<mre_DocumentObject>(); });
    if (typ_EqualsGUIDText(guidText, guid_ColorTableResource))
        return CreateKept(guidText, [] { return std::make_unique<mre_ColorTable>(); });
    return nullptr;
}

std::vector<typ_String> mre_ResourceBroker::List() const {
    return {"d5f52391-5882-11d2-a9e4-00104b369074", "d5f52393-5882-11d2-a9e4-00104b369074",
            "d5f52392-5882-11d2-a9e4-00104b369074", guid_ColorTableResource.GetString()};
}
