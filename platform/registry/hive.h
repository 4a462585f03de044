// The inside of the settings store: the key tree of one root, its text form, and the hive file
// that holds it on disk and is shared by every process.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

// Orders names as the store compares them: case-insensitively over ASCII and the Windows-1252
// letters.
struct registry_NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

bool registry_NamesEqual(std::string_view a, std::string_view b);

// One key: its values in creation order and its subkeys by name (the map key keeps the case).
// Destroying or replacing a tree takes no recursion, however deep it is.
struct registry_Node {
    registry_Node() = default;
    ~registry_Node();
    registry_Node(registry_Node&& other) noexcept = default;
    registry_Node& operator=(registry_Node&& other) noexcept;

    std::vector<registry_Value> values;
    std::map<std::string, std::unique_ptr<registry_Node>, registry_NameLess> subkeys;

    registry_Node* Find(const std::vector<std::string_view>& path);
    const registry_Node* Find(const std::vector<std::string_view>& path) const;
    // Finds the key, creating it and the keys above it when missing.
    registry_Node& Make(const std::vector<std::string_view>& path);
    registry_Value* FindValue(std::string_view name);
    const registry_Value* FindValue(std::string_view name) const;
};

// Keys lie at most this many levels below their root.
constexpr std::size_t kRegistryMaxKeyDepth = 512;

// Splits a backslash-separated key path; false when a component is empty, longer than 255
// bytes or holds a control character, or when there are more than kRegistryMaxKeyDepth.
bool registry_SplitPath(std::string_view path, std::vector<std::string_view>& out);

// The text form: a signature line, then for every key a "[ROOT\path]" line followed by its
// values ("name"="text", "name"=dword:0000000a, "name"=hex:01,02, "name"=hex(N):.., @ for the
// default value). The file is UTF-8: bytes 0x80-0xFF are written as the characters U+0080-U+00FF
// (the same characters as Windows-1252 from 0xA0 on); inside quotes \\, \" and \xNN (control
// bytes) are escaped.
std::string registry_FormatHive(const registry_Node& root, std::string_view rootName);

// Parses the text form into out; a UTF-8 byte-order mark is allowed. A line that cannot be read
// is skipped (after a key line that cannot be read, so are its values) and named with its
// number and reason in errors; the answer is whether every line was read.
bool registry_ParseHive(std::string_view text, std::string_view rootName, registry_Node& out,
                        std::vector<std::string>& errors);

// One hive file and the tree last read from it. Reads re-read the file when its identity (device,
// inode, size, modification time) changed; writes take an exclusive flock on "<file>.lock",
// always re-read (an identity can stay the same across another writer's change where times are
// coarse and inodes reused), change the tree and replace the file through a temporary file in
// the same folder, fsync and rename; temporaries that a killed writer left are removed first.
// Lines that cannot be read are logged and skipped, and the file as it was is kept once as
// "<file>.corrupt-<time>" before it is next written. A file that cannot be read at all is
// logged once. Not thread-safe by itself: the store serialises every call.
class registry_HiveFile {
public:
    // rootName is the first component of every key line; newFileMode the permissions of a hive
    // file made anew (an existing file keeps its own).
    registry_HiveFile(std::filesystem::path path, std::string rootName, mode_t newFileMode);

    using Reader = std::function<registry_Status(const registry_Node&)>;
    // An editor answers its status and sets changed when the tree must be written.
    using Editor = std::function<registry_Status(registry_Node&, bool& changed)>;

    registry_Status Read(const Reader& use);
    registry_Status Modify(const Editor& edit);

private:
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1; // -1: no file
        timespec modified{};
        bool operator==(const FileId& other) const;
    };

    enum class Reread { IfChanged, Always };
    registry_Status Refresh(Reread reread);
    registry_Status Load(int fd, const FileId& id);
    // Keeps the file as read under another name before it is replaced; false when it cannot.
    bool KeepDamagedCopy();
    registry_Status WriteTree();

    std::filesystem::path m_path;
    std::string m_rootName;
    mode_t m_newFileMode;
    registry_Node m_root;
    FileId m_id;
    bool m_loaded = false;
    bool m_keepCopy = false;      // lines were skipped: keep the file before writing it
    bool m_failureLogged = false; // the file could not be read, and that was logged
};

// Reports trouble through the sink that registry_SetLogSink installed.
void registry_Log(std::string_view message);
