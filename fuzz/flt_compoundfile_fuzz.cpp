// Opens a compound file made of the input bytes and reads everything in it: every stream of the
// root storage from memory, then, through the project store on a file, the object stream of the
// root GUID as typed values until a read fails.
#include "core/flt/structuredstorage.h"
#include "core/prs/broker.h"
#include "core/typ/variant.h"
#include "core/xtp/quantity.h"
#include "platform/storage/compoundfile.h"

#include "testdata/tempfolder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>

namespace {

constexpr const char* kRootGuid = "11111111-1111-1111-1111-000000000006";
// Typed reads per stream; every read consumes at least one byte or throws, so this only bounds
// the time of one input.
constexpr int kMaxReads = 4096;

// Reads the open stream as every kind of value in turn.
class ReadingBroker : public prs_Broker {
public:
    explicit ReadingBroker(flt_StructuredStorage& store)
        : prs_Broker(typ_GUID(kRootGuid)), m_store(store) {}

    bool HookDematerializeObject(prs_PersistentObject&) override { return false; }
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        for (int i = 0; i < kMaxReads; ++i) {
            xtp_Quantity quantity;
            typ_Variant variant;
            typ_String text;
            std::vector<std::uint32_t> colors;
            typ_ULongList values;
            prs_HandleList handles;
            prs_PersistentObjectIterator list(&handles);
            std::array<std::uint8_t, 16> guid{};
            m_store.ReadBinary(guid.data(), guid.size());
            m_store.ReadQuantity(quantity);
            m_store.ReadVariant(variant);
            m_store.ReadString(text);
            m_store.ReadColorTable(colors);
            m_store.ReadULongList(values);
            m_store.ReadObjectList(list, this);
        }
        return nullptr;
    }
    prs_SchemaProxy GetSchema() override { return prs_SchemaProxy(); }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return false; }

private:
    flt_StructuredStorage& m_store;
};

void ReadAllStreams(std::span<const std::uint8_t> bytes) {
    auto file = storage_File::OpenMemory(bytes);
    if (!file.object)
        return;
    std::array<std::uint8_t, 4096> buffer;
    for (const auto& element : file.object->Enumerate()) {
        auto stream = file.object->OpenStream(element.name, storage_Access::Read);
        if (!stream.object)
            continue;
        std::size_t read = 0;
        while (!storage_Failed(stream.object->Read(buffer.data(), buffer.size(), read)) &&
               read > 0) {
        }
    }
}

void ReadRootObject(const std::string& path) {
    flt_StructuredStorage store;
    ReadingBroker broker(store);
    try {
        if (store.OpenDocument(path, kFltModeRead))
            store.ReadObject(kRootGuid, broker);
    } catch (const flt_FileException&) {
        // A damaged file is refused; that is the answer being tested.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testdata::TempFolder folder;
    static const std::string path = folder.File("input.qnp");
    ReadAllStreams({data, size});
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ReadRootObject(path);
    return 0;
}
