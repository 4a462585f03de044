// Test doubles for the persistence tests: a schema that makes default objects, a transacted store
// that records every call and keeps object bodies in memory, a broker over it and a server.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/aim/factorybase.h"
#include "core/prs/broker.h"
#include "core/prs/store.h"
#include "core/xtp/property.h"

namespace prs_test {

inline const typ_GUID kSchemaId("4c3f0a10-1111-4000-8000-000000000001");
inline const typ_GUID kFactoryId("4c3f0a10-1111-4000-8000-000000000002");
inline const typ_GUID kBrokerId("4c3f0a10-1111-4000-8000-000000000003");
inline const typ_GUID kPageType("4c3f0a10-2222-4000-8000-000000000001");
inline const typ_GUID kItemType("4c3f0a10-2222-4000-8000-000000000002");

// Every object it makes has the auto-id flag and the properties "name" (string "") and "width"
// (long 0).
class TestSchema : public prs_ObjectSchema {
public:
    TestSchema() : prs_ObjectSchema(kSchemaId, "schema", "test schema", "resource") {}

    std::unique_ptr<prs_PersistentObject> CreateObject(const typ_GUID& type) override {
        auto object = std::make_unique<prs_PersistentObject>(type, autoId);
        object->GetPropertyGroup().AddProperty(xtp_Property("name", xtp_Quantity("")));
        object->GetPropertyGroup().AddProperty(
            xtp_Property("width", xtp_Quantity(std::int32_t{0})));
        return object;
    }

    bool autoId = true;
};

class TestFactory : public aim_factorybase {
public:
    TestFactory() : aim_factorybase(kFactoryId, "factory", "test factory", "factory") {
        schema = static_cast<TestSchema*>(&RegisterProduct(std::make_unique<TestSchema>()));
    }

    aim_base* Create(std::string_view guidText) override { return FindProduct(guidText); }
    std::vector<typ_String> List() const override { return {kSchemaId.GetString()}; }

    TestSchema* schema; // held by this factory
};

// Records "begin", "end", "revert", "write <id>", "read <id>" and "delete <id>". Bodies written
// inside a transaction become visible at its end and vanish on revert.
class RecordingStore : public prs_TransactedStore {
public:
    struct Body {
        typ_GUID type;
        xtp_PropertyGroup properties;
    };

    void BeginTransaction() override {
        log.push_back("begin");
        m_pending = stored;
    }
    void EndTransaction() override {
        log.push_back("end");
        if (failEnd)
            throw std::runtime_error("end failed");
        stored = m_pending;
    }
    void RevertTransaction() override { log.push_back("revert"); }

    bool WriteObject(prs_PersistentObject& object, prs_Broker& broker) override {
        log.push_back("write " + object.GetID().GetString());
        if (object.GetID() == failWriteOf)
            throw std::runtime_error("write failed");
        return broker.HookDematerializeObject(object);
    }
    std::shared_ptr<prs_PersistentObject> ReadObject(std::string_view guidText,
                                                     prs_Broker& broker) override {
        log.push_back("read " + std::string(guidText));
        auto object = broker.HookMaterializeObject(typ_GUID(guidText));
        if (typ_GUID(guidText) == failReadOf)
            throw std::runtime_error("read failed halfway");
        return object;
    }
    // A stored object of that type with the test schema's properties, "name" set to name.
    void Seed(const typ_GUID& id, const typ_GUID& type, const typ_String& name) {
        Body body{type, {}};
        body.properties.SetName("PROPERTIES");
        body.properties.SetQuantity(xtp_Quantity("Main"));
        body.properties.AddProperty(xtp_Property("name", xtp_Quantity(name)));
        body.properties.AddProperty(xtp_Property("width", xtp_Quantity(std::int32_t{0})));
        stored[id] = body;
    }
    void Put(const prs_PersistentObject& object) {
        m_pending[object.GetID()] = {object.GetTypeID(), object.GetPropertyGroup()};
    }
    void Delete(const typ_GUID& id) {
        log.push_back("delete " + id.GetString());
        m_pending.erase(id);
    }
    const Body* Find(const typ_GUID& id) const {
        const auto position = stored.find(id);
        return position == stored.end() ? nullptr : &position->second;
    }

    // The typed values are the serializers' business; these tests never use them.
    bool WriteFloat(float) override { return false; }
    bool WriteDouble(double) override { return false; }
    bool WriteLong(std::int32_t) override { return false; }
    bool WriteShort(std::int16_t) override { return false; }
    bool WriteBinary(const void*, std::size_t) override { return false; }
    bool WriteBool(bool) override { return false; }
    bool WriteString(const typ_String&) override { return false; }
    bool WriteQuantity(const xtp_Quantity&) override { return false; }
    bool WriteUnit(std::uint8_t) override { return false; }
    bool WriteVariant(const typ_Variant&) override { return false; }
    bool WriteObjectList(const prs_PersistentObjectIterator&) override { return false; }
    bool ReadFloat(float&) override { return false; }
    bool ReadDouble(double&) override { return false; }
    bool ReadLong(std::int32_t&) override { return false; }
    bool ReadShort(std::int16_t&) override { return false; }
    bool ReadBinary(void*, std::size_t) override { return false; }
    bool ReadBool(bool&) override { return false; }
    bool ReadString(typ_String&) override { return false; }
    bool ReadQuantity(xtp_Quantity&) override { return false; }
    bool ReadUnit(std::uint8_t&) override { return false; }
    bool ReadVariant(typ_Variant&) override { return false; }
    bool ReadObjectList(prs_PersistentObjectIterator&, prs_Broker*) override { return false; }

    std::vector<std::string> log;
    std::map<typ_GUID, Body> stored;
    typ_GUID failWriteOf; // WriteObject of this object throws
    typ_GUID failReadOf;  // ReadObject of this object throws after the broker made it
    bool failEnd = false;

private:
    std::map<typ_GUID, Body> m_pending;
};

// Writes and reads an object's properties through the server's recording store, as a document
// broker does through its serializer.
class TestBroker : public prs_Broker {
public:
    explicit TestBroker(TestFactory& factory, const typ_GUID& id = kBrokerId)
        : prs_Broker(id), m_factory(factory) {}

    bool HookDematerializeObject(prs_PersistentObject& object) override {
        Store().Put(object);
        return true;
    }
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override {
        const auto* body = Store().Find(id);
        if (!body || body->type != GetTypeID())
            return nullptr;
        auto object = CreateObjectWithID(id);
        if (object)
            object->GetPropertyGroup() = body->properties;
        return object;
    }
    prs_SchemaProxy GetSchema() override { return prs_SchemaProxy(kSchemaId, &m_factory); }
    void DeleteFromStore(const typ_GUID& id) override { Store().Delete(id); }
    bool UpdateToStore(prs_PersistentObject& object) override {
        return DematerializeObject(object);
    }

private:
    RecordingStore& Store() { return static_cast<RecordingStore&>(*GetServer()->GetStore()); }

    TestFactory& m_factory;
};

class TestServer : public prs_BrokerServer {
public:
    TestServer(std::int32_t maximumSize = 100000, std::int32_t evictionCount = 5,
               bool recencyOn = false)
        : prs_BrokerServer(maximumSize, evictionCount, recencyOn) {}

    bool Create(const typ_String&) override {
        SetOpen(true);
        return true;
    }
    void Close() override { SetOpen(false); }
    void AddToolServerBroker(typ_GUID) override {}
};

// A server with a recording store and one test broker for each of the two test types. The server
// is open, so cache misses are read from the store.
struct World {
    explicit World(std::int32_t maximumSize = 100000, std::int32_t evictionCount = 5,
                   bool recencyOn = false)
        : server(maximumSize, evictionCount, recencyOn) {
        auto recording = std::make_unique<RecordingStore>();
        store = recording.get();
        server.SetStore(std::move(recording));
        server.AddBroker(std::make_unique<TestBroker>(factory), kPageType);
        server.AddBroker(std::make_unique<TestBroker>(factory), kItemType);
        pages = server.FindBroker(kPageType);
        items = server.FindBroker(kItemType);
        server.Create("");
    }

    const prs_CacheEntry* Entry(const prs_PersistentObject& object) const {
        return server.GetObjectCache().Peek(object.GetID(), object.GetTypeID());
    }

    TestFactory factory; // outlives the server, whose brokers name it
    TestServer server;
    RecordingStore* store; // owned by the server
    prs_Broker* pages;     // owned by the server
    prs_Broker* items;     // owned by the server
};

} // namespace prs_test
