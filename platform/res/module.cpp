/*
 * Keeps a process-wide list of resource modules and answers lookups by number or name from them.
 * Constructing a module puts it in the list and destroying it takes it out; in between, the Add
 * methods fill one map per resource kind. The free functions walk the modules in search order, ask
 * each for its own entry and hand back the first one found, so a program module's entry hides an
 * extension's with the same id. Results are pointers into the owning module's maps, except
 * strings, which are copied out.
 */
#include "platform/res/module.h"

#include <algorithm>
#include <utility>

namespace {

// Registered modules in load order; the search puts program modules first.
std::vector<res_Module*>& Chain() {
    // Built on first use, so a module that is a static object in another source file can register
    // during start-up whatever the order of initialisation. The vector is complete before that
    // module's constructor ends, so at exit it outlives static modules.
    static std::vector<res_Module*> chain;
    return chain;
}

std::vector<const res_Module*> SearchOrder() {
    std::vector<const res_Module*> order;
    // One pass per kind keeps load order within each: modules loaded as extension A, program P,
    // extension B are searched as P, A, B.
    for (auto kind : {res_ModuleKind::Program, res_ModuleKind::Extension})
        for (const res_Module* module : Chain())
            if (module->GetKind() == kind)
                order.push_back(module);
    return order;
}

// The pointer leads into the map's node, so later insertions do not move it. Adding the same id
// again assigns into that node, and a holder of the pointer then sees the new value.
template <typename Map, typename Key>
const typename Map::mapped_type* FindIn(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

template <typename Map>
std::vector<typename Map::key_type> KeysOf(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// The first module's answer along the chain.
template <typename Find>
auto FindAlongChain(Find find) -> decltype(find(std::declval<const res_Module&>())) {
    // The order is rebuilt for each lookup, so there is no cached order to refresh when a module
    // comes or goes.
    for (const res_Module* module : SearchOrder())
        if (const auto* found = find(*module))
            return found;
    return nullptr;
}

} // namespace

res_Module::res_Module(std::string name, res_ModuleKind kind)
    : m_name(std::move(name)), m_kind(kind) {
    Chain().push_back(this);
}

res_Module::~res_Module() {
    // Pointers that lookups returned from this module die with its maps right after this.
    std::erase(Chain(), this);
}

void res_Module::AddStrings(std::span<const res_StringEntry> entries) {
    // The text is copied into a string of the module's own, so the entries and the characters they
    // view may go away after the call.
    for (const auto& entry : entries)
        m_strings[entry.id] = std::string(entry.text);
}

void res_Module::AddMenu(std::uint32_t id, res_Menu menu) {
    m_menus[id] = std::move(menu);
}

void res_Module::AddAccelerators(std::uint32_t id, std::vector<res_Accelerator> table) {
    m_accelerators[id] = std::move(table);
}

void res_Module::AddToolbar(std::uint32_t id, res_Toolbar toolbar) {
    m_toolbars[id] = std::move(toolbar);
}

void res_Module::AddDialog(std::uint32_t id, res_DialogTemplate dialog) {
    m_dialogs[id] = std::move(dialog);
}

void res_Module::AddBitmap(std::uint32_t id, res_Image bitmap) {
    m_bitmaps[id] = std::move(bitmap);
}

void res_Module::AddBitmap(const std::string& name, res_Image bitmap) {
    // Names live in a map of their own: a bitmap added by name is not found by id, nor the other
    // way round, unless it is added both ways.
    m_namedBitmaps[name] = std::move(bitmap);
}

void res_Module::AddIcon(std::uint32_t id, res_IconGroup icon) {
    m_icons[id] = std::move(icon);
}

void res_Module::AddCursor(std::uint32_t id, res_Cursor cursor) {
    m_cursors[id] = std::move(cursor);
}

void res_Module::AddAnimatedCursor(std::uint32_t id, res_AnimatedCursor cursor) {
    m_animatedCursors[id] = std::move(cursor);
}

const std::string* res_Module::FindString(std::uint32_t id) const {
    return FindIn(m_strings, id);
}
const res_Menu* res_Module::FindMenu(std::uint32_t id) const {
    return FindIn(m_menus, id);
}

const std::vector<res_Accelerator>* res_Module::FindAccelerators(std::uint32_t id) const {
    return FindIn(m_accelerators, id);
}

const res_Toolbar* res_Module::FindToolbar(std::uint32_t id) const {
    return FindIn(m_toolbars, id);
}

const res_DialogTemplate* res_Module::FindDialog(std::uint32_t id) const {
    return FindIn(m_dialogs, id);
}

const res_Image* res_Module::FindBitmap(std::uint32_t id) const {
    return FindIn(m_bitmaps, id);
}

const res_Image* res_Module::FindBitmap(const std::string& name) const {
    return FindIn(m_namedBitmaps, name);
}

const res_IconGroup* res_Module::FindIcon(std::uint32_t id) const {
    return FindIn(m_icons, id);
}

const res_Cursor* res_Module::FindCursor(std::uint32_t id) const {
    return FindIn(m_cursors, id);
}

const res_AnimatedCursor* res_Module::FindAnimatedCursor(std::uint32_t id) const {
    return FindIn(m_animatedCursors, id);
}

std::vector<std::uint32_t> res_Module::GetBitmapIds() const {
    return KeysOf(m_bitmaps);
}
std::vector<std::string> res_Module::GetBitmapNames() const {
    return KeysOf(m_namedBitmaps);
}
std::vector<std::uint32_t> res_Module::GetIconIds() const {
    return KeysOf(m_icons);
}
std::vector<std::uint32_t> res_Module::GetCursorIds() const {
    return KeysOf(m_cursors);
}

std::vector<std::uint32_t> res_Module::GetAnimatedCursorIds() const {
    return KeysOf(m_animatedCursors);
}

bool res_FindString(std::uint32_t id, std::string& out) {
    for (const res_Module* module : SearchOrder()) {
        // Success is judged by the pointer, not the text: an entry with empty text still ends the
        // search and returns true.
        if (const std::string* text = module->FindString(id)) {
            out = *text;
            return true;
        }
    }
    return false;
}

const res_Menu* res_FindMenu(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindMenu(id); });
}

const std::vector<res_Accelerator>* res_FindAccelerators(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindAccelerators(id); });
}

const res_Toolbar* res_FindToolbar(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindToolbar(id); });
}

const res_DialogTemplate* res_FindDialog(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindDialog(id); });
}

const res_Image* res_FindBitmap(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindBitmap(id); });
}

const res_Image* res_FindBitmap(const std::string& name) {
    return FindAlongChain([&name](const res_Module& m) { return m.FindBitmap(name); });
}

const res_IconGroup* res_FindIcon(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindIcon(id); });
}

const res_Cursor* res_FindCursor(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindCursor(id); });
}

const res_AnimatedCursor* res_FindAnimatedCursor(std::uint32_t id) {
    return FindAlongChain([id](const res_Module& m) { return m.FindAnimatedCursor(id); });
}

std::vector<const res_Module*> res_GetModules() {
    return SearchOrder();
}

std::vector<std::string> res_GetModuleNames() {
    std::vector<std::string> names;
    for (const res_Module* module : SearchOrder())
        names.push_back(module->GetName());
    return names;
}
