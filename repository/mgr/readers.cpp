/*
 * Finds catalogue objects by identifier or ordinal and follows the positions in their records to
 * hierarchy records, reference lists, graphic data and thumbnails. Open comes first; a lookup then
 * sets the current record, from which the calls for references and data take their positions.
 * Windows of an index are kept between calls and remembered by the ordinal of their block's first
 * record, with -1 for none. The functions at the end chain a category, its graphics and their
 * cross references to answer combined questions.
 */
#include "repository/mgr/readers.h"

#include "repository/mgr/fileset.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::int32_t kPiece = 64 * 1024;

bool Contains(const mgr_GuidList& list, const mgr_RawGuid& id) {
    return std::ranges::find(list, id) != list.end();
}

// Reads up to n bytes, growing the buffer only as they arrive: sizes come from the file.
void ReadUpTo(mgr_ZStream& stream, std::int64_t n, std::vector<std::uint8_t>& out) {
    out.clear();
    // A request for 100000 bytes is read as 65536 and then 34464. A short piece ends the loop with
    // the buffer cut to what arrived, and n of zero or less leaves it empty.
    while (static_cast<std::int64_t>(out.size()) < n) {
        const auto piece = static_cast<std::int32_t>(
            std::min<std::int64_t>(n - static_cast<std::int64_t>(out.size()), kPiece));
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(piece));
        const std::int32_t got = stream.ReadBytes(out.data() + at, piece);
        out.resize(at + static_cast<std::size_t>(got));
        if (got < piece)
            return;
    }
}

} // namespace

// ---- categories

void mgr_CategoryInfo::Reset() {
    // The block mark must fall together with the list: a mark left standing would make
    // ReadByOrdinal take the emptied list for a loaded block.
    m_hierarchyBlock = -1;
    mgr_BasicIndexData::Reset();
    m_hierarchyList.Clear();
    m_references.Clear();
}

bool mgr_CategoryInfo::Open(const mgr_FileSet& files) {
    if (!mgr_BasicIndexData::Open(kMgrCategoryKind, files))
        return false;
    // A stream that is already open is left alone and its header is not read again, so Open can be
    // repeated. The hierarchy and reference streams are both required; if either is missing, all
    // are closed, those of the base class included.
    if (!m_hierarchyStream.IsOpen() &&
        m_hierarchyStream.Open(files.GetHierarchyPath(), files.GetHierarchyEntry()))
        m_hierarchyList.ReadHeader(m_hierarchyStream);
    if (!m_referenceStream.IsOpen() && m_referenceStream.Open(files.GetDataPath(kMgrCategoryKind),
                                                              files.GetDataEntry(kMgrCategoryKind)))
        m_references.ReadHeader(m_referenceStream);
    if (m_hierarchyStream.IsOpen() && m_referenceStream.IsOpen())
        return true;
    CloseStreams();
    return false;
}

void mgr_CategoryInfo::CloseStreams() {
    mgr_BasicIndexData::CloseStreams();
    m_hierarchyStream.Close();
    m_referenceStream.Close();
}

bool mgr_CategoryInfo::LoadListBegin(std::int32_t& count) {
    const bool loaded = mgr_BasicIndexData::LoadListBegin(count);
    // The full list and the block window share m_hierarchyList. Sizing it for the full list
    // destroys the window, so the block mark is dropped as well.
    m_hierarchyList.Clear();
    m_hierarchyList.Resize(count);
    m_hierarchyBlock = -1;
    return loaded;
}

bool mgr_CategoryInfo::LoadListItem(std::int32_t index) {
    // The base call comes first because field 2 of the identifier record in this slot gives the
    // position of the hierarchy record.
    mgr_BasicIndexData::LoadListItem(index);
    m_hierarchyList.ReadIntoSlot(m_hierarchyStream, index, m_guidList.Get(index).field2);
    return true;
}

void mgr_CategoryInfo::GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name,
                                   std::int32_t& referenceCount, std::int32_t& childCount) const {
    // The hierarchy list is checked separately because it can be shorter than the base list. With
    // an index out of range the caller's variables keep their values.
    if (index < 0 || index >= Count() || index >= m_hierarchyList.Count())
        return;
    const mgr_IndexEntry& record = m_hierarchyList.Get(index);
    id = record.id;
    name = m_nameList.Get(index).name;
    referenceCount = record.field3;
    childCount = record.field4;
}

std::int32_t mgr_CategoryInfo::RecordLimit() const {
    // Takes the smaller of two independent counts, so a walk stays within both: a header count of
    // 500 with blocks covering 480 records gives 480.
    return std::min(m_hierarchyList.HeaderCount(), m_guidSuper.RecordCount());
}

bool mgr_CategoryInfo::ReadByOrdinal(std::int32_t ordinal) {
    std::int32_t position = 0;
    std::int32_t count = 0;
    std::int32_t start = 0;
    // Turns the ordinal into one relative to its block: 130 in a block that starts at 100 becomes
    // 30. The position and count come from the identifier super index but are used to load the
    // window from the hierarchy file.
    if (!m_guidSuper.FindByOrdinal(ordinal, position, count, start))
        return false;
    if (m_hierarchyBlock != start) {
        // The mark is cleared before loading, so a partly read window is never taken for a
        // complete one. Its records can still serve this call, and the next call loads the block
        // again.
        m_hierarchyBlock = -1;
        if (m_hierarchyList.LoadWindow(m_hierarchyStream, count, position))
            m_hierarchyBlock = start;
    }
    if (ordinal >= m_hierarchyList.Count())
        return false;
    m_currentHierarchy = m_hierarchyList.Get(ordinal);
    // Follows the links from file to file: field 1 of the hierarchy record leads to the name
    // record, whose position leads to the identifier record. The order matters because each read
    // supplies the position for the next.
    m_nameWindow.ReadAt(m_nameStream, m_currentHierarchy.field1, m_currentName);
    m_guidWindow.ReadAt(m_guidStream, m_currentName.position, m_current);
    return true;
}

bool mgr_CategoryInfo::TopLevel(mgr_GuidList& list) {
    list.clear();
    const std::int32_t n = RecordLimit();
    std::int32_t i = 0;
    // The records stand in depth-first order, each parent before its subtree, and field 4 counts
    // direct children. If A has children B and D, and B has child C, pending starts at 2, stays 2
    // after B, falls to 1 after C and to 0 after D; the next record is again a top-level one.
    while (i < n) {
        if (!ReadByOrdinal(i++))
            continue;
        list.push_back(m_currentHierarchy.id);
        // Skip the subtree: each record read adds its own children to the records to skip.
        std::int64_t pending = std::max(m_currentHierarchy.field4, 0);
        // An unreadable record still uses up its place in the count but adds no children. The sum
        // is 64 bits wide so that large child counts cannot overflow it, and negative counts are
        // taken as 0.
        while (pending > 0 && i < n) {
            --pending;
            if (ReadByOrdinal(i++))
                pending += std::max(m_currentHierarchy.field4, 0);
        }
    }
    return !list.empty();
}

bool mgr_CategoryInfo::SubCategories(const mgr_RawGuid& parent, mgr_GuidList& list) {
    list.clear();
    typ_String name;
    if (!LookupGuid(parent, name))
        return false;
    // Reading the parent also places the stream just behind it, where its first child stands. The
    // ReadNext calls below depend on that, so nothing else may move this stream during the walk.
    if (!m_hierarchyList.ReadAt(m_hierarchyStream, m_current.field2, m_currentHierarchy))
        return false;
    const std::int32_t children = m_currentHierarchy.field4;
    std::int32_t budget = RecordLimit(); // no walk reads more records than the file holds
    mgr_IndexEntry record;
    for (std::int32_t c = 0; c < children && budget > 0; ++c) {
        --budget;
        if (!m_hierarchyList.ReadNext(m_hierarchyStream, record))
            break;
        list.push_back(record.id);
        // Reads past the child's whole subtree, so that the next turn of the outer loop starts at
        // its sibling. Children and descendants draw on the same budget.
        std::int64_t pending = std::max(record.field4, 0);
        bool read = true;
        while (pending > 0 && budget > 0 && read) {
            --pending;
            --budget;
            mgr_IndexEntry descendant;
            read = m_hierarchyList.ReadNext(m_hierarchyStream, descendant);
            if (read)
                pending += std::max(descendant.field4, 0);
        }
        if (!read)
            break;
    }
    // The answer tells whether the parent counts any children, not whether all of them could be
    // read.
    return children > 0;
}

bool mgr_CategoryInfo::LoadReferences() {
    // Needs a current record from an earlier lookup. The count and position of a category's
    // references stand in its hierarchy record, which is therefore read first; on failure the list
    // is emptied so that another category's references do not remain.
    if (!m_hierarchyList.ReadAt(m_hierarchyStream, m_current.field2, m_currentHierarchy)) {
        m_references.Clear();
        return false;
    }
    return mgr_LoadOwnerReferences(m_references, m_referenceStream, m_currentHierarchy.field3,
                                   m_currentHierarchy.field2);
}

bool mgr_CategoryInfo::ReadHierarchyAt(mgr_IndexEntry& record, std::int32_t position) {
    return m_hierarchyList.ReadAt(m_hierarchyStream, position, record);
}

bool mgr_CategoryInfo::ResolveList(mgr_ReferenceData& references) {
    const bool found = mgr_BasicIndexData::ResolveList(references);
    m_hierarchyList.Clear();
    // The hierarchy list gets one slot for each identifier record, so the same index serves both.
    // The window is lost by this, hence the cleared mark.
    m_hierarchyList.Resize(m_guidList.Count());
    m_hierarchyBlock = -1;
    bool all = found;
    for (std::int32_t i = 0; i < m_guidList.Count(); ++i) {
        const mgr_IndexEntry& record = m_guidList.Get(i);
        // A slot that still holds the default identifier counts as unresolved, and no hierarchy
        // record is read for it. The loop goes on after a failure, so the other slots are still
        // filled.
        if (record.id == mgr_RawGuid() ||
            !m_hierarchyList.ReadIntoSlot(m_hierarchyStream, i, record.field2))
            all = false;
    }
    return all;
}

// ---- keywords, authors, quotes

void mgr_KeywordInfo::Reset() {
    mgr_BasicIndexData::Reset();
    m_references.Clear();
}

bool mgr_KeywordInfo::Open(const mgr_FileSet& files) {
    // The kind given at construction selects the files, which lets the author reader use this same
    // code.
    if (!mgr_BasicIndexData::Open(m_kind, files))
        return false;
    if (!m_referenceStream.IsOpen() &&
        m_referenceStream.Open(files.GetDataPath(m_kind), files.GetDataEntry(m_kind)))
        m_references.ReadHeader(m_referenceStream);
    if (m_referenceStream.IsOpen())
        return true;
    CloseStreams();
    return false;
}

void mgr_KeywordInfo::CloseStreams() {
    mgr_BasicIndexData::CloseStreams();
    m_referenceStream.Close();
}

bool mgr_KeywordInfo::LoadReferences() {
    // There is no hierarchy file here: the identifier record itself holds the reference count in
    // field 3 and the position in field 2.
    return mgr_LoadOwnerReferences(m_references, m_referenceStream, m_current.field3,
                                   m_current.field2);
}

void mgr_KeywordInfo::GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name,
                                  std::int32_t& referenceCount) const {
    if (index < 0 || index >= Count())
        return;
    id = m_guidList.Get(index).id;
    name = m_nameList.Get(index).name;
    referenceCount = m_guidList.Get(index).field3;
}

mgr_AuthorInfo::mgr_AuthorInfo() : mgr_KeywordInfo(kMgrAuthorKind) {}

void mgr_AuthorInfo::GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name,
                                 typ_String& second, std::int32_t& referenceCount) const {
    // The check is repeated here because the call below returns nothing that would reveal a bad
    // index, and the second name is read after it.
    if (index < 0 || index >= Count())
        return;
    GetListItem(index, id, name, referenceCount);
    second = m_nameList.Get(index).second;
}

bool mgr_QuoteInfo::Open(const mgr_FileSet& files) {
    // Quotes open no reference stream of their own here; their lists come from mgr_QuoteXRef.
    return mgr_BasicIndexData::Open(kMgrQuoteKind, files);
}

// ---- graphics and layouts

std::int32_t mgr_GraphicInfo::GetKind() const {
    return kMgrGraphicKind;
}

std::int32_t mgr_LayoutInfo::GetKind() const {
    return kMgrLayoutKind;
}

bool mgr_GraphicInfo::Open(const mgr_FileSet& files) {
    if (!mgr_BasicIndexData::Open(GetKind(), files))
        return false;
    // The volume table is loaded once through a local stream and outlives CloseStreams. It is
    // optional: when it cannot be opened, the graphics still open, and the next Open tries again.
    if (m_volumes.Count() == 0) {
        mgr_ZStream volumes;
        if (volumes.Open(files.GetVolumePath(), files.GetVolumeEntry()))
            m_volumes.Load(volumes);
    }
    if (!m_dataStream.IsOpen() &&
        m_dataStream.Open(files.GetDataPath(GetKind()), files.GetDataEntry(GetKind())))
        m_data.ReadDataHeader(m_dataStream);
    if (!m_fileNameStream.IsOpen() &&
        m_fileNameStream.Open(files.GetFileNamePath(), files.GetFileNameEntry()))
        m_data.ReadFileNameHeader(m_fileNameStream);
    if (!m_thumbnailStream.IsOpen())
        m_thumbnailStream.Open(files.GetThumbnailPath(), files.GetThumbnailEntry());
    if (m_dataStream.IsOpen() && m_fileNameStream.IsOpen() && m_thumbnailStream.IsOpen())
        return true;
    CloseStreams();
    return false;
}

void mgr_GraphicInfo::Reset() {
    mgr_BasicIndexData::Reset();
    m_data = mgr_GraphicData();
    m_guidList.Clear();
    m_thumbnail.clear();
}

void mgr_GraphicInfo::CloseStreams() {
    mgr_BasicIndexData::CloseStreams();
    m_fileNameStream.Close();
    m_dataStream.Close();
    m_thumbnailStream.Close();
}

const mgr_GraphicDataEntry& mgr_GraphicInfo::DataRecord() {
    // Field 2 of the current record is the position of the graphic's data record, so a lookup must
    // come first. The file name stream is passed along with the data stream because the record
    // also carries a file name.
    return m_data.Get(m_dataStream, m_fileNameStream, m_current.field2);
}

bool mgr_GraphicInfo::GetFileData(typ_String& fileName, std::int32_t& fileValue,
                                  std::uint8_t& formatCode) {
    const mgr_GraphicDataEntry& record = DataRecord();
    // The validity check comes before the assignments, so on false the caller's variables are
    // unchanged.
    if (!record.valid)
        return false;
    fileName = record.fileName;
    fileValue = record.fileValue;
    formatCode = record.formatCode;
    return true;
}

bool mgr_GraphicInfo::GetCodeAndVolume(std::uint8_t& licenceCode, std::uint8_t& volumeNumber) {
    const mgr_GraphicDataEntry& record = DataRecord();
    if (!record.valid)
        return false;
    licenceCode = record.licenceCode;
    volumeNumber = record.volumeNumber;
    return true;
}

bool mgr_GraphicInfo::GetVolumeText(typ_String& text) {
    m_volumes.Find(DataRecord().volumeNumber, text);
    return true;
}

const std::vector<std::uint8_t>& mgr_GraphicInfo::GetThumbnail(std::int32_t& size,
                                                               typ_String& text) {
    // Position 0 means that there is no thumbnail; the buffer comes back empty, and size and text
    // are not written. The result refers to a member that the next call overwrites.
    const std::int32_t position = m_current.field3;
    if (!m_thumbnailStream.IsOpen() || position == 0) {
        m_thumbnail.clear();
        return m_thumbnail;
    }
    m_thumbnail.clear();
    m_thumbnailStream.Seek(position);
    // A record holds a 32-bit size, a line of text and then the data. A size of zero or more means
    // the data follows here, and the size reported is the number of bytes that really arrived.
    std::int32_t stored = 0;
    m_thumbnailStream.ReadInt32(stored);
    m_thumbnailStream.ReadLine(text);
    if (stored >= 0) {
        ReadUpTo(m_thumbnailStream, stored, m_thumbnail);
        size = static_cast<std::int32_t>(m_thumbnail.size());
        return m_thumbnail;
    }
    // Shared: the data stands in another record, addressed by a little-endian position.
    size = 0;
    std::uint8_t bytes[4] = {};
    if (m_thumbnailStream.ReadBytes(bytes, 4) != 4)
        return m_thumbnail;
    // The lowest byte comes first: 10 27 00 00 gives hexadecimal 2710, or 10000. The shifts work
    // on unsigned values because a high byte of 80 or more would not fit a signed one.
    const auto target =
        static_cast<std::int32_t>(std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
                                  std::uint32_t{bytes[1]} << 8 | bytes[0]);
    std::int32_t referenced = 0;
    // The text was already taken from the thumbnail's own record; the line in the target is read
    // only to reach the data behind it.
    typ_String skipped;
    if (!m_thumbnailStream.Seek(target))
        return m_thumbnail;
    m_thumbnailStream.ReadInt32(referenced);
    m_thumbnailStream.ReadLine(skipped);
    if (referenced < 0)
        return m_thumbnail; // a shared record does not point at another shared record
    // A negative size is the negated length wanted: -5000 against a target of 8000 reads 5000
    // bytes, and against one of 3000 reads 3000. It is negated in 64 bits because the lowest
    // 32-bit value has no positive counterpart.
    ReadUpTo(m_thumbnailStream, std::min<std::int64_t>(referenced, -std::int64_t{stored}),
             m_thumbnail);
    size = static_cast<std::int32_t>(m_thumbnail.size());
    return m_thumbnail;
}

// ---- cross references

std::int32_t mgr_GraphicXRef::GetKind() const {
    return kMgrGraphicXRefKind;
}

std::int32_t mgr_QuoteXRef::GetKind() const {
    return kMgrQuoteXRefKind;
}

void mgr_GraphicXRef::Reset() {
    m_block = -1;
    // Emptying the super index also makes the next Open load it again, since Open does so only
    // when the count is 0.
    m_super.Clear();
    m_window.Clear();
    ResetLists();
}

void mgr_GraphicXRef::ResetLists() {
    m_keywords.Clear();
    m_categories.Clear();
}

void mgr_GraphicXRef::ReadListHeaders() {
    m_keywords.ReadHeader(m_dataStream);
    m_categories.ReadHeader(m_dataStream);
}

void mgr_QuoteXRef::ReadListHeaders() {
    mgr_GraphicXRef::ReadListHeaders();
    // Authors are a third list in the same data stream as the keywords and categories.
    m_authors.ReadHeader(m_dataStream);
}

void mgr_QuoteXRef::ResetLists() {
    mgr_GraphicXRef::ResetLists();
    m_authors.Clear();
}

bool mgr_GraphicXRef::Open(const mgr_FileSet& files) {
    const std::int32_t kind = GetKind();
    // The super index is read whole through a local stream and stays in memory after CloseStreams.
    // No identifier can be found without it, so Open gives up before touching the other files when
    // it is empty.
    if (m_super.Count() == 0) {
        mgr_ZStream super;
        if (super.Open(files.GetGuidSuperPath(kind), files.GetGuidSuperEntry(kind)))
            m_super.Load(super, 0, 0);
    }
    if (m_super.Count() == 0)
        return false;
    if (!m_indexStream.IsOpen() &&
        m_indexStream.Open(files.GetGuidIndexPath(kind), files.GetGuidIndexEntry(kind)))
        m_window.ReadHeader(m_indexStream);
    if (!m_dataStream.IsOpen() &&
        m_dataStream.Open(files.GetDataPath(kind), files.GetDataEntry(kind)))
        ReadListHeaders();
    if (m_indexStream.IsOpen() && m_dataStream.IsOpen())
        return true;
    CloseStreams();
    return false;
}

void mgr_GraphicXRef::CloseStreams() {
    m_indexStream.Close();
    m_dataStream.Close();
}

bool mgr_GraphicXRef::Lookup(const mgr_RawGuid& id) {
    std::int32_t position = 0;
    std::int32_t count = 0;
    std::int32_t start = 0;
    // The super index names the one block that can hold the identifier, and the binary search then
    // runs in that block's window only. Repeated lookups in the same block reuse the window. A
    // false answer leaves the lists of the previous lookup in place.
    if (!m_super.Find(id, position, count, start))
        return false;
    if (m_block != start) {
        // Cleared first, so that a failed load is tried again at the next lookup.
        m_block = -1;
        if (m_window.LoadWindow(m_indexStream, count, position))
            m_block = start;
    }
    mgr_IndexEntry record;
    std::int32_t field1 = 0;
    std::int32_t field3 = 0;
    if (!m_window.Find(id, field1, field3, record))
        return false;
    // The answer tells that the identifier was found; it does not carry the result of loading the
    // lists.
    LoadLists(record);
    return true;
}

bool mgr_GraphicXRef::LoadLists(const mgr_IndexEntry& record) {
    // Keywords take their count from field 3 and position from field 1, categories from fields 4
    // and 2. Each result is kept in its own variable so that a failure of the first does not skip
    // the second.
    const bool keywords =
        mgr_LoadOwnerReferences(m_keywords, m_dataStream, record.field3, record.field1);
    const bool categories =
        mgr_LoadOwnerReferences(m_categories, m_dataStream, record.field4, record.field2);
    return keywords && categories;
}

bool mgr_QuoteXRef::LoadLists(const mgr_IndexEntry& record) {
    const bool lists = mgr_GraphicXRef::LoadLists(record);
    // The author call stands before the && so that it runs even when another list failed. Its
    // count is field 6 and its position field 5.
    return mgr_LoadOwnerReferences(m_authors, m_dataStream, record.field6, record.field5) && lists;
}

// ---- combined operations

namespace {

// Calls visit(graphic, its keywords) for each graphic of the category, in reference order,
// through private readers; false when the category or a reader cannot be opened.
template <class Visit>
bool VisitCategoryGraphics(const mgr_FileSet& files, const mgr_RawGuid& category, Visit visit) {
    // The readers are local, so the current records and windows of the caller's own readers are
    // not disturbed, at the price of opening the files on each call.
    mgr_CategoryInfo categories;
    mgr_GraphicInfo graphics;
    mgr_GraphicXRef references;
    typ_String name;
    // The order is binding: the lookup sets the current category, and LoadReferences reads the
    // references of that one.
    if (!categories.Open(files) || !categories.LookupGuid(category, name) ||
        !categories.LoadReferences() || !graphics.Open(files) || !references.Open(files))
        return false;
    graphics.ResolveList(categories.References());
    for (std::int32_t i = 0; i < graphics.Count(); ++i) {
        mgr_RawGuid graphic;
        graphics.GetListItem(i, graphic, name);
        // A graphic without a cross reference record is passed over. The function still answers
        // true, even when no graphic was visited.
        if (references.Lookup(graphic))
            visit(graphic, references.KeywordList());
    }
    return true;
}

} // namespace

bool mgr_KeywordsForCategory(const mgr_FileSet& files, const mgr_RawGuid& category,
                             mgr_GuidList& list) {
    list.clear();
    return VisitCategoryGraphics(files, category,
                                 [&](const mgr_RawGuid&, mgr_ReferenceData& carried) {
                                     // Keywords are gathered in the order first met, without
                                     // duplicates: graphics carrying K1, K2 and then K2, K3 give
                                     // K1, K2, K3.
                                     for (std::int32_t k = 0; k < carried.Count(); ++k) {
                                         const mgr_RawGuid keyword = carried.Get(k).id;
                                         if (!Contains(list, keyword))
                                             list.push_back(keyword);
                                     }
                                 });
}

bool mgr_GraphicsForCategoryKeywords(const mgr_FileSet& files, const mgr_RawGuid& category,
                                     const mgr_GuidList& keywords, mgr_GuidList& list) {
    list.clear();
    return VisitCategoryGraphics(
        files, category, [&](const mgr_RawGuid& graphic, mgr_ReferenceData& carried) {
            for (std::int32_t k = 0; k < carried.Count(); ++k) {
                // One matching keyword is enough to take a graphic, and an empty keyword list
                // selects none. The second test keeps a graphic that the category refers to twice
                // from being listed twice.
                if (Contains(keywords, carried.Get(k).id) && !Contains(list, graphic)) {
                    list.push_back(graphic);
                    // Leaves only this visit; the walk goes on with the next graphic.
                    return;
                }
            }
        });
}
