// The Pre-Designed Projects page: the layouts of a category as a grid of thumbnails, and the
// installed content packs with check boxes that switch them on and off.
#pragma once

#include "app/uis/searchpage.h"
#include "editors/cui/thumbnailctrl.h"

class cui_DisableTreeCtrl;

class uis_Designed : public uis_SearchPage, public cui_IThumbnailCallback {
public:
    uis_Designed(uis_Main& dialog, std::uint32_t templateId);
    ~uis_Designed() override;

    void SetupAnchors() override;
    void ApplyLook() override;
    void PrepareList() override;
    cui_IndexChildList* GetRootEntry() override;
    // The blank layouts' root and the hidden category are not the user's to browse here.
    bool SkipUniverse(const typ_GUID& universe) override;
    void SetListRedraw(bool on) override;
    void SetItemCount(std::int32_t count) override;
    void ClearList() override;
    std::int32_t GetSelectedIndex() override;
    std::string GetSelectedName() override;

    // The layout at index of the shown category, in name order. Damaged or oversized thumbnail
    // bytes give an item without a picture.
    bool GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap, std::string& name,
                 std::string& id, std::string& file, std::uint8_t& kind) override;

    CThumbnailCtrl* GetGrid() const { return m_grid; }
    cui_DisableTreeCtrl* GetPackTree() const { return m_packs; }

protected:
    bool OnInitDialog() override;

private:
    void FillPackTree();
    void OnPackChecked(const wxTreeItemId& item);
    void OnGridSelectionChanged();

    CThumbnailCtrl* m_grid = nullptr; // children of the page
    cui_DisableTreeCtrl* m_packs = nullptr;
    std::int32_t m_itemCount = 0;
    bool m_filling = false;
};

// The product's page: template 26601 on the wallpaper 28143.
class QN_SelectDesignedPanel : public uis_Designed {
public:
    explicit QN_SelectDesignedPanel(uis_Main& dialog);
};
