// The content repository's catalogue classes: catalogue entries (categories, keywords, authors),
// index entries (one graphic or layout of a catalogue) and universes, and the universe record of
// the pack database. The document model makes them through the makers that
// rep_RegisterRepository installs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "core/typ/variant.h"

class rep_ObjectSet;
class rep_KeywordObject;

// The keyword objects handed to the list setters; not owned.
using typ_KeywordList = std::vector<const rep_KeywordObject*>;

// A catalogue entry: a category, keyword, quote or author (six types); its text is the property
// "text".
class rep_KeywordObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_KeywordObject() override = default;

    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new rep_KeywordObject(*this));
    }

protected:
    rep_KeywordObject(const rep_KeywordObject& other) = default;
};

// A catalogue index entry (type 8cdb4958-4772-11d2-a9e0-00104b369074). Its members describe the
// entry's file and thumbnail; a clone copies the persistent part only and starts them empty.
class rep_IndexObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_IndexObject() override = default;

    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new rep_IndexObject(*this));
    }

    typ_String GetFileName() const { return m_fileName; }
    typ_String GetObjectName() const { return m_objectName; }
    typ_Variant GetThumbnailData() const { return m_thumbnail; }

    // Send the list to the writable catalogue that serves this entry; false for any other.
    bool SetKeywordList(const typ_KeywordList& list);
    bool SetCategoryList(const typ_KeywordList& list);
    // Fill set with the entry's categories or keywords from the datastore that serves it.
    bool GetCategories(rep_ObjectSet& set);
    bool GetKeywords(rep_ObjectSet& set);
    // Marks the entry changed in its broker server, so the next commit writes it.
    void MarkDirty();

    typ_Variant m_thumbnail; // a byte array
    std::int32_t m_thumbnailWidth = 0;
    std::int32_t m_thumbnailHeight = 0;
    std::uint8_t m_graphicKind = 0; // the file format code: 1, 6 vector; 2, 3 JPEG; 7 PNG
    typ_String m_fileName;          // without its folder
    typ_String m_objectName;
    typ_String m_copyright;
    typ_String m_volumeId;          // the volume GUID as text
    typ_String m_folder;            // relative to the volume for the read-only catalogues
    bool m_licenceRequired = false; // for commercial use
    std::int32_t m_fileValue = 0;   // carried from the catalogue's file record

protected:
    // Copies the persistent part only.
    rep_IndexObject(const rep_IndexObject& other) : prs_PersistentObject(other) {}

private:
    bool SetCategoryListHelper(const typ_KeywordList& list, bool isCategory);
    bool QueryOwnList(const char* query, rep_ObjectSet& set);
};

// A content universe (type 8cdb495b-4772-11d2-a9e0-00104b369074) with four texts.
class rep_UniverseObject : public prs_PersistentObject {
public:
    using prs_PersistentObject::prs_PersistentObject;
    ~rep_UniverseObject() override = default;

    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new rep_UniverseObject(*this));
    }

    typ_String m_text1;
    typ_String m_text2;
    typ_String m_text3;
    typ_String m_text4;

protected:
    rep_UniverseObject(const rep_UniverseObject& other) = default;
};

// The universe of one pack as the pack database keeps it. Text 1 is the universe's name.
class rep_UniverseData {
public:
    rep_UniverseData() = default;
    rep_UniverseData(const rep_UniverseData&) = default;
    rep_UniverseData& operator=(const rep_UniverseData&) = default;
    virtual ~rep_UniverseData() = default;

    typ_GUID m_universeId;
    typ_String m_text1;
    typ_String m_text2;
    typ_String m_text3;
    typ_String m_text4;
};
