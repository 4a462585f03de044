// The Customize Toolbars dialog and the three commands through which it shows or hides the main
// frame's toolbars and switches their labels; the frame saves each change at once.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ui/dialog.h"

#include "core/cmd/command.h"

class app_BasicMainFrame;
class doc_CommandController;
class wxCheckBox;
class wxListBox;
class wxRadioButton;

// Shows or hides a bar (name 4137).
class cui_cmdDisplayToolBar : public cmd_AbstractCommand {
public:
    cui_cmdDisplayToolBar(typ_String name, app_BasicMainFrame* frame, std::uint32_t barId);
    void Do() override;

private:
    std::uint32_t m_barId;
    app_BasicMainFrame* m_frame; // the main frame, which outlives the command
};

// Labels on or off (name 4138).
class cui_cmdDisplayToolBarText : public cmd_AbstractCommand {
public:
    cui_cmdDisplayToolBarText(typ_String name, app_BasicMainFrame* frame, std::uint32_t barId);
    void Do() override;

private:
    std::uint32_t m_barId;
    app_BasicMainFrame* m_frame;
};

// Labels right of the images or below them (name 4139).
class cui_cmdDisplayToolBarTextOnRight : public cmd_AbstractCommand {
public:
    cui_cmdDisplayToolBarTextOnRight(typ_String name, app_BasicMainFrame* frame,
                                     std::uint32_t barId);
    void Do() override;

private:
    std::uint32_t m_barId;
    app_BasicMainFrame* m_frame;
};

// Template 4193: the five bars in bar-id order, each with its wanted visibility and label mode;
// the frame changes only at OK, through the controller's commands.
class cui_ToolBarSettings : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 4193;
    static constexpr std::uint32_t kFirstBar = 59635;
    static constexpr int kBarCount = 5;

    // The controller may be null (OK then changes nothing); the frame is also the parent.
    cui_ToolBarSettings(doc_CommandController* controller, app_BasicMainFrame* frame);

    int DoModal();
    bool Build();
    // Saves the controls into the current bar, then for each bar in order submits what differs:
    // visibility, then labels while it is visible, then their side while they are shown.
    void OnOK();

    // The list's selection changed to that row.
    void SelectBar(int index);
    // A check box was clicked.
    void OnCheck();

    wxListBox* GetList() const { return m_list; }
    wxCheckBox* GetDisplayBox() const { return m_display; }
    wxCheckBox* GetLabelsBox() const { return m_labels; }
    wxRadioButton* GetBottomRadio() const { return m_bottom; }
    wxRadioButton* GetRightRadio() const { return m_right; }

private:
    struct BarState {
        bool visible = false;
        bool labels = false;
        bool right = false;
    };

    void ShowBar(int index);
    void SaveControls();
    void EnableControls();
    // Builds and submits the command; a failure is the command's own and the next step runs.
    template <class Command>
    void Submit(std::uint32_t nameId, std::uint32_t barId);

    doc_CommandController* m_controller; // the project's, not owned; may be null
    app_BasicMainFrame* m_frame;         // the main frame, the dialog's parent
    std::array<BarState, kBarCount> m_bars{};
    int m_current = -1;
    wxListBox* m_list = nullptr;
    wxCheckBox* m_display = nullptr;
    wxCheckBox* m_labels = nullptr;
    wxRadioButton* m_bottom = nullptr;
    wxRadioButton* m_right = nullptr;
};
