// A button that shows pictures instead of its caption and may take the keyboard focus when the
// mouse moves over it.
#pragma once

#include <cstdint>
#include <string>

#include <wx/event.h>
#include <wx/weakref.h>

class wxButton;
class wxWindow;

// Attached to the parent's button of that id, owned by the dialog. The pictures are the bitmaps
// named after the button's caption with "U" (up), "D" (down), "F" (focused) and "X" (disabled)
// appended; the caption gives way to them once the up picture is found.
class cui_BitmapButton : public wxEvtHandler {
public:
    cui_BitmapButton(std::uint32_t id, wxWindow* parent, bool focusOnHover);
    ~cui_BitmapButton() override;
    cui_BitmapButton(const cui_BitmapButton&) = delete;
    cui_BitmapButton& operator=(const cui_BitmapButton&) = delete;

    // Null when the parent has no such button, or it is gone.
    wxButton* GetButton() const { return m_button.get(); }
    // The caption the pictures are named after, UTF-8.
    const std::string& GetCaption() const { return m_caption; }
    bool HasPictures() const { return m_hasPictures; }

private:
    void OnMouseMove(wxMouseEvent& event);

    wxWeakRef<wxButton> m_button;
    std::string m_caption;
    bool m_focusOnHover;
    bool m_hasPictures = false;
};
