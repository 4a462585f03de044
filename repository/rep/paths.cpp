/*
 * Turns a logical name into the full path of an installed file, using path settings held in the
 * registry. The name is first mapped to a settings key, whose base folder is joined with a
 * relative path and tested on disk. If nothing is there and the key's flags allow it, the
 * removable media are searched and, on request, the user is asked for a disc; the root found is
 * saved as the new base. The DWORD helpers go through the same mapping.
 */
#include "repository/rep/paths.h"

#include "core/dia/logger.h"
#include "core/reg/registry.h"
#include "platform/media/volume.h"
#include "platform/os/storedpath.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr const char* kPathsKey = "Settings\\Paths";
constexpr std::uint32_t kOnMedia = 1;
constexpr std::uint32_t kOnMediaToo = 4;

// A function-local static is built on first use, so the holder exists whenever Instance is called,
// even during the start-up of other static objects.
std::unique_ptr<rep_Paths>& Holder() {
    static std::unique_ptr<rep_Paths> instance;
    return instance;
}

typ_String KeyPath(const typ_String& key) {
    return typ_String(kPathsKey) + "\\" + key;
}

// The next zero-terminated string from at; false when the data ends before its zero.
bool NextString(const std::vector<std::uint8_t>& data, std::size_t& at, typ_String& out) {
    // Clamping keeps the start inside the data, so a position at or past the end finds no zero and
    // gives false. For the bytes a,0,b,0,0 successive calls give "a", "b" and "", moving at to 2,
    // 4 and 5.
    const auto begin = data.begin() + static_cast<std::ptrdiff_t>(std::min(at, data.size()));
    const auto zero = std::find(begin, data.end(), 0);
    if (zero == data.end())
        return false;
    out.assign(begin, zero);
    at = static_cast<std::size_t>(zero - data.begin()) + 1;
    return true;
}

} // namespace

rep_Paths* rep_Paths::Instance() {
    // Created on first call, and again after ResetForTesting, which leaves earlier pointers
    // dangling. The result is null if the allocation fails.
    if (!Holder())
        Holder().reset(new (std::nothrow) rep_Paths());
    return Holder().get();
}

void rep_Paths::ResetForTesting() {
    Holder().reset();
}

rep_Paths::~rep_Paths() = default;

bool rep_Paths::FileExists(const typ_String& path) {
    struct stat info {};
    // Only the success of stat is tested, so a folder counts as existing too.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

void rep_Paths::JoinPath(const typ_String& folder, const typ_String& relative, typ_String& out) {
    out = os_JoinPath(folder, relative);
}

bool rep_Paths::MapKey(const typ_String& name, typ_String& key) {
    reg_Registry* registry = reg_Registry::Instance();
    std::vector<std::uint8_t> data;
    if (!registry || !registry->ReadBinary(kPathsKey, "KeyMapping", data, kRegMachine))
        return false;
    // Pairs of zero-terminated strings, ended by an empty one; the walk stays inside the value.
    std::size_t at = 0;
    typ_String logical;
    typ_String pathKey;
    while (NextString(data, at, logical) && !logical.empty()) {
        if (!NextString(data, at, pathKey)) {
            dia_DiagnosticLogger::Instance().Log(
                "The path key mapping ends inside its entry " + logical, 1);
            return false;
        }
        if (logical == name) {
            // The first pair with this name decides. An empty key is reported as unmapped, though
            // key has then been overwritten.
            key = pathKey;
            return !pathKey.empty();
        }
    }
    return false;
}

bool rep_Paths::ResolvePath(const typ_String& name, typ_String& out, bool ask) {
    if (name.empty())
        return false;
    try {
        typ_String key;
        typ_String relative;
        if (MapKey(name, key)) {
            if (reg_Registry* registry = reg_Registry::Instance())
                registry->ReadString(KeyPath(key), "RelPath", relative, kRegMachine);
        }
        // An unmapped name needs no check above, because ResolveFromKey maps it again and fails
        // there.
        return ResolveFromKey(name, relative, out, ask);
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            "The path of " + name + " could not be resolved: " + error.what(), 1);
        return false;
    }
}

bool rep_Paths::ResolveFromKey(const typ_String& name, const typ_String& relative, typ_String& out,
                               bool ask) {
    typ_String key;
    reg_Registry* registry = reg_Registry::Instance();
    if (!registry || !MapKey(name, key))
        return false;
    typ_String base;
    if (registry->ReadString(KeyPath(key), "Path", base, kRegMachine))
        base = os_NativePath(base);
    typ_String candidate;
    JoinPath(base, relative, candidate);
    if (FileExists(candidate)) {
        out = candidate;
        return true;
    }
    // On success base has become the media root, which is why the path is joined a second time
    // below. On failure out is left as it was.
    if (!SearchMedia(key, relative, base, ask))
        return false;
    JoinPath(base, relative, out);
    return true;
}

bool rep_Paths::SearchMedia(const typ_String& key, const typ_String& relative, typ_String& base,
                            bool ask) {
    reg_Registry* registry = reg_Registry::Instance();
    std::uint32_t flags = 0;
    if (!registry || !registry->ReadDWord(KeyPath(key), "InstallFlags", flags, kRegMachine))
        return false;
    // The flags are compared as a whole value, not bit by bit: 1 and 4 permit the search, while 5
    // does not.
    if (flags != kOnMedia && flags != kOnMediaToo)
        return false;
    // The search works on a copy, so base changes only when a root was found. The drives are tried
    // first, and the user is asked only if that fails and ask is true.
    typ_String root = base;
    const bool found = FindOnCDDrives(relative, root) || (ask && AskUser(key, relative, root));
    if (!found)
        return false;
    base = root;
    // Saved so that the next lookup finds the file at its first test while the same disc is still
    // present.
    registry->WriteString(KeyPath(key), "Path", root, true, kRegMachine);
    return true;
}

bool rep_Paths::FindOnCDDrives(const typ_String& relative, typ_String& root) {
    try {
        for (const auto& candidate : media_MediaRoots()) {
            typ_String path;
            JoinPath(candidate, relative, path);
            if (FileExists(path)) {
                root = candidate;
                return true;
            }
        }
    } catch (const std::exception& error) {
        // A failed search counts as not found, so AskUser can still prompt for a disc.
        dia_DiagnosticLogger::Instance().Log(
            std::string("The removable media could not be searched: ") + error.what(), 1);
    }
    return false;
}

bool rep_Paths::AskUser(const typ_String& key, const typ_String& relative, typ_String& root) {
    reg_Registry* registry = reg_Registry::Instance();
    typ_String title;
    if (!m_ui || !registry || !registry->ReadString(KeyPath(key), "Title", title, kRegMachine))
        return false;
    // There is no limit on attempts: the loop ends when the file turns up on a drive or
    // AskInsertDisk answers false.
    while (m_ui->AskInsertDisk(title)) {
        typ_String candidate;
        if (FindOnCDDrives(relative, candidate)) {
            root = candidate;
            return true;
        }
    }
    return false;
}

bool rep_Paths::ReadInstallFlags(const typ_String& name, std::uint32_t& flags) {
    return ReadDWordValue(name, "InstallFlags", flags);
}

bool rep_Paths::ReadDWordValue(const typ_String& name, const typ_String& valueName,
                               std::uint32_t& value) {
    typ_String key;
    reg_Registry* registry = reg_Registry::Instance();
    // Evaluated left to right: MapKey must fill key before KeyPath uses it.
    return registry && MapKey(name, key) &&
           registry->ReadDWord(KeyPath(key), valueName, value, kRegMachine);
}

bool rep_Paths::WriteDWordValue(const typ_String& name, const typ_String& valueName,
                                std::uint32_t value) {
    typ_String key;
    reg_Registry* registry = reg_Registry::Instance();
    return registry && MapKey(name, key) &&
           registry->WriteDWord(KeyPath(key), valueName, value, true, kRegMachine);
}
