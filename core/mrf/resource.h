// The resource records of a typed resource file, the resource table of one type that holds
// them, their data, and their peers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/mrf/persistent.h"

// Every resource record starts with ResourceID (16 bytes), DataSize and DataOffset.
constexpr std::int64_t kMrfResourceRecordMinSize = 24;

// Properties ResourceID (canonical text), DataSize, DataOffset and Offset (longs); Index while
// it is located by position. Owned by its resource set. The graphic and layout classes derive
// from it.
class mrf_Resource : public mrf_Persistent {
public:
    mrf_Resource();
    ~mrf_Resource() override;

    bool SetKeyFromProperties(const pro_PropertySet& properties) override;
    std::unique_ptr<per_Persistent> CreateNew() const override;
    // True when the type's table is ordered by ResourceID, so it is searched by halving.
    virtual bool IsSorted() const { return true; }

    // 0 when absent.
    std::int32_t GetDataSize() const;
    // Reads the DataSize bytes at DataOffset once and holds them until FreeData; null without
    // data, or when the data does not lie inside the file or cannot be read. Throws
    // exc_Exception -4 when memory runs out.
    const std::uint8_t* GetData();
    void FreeData() { m_data.reset(); }

private:
    std::unique_ptr<std::uint8_t[]> m_data; // DataSize bytes while held
};

class mrf_ResourcePeer : public mrf_PersistentPeer {
public:
    typ_String GetClassID() const override { return typ_String(kMrfResourceClassID); }
    bool Read(per_Persistent& object) override;
    std::unique_ptr<mrf_PersistentPeer> CreateNew() const override;
    // By Offset, by Index, or by a search of the resource table for the ResourceID (halving
    // or one after the other as the record's IsSorted says); kept as Offset.
    std::int64_t GetOffset(mrf_Persistent& record) override;
    // Fills out with the resource's data from the file.
    virtual bool ReadData(mrf_Resource& resource, std::span<std::uint8_t> out);
};

// The resource table of one type, owned by its type record. Its criteria hold the table's
// place: Type, Offset, RecordCount, RecordSize and BufferSize.
class mrf_ResourceSet : public mrf_PersistentSet {
public:
    std::unique_ptr<mrf_PersistentSet> CreateNew() const override;
    // Any case, braced or plain; null when the resource is not found or its type has no
    // registered record class.
    mrf_Resource* FindResource(std::string_view resourceText);
    mrf_Resource* GetAt(std::int32_t index) override;
    // Loads the records from the first on, up to the first that cannot be read.
    per_PersistentSetIterator CreateIterator() override;

    // RecordCount, or 0 when the table has none, its records are shorter than 24 bytes or it
    // does not fit in the file.
    std::int32_t GetRecordCount();

protected:
    std::unique_ptr<mrf_SearchableBufferStore> CreateInputBuffer() override;
};

class mrf_ResourceSetPeer : public mrf_PersistentSetPeer {
public:
    typ_String GetClassID() const override { return typ_String(kMrfResourceClassID); }
    std::unique_ptr<mrf_PersistentSetPeer> CreateNew() const override;
    // Windows of BufferSize records over the table; null when a criterion is missing. Throws
    // exc_Exception -4 when memory runs out.
    std::unique_ptr<mrf_SearchableBufferStore> CreateInputBuffer(mrf_ResourceSet& set);
};
