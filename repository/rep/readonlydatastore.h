// The datastores of the read-only catalogues shipped with the program and with content packs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "repository/mgr/fileset.h"
#include "repository/mgr/readers.h"
#include "repository/rep/datastore.h"

// A clip-art catalogue: answers the graphics queries from its index files and fills index,
// category and keyword objects. Changes nothing. Owned by its broker server; used on the
// interface thread only (the readers keep the object of the last lookup).
class rep_ReadOnlyGraphicDatastore : public rep_Datastore {
public:
    rep_ReadOnlyGraphicDatastore(typ_String name, typ_String connection);
    ~rep_ReadOnlyGraphicDatastore() override;

    // False when the group file or an index file cannot be read; code 6 on an internal error.
    bool Open(const typ_String& connection) override;
    bool Close() override;
    using rep_Datastore::ReadObject;
    // Code 7 on an internal error.
    bool ReadObject(std::string_view guidText, prs_PersistentObject& object) override;
    bool IsDatastoreOpen() override;
    // Code 5 on an internal error; an unknown query adds nothing.
    void ExecuteQuery(std::string_view name, const rep_QueryParameters* parameters,
                      rep_ObjectSet& result) override;
    // Reopens when the disc holding the catalogue changed; code 2 when the catalogue is not
    // usable, 4 when one of its files is missing.
    void VerifyConnection() override;

private:
    void Discard();
    void RunQuery(std::string_view name, const std::vector<typ_String>& parameters,
                  rep_ObjectSet& result);
    void AddResolved(mgr_BasicIndexData& reader, const mgr_ReferenceData& references,
                     const typ_GUID& type, rep_ObjectSet& result);
    void AddLookedUp(mgr_BasicIndexData& reader, const mgr_GuidList& ids, const typ_GUID& type,
                     rep_ObjectSet& result);
    void Add(const mgr_RawGuid& id, const typ_GUID& type, const typ_String& name,
             rep_ObjectSet& result) const;
    bool ReadIndexObject(std::string_view guidText, rep_IndexObject& object);
    bool ReadNamed(std::string_view guidText, prs_PersistentObject& object, bool category);

    std::unique_ptr<mgr_CategoryInfo> m_categories;
    std::unique_ptr<mgr_GraphicInfo> m_graphics;
    std::unique_ptr<mgr_GraphicXRef> m_references;
    std::unique_ptr<mgr_FileSet> m_files;
    std::unique_ptr<mgr_KeywordInfo> m_keywords;
    typ_String m_volumeLabel; // of the disc at the last connection check
    std::uint32_t m_volumeSerial = 0;
};
