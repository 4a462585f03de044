/*
 * The start menu's window lets the user choose one of six bundles and then install or run it. The
 * constructor checks the command line, fills the bundle table from the medium's root, creates the
 * buttons and hides those the edition leaves out, and each of these steps needs the one before.
 * From then on the mouse handlers change the selection and the pictures, while idle events keep
 * Install and Run in step with what is installed. If the command line is refused, no buttons are
 * made and the form closes itself. Closing deletes the menu's private copy.
 */
#include "cdstart/mainfrm.h"

#include "cdstart/loader.h"

#include "platform/os/storedpath.h"
#include "platform/registry/registry.h"
#include "platform/res/module.h"
#include "platform/shell/open.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Indexed by button, with the six bundles first. The names are also the stems of the picture
// names, such as "QuillanUp" and "QuillanPanel".
constexpr const char* kButtonNames[TMainFrm::ButtonCount] = {
    "Quillan",   "Tonda",   "HalvornHome", "Bramwick", "Lunaveth",
    "Dravenhel", "Install", "Run",         "Goto",     "Quit"};

struct BundleRow {
    const char* key;
    const char* value;
    const char* program;
    const char* folder;
};
// Row i becomes the bundle of type i + 1, and the code that switches on the type relies on this
// order. The third row has no real key: its type counts as installed without a lookup.
constexpr BundleRow kBundleRows[6] = {
    {"Software\\Halvorn\\Quillan 2003", "Directory", "quillan.exe", "Quillan 2003"},
    {"Software\\HalvornTessary\\Setup\\", "Directory", "notUsed", "AdobeAcrobatReader"},
    {"Null", "Null", "PH_Tamsk.exe", "Video"},
    {"Software\\HalvornTessary\\Setup\\Wickmere", "Directory", "Wickmere.cpi", "Wickmere"},
    {"Software\\HalvornTessary\\Setup\\Marlock", "Directory", "Marlock.cpi", "Marlock"},
    {"Software\\HalvornTessary\\Setup\\Ostrane", "Directory", "OstraneCP.cpi", "Ostrane"},
};

// Which bundle buttons an edition shows, in the order of the types.
struct Edition {
    const char* name;
    bool shown[6];
};
// "Kesp", for example, shows the first, third and fourth bundles. No row shows both the third and
// the sixth, whose buttons lie at the same place.
constexpr Edition kEditions[] = {
    {"Tavernholt", {true, true, false, true, true, true}},
    {"Verimund", {true, false, false, false, true, true}},
    {"Kesp", {true, false, true, true, false, false}},
    {"Yarrek", {true, false, false, false, false, false}},
};

constexpr std::size_t kPathLimit = 260;
// Also the name of the menu's lock. It must equal cdl_kMenuTitle, by which the loader finds a
// running menu.
constexpr const char* kCaption = "HalvornHome Autorun";
constexpr const char* kError = "Error!";

std::string LowerCase(std::string text) {
    // tolower is undefined for negative values, so each character is passed as unsigned.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The installation folder of a bundle from its machine-wide key: the value's text up to its
// first zero, at most 260 characters; false when the key or value cannot be read.
bool ReadFolder(const std::string& key, const std::string& value, std::string& folder) {
    // On failure the caller's folder is left as it was.
    registry_Key handle;
    if (registry_Key::Open(registry_Root::LocalMachine, key, registry_Access::Read, handle) !=
        registry_Status::Ok)
        return false;
    registry_Value data;
    const bool read = handle.QueryValue(value, data) == registry_Status::Ok;
    handle.Close();
    if (!read)
        return false;
    std::string text(data.data.begin(), data.data.end());
    // Without a zero, find gives npos and the minimum is the limit of 260. A value of "/opt/q", a
    // zero and more bytes gives "/opt/q".
    text = text.substr(0, std::min(text.find('\0'), kPathLimit));
    folder = os_NativePath(text);
    return true;
}

// The size matters only for the blank face; a picture that was found keeps its own.
wxBitmap Picture(const res_Module& module, const std::string& name, wxSize size) {
    if (const res_Image* image = module.FindBitmap(name)) {
        const wxImage picture = ui_ImageFromPng(*image);
        if (picture.IsOk())
            return wxBitmap(picture);
    }
    // A missing picture changes nothing but the looks: a plain grey face.
    wxImage blank(size);
    blank.SetRGB(wxRect(size), 192, 192, 192);
    return wxBitmap(blank);
}

// Paints one fixed picture: the background and the bundle panel.
class PictureWindow : public wxWindow {
public:
    PictureWindow(wxWindow* parent, const wxPoint& position, const wxSize& size,
                  const wxBitmap* picture)
        : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE), m_picture(picture) {
        // With this style the system does not erase the background before painting, which avoids
        // flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            // The paint DC has to be created even when there is nothing to draw, since it is what
            // marks the area as painted.
            wxPaintDC dc(this);
            if (m_picture && m_picture->IsOk())
                dc.DrawBitmap(*m_picture, 0, 0);
        });
    }
    void SetPicture(const wxBitmap* picture) {
        m_picture = picture;
        Refresh();
    }

private:
    const wxBitmap* m_picture; // owned by the form
};

} // namespace

// The three pictures are indexed by the value of Picture, so the caller must pass them in that
// order.
TImageButton::TImageButton(wxWindow* parent, const wxPoint& position, const wxSize& size,
                           std::array<wxBitmap, 3> pictures)
    : wxWindow(parent, wxID_ANY, position, size, wxBORDER_NONE), m_pictures(std::move(pictures)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TImageButton::OnPaint, this);
}

void TImageButton::ShowPicture(Picture picture) {
    // Mouse moves call this very often; an unchanged picture causes no repaint.
    if (picture == m_shown)
        return;
    m_shown = picture;
    Refresh();
}

void TImageButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxBitmap& picture = m_pictures[std::size_t(m_shown)];
    if (picture.IsOk())
        dc.DrawBitmap(picture, 0, 0);
}

TMainFrm::TMainFrm(const std::string& programPath, const std::string& argument,
                   const res_Module& pictures)
    : wxFrame(nullptr, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxBORDER_DEFAULT) {
    // Taken first and held as a member, so that a loader started meanwhile sees the menu before
    // its window is up.
    m_lock = std::make_unique<os_SingleInstance>(os_SessionInstanceName(kCaption));
    Bind(wxEVT_IDLE, &TMainFrm::OnIdle, this);
    Bind(wxEVT_CLOSE_WINDOW, &TMainFrm::OnClose, this);
    SetClientSize(640, 485);
    if (!ParseCommandLine(programPath, argument)) {
        m_closedAtStart = true;
        // The form cannot be destroyed inside its own constructor, so the close is put off until
        // the event loop runs. Until then m_closedAtStart keeps the form from being shown and the
        // idle handler away from buttons that do not exist.
        CallAfter([this] { Close(true); });
        return;
    }
    FillBundles();
    MakeButtons(pictures);
    ApplyEdition();
    // With the product installed, Run takes Install's place and the manual's button appears, even
    // in an edition whose row hides it.
    if (IsBundleInstalled(m_bundles[0])) {
        m_buttons[Run]->Show();
        m_buttons[Install]->Hide();
        m_buttons[Tonda]->Show();
    }
    Centre();
}

bool TMainFrm::ParseCommandLine(const std::string& programPath, const std::string& argument) {
    // The menu runs only from its own copy; the folder keeps the path's case.
    const std::string lower = LowerCase(programPath);
    // Lower-casing keeps the length, so the position also holds in the original path. For
    // "/tmp/cdmenu-a1B2c3/cdmenu.pvb" it is 19, and the folder becomes "/tmp/cdmenu-a1B2c3/".
    const std::size_t at = lower.find(LowerCase(std::string(cdl_kMenuFile)));
    if (at == std::string::npos)
        return false;
    // Stored before the argument is checked, so that a menu refused for a bad root can still
    // remove its copies.
    m_programPath = programPath;
    m_menuFolder = programPath.substr(0, at);
    if (m_menuFolder.empty() || m_menuFolder.back() != '/')
        m_menuFolder += '/';
    m_helpFile = m_menuFolder + "launcher.hlp";
    // The medium's root: an existing absolute folder.
    std::error_code error;
    if (argument.empty() || argument.front() != '/' || !fs::is_directory(argument, error))
        return false;
    m_driveRoot = argument;
    // Later paths are made by plain appending, so the root must end in a slash: "/media/cd"
    // becomes "/media/cd/".
    if (m_driveRoot.back() != '/')
        m_driveRoot += '/';
    return true;
}

void TMainFrm::FillBundles() {
    for (int i = 0; i < 6; ++i) {
        recBundleInfo& bundle = m_bundles[i];
        bundle.prompt = "Please insert Quillan CD #1";
        bundle.registryKey = kBundleRows[i].key;
        bundle.valueName = kBundleRows[i].value;
        bundle.program = kBundleRows[i].program;
        bundle.cdFolder = m_driveRoot + kBundleRows[i].folder;
        // All six bundles look for the same marker file in the root; DoInstall takes it as proof
        // that the disc is in.
        bundle.marker = m_driveRoot + "QN200301Z.key";
        bundle.type = i + 1;
    }
}

void TMainFrm::MakeButtons(const res_Module& pictures) {
    // Panel, background and buttons are child windows and belong to their wx parents; the members
    // only point at them.
    const wxSize panelSize(468, 368);
    m_backPicture = Picture(pictures, "BackImg", wxSize(640, 485));
    for (int i = 0; i < 6; ++i)
        m_panelPictures[i] = Picture(pictures, std::string(kButtonNames[i]) + "Panel", panelSize);
    m_background = new PictureWindow(this, wxPoint(0, 0), wxSize(640, 485), &m_backPicture);
    // The background covers the whole client area, so it and not the form receives the mouse moves
    // between the buttons.
    m_background->Bind(wxEVT_MOTION, &TMainFrm::OnRestMove, this);
    // The panel starts at x = 172, where the bundle buttons end (19 + 153).
    m_defaultPanel =
        new PictureWindow(m_background, wxPoint(172, 0), panelSize, &m_panelPictures[0]);
    m_defaultPanel->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        AllAtRest();
        event.Skip();
    });

    // The buttons are 63 high and stacked without gaps: 37, 100, 163, 226, 289. The third and
    // sixth share 289.
    constexpr int kBundleTops[6] = {37, 100, 289, 163, 226, 289};
    for (int i = 0; i < ButtonCount; ++i) {
        const bool bundle = i < Install;
        const wxSize size = bundle ? wxSize(153, 63) : wxSize(82, 67);
        // Quit has its own place; the other action buttons lie on top of each other at (308, 375),
        // so only one of them may be visible at a time.
        const wxPoint position = bundle      ? wxPoint(19, kBundleTops[i])
                                 : i == Quit ? wxPoint(419, 375)
                                             : wxPoint(308, 375);
        const std::string name = kButtonNames[i];
        m_buttons[i] = new TImageButton(m_background, position, size,
                                        {Picture(pictures, name + "Up", size),
                                         Picture(pictures, name + "Down", size),
                                         Picture(pictures, name + "Hover", size)});
        m_buttons[i]->Bind(wxEVT_MOTION, &TMainFrm::OnButtonMove, this);
        m_buttons[i]->Bind(wxEVT_LEFT_DOWN, &TMainFrm::OnButtonDown, this);
        m_buttons[i]->Bind(wxEVT_LEFT_UP, &TMainFrm::OnButtonUp, this);
    }
    // Install starts out visible; Run replaces it once the selected bundle proves to be installed.
    m_buttons[Run]->Hide();
    m_buttons[Goto]->Hide();
}

void TMainFrm::ApplyEdition() {
    const auto edition = std::ranges::find_if(
        kEditions, [this](const Edition& row) { return m_edition == row.name; });
    // An edition that is not in the table hides nothing, and all six bundle buttons stay visible.
    if (edition == std::end(kEditions))
        return;
    for (int i = 0; i < 6; ++i)
        m_buttons[i]->Show(edition->shown[i]);
}

// The error_code forms of the file checks answer false on a failure and do not throw, so an
// unreadable folder counts as not installed.
bool TMainFrm::IsBundleInstalled(const recBundleInfo& bundle) const {
    std::string folder;
    std::error_code error;
    switch (bundle.type) {
    case 2:
        // The manual counts as installed when it is there and a viewer for it is registered.
        if (!ReadFolder(m_bundles[0].registryKey, m_bundles[0].valueName, folder))
            return false;
        return fs::is_regular_file(os_JoinPath(folder, "Manual.pdf"), error) &&
               !shell_DefaultApplication("application/pdf").empty();
    case 3:
        return true;
    default:
        if (!ReadFolder(bundle.registryKey, bundle.valueName, folder))
            return false;
        // A registry entry alone is not enough; the bundle's program or pack file must also exist
        // in the folder it names.
        return fs::exists(os_JoinPath(folder, os_ProgramName(bundle.program)), error);
    }
}

void TMainFrm::AllAtRest() {
    for (TImageButton* button : m_buttons) {
        // Only the hovered button can be showing something other than Up, so the rest are not
        // touched.
        if (button->IsHovered())
            button->ShowPicture(TImageButton::Picture::Up);
        button->SetHovered(false);
    }
}

void TMainFrm::Hover(TImageButton& button) {
    // This also keeps the Down picture while a pressed button receives further mouse moves.
    if (button.IsHovered())
        return;
    // Clearing the others first keeps at most one button hovered.
    AllAtRest();
    button.ShowPicture(TImageButton::Picture::Hover);
    button.SetHovered(true);
}

void TMainFrm::Select(int bundle) {
    if (bundle != m_selected) {
        m_selected = bundle;
        // The cast holds because MakeButtons creates this window as a PictureWindow. It keeps only
        // the pointer, so the picture must remain in the form's array.
        static_cast<PictureWindow*>(m_defaultPanel)->SetPicture(&m_panelPictures[bundle]);
    }
    // Done for a repeated click too, since the installed state may have changed in the meantime.
    UpdateInstallRun(bundle);
}

void TMainFrm::UpdateInstallRun(int bundle) {
    const bool installed = m_bundles[bundle].type == 3 || IsBundleInstalled(m_bundles[bundle]);
    // Install must be visible exactly when the bundle is not installed, so equal values mean it is
    // wrong. The tests avoid needless Show calls, as this runs on idle events.
    if (m_buttons[Install]->IsShown() == installed)
        m_buttons[Install]->Show(!installed);
    if (m_buttons[Run]->IsShown() != installed)
        m_buttons[Run]->Show(installed);
    // The manual's button follows the product's installed state.
    if (bundle == 0 && m_buttons[Tonda]->IsShown() != installed)
        m_buttons[Tonda]->Show(installed);
}

void TMainFrm::DoInstall() {
    const recBundleInfo& bundle = m_bundles[m_selected];
    std::error_code error;
    // The question comes back until the marker file appears or the user cancels, so answering OK
    // without the disc just asks again.
    while (!fs::exists(bundle.marker, error)) {
        if (ui_MessageBox(bundle.prompt, ui_MessageBoxButtons::OkCancel, ui_MessageBoxIcon::None,
                          this, "CD not found.") == ui_kIdCancel)
            return;
    }
    // Setup runs from the bundle's own folder on the medium, for example "/media/cd/Quillan 2003".
    if (!shell_Start({os_JoinPath(bundle.cdFolder, os_ProgramName("Setup.exe"))}))
        ui_MessageBox("Could not launch the Setup application.", ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Error, this, kError);
}

void TMainFrm::DoRun() {
    switch (m_bundles[m_selected].type) {
    case 2:
        OpenManual();
        break;
    case 3:
        // This bundle's key is not expected to be readable, so RunProgram falls back to its folder
        // on the medium.
        RunProgram(m_bundles[2]);
        break;
    default: // the content packs are used inside the product
        RunProgram(m_bundles[0]);
        break;
    }
}

void TMainFrm::RunProgram(const recBundleInfo& bundle) {
    std::string folder;
    const bool read = ReadFolder(bundle.registryKey, bundle.valueName, folder);
    const std::string program = os_ProgramName(bundle.program);
    // An installed copy is preferred; without a readable key the program is looked for on the
    // medium.
    const std::string path = os_JoinPath(read ? folder : bundle.cdFolder, program);
    std::error_code error;
    if (!fs::exists(path, error)) {
        ui_MessageBox("Could not find the application.", ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Error, this, kError);
        return;
    }
    // The installation folder becomes the working directory; for a program on the medium none is
    // given.
    if (!shell_Start({path}, read ? folder : std::string()))
        ui_MessageBox("Could not launch the application.", ui_MessageBoxButtons::Ok,
                      ui_MessageBoxIcon::Error, this, kError);
}

void TMainFrm::OpenManual() {
    std::string folder;
    if (!ReadFolder(m_bundles[0].registryKey, m_bundles[0].valueName, folder))
        return;
    const std::string manual = os_JoinPath(folder, "Manual.pdf");
    std::error_code error;
    // The conditions under which the manual counts as installed are checked again, because the
    // file or the viewer may have gone since the button was shown.
    if (!fs::is_regular_file(manual, error) || shell_DefaultApplication("application/pdf").empty())
        return;
    // Results up to 32 count as failures.
    if (shell_Open(manual) <= 32)
        ui_MessageBox("Unable to open the Adobe Acrobat Reader.\r\nTry manually opening the "
                      "Manual.pdf\r\nlocated in the Quillan Ostrane install directory.",
                      ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Error, this, kError);
}

void TMainFrm::OnButtonMove(wxMouseEvent& event) {
    Hover(*static_cast<TImageButton*>(event.GetEventObject()));
    // Skipping passes the event on, so the window's default mouse handling still takes place.
    event.Skip();
}

void TMainFrm::OnButtonDown(wxMouseEvent& event) {
    static_cast<TImageButton*>(event.GetEventObject())->ShowPicture(TImageButton::Picture::Down);
    event.Skip();
}

void TMainFrm::OnButtonUp(wxMouseEvent& event) {
    auto* button = static_cast<TImageButton*>(event.GetEventObject());
    // The pointer is still over the button, so it returns to Hover before an action that may open
    // a message box.
    button->ShowPicture(TImageButton::Picture::Hover);
    // The position in the array is the button's number: those below Install choose a bundle, the
    // others act on the one chosen.
    const auto at = std::ranges::find(m_buttons, button);
    const int index = int(at - m_buttons.begin());
    if (index < Install)
        Select(index);
    else if (index == Install)
        DoInstall();
    else if (index == Run)
        DoRun();
    else if (index == Quit)
        Close();
}

void TMainFrm::OnRestMove(wxMouseEvent& event) {
    // Checked first because moves over the background are frequent and mostly find nothing
    // hovered.
    if (std::ranges::any_of(m_buttons, [](const TImageButton* b) { return b->IsHovered(); }))
        AllAtRest();
    event.Skip();
}

void TMainFrm::OnIdle(wxIdleEvent& event) {
    // Looking again on idle makes Run replace Install when a setup finishes while the menu is
    // open. Type 3 always counts as installed and needs no second look.
    if (!m_closedAtStart && m_bundles[m_selected].type != 3)
        UpdateInstallRun(m_selected);
    event.Skip();
}

void TMainFrm::OnClose(wxCloseEvent&) {
    // Runs after a refused start as well, since that path also ends in a close event.
    RemoveCopies();
    Destroy();
}

// Removes the menu's copies, the program itself (a running program's file can be unlinked)
// and the folder, only from a private folder that the loader made; anywhere else nothing.
void TMainFrm::RemoveCopies() {
    if (m_menuFolder.empty())
        return;
    // The stored folder ends in a slash, so parent_path only strips it: "/tmp/cdmenu-a1B2c3/"
    // gives "/tmp/cdmenu-a1B2c3".
    const fs::path folder = fs::path(m_menuFolder).parent_path();
    if (!cdl_IsLoaderFolder(folder))
        return;
    const std::string program = LowerCase(fs::path(m_programPath).filename().string());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Names are compared in lower case, so the copied "Launcher.hlp" matches. Files with other
        // names are kept, and the folder then stays too.
        const std::string name = LowerCase(entry.path().filename().string());
        if (name == "launcher.hlp" || name == "launcher.cnt" || name == "halvorn.htm" ||
            name == "launcher.gid" || name == program)
            fs::remove(entry.path(), error);
    }
    fs::remove(folder, error); // only when nothing else is left in it
}
