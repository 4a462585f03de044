/*
 * Puts the document model's two factories into the add-in registry and reports which seams are
 * filled. The report asks each seam in its own way: a registry lookup by GUID, a test of an
 * installed instance for null, or a test of an installed function for emptiness. It reads the
 * state at the moment of the call and installs nothing itself, so it is useful only after the
 * libraries have run their registrations.
 */
#include "document/doc/registration.h"

#include "document/doc/navigationcommands.h"
#include "document/doc/propertycommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/titlecommands.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"
#include "document/tpl/calendar.h"
#include "document/tpl/templatebroker.h"

#include "interchange/clp/commands.h"
#include "interchange/clp/graphicimport.h"
#include "repository/rep/repository.h"
#include "text/pub/textcommands.h"
#include "view/vcw/commands.h"
#include "view/vcw/siteplacement.h"

#include "core/aim/addin.h"
#include "core/prs/textservices.h"
#include "core/typ/guids.h"

#include <memory>

namespace {

// The registry is keyed by the GUID's text form. The factory is only looked for, not used.
bool HasFactory(const typ_GUID& id) {
    return aim_addin::Instance().FindFactory(id.GetString()) != nullptr;
}

// Builds the row for one object class, since all classes share one setter: the name "TextObject"
// gives the label "mre_SetClassMaker(TextObject)".
aim_SeamState ClassMakerSeam(const char* name, mre_ObjectClass objectClass, const char* filledBy) {
    return {std::string("mre_SetClassMaker(") + name + ")", filledBy,
            static_cast<bool>(mre_GetClassMaker(objectClass))};
}

} // namespace

// A repeated call builds two new brokers, has them handed back and drops them, so the registry
// does not change.
void doc_RegisterDocumentModel() {
    // A factory handed back was already registered under its id; the registered one stays.
    aim_addin::Instance().RegisterFactory(std::make_unique<tpl_TemplateBroker>());
    aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
}

// The list is a snapshot: a seam filled later does not change a list already answered. The two
// "document" rows depend on doc_RegisterDocumentModel. The casts are needed because a
// std::function converts to bool only explicitly. A new seam needs a row here, or its absence goes
// unreported.
std::vector<aim_SeamState> doc_ListSeams() {
    return {
        {"tpl_TemplateBroker", "document", HasFactory(guid_TemplateBroker)},
        {"mre_ResourceBroker", "document", HasFactory(guid_ResourceFactory)},
        {"flt_FilterBroker", "interchange", HasFactory(guid_FilterBroker)},
        {"clp_CommandFactory", "interchange", clp_CommandFactory::Get() != nullptr},
        {"flt_GraphicObjectImport", "interchange", flt_GraphicObjectImport::Get() != nullptr},
        {"eff_ColorEffectBroker", "effects", HasFactory(guid_ColorEffectBroker)},
        {"eff_ShapeEffectBroker", "effects", HasFactory(guid_ShapeEffectBroker)},
        {"eff_TextEffectBroker", "effects", HasFactory(guid_TextEffectBroker)},
        {"tpl_SetColorListConversion", "effects", static_cast<bool>(tpl_GetColorListConversion())},
        {"vcw_CommandFactory", "view", vcw_CommandFactory::Get() != nullptr},
        {"doc_SetSelectionMaker", "view", static_cast<bool>(doc_GetSelectionMaker())},
        {"doc_SetPlacementBoundsAction", "view", static_cast<bool>(doc_GetPlacementBoundsAction())},
        {"vcw_SetSitePlacementMaker", "view", static_cast<bool>(vcw_GetSitePlacementMaker())},
        {"pub_TextCommandFactory", "text", pub_TextCommandFactory::Get() != nullptr},
        {"prs_TextServices", "text", prs_TextServices::Get() != nullptr},
        ClassMakerSeam("PublishingObject", mre_ObjectClass::PublishingObject, "text"),
        ClassMakerSeam("PublishingObjectProxy", mre_ObjectClass::PublishingObjectProxy, "text"),
        {"rep_Repository", "repository", rep_Repository::Get() != nullptr},
        {"doc_SetTextWrapAction", "repository", static_cast<bool>(doc_GetTextWrapAction())},
        ClassMakerSeam("GraphicObject", mre_ObjectClass::GraphicObject, "repository"),
        ClassMakerSeam("TextObject", mre_ObjectClass::TextObject, "repository"),
        ClassMakerSeam("KeywordObject", mre_ObjectClass::KeywordObject, "repository"),
        ClassMakerSeam("IndexObject", mre_ObjectClass::IndexObject, "repository"),
        ClassMakerSeam("UniverseObject", mre_ObjectClass::UniverseObject, "repository"),
        {"doc_SetMouseCursorAction", "view", static_cast<bool>(doc_GetMouseCursorAction())},
    };
}
