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
    bool ReadNamed(std::string_view guidText, prs_PersistentObject& object, bool category);

    std::unique_ptr<mgr_CategoryInfo> m_categories;
    std::unique_ptr<mgr_GraphicInfo> m_graphics;
    std::unique_ptr<mgr_GraphicXRef> m_references;
    std::unique_ptr<mgr_FileSet> m_files;
    std::unique_ptr<mgr_KeywordInfo> m_keywords;
    typ_String m_volumeLabel; // of the disc at the last connection check
    std::uint32_t m_volumeSerial = 0;
};

// A layout catalogue (the Select Project dialog's layouts). Its Close does nothing: a second Open
// parses the group file again and reopens only the streams that are closed. Always enabled.
class rep_ReadOnlyLayoutDatastore : public rep_Datastore {
public:
    rep_ReadOnlyLayoutDatastore(typ_String name, typ_String connection);
    ~rep_ReadOnlyLayoutDatastore() override;

    bool Open(const typ_String& connection) override;
    bool Close() override { return false; }
    using rep_Datastore::ReadObject;
    bool ReadObject(std::string_view guidText, prs_PersistentObject& object) override;
    bool IsDatastoreOpen() override;
    // "GetAllUniverses" answers without the connection check.
    void ExecuteQuery(std::string_view name, const rep_QueryParameters* parameters,
                      rep_ObjectSet& result) override;
    bool IsEnabled() override { return true; }
    void VerifyConnection() override;

private:
    void RunQuery(std::string_view name, const typ_String& first, rep_ObjectSet& result);

    std::unique_ptr<mgr_CategoryInfo> m_categories;
    std::unique_ptr<mgr_LayoutInfo> m_layouts;
    std::unique_ptr<mgr_FileSet> m_files;
};

// A quote catalogue: categories, keywords, authors and the quotes of each. A quote's name in the
// answers is its text followed by "\n\t" and the name of each of its authors.
class rep_ReadOnlyQuotesDatastore : public rep_Datastore {
public:
    rep_ReadOnlyQuotesDatastore(typ_String name, typ_String connection);
    ~rep_ReadOnlyQuotesDatastore() override;

    bool Open(const typ_String& connection) override;
    bool Close() override;
    using rep_Datastore::ReadObject;
    bool ReadObject(std::string_view guidText, prs_PersistentObject& object) override;
    bool IsDatastoreOpen() override;
    void ExecuteQuery(std::string_view name, const rep_QueryParameters* parameters,
                      rep_ObjectSet& result) override;
    void VerifyConnection() override;

private:
    void Discard();
    void RunQuery(std::string_view name, const typ_String& first, rep_ObjectSet& result);
    // The quotes of a reference list; composed names carry the authors.
    void AddQuotes(const mgr_ReferenceData& references, bool composed, rep_ObjectSet& result);
    typ_String ComposedName(const mgr_RawGuid& quote, const typ_String& text);

    std::unique_ptr<mgr_CategoryInfo> m_categories;
    std::unique_ptr<mgr_KeywordInfo> m_keywords;
    std::unique_ptr<mgr_AuthorInfo> m_authors;
    std::unique_ptr<mgr_QuoteXRef> m_references;
    std::unique_ptr<mgr_QuoteInfo> m_quotes;
    std::unique_ptr<mgr_FileSet> m_files;
};

// A phrase catalogue, read exactly as a quote catalogue.
class rep_ReadOnlyPhrasesDatastore : public rep_ReadOnlyQuotesDatastore {
public:
    using rep_ReadOnlyQuotesDatastore::rep_ReadOnlyQuotesDatastore;
};
