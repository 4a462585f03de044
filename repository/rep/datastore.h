// The base of every catalogue the repository searches, and the repository's error object.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/exc/exception.h"
#include "core/prs/store.h"
#include "core/typ/guid.h"
#include "core/typ/namedlist.h"
#include "core/typ/string.h"
#include "core/typ/variant.h"

class rep_IndexObject;
class rep_ObjectSet;

using rep_QueryParameters = typ_TNamedList<typ_Variant>;

// The parameters' values as text, in list order; none for a null list.
std::vector<typ_String> rep_ParameterTexts(const rep_QueryParameters* parameters);

// Carries only its code: 2 connection not usable, 4 catalogue files missing, 5 query or update
// failed, 6 open failed, 7 object read failed.
class rep_RepositoryException : public exc_Exception {
public:
    explicit rep_RepositoryException(std::int32_t code) { SetCode(code); }
};

// A catalogue as a store of the persistence framework, so that a broker server can own it. As a
// store it reads and writes nothing: an object read through its server is made by the broker of
// its type (ReadObject hands the request to the broker's hook). Owned by its rep_BrokerServer.
class rep_Datastore : public prs_TransactedStore {
public:
    rep_Datastore(typ_String name, typ_String connection);
    ~rep_Datastore() override;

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
    bool WriteObject(prs_PersistentObject&, prs_Broker&) override { return false; }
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
    // The broker's HookMaterializeObject for the GUID of the text; null when it makes none.
    std::shared_ptr<prs_PersistentObject> ReadObject(std::string_view guidText,
                                                     prs_Broker& broker) override;
    // Whether this is the writable catalogue; only the user catalogue answers true.
    bool IsOpen() const override { return false; }
    void BeginTransaction() override {}
    void EndTransaction() override {}
    void RevertTransaction() override {}

    // Stores the connection; the base answers false.
    virtual bool Open(const typ_String& connection);
    // True only when the datastore has closed and can be opened again.
    virtual bool Close() { return false; }
    // Fills an object that its broker has made.
    virtual bool ReadObject(std::string_view guidText, prs_PersistentObject& object) = 0;
    // The datastore is open and the file of its connection exists.
    virtual bool ValidateConnection();
    // Whether the connection is open (the store's IsOpen answers the writable question).
    virtual bool IsDatastoreOpen() { return true; }
    // Adds the answers to result.
    virtual void ExecuteQuery(std::string_view name, const rep_QueryParameters* parameters,
                              rep_ObjectSet& result) = 0;
    virtual std::int16_t SaveObject(rep_IndexObject&) { return 0; }
    virtual bool UpdateObject(prs_PersistentObject&) { return false; }
    virtual bool DeleteObject(const typ_GUID&) { return false; }
    // The owning server's pack serves every universe, or the repository's current one.
    virtual bool IsEnabled();
    // Returns when the datastore can serve; throws rep_RepositoryException otherwise.
    virtual void VerifyConnection() = 0;

    typ_String Getname() const { return m_name; }
    typ_String Getconnection() const { return m_connection; }
    typ_String GetVolumeId() const { return m_volumeId; }
    void SetVolumeId(const typ_String& volume) { m_volumeId = volume; }
    typ_GUID GetDatastoreId() const { return m_datastoreId; }
    void SetDatastoreId(const typ_GUID& id) { m_datastoreId = id; }
    // The store identifier: the GUID of the datastore's kind.
    void SetStoreId(const typ_GUID& type) { SetID(type); }

private:
    typ_String m_name;
    typ_String m_connection; // the path of the main file
    typ_String m_volumeId;   // GUID text of the volume holding the files
    typ_GUID m_datastoreId;
};
