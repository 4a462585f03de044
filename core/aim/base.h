// The root of every add-in and add-in factory, and the add-in kinds that set its category.
#pragma once

#include "core/typ/guid.h"
#include "core/typ/string.h"

// An add-in: an object identified by a GUID and made by a factory. Whoever made it owns it: a
// keeping factory for the products it keeps, the registry for the factories registered in it.
class aim_base {
public:
    aim_base(const typ_GUID& id, typ_String name, typ_String description, typ_String category,
             typ_String type);
    virtual ~aim_base() = default;
    aim_base(const aim_base&) = delete;
    aim_base& operator=(const aim_base&) = delete;

    // Kept free for later use; answers 0 and no add-in overrides it.
    virtual int ReservedSlot() const { return 0; }

    const typ_GUID& GetId() const { return m_id; }
    const GUID& GetIdStruct() const { return m_id.GetGUID(); }
    typ_String GetName() const { return m_name; }
    typ_String GetDescription() const { return m_description; }
    const typ_String& GetCategory() const { return m_category; }
    const typ_String& GetType() const { return m_type; }

private:
    typ_GUID m_id;
    typ_String m_name;
    typ_String m_description;
    typ_String m_category; // set by the add-in kind: "effect", "filter", "factory", ...
    typ_String m_type;
};

// Effects: colour, shape and text effects.
class aim_effect : public aim_base {
public:
    aim_effect(const typ_GUID& id, typ_String name, typ_String description, typ_String type = {});
};

// File filters.
class aim_filter : public aim_base {
public:
    aim_filter(const typ_GUID& id, typ_String name, typ_String description, typ_String type = {});
};

// New-document resources.
class aim_resource : public aim_base {
public:
    aim_resource(const typ_GUID& id, typ_String name, typ_String description, typ_String type = {});
};

// Document templates.
class aim_docTmpl : public aim_base {
public:
    aim_docTmpl(const typ_GUID& id, typ_String name, typ_String description, typ_String type = {});
};

// Tracker frames.
class aim_Frame : public aim_base {
public:
    aim_Frame(const typ_GUID& id, typ_String name, typ_String description, typ_String type = {});
};

// Input controllers.
class aim_InputController : public aim_base {
public:
    aim_InputController(const typ_GUID& id, typ_String name, typ_String description,
                        typ_String type = {});
};
