// The resource that makes the prototype of every persistent object type with its full default
// property group, the makers through which it builds the classes of higher subsystems, and the
// process-wide current universe that new sites take.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/prs/broker.h"
#include "core/typ/guid.h"

// The classes of object kinds that subsystems above the document model define.
enum class mre_ObjectClass : std::int32_t {
    GraphicObject,         // rep_GraphicObject: graphics
    TextObject,            // rep_TextObject: title texts
    PublishingObject,      // pub_PublishingObject: stories
    PublishingObjectProxy, // pub_PublishingObjectProxy: text frames
    KeywordObject,         // rep_KeywordObject: the six catalogue-entry types
    IndexObject,           // rep_IndexObject: catalogue index entries
    UniverseObject,        // rep_UniverseObject: universes
};

// Makes a bare object of its class with the given type GUID, a fresh object GUID and the auto-id
// flag, and no properties; null when it cannot.
using mre_ClassMaker = std::function<std::unique_ptr<prs_PersistentObject>(const typ_GUID& type)>;

// The text engine and the content repository install the makers of their classes when they
// start; an empty maker removes one. Answers the maker it replaces. Without a maker, objects of
// that class cannot be made.
mre_ClassMaker mre_SetClassMaker(mre_ObjectClass objectClass, mre_ClassMaker maker);
// The installed maker of that class; empty when none is.
const mre_ClassMaker& mre_GetClassMaker(mre_ObjectClass objectClass);

// Sets the universe whose text new settings objects, sites, group sites and raster sites carry
// in "universe" (the null GUID at start-up); answers the previous one. Brokers make their
// prototype once, so a change reaches only brokers whose prototype is made while it holds.
typ_GUID mre_SetCurrentUniverse(const typ_GUID& universe);

// The schema resource of every broker of the document model and the repository
// (b08b8c41-6927-11d2-a9e6-00104b369074); its resource factory owns it.
class mre_DocumentObject : public prs_ObjectSchema {
public:
    mre_DocumentObject();

    // A new object of the type with its default properties: root types keep the type GUID as
    // object GUID and no auto-id flag; every other kind has a fresh GUID and the auto-id flag.
    // Null for an unknown type, for a class whose maker is not installed, and when building fails.
    std::unique_ptr<prs_PersistentObject> CreateObject(const typ_GUID& type) override;
};
