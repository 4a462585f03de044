/*
 * Runs a page made of one fixed-size picture with buttons laid over it. OnInitDialog works out how
 * far the picture is shifted to sit centred, and ApplyLook and StyleButtons use that shift to
 * place the picture and the buttons, so it has to be known before them. The image is kept in
 * m_picture as well as in the control, because each button paints the piece of it that lies
 * underneath. Derived pages change button places and click actions by overriding virtual methods,
 * which the shared code here calls.
 */
#include "app/uis/homepage.h"

#include "app/app/application.h"
#include "app/cui/buttonst.h"
#include "app/uis/customsettings.h"

#include "platform/shell/help.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"

#include <wx/statbmp.h>

#include <utility>

namespace {

constexpr std::uint32_t kHelp = 9;
constexpr std::uint32_t kClose = 2;
constexpr std::uint32_t kNoBrowser = 388;
constexpr std::int32_t kWebAction = 1;
constexpr int kPreDesignedPage = 1;

wxColour Wx(gfx_Color colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

} // namespace

uis_Home::uis_Home(uis_Main& dialog, std::uint32_t templateId)
    : uis_PropertyPage(dialog, templateId) {}

bool uis_Home::OnInitDialog() {
    const wxSize page = GetSize();
    // Set before the base's initialisation, so any styling that it starts already finds the
    // offsets. A page of 900 by 600 gives 100 and 50; a page 640 wide is narrower than the picture
    // and gives 0, never a negative shift.
    m_offsetX = page.x > kPictureWidth ? (page.x - kPictureWidth) / 2 : 0;
    m_offsetY = page.y > kPictureHeight ? (page.y - kPictureHeight) / 2 : 0;
    const bool made = uis_PropertyPage::OnInitDialog();
    // Calling through a pointer to a virtual method still picks the override, so a derived page's
    // OpenWebPageA runs without binding anything again.
    for (const auto& [id, open] : {std::pair{kPreDesignedButton, &uis_Home::OpenPreDesignedPage},
                                   std::pair{kWebPageAButton, &uis_Home::OpenWebPageA},
                                   std::pair{kWebPageBButton, &uis_Home::OpenWebPageB},
                                   std::pair{kTutorialButton, &uis_Home::OpenTutorial}})
        Bind(
            wxEVT_BUTTON, [this, open](wxCommandEvent&) { (this->*open)(); }, ui_ToWindowId(id));
    return made;
}

void uis_Home::SetupAnchors() {
    uis_PropertyPage::SetupAnchors();
    AddAnchor(kBannerText, 0);
    AddAnchor(kBanner, 6);
    AddAnchor(kPicture, 7);
    // Registered after the base's, so Help and Close follow the picture too.
    for (const std::uint32_t id :
         {kPreDesignedButton, kWebPageAButton, kWebPageBButton, kTutorialButton, kHelp, kClose})
        AddAnchor(id, 0, kPicture);
}

// Colours the banner, loads the picture and then sets the final state: banner and banner text
// hidden, picture at its design size. AfterLook runs before those last steps, so an override that
// shows the banner or moves the picture is overruled by them.
void uis_Home::ApplyLook() {
    if (auto* banner = dynamic_cast<cui_ColorStatic*>(GetControl(kBanner)))
        banner->SetColor(Wx(Look().GetHomeBannerBackground()));
    LoadPicture();
    AfterLook();
    for (const std::uint32_t id : {kBanner, kBannerText})
        if (wxWindow* control = GetControl(id))
            control->Hide();
    if (wxWindow* picture = GetControl(kPicture)) {
        // Comes after LoadPicture, so the control ends at 700 by 500 whatever size the new bitmap
        // may have given it.
        picture->SetSize(m_offsetX, m_offsetY, kPictureWidth, kPictureHeight);
        picture->Refresh();
    }
}

void uis_Home::AfterLook() {}

void uis_Home::LoadPicture() {
    const std::uint32_t id = Look().GetHomePicture();
    auto* control = dynamic_cast<wxStaticBitmap*>(GetControl(kPicture));
    // With no picture id or no control, both m_picture and the control keep what they had.
    if (id == 0 || !control)
        return;
    m_picture = ui_LoadImage(id);
    // If loading fails the control gets an empty bitmap, and the buttons' background painter skips
    // the drawing because it makes the same IsOk test.
    control->SetBitmap(m_picture.IsOk() ? wxBitmap(m_picture) : wxBitmap());
}

// Gives the buttons their icons, then treats them by the look's button style: 0 makes icon buttons
// placed on the picture, 1 colours the first two, and other values leave style and place as the
// base set them. The background, focus and tutorial steps apply to every style.
void uis_Home::StyleButtons() {
    uis_PropertyPage::StyleButtons();
    struct Button {
        std::uint32_t id;
        std::uint32_t normal, hover, pressed, disabled;
    };
    const uis_CustomSettings& look = Look();
    const Button buttons[] = {
        {kPreDesignedButton, look.GetHomeDesignedIconNormal(), look.GetHomeDesignedIconHover(),
         look.GetHomeDesignedIconPressed(), look.GetHomeDesignedIconDisabled()},
        {kWebPageAButton, look.GetHomeBlankIconNormal(), look.GetHomeBlankIconHover(),
         look.GetHomeBlankIconPressed(), look.GetHomeBlankIconDisabled()},
        {kWebPageBButton, look.GetHomeWebIconNormal(), look.GetHomeWebIconHover(),
         look.GetHomeWebIconPressed(), look.GetHomeWebIconDisabled()},
        {kTutorialButton, look.GetHomeSavedIconNormal(), look.GetHomeSavedIconHover(),
         look.GetHomeSavedIconPressed(), look.GetHomeSavedIconDisabled()},
    };
    // Must come before the placing below, since PlaceOnPicture takes a button's size from its
    // icon.
    for (const Button& b : buttons)
        if (auto* button = dynamic_cast<CButtonST*>(GetControl(b.id)))
            button->SetStateIcons(b.normal, b.hover, b.pressed, b.disabled);

    const std::int32_t style = look.GetButtonStyle();
    if (style == 0) {
        for (const Button& b : buttons)
            if (auto* button = dynamic_cast<CButtonST*>(GetControl(b.id)))
                StyleIconButton(*button);
        PlaceOnPicture(kPreDesignedButton, GetPreDesignedButtonPos());
        PlaceOnPicture(kWebPageAButton, GetWebPageAButtonPos());
        PlaceOnPicture(kWebPageBButton, GetWebPageBButtonPos());
        PlaceOnPicture(kTutorialButton, GetTutorialButtonPos());
        // Close and Help receive no icons in this method; if they have none by now, PlaceOnPicture
        // leaves them where they are.
        PlaceOnPicture(kClose, GetClosePos());
        PlaceOnPicture(kHelp, GetHelpPos());
    } else if (style == 1) {
        for (const std::uint32_t id : {kPreDesignedButton, kWebPageAButton})
            if (auto* button = dynamic_cast<CButtonST*>(GetControl(id)))
                StyleColouredButton(*button);
    }
    // Hovering repaints the picture's part under a button before the button itself.
    wxWindow* picture = GetControl(kPicture);
    for (const std::uint32_t id :
         {kPreDesignedButton, kWebPageAButton, kWebPageBButton, kTutorialButton, kHelp, kClose}) {
        auto* button = dynamic_cast<CButtonST*>(GetControl(id));
        if (!button)
            continue;
        button->DisableFocusFromKeyboard();
        if (picture)
            button->SetBackgroundSource(picture, [this](ui_Canvas& canvas, const wxRect& area) {
                // Read at paint time, so a picture loaded later is used without setting this up
                // again. Drawing at the negated corner brings the right piece under the button:
                // for an area at 537, 132 the image starts at -537, -132, and its pixel 537, 132
                // lands on the canvas origin.
                if (m_picture.IsOk())
                    canvas.DrawImage(m_picture, gfx_Point{-area.x, -area.y});
                canvas.ResetOverlay();
            });
    }
    // The tutorial is a help file: without help there is nothing to open.
    if (wxWindow* tutorial = GetControl(kTutorialButton))
        tutorial->Enable(shell_IsHelpAvailable());
}

// Adds the centring offset to a place given relative to the picture: 537, 132 with offsets 100 and
// 50 becomes 637, 182. A button without an icon is skipped, as it would otherwise shrink to
// nothing.
void uis_Home::PlaceOnPicture(std::uint32_t id, wxPoint design) {
    auto* button = dynamic_cast<CButtonST*>(GetControl(id));
    if (!button || button->GetIconWidth() <= 0)
        return;
    button->SetSize(design.x + m_offsetX, design.y + m_offsetY, button->GetIconWidth(),
                    button->GetIconHeight());
}

void uis_Home::OpenPreDesignedPage() {
    uis_PropSheet* sheet = GetDialog().GetSheet();
    if (!sheet)
        return;
    sheet->SetActivePage(kPreDesignedPage);
    // Asked for only after the switch, so the state is restored on whichever page is active now.
    if (uis_PropertyPage* page = sheet->GetActivePage())
        page->RestoreState();
}

// The kind selects the address that app_MakeWebAddress builds. Without an application object the
// click does nothing.
void uis_Home::OpenWebPage(std::int32_t kind) {
    if (app_BasicApplication* app = app_GetApplication())
        app->ShellOpen(app_MakeWebAddress(kind), kNoBrowser, 1, kWebAction);
}

void uis_Home::OpenWebPageA() {
    OpenWebPage(1);
}

void uis_Home::OpenWebPageB() {
    OpenWebPage(4);
}

void uis_Home::OpenTutorial() {
    GetDialog().OnHelp();
}

// The default places form one column at x 522 with steps of 77 to 79 pixels. StyleButtons asks for
// them only with button style 0, and they must fit inside the 700 by 500 picture.
wxPoint uis_Home::GetPreDesignedButtonPos() const {
    return {522, 168};
}

wxPoint uis_Home::GetWebPageAButtonPos() const {
    return {522, 245};
}

wxPoint uis_Home::GetWebPageBButtonPos() const {
    return {522, 324};
}

wxPoint uis_Home::GetTutorialButtonPos() const {
    return {522, 401};
}

wxPoint uis_Home::GetClosePos() const {
    return {542, 20};
}

wxPoint uis_Home::GetHelpPos() const {
    return {609, 20};
}

// This and the next seven overrides take the Close and Help icons from the look's Home settings.
// The look is asked on each call, so nothing needs refreshing here when it changes.
std::uint32_t uis_Home::GetCloseIconNormal() const {
    return Look().GetHomeCloseIconNormal();
}

std::uint32_t uis_Home::GetCloseIconHover() const {
    return Look().GetHomeCloseIconHover();
}

std::uint32_t uis_Home::GetCloseIconPressed() const {
    return Look().GetHomeCloseIconPressed();
}

std::uint32_t uis_Home::GetCloseIconDisabled() const {
    return Look().GetHomeCloseIconDisabled();
}

std::uint32_t uis_Home::GetHelpIconNormal() const {
    return Look().GetHomeHelpIconNormal();
}

std::uint32_t uis_Home::GetHelpIconHover() const {
    return Look().GetHomeHelpIconHover();
}

std::uint32_t uis_Home::GetHelpIconPressed() const {
    return Look().GetHomeHelpIconPressed();
}

std::uint32_t uis_Home::GetHelpIconDisabled() const {
    return Look().GetHomeHelpIconDisabled();
}

// QN_SelectHomePanel

QN_SelectHomePanel::QN_SelectHomePanel(uis_Main& dialog) : uis_Home(dialog, 26600) {
    SetWallpaper(28143);
}

// Replaces only the kind, 2 where the base page uses 1; the button's binding in OnInitDialog
// reaches this override by itself.
void QN_SelectHomePanel::OpenWebPageA() {
    OpenWebPage(2);
}
