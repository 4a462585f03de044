// The Available Content dialog: which content a new project uses when more than one universe
// of content packs is installed. The choice gives the project's universe and switches the chosen
// pack on.
#pragma once

#include "core/typ/guid.h"
#include "platform/ui/dialog.h"

class rep_ContentPackList;
class rep_Repository;
class wxCommandEvent;
class wxListBox;
class wxStaticBitmap;

// Made for one question by whoever starts a new project; the repository outlives it.
class uic_AvailableContent : public ui_Dialog {
public:
    explicit uic_AvailableContent(wxWindow* parent);
    ~uic_AvailableContent() override;

    // Whether the user must choose: true when the packs belong to two or more universes. With
    // one universe it is chosen, with the first pack (in name order) of it; with none, nothing.
    bool NeedsChoice();
    // Builds the dialog from its template on the first call and runs it; 1 is OK.
    int ShowModal() override;
    void EndModal(int code) override;
    // The chosen universe (null when none is); switches the chosen pack on when there is one.
    typ_GUID GetUniverse();

    wxListBox* GetList() const { return m_list; }
    wxStaticBitmap* GetPicture() const { return m_picture; }
    // Where the picture control sits, in the dialog's client pixels.
    wxRect GetPictureFrame() const { return m_frame; }

private:
    void FillList();
    void OnSelectionChanged();
    void ShowPicture(const typ_GUID& pack);
    void ClearPicture();
    void OnOk();
    void Release();

    typ_GUID m_universe;
    typ_GUID m_pack;
    wxWindow* m_owner;                      // may be null; the dialog's owner once created
    rep_ContentPackList* m_packs = nullptr; // the repository's; null without one
    rep_Repository* m_repository = nullptr; // the process-wide one; outlives the dialog
    wxListBox* m_list = nullptr;            // children of the dialog once it is created
    wxStaticBitmap* m_picture = nullptr;
    wxRect m_frame;
};
