// The font group picker's dialog: the groups of "FontGroup.ini" with check pictures, their
// preview and the space they need.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CFontGroupList;
class wxKeyEvent;
class wxMouseEvent;

// Dialog 102 of the picker's own module. Every group starts chosen; clicking a group's check
// picture toggles it. The choice is written to FontsSelected when the window is destroyed,
// however it was closed. One per call of the export, on the caller's thread.
class CFontGroupDlg : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 102;
    static constexpr std::uint32_t kList = 1000;
    static constexpr std::uint32_t kSelectAll = 1004;
    static constexpr std::uint32_t kClearAll = 1005;
    static constexpr std::uint32_t kPreviewFrame = 1006;
    static constexpr std::uint32_t kAvailable = 1009;
    static constexpr std::uint32_t kRequired = 1010;
    static constexpr std::uint32_t kContinue = 1;
    static constexpr int kPreviewInset = 20; // pixels
    static constexpr int kMaxGroups = 1000;  // more, or fewer than none, reads as no groups
    static constexpr std::size_t kMaxName = 259;

    // folder holds "FontGroup.ini" and the pictures; a "/" is added when it does not end in one.
    CFontGroupDlg(std::string folder, std::int32_t availableK, std::int32_t requiredK);
    ~CFontGroupDlg() override;

    // Makes the window from the template and fills it from the file; false when the template
    // or a control cannot be made.
    bool Create(wxWindow* parent);
    // Creates and runs the dialog: -1 when it cannot be made, 1 for Continue, 2 when closed.
    int DoModal();

    const std::string& GetIniPath() const { return m_iniPath; }
    int GetGroupCount() const { return int(m_groups.size()); }
    bool IsChosen(int group) const { return m_chosen.at(group) != 0; }
    std::int64_t GetRequiredK() const { return m_requiredK; }

private:
    struct Group {
        std::string name; // at most kMaxName bytes
        std::int32_t sizeK = 0;
    };

    void OnInitDialog();
    void ReadGroups();
    void SetTexts();
    void Toggle(int group);
    void ShowFigure(std::uint32_t control, std::int64_t kilobytes);
    void OnListClick(wxMouseEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnSelectAll(bool chosen);
    void WriteFontsSelected() const;

    std::string m_folder;
    std::string m_iniPath;
    std::vector<int> m_chosen;
    std::vector<Group> m_groups;
    std::int32_t m_availableK;
    std::int64_t m_requiredK;         // wider than the caller's figures, so that no sum overflows
    CFontGroupList* m_list = nullptr; // owned by this window
    bool m_initialised = false;
};
