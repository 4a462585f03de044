// Resource modules and the process-wide chain that searches them: the program's own module
// first, then the extension modules in load order.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class res_ModuleKind { Program, Extension };

// One string-table entry; text holds the module's 8-bit (Windows-1252) bytes.
struct res_StringEntry {
    std::uint32_t id;
    std::string_view text;
};

// A module registers itself with the chain when constructed and leaves it when destroyed, so a
// static instance in a shared library is in the chain exactly while the library is loaded.
class res_Module {
public:
    res_Module(std::string name, res_ModuleKind kind);
    ~res_Module();
    res_Module(const res_Module&) = delete;
    res_Module& operator=(const res_Module&) = delete;

    // Copies the entries; a later entry with an id already present replaces it.
    void AddStrings(std::span<const res_StringEntry> entries);

    // Null when the module has no entry of that id.
    const std::string* FindString(std::uint32_t id) const;
    const std::string& GetName() const { return m_name; }
    res_ModuleKind GetKind() const { return m_kind; }

private:
    std::string m_name;
    res_ModuleKind m_kind;
    std::map<std::uint32_t, std::string> m_strings;
};

// Copies the first entry of that id along the chain into out; false (out unchanged) when no
// module has it.
bool res_FindString(std::uint32_t id, std::string& out);

// The names of the registered modules in search order.
std::vector<std::string> res_GetModuleNames();
