// Command routing of the window layer: targets that answer command ids with handlers and update
// handlers, asked in the order view, document, child frame, main frame, application.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class wxMenu;

// What the update handlers decided for one command. A command no target answers is disabled.
struct ui_CommandUpdate {
    bool enabled = true;
    std::optional<int> check;        // 0 unchecked, 1 checked, 2 indeterminate (shown unchecked)
    bool radio = false;              // with check: a radio mark instead of a check mark
    std::optional<std::string> text; // UTF-8; replaces the item's text
    // The popup menu whose item is being updated and the item's position in it; null and -1
    // for a toolbar button or a key. A handler may take the item out of the popup.
    wxMenu* menu = nullptr;
    int position = -1;
};

// One object's command map. A target with a handler but no update handler for a command enables
// it; an update handler decides by itself.
class ui_CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(ui_CommandUpdate&)>;

    ui_CommandTarget() = default;
    virtual ~ui_CommandTarget() = default;
    ui_CommandTarget(const ui_CommandTarget&) = delete;
    ui_CommandTarget& operator=(const ui_CommandTarget&) = delete;

    void OnCommand(std::uint32_t id, Handler handler);
    void OnUpdate(std::uint32_t id, UpdateHandler handler);

    // False when the target has no handler for the id.
    bool HandleCommand(std::uint32_t id) const;
    // False when the target has neither a handler nor an update handler for the id.
    bool HandleUpdate(std::uint32_t id, ui_CommandUpdate& update) const;

private:
    std::map<std::uint32_t, Handler> m_handlers;
    std::map<std::uint32_t, UpdateHandler> m_updates;
};

// Window ids of commands: wx accepts ids below 0x7FFF, so a larger command id gets a reserved
// window id of its own, the same one for the whole run.
int ui_ToWindowId(std::uint32_t command);
// The command of a window id; 0 for an id that is no command.
std::uint32_t ui_FromWindowId(int id);

enum class ui_Route { View, Document, ChildFrame, MainFrame, Application };

// The chain of targets that commands are routed along; empty slots are passed over.
class ui_CommandRouter {
public:
    void SetTarget(ui_Route route, ui_CommandTarget* target);
    ui_CommandTarget* GetTarget(ui_Route route) const;

    // Runs the first handler along the chain; false when no target handles the command.
    bool Send(std::uint32_t id) const;
    // Sends the command once the event loop is idle again; the router must live until then.
    void Post(std::uint32_t id) const;
    // The first target with a handler or update handler decides; none: disabled.
    // menu and position describe the item being updated, when it is one of a popup.
    ui_CommandUpdate Update(std::uint32_t id, wxMenu* menu = nullptr, int position = -1) const;

private:
    std::array<ui_CommandTarget*, 5> m_targets{};
};
