// Turns a saved project into one of the older kind, whose root has the id
// 11111111-1111-1111-1111-000000000001, for the tests of opening and saving such projects.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/storage/compoundfile.h"

namespace doc_test {

// Rewrites every mention of the current root id in every stream of the file with the older
// root id, as a program of the older kind stored them: the root's own stream and the handles
// of its children. Both ids give the root's stream the same name, so no stream is renamed.
// False when the file cannot be read or written.
inline bool MakeOlderKindProject(const std::filesystem::path& path) {
    // The stored bytes of the two ids; every field of the first three is made of 0x11, so the
    // byte order of the fields does not matter.
    constexpr std::array<std::uint8_t, 16> kCurrent{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                                    0x11, 0x11, 0,    0,    0,    0,    0,    0x06};
    std::array<std::uint8_t, 16> older = kCurrent;
    older.back() = 0x01;

    auto file = storage_File::Open(path, storage_Access::ReadWrite);
    if (!file.object)
        return false;
    for (const auto& element : file.object->Enumerate()) {
        if (!element.isStream)
            continue;
        auto stream = file.object->OpenStream(element.name, storage_Access::ReadWrite);
        if (!stream.object)
            return false;
        std::vector<std::uint8_t> bytes(element.size);
        std::size_t read = 0;
        if (storage_Failed(stream.object->Read(bytes.data(), bytes.size(), read)) ||
            read != bytes.size())
            return false;
        bool changed = false;
        for (auto at = bytes.begin();
             (at = std::search(at, bytes.end(), kCurrent.begin(), kCurrent.end())) != bytes.end();
             at += kCurrent.size()) {
            std::copy(older.begin(), older.end(), at);
            changed = true;
        }
        if (changed && (storage_Failed(stream.object->Seek(0)) ||
                        storage_Failed(stream.object->Write(bytes.data(), bytes.size()))))
            return false;
    }
    return !storage_Failed(file.object->Commit());
}

} // namespace doc_test
