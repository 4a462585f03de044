#include "app/cui/toolbars.h"

#include <algorithm>

#include "app/app/application.h"

#include "platform/os/codepage.h"

#include "core/reg/profiles.h"

namespace {

constexpr std::uint32_t kSendMenu = 28101;

constexpr cui_ToolBarRow kRows[] = {
    {59635, 5764, 2, 5765, 5766, 5768, 5767, uit_DockSide::Left, 280, false, false, false, {}},
    {59636,
     5759,
     1,
     5760,
     5761,
     5762,
     5763,
     uit_DockSide::Top,
     281,
     true,
     false,
     false,
     {{{57601, 5779, false}, {5829, kSendMenu, true}}}},
    {59637,
     5769,
     3,
     5770,
     5771,
     5772,
     5773,
     uit_DockSide::Bottom,
     282,
     false,
     true,
     true,
     {{{5791, 5781, true}, {5792, 5780, true}, {5793, 5782, false}}}},
    {59638, 5774, 4, 5775, 5776, 5777, 5778, uit_DockSide::Top, 275, false, false, false, {}},
    {59639, 5899, 5, 5895, 5898, 5896, 5897, uit_DockSide::Right, 353, false, true, false, {}},
};

} // namespace

std::span<const cui_ToolBarRow> cui_GetToolBarRows() {
    return kRows;
}

const cui_ToolBarRow* cui_FindToolBarRow(std::uint32_t barId) {
    const auto it = std::ranges::find(kRows, barId, &cui_ToolBarRow::barId);
    return it == std::end(kRows) ? nullptr : &*it;
}

bool cui_AppToolBar::Create(wxFrame* frame, std::uint32_t id) {
    m_row = cui_FindToolBarRow(id);
    if (!m_row)
        return false;
    const wxString title =
        wxString::FromUTF8(os_Cp1252ToUtf8(app_BasicApplication::LoadString(m_row->title)));
    const bool made =
        CreateBar(frame, title, id, m_row->resource, m_row->cold, m_row->hot, m_row->disabled);
    for (const auto& menu : m_row->menus)
        if (menu.command)
            AddMenuButton(menu.command, menu.menuId, menu.menuOnly);
    const bool labels = prf_GetToolbarText(m_row->barNumber, m_row->labels);
    const bool right = prf_GetToolbarTextOnRight(m_row->barNumber, m_row->right);
    if (m_row->rightFirst) {
        SetLabelsRight(right);
        ShowLabels(labels);
    } else {
        SetLabelMode(labels, right);
    }
    return made;
}
