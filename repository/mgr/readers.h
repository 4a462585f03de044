// The catalogue readers by kind, on mgr_BasicIndexData: the category tree, keywords, authors,
// quotes, graphics and layouts with their files and thumbnails, and the cross references.
#pragma once

#include <cstdint>
#include <vector>

#include "repository/mgr/basicindexdata.h"
#include "repository/mgr/graphicdata.h"
#include "repository/mgr/referencedata.h"
#include "repository/mgr/volume.h"

using mgr_GuidList = std::vector<mgr_RawGuid>;

// Categories: the hierarchy file lists every category once, depth first, each record followed
// by its whole subtree. Walks are iterative and read at most as many records as the file holds.
class mgr_CategoryInfo : public mgr_BasicIndexData {
public:
    void Reset();
    bool Open(const mgr_FileSet& files);
    void CloseStreams();

    void GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name,
                     std::int32_t& referenceCount, std::int32_t& childCount) const;
    // The categories without a parent, in file order; false when there is none.
    bool TopLevel(mgr_GuidList& list);
    // The direct children of parent in file order; false when it has none or is unknown.
    bool SubCategories(const mgr_RawGuid& parent, mgr_GuidList& list);
    // The references of the category found by the last LookupGuid.
    bool LoadReferences();
    mgr_ReferenceData& References() { return m_references; }
    bool ReadHierarchyAt(mgr_IndexEntry& record, std::int32_t position);
    bool ResolveList(mgr_ReferenceData& references) override;

protected:
    bool LoadListBegin(std::int32_t& count) override;
    bool LoadListItem(std::int32_t index) override;

private:
    // The hierarchy record of ordinal (from 0) becomes the current one.
    bool ReadByOrdinal(std::int32_t ordinal);
    // The number of hierarchy records a walk may read.
    std::int32_t RecordLimit() const;

    mgr_ZStream m_hierarchyStream;
    mgr_ZStream m_referenceStream;
    std::int32_t m_hierarchyBlock = -1;
    mgr_IndexEntry m_currentHierarchy;
    mgr_Index m_hierarchyList; // a window, or parallel to the full lists while enumerating
    mgr_ReferenceData m_references;
};

// Keywords; authors are the same with a second text per name.
class mgr_KeywordInfo : public mgr_BasicIndexData {
public:
    mgr_KeywordInfo() = default;

    void Reset();
    bool Open(const mgr_FileSet& files);
    void CloseStreams();
    bool LoadReferences();
    mgr_ReferenceData& References() { return m_references; }
    void GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name,
                     std::int32_t& referenceCount) const;

protected:
    explicit mgr_KeywordInfo(std::int32_t kind) : m_kind(kind) {}

private:
    std::int32_t m_kind = 8;
    mgr_ZStream m_referenceStream;
    mgr_ReferenceData m_references;
};

class mgr_AuthorInfo : public mgr_KeywordInfo {
public:
    mgr_AuthorInfo();

    using mgr_KeywordInfo::GetListItem;
    void GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name, typ_String& second,
                     std::int32_t& referenceCount) const;
};

class mgr_QuoteInfo : public mgr_BasicIndexData {
public:
    bool Open(const mgr_FileSet& files);
};

// Graphics (and, through GetKind, layouts): data records, file names, volumes, thumbnails.
class mgr_GraphicInfo : public mgr_BasicIndexData {
public:
    virtual std::int32_t GetKind() const;
    virtual bool Open(const mgr_FileSet& files);
    void Reset();
    void CloseStreams();

    // About the current object; false when its data record is not valid.
    bool GetFileData(typ_String& fileName, std::int32_t& fileValue, std::uint8_t& formatCode);
    bool GetCodeAndVolume(std::uint8_t& licenceCode, std::uint8_t& volumeNumber);
    // "Unknown CD" for a volume number the table lacks.
    bool GetVolumeText(typ_String& text);
    // The thumbnail bytes of the current object (owned by the reader until the next read);
    // size is their number. Position 0 reads nothing and leaves size. Stream errors pass.
    const std::vector<std::uint8_t>& GetThumbnail(std::int32_t& size, typ_String& text);

private:
    const mgr_GraphicDataEntry& DataRecord();

    mgr_ZStream m_fileNameStream;
    mgr_ZStream m_dataStream;
    mgr_ZStream m_thumbnailStream;
    std::vector<std::uint8_t> m_thumbnail;
    mgr_GraphicData m_data;
    mgr_Volume m_volumes;
};

class mgr_LayoutInfo : public mgr_GraphicInfo {
public:
    std::int32_t GetKind() const override;
};

// The categories and keywords of each graphic.
class mgr_GraphicXRef {
public:
    mgr_GraphicXRef() = default;
    virtual ~mgr_GraphicXRef() = default;
    mgr_GraphicXRef(const mgr_GraphicXRef&) = delete;
    mgr_GraphicXRef& operator=(const mgr_GraphicXRef&) = delete;

    virtual std::int32_t GetKind() const;
    void Reset();
    bool Open(const mgr_FileSet& files);
    void CloseStreams();
    // Loads the lists of id; false when the catalogue lacks it.
    bool Lookup(const mgr_RawGuid& id);
    mgr_ReferenceData& KeywordList() { return m_keywords; }
    mgr_ReferenceData& CategoryList() { return m_categories; }

protected:
    virtual bool LoadLists(const mgr_IndexEntry& record);
    virtual void ResetLists();
    virtual void ReadListHeaders();

    mgr_ZStream m_indexStream;
    mgr_ZStream m_dataStream;
    std::int32_t m_block = -1;
    mgr_SuperIndex m_super;
    mgr_Index m_window;
    mgr_ReferenceData m_keywords;
    mgr_ReferenceData m_categories;
};

// The authors of each quote (and two lists that no query reads).
class mgr_QuoteXRef : public mgr_GraphicXRef {
public:
    std::int32_t GetKind() const override;
    mgr_ReferenceData& AuthorList() { return m_authors; }

protected:
    bool LoadLists(const mgr_IndexEntry& record) override;
    void ResetLists() override;
    void ReadListHeaders() override;

private:
    mgr_ReferenceData m_authors;
};

// The keywords of the graphics of a category, each once, in reference order.
bool mgr_KeywordsForCategory(const mgr_FileSet& files, const mgr_RawGuid& category,
                             mgr_GuidList& list);
// The graphics of a category that carry at least one of the keywords, each once.
bool mgr_GraphicsForCategoryKeywords(const mgr_FileSet& files, const mgr_RawGuid& category,
                                     const mgr_GuidList& keywords, mgr_GuidList& list);
