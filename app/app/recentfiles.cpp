/*
 * Keeps an ordered list of file paths, newest first, and carries it between registry values,
 * memory and a menu. Changes made by Add and Remove last only once Save is called, and a menu
 * gains or loses items only when it is updated. A length of 0 turns the list off.
 */
#include "app/app/recentfiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/menu.h>

#include "platform/ui/command.h"

#include "core/reg/registry.h"

namespace {

constexpr std::string_view kKey = "Recent File List";

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Equal text is tested first so that a file that no longer exists still matches its own entry;
    // for such a file equivalent reports an error and answers false.
    return a == b || std::filesystem::equivalent(a, b, error);
}

} // namespace

app_RecentFileList::app_RecentFileList(std::int32_t length)
    : m_length(std::clamp<std::int32_t>(length, 0, 16)) {}

void app_RecentFileList::Load() {
    m_files.clear();
    for (std::int32_t i = 1; i <= m_length; ++i) {
        const auto path = reg_ReadString(kRegPerUser, kKey, "File" + std::to_string(i), "");
        if (!path.empty())
            m_files.push_back(path);
    }
}

void app_RecentFileList::Save() const {
    // Unused slots are written as empty, so that a removed file does not come back at the next
    // Load.
    for (std::int32_t i = 0; i < m_length; ++i) {
        const auto index = static_cast<std::size_t>(i);
        reg_WriteString(kRegPerUser, kKey, "File" + std::to_string(i + 1),
                        index < m_files.size() ? m_files[index] : std::string());
    }
}

void app_RecentFileList::Add(const std::string& path) {
    if (m_length == 0 || path.empty())
        return;
    // With length 4 and A B C D listed, adding C gives C A B D, and adding E gives E A B C.
    Remove(path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > static_cast<std::size_t>(m_length))
        m_files.resize(static_cast<std::size_t>(m_length));
}

void app_RecentFileList::Remove(const std::string& path) {
    std::erase_if(m_files, [&](const std::string& listed) { return SameFile(listed, path); });
}

std::string app_RecentFileList::GetMenuText(std::size_t index) const {
    if (index >= m_files.size())
        return {};
    return "&" + std::to_string(index + 1) + " " +
           std::filesystem::path(m_files[index]).filename().string();
}

void app_RecentFileList::UpdateMenuBar(wxMenuBar& bar) const {
    wxMenu* menu = nullptr;
    if (bar.FindItem(ui_ToWindowId(kFirstCommand), &menu) && menu)
        UpdateMenu(*menu);
}

void app_RecentFileList::UpdateMenu(wxMenu& menu) const {
    wxMenuItem* first = menu.FindChildItem(ui_ToWindowId(kFirstCommand));
    if (!first)
        return;
    // The search ends because FindChildItem finds only items directly in this menu.
    std::size_t position = 0;
    while (menu.FindItemByPosition(position) != first)
        ++position;
    for (std::uint32_t i = 1; i < 16; ++i) {
        const int id = ui_ToWindowId(kFirstCommand + i);
        wxMenuItem* item = menu.FindChildItem(id);
        const bool wanted = i < m_files.size();
        // Items 1 to i - 1 are present by now, so position + i comes right after them; the text is
        // a placeholder.
        if (wanted && !item)
            menu.Insert(position + i, id, "-");
        else if (!wanted && item)
            menu.Destroy(item);
    }
}
