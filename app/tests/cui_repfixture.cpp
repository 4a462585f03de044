/*
 * Puts content packs on disk and in the registry for the repository to find, and answers modal
 * dialogs while the code that shows them is blocked. A pack takes effect in two steps: PackFolder
 * writes the file and its records, then ReloadRepository makes a new repository read them. The
 * driver works from a timer whose ticks look for a modal dialog, run the next action on it and
 * watch that it closes.
 */
#include "cui_repfixture.h"

#include "repository/cph/contentpack.h"
#include "repository/rep/register.h"

#include "platform/ui/dialog.h"

#include "core/reg/registry.h"

#include <wx/timer.h>
#include <wx/toplevel.h>

#include <fstream>

namespace cuitest {

namespace {

constexpr const char* kGraphicKind = "615C3251-2524-11d4-B675-00105AAA78C9";

std::string Braced(const std::string& id) {
    return "{" + id + "}";
}

} // namespace

void PackFolder::Write(const TestPack& pack, const std::string& key, std::int32_t root) {
    cph_ContentPack file;
    file.id = Braced(pack.id);
    file.name = pack.name;
    file.number = "1";
    file.picture = pack.picture;
    file.universe = {pack.universe.empty() ? "" : Braced(pack.universe), "World", "", "", ""};
    file.volumes.push_back({Braced(pack.volume), "Disc " + pack.name, ""});
    // A datastore GUID of its own per pack: the pack's GUID with its first digit changed.
    std::string store = pack.id;
    // Turns "A1..." into "E1..." and "E1..." into "F1...", so packs used together should differ in
    // more than their first digit.
    store[0] = store[0] == 'E' ? 'F' : 'E';
    file.datastores.push_back(
        {Braced(store), "CoreDatastore", "", kGraphicKind, "art/x.mgr", Braced(pack.volume)});
    const auto bytes = file.Write();
    const std::filesystem::path path = Path() / (pack.id + ".cp");
    // The temporary stream closes with this statement, so the file is complete before the registry
    // points to it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    m_files.push_back(path);
    auto* registry = reg_Registry::Instance();
    // The pack's key uses its GUID without braces, the volume's key below it uses braces.
    const std::string packKey = key + "\\" + pack.id;
    registry->WriteString(packKey, "CPData", path.string(), true, root);
    const std::string volumeKey = packKey + "\\" + Braced(pack.volume);
    registry->WriteDWord(volumeKey, "InstallFlag", pack.installed ? 1 : 0, true, root);
    registry->WriteString(volumeKey, "Location", pack.location, true, root);
}

void PackFolder::SetPictureFolder(const std::filesystem::path& folder, const std::string& key) {
    reg_Registry::Instance()->WriteString(key, "ContentPackIcons", folder.string(), true, 2);
}

// Registry records stay behind, so a reload still meets the pack's key but finds no file for it.
void PackFolder::Forget() {
    for (const auto& file : m_files)
        std::filesystem::remove(file);
    m_files.clear();
}

void ReloadRepository() {
    rep_UnregisterRepository();
    rep_RegisterRepository();
}

void Click(ui_Dialog& dialog, std::uint32_t id) {
    wxWindow* control = dialog.GetControl(id);
    // A missing control is ignored; the dialog then stays open until the driver's time limit
    // cancels it.
    if (!control)
        return;
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

struct DialogDriver::State {
    std::vector<Action> actions;
    std::size_t next = 0;
    int shown = 0;
    int extra = 0;
    ui_Dialog* current = nullptr; // acted on and still open
    int waited = 0;
    // Looks for a modal dialog every few milliseconds: a timer runs inside the dialog's own
    // event loop, where work queued for idle time would keep the loop from ever waiting.
    wxTimer timer;
};

namespace {

ui_Dialog* ShownModalDialog() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<ui_Dialog*>(window); dialog && dialog->IsModal())
            return dialog;
    return nullptr;
}

void Step(DialogDriver::State* state) {
    ui_Dialog* dialog = ShownModalDialog();
    if (dialog && dialog == state->current) {
        // An action that left its dialog open gets a while to end it; then it is cancelled.
        if (++state->waited > 500) {
            ++state->extra;
            dialog->EndModal(2);
        }
    } else if (dialog) {
        ++state->shown;
        if (state->next < state->actions.size()) {
            // The index moves on before the action runs, so a tick that arrives during it cannot
            // start the same action again.
            state->actions[state->next++](*dialog);
        } else {
            ++state->extra;
            dialog->EndModal(2);
        }
        // Cleared once the dialog has ended, since the next one may be created at the same address
        // and must count as new.
        state->current = dialog->IsModal() ? dialog : nullptr;
        state->waited = 0;
    } else {
        state->current = nullptr;
    }
}

} // namespace

DialogDriver::DialogDriver(std::vector<Action> actions) : m_state(std::make_unique<State>()) {
    m_state->actions = std::move(actions);
    // The raw pointer stays valid because the state owns the timer that calls this.
    m_state->timer.Bind(wxEVT_TIMER, [state = m_state.get()](wxTimerEvent&) { Step(state); });
    m_state->timer.Start(10);
}

DialogDriver::~DialogDriver() {
    m_state->timer.Stop();
}

int DialogDriver::GetShown() const {
    return m_state->shown;
}

int DialogDriver::GetExtra() const {
    return m_state->extra;
}

} // namespace cuitest
