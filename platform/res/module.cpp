#include "platform/res/module.h"

#include <algorithm>

namespace {

// Registered modules in load order; the search puts program modules first.
std::vector<res_Module*>& Chain() {
    static std::vector<res_Module*> chain;
    return chain;
}

std::vector<const res_Module*> SearchOrder() {
    std::vector<const res_Module*> order;
    for (auto kind : {res_ModuleKind::Program, res_ModuleKind::Extension})
        for (const res_Module* module : Chain())
            if (module->GetKind() == kind)
                order.push_back(module);
    return order;
}

} // namespace

res_Module::res_Module(std::string name, res_ModuleKind kind)
    : m_name(std::move(name)), m_kind(kind) {
    Chain().push_back(this);
}

res_Module::~res_Module() { std::erase(Chain(), this); }

void res_Module::AddStrings(std::span<const res_StringEntry> entries) {
    for (const auto& entry : entries)
        m_strings[entry.id] = std::string(entry.text);
}

const std::string* res_Module::FindString(std::uint32_t id) const {
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second;
}

bool res_FindString(std::uint32_t id, std::string& out) {
    for (const res_Module* module : SearchOrder()) {
        if (const std::string* text = module->FindString(id)) {
            out = *text;
            return true;
        }
    }
    return false;
}

std::vector<std::string> res_GetModuleNames() {
    std::vector<std::string> names;
    for (const res_Module* module : SearchOrder())
        names.push_back(module->GetName());
    return names;
}
