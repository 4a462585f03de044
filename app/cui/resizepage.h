// A property page whose controls follow its size through anchor presets, with a size grip in
// its corner and its own background colour.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>
#include <memory>

class cui_ResizeLayout;

// Made by its sheet's owner, which keeps it; its window is a child of the sheet (Create). The
// layout exists from Create on and goes with the page.
class cui_ResizePropertyPage : public ui_Panel {
public:
    // background: a colour reference (0x00bbggrr) or -1 for the button face.
    cui_ResizePropertyPage(std::uint32_t templateId, std::uint32_t gripIcon,
                           std::int32_t background);
    ~cui_ResizePropertyPage() override;

    // Makes the page's window from its template, then its layout (OnInitDialog); false when the
    // template is missing or a control cannot be made.
    bool Create(wxWindow* parent);

    // Presets 1 to 7 as the resize layout has them, any other as 0; with a control to follow the
    // control keeps its offset to that one. Both do nothing before Create.
    void AddAnchor(std::uint32_t id, int preset, std::uint32_t follow = 0);
    void AddAnchorPercent(std::uint32_t id, int top, int bottom, int left, int right,
                          std::uint32_t follow = 0);
    // Where the page lies in the window around it; added to the minimum size.
    void SetSizeOffset(int dx, int dy);
    // Raises the minimum tracking size (a window size) to what the page needs.
    void GetMinMaxInfo(wxSize& minimumTrackSize) const;

    std::uint32_t GetPageTemplateId() const { return m_pageTemplateId; }
    wxSize GetSizeOffset() const { return m_sizeOffset; }
    cui_ResizeLayout* GetLayout() const { return m_layout.get(); }

protected:
    // After the window and its controls exist; the base makes the layout.
    virtual bool OnInitDialog();

private:
    std::uint32_t m_pageTemplateId;
    std::uint32_t m_gripIcon;
    std::int32_t m_background;
    wxSize m_sizeOffset{0, 0};
    std::unique_ptr<cui_ResizeLayout> m_layout;
};
