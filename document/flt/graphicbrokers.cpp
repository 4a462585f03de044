/*
 * Writes and reads the graphics of a project in two forms. Embedded graphics store their
 * persistent part followed by a data block with a header and then the elements; linked graphics
 * store only the persistent part and take the drawing from the content repository. The brokers
 * choose the form through the serializer's flag, and the serializer sends a visitor over the
 * object for the data block. Writer and reader must keep the same field order, because the block
 * is read back strictly in sequence.
 */
#include "document/flt/graphicbrokers.h"

#include "repository/rep/repository.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/gel/element.h"
#include "core/gel/record.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kContextLevel = 5;
constexpr std::int32_t kLogLevel = 5;
// In the first count field this value is no count but announces the longer header: signature, real
// count, colour table size, colour table. A drawing of exactly 65535 elements therefore needs the
// longer header even without a colour table.
constexpr std::uint16_t kExtendedForm = 0xFFFF;
const typ_GUID kSignature("12345678-9012-3456-7890-123456789012");

// Runs one header write; a refusal or a failure logs the line and throws, since a block with a
// field missing would read as another drawing.
template <class Write>
void StoreField(const char* failureText, Write&& write) {
    // An exception from the store is logged and passed on with its own type; a plain false becomes
    // an exc_Exception below.
    try {
        if (write())
            return;
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(std::string(failureText) + error.what(), kLogLevel);
        throw;
    }
    dia_DiagnosticLogger::Instance().Log(std::string(failureText) + "the store refused it",
                                         kLogLevel);
    throw exc_Exception(-11, failureText, "flt_QN6WriteGraphicObjectVisitor");
}

// Write calls this before storing anything, so an object of the wrong type leaves no partial
// record behind.
rep_GraphicObject& RequireGraphic(prs_PersistentObject& object) {
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&object);
    if (!graphic)
        throw exc_Exception(-11, "the object is no graphic", "flt_GraphicObjectSerializer");
    return *graphic;
}

} // namespace

// --- writing the data block ---

void flt_QN6WriteGraphicObjectVisitor::VisitGraphicObject(rep_GraphicObject& object) {
    const std::int32_t count = object.GetElementCount();
    // The count field has 16 bits, so 65535 is the largest count it can hold. Checking before the
    // tag is written keeps a refused drawing from starting a block.
    if (count < 0 || count > std::numeric_limits<std::uint16_t>::max())
        throw exc_Exception(-11, "too many graphic elements", "flt_QN6WriteGraphicObjectVisitor");
    if (!m_store.WriteBinary(&kFltGraphicDataTag, 1))
        throw exc_Exception(-11, "the tag cannot be stored", "flt_QN6WriteGraphicObjectVisitor");
    // WriteShort takes a signed value, so large counts go out as negative ones: 40000 is stored as
    // -25536, and ReadHeader's cast to unsigned turns it back into 40000.
    const auto storedCount = static_cast<std::int16_t>(static_cast<std::uint16_t>(count));
    const std::vector<std::uint32_t>* table = object.GetRasterData();
    if (!table && count != kExtendedForm) {
        StoreField("Unable to store object count: ",
                   [&] { return m_store.WriteShort(storedCount); });
        return;
    }
    // The table is encoded in memory first because its size precedes it in the block and has to
    // pass the limit before the marker is written. Without a table the buffer stays empty and the
    // size is 0.
    prs_MemoryStore encoded;
    // The write that simply answers false makes StoreField log and throw, as for a refused field.
    if (table && !encoded.WriteColorTable(*table))
        StoreField("Unable to store color table info: ", [] { return false; });
    const auto length = static_cast<std::int32_t>(encoded.GetLength());
    if (length > kFltMaxColorTableBytes)
        StoreField("Unable to store color table size info: ", [] { return false; });
    StoreField("Unable to store object count: ",
               [&] { return m_store.WriteShort(static_cast<std::int16_t>(kExtendedForm)); });
    StoreField("Unable to store signature GUID: ",
               [&] { return flt_WriteGUID(m_store, kSignature); });
    // The real count, since the first field holds the marker. Three elements with a colour table
    // give 65535, the signature, 3, the size and then the table.
    StoreField("Unable to store object count: ", [&] { return m_store.WriteShort(storedCount); });
    StoreField("Unable to store color table size info: ",
               [&] { return m_store.WriteLong(length); });
    if (length > 0)
        StoreField("Unable to store color table info: ",
                   [&] { return m_store.WriteBinary(encoded.GetData(), encoded.GetLength()); });
}

// Each element gets its own writer on the shared store, so the elements follow the header one
// after another. This relies on Accept visiting the object before its elements.
void flt_QN6WriteGraphicObjectVisitor::VisitGraphicElement(gel_GraphicElement& element) {
    gel_visWriter writer(m_store);
    writer.VisitElement(element);
    if (!writer.IsOk())
        throw exc_Exception(-11,
                            "a graphic element cannot be "
                            "stored",
                            "flt_QN6WriteGraphicObjectVisitor");
}

// --- reading the data block ---

bool flt_QN6ReadGraphicObjectVisitor::ReadHeader(rep_GraphicObject& object, std::uint16_t& count) {
    // False means a field could not be read, the table size is out of range or the table cannot be
    // decoded. On success the store stands at the first element.
    std::uint8_t tag = 0;
    std::int16_t stored = 0;
    if (!m_store.ReadBinary(&tag, 1) || !m_store.ReadShort(stored))
        return false;
    count = static_cast<std::uint16_t>(stored);
    if (count != kExtendedForm)
        return true;
    typ_GUID signature;
    std::int32_t length = 0;
    if (!flt_ReadGUID(m_store, signature) || !m_store.ReadShort(stored) ||
        !m_store.ReadLong(length))
        return false;
    count = static_cast<std::uint16_t>(stored);
    // Has to precede the allocation below: a negative size converted to size_t would ask for an
    // enormous buffer.
    if (length < 0 || length > kFltMaxColorTableBytes)
        return false;
    if (length == 0)
        return true; // 65535 elements and no colour table
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!m_store.ReadBinary(bytes.data(), bytes.size()))
        return false;
    // Decoding from a separate buffer confines the table to its stated size, so it cannot run on
    // into the elements. The object receives the table only once it has been decoded completely.
    prs_MemoryStore decoder;
    std::vector<std::uint32_t> table;
    if (!decoder.LoadBuffer(bytes.data(), bytes.size()) || !decoder.ReadColorTable(table))
        return false;
    object.SetRasterData(std::move(table));
    return true;
}

void flt_QN6ReadGraphicObjectVisitor::VisitGraphicObject(rep_GraphicObject& object) {
    std::uint16_t count = 0;
    // Elements the object held before are not part of this block and must not consume its data.
    // With 2 present and a count of 3, the visitor passes over the first two and reads into the
    // three added below. This needs AddElement to append and Accept to reach the new elements
    // afterwards.
    m_skip = object.GetElementCount();
    m_visited = 0;
    if (!ReadHeader(object, count)) {
        m_ok = false;
        return;
    }
    // The elements are added empty here and filled by VisitGraphicElement. Even at 65535 the
    // 16-bit index stops without wrapping, as it only has to reach the count.
    for (std::uint16_t i = 0; i < count; ++i) {
        if (!object.AddElement()) {
            m_ok = false;
            return;
        }
    }
}

void flt_QN6ReadGraphicObjectVisitor::VisitGraphicElement(gel_GraphicElement& element) {
    // The first failure sticks: later elements are passed over, because the store no longer stands
    // at the start of an element.
    if (!m_ok || m_visited++ < m_skip)
        return;
    gel_visReader reader(m_store);
    reader.VisitElement(element);
    m_ok = reader.IsOk();
}

// --- the serializer ---

bool flt_GraphicObjectSerializer::Write(prs_PersistentObject& object) {
    if (!m_embedded)
        return flt_PersistentObjectSerializer::Write(object);
    rep_GraphicObject& graphic = RequireGraphic(object);
    if (!flt_PersistentObjectSerializer::Write(object))
        return false;
    // The visitor reports failure by throwing, so true is returned only after the header and the
    // elements are stored.
    flt_QN6WriteGraphicObjectVisitor visitor(*GetStore());
    graphic.Accept(visitor);
    return true;
}

// The persistent part comes first, as in Write. An object that is no graphic gives false here,
// where Write throws.
bool flt_GraphicObjectSerializer::Read(prs_PersistentObject& object) {
    if (!flt_PersistentObjectSerializer::Read(object))
        return false;
    if (!m_embedded)
        return true;
    auto* graphic = dynamic_cast<rep_GraphicObject*>(&object);
    if (!graphic)
        return false;
    flt_QN6ReadGraphicObjectVisitor visitor(*GetStore());
    graphic->Accept(visitor);
    return visitor.IsOk();
}

// --- embedded graphics ---

bool flt_QN6GraphicObjectBroker::HookDematerializeObject(prs_PersistentObject& object) {
    dia_DiagnosticContext context(
        "bool flt_QN6GraphicObjectBroker::HookDematerializeObject(prs_PersistentObject &Object)",
        kContextLevel);
    // The flag must match the one in HookMaterializeObject, since it decides whether a data block
    // follows the persistent part.
    flt_GraphicObjectSerializer serializer(&RequireStore(), true);
    return serializer.Write(object);
}

std::shared_ptr<prs_PersistentObject>
flt_QN6GraphicObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    dia_DiagnosticContext context("prs_PersistentObject * "
                                  "flt_QN6GraphicObjectBroker::HookMaterializeObject(const "
                                  "typ_GUID &GUID)",
                                  kContextLevel);
    flt_GraphicObjectSerializer serializer(&RequireStore(), true);
    return ReadNewObject(id, serializer);
}

// --- linked graphics ---

bool flt_QN6LinkedGraphicObjectBroker::HookDematerializeObject(prs_PersistentObject& object) {
    dia_DiagnosticContext context("bool "
                                  "flt_QN6LinkedGraphicObjectBroker::HookDematerializeObject(prs_"
                                  "PersistentObject &Object)",
                                  kContextLevel);
    flt_GraphicObjectSerializer serializer(&RequireStore(), false);
    return serializer.Write(object);
}

// Builds the graphic from a catalogue object and then reads the project's stored properties over
// it. A missing repository or source throws; a copy that is no graphic or cannot be read gives
// null.
std::shared_ptr<prs_PersistentObject>
flt_QN6LinkedGraphicObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    dia_DiagnosticContext context("prs_PersistentObject * "
                                  "flt_QN6LinkedGraphicObjectBroker::HookMaterializeObject(const "
                                  "typ_GUID &GUID)",
                                  kContextLevel);
    prs_PersistentStore& store = RequireStore();
    rep_Repository* repository = rep_Repository::Get();
    if (!repository)
        throw exc_Exception(-11, "no content repository", "flt_QN6LinkedGraphicObjectBroker");
    const typ_String type = GetTypeID().GetString();
    auto source = prs_Resolve(repository->LocateObject(type, id.GetString()));
    // A graphic unknown to the catalogues falls back to the placeholder of the same type. It still
    // gets the wanted GUID below, so references to it keep resolving.
    if (!source)
        source = prs_Resolve(repository->LocateObject(type, guid_PlaceholderGraphic.GetString()));
    if (!source)
        throw exc_Exception(
            -11,
            ("the graphic " + id.GetString() + " is in no catalogue and has no placeholder")
                .c_str(),
            "flt_QN6LinkedGraphicObjectBroker");

    // The copy takes the wanted GUID before it enters this server; the catalogue's object, which
    // other projects share, keeps its own.
    auto renamed = source->Clone();
    renamed->SetObjectID(id);
    auto copy = AddObjectTree(*renamed, prs_KeepIds::Yes);
    if (!copy)
        return nullptr;
    GetServer()->UnDirtyObject(*copy); // being read, not changed
    if (!dynamic_cast<rep_GraphicObject*>(copy.get())) {
        // The copy is already in the server's cache by now, so each failure from here on has to
        // remove it, or a later lookup could find an unfinished graphic.
        RemoveCachedObject(copy->GetProxy());
        return nullptr;
    }
    // The catalogue's name is put aside because reading may replace it with the stored one. If the
    // catalogue says "Oak" and the project "Tree", the graphic ends up as "Oak"; a source without
    // a name leaves the stored one in place.
    xtp_Property name;
    const bool hasName = copy->GetProperty(pk_graphicname, name);
    flt_GraphicObjectSerializer serializer(&store, false);
    if (!serializer.Read(*copy)) {
        RemoveCachedObject(copy->GetProxy());
        return nullptr;
    }
    if (hasName)
        copy->SetProperty(pk_graphicname, name);
    return copy;
}
