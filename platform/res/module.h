// Resource modules and the process-wide chain that searches them: the program's own module
// first, then the extension modules in load order.
#pragma once

#include "platform/res/resource.h"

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

    // Each Add keeps its own copy; adding an id again replaces the earlier value. Ids repeat
    // across kinds: 91 may be a menu, an accelerator table and an icon at once.
    void AddMenu(std::uint32_t id, res_Menu menu);
    void AddAccelerators(std::uint32_t id, std::vector<res_Accelerator> table);
    void AddToolbar(std::uint32_t id, res_Toolbar toolbar);
    void AddDialog(std::uint32_t id, res_DialogTemplate dialog);
    void AddBitmap(std::uint32_t id, res_Image bitmap);
    void AddBitmap(const std::string& name, res_Image bitmap);
    void AddIcon(std::uint32_t id, res_IconGroup icon);
    void AddCursor(std::uint32_t id, res_Cursor cursor);
    void AddAnimatedCursor(std::uint32_t id, res_AnimatedCursor cursor);

    // Null when the module has no entry of that kind and id.
    const std::string* FindString(std::uint32_t id) const;
    const res_Menu* FindMenu(std::uint32_t id) const;
    const std::vector<res_Accelerator>* FindAccelerators(std::uint32_t id) const;
    const res_Toolbar* FindToolbar(std::uint32_t id) const;
    const res_DialogTemplate* FindDialog(std::uint32_t id) const;
    const res_Image* FindBitmap(std::uint32_t id) const;
    const res_Image* FindBitmap(const std::string& name) const;
    const res_IconGroup* FindIcon(std::uint32_t id) const;
    const res_Cursor* FindCursor(std::uint32_t id) const;
    const res_AnimatedCursor* FindAnimatedCursor(std::uint32_t id) const;

    // The ids (and names) held, in ascending order, for tools that list a module's contents.
    std::vector<std::uint32_t> GetBitmapIds() const;
    std::vector<std::string> GetBitmapNames() const;
    std::vector<std::uint32_t> GetIconIds() const;
    std::vector<std::uint32_t> GetCursorIds() const;
    std::vector<std::uint32_t> GetAnimatedCursorIds() const;
    const std::string& GetName() const { return m_name; }
    res_ModuleKind GetKind() const { return m_kind; }

private:
    std::string m_name;
    res_ModuleKind m_kind;
    std::map<std::uint32_t, std::string> m_strings;
    std::map<std::uint32_t, res_Menu> m_menus;
    std::map<std::uint32_t, std::vector<res_Accelerator>> m_accelerators;
    std::map<std::uint32_t, res_Toolbar> m_toolbars;
    std::map<std::uint32_t, res_DialogTemplate> m_dialogs;
    std::map<std::uint32_t, res_Image> m_bitmaps;
    std::map<std::string, res_Image> m_namedBitmaps;
    std::map<std::uint32_t, res_IconGroup> m_icons;
    std::map<std::uint32_t, res_Cursor> m_cursors;
    std::map<std::uint32_t, res_AnimatedCursor> m_animatedCursors;
};

// Copies the first entry of that id along the chain into out; false (out unchanged) when no
// module has it.
bool res_FindString(std::uint32_t id, std::string& out);

// The first entry of that kind and id along the chain; null when no module has one. The
// pointer stays valid while the module that holds it is registered.
const res_Menu* res_FindMenu(std::uint32_t id);
const std::vector<res_Accelerator>* res_FindAccelerators(std::uint32_t id);
const res_Toolbar* res_FindToolbar(std::uint32_t id);
const res_DialogTemplate* res_FindDialog(std::uint32_t id);
const res_Image* res_FindBitmap(std::uint32_t id);
const res_Image* res_FindBitmap(const std::string& name);
const res_IconGroup* res_FindIcon(std::uint32_t id);
const res_Cursor* res_FindCursor(std::uint32_t id);
const res_AnimatedCursor* res_FindAnimatedCursor(std::uint32_t id);

// The registered modules in search order.
std::vector<const res_Module*> res_GetModules();

// The names of the registered modules in search order.
std::vector<std::string> res_GetModuleNames();
