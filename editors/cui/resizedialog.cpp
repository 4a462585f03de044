#include "editors/cui/resizedialog.h"

#include "editors/cui/resizelayout.h"

CResizeDialog::CResizeDialog(std::uint32_t templateId, wxWindow* parent,
                             std::uint32_t gripIcon, std::int32_t background)
    : m_templateIdToMake(templateId), m_parent(parent), m_gripIcon(gripIcon),
      m_background(background) {}

CResizeDialog::~CResizeDialog() = default;

bool CResizeDialog::Create() {
    if (!ui_Dialog::Create(m_parent, m_templateIdToMake))
        return false;
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    Bind(wxEVT_INIT_DIALOG, &CResizeDialog::OnInit, this);
    return true;
}

bool CResizeDialog::OnInitDialog() {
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
