// The bases of the records of a typed resource file, of their sets and of their peers: what
// ties each of them to the file object that owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/per/persistent.h"
#include "core/per/set.h"

class mrf_PersistentSet;
class mrf_PersistentStore;
class mrf_ResourceFile;
class mrf_SearchableBufferStore;

// Class identifiers of the framework's own records; they never stand in a file.
inline constexpr std::string_view kMrfHeaderClassID = "{E31868C0-E7C2-11D2-9F44-00A0C985351D}";
inline constexpr std::string_view kMrfTypeClassID = "{E31868C1-E7C2-11D2-9F44-00A0C985351D}";
inline constexpr std::string_view kMrfResourceClassID = "{E31868C2-E7C2-11D2-9F44-00A0C985351D}";

// Passes ownership to a T when the object is one; otherwise deletes it and answers null.
template <typename T, typename Base>
std::unique_ptr<T> mrf_Downcast(std::unique_ptr<Base> object) {
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

// A record of a typed resource file. Made by its file object, owned by its set (or by the file
// object for the header).
class mrf_Persistent : public per_Persistent {
public:
    // Without an owner set false; otherwise the set counts one member less.
    bool MarkDeleted() override;

    mrf_ResourceFile* GetServer() const { return m_server; }
    void SetServer(mrf_ResourceFile* server) { m_server = server; }
    mrf_PersistentSet* GetOwnerSet() const { return m_ownerSet; }
    void SetOwnerSet(mrf_PersistentSet* set) { m_ownerSet = set; }

private:
    mrf_ResourceFile* m_server = nullptr;    // the file object; outlives the record
    mrf_PersistentSet* m_ownerSet = nullptr; // the set that owns the record, or null
};

// A table of records: the type table of a file or the resource table of one type. Members are
// loaded on demand and kept until the set dies with its owner record.
class mrf_PersistentSet : public per_PersistentSet {
public:
    mrf_PersistentSet();
    ~mrf_PersistentSet() override;

    virtual std::unique_ptr<mrf_PersistentSet> CreateNew() const = 0;
    // The window over the set's table, made on first use; null when the table has no window.
    virtual mrf_SearchableBufferStore* GetInputBuffer();
    // Null unless 0 <= index < the number of records in the table.
    virtual mrf_Persistent* GetAt(std::int32_t index) = 0;

    const typ_String& GetClassIDText() const { return m_classIdText; }
    void SetClassIDText(const typ_String& text) { m_classIdText = text; }
    std::int32_t GetCountCache() const { return m_countCache; }
    void SetCountCache(std::int32_t count) { m_countCache = count; }
    mrf_ResourceFile* GetServer() const { return m_server; }
    void SetServer(mrf_ResourceFile* server) { m_server = server; }
    // The header for the type set, the type record for a resource set.
    mrf_Persistent* GetOwner() const { return m_owner; }
    void SetOwner(mrf_Persistent* owner) { m_owner = owner; }

    // The value of a numeric criterion; false when it is missing.
    bool GetCriterion(const typ_String& name, std::int32_t& out);

protected:
    virtual std::unique_ptr<mrf_SearchableBufferStore> CreateInputBuffer() = 0;
    // The member held under the canonical form of keyText, else a record of recordClass loaded
    // with keyText as its keyName property; null when it cannot be read.
    mrf_Persistent* FindOrLoad(const typ_String& recordClass, const typ_String& keyName,
                               std::string_view keyText);
    // The record at index of a table of count records, loaded by position.
    mrf_Persistent* LoadAt(const typ_String& recordClass, std::int32_t index, std::int32_t count);
    // Loads the records from index 0 on, up to the first that cannot be read.
    void LoadAll(const typ_String& recordClass, std::int32_t count);

private:
    mrf_Persistent* Keep(std::unique_ptr<mrf_Persistent> record);

    typ_String m_classIdText;
    std::int32_t m_countCache = 0;
    mrf_ResourceFile* m_server = nullptr; // the file object; outlives the set
    mrf_Persistent* m_owner = nullptr;    // owns the set
    std::unique_ptr<mrf_SearchableBufferStore> m_inputBuffer;
    bool m_inputBufferMade = false;
};

// Reads the records of one class. Made by the registry for one file object and owned by it.
// The system writes no typed resource file, so Insert, Update and Delete answer false.
class mrf_PersistentPeer : public per_PersistentPeer {
public:
    mrf_PersistentPeer() : per_PersistentPeer(nullptr) {}

    bool Insert(per_Persistent&) override { return false; }
    bool Update(per_Persistent&) override { return false; }
    bool Delete(per_Persistent&) override { return false; }

    virtual std::unique_ptr<mrf_PersistentPeer> CreateNew() const = 0;
    // The record's logical position in the file, or -1 when it is not there.
    virtual std::int64_t GetOffset(mrf_Persistent& record) = 0;
    // The owner set's window when there is one, else the file's own store.
    virtual mrf_PersistentStore* GetInputStore(mrf_Persistent& record);

    mrf_ResourceFile* GetServer() const { return m_server; }
    void SetServer(mrf_ResourceFile* server) { m_server = server; }

private:
    mrf_ResourceFile* m_server = nullptr; // the file object that owns the peer
};

// Opening a set reads nothing: records are read when they are asked for.
class mrf_PersistentSetPeer : public per_PersistentSetPeer {
public:
    mrf_PersistentSetPeer() : per_PersistentSetPeer(nullptr) {}

    bool QueryWithCriteria(per_PersistentSet&, const pro_PropertySet&) override { return true; }
    bool QueryAll(per_PersistentSet&) override { return false; }

    virtual std::unique_ptr<mrf_PersistentSetPeer> CreateNew() const = 0;
    // The server's CreateObject.
    virtual std::unique_ptr<per_Persistent> CreateObjectOfClass(const typ_String& classId);

    mrf_ResourceFile* GetServer() const { return m_server; }
    void SetServer(mrf_ResourceFile* server) { m_server = server; }

private:
    mrf_ResourceFile* m_server = nullptr; // the file object that owns the peer
};
