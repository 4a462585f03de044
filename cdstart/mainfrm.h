// The CD start menu's window: picture buttons over the bundles of the medium (the product, its
// manual, a video program, three content packs), with Install, Run and Quit.
#pragma once

#include "platform/os/instance.h"

#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/window.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class res_Module;

// Adds the menu's pictures by name (defined by the source the build draws).
void QN_AddCdMenuPictures(res_Module& module);

// One bundle of the medium.
struct recBundleInfo {
    std::string prompt;      // asks for the right disc before setup runs
    std::string registryKey; // machine-wide key and value that hold the installation folder
    std::string valueName;
    std::string program;  // must exist in the installation folder; Run starts it
    std::string cdFolder; // the medium's root and the bundle's folder on it (holds its setup)
    std::string marker;   // the medium's root and "QN200301Z.key": the first disc is inserted
    int type = 0;         // 1 to 6
};

// A picture that acts as a button: Up, Down and Hover pictures, shown by its form's rules.
class TImageButton : public wxWindow {
public:
    enum class Picture { Up, Down, Hover };

    TImageButton(wxWindow* parent, const wxPoint& position, const wxSize& size,
                 std::array<wxBitmap, 3> pictures);

    void ShowPicture(Picture picture);
    void SetHovered(bool hovered) { m_hovered = hovered; }
    Picture GetShown() const { return m_shown; }
    bool IsHovered() const { return m_hovered; }

private:
    void OnPaint(wxPaintEvent& event);

    std::array<wxBitmap, 3> m_pictures;
    Picture m_shown = Picture::Up;
    bool m_hovered = false; // the pointer came onto it and the form has not put it at rest
};

// The menu's form. It holds the menu's lock while it lives and is destroyed when closed; at
// close it removes its copies only from a private folder that the loader made.
class TMainFrm : public wxFrame {
public:
    // The buttons, bundles first in the order of their types.
    enum Button {
        Quillan,
        Tonda,
        HalvornHome,
        Bramwick,
        Lunaveth,
        Dravenhel,
        Install,
        Run,
        Goto,
        Quit,
        ButtonCount
    };

    // programPath: the running program's file; argument: the first argument (the medium's
    // root). The form closes at once when the program's name is not "cdmenu.pvb" (any case)
    // or the argument is not an existing absolute folder.
    TMainFrm(const std::string& programPath, const std::string& argument,
             const res_Module& pictures);

    bool IsBundleInstalled(const recBundleInfo& bundle) const;
    const std::array<recBundleInfo, 6>& GetBundles() const { return m_bundles; }
    int GetSelected() const { return m_selected; } // 0 to 5
    TImageButton* GetButton(Button button) const { return m_buttons[button]; }
    bool HasClosedAtStart() const { return m_closedAtStart; }

private:
    bool ParseCommandLine(const std::string& programPath, const std::string& argument);
    void FillBundles();
    void MakeButtons(const res_Module& pictures);
    void ApplyEdition();
    void AllAtRest();
    void Hover(TImageButton& button);
    void Select(int bundle);
    void UpdateInstallRun(int bundle);
    void DoInstall();
    void DoRun();
    void RunProgram(const recBundleInfo& bundle);
    void OpenManual();
    void RemoveCopies();
    void OnButtonDown(wxMouseEvent& event);
    void OnButtonUp(wxMouseEvent& event);
    void OnButtonMove(wxMouseEvent& event);
    void OnRestMove(wxMouseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnClose(wxCloseEvent& event);

    std::unique_ptr<os_SingleInstance> m_lock;
    std::array<recBundleInfo, 6> m_bundles;
    int m_selected = 0;
    std::string m_edition = "Yarrek";
    std::string m_programPath;
    std::string m_menuFolder; // with a trailing "/"; empty when the start was refused
    std::string m_helpFile;
    std::string m_driveRoot; // with a trailing "/"
    bool m_closedAtStart = false;
    wxWindow* m_background = nullptr;   // BackImg, owned by the form like every child
    wxWindow* m_defaultPanel = nullptr; // shows the selected bundle's panel picture
    std::array<wxBitmap, 6> m_panelPictures;
    wxBitmap m_backPicture;
    std::array<TImageButton*, ButtonCount> m_buttons{};
};
