// A frame with a docking manager for the toolbar tests, a toolbar that records its hooks, and
// clicks sent through a bar's own mouse handling.
#pragma once

#include "app/uit/toolbar.h"

#include "platform/ui/command.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace uit_test {

// Lets the application run its pending work: layouts, deferred deletions, posted calls.
void Pump(int times = 5);

// The main toolbar with its two drop-down buttons; it records what reaches its hooks.
class TestBar : public uit_ToolBar {
public:
    bool Create(wxFrame* frame, std::uint32_t id) override;
    void OnComboCloseUp(std::uint32_t command) override { closeUps.push_back(command); }
    void OnComboCommit(std::uint32_t command) override;
    void OnDialogButton(std::uint32_t command, wxPoint screenPoint) override {
        dialogCalls.emplace_back(command, screenPoint);
    }

    // Called at each commit to read the combo's value then.
    std::function<int()> readValue;
    std::vector<std::uint32_t> closeUps;
    std::vector<std::pair<std::uint32_t, int>> commits; // command and the value read
    std::vector<std::pair<std::uint32_t, wxPoint>> dialogCalls;
};

enum class Where { Face, Arrow, JustLeftOfArrow };

// A shown frame whose docking manager holds the bars; its menu events go through the window
// layer's routing to a target that records the commands the tests click.
class BarFrame {
public:
    BarFrame();
    ~BarFrame();
    BarFrame(const BarFrame&) = delete;
    BarFrame& operator=(const BarFrame&) = delete;

    wxFrame* Frame() const { return m_frame; }
    wxAuiManager& Manager() { return m_manager; }
    ui_CommandRouter& Router();
    const std::vector<std::uint32_t>& Routed() const { return m_routed; }
    // Lays out the panes and lets the bars settle.
    void Update();
    // A left press and release on the command's button; the point pressed, in bar coordinates.
    wxPoint Click(uit_ToolBar& bar, std::uint32_t command, Where where);

private:
    wxFrame* m_frame;
    wxAuiManager m_manager;
    ui_CommandTarget m_target;
    std::vector<std::uint32_t> m_routed;
};

} // namespace uit_test
