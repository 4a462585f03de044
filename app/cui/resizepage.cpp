/*
 * Gives a property page controls that move and grow with it, by passing each request on to a
 * layout object. That object is made in OnInitDialog, once Create has built the controls, so
 * anchors have to be added after Create; before that they are ignored.
 */
#include "app/cui/resizepage.h"

#include "editors/cui/resizelayout.h"

cui_ResizePropertyPage::cui_ResizePropertyPage(std::uint32_t templateId, std::uint32_t gripIcon,
                                               std::int32_t background)
    : m_pageTemplateId(templateId), m_gripIcon(gripIcon), m_background(background) {}

// The layout unbinds itself from the window, which is still alive here.
cui_ResizePropertyPage::~cui_ResizePropertyPage() = default;

bool cui_ResizePropertyPage::Create(wxWindow* parent) {
    if (!ui_Panel::Create(parent, m_pageTemplateId))
        return false;
    return OnInitDialog();
}

bool cui_ResizePropertyPage::OnInitDialog() {
    m_layout = std::make_unique<cui_ResizeLayout>(*this, m_gripIcon, m_background);
    // Hands over an offset set before the layout existed, so SetSizeOffset may be called before or
    // after Create.
    m_layout->AdjustFrameAllowance(m_sizeOffset.x, m_sizeOffset.y);
    return true;
}

void cui_ResizePropertyPage::AddAnchor(std::uint32_t id, int preset, std::uint32_t follow) {
    if (m_layout)
        m_layout->AddControlByType(id, preset, follow);
}

void cui_ResizePropertyPage::AddAnchorPercent(std::uint32_t id, int top, int bottom, int left,
                                              int right, std::uint32_t follow) {
    if (m_layout)
        m_layout->AddControl(id, top, bottom, left, right, follow);
}

void cui_ResizePropertyPage::SetSizeOffset(int dx, int dy) {
    m_sizeOffset = wxSize(dx, dy);
    if (m_layout)
        m_layout->AdjustFrameAllowance(dx, dy);
}

void cui_ResizePropertyPage::GetMinMaxInfo(wxSize& minimumTrackSize) const {
    // Without a layout the caller's size stays unchanged.
    if (m_layout)
        m_layout->GetMinMaxInfo(minimumTrackSize);
}
