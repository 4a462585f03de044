/*
 * Gives a template dialog a resize border and a layout that moves its controls. Create binds the
 * init event, and that event, through OnInit and OnInitDialog, makes the layout; anchors added
 * before then are refused. RestoreRect and GetPlacementRect convert between stored edges and the
 * window's position and size.
 */
#include "editors/cui/resizedialog.h"

#include "editors/cui/resizelayout.h"
#include "platform/ui/system.h"

CResizeDialog::CResizeDialog(std::uint32_t templateId, wxWindow* parent,
                             std::uint32_t gripIcon, std::int32_t background)
    : m_templateIdToMake(templateId), m_parent(parent), m_gripIcon(gripIcon),
      m_background(background) {}

// Defined here because unique_ptr needs the complete cui_ResizeLayout to delete it. The layout
// goes before the ui_Dialog base, so it can still unbind from the window.
CResizeDialog::~CResizeDialog() = default;

bool CResizeDialog::Create() {
    if (!ui_Dialog::Create(m_parent, m_templateIdToMake))
        return false;
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Bind(wxEVT_INIT_DIALOG, &CResizeDialog::OnInit, this);
    return true;
}

bool CResizeDialog::OnInitDialog() {
    // A repeated init event keeps the first layout, with its anchors and starting size.
    if (!m_layout)
        m_layout = std::make_unique<cui_ResizeLayout>(*this, m_gripIcon, m_background);
    return true;
}

void CResizeDialog::OnInit(wxInitDialogEvent& event) {
    OnInitDialog();
    event.Skip();
}

bool CResizeDialog::AddAnchor(std::uint32_t id, int top, int bottom, int left, int right,
                              std::uint32_t related) {
    return m_layout && m_layout->AddControl(id, top, bottom, left, right, related);
}

bool CResizeDialog::AddAnchorPreset(std::uint32_t id, int preset) {
    return m_layout && m_layout->AddControlByType(id, preset);
}

void CResizeDialog::RestoreRect(const prf_Rect& saved, const prf_Size& savedScreen) {
    const prf_Size screen = GetScreenSize();
    if (savedScreen.cx != screen.cx || savedScreen.cy != screen.cy)
        return;
    if (saved.right <= saved.left || saved.bottom <= saved.top)
        return;
    SetSize(wxRect(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top));
}

prf_Rect CResizeDialog::GetPlacementRect() const {
    const wxRect rect = GetRect();
    return prf_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

prf_Size CResizeDialog::GetScreenSize() {
    return prf_Size{ui_GetSystemMetric(ui_Metric::CxScreen),
                    ui_GetSystemMetric(ui_Metric::CyScreen)};
}
