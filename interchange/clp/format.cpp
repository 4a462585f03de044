/*
 * Turns document objects into byte streams for the clipboard and makes objects from such streams
 * again, in three layouts: records after a type table (version 15), trees of placements and items
 * (version 12), and an older tree form that is read here. Free functions write; Reader15 and
 * TreeReader read, and both sides go back to clp_Format for property groups. The streams have no
 * field tags, so every reader must take the fields in exactly the order of its writer, and the
 * first step that fails ends the reading. Objects made before that stay in the document and in the
 * caller's list. The registered format names and the installed clipboard are shared by the whole
 * process.
 */
#include "interchange/clp/format.h"

#include "interchange/clp/commands.h"

#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/flt/graphicbrokers.h"
#include "document/flt/serializer.h"
#include "document/tpl/templates.h"
#include "repository/rep/graphicobject.h"
#include "text/pub/content.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubpresentation.h"
#include "text/pub/textrange.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// The id of a registered name is this base plus its index, so the first name gets 0xC000 and the
// second 0xC001.
constexpr std::uint32_t kFirstFormatId = 0xC000;
constexpr std::size_t kGuidBytes = 16;
// The smallest record each stream can hold, so that a count can be checked against the bytes
// left: two GUIDs, an empty group and no children; an item without content and an empty group;
// an item of the oldest stream with a title text of no properties.
constexpr std::size_t kMinRecord15 = 2 * kGuidBytes + 2 + 4;
// 7 bytes: the flag, the 32-bit kind and an empty group's 16-bit count. A placement without
// children needs the same 7, as flag, group count and 32-bit child count. A figure above the true
// minimum would make ReadCount refuse good data.
constexpr std::size_t kMinTree12 = 1 + 4 + 2;
// 6 bytes: the flag, the one-byte kind, the title's empty group and the item's empty group.
constexpr std::size_t kMinTree8 = 1 + 1 + 2 + 2;

// Content kinds of a version 12 item.
constexpr std::int32_t kKindTitle = 0;
// The kind numbers are stored in the stream, so changing one would make data already written read
// as another kind.
constexpr std::int32_t kKindFrame = 1;
constexpr std::int32_t kKindGraphic = 2;
// An item of this kind has no content bytes; its own property group follows at once.
constexpr std::int32_t kKindNone = 3;

using ObjectPtr = std::shared_ptr<prs_PersistentObject>;
using Bytes = std::vector<std::uint8_t>;

std::vector<typ_String>& RegisteredNames() {
    // Built on first use, so a format constructed during static initialisation can already
    // register its name. Names are only appended, which keeps every id handed out valid for the
    // life of the process.
    static std::vector<typ_String> names; // the id of names[i] is kFirstFormatId + i
    return names;
}

clp_DataObject* g_systemClipboard = nullptr; // installed by the clipboard's window layer

// Used where a caller passes no data object of its own. The empty seam is reported on each such
// call, and callers must still handle null.
clp_DataObject* SystemClipboard() {
    if (!g_systemClipboard)
        aim_LogEmptySeam("clp_InstallSystemClipboard");
    return g_systemClipboard;
}

// --- counts and byte blocks ---

std::size_t Remaining(const prs_MemoryStore& stream) {
    // The position is capped at the length because the subtraction is unsigned and would otherwise
    // wrap to a huge number.
    return stream.GetLength() - std::min(stream.GetReadPosition(), stream.GetLength());
}

// A 32-bit count of items of at least itemSize bytes each that the bytes left can hold.
bool ReadCount(prs_MemoryStore& stream, std::size_t itemSize, std::uint32_t& count) {
    // The count is checked before anything is allocated or looped over. With 80 bytes left and
    // 38-byte records, 80 / 38 = 2, so a count of 2 passes and 3 fails. Dividing the bytes left,
    // instead of multiplying the count, cannot overflow.
    std::int32_t stored = 0;
    if (!stream.ReadLong(stored))
        return false;
    // A negative count becomes a very large one, -1 turning into 4294967295, and so fails the
    // comparison below for a block of ordinary size.
    count = static_cast<std::uint32_t>(stored);
    return count <= Remaining(stream) / itemSize;
}

bool WriteCount(prs_MemoryStore& stream, std::size_t count) {
    // A count above 2147483647 would not fit the signed field; it fails before anything is
    // written.
    return count <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) &&
           stream.WriteLong(static_cast<std::int32_t>(count));
}

// A 32-bit length and that many bytes.
bool WriteBytes(prs_MemoryStore& stream, const Bytes& bytes) {
    // An empty block is just the length 0, with no call to write from a data pointer that may be
    // null.
    return WriteCount(stream, bytes.size()) &&
           (bytes.empty() || stream.WriteBinary(bytes.data(), bytes.size()));
}

bool ReadBytes(prs_MemoryStore& stream, Bytes& bytes) {
    std::uint32_t length = 0;
    if (!ReadCount(stream, 1, length))
        return false;
    // ReadCount has already compared the length with the bytes left, so a damaged length cannot
    // ask for more memory than the stream itself holds.
    bytes.resize(length);
    return length == 0 || stream.ReadBinary(bytes.data(), bytes.size());
}

// Handles that no longer resolve are dropped here, before counting. Writers take their stored
// count from the result, so the count and the records that follow agree, and the shared pointers
// hold the objects during the writing.
std::vector<ObjectPtr> ResolveAll(prs_PersistentObjectIterator list) {
    std::vector<ObjectPtr> objects;
    for (list.First(); !list.IsDone(); list.Next())
        if (auto object = prs_Resolve(list.GetCurrent()))
            objects.push_back(std::move(object));
    return objects;
}

ObjectPtr FirstChild(prs_PersistentObject& object) {
    auto children = object.GetChildren();
    return children.IsDone() ? nullptr : prs_Resolve(children.GetCurrent());
}

void Attach(prs_PersistentObject* parent, prs_PersistentObject& child) {
    // Without a parent the object is top-level: it is attached to nothing here and reaches the
    // caller through the output list.
    if (parent)
        parent->AddChild(child); // a full child list leaves the object where it was made
}

// --- graphic data ---

Bytes GraphicData(prs_PersistentObject& object) {
    prs_MemoryStore block;
    // Any other object gives an empty block, which WriteBytes stores as length 0, so the reader
    // still finds a block in its place.
    if (auto* graphic = dynamic_cast<rep_GraphicObject*>(&object)) {
        flt_QN6WriteGraphicObjectVisitor writer(block);
        graphic->Accept(writer);
    }
    return block.GetBuffer();
}

// Whether the graphic takes the stream's drawing: only one made here that has none yet. The
// drawing reader appends elements, so a graphic the document already had (or its copy) keeps its
// own drawing and is never drawn twice.
bool WantsGraphicData(const prs_PersistentObject& object, bool created) {
    const auto* graphic = dynamic_cast<const rep_GraphicObject*>(&object);
    return graphic && created && graphic->GetElementCount() == 0;
}

void LoadGraphicData(prs_PersistentObject& object, const Bytes& bytes) {
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&object);
    // The drawing is read from a store of its own, so its reader cannot run on into the records
    // that follow in the main stream.
    prs_MemoryStore block;
    if (!graphic || bytes.empty() || !block.LoadBuffer(bytes.data(), bytes.size()))
        return;
    try {
        flt_QN6ReadGraphicObjectVisitor reader(block);
        graphic->Accept(reader);
    } catch (const std::exception&) {
        // The block's length delimits it: a damaged drawing spoils only its graphic, and the
        // stream goes on after it.
    }
}

// The graphic of that GUID: the document's copy when the document has one (found), else a new
// graphic with that GUID; a GUID that is null gets a fresh one.
ObjectPtr FindOrCreateGraphic(doc_DocDocument& document, const typ_GUID& id, bool& created) {
    created = true;
    if (id.IsNull())
        return prs_Resolve(tpl_CreateObject(document, guid_GraphicType));
    // The lookup proxy carries the GUID alone; a broker on the answer is the sign that the
    // document has the graphic.
    const auto own = doc_FindObject(document, prs_ObjectProxy(id, nullptr), guid_GraphicType);
    if (own.GetBroker()) {
        // Tells the callers to leave the drawing alone. They still apply the stream's property
        // group to this graphic.
        created = false;
        return prs_Resolve(document.CopyObject(own));
    }
    return prs_Resolve(tpl_CreateObjectWithId(document, guid_GraphicType, id));
}

// --- frame text ---

// The text the frame's site shows, as the story content writes it; empty when the range cannot
// be determined or written. The story's final paragraph mark stays out: every story has its own.
Bytes ShownText(prs_PersistentObject& frame) {
    const auto handle = frame.GetProxy();
    IPubContent* content = doc_GetFrameContent(handle);
    IPubPresentation* presentation = doc_GetFramePresentation(handle);
    auto parents = frame.GetParents();
    if (!content || !presentation || parents.IsDone())
        return {};
    pub_TextRange shown;
    pub_TextRange whole;
    // A story can run on beyond this frame, so the range is that of the frame's first parent, the
    // site, and not the whole story.
    if (presentation->GetSiteRange(parents.GetCurrent(), shown) != pub_Ok ||
        content->GetRange(whole, pub_RangeWhole) != pub_Ok)
        return {};
    // If a story ends at 10 and the site shows 4 to 10, the range becomes 4 to 9; a site that
    // shows 4 to 8 keeps its range. A site that shows nothing but the final mark ends at length 0
    // and gives no text.
    if (shown.GetEnd() == whole.GetEnd() && shown.GetLength() > 0)
        shown.SetEnd(shown.GetEnd() - 1);
    if (shown.GetLength() <= 0)
        return {};
    prs_MemoryStore text;
    return content->WriteToStream(shown, text) == pub_Ok ? text.GetBuffer() : Bytes();
}

// Links the frame to a new story as its first frame; null when the document holds no stories.
ObjectPtr LinkNewStory(doc_DocDocument& document, prs_PersistentObject& frame) {
    // Checked first so that a document without a publishing container simply gets no story,
    // without an attempt to link one.
    if (!prs_Resolve(document.GetPublishingContainer()))
        return nullptr;
    prs_ObjectProxy story;
    try {
        doc_LinkTextFrame(document, nullptr, frame.GetProxy(), story, false, 1);
    } catch (const std::exception&) {
        return nullptr; // a document that cannot make stories takes the frame without its text
    }
    return prs_Resolve(story);
}

void InsertText(prs_PersistentObject& frame, const Bytes& bytes) {
    // The content is found through the frame, so LinkNewStory must have run before this.
    IPubContent* content = doc_GetFrameContent(frame.GetProxy());
    prs_MemoryStore text;
    pub_TextRange end;
    if (!content || bytes.empty() || !text.LoadBuffer(bytes.data(), bytes.size()) ||
        content->GetRange(end, pub_RangeEnd) != pub_Ok)
        return;
    pub_ContentStatePtr state;
    // Text that does not read leaves the new story empty; the frame and its story stay.
    (void)content->InsertFromStream(end, text, state);
}

bool WriteFrameData(clp_Format& format, prs_MemoryStore& stream, prs_PersistentObject& frame) {
    const auto story = doc_GetFramePublishingObject(frame.GetProxy());
    // A frame without a story writes the count 0, which reads as an empty group, so the text block
    // that follows stands at the same place either way.
    const bool group = story ? format.WritePropertyGroup(stream, *story) : stream.WriteShort(0);
    return group && WriteBytes(stream, ShownText(frame));
}

// The frame's new story, its property group and its text.
bool ReadFrameData(clp_Format& format, prs_MemoryStore& stream, doc_DocDocument& document,
                   prs_PersistentObject& frame) {
    const auto story = LinkNewStory(document, frame);
    prs_PersistentObject unlinked(guid_PubTextType, false); // takes the group without a story
    Bytes text;
    // Group and text are read even when no story could be made; skipping them would leave the
    // stream in the middle of the frame's data and spoil every record after it.
    if (!format.ReadPropertyGroup(stream, story ? *story : unlinked) || !ReadBytes(stream, text))
        return false;
    if (story)
        InsertText(frame, text);
    return true;
}

bool LoadData(const std::optional<Bytes>& bytes, prs_MemoryStore& stream) {
    // Data that is present but empty counts as no data.
    return bytes && !bytes->empty() && stream.LoadBuffer(bytes->data(), bytes->size());
}

// --- version 15 ---

bool ReadTypeTable(prs_MemoryStore& stream, std::vector<typ_GUID>& types) {
    // Each entry takes 16 bytes, so the table's size is bounded by the stream before the list is
    // resized.
    std::uint32_t count = 0;
    if (!ReadCount(stream, kGuidBytes, count))
        return false;
    types.resize(count);
    return std::ranges::all_of(types, [&](typ_GUID& type) { return flt_ReadGUID(stream, type); });
}

// Only graphics and frames have data between their property group and their child count; other
// types add no bytes. Reader15::ReadTypeData decides by the same type ids, so a new case has to be
// added to both.
bool WriteTypeData15(clp_Format& format, prs_MemoryStore& stream, prs_PersistentObject& object) {
    if (object.GetTypeID() == guid_GraphicType)
        return WriteBytes(stream, GraphicData(object));
    if (object.GetTypeID() == guid_PubFrameType)
        return WriteFrameData(format, stream, object);
    return true;
}

bool WriteRecord15(clp_Format& format, prs_MemoryStore& stream, prs_PersistentObject& object,
                   int depth) {
    // Top-level objects have depth 0. Going too deep fails the whole write instead of cutting the
    // tree short, since a shortened tree would look complete to the reader.
    if (depth >= kClpMaxNesting)
        return false; // deeper than any reader takes
    // The order is id, type, property group, type data, then the children; ReadRecord needs the
    // type before it can make the object that receives the rest.
    if (!flt_WriteGUID(stream, object.GetID()) || !flt_WriteGUID(stream, object.GetTypeID()) ||
        !format.WritePropertyGroup(stream, object) || !WriteTypeData15(format, stream, object))
        return false;
    const auto children = ResolveAll(object.GetChildren());
    if (!WriteCount(stream, children.size()))
        return false;
    return std::ranges::all_of(children, [&](const ObjectPtr& child) {
        return WriteRecord15(format, stream, *child, depth + 1);
    });
}

bool WriteList15(clp_Format& format, prs_MemoryStore& stream,
                 const std::vector<prs_PersistentObject*>& objects) {
    // No objects give no bytes at all, not a pair of zero counts; LoadData then treats the result
    // as no data.
    if (objects.empty())
        return true;
    std::vector<typ_GUID> types;
    // The table lists each top-level type once, in order of first appearance, and leaves out the
    // types of children. Three graphics and a frame give a table of two types, then the count 4
    // and four records.
    for (const auto* object : objects)
        if (std::ranges::find(types, object->GetTypeID()) == types.end())
            types.push_back(object->GetTypeID());
    if (!WriteCount(stream, types.size()) ||
        !std::ranges::all_of(types,
                             [&](const typ_GUID& type) { return flt_WriteGUID(stream, type); }) ||
        !WriteCount(stream, objects.size()))
        return false;
    return std::ranges::all_of(objects, [&](prs_PersistentObject* object) {
        return WriteRecord15(format, stream, *object, 0);
    });
}

class Reader15 {
public:
    Reader15(clp_Format& format, prs_MemoryStore& stream, doc_DocDocument& document)
        : m_format(format), m_stream(stream), m_document(document) {}

    // Reads one record and, through recursion, its children. Only top-level calls pass an output
    // list, so children are reachable through their parents and not listed themselves. False means
    // that the stream position can no longer be relied on, and the callers stop.
    bool ReadRecord(prs_PersistentObject* parent, prs_PersistentObjectIterator* out, int depth) {
        // Bounds the recursion, whatever nesting the stream claims.
        if (depth >= kClpMaxNesting)
            return false;
        typ_GUID id;
        typ_GUID type;
        if (!flt_ReadGUID(m_stream, id) || !flt_ReadGUID(m_stream, type))
            return false;
        bool created = true;
        // Only graphics keep the stream's GUID, so that a graphic the document already has can be
        // found again. For other types the id is read to move past it and the object is made
        // without it.
        const ObjectPtr object = type == guid_GraphicType
                                     ? FindOrCreateGraphic(m_document, id, created)
                                     : prs_Resolve(tpl_CreateObject(m_document, type));
        if (!object)
            return false; // a type the document cannot hold: nothing after it can be placed
        // Listed before the rest of the record is read, so the caller also learns of an object
        // whose record breaks off later.
        if (out)
            out->Append(object->GetProxy());
        Attach(parent, *object);
        if (!m_format.ReadPropertyGroup(m_stream, *object) || !ReadTypeData(*object, created))
            return false;
        std::uint32_t count = 0;
        // A child is a full record of at least 38 bytes, which limits the count before the loop
        // starts.
        if (!ReadCount(m_stream, kMinRecord15, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i)
            if (!ReadRecord(object.get(), nullptr, depth + 1))
                return false;
        return true;
    }

private:
    bool ReadTypeData(prs_PersistentObject& object, bool created) {
        if (object.GetTypeID() == guid_GraphicType) {
            Bytes data;
            if (!ReadBytes(m_stream, data))
                return false;
            // The block has been read in any case, so the stream stands after it whether or not
            // the drawing is used. A graphic that already has two or more parents is left as it
            // is.
            if (WantsGraphicData(object, created) && object.GetParents().GetCount() < 2)
                LoadGraphicData(object, data);
            return true;
        }
        if (object.GetTypeID() == guid_PubFrameType)
            return ReadFrameData(m_format, m_stream, m_document, object);
        return true;
    }

    clp_Format& m_format;
    prs_MemoryStore& m_stream;
    doc_DocDocument& m_document;
};

// --- version 12 and the oldest stream ---

bool WriteItemContent(clp_Format& format, prs_MemoryStore& stream, prs_PersistentObject& item) {
    const ObjectPtr content = FirstChild(item);
    // An item's content is its first child; further children are not written. A missing child, or
    // a type that none of the cases below takes, ends as kKindNone.
    const typ_GUID type = content ? content->GetTypeID() : guid_NoContent;
    if (type == guid_TextType)
        return stream.WriteLong(kKindTitle) && format.WritePropertyGroup(stream, *content);
    if (type == guid_PubFrameType)
        return stream.WriteLong(kKindFrame) && format.WritePropertyGroup(stream, *content) &&
               WriteFrameData(format, stream, *content);
    // The GUID is stored as text here, where version 15 stores it in binary; ReadGraphic parses it
    // back.
    if (type == guid_GraphicType && dynamic_cast<rep_GraphicObject*>(content.get()))
        return stream.WriteLong(kKindGraphic) && stream.WriteString(content->GetID().GetString()) &&
               format.WritePropertyGroup(stream, *content) &&
               WriteBytes(stream, GraphicData(*content));
    return stream.WriteLong(kKindNone);
}

bool WriteTree12(clp_Format& format, prs_MemoryStore& stream, prs_PersistentObject& object,
                 int depth) {
    if (depth >= kClpMaxNesting)
        return false;
    // Anything that is not a placement is written as an item, and the reader makes an item of it.
    const bool placement = object.GetTypeID() == guid_PlacementType;
    const std::uint8_t flag = placement ? 1 : 0;
    if (!stream.WriteBinary(&flag, 1))
        return false;
    // The order differs by flag: an item has its content first and its own group last, while a
    // placement has its group first and then its children. ReadItem and ReadPlacement follow the
    // same orders.
    if (!placement)
        return WriteItemContent(format, stream, object) &&
               format.WritePropertyGroup(stream, object);
    const auto children = ResolveAll(object.GetChildren());
    if (!format.WritePropertyGroup(stream, object) || !WriteCount(stream, children.size()))
        return false;
    return std::ranges::all_of(children, [&](const ObjectPtr& child) {
        return WriteTree12(format, stream, *child, depth + 1);
    });
}

// Reads tree records of version 12, or of the oldest stream, whose content kind is one byte and
// which has no text frames.
class TreeReader {
public:
    TreeReader(clp_Format& format, prs_MemoryStore& stream, doc_DocDocument& document, bool oldest)
        : m_format(format), m_stream(stream), m_document(document), m_oldest(oldest) {}

    // Makes the object the flag calls for and fills it from the stream. The output is set as soon
    // as the object exists and stays set when a later field fails, so a false answer can come with
    // an object; it is null only when none was made.
    bool ReadTree(prs_PersistentObject* parent, ObjectPtr& output, int depth) {
        output.reset();
        std::uint8_t flag = 0;
        // The depth is checked before the flag is read, so a tree nested too deeply consumes
        // nothing more.
        if (depth >= kClpMaxNesting || !m_stream.ReadBinary(&flag, 1))
            return false;
        output =
            prs_Resolve(tpl_CreateObject(m_document, flag ? guid_PlacementType : guid_ItemType));
        if (!output)
            return false;
        Attach(parent, *output);
        return flag ? ReadPlacement(*output, depth) : ReadItem(*output);
    }

private:
    bool ReadPlacement(prs_PersistentObject& placement, int depth) {
        std::uint32_t count = 0;
        // The minimum depends on the layout: 12 bytes left allow two children in the oldest stream
        // (12 / 6) but only one in version 12 (12 / 7).
        if (!m_format.ReadPropertyGroup(m_stream, placement) ||
            !ReadCount(m_stream, m_oldest ? kMinTree8 : kMinTree12, count))
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            ObjectPtr child;
            if (!ReadTree(&placement, child, depth + 1))
                return false;
        }
        return true;
    }

    bool ReadItem(prs_PersistentObject& item) {
        std::int32_t kind = kKindNone;
        if (!ReadKind(kind))
            return false;
        ObjectPtr content;
        // The result is kept until the content has been attached. Content that was made but not
        // fully read then hangs under its item instead of staying loose in the document.
        const bool read = ReadContent(kind, content);
        if (content)
            item.AddChild(*content);
        return read && m_format.ReadPropertyGroup(m_stream, item);
    }

    bool ReadKind(std::int32_t& kind) {
        if (!m_oldest)
            return m_stream.ReadLong(kind);
        // The oldest stream only tells titles from graphics: any byte but 0 is a title and 0 is a
        // graphic. Version 12 numbers are passed on unchecked, and ReadContent sorts them out.
        std::uint8_t title = 0;
        if (!m_stream.ReadBinary(&title, 1))
            return false;
        kind = title ? kKindTitle : kKindGraphic;
        return true;
    }

    bool ReadContent(std::int32_t kind, ObjectPtr& content) {
        switch (kind) {
        case kKindTitle:
            content = prs_Resolve(tpl_CreateNamedObject(m_document, "text"));
            return content && m_format.ReadPropertyGroup(m_stream, *content);
        case kKindFrame:
            if (m_oldest)
                return true;
            content = prs_Resolve(tpl_CreateObject(m_document, guid_PubFrameType));
            return content && m_format.ReadPropertyGroup(m_stream, *content) &&
                   ReadFrameData(m_format, m_stream, m_document, *content);
        case kKindGraphic:
            return ReadGraphic(content);
        // No content, or a number that is not known: nothing is consumed, and the item's property
        // group is expected next.
        default:
            return true;
        }
    }

    bool ReadGraphic(ObjectPtr& content) {
        typ_String text;
        if (!m_stream.ReadString(text))
            return false;
        GUID parsed{};
        // Text that does not give every GUID field leads to a null GUID, for which
        // FindOrCreateGraphic makes a graphic with a fresh one. The stream is still read on.
        const bool whole = typ_ParseGUIDFields(text, parsed) == kGUIDFieldCount;
        bool created = true;
        content = FindOrCreateGraphic(m_document, whole ? typ_GUID(parsed) : typ_GUID(), created);
        Bytes data;
        // As in version 15, the group and the drawing block are consumed even if the graphic came
        // from the document and its drawing is not replaced.
        if (!content || !m_format.ReadPropertyGroup(m_stream, *content) ||
            !ReadBytes(m_stream, data))
            return false;
        if (WantsGraphicData(*content, created))
            LoadGraphicData(*content, data);
        return true;
    }

    clp_Format& m_format;
    prs_MemoryStore& m_stream;
    doc_DocDocument& m_document;
    bool m_oldest;
};

// Reads a count and that many trees, each starting at depth 0, and stops at the first that fails.
bool ReadTrees(TreeReader& reader, prs_MemoryStore& stream, std::size_t minRecord,
               prs_PersistentObject* parent, prs_PersistentObjectIterator& out) {
    std::uint32_t count = 0;
    if (!ReadCount(stream, minRecord, count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        ObjectPtr made;
        const bool read = reader.ReadTree(parent, made, 0);
        // Appended before the result is looked at, so a tree that was only partly read is listed
        // too.
        if (made)
            out.Append(made->GetProxy());
        if (!read)
            return false;
    }
    return true;
}

// Reads the data into a scratch document of the target's type and looks at the top-level
// objects made.
bool ContainsTypeInTrees(clp_Format& format, const std::optional<Bytes>& bytes,
                         const typ_GUID& type, doc_DocDocument* document) {
    prs_MemoryStore stream;
    if (!document || !LoadData(bytes, stream))
        return false;
    // These streams have no type table, so the only way to know their types is to read them. The
    // objects go into a throwaway document, which leaves the target untouched and lives until the
    // handles have been checked.
    const auto scratch = doc_CreateDocument(document->GetTemplate());
    if (!scratch)
        return false;
    prs_HandleList made;
    prs_PersistentObjectIterator out(&made);
    // Objects before a damaged end count as well.
    (void)format.ReadObjects(stream, scratch.get(), nullptr, out);
    return std::ranges::any_of(made, [&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        return object && object->GetTypeID() == type;
    });
}

} // namespace

// --- registered format ids and the system clipboard ---

std::uint32_t clp_RegisterClipboardFormat(const typ_String& name) {
    // Registering a name again answers its first id, so every format object with the same name
    // shares one id.
    auto& names = RegisteredNames();
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) {
        names.push_back(name);
        return kFirstFormatId + static_cast<std::uint32_t>(names.size() - 1);
    }
    return kFirstFormatId + static_cast<std::uint32_t>(found - names.begin());
}

typ_String clp_GetClipboardFormatName(std::uint32_t id) {
    const auto& names = RegisteredNames();
    // Ids below the base, such as 1 for the system's text format, and ids not yet handed out
    // answer an empty name.
    if (id < kFirstFormatId || id - kFirstFormatId >= names.size())
        return {};
    return names[id - kFirstFormatId];
}

clp_DataObject* clp_GetSystemClipboard() {
    // Unlike SystemClipboard, this does not report an empty seam, so callers can ask whether a
    // clipboard is installed.
    return g_systemClipboard;
}

clp_DataObject* clp_InstallSystemClipboard(clp_DataObject* clipboard) {
    // Answers the one installed before, so that a caller can put it back; null uninstalls. The
    // pointer is only stored and never deleted here, so the object must outlive its installation.
    return std::exchange(g_systemClipboard, clipboard);
}

typ_String clp_MakeUniverseFormatName(const typ_GUID& universe) {
    // The GUID in the name gives every universe a format id of its own, and a paste can tell by
    // the id alone whether data belongs to that universe.
    return typ_String(kClpQN15FormatName) + " (" + universe.GetString() + ")";
}

// --- clp_Format ---

clp_Format::clp_Format(typ_String name)
    : m_name(std::move(name)), m_formatId(clp_RegisterClipboardFormat(m_name)) {}

bool clp_Format::IsAvailable(clp_DataObject* data) const {
    // A drop passes its own data object; null stands for the system clipboard. With neither, the
    // format is simply not available.
    clp_DataObject* source = data ? data : SystemClipboard();
    return source && source->IsAvailable(m_formatId);
}

std::optional<std::vector<std::uint8_t>> clp_Format::GetFileData(clp_DataObject* data) const {
    clp_DataObject* source = data ? data : SystemClipboard();
    if (!source)
        return std::nullopt;
    return source->GetFileData(m_formatId);
}

bool clp_Format::WritePropertyGroup(prs_MemoryStore& stream, const prs_PersistentObject& object) {
    auto it = object.GetPropertyGroup().GetIterator();
    // The count is signed 16-bit: more members than it holds are left out.
    const auto count =
        std::min<std::int32_t>(it.GetCount(), std::numeric_limits<std::int16_t>::max());
    if (!stream.WriteShort(static_cast<std::int16_t>(count)))
        return false;
    for (std::int32_t i = 0; i < count && !it.IsDone(); ++i, it.Next()) {
        const xtp_Property& property = *it.GetCurrent();
        if (!stream.WriteString(property.GetName()) || !WriteQuantity(stream, property))
            return false;
    }
    return true;
}

// Puts each property on the object as soon as it is read, so those before a damaged one remain.
// The count needs no check against the bytes left, since nothing is allocated from it and the
// first failed read ends the loop. A negative count reads as an empty group.
bool clp_Format::ReadPropertyGroup(prs_MemoryStore& stream, prs_PersistentObject& object) {
    std::int16_t count = 0;
    if (!stream.ReadShort(count))
        return false;
    for (std::int16_t i = 0; i < count; ++i) {
        typ_String name;
        xtp_Property property;
        if (!stream.ReadString(name) || !ReadQuantity(stream, property))
            return false;
        property.SetName(name);
        prs_PutQuantity(object, property.GetName(), property.GetQuantity());
    }
    return true;
}

// Writes the kind as a 32-bit number and then the value in the form of that kind. ReadQuantity
// must have a matching case for each kind: a value written but not read would shift everything
// after it.
bool clp_Format::WriteQuantity(prs_MemoryStore& stream, const xtp_Property& property) {
    const xtp_Quantity& value = property.GetQuantity();
    if (!stream.WriteLong(static_cast<std::int32_t>(value.GetType())))
        return false;
    switch (value.GetType()) {
    case xtp_QuantityType::Float: {
        float number = 0;
        value.GetFloat(number);
        return stream.WriteFloat(number);
    }
    // Both kinds share one four-byte form; the kind written before it is what lets the reader tell
    // them apart.
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t number = 0;
        value.GetLong(number);
        return stream.WriteLong(number);
    }
    case xtp_QuantityType::Short: {
        std::int16_t number = 0;
        value.GetShort(number);
        return stream.WriteShort(number);
    }
    case xtp_QuantityType::Bool: {
        std::uint16_t size = 0;
        // The raw byte is taken instead of a true or false, so a stored value such as 255 comes
        // back unchanged through MakeBoolByte. A value that is not exactly one byte long is
        // written as 0.
        const auto* byte = static_cast<const std::uint8_t*>(value.GetData(size));
        const std::uint8_t stored = size == 1 && byte ? *byte : 0;
        return stream.WriteBinary(&stored, 1);
    }
    case xtp_QuantityType::String: {
        typ_String text;
        value.GetString(text);
        return stream.WriteString(text);
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> colors;
        value.GetColorList(colors);
        return stream.WriteColorTable(colors);
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t color = 0;
        value.GetRGBA(color);
        return stream.WriteColor(color);
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList values;
        value.GetULongList(values);
        return stream.WriteULongList(values);
    }
    default:
        return true; // the kind alone
    }
}

bool clp_Format::ReadQuantity(prs_MemoryStore& stream, xtp_Property& property) {
    std::int32_t kind = 0;
    if (!stream.ReadLong(kind))
        return false;
    xtp_Quantity value;
    bool read = true;
    // The number comes straight from the stream; one that matches no case falls to the default and
    // takes no value bytes, just as WriteQuantity adds none there.
    switch (static_cast<xtp_QuantityType>(kind)) {
    case xtp_QuantityType::Float: {
        float number = 0;
        read = stream.ReadFloat(number);
        value = xtp_Quantity(number);
        break;
    }
    case xtp_QuantityType::Long:
    case xtp_QuantityType::Int: {
        std::int32_t number = 0;
        read = stream.ReadLong(number);
        value = static_cast<xtp_QuantityType>(kind) == xtp_QuantityType::Int
                    ? xtp_Quantity::MakeInt(number)
                    : xtp_Quantity(number);
        break;
    }
    case xtp_QuantityType::Short: {
        std::int16_t number = 0;
        read = stream.ReadShort(number);
        value = xtp_Quantity(number);
        break;
    }
    case xtp_QuantityType::Bool: {
        std::uint8_t byte = 0;
        read = stream.ReadBinary(&byte, 1);
        value = xtp_Quantity::MakeBoolByte(byte);
        break;
    }
    case xtp_QuantityType::String: {
        typ_String text;
        read = stream.ReadString(text);
        value = xtp_Quantity(std::move(text));
        break;
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> colors;
        read = stream.ReadColorTable(colors);
        value = xtp_Quantity(std::move(colors));
        break;
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t color = 0;
        read = stream.ReadColor(color);
        value = xtp_Quantity::MakeRGBA(color);
        break;
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList values;
        read = stream.ReadULongList(values);
        value = xtp_Quantity(std::move(values));
        break;
    }
    default:
        break; // no value bytes: an invalid quantity
    }
    // A value cut short leaves the property as it was, and ReadPropertyGroup then does not put it
    // on the object.
    if (read)
        property.SetQuantity(value);
    return read;
}

// --- version 15 ---

bool clp_Format_QN15::WriteObjects(prs_MemoryStore& stream, prs_PersistentObjectIterator objects) {
    // Holds the objects while the plain pointers in the list are in use.
    const auto held = ResolveAll(objects);
    std::vector<prs_PersistentObject*> list;
    for (const auto& object : held)
        list.push_back(object.get());
    return WriteList15(*this, stream, list);
}

bool clp_Format_QN15::WriteObject(prs_MemoryStore& stream, prs_PersistentObject* object) {
    // Null counts as success with nothing written, the same result as an empty list.
    if (!object)
        return true;
    return WriteList15(*this, stream, {object});
}

bool clp_Format_QN15::ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                                  prs_PersistentObject* parent, prs_PersistentObjectIterator& out) {
    std::vector<typ_GUID> types;
    std::uint32_t count = 0;
    // The type table has to be read even though the records name their own types, because the
    // record count comes after it.
    if (!ReadTypeTable(stream, types) || !ReadCount(stream, kMinRecord15, count))
        return false;
    // Without a document only the head of the stream is checked: the table and a plausible record
    // count. No object is made.
    if (!document)
        return true;
    Reader15 reader(*this, stream, *document);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!reader.ReadRecord(parent, &out, 0))
            return false;
    return true;
}

// Answers from the type table alone, so no document is needed and no object is made. The table
// holds top-level types, so a graphic inside an item is not found as a graphic.
bool clp_Format_QN15::ContainsType(const typ_GUID& type, doc_DocDocument*, clp_DataObject* data) {
    prs_MemoryStore stream;
    std::vector<typ_GUID> types;
    if (!LoadData(GetFileData(data), stream) || !ReadTypeTable(stream, types))
        return false;
    return std::ranges::find(types, type) != types.end();
}

clp_Format_QN15Universe::clp_Format_QN15Universe(const typ_GUID& universe)
    : clp_Format_QN15(clp_MakeUniverseFormatName(universe)) {}

// --- version 12 ---

bool clp_Format_QN12::WriteObjects(prs_MemoryStore& stream, prs_PersistentObjectIterator objects) {
    const auto list = ResolveAll(objects);
    if (!WriteCount(stream, list.size()))
        return false;
    return std::ranges::all_of(list,
                               [&](const ObjectPtr& object) { return WriteTree(stream, *object); });
}

bool clp_Format_QN12::WriteObject(prs_MemoryStore& stream, prs_PersistentObject* object) {
    if (!object)
        return true;
    // The count 1 makes this the same layout as a list of one object, so ReadObjects can read it.
    return stream.WriteLong(1) && WriteTree(stream, *object);
}

bool clp_Format_QN12::ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                                  prs_PersistentObject* parent, prs_PersistentObjectIterator& out) {
    // Without a document the answer is true and the stream is not touched, unlike version 15,
    // which still checks its head.
    if (!document)
        return true;
    TreeReader reader(*this, stream, *document, false);
    return ReadTrees(reader, stream, kMinTree12, parent, out);
}

bool clp_Format_QN12::ContainsType(const typ_GUID& type, doc_DocDocument* document,
                                   clp_DataObject* data) {
    // The document is needed for its template, from which the scratch document is made; without
    // one the answer is false.
    return document && ContainsTypeInTrees(*this, GetFileData(data), type, document);
}

// Writes a single tree without the leading count, the form that ReadTree takes.
bool clp_Format_QN12::WriteTree(prs_MemoryStore& stream, prs_PersistentObject& object) {
    return WriteTree12(*this, stream, object, 0);
}

bool clp_Format_QN12::ReadTree(prs_MemoryStore& stream, doc_DocDocument& document,
                               prs_PersistentObject* parent,
                               std::shared_ptr<prs_PersistentObject>& output) {
    TreeReader reader(*this, stream, document, false);
    return reader.ReadTree(parent, output, 0);
}

// --- the oldest stream ---

bool clp_Format_QN8::ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                                 prs_PersistentObject* parent, prs_PersistentObjectIterator& out) {
    if (!document)
        return true;
    // The last argument selects the one-byte kind and the smaller child minimum; the remaining
    // steps are shared with version 12.
    TreeReader reader(*this, stream, *document, true);
    return ReadTrees(reader, stream, kMinTree8, parent, out);
}

bool clp_Format_QN8::ContainsType(const typ_GUID& type, doc_DocDocument* document,
                                  clp_DataObject* data) {
    return document && ContainsTypeInTrees(*this, GetFileData(data), type, document);
}

bool clp_Format_QN8::ReadTree(prs_MemoryStore& stream, doc_DocDocument& document,
                              prs_PersistentObject* parent,
                              std::shared_ptr<prs_PersistentObject>& output) {
    // Reads one tree without a leading count; the output may be set even when the answer is false.
    TreeReader reader(*this, stream, document, true);
    return reader.ReadTree(parent, output, 0);
}
