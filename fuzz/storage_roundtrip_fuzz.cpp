// Drives a compound file through the operations the input bytes name (creating, writing,
// resizing, deleting and reading streams, committing, reopening) and checks it against a model
// after every step: what was committed must come back after a reopen, what was not must be gone.
// Names come from a small alphabet whose letters fold onto each other.
#include "platform/storage/compoundfile.h"
#include "platform/storage/compoundformat.h"

#include "testdata/tempfolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxStreamSize = 70000; // past the small-stream limit and one copy chunk
constexpr char16_t kLetters[] = {u'a', u'A', u'b', u'B', u'\u00E9', u'\u00C9', u'\u0131', u'I'};

// Keeps the spelling last given to CreateStream beside the bytes, because the map key is folded
// and Compare checks the exact name.
struct ModelStream {
    std::u16string name;
    std::vector<std::uint8_t> bytes;
};
using Model = std::map<std::u16string, ModelStream, storage_NameLess>; // by folded name

// Hands out the input front to back and supplies zeros past its end, so an operation cut off in
// the middle still gets complete arguments; the main loop tests AtEnd between operations.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_at >= m_size; }
    // Puts the first byte highest: 0x01 0x02 taken as two bytes gives 258. With just 0x05 left,
    // Take(2) gives 0x0500, that is 1280.
    std::uint32_t Take(int bytes) {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | (m_at < m_size ? m_data[m_at++] : 0);
        return value;
    }
    // One byte makes the name: bits 0 to 2 pick the first letter and, if bit 7 is set, bits 3 to 5
    // pick a second. 0x8A gives index 2, then index 1: "bA".
    std::u16string Name() {
        const std::uint32_t code = Take(1);
        std::u16string name(1, kLetters[code & 7]);
        if (code & 0x80)
            name += kLetters[(code >> 3) & 7];
        return name;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

[[noreturn]] void Fail() {
    std::abort();
}

void Check(bool condition) {
    if (!condition)
        Fail();
}

std::vector<std::uint8_t> ReadStream(storage_File& file, std::u16string_view name) {
    auto stream = file.OpenStream(name, storage_Access::Read);
    Check(stream.object != nullptr);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.object->GetSize()));
    std::size_t read = 0;
    // One call must deliver the whole stream, so a short read fails; an empty stream must answer
    // Ok with zero bytes read.
    Check(stream.object->Read(bytes.data(), bytes.size(), read) == storage_Status::Ok &&
          read == bytes.size());
    return bytes;
}

// The file holds exactly the model's streams, under the model's names.
void Compare(storage_File& file, const Model& model) {
    const auto elements = file.Enumerate();
    // Catches streams missing from the file, which the loop over the file's own elements would not
    // notice.
    Check(elements.size() == model.size());
    for (const auto& element : elements) {
        const auto position = model.find(storage_FoldName(element.name));
        Check(position != model.end() && position->second.name == element.name &&
              element.size == position->second.bytes.size());
        Check(ReadStream(file, element.name) == position->second.bytes);
    }
}

void Write(storage_File& file, ModelStream& stream, std::size_t offset, std::size_t length,
           std::uint8_t seed) {
    // Clamped first so that the subtraction below cannot wrap. An offset of 65535 with a length of
    // 5000 leaves 70000 - 65535 = 4465 bytes.
    offset = std::min(offset, kMaxStreamSize);
    length = std::min(length, kMaxStreamSize - offset);
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
    auto opened = file.OpenStream(stream.name, storage_Access::ReadWrite);
    Check(opened.object != nullptr);
    // The offset may lie past the stream's end; the gap must then read as zeros, as the model's
    // resize fills it.
    Check(opened.object->Seek(offset) == storage_Status::Ok);
    Check(opened.object->Write(bytes.data(), bytes.size()) == storage_Status::Ok);
    // Seeking past the end and writing nothing must not lengthen the stream, so the model stays as
    // it is.
    if (length == 0)
        return;
    if (stream.bytes.size() < offset + length)
        stream.bytes.resize(offset + length);
    std::copy(bytes.begin(), bytes.end(), stream.bytes.begin() + static_cast<long>(offset));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testdata::TempFolder folder;
    static const std::filesystem::path path = folder.File("roundtrip.qnp");
    std::filesystem::remove(path);
    auto file = storage_File::Create(path).object;
    // Committed while empty, so that a reopen before the first commit operation finds a valid file
    // matching the empty committed model.
    Check(file && file->Commit() == storage_Status::Ok);
    Model model;
    Model committed;
    Input input(data, size);
    while (!input.AtEnd()) {
        const std::uint32_t operation = input.Take(1) % 8;
        const std::u16string name = input.Name();
        const auto position = model.find(storage_FoldName(name));
        switch (operation) {
        case 0: // create, replacing any stream that the name folds onto
            Check(file->CreateStream(name).object != nullptr);
            // Replaces the entry under the folded key, so the new spelling wins and the old bytes
            // are gone.
            model[storage_FoldName(name)] = {name, {}};
            break;
        case 1: // write a little anywhere
        case 2: // write past the small-stream limit
            if (position == model.end()) {
                Check(file->OpenStream(name, storage_Access::ReadWrite).status ==
                      storage_Status::FileNotFound);
                break;
            }
            Write(*file, position->second, input.Take(2), operation == 1 ? input.Take(1) : 5000,
                  static_cast<std::uint8_t>(input.Take(1)));
            break;
        case 3: // resize
            if (position != model.end()) {
                const std::size_t length = std::min<std::size_t>(input.Take(3), kMaxStreamSize);
                auto opened = file->OpenStream(name, storage_Access::ReadWrite);
                Check(opened.object && opened.object->SetSize(length) == storage_Status::Ok);
                // Growth adds zeros in the model, so bytes cut off by an earlier shrink must not
                // reappear in the file.
                position->second.bytes.resize(length);
            }
            break;
        case 4: // delete
            Check(file->DestroyElement(name) ==
                  (position == model.end() ? storage_Status::FileNotFound : storage_Status::Ok));
            if (position != model.end())
                model.erase(position);
            break;
        case 5: // commit
            Check(file->Commit() == storage_Status::Ok);
            committed = model;
            break;
        case 6: // reopen, dropping what was not committed
            // The old object is closed before the same path is opened again; closing it must
            // discard uncommitted changes, which Compare then checks.
            file.reset();
            file = storage_File::Open(path, storage_Access::ReadWrite).object;
            Check(file != nullptr);
            model = committed;
            Compare(*file, model);
            break;
        default: // read one stream back
            if (position != model.end())
                Check(ReadStream(*file, name) == position->second.bytes);
            break;
        }
    }
    // Checked on the live file first, then after a commit and reopen, so the final state is tested
    // both in use and as stored.
    Compare(*file, model);
    Check(file->Commit() == storage_Status::Ok);
    file.reset();
    auto reopened = storage_File::Open(path, storage_Access::Read).object;
    Check(reopened != nullptr);
    Compare(*reopened, model);
    return 0;
}
