/*
 * Keeps a run-wide, two-way table between command ids and wx window ids, and passes commands along
 * a router's slots. Send and Update walk the slots in ui_Route order and stop at the first target
 * that answers, so an earlier slot hides the later ones. The router holds plain pointers and owns
 * none of its targets, so a target must leave its slot before it is destroyed.
 */
#include "platform/ui/command.h"

#include <wx/app.h>
#include <wx/windowid.h>

#include <map>

namespace {

constexpr std::uint32_t kFirstMapped = 0x7FFF;

struct IdMap {
    std::map<std::uint32_t, int> windowIds;
    std::map<int, std::uint32_t> commands;
};

IdMap& Ids() {
    static IdMap ids;
    return ids;
}

} // namespace

int ui_ToWindowId(std::uint32_t command) {
    // Small ids pass through unchanged: 9 stays 9, while 57670 lies above the limit and gets a
    // reserved id.
    if (command < kFirstMapped)
        return static_cast<int>(command);
    auto& ids = Ids();
    if (const auto it = ids.windowIds.find(command); it != ids.windowIds.end())
        return it->second;
    const int id = wxIdManager::ReserveId();
    // Both maps are filled together, so that ui_FromWindowId can turn the window id of an event
    // back into its command.
    ids.windowIds[command] = id;
    ids.commands[id] = command;
    return id;
}

std::uint32_t ui_FromWindowId(int id) {
    if (id > 0 && static_cast<std::uint32_t>(id) < kFirstMapped)
        return static_cast<std::uint32_t>(id);
    const auto& ids = Ids();
    const auto it = ids.commands.find(id);
    return it == ids.commands.end() ? 0 : it->second;
}

void ui_CommandTarget::OnCommand(std::uint32_t id, Handler handler) {
    m_handlers[id] = std::move(handler);
}

void ui_CommandTarget::OnUpdate(std::uint32_t id, UpdateHandler handler) {
    m_updates[id] = std::move(handler);
}

bool ui_CommandTarget::HandleCommand(std::uint32_t id) const {
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return false;
    it->second();
    return true;
}

bool ui_CommandTarget::HandleUpdate(std::uint32_t id, ui_CommandUpdate& update) const {
    if (const auto it = m_updates.find(id); it != m_updates.end()) {
        it->second(update);
        return true;
    }
    // The update is left as it came, so the default of enabled stands when there is only a command
    // handler.
    return m_handlers.contains(id);
}

void ui_CommandRouter::SetTarget(ui_Route route, ui_CommandTarget* target) {
    // The enum value is the array index, so reordering ui_Route changes the routing order.
    m_targets[static_cast<std::size_t>(route)] = target;
}

ui_CommandTarget* ui_CommandRouter::GetTarget(ui_Route route) const {
    return m_targets[static_cast<std::size_t>(route)];
}

bool ui_CommandRouter::Send(std::uint32_t id) const {
    for (const ui_CommandTarget* target : m_targets)
        if (target && target->HandleCommand(id))
            return true;
    return false;
}

void ui_CommandRouter::Post(std::uint32_t id) const {
    // The targets are read when the command runs, so a target set meanwhile receives it.
    if (wxTheApp)
        wxTheApp->CallAfter([this, id] { Send(id); });
}

ui_CommandUpdate ui_CommandRouter::Update(std::uint32_t id, wxMenu* menu, int position) const {
    ui_CommandUpdate update;
    update.menu = menu;
    update.position = position;
    for (const ui_CommandTarget* target : m_targets)
        if (target && target->HandleUpdate(id, update))
            return update;
    update.enabled = false;
    return update;
}
