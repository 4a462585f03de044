// Objects for the rendering tests: an in-memory broker whose handles resolve, and builders of
// pages, layers, sites and graphics with the properties the renderers read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "repository/rep/graphic.h"

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/prs/broker.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"

namespace vcw_test {

// Keeps every object it makes; handles resolve without a store.
class MemoryBroker : public prs_Broker {
public:
    MemoryBroker() : prs_Broker(typ_GUID()) {}

    // T must derive from prs_PersistentObject and be constructible from a type and a bool. The map
    // shares ownership of the object, so the returned reference holds until Drop is called or the
    // broker goes, unless someone else keeps the object alive.
    template <typename T = prs_PersistentObject>
    T& Make(const typ_GUID& type) {
        auto object = std::make_shared<T>(type, true);
        // The id has to be settled before the object is stored, because GetID() is the key under
        // which HookMaterializeObject looks it up.
        object->GetObjectID(true);
        object->SetBroker(this);
        m_objects[object->GetID()] = object;
        return *object;
    }
    // Forgets the object, so that handles to it no longer resolve.
    void Drop(const prs_PersistentObject& object) { m_objects.erase(object.GetID()); }

    bool HookDematerializeObject(prs_PersistentObject&) override { return true; }
    // Hands out shared ownership of the same object on each lookup, so changes made through a
    // handle reach the reference from Make. An id that was not made here, or was dropped, gives
    // null.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override {
        const auto it = m_objects.find(id);
        return it == m_objects.end() ? nullptr : it->second;
    }
    prs_SchemaProxy GetSchema() override { return {}; }
    // Deleting from the store leaves the map alone; Drop is the way to make an id stop resolving.
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return true; }

private:
    std::map<typ_GUID, std::shared_ptr<prs_PersistentObject>> m_objects;
};

// Adds to the property group directly, so the property need not exist on the object beforehand.
// The type of the quantity is stored with the value.
inline void Set(prs_PersistentObject& object, const char* name, xtp_Quantity quantity) {
    object.GetPropertyGroup().AddProperty(xtp_Property(name, quantity));
}
inline void SetLong(prs_PersistentObject& object, const char* name, std::int32_t value) {
    Set(object, name, xtp_Quantity(value));
}
// The 16-bit overload matters: a reader that asks for a short can treat a long of the same value
// as a different thing, so choose the setter by the type the reader expects.
inline void SetShort(prs_PersistentObject& object, const char* name, std::int16_t value) {
    Set(object, name, xtp_Quantity(value));
}
inline void SetBool(prs_PersistentObject& object, const char* name, bool value) {
    Set(object, name, xtp_Quantity(value));
}
inline void SetFloat(prs_PersistentObject& object, const char* name, float value) {
    Set(object, name, xtp_Quantity(value));
}
inline void SetText(prs_PersistentObject& object, const char* name, const std::string& value) {
    Set(object, name, xtp_Quantity(typ_String(value)));
}

// An object with a position and a size.
inline prs_PersistentObject& Placed(MemoryBroker& broker, const typ_GUID& type, std::int32_t x,
                                    std::int32_t y, std::int32_t width, std::int32_t height) {
    auto& object = broker.Make(type);
    SetLong(object, "xpos", x);
    SetLong(object, "ypos", y);
    SetLong(object, "width", width);
    SetLong(object, "height", height);
    SetBool(object, "visible", true);
    SetBool(object, "printable", true);
    return object;
}

// A graphic of one filled square from (0, 0) to (size, size), fill colour index 1, pen index 2.
inline rep_GraphicObjectImpl& SquareGraphic(MemoryBroker& broker, std::int32_t size) {
    auto& graphic = broker.Make<rep_GraphicObjectImpl>(guid_GraphicType);
    SetLong(graphic, "xpos", 0);
    SetLong(graphic, "ypos", 0);
    SetLong(graphic, "width", size);
    SetLong(graphic, "height", size);
    gel_pcBuilder builder;
    // One move to the origin, then four line points, the last of which returns to the origin and
    // closes the outline. For size 10 the path runs (0, 0), (10, 0), (10, 10), (0, 10), (0, 0),
    // which fills exactly the width and height set above.
    builder.Begin('m');
    const Point2<float> start[] = {{0.0f, 0.0f}};
    builder.AddPoints(start);
    builder.Begin('l');
    const auto s = static_cast<float>(size);
    const Point2<float> line[] = {{s, 0.0f}, {s, s}, {0.0f, s}, {0.0f, 0.0f}};
    builder.AddPoints(line);
    auto* element = graphic.AddElement();
    element->SetPrimitives(builder.Finish());
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = 1;
    record->stroke = 1;
    record->colors = {{1, 2}};
    // The element takes over the record here, so it must be filled in before this call; the local
    // pointer is null afterwards.
    element->SetRecord(std::move(record));
    return graphic;
}

} // namespace vcw_test
