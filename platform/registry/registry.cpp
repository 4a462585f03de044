/*
 * Carries out key and value operations on roots that are each backed by a hive file. A public call
 * splits the key path, takes the store's mutex, asks the write check if it will change anything,
 * turns the root into one or two hive locations, and hands a callback to the hive file's Read or
 * Modify. Handles hold only a root, a path and an access, so the key is looked up afresh in the
 * tree on every operation. Reads of the classes root merge the per-user and machine-wide parts,
 * while its writes go to the per-user part alone.
 */
#include "platform/registry/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/registry/hive.h"

namespace {

using Path = std::vector<std::string_view>;

// Answers for the hive file first and then for its folder. A file that does not exist yet passes
// the first test, so only the folder decides whether it can be made.
bool DefaultWriteCheck(const std::filesystem::path& hive) {
    std::error_code error;
    if (std::filesystem::exists(hive, error) && ::access(hive.c_str(), W_OK) != 0)
        return false;
    // The file is replaced by a rename, so its folder (or the nearest one that exists, in which
    // the missing ones are made) must be writable.
    std::filesystem::path folder = hive.parent_path();
    // Climbs until a folder exists: for /a/b/user.reg with only /a present, it stops at /a. The
    // comparison with the parent ends the loop at "/", which is its own parent; a relative path
    // ends it by becoming empty.
    while (!folder.empty() && !std::filesystem::exists(folder, error) &&
           folder != folder.parent_path())
        folder = folder.parent_path();
    // Making or renaming an entry in a folder takes both write and search permission on it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

void DefaultLogSink(std::string_view message) {
    // A string_view need not end in a zero, so the length is passed along with the pointer.
    std::fprintf(stderr, "registry: %.*s\n", static_cast<int>(message.size()), message.data());
}

// Process-wide state of the store; every public call holds the mutex, so the hive files and
// their trees are used by one thread at a time.
struct Store {
    // Not recursive: code that runs under a public call, such as the write check or the sink, must
    // not enter another one.
    std::mutex mutex;
    // Entries are never removed and each hive sits behind its own pointer, so a reference from
    // HiveOf stays valid when other hives are added.
    std::map<std::string, std::unique_ptr<registry_HiveFile>> hives; // by file path
    registry_WriteCheck writeCheck = DefaultWriteCheck;
    registry_LogSink logSink = DefaultLogSink;
};

Store& TheStore() {
    // Built on first use, so calls made during another file's static initialisation find it ready.
    static Store store;
    return store;
}

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // Reached when HOME is unset or empty; the password database then supplies the folder.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path EnvironmentFolder(const char* name) {
    const char* value = std::getenv(name);
    // A relative folder counts as unset, since it would name a different hive for each working
    // directory.
    if (!value || !*value || *value != '/')
        return {};
    return value;
}

// The hive that a root keeps its keys in (the per-user one for the classes root).
registry_HiveFile& HiveOf(registry_Root root) {
    const bool machine = root == registry_Root::LocalMachine;
    const std::filesystem::path path = registry_HivePath(root);
    // The path is worked out on every call, so a changed environment variable leads to another
    // entry with its own tree, and the earlier one stays in the map.
    auto& slot = TheStore().hives[path.string()];
    if (!slot)
        slot = std::make_unique<registry_HiveFile>(
            path, machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER", machine ? 0644 : 0600);
    return *slot;
}

// Where a root's key lives: the hive and the path inside it.
struct Location {
    registry_HiveFile* hive;
    // The parts are views into the caller's path text or string literals, so a Location must not
    // outlive that text.
    Path path;
};

Path Prefixed(const Path& path, bool classes) {
    Path full;
    if (classes)
        full = {"Software", "Classes"};
    full.insert(full.end(), path.begin(), path.end());
    return full;
}

// The places a key is read from, in the order they are searched.
std::vector<Location> ReadLocations(registry_Root root, const Path& path) {
    if (root != registry_Root::ClassesRoot)
        return {{&HiveOf(root), path}};
    // Per-user comes first, and the readers below rely on this order to let it win over the
    // machine-wide part.
    return {{&HiveOf(registry_Root::CurrentUser), Prefixed(path, true)},
            {&HiveOf(registry_Root::LocalMachine), Prefixed(path, true)}};
}

Location WriteLocation(registry_Root root, const Path& path) {
    return {&HiveOf(root), Prefixed(path, root == registry_Root::ClassesRoot)};
}

bool MayWrite(registry_Root root) {
    return TheStore().writeCheck(registry_HivePath(root));
}

// Ok when the key exists in a place it is read from; NotFound when it is in none of them, or
// the failure of a hive that could not be read (which the hive has logged).
registry_Status FindKey(registry_Root root, const Path& path) {
    registry_Status answer = registry_Status::NotFound;
    for (const auto& location : ReadLocations(root, path)) {
        const auto status = location.hive->Read([&](const registry_Node& tree) {
            return tree.Find(location.path) ? registry_Status::Ok : registry_Status::NotFound;
        });
        if (status == registry_Status::Ok)
            return status;
        // A failure is remembered but does not stop the search. With an unreadable per-user hive,
        // a key found machine-wide still gives Ok; if it is missing there too, the answer is the
        // failure and not NotFound.
        if (status != registry_Status::NotFound)
            answer = status;
    }
    return answer;
}

// Runs edit on the key in the hive that writes go to. A classes key that exists only in the
// machine-wide part is made in the per-user part first.
registry_Status EditKey(registry_Root root, const Path& path,
                        const std::function<registry_Status(registry_Node&, bool&)>& edit) {
    // Settled before Modify starts, because FindKey reads the same per-user hive that Modify then
    // holds for editing. For the other roots a missing key is not made, so a handle to a deleted
    // key cannot bring it back.
    const bool mayMake =
        root == registry_Root::ClassesRoot && FindKey(root, path) == registry_Status::Ok;
    const Location location = WriteLocation(root, path);
    return location.hive->Modify([&](registry_Node& tree, bool& changed) {
        // Looked up in the tree that Modify passes in, since another process may have added or
        // removed the key after the check above.
        registry_Node* node = tree.Find(location.path);
        if (!node && !mayMake)
            return registry_Status::NotFound;
        return edit(node ? *node : tree.Make(location.path), changed);
    });
}

} // namespace

void registry_Log(std::string_view message) {
    // Takes no lock, as it is meant to be called while a public call already holds the mutex;
    // locking here would deadlock.
    TheStore().logSink(message);
}

std::filesystem::path registry_HivePath(registry_Root root) {
    if (root == registry_Root::LocalMachine) {
        std::filesystem::path folder = EnvironmentFolder("QN_MACHINE_ROOT");
        return (folder.empty() ? std::filesystem::path("/etc/xdg/Halvorn") : folder) /
               "machine.reg";
    }
    std::filesystem::path config = EnvironmentFolder("XDG_CONFIG_HOME");
    if (config.empty())
        config = HomeFolder() / ".config";
    return config / "Halvorn" / "user.reg";
}

registry_WriteCheck registry_SetWriteCheck(registry_WriteCheck check) {
    // The lock keeps the check from changing halfway through another thread's operation.
    const std::lock_guard lock(TheStore().mutex);
    return std::exchange(TheStore().writeCheck, check ? check : DefaultWriteCheck);
}

void registry_SetLogSink(registry_LogSink sink) {
    const std::lock_guard lock(TheStore().mutex);
    TheStore().logSink = sink ? sink : DefaultLogSink;
}

registry_Status registry_Key::Open(registry_Root root, std::string_view path,
                                   registry_Access access, registry_Key& out) {
    // Closed before anything can fail, so any answer other than Ok leaves the handle closed.
    out.Close();
    Path names;
    if (!registry_SplitPath(path, names))
        return registry_Status::InvalidName;
    const std::lock_guard lock(TheStore().mutex);
    // Existence is tested before permission, so a missing key gives NotFound even where writing is
    // not allowed.
    if (const auto status = FindKey(root, names); status != registry_Status::Ok)
        return status;
    if (access == registry_Access::ReadWrite && !MayWrite(root))
        return registry_Status::AccessDenied;
    out.m_root = root;
    // The text is kept and not the split parts, which are views into the caller's string and could
    // dangle after the call.
    out.m_path = path;
    out.m_access = access;
    out.m_open = true;
    return registry_Status::Ok;
}

registry_Status registry_Key::Create(registry_Root root, std::string_view path, registry_Key& out) {
    out.Close();
    Path names;
    if (!registry_SplitPath(path, names))
        return registry_Status::InvalidName;
    const std::lock_guard lock(TheStore().mutex);
    if (!MayWrite(root))
        return registry_Status::AccessDenied;
    const Location location = WriteLocation(root, names);
    const auto status = location.hive->Modify([&](registry_Node& tree, bool& changed) {
        // Must be asked before Make, after which the key is always there. An existing key leaves
        // changed false, so the file need not be written.
        changed = tree.Find(location.path) == nullptr;
        tree.Make(location.path);
        return registry_Status::Ok;
    });
    if (status != registry_Status::Ok)
        return status;
    out.m_root = root;
    out.m_path = path;
    out.m_access = registry_Access::ReadWrite;
    out.m_open = true;
    return registry_Status::Ok;
}

registry_Status registry_Key::SetValue(std::string_view name, std::uint32_t type,
                                       std::span<const std::uint8_t> data) {
    if (!m_open)
        return registry_Status::NotFound;
    if (m_access != registry_Access::ReadWrite)
        return registry_Status::AccessDenied;
    Path names;
    // The result can be ignored: an open handle's path already passed this same split in Open or
    // Create.
    registry_SplitPath(m_path, names);
    const std::lock_guard lock(TheStore().mutex);
    if (!MayWrite(m_root))
        return registry_Status::AccessDenied;
    return EditKey(m_root, names, [&](registry_Node& node, bool& changed) {
        registry_Value* value = node.FindValue(name);
        // A new value starts with empty data and is filled by the shared lines below. An existing
        // one keeps its place and the case of its name, and when type and bytes are equal the file
        // is left alone.
        if (!value)
            value = &node.values.emplace_back(registry_Value{std::string(name), type, {}});
        else if (value->type == type && std::ranges::equal(value->data, data))
            return registry_Status::Ok;
        value->type = type;
        value->data.assign(data.begin(), data.end());
        changed = true;
        return registry_Status::Ok;
    });
}

registry_Status registry_Key::DeleteValue(std::string_view name) {
    if (!m_open)
        return registry_Status::NotFound;
    if (m_access != registry_Access::ReadWrite)
        return registry_Status::AccessDenied;
    Path names;
    registry_SplitPath(m_path, names);
    const std::lock_guard lock(TheStore().mutex);
    if (!MayWrite(m_root))
        return registry_Status::AccessDenied;
    // For the classes root only the per-user value can be removed. One that exists only
    // machine-wide gives NotFound, and one that the per-user value was hiding becomes visible
    // again.
    const Location location = WriteLocation(m_root, names);
    return location.hive->Modify([&](registry_Node& tree, bool& changed) {
        registry_Node* node = tree.Find(location.path);
        const registry_Value* value = node ? node->FindValue(name) : nullptr;
        if (!value)
            return registry_Status::NotFound;
        // The pointer's distance from the start of the array is the index: for the third value it
        // is 2, so begin() + 2 is erased.
        node->values.erase(node->values.begin() + (value - node->values.data()));
        changed = true;
        return registry_Status::Ok;
    });
}

registry_Status registry_Key::QueryValue(std::string_view name, registry_Value& out) const {
    if (!m_open)
        return registry_Status::NotFound;
    Path names;
    registry_SplitPath(m_path, names);
    const std::lock_guard lock(TheStore().mutex);
    // The fallback works value by value, not key by key: a per-user key that lacks this name does
    // not hide the machine-wide value.
    for (const auto& location : ReadLocations(m_root, names)) {
        const auto status = location.hive->Read([&](const registry_Node& tree) {
            const registry_Node* node = tree.Find(location.path);
            const registry_Value* value = node ? node->FindValue(name) : nullptr;
            if (!value)
                return registry_Status::NotFound;
            // Copied while the tree is in use, since a later read may replace the tree.
            out = *value;
            return registry_Status::Ok;
        });
        if (status == registry_Status::Ok)
            return status;
    }
    return registry_Status::NotFound;
}

registry_Status registry_Key::EnumSubKey(std::uint32_t index, std::string& name) const {
    if (!m_open)
        return registry_Status::NotFound;
    Path names;
    registry_SplitPath(m_path, names);
    const std::lock_guard lock(TheStore().mutex);
    // The list is rebuilt on every call, so an index is only meaningful while the keys stay the
    // same; deleting subkey 0 moves the old 1 to 0.
    std::set<std::string, registry_NameLess> subkeys; // the first part searched gives the case
    registry_Status found = registry_Status::NotFound;
    for (const auto& location : ReadLocations(m_root, names)) {
        const auto status = location.hive->Read([&](const registry_Node& tree) {
            const registry_Node* node = tree.Find(location.path);
            if (!node)
                return registry_Status::NotFound;
            for (const auto& entry : node->subkeys)
                subkeys.insert(entry.first);
            return registry_Status::Ok;
        });
        // Once one part has the key, found stays Ok whatever the other answers. Before that, Ok or
        // a failure replaces NotFound, and a later Ok replaces a failure.
        if (found != registry_Status::Ok && status != registry_Status::NotFound)
            found = status;
    }
    if (found != registry_Status::Ok)
        return found;
    // With three subkeys, index 2 gives the last and index 3 gives NoMoreItems; a key without
    // subkeys gives NoMoreItems at 0.
    if (index >= subkeys.size())
        return registry_Status::NoMoreItems;
    name = *std::next(subkeys.begin(), index);
    return registry_Status::Ok;
}

registry_Status registry_Key::EnumValue(std::uint32_t index, registry_Value& out) const {
    if (!m_open)
        return registry_Status::NotFound;
    Path names;
    registry_SplitPath(m_path, names);
    const std::lock_guard lock(TheStore().mutex);
    std::vector<registry_Value> values;
    // Only filters duplicates; the vector keeps the order, which a sorted set would lose. Per-user
    // values b, a and machine-wide A, c are listed as b, a, c.
    std::set<std::string, registry_NameLess> seen; // the first part searched gives the value
    registry_Status found = registry_Status::NotFound;
    for (const auto& location : ReadLocations(m_root, names)) {
        const auto status = location.hive->Read([&](const registry_Node& tree) {
            const registry_Node* node = tree.Find(location.path);
            if (!node)
                return registry_Status::NotFound;
            for (const auto& value : node->values)
                if (seen.insert(value.name).second)
                    values.push_back(value);
            return registry_Status::Ok;
        });
        if (found != registry_Status::Ok && status != registry_Status::NotFound)
            found = status;
    }
    if (found != registry_Status::Ok)
        return found;
    if (index >= values.size())
        return registry_Status::NoMoreItems;
    // Moving is fine here because the vector holds copies, not the tree's own values.
    out = std::move(values[index]);
    return registry_Status::Ok;
}

registry_Status registry_DeleteKey(registry_Root root, std::string_view path) {
    Path names;
    // An empty path names the root and is refused. Under the classes root it would otherwise
    // become Software\Classes and remove that whole branch.
    if (!registry_SplitPath(path, names) || names.empty())
        return registry_Status::InvalidName;
    const std::lock_guard lock(TheStore().mutex);
    if (!MayWrite(root))
        return registry_Status::AccessDenied;
    const Location location = WriteLocation(root, names);
    return location.hive->Modify([&](registry_Node& tree, bool& changed) {
        Path parentPath = location.path;
        // Still valid after pop_back, because the view points into the path text and not into the
        // vector.
        const std::string_view name = parentPath.back();
        parentPath.pop_back();
        registry_Node* parent = tree.Find(parentPath);
        if (!parent)
            return registry_Status::NotFound;
        const auto it = parent->subkeys.find(name);
        if (it == parent->subkeys.end())
            return registry_Status::NotFound;
        // Destroys the node and everything below it. Under the classes root a machine-wide key of
        // the same path remains and can still be opened.
        parent->subkeys.erase(it);
        changed = true;
        return registry_Status::Ok;
    });
}
