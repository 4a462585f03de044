/*
 * Builds the common state of an add-in in one base constructor, while each kind's constructor
 * supplies its category as a fixed text, so a caller chooses just the id, name, description and
 * type. The strings arrive by value and are moved down the chain into the members. Nothing here
 * registers the add-in with an owner; whoever constructs it must do that.
 */
#include "core/aim/base.h"

#include <utility>

aim_base::aim_base(const typ_GUID& id, typ_String name, typ_String description, typ_String category,
                   typ_String type)
    : m_id(id), m_name(std::move(name)), m_description(std::move(description)),
      m_category(std::move(category)), m_type(std::move(type)) {}

aim_effect::aim_effect(const typ_GUID& id, typ_String name, typ_String description, typ_String type)
    : aim_base(id, std::move(name), std::move(description), "effect", std::move(type)) {}

aim_filter::aim_filter(const typ_GUID& id, typ_String name, typ_String description, typ_String type)
    : aim_base(id, std::move(name), std::move(description), "filter", std::move(type)) {}

aim_resource::aim_resource(const typ_GUID& id, typ_String name, typ_String description,
                           typ_String type)
    : aim_base(id, std::move(name), std::move(description), "resource", std::move(type)) {}

aim_docTmpl::aim_docTmpl(const typ_GUID& id, typ_String name, typ_String description,
                         typ_String type)
    : aim_base(id, std::move(name), std::move(description), "template", std::move(type)) {}

// From here on the category begins with a capital, unlike the lower-case ones above.
aim_Frame::aim_Frame(const typ_GUID& id, typ_String name, typ_String description, typ_String type)
    : aim_base(id, std::move(name), std::move(description), "Frame", std::move(type)) {}

aim_InputController::aim_InputController(const typ_GUID& id, typ_String name,
                                         typ_String description, typ_String type)
    : aim_base(id, std::move(name), std::move(description), "InputController", std::move(type)) {}
