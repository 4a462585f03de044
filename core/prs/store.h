// The typed store interface through which brokers and serializers write and read persistent
// objects, and the transacted store that a broker server commits into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/typ/guid.h"
#include "core/typ/string.h"

class prs_Broker;
class prs_BrokerServer;
class prs_PersistentObject;
class prs_PersistentObjectIterator;
class typ_Variant;
class xtp_Quantity;

// A sequential store: writes append and reads consume, in the same order. Every operation
// answers whether it succeeded; how a store encodes values is its own. Owned by the broker
// server it is attached to, or by whoever made it.
class prs_PersistentStore {
public:
    prs_PersistentStore() = default;
    prs_PersistentStore(const prs_PersistentStore&) = delete;
    prs_PersistentStore& operator=(const prs_PersistentStore&) = delete;
    virtual ~prs_PersistentStore() = default;

    virtual bool WriteFloat(float value) = 0;
    virtual bool WriteDouble(double value) = 0;
    virtual bool WriteLong(std::int32_t value) = 0;
    virtual bool WriteShort(std::int16_t value) = 0;
    // Exactly size raw bytes, with no length or tag of their own.
    virtual bool WriteBinary(const void* bytes, std::size_t size) = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual bool WriteString(const typ_String& value) = 0;
    virtual bool WriteQuantity(const xtp_Quantity& value) = 0;
    virtual bool WriteUnit(std::uint8_t unit) = 0;
    virtual bool WriteVariant(const typ_Variant& value) = 0;
    // The object's body, which the broker's HookDematerializeObject writes.
    virtual bool WriteObject(prs_PersistentObject& object, prs_Broker& broker) = 0;
    // Every handle of the list the iterator walks, from its first element.
    virtual bool WriteObjectList(const prs_PersistentObjectIterator& list) = 0;

    virtual bool ReadFloat(float& out) = 0;
    virtual bool ReadDouble(double& out) = 0;
    virtual bool ReadLong(std::int32_t& out) = 0;
    virtual bool ReadShort(std::int16_t& out) = 0;
    virtual bool ReadBinary(void* buffer, std::size_t size) = 0;
    virtual bool ReadBool(bool& out) = 0;
    virtual bool ReadString(typ_String& out) = 0;
    virtual bool ReadQuantity(xtp_Quantity& out) = 0;
    virtual bool ReadUnit(std::uint8_t& out) = 0;
    virtual bool ReadVariant(typ_Variant& out) = 0;
    // The object of that GUID made and read by the broker's HookMaterializeObject; null when
    // the store holds none.
    virtual std::shared_ptr<prs_PersistentObject> ReadObject(std::string_view guidText,
                                                             prs_Broker& broker) = 0;
    // Appends the handles read, each with the broker that broker's server registered for it;
    // handles whose broker is not found are dropped.
    virtual bool ReadObjectList(prs_PersistentObjectIterator& list, prs_Broker* broker) = 0;

    virtual bool IsOpen() const { return true; }

    prs_BrokerServer* GetServer() const { return m_server; }
    void SetServer(prs_BrokerServer* server) { m_server = server; }
    // Empty unless the store kind sets it.
    const typ_GUID& GetID() const { return m_id; }

protected:
    void SetID(const typ_GUID& id) { m_id = id; }

private:
    prs_BrokerServer* m_server = nullptr; // the owning server; set by prs_BrokerServer::SetStore
    typ_GUID m_id;
};

// A store whose changes a broker server's commit brackets: begin, the writes, then end, or revert
// on any failure. Each operation throws when the store cannot do it.
class prs_TransactedStore : public prs_PersistentStore {
public:
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction() = 0;
    // Discards every change since BeginTransaction. Must not throw.
    virtual void RevertTransaction() = 0;
};
