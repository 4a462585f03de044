// The Blank Projects page: the blank layouts of a universe by name in a list; a new project from
// one of them asks which content it uses when more than one universe is installed.
#pragma once

#include "app/uis/searchpage.h"

class wxListCtrl;
class wxListEvent;

class uis_Blanks : public uis_SearchPage {
public:
    uis_Blanks(uis_Main& dialog, std::uint32_t templateId);

    void PrepareList() override;
    cui_IndexChildList* GetRootEntry() override;
    void SetListRedraw(bool) override {}
    void SetItemCount(std::int32_t count) override;
    void ClearList() override;
    std::int32_t GetSelectedIndex() override;
    std::string GetSelectedName() override;
    void ChooseLayout(const prs_ObjectProxy& handle) override;

    // The name the list shows at a position: the current category's layout in name order,
    // "error" when it cannot be read.
    std::string GetItemText(long position);
    wxListCtrl* GetList() const { return m_list; }

private:
    void OnItemChanged(wxListEvent& event);

    wxListCtrl* m_list = nullptr; // a child of the page
};

// The product's page: template 26617 on the wallpaper 28143.
class QN_SelectBlanksPanel : public uis_Blanks {
public:
    explicit QN_SelectBlanksPanel(uis_Main& dialog);
};
