/*
 * One Serialize per type serves loading and storing, so the order of the fields in these functions
 * is the file format, and changing it breaks existing files. Read checks the class header and
 * passes its schema to the archive before the fields are read; Write puts out the same header with
 * the current schema.
 */
#include "repository/cph/contentpack.h"

#include "repository/cph/archive.h"

namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::string_view kClassName = "cph_ContentPack";
// An empty text still takes one length byte, so these are the smallest sizes an item can have.
// They let ReadCount refuse an impossible count before the loop starts.
constexpr std::size_t kVolumeMinimum = 3;    // three empty texts
constexpr std::size_t kDataStoreMinimum = 6; // six empty texts

void Text(cph_Archive& archive, typ_String& text) {
    if (archive.IsLoading())
        text = archive.ReadString();
    else
        archive.WriteString(text);
}

template <class Item>
void List(cph_Archive& archive, std::vector<Item>& items, std::size_t minimumSize) {
    if (!archive.IsLoading()) {
        archive.WriteInt32(static_cast<std::int32_t>(items.size()));
        for (auto& item : items)
            item.Serialize(archive);
        return;
    }
    // Loading replaces the old items, and does not append to them.
    items.clear();
    const std::int32_t count = archive.ReadCount(minimumSize);
    for (std::int32_t i = 0; i < count; ++i) {
        Item item;
        item.Serialize(archive);
        items.push_back(item);
    }
}

} // namespace

void cph_Universe::Serialize(cph_Archive& archive) {
    for (typ_String* text : {&id, &text1, &text2, &text3, &text4})
        Text(archive, *text);
}

void cph_Volume::Serialize(cph_Archive& archive) {
    for (typ_String* text : {&id, &name, &second})
        Text(archive, *text);
}

void cph_DataStore::Serialize(cph_Archive& archive) {
    for (typ_String* text : {&id, &name, &second, &type, &path, &volume})
        Text(archive, *text);
}

void cph_ContentPack::Serialize(cph_Archive& archive) {
    for (typ_String* text : {&id, &name, &description, &number, &picture})
        Text(archive, *text);
    // Schema 1 has no such value: the test of the schema comes first, so nothing is read and
    // required becomes false. Storing writes the value whatever the schema.
    if (!archive.IsLoading())
        archive.WriteInt32(required ? 1 : 0);
    else
        required = archive.GetSchema() > 1 && archive.ReadInt32() != 0;
    List(archive, volumes, kVolumeMinimum);
    List(archive, datastores, kDataStoreMinimum);
    universe.Serialize(archive);
}

cph_ContentPack cph_ContentPack::Read(std::span<const std::uint8_t> bytes) {
    cph_Archive archive = cph_Archive::ForLoading(bytes);
    if (archive.ReadUInt16() != kNewClassTag)
        throw cph_ArchiveError("the file does not begin with a class", 0);
    const std::uint16_t schema = archive.ReadUInt16();
    if (schema < 1 || schema > kSchema)
        throw cph_ArchiveError("the class schema is unknown", 2);
    // This is offset 4, after the tag and the schema; a wrong length and a wrong name are both
    // reported here.
    const std::size_t nameAt = archive.Offset();
    const std::uint16_t length = archive.ReadUInt16();
    if (length != kClassName.size() || archive.ReadRaw(length) != kClassName)
        throw cph_ArchiveError("the class is not a content pack", nameAt);
    // Serialize asks the archive for the schema, so it must be set before the fields are read.
    archive.SetSchema(schema);
    cph_ContentPack pack;
    pack.Serialize(archive);
    return pack;
}

// The header takes 21 bytes: three 16-bit values and the 15 characters of the class name.
std::vector<std::uint8_t> cph_ContentPack::Write() const {
    cph_Archive archive = cph_Archive::ForStoring();
    archive.WriteUInt16(kNewClassTag);
    archive.WriteUInt16(kSchema);
    archive.WriteUInt16(static_cast<std::uint16_t>(kClassName.size()));
    archive.WriteRaw(kClassName);
    archive.SetSchema(kSchema);
    cph_ContentPack copy = *this; // Serialize serves both directions, so it is not const
    copy.Serialize(archive);
    return archive.Bytes();
}
