// The clipboard's object formats: registered clipboard formats whose data is a byte stream
// holding trees of document objects with their properties, the drawing of graphics and the text
// of text frames, so that objects travel between views, documents and running programs.
//
// Every stream is little-endian with nothing aligned. A GUID is its 16 bytes in the standard
// layout; a string a 32-bit length and its bytes (a read string ends at its first zero byte); a
// property group a 16-bit signed count, then per property its name, its 32-bit quantity kind and
// the value (float, long and int 4 bytes, short 2, bool 1, string as above, colour list a count
// and 4 bytes per colour, colour 4 bytes, unsigned-long list a count and 4 bytes per item; the
// other kinds nothing).
//
// Version 15: the count of the top-level objects' distinct types and those type GUIDs, the object
// count, then one record per object: object GUID, type GUID, property group, the type's data (a
// graphic: 32-bit length and its data block as the native file writes it; a text frame: its
// story's property group, 32-bit length and the text its site shows as the story content writes
// it), the child count and the children's records.
// Version 12: the object count, then one tree record per object: a byte 1 for a placement (its
// property group, child count and the children's records) or 0 for an item: the content kind (32
// bits; 0 title text, 1 text frame, 2 graphic, 3 none), the content's data (its property group;
// for a frame also the story's group and the text; for a graphic first its GUID text, and after
// the group the data block), then the item's property group.
// The oldest stream, read only, is version 12 with a one-byte content kind (non-zero a title
// text, zero a graphic) and no text frames.
//
// Data from other programs is not trusted: every count and length is checked against the bytes
// left before anything is made, nesting stops at kClpMaxNesting levels, and a read that cannot go
// on ends there, keeping the objects made so far.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class clp_DataObject;
class doc_DocDocument;
class prs_MemoryStore;
class xtp_Property;

inline constexpr std::string_view kClpQN15FormatName = "Quillan 15 Object";
inline constexpr std::string_view kClpQN12FormatName = "Quillan 12 Object";
inline constexpr std::string_view kClpQN8FormatName = "Quillan Object";

// The deepest object tree a stream may hold; a deeper record ends the read.
constexpr int kClpMaxNesting = 256;

// The id of the clipboard format of that name for this process: the same name always answers the
// same id, different names different ids, from 0xC000 up.
std::uint32_t clp_RegisterClipboardFormat(const typ_String& name);
// The name registered under the id; empty for an id never answered.
typ_String clp_GetClipboardFormatName(std::uint32_t id);

// The system clipboard as a data object, installed by the clipboard's window layer; null before.
// Not owned: whoever installs it keeps it alive until they install the previous value again.
clp_DataObject* clp_GetSystemClipboard();
// Answers the data object installed before.
clp_DataObject* clp_InstallSystemClipboard(clp_DataObject* clipboard);

// One object format. Reads and writes answer false at the first field that cannot be written or
// read whole; errors of the objects themselves (a graphic too big for its data block) throw.
// Formats are made once, owned by the process-wide clp_FormatList, and hold only name and id.
class clp_Format {
public:
    // Registers the name's clipboard format id.
    explicit clp_Format(typ_String name);
    virtual ~clp_Format() = default;
    clp_Format(const clp_Format&) = delete;
    clp_Format& operator=(const clp_Format&) = delete;

    // The objects the iterator walks from its first, skipping handles that do not resolve.
    virtual bool WriteObjects(prs_MemoryStore& stream, prs_PersistentObjectIterator objects) = 0;
    // One object as a list of one; nothing for null.
    virtual bool WriteObject(prs_MemoryStore& stream, prs_PersistentObject* object) = 0;
    // Makes the stream's objects in document, under parent when one is given, and appends each
    // top-level object to out as it is made. True when the whole stream was read; on false the
    // objects made so far stay in the document.
    virtual bool ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                             prs_PersistentObject* parent, prs_PersistentObjectIterator& out) = 0;
    // Whether the data of this format that data (the system clipboard when null) offers holds a
    // top-level object of the type; false when it offers none.
    virtual bool ContainsType(const typ_GUID& type, doc_DocDocument* document,
                              clp_DataObject* data) = 0;
    virtual bool IsUniverseFormat() const { return false; }
    // Shared by every format.
    virtual bool WritePropertyGroup(prs_MemoryStore& stream, const prs_PersistentObject& object);
    // Stores each property read on object under its name, replacing one of the same name.
    virtual bool ReadPropertyGroup(prs_MemoryStore& stream, prs_PersistentObject& object);
    // The quantity's kind and value.
    virtual bool WriteQuantity(prs_MemoryStore& stream, const xtp_Property& property);
    // A kind without value bytes (a double among them) reads as an invalid quantity; every
    // quantity read has unit 1.
    virtual bool ReadQuantity(prs_MemoryStore& stream, xtp_Property& property);

    // Whether data (the system clipboard when null) offers this format.
    bool IsAvailable(clp_DataObject* data) const;
    const typ_String& GetName() const { return m_name; }
    std::uint32_t GetFormatId() const { return m_formatId; }

protected:
    // This format's bytes from data, or from the system clipboard when data is null.
    std::optional<std::vector<std::uint8_t>> GetFileData(clp_DataObject* data) const;

private:
    typ_String m_name;
    std::uint32_t m_formatId;
};

// "Quillan 15 Object".
class clp_Format_QN15 : public clp_Format {
public:
    clp_Format_QN15() : clp_Format(typ_String(kClpQN15FormatName)) {}

    bool WriteObjects(prs_MemoryStore& stream, prs_PersistentObjectIterator objects) override;
    bool WriteObject(prs_MemoryStore& stream, prs_PersistentObject* object) override;
    // Reads the header always, the objects only with a document.
    bool ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                     prs_PersistentObject* parent, prs_PersistentObjectIterator& out) override;
    // Looks the type up in the header's type table only.
    bool ContainsType(const typ_GUID& type, doc_DocDocument* document,
                      clp_DataObject* data) override;

protected:
    explicit clp_Format_QN15(typ_String name) : clp_Format(std::move(name)) {}
};

// The version 15 format of one content universe: "Quillan 15 Object (<universe GUID>)".
class clp_Format_QN15Universe : public clp_Format_QN15 {
public:
    explicit clp_Format_QN15Universe(const typ_GUID& universe);

    bool IsUniverseFormat() const override { return true; }
};

// "Quillan 12 Object".
class clp_Format_QN12 : public clp_Format {
public:
    clp_Format_QN12() : clp_Format(typ_String(kClpQN12FormatName)) {}

    bool WriteObjects(prs_MemoryStore& stream, prs_PersistentObjectIterator objects) override;
    bool WriteObject(prs_MemoryStore& stream, prs_PersistentObject* object) override;
    // Reads nothing without a document.
    bool ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                     prs_PersistentObject* parent, prs_PersistentObjectIterator& out) override;
    // Reads the data into a scratch document of document's type; false without a document.
    bool ContainsType(const typ_GUID& type, doc_DocDocument* document,
                      clp_DataObject* data) override;

    virtual bool WriteTree(prs_MemoryStore& stream, prs_PersistentObject& object);
    // output receives the object the record made (null when it made none).
    virtual bool ReadTree(prs_MemoryStore& stream, doc_DocDocument& document,
                          prs_PersistentObject* parent,
                          std::shared_ptr<prs_PersistentObject>& output);
};

// "Quillan Object", the oldest stream: read only; writing writes nothing.
class clp_Format_QN8 : public clp_Format {
public:
    clp_Format_QN8() : clp_Format(typ_String(kClpQN8FormatName)) {}

    bool WriteObjects(prs_MemoryStore&, prs_PersistentObjectIterator) override { return true; }
    bool WriteObject(prs_MemoryStore&, prs_PersistentObject*) override { return true; }
    // Reads nothing without a document.
    bool ReadObjects(prs_MemoryStore& stream, doc_DocDocument* document,
                     prs_PersistentObject* parent, prs_PersistentObjectIterator& out) override;
    // As the version 12 format.
    bool ContainsType(const typ_GUID& type, doc_DocDocument* document,
                      clp_DataObject* data) override;

    virtual bool ReadTree(prs_MemoryStore& stream, doc_DocDocument& document,
                          prs_PersistentObject* parent,
                          std::shared_ptr<prs_PersistentObject>& output);
};

// "Quillan 15 Object (" + the universe's GUID text + ")".
typ_String clp_MakeUniverseFormatName(const typ_GUID& universe);
