// "Link Body Text Boxes Together": the project's pages with their body text boxes in a tree and a
// small map of the chosen page, from which the user picks the box the selected box's text is to
// flow into. The dialog changes nothing; after OK the caller asks for the two sites and links them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "editors/cui/publinkpreview.h"
#include "platform/ui/dialog.h"

class cui_TreeCtrl;
class doc_DocDocument;
class vcw_ViewContext;
class vcw_ViewContextImpl;
class wxTreeEvent;

class cui_PubLinkDlg : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 5844;

    // The caller's view is borrowed and never changed: the dialog walks the pages in a view of its
    // own on the same document, standing first on the caller's page with its selection.
    cui_PubLinkDlg(vcw_ViewContext& view, wxWindow* parent);
    ~cui_PubLinkDlg() override;

    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();

    // Handles of the item type in the caller's document; made from the null GUID when there is no
    // source box or no target was picked.
    virtual prs_ObjectProxy GetSourceSite() const;
    virtual prs_ObjectProxy GetTargetSite() const;
    virtual bool CanLink() const { return m_canLink; }

    // A box's entry: its text without leading white space, at most 10 characters and then "...",
    // or "<empty>", in quotation marks.
    static typ_String MakeBoxLabel(const typ_String& text);

    cui_TreeCtrl* GetTree() const;
    const cui_PubLinkPreview& GetPreview() const { return m_preview; }
    // The window the page map is drawn in; null before the dialog is made.
    wxWindow* GetMapWindow() const { return m_map; }

private:
    void OnInit(wxInitDialogEvent& event);
    // Fills the tree and the map once, at the first paint of the map.
    void Fill();
    void AddPage(const prs_ObjectProxy& page, int number);
    void OnSelectionChanged(wxTreeEvent& event);
    void PaintMap();
    prs_ObjectProxy MakeItemHandle(const typ_GUID& id) const;

    vcw_ViewContext& m_callerView;
    wxWindow* m_parent;
    std::unique_ptr<vcw_ViewContextImpl> m_view; // walks the pages; never shown
    cui_PubLinkPreview m_preview;
    wxWindow* m_map = nullptr; // the dialog's child over the template's map frame
    typ_GUID m_source;
    typ_GUID m_target;
    bool m_fillPending = true;
    bool m_canLink = false;
};
