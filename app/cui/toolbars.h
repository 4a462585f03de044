// The main frame's five application toolbars as the creation table gives them: title,
// toolbar resource, image strips, drop-down menu buttons and saved label mode. Their combo boxes,
// observers and status panes are not here yet.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "app/uit/toolbar.h"

// One row of the table.
struct cui_ToolBarRow {
    struct Menu {
        std::uint32_t command = 0;
        std::uint32_t menuId = 0;
        bool menuOnly = false;
    };
    std::uint32_t barId = 0;
    std::uint32_t title = 0;    // string id
    std::int32_t barNumber = 0; // in the settings
    std::uint32_t resource = 0; // toolbar resource
    std::uint32_t cold = 0, hot = 0, disabled = 0;
    uit_DockSide side = uit_DockSide::Top; // at start-up; the effects bar follows text formatting
    std::uint32_t toggle = 0;              // the View menu's command
    bool labels = false;                   // defaults of the label mode
    bool right = false;
    bool rightFirst = false; // right applied before the labels, so labels off clears it
    std::array<Menu, 3> menus{};
};

// The rows in increasing bar id.
std::span<const cui_ToolBarRow> cui_GetToolBarRows();
// Null for another id.
const cui_ToolBarRow* cui_FindToolBarRow(std::uint32_t barId);

// A toolbar of the table; the frame owns it and the bar window is the frame's child.
class cui_AppToolBar : public uit_ToolBar {
public:
    // Creates the bar of the row with that bar id, its menu buttons and its saved label mode.
    bool Create(wxFrame* frame, std::uint32_t id) override;
    const cui_ToolBarRow* GetRow() const { return m_row; }

private:
    const cui_ToolBarRow* m_row = nullptr;
};
