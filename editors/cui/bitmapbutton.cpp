/*
 * Finds a button among a parent's descendants, gives it pictures named after its caption and
 * listens to its mouse movement. The constructor does the finding and the picture lookup, and the
 * destructor ends the listening. The button is held by a weak reference, so it may be destroyed
 * before this object.
 */
#include "editors/cui/bitmapbutton.h"

#include "platform/res/module.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"

#include <wx/button.h>

namespace {

// A missing picture is no error here: most buttons have only some of the four.
wxBitmap Picture(const std::string& name) {
    if (!res_FindBitmap(name))
        return wxBitmap();
    const wxImage image = ui_LoadImage(name);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

} // namespace

cui_BitmapButton::cui_BitmapButton(std::uint32_t id, wxWindow* parent, bool focusOnHover)
    : m_focusOnHover(focusOnHover) {
    // A child of that id that is no wxButton also gives null.
    auto* button = parent ? dynamic_cast<wxButton*>(parent->FindWindow(ui_ToWindowId(id)))
                          : nullptr;
    if (!button)
        return;
    m_button = button;
    // Read before SetLabel empties it, since all four picture names start with it.
    m_caption = button->GetLabel().utf8_string();
    const wxBitmap up = Picture(m_caption + "U");
    if (up.IsOk()) {
        m_hasPictures = true;
        button->SetBitmapLabel(up); // before the caption goes, which makes the picture's place
        button->SetLabel(wxString());
        if (const wxBitmap down = Picture(m_caption + "D"); down.IsOk())
            button->SetBitmapPressed(down);
        if (const wxBitmap focused = Picture(m_caption + "F"); focused.IsOk())
            button->SetBitmapFocus(focused);
        if (const wxBitmap disabled = Picture(m_caption + "X"); disabled.IsOk())
            button->SetBitmapDisabled(disabled);
    }
    button->Bind(wxEVT_MOTION, &cui_BitmapButton::OnMouseMove, this);
}

cui_BitmapButton::~cui_BitmapButton() {
    if (m_button)
        m_button->Unbind(wxEVT_MOTION, &cui_BitmapButton::OnMouseMove, this);
}

void cui_BitmapButton::OnMouseMove(wxMouseEvent& event) {
    // Skipped so that the button's own mouse handling still runs.
    event.Skip();
    if (m_focusOnHover && m_button && !m_button->HasFocus())
        m_button->SetFocus();
}
