// The Content Packs dialog: a check tree of the packs that may be switched off, with the chosen
// pack's picture and description. OK gives the repository every item's check.
#pragma once

#include "core/typ/guid.h"
#include "platform/ui/dialog.h"

#include <memory>

class cui_DisableTreeCtrl;
class rep_ContentPackList;
class rep_Repository;
class wxImageList;
class wxStaticBitmap;
class wxTextCtrl;
class wxTreeEvent;

// Made for one run by whoever opens it; the repository outlives it.
class uic_CollectionsManager : public ui_Dialog {
public:
    explicit uic_CollectionsManager(wxWindow* parent);
    ~uic_CollectionsManager() override;

    // Builds the window from its template on the first call and runs it; 1 is OK.
    int DoModal();

    cui_DisableTreeCtrl* GetTree() const { return m_tree; }
    wxStaticBitmap* GetPicture() const { return m_picture; }
    wxTextCtrl* GetDescription() const { return m_description; }
    // The picture area, in the dialog's client pixels.
    wxRect GetPictureArea() const { return m_area; }

private:
    bool Build();
    void Fill();
    void OnSelectionChanged(wxTreeEvent& event);
    void OnOk();
    bool IsOfAnotherUniverse(const typ_GUID& pack) const;

    wxWindow* m_owner;                      // may be null
    rep_Repository* m_repository = nullptr; // the process-wide one; outlives the dialog
    rep_ContentPackList* m_packs = nullptr; // the repository's; null without one
    cui_DisableTreeCtrl* m_tree = nullptr;  // children of the dialog once it is built
    wxStaticBitmap* m_picture = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxRect m_area;
    std::unique_ptr<wxImageList> m_images; // the items' two pictures; the tree does not own it
};
