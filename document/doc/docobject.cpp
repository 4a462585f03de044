/*
 * Implements copying for the document model's objects and makes sites report their property
 * changes to their children. Both setters of a site end in one routine, which runs only after the
 * base class accepted the change.
 */
#include "document/doc/docobject.h"

#include "core/xtp/keys.h"

std::unique_ptr<prs_PersistentObject> doc_DocObject::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new doc_DocObject(*this));
}

std::unique_ptr<prs_PersistentObject> doc_SiteObject::Clone() const {
    return std::unique_ptr<prs_PersistentObject>(new doc_SiteObject(*this));
}

bool doc_SiteObject::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    if (!prs_PersistentObject::SetQuantity(name, quantity))
        return false;
    TellContent(name);
    return true;
}

// The base SetProperty would call SetQuantity virtually; going through this class's SetQuantity
// once tells the content exactly once.
bool doc_SiteObject::SetProperty(std::string_view name, const xtp_Property& property) {
    return doc_SiteObject::SetQuantity(name, property.GetQuantity());
}

void doc_SiteObject::TellContent(std::string_view name) {
    // Setting pk_xpos or pk_ypos counts as a pure move; any other name, a width for instance, is
    // reported as more than that.
    const bool movedOnly = name == pk_xpos || name == pk_ypos;
    for (auto children = GetChildren(); !children.IsDone(); children.Next()) {
        if (const auto child = prs_Resolve(children.GetCurrent()))
            child->TestObject(*this, movedOnly);
    }
}
