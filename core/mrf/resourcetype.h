// The type records of a typed resource file, the type table that holds them, and their peers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mrf/persistent.h"

class mrf_ResourceSet;

// A type record is 50 bytes; the table starts at logical offset 4.
constexpr std::int64_t kMrfTypeRecordSize = 50;
constexpr std::int64_t kMrfTypeTableStart = 4;

// Properties TypeID (canonical text), RecordSize (short), RecordCount, SetOffset and Offset
// (longs), Description (text); Index while it is located by position. Owned by the type set;
// owns its resource set.
class mrf_ResourceType : public mrf_Persistent {
public:
    mrf_ResourceType();
    ~mrf_ResourceType() override;

    bool SetKeyFromProperties(const pro_PropertySet& properties) override;
    std::unique_ptr<per_Persistent> CreateNew() const override;

    // The resources of this type, made and opened on first use with windows of bufferSize
    // records; null without a TypeID or without a registered set class.
    mrf_ResourceSet* GetResourceSet(std::int32_t bufferSize = 200);

private:
    std::unique_ptr<mrf_ResourceSet> m_resourceSet;
};

class mrf_ResourceTypePeer : public mrf_PersistentPeer {
public:
    typ_String GetClassID() const override { return typ_String(kMrfTypeClassID); }
    bool Read(per_Persistent& object) override;
    std::unique_ptr<mrf_PersistentPeer> CreateNew() const override;
    // By Offset, by Index, or by a search of the type table for the TypeID; kept as Offset.
    std::int64_t GetOffset(mrf_Persistent& record) override;
};

// The type table of one file, owned by its header.
class mrf_ResourceTypeSet : public mrf_PersistentSet {
public:
    std::unique_ptr<mrf_PersistentSet> CreateNew() const override;
    // Any case, braced or plain; null when the type is not in the file.
    mrf_ResourceType* FindType(std::string_view typeText);
    mrf_ResourceType* GetAt(std::int32_t index) override;
    // Loads every type first.
    per_PersistentSetIterator CreateIterator() override;

    // The header's TypeCount, or 0 when the table it announces does not fit in the file.
    std::int32_t GetTypeCount();

protected:
    std::unique_ptr<mrf_SearchableBufferStore> CreateInputBuffer() override;
};

class mrf_ResourceTypeSetPeer : public mrf_PersistentSetPeer {
public:
    typ_String GetClassID() const override { return typ_String(kMrfTypeClassID); }
    std::unique_ptr<mrf_PersistentSetPeer> CreateNew() const override;
    // One window over the whole table. Throws exc_Exception -4 when memory runs out.
    std::unique_ptr<mrf_SearchableBufferStore> CreateInputBuffer(std::int32_t typeCount);
};
