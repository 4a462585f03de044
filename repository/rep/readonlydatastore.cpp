/*
 * Answers named queries and fills objects from the index files of read-only graphic, layout and
 * quote catalogues. Open parses the group file that the connection names and opens a set of index
 * readers on it; ExecuteQuery and ReadObject check the connection first (one layout query
 * excepted), then turn names and GUID text into reader lookups. A query yields proxies, each an
 * identifier with a broker, beside a display name, and ReadObject fills one object by identifier.
 * The readers are stateful: a lookup or a loaded list sets them up for the calls that follow, so
 * the order of calls within a query matters. Internal errors are logged and leave as a
 * rep_RepositoryException whose code tells the operation.
 */
#include "repository/rep/readonlydatastore.h"

#include "repository/rep/brokerserver.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/prs/broker.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"
#include "core/xtp/quantity.h"
#include "platform/media/volume.h"
#include "platform/os/storedpath.h"

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

namespace {

// Codes carried by rep_RepositoryException. The connection checks throw 2 and 4, ExecuteQuery
// throws 5, OpenCatalogue 6 and ReadObject 7, so a caller can tell an unusable catalogue from a
// failure while reading it.
constexpr std::int32_t kConnectionUnusable = 2;
constexpr std::int32_t kFilesMissing = 4;
constexpr std::int32_t kQueryFailed = 5;
constexpr std::int32_t kOpenFailed = 6;
constexpr std::int32_t kReadFailed = 7;

// Query parameters and object identifiers arrive as GUID text, while the index readers look up by
// mgr_RawGuid; the lookups here convert through this one helper.
mgr_RawGuid RawId(const typ_String& text) {
    mgr_RawGuid id;
    id.FromString(text);
    return id;
}

// Accepts both spellings of the prefix, and needs at least one character after it: "\\\\srv\\art"
// counts as a network path, a bare "\\\\" of two characters does not.
bool IsNetworkPath(const typ_String& path) {
    return path.size() > 2 && (path.starts_with("\\\\") || path.starts_with("//"));
}

// Sets the property, adding it when the object has none of that name.
void SetText(prs_PersistentObject& object, std::string_view name, const xtp_Quantity& value) {
    if (!object.SetQuantity(name, value))
        object.GetPropertyGroup().AddProperty(xtp_Property(typ_String(name), value));
}

// The broker is the one that the store's server has for this type, so type decides which broker
// the proxy refers to. A store without a server still gives an entry, with a null broker.
void Add(const rep_Datastore& store, const mgr_RawGuid& id, const typ_GUID& type,
         const typ_String& name, rep_ObjectSet& result) {
    prs_Broker* broker = store.GetServer() ? store.GetServer()->FindBroker(type) : nullptr;
    result.Add(prs_ObjectProxy(mgr_ToGUID(id), broker), name);
}

// The objects of a reference list, resolved by reader, in the list's order.
void AddResolved(const rep_Datastore& store, mgr_BasicIndexData& reader,
                 const mgr_ReferenceData& references, const typ_GUID& type, rep_ObjectSet& result) {
    // Resolved on a copy, because the caller's list is const and may be the one that another
    // reader handed out by reference.
    mgr_ReferenceData list = references;
    // Has to precede the loop: it prepares reader so that GetListItem(i) answers for entry i of
    // this list.
    reader.ResolveList(list);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        mgr_RawGuid listed;
        typ_String name;
        reader.GetListItem(i, listed, name);
        // The identifier comes from the list itself; the one GetListItem returns in listed is only
        // there to satisfy the call.
        Add(store, list.Get(i).id, type, name, result);
    }
}

// Each identifier that reader finds, with its name.
void AddLookedUp(const rep_Datastore& store, mgr_BasicIndexData& reader, const mgr_GuidList& ids,
                 const typ_GUID& type, rep_ObjectSet& result) {
    for (const auto& id : ids) {
        typ_String name;
        // An identifier without a record is skipped rather than treated as an error, so result may
        // gain fewer entries than ids holds.
        if (reader.LookupGuid(id, name))
            Add(store, id, type, name, result);
    }
}

// Fills an index object from the graphics or layout reader; layouts keep the licence flag.
bool FillIndexObject(mgr_GraphicInfo& reader, std::string_view guidText, rep_IndexObject& object,
                     bool setLicence, const char* kind) {
    typ_String name;
    // This lookup comes first because the getters below take no identifier: they answer for the
    // object found last. When nothing is found the object is left untouched.
    if (!reader.LookupGuid(RawId(typ_String(guidText)), name))
        return false;
    typ_String fileName;
    std::int32_t fileValue = 0;
    std::uint8_t format = 0;
    std::uint8_t licence = 0;
    std::uint8_t volumeNumber = 0;
    typ_String volume;
    typ_String folder;
    std::int32_t size = 0;
    reader.GetFileData(fileName, fileValue, format);
    reader.GetCodeAndVolume(licence, volumeNumber);
    reader.GetVolumeText(volume);
    const std::vector<std::uint8_t>& bytes = reader.GetThumbnail(size, folder);
    try {
        // Takes the smaller of the buffer's length and the size the reader reports, with a
        // negative size counted as 0. For a buffer of 500 bytes, size 320 gives 320, size 900
        // gives 500 and size -1 gives 0, so the range never runs past the buffer.
        const std::size_t length =
            std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::max(size, 0)));
        object.m_thumbnail = typ_Variant::FromBytes({bytes.data(), length});
    } catch (const std::bad_alloc&) {
        // Logged here because the kind, names and size are known only at this point; the callers'
        // handlers log just their own name.
        dia_DiagnosticLogger::Instance().Log(std::string("Out of Memory - ") + kind + " - " + name +
                                                 " " + fileName + " " + std::to_string(size),
                                             4);
        // Passed on to ReadObject, whose std::exception handler turns it into code 7. The
        // thumbnail is the first field assigned, so none of the assignments below has happened
        // yet.
        throw;
    }
    // None of the reader calls above yields dimensions, so both are zeroed, which also clears
    // values left from an earlier fill.
    object.m_thumbnailWidth = 0;
    object.m_thumbnailHeight = 0;
    object.m_graphicKind = format;
    object.m_fileName = fileName;
    object.m_objectName = name;
    object.m_volumeId = volume;
    object.m_folder = folder;
    // Any value but 'F' means a licence is required, including the initial 0. With setLicence
    // false the object's flag keeps the value it had before the call.
    if (setLicence)
        object.m_licenceRequired = licence != 'F';
    object.m_fileValue = fileValue;
    return true;
}

// Sets "text" to the name of the object that reader finds.
bool ReadText(mgr_BasicIndexData& reader, std::string_view guidText, prs_PersistentObject& object) {
    typ_String name;
    if (!reader.LookupGuid(RawId(typ_String(guidText)), name))
        return false;
    SetText(object, "text", xtp_Quantity(name));
    return true;
}

// The connection check of the catalogues that have no volume check.
void VerifyFiles(rep_Datastore& store, const mgr_FileSet* files) {
    // The null test also guards the dereference below. Code 2 takes precedence: the files are
    // examined only once the connection has proved usable.
    if (!store.ValidateConnection() || !files)
        throw rep_RepositoryException(kConnectionUnusable);
    if (!files->AllFilesPresent())
        throw rep_RepositoryException(kFilesMissing);
}

// A layout catalogue's group file lists layouts, and its Open keeps the readers it has, so that a
// second Open reopens only the streams that are closed; the other catalogues make new readers.
enum class CatalogueKind { Items, Layouts };

// Releases the readers before the file set they were opened on, so none of them outlives it.
// Pointers that are already empty are fine, so discarding twice does no harm.
template <typename... Reader>
void DiscardCatalogue(std::unique_ptr<mgr_FileSet>& files, std::unique_ptr<Reader>&... readers) {
    (readers.reset(), ...);
    files.reset();
}

// Parses the group file that connection names into files, then resets and opens each reader on
// them, in order. False when the group file cannot be read (the file set goes) or an index file
// cannot (the file set and the readers go); an internal error discards them, logs where and
// throws code 6.
template <typename... Reader>
bool OpenCatalogue(const typ_String& connection, CatalogueKind kind, const char* where,
                   std::unique_ptr<mgr_FileSet>& files, std::unique_ptr<Reader>&... readers) {
    try {
        const os_SplitResult split = os_SplitPath(connection);
        // A file set left from an earlier Open is used again, and is given the folder and name
        // anew before parsing.
        if (!files)
            files = std::make_unique<mgr_FileSet>();
        files->SetFolder(split.folder);
        files->SetName(split.name);
        if (!files->Parse(false, kind == CatalogueKind::Layouts)) {
            // Readers from an earlier Open are left in place here. The store still reports itself
            // closed, because IsDatastoreOpen also asks for the file set.
            files.reset();
            return false;
        }
        // Takes the reader's class from the pointer passed in, so one lambda serves every reader
        // type. Items always get a new reader in place of the old one; Layouts get one only where
        // the pointer is empty.
        const auto make = [kind](auto& reader) {
            using Made = typename std::remove_reference_t<decltype(reader)>::element_type;
            if (kind != CatalogueKind::Layouts || !reader)
                reader = std::make_unique<Made>();
        };
        (make(readers), ...);
        (readers->Reset(), ...);
        // By now every reader has been reset. The fold opens them in argument order and stops at
        // the first that fails, so later ones are not tried; a catalogue is open with all its
        // readers or not at all.
        if ((readers->Open(*files) && ...))
            return true;
        DiscardCatalogue(files, readers...);
        return false;
    } catch (const std::exception&) {
        // Discarding before the throw leaves the store closed, so a later Open starts from empty
        // pointers.
        DiscardCatalogue(files, readers...);
        dia_DiagnosticLogger::Instance().Log(where, 1);
        throw rep_RepositoryException(kOpenFailed);
    }
}

} // namespace

rep_ReadOnlyGraphicDatastore::rep_ReadOnlyGraphicDatastore(typ_String name, typ_String connection)
    : rep_Datastore(std::move(name), std::move(connection)) {}

// Close releases the readers ahead of the file set. Member destruction alone, running in reverse
// order of declaration, would release m_files before m_references, m_graphics and m_categories.
// Within a destructor the call reaches this class's own Close.
rep_ReadOnlyGraphicDatastore::~rep_ReadOnlyGraphicDatastore() {
    Close();
}

// Leaves m_volumeLabel and m_volumeSerial alone, so the disc remembered by VerifyConnection
// survives a close and reopen.
void rep_ReadOnlyGraphicDatastore::Discard() {
    DiscardCatalogue(m_files, m_categories, m_graphics, m_references, m_keywords);
}

bool rep_ReadOnlyGraphicDatastore::Open(const typ_String& connection) {
    const dia_DiagnosticContext context("rep_ReadOnlyGraphicDatastore::Open", 5);
    rep_Datastore::Open(connection);
    return OpenCatalogue(connection, CatalogueKind::Items,
                         "bool rep_ReadOnlyGraphicDatastore::Open(const typ_String &strConnection)",
                         m_files, m_categories, m_graphics, m_references, m_keywords);
}

bool rep_ReadOnlyGraphicDatastore::Close() {
    Discard();
    return true;
}

// False after a failed Open as well, since every failure path in OpenCatalogue drops at least the
// file set.
bool rep_ReadOnlyGraphicDatastore::IsDatastoreOpen() {
    return m_files && m_categories && m_graphics && m_references && m_keywords;
}

// May replace every reader and the file set, so references to them must be taken after this call,
// not before. Besides codes 2 and 4, a reopening that hits an internal error lets code 6 through.
void rep_ReadOnlyGraphicDatastore::VerifyConnection() {
    const typ_String connection = Getconnection();
    // Only a path on a local volume gets the disc check. A network path is left out, and so is a
    // connection without any separator, which names no folder whose volume could be asked.
    const bool local =
        !IsNetworkPath(connection) && connection.find_first_of("/\\") != typ_String::npos;
    if (local) {
        media_VolumeInfo volume;
        // A volume that cannot be queried leads to a reopening as well, without touching the
        // remembered label and serial.
        bool reopen = !media_GetVolumeInformation(os_NativePath(connection), volume);
        if (!reopen) {
            // Worked out before the fields are overwritten below. An empty label or a zero serial
            // counts as no disc remembered yet.
            const bool first = m_volumeLabel.empty() || m_volumeSerial == 0;
            if (volume.label != m_volumeLabel || volume.serial != m_volumeSerial) {
                m_volumeLabel = volume.label;
                m_volumeSerial = volume.serial;
                // The first check only records the disc, as the catalogue was not opened from
                // another one. For example, from empty and 0 to "ART1" and 100 no reopening
                // follows; from "ART1" and 100 to "ART2" and 200 it does. The new values are
                // stored before reopening, so the next check of the same disc finds no difference.
                reopen = !first;
            }
        }
        if (reopen) {
            // Drops everything read from the previous disc before the group file is parsed again.
            // Open's result is not used; the checks below decide whether the catalogue is usable.
            Close();
            Open(connection);
        }
    }
    if (!ValidateConnection())
        throw rep_RepositoryException(kConnectionUnusable);
    if (!m_files->AllFilesPresent())
        throw rep_RepositoryException(kFilesMissing);
}

void rep_ReadOnlyGraphicDatastore::ExecuteQuery(std::string_view name,
                                                const rep_QueryParameters* parameters,
                                                rep_ObjectSet& result) {
    const dia_DiagnosticContext context("rep_ReadOnlyGraphicDatastore::ExecuteQuery", 5);
    // Stands outside the try so that its own codes reach the caller instead of being turned into
    // 5. It also has to precede RunQuery, which takes references to readers that this call may
    // replace.
    VerifyConnection();
    try {
        RunQuery(name, rep_ParameterTexts(parameters), result);
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadOnlyGraphicDatastore::ExecuteQuery", 1);
        throw rep_RepositoryException(kQueryFailed);
    }
}

// Compares query with each known name in turn. A lookup or load that fails just adds nothing; only
// an exception counts as an error, and entries added before it stay in result.
void rep_ReadOnlyGraphicDatastore::RunQuery(std::string_view query,
                                            const std::vector<typ_String>& parameters,
                                            rep_ObjectSet& result) {
    // Most branches need one parameter at most. When none is given they work with an empty text
    // instead of reading beyond the vector.
    const typ_String first = parameters.empty() ? typ_String() : parameters[0];
    mgr_CategoryInfo& categories = *m_categories;
    mgr_KeywordInfo& keywords = *m_keywords;
    mgr_GraphicInfo& graphics = *m_graphics;
    typ_String name;
    mgr_GuidList ids;
    if (query == "GraphicCategory") {
        // The list has to be loaded before the top level is asked for, and && keeps that order and
        // stops when loading fails.
        if (categories.LoadList() && categories.TopLevel(ids))
            AddLookedUp(*this, categories, ids, guid_GraphicCategoryType, result);
    } else if (query == "GetCategories") {
        // Unlike "GraphicCategory", this answers with every entry of the loaded list, not just the
        // top level. The reference and child counts are fetched only because the call returns
        // them.
        if (!categories.LoadList())
            return;
        for (std::int32_t i = 0; i < categories.Count(); ++i) {
            mgr_RawGuid id;
            std::int32_t references = 0;
            std::int32_t children = 0;
            categories.GetListItem(i, id, name, references, children);
            Add(*this, id, guid_GraphicCategoryType, name, result);
        }
    } else if (query == "GraphicKeyword") {
        if (!keywords.LoadList())
            return;
        for (std::int32_t i = 0; i < keywords.Count(); ++i) {
            mgr_RawGuid id;
            std::int32_t references = 0;
            keywords.GetListItem(i, id, name, references);
            Add(*this, id, guid_GraphicKeywordType, name, result);
        }
    } else if (query == "GraphicsByCategory") {
        // The lookup is made for its effect: it selects the category whose references
        // LoadReferences then loads, and name goes unused. The references stand for graphics, so
        // the graphics reader resolves them, not the categories reader.
        if (categories.LookupGuid(RawId(first), name) && categories.LoadReferences())
            AddResolved(*this, graphics, categories.References(), guid_IndexType, result);
    } else if (query == "GraphicsByKeyword") {
        if (keywords.LookupGuid(RawId(first), name) && keywords.LoadReferences())
            AddResolved(*this, graphics, keywords.References(), guid_IndexType, result);
    } else if (query == "CategoriesByObjectId" || query == "KeywordsByObjectId") {
        const bool byCategory = query == "CategoriesByObjectId";
        const mgr_RawGuid id = RawId(first);
        // The object must be known to the graphics index as well as to the cross-reference. The
        // second lookup selects the entry that CategoryList or KeywordList answers for.
        if (!graphics.LookupGuid(id, name) || !m_references->Lookup(id))
            return;
        if (byCategory) {
            mgr_ReferenceData list = m_references->CategoryList();
            categories.ResolveList(list);
            for (std::int32_t i = 0; i < list.Count(); ++i) {
                mgr_RawGuid listed;
                std::int32_t references = 0;
                std::int32_t children = 0;
                // At this point name holds the graphic's name or that of the previous entry;
                // clearing it keeps either from being attached to this category.
                name.clear();
                categories.GetListItem(i, listed, name, references, children);
                Add(*this, list.Get(i).id, guid_GraphicCategoryType, name, result);
            }
        } else {
            AddResolved(*this, keywords, m_references->KeywordList(), guid_GraphicKeywordType,
                        result);
        }
    } else if (query == "GuidForKeyword" || query == "GuidForCategory") {
        const bool byKeyword = query == "GuidForKeyword";
        // Both operands are cast to the shared base so that the conditional has one type and can
        // bind to a single reference.
        mgr_BasicIndexData& reader = byKeyword ? static_cast<mgr_BasicIndexData&>(keywords)
                                               : static_cast<mgr_BasicIndexData&>(categories);
        mgr_RawGuid id;
        // Searches the other way round, from name to identifier. The entry carries the text that
        // was asked for, not a name read back from the catalogue.
        if (reader.LookupName(first, id))
            Add(*this, id, byKeyword ? guid_GraphicKeywordType : guid_GraphicCategoryType, first,
                result);
    } else if (query == "GetSubCategories") {
        if (categories.SubCategories(RawId(first), ids))
            AddLookedUp(*this, categories, ids, guid_GraphicCategoryType, result);
    } else if (query == "KeywordsForCategory") {
        if (mgr_KeywordsForCategory(*m_files, RawId(first), ids))
            AddLookedUp(*this, keywords, ids, guid_GraphicKeywordType, result);
    } else if (query == "GraphicsForCategoryKeywords") {
        // The first parameter is the category and the others are keywords, so the loop starts at
        // 1. Parameters {C, K1, K2} give the category C and wanted {K1, K2}; C alone leaves wanted
        // empty.
        mgr_GuidList wanted;
        for (std::size_t i = 1; i < parameters.size(); ++i)
            wanted.push_back(RawId(parameters[i]));
        if (mgr_GraphicsForCategoryKeywords(*m_files, RawId(first), wanted, ids))
            AddLookedUp(*this, graphics, ids, guid_IndexType, result);
    }
}

bool rep_ReadOnlyGraphicDatastore::ReadObject(std::string_view guidText,
                                              prs_PersistentObject& object) {
    const dia_DiagnosticContext context("rep_ReadOnlyGraphicDatastore::ReadObject", 5);
    VerifyConnection();
    try {
        // The object's own type identifier chooses the index to read, so the caller passes an
        // object already made for the type it wants.
        const typ_GUID& type = object.GetTypeID();
        if (type == guid_IndexType) {
            // The type identifier does not prove the C++ class; an object of another class gives
            // false here rather than being filled.
            auto* index = dynamic_cast<rep_IndexObject*>(&object);
            return index && FillIndexObject(*m_graphics, guidText, *index, true, "Graphic");
        }
        if (type == guid_GraphicKeywordType || type == guid_GraphicCategoryType) {
            return dynamic_cast<rep_KeywordObject*>(&object) &&
                   ReadNamed(guidText, object, type == guid_GraphicCategoryType);
        }
        return false;
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadOnlyGraphicDatastore::ReadObject", 1);
        throw rep_RepositoryException(kReadFailed);
    }
}

bool rep_ReadOnlyGraphicDatastore::ReadNamed(std::string_view guidText,
                                             prs_PersistentObject& object, bool category) {
    const mgr_RawGuid id = RawId(typ_String(guidText));
    // A keyword needs just its text. A category goes on below, because its child count is reached
    // through the index record, which ReadText does not return.
    if (!category)
        return ReadText(*m_keywords, guidText, object);
    mgr_IndexEntry record;
    mgr_StringIndexEntry name;
    if (!m_categories->FindRecord(id, record, name))
        return false;
    mgr_IndexEntry hierarchy;
    // field2 of the category's record tells where its hierarchy entry is, and field4 of that entry
    // is what the object receives as "nChildCount".
    m_categories->ReadHierarchyAt(hierarchy, record.field2);
    SetText(object, "text", xtp_Quantity(name.name));
    object.GetPropertyGroup().AddProperty(
        xtp_Property("nChildCount", xtp_Quantity::MakeInt(hierarchy.field4)));
    return true;
}

// ---- layouts

rep_ReadOnlyLayoutDatastore::rep_ReadOnlyLayoutDatastore(typ_String name, typ_String connection)
    : rep_Datastore(std::move(name), std::move(connection)) {}

// Close keeps everything for layouts, so unless an Open fails, the readers and the file set last
// until the members are destroyed here.
rep_ReadOnlyLayoutDatastore::~rep_ReadOnlyLayoutDatastore() = default;

bool rep_ReadOnlyLayoutDatastore::Open(const typ_String& connection) {
    const dia_DiagnosticContext context("rep_ReadOnlyLayoutDatastore::Open", 5);
    rep_Datastore::Open(connection);
    return OpenCatalogue(connection, CatalogueKind::Layouts,
                         "bool rep_ReadOnlyLayoutDatastore::Open(const typ_String &strConnection)",
                         m_files, m_categories, m_layouts);
}

bool rep_ReadOnlyLayoutDatastore::IsDatastoreOpen() {
    return m_categories && m_layouts && m_files;
}

void rep_ReadOnlyLayoutDatastore::VerifyConnection() {
    VerifyFiles(*this, m_files.get());
}

void rep_ReadOnlyLayoutDatastore::ExecuteQuery(std::string_view name,
                                               const rep_QueryParameters* parameters,
                                               rep_ObjectSet& result) {
    const dia_DiagnosticContext context("rep_ReadOnlyLayoutDatastore::ExecuteQuery", 5);
    // This one query is answered from the server's content pack and uses no reader, so it works
    // even while the catalogue is closed.
    if (name != "GetAllUniverses")
        VerifyConnection();
    try {
        const std::vector<typ_String> texts = rep_ParameterTexts(parameters);
        RunQuery(name, texts.empty() ? typ_String() : texts[0], result);
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log(
            "Exception in rep_ReadOnlyLayoutDatastore::ExecuteQuery()", 1);
        throw rep_RepositoryException(kQueryFailed);
    }
}

void rep_ReadOnlyLayoutDatastore::RunQuery(std::string_view query, const typ_String& first,
                                           rep_ObjectSet& result) {
    mgr_GuidList ids;
    typ_String name;
    if (query == "GetAllUniverses") {
        // The cast yields null both for a store without a server and for a server of another
        // class; either way, as with a server that has no content pack, the answer is empty.
        // Otherwise there is one entry, with an empty name.
        const auto* server = dynamic_cast<const rep_BrokerServer*>(GetServer());
        if (server && server->GetContentPack())
            Add(*this, mgr_ToRawGuid(server->GetContentPack()->GetUniverseId()), guid_UniverseType,
                {}, result);
        return;
    }
    // Must stay below the return above: "GetAllUniverses" comes here unchecked, when m_categories
    // may still be null.
    mgr_CategoryInfo& categories = *m_categories;
    if (query == "LevelOneLayoutCategories") {
        if (categories.LoadList() && categories.TopLevel(ids))
            AddLookedUp(*this, categories, ids, guid_GraphicCategoryType, result);
    } else if (query == "GetSubCategories") {
        if (categories.SubCategories(RawId(first), ids))
            AddLookedUp(*this, categories, ids, guid_GraphicCategoryType, result);
    } else if (query == "GetLayoutsByCategory") {
        // Layouts are handed out as guid_IndexType, just as graphics are; what tells them apart is
        // the store whose reader fills them.
        if (categories.LookupGuid(RawId(first), name) && categories.LoadReferences())
            AddResolved(*this, *m_layouts, categories.References(), guid_IndexType, result);
    }
}

bool rep_ReadOnlyLayoutDatastore::ReadObject(std::string_view guidText,
                                             prs_PersistentObject& object) {
    const dia_DiagnosticContext context("rep_ReadOnlyLayoutDatastore::ReadObject", 5);
    VerifyConnection();
    try {
        const typ_GUID& type = object.GetTypeID();
        if (type == guid_IndexType) {
            auto* index = dynamic_cast<rep_IndexObject*>(&object);
            // The layout reader is passed as a mgr_GraphicInfo, so both catalogues share one
            // filling routine; false leaves the object's licence flag as it is.
            return index && FillIndexObject(*m_layouts, guidText, *index, false, "Layout");
        }
        // Layout categories receive only "text"; "nChildCount" is set by the graphic store alone.
        if (type == guid_GraphicCategoryType)
            return dynamic_cast<rep_KeywordObject*>(&object) &&
                   ReadText(*m_categories, guidText, object);
        return false;
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadOnlyLayoutDatastore::ReadObject", 1);
        throw rep_RepositoryException(kReadFailed);
    }
}

// ---- quotes and phrases

rep_ReadOnlyQuotesDatastore::rep_ReadOnlyQuotesDatastore(typ_String name, typ_String connection)
    : rep_Datastore(std::move(name), std::move(connection)) {}

// Also runs for the phrase store derived from this class. As m_files is declared last, member
// destruction alone would release it before all the readers; Close releases it after them.
rep_ReadOnlyQuotesDatastore::~rep_ReadOnlyQuotesDatastore() {
    Close();
}

void rep_ReadOnlyQuotesDatastore::Discard() {
    DiscardCatalogue(m_files, m_categories, m_keywords, m_authors, m_references, m_quotes);
}

bool rep_ReadOnlyQuotesDatastore::Open(const typ_String& connection) {
    const dia_DiagnosticContext context("rep_ReadOnlyQuotesDatastore::Open", 5);
    rep_Datastore::Open(connection);
    return OpenCatalogue(connection, CatalogueKind::Items,
                         "bool rep_ReadOnlyQuoteDatastore::Open(const typ_String &strConnection)",
                         m_files, m_categories, m_keywords, m_authors, m_references, m_quotes);
}

bool rep_ReadOnlyQuotesDatastore::Close() {
    Discard();
    return true;
}

bool rep_ReadOnlyQuotesDatastore::IsDatastoreOpen() {
    return m_files && m_categories && m_keywords && m_authors && m_references && m_quotes;
}

void rep_ReadOnlyQuotesDatastore::VerifyConnection() {
    VerifyFiles(*this, m_files.get());
}

void rep_ReadOnlyQuotesDatastore::ExecuteQuery(std::string_view name,
                                               const rep_QueryParameters* parameters,
                                               rep_ObjectSet& result) {
    const dia_DiagnosticContext context("rep_ReadOnlyQuotesDatastore::ExecuteQuery", 5);
    VerifyConnection();
    try {
        // The queries here take at most one parameter, so further ones are ignored and a missing
        // one becomes an empty text.
        const std::vector<typ_String> texts = rep_ParameterTexts(parameters);
        RunQuery(name, texts.empty() ? typ_String() : texts[0], result);
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadOnlyQuotesDatastore::ExecuteQuery", 1);
        throw rep_RepositoryException(kQueryFailed);
    }
}

// Builds the display name from the quote's author list: text "Q" with authors A and B gives
// "Q\n\tA\n\tB". A quote without a cross-reference entry keeps its bare text. It uses only
// m_references and m_authors, so AddQuotes can call it while walking the list held by m_quotes.
typ_String rep_ReadOnlyQuotesDatastore::ComposedName(const mgr_RawGuid& quote,
                                                     const typ_String& text) {
    typ_String composed = text;
    if (!m_references->Lookup(quote))
        return composed;
    mgr_ReferenceData authors = m_references->AuthorList();
    m_authors->ResolveList(authors);
    for (std::int32_t i = 0; i < authors.Count(); ++i) {
        mgr_RawGuid id;
        typ_String name;
        // The cast selects the base's GetListItem with three arguments, in place of the one with a
        // reference count that RunQuery calls.
        static_cast<mgr_BasicIndexData&>(*m_authors).GetListItem(i, id, name);
        composed += "\n\t" + name;
    }
    return composed;
}

void rep_ReadOnlyQuotesDatastore::AddQuotes(const mgr_ReferenceData& references, bool composed,
                                            rep_ObjectSet& result) {
    // The copy matters when names are composed: ComposedName sets other readers to work while this
    // list is still being walked.
    mgr_ReferenceData list = references;
    m_quotes->ResolveList(list);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        mgr_RawGuid listed;
        typ_String text;
        m_quotes->GetListItem(i, listed, text);
        const mgr_RawGuid id = list.Get(i).id;
        Add(*this, id, guid_IndexType, composed ? ComposedName(id, text) : text, result);
    }
}

void rep_ReadOnlyQuotesDatastore::RunQuery(std::string_view query, const typ_String& first,
                                           rep_ObjectSet& result) {
    mgr_GuidList ids;
    typ_String name;
    mgr_CategoryInfo& categories = *m_categories;
    if (query == "QuoteCategory") {
        // In this store guid_QuoteType marks a category, as ReadObject confirms by reading it from
        // m_categories; the quotes themselves are added as guid_IndexType.
        if (categories.LoadList() && categories.TopLevel(ids))
            AddLookedUp(*this, categories, ids, guid_QuoteType, result);
    } else if (query == "QuoteSubcategories") {
        if (categories.SubCategories(RawId(first), ids))
            AddLookedUp(*this, categories, ids, guid_QuoteType, result);
    } else if (query == "QuoteKeyword" || query == "QuoteAuthor") {
        const bool authors = query == "QuoteAuthor";
        // Authors and keywords are both reachable as a mgr_KeywordInfo, so one loop lists either
        // and only the type of the entries differs.
        mgr_KeywordInfo& reader = authors ? *m_authors : *m_keywords;
        if (!reader.LoadList())
            return;
        for (std::int32_t i = 0; i < reader.Count(); ++i) {
            mgr_RawGuid id;
            std::int32_t references = 0;
            reader.GetListItem(i, id, name, references);
            Add(*this, id, authors ? guid_QuoteAuthorType : guid_QuoteKeywordType, name, result);
        }
    } else if (query == "QuotesByCategory") {
        if (categories.LookupGuid(RawId(first), name) && categories.LoadReferences())
            AddQuotes(categories.References(), true, result);
    } else if (query == "QuotesByKeyword") {
        if (m_keywords->LookupGuid(RawId(first), name) && m_keywords->LoadReferences())
            AddQuotes(m_keywords->References(), true, result);
    } else if (query == "QuotesByAuthor") {
        // The one quotes query that passes false for composed: its entries carry the bare text,
        // without the author lines that the category and keyword queries append.
        if (m_authors->LookupGuid(RawId(first), name) && m_authors->LoadReferences())
            AddQuotes(m_authors->References(), false, result);
    }
}

bool rep_ReadOnlyQuotesDatastore::ReadObject(std::string_view guidText,
                                             prs_PersistentObject& object) {
    const dia_DiagnosticContext context("rep_ReadOnlyQuotesDatastore::ReadObject", 5);
    VerifyConnection();
    try {
        const typ_GUID& type = object.GetTypeID();
        // A quote's text is read under guid_TextType and may go into an object of any class. The
        // three types below need a rep_KeywordObject, which is why that check comes after this
        // one.
        if (type == guid_TextType)
            return ReadText(*m_quotes, guidText, object);
        if (!dynamic_cast<rep_KeywordObject*>(&object))
            return false;
        if (type == guid_QuoteType)
            return ReadText(*m_categories, guidText, object);
        if (type == guid_QuoteKeywordType)
            return ReadText(*m_keywords, guidText, object);
        if (type == guid_QuoteAuthorType)
            return ReadText(*m_authors, guidText, object);
        // A type this store does not handle is answered with false, not with an exception; code 7
        // is kept for errors while reading.
        return false;
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadOnlyQuotesDatastore::ReadObject", 1);
        throw rep_RepositoryException(kReadFailed);
    }
}
