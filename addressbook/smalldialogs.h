// The About box and the confirmation asked before entries are deleted.
#pragma once

#include "platform/ui/dialog.h"

#include <wx/bitmap.h>

class wxWindow;

// Template 208: the program's name, version and legal notice. Run modally; its result is
// ignored.
class CAboutDlg : public ui_Dialog {
public:
    static constexpr const char* kVersion = "3,0,00,34";

    explicit CAboutDlg(wxWindow* parent);
    bool IsMade() const { return m_made; }

private:
    bool m_made = false;
};

// Template 207: OK (its Delete button) confirms; anything else cancels. The toolkit's warning
// icon is drawn over the hidden placeholder 1088; without one no icon is drawn.
class CDeleteConfirmDlg : public ui_Dialog {
public:
    explicit CDeleteConfirmDlg(wxWindow* parent);
    bool IsMade() const { return m_made; }
    bool HasIcon() const { return m_icon.IsOk(); }
    wxPoint GetIconPosition() const { return m_iconAt; }

private:
    void OnPaint(wxPaintEvent& event);

    bool m_made = false;
    wxBitmap m_icon;
    wxPoint m_iconAt; // client coordinates
};
