/*
 * Turns the text form of an id into a document type. Create passes MakeType to CreateKept as the
 * maker, and List reports the ids MakeType knows, so a further type needs an entry in both.
 */
#include "document/tpl/templatebroker.h"

#include "document/tpl/calendar.h"
#include "document/tpl/simplebooklet.h"

#include "core/typ/guids.h"

#include <memory>

namespace {

std::unique_ptr<aim_base> MakeType(std::string_view guidText) {
    if (typ_EqualsGUIDText(guidText, guid_SimpleDocType))
        return std::make_unique<tpl_Simple>();
    if (typ_EqualsGUIDText(guidText, guid_CalendarDocType))
        return std::make_unique<tpl_Calendar>();
    if (typ_EqualsGUIDText(guidText, guid_BookletDocType))
        return std::make_unique<tpl_Booklet>();
    return nullptr;
}

} // namespace

aim_base* tpl_TemplateBroker::Create(std::string_view guidText) {
    return CreateKept(guidText, [guidText] { return MakeType(guidText); });
}

std::vector<typ_String> tpl_TemplateBroker::List() const {
    return {guid_SimpleDocType.GetString(), guid_CalendarDocType.GetString(),
            guid_BookletDocType.GetString()};
}
