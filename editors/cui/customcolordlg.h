// The Customize Color dialog: every colour region of one selected object gets its own colour,
// shown on a copy of the object alone in a preview; OK hands the table to the view's command
// controller as one command.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/cui/selectcolors.h"
#include "platform/ui/dialog.h"

#include "core/prs/persistentobject.h"

class cui_NamedColorListBox;
class cui_PreviewPane;
class doc_DocDocument;
class eff_ColorEffect;
class vcw_ViewContext;
class wxCommandEvent;

// The colours the custom colour effect starts from for the item.
struct cui_BakedColors {
    std::vector<std::uint32_t> table; // at least as long as the default table
    std::uint32_t background = 0;
    std::uint32_t border = 0;
};

// Converts the item's present colouring (its colour effect, reversal and lightness over its own
// table or the default one) into a table of the custom colour effect, region by region. A table
// shorter than the default one is padded from it; a region whose position lies outside either
// table is skipped and logged. False without the colour effects.
bool cui_BakeColorTable(prs_PersistentObject& item, bool textFrame, cui_BakedColors& out);

class CCustomColorDlg : public ui_Dialog, public cui_ColorOwner {
public:
    static constexpr std::uint32_t kTemplate = 4145;
    static constexpr std::uint32_t kRegionList = 5313;
    static constexpr std::uint32_t kSheetArea = 5312;
    static constexpr std::uint32_t kPreviewArea = 5679;
    static constexpr std::uint32_t kBlend = 5307;
    static constexpr std::uint32_t kReverse = 5308;
    static constexpr std::uint32_t kRotate = 5309;
    static constexpr std::uint32_t kInvert = 5310;
    static constexpr std::uint32_t kRevert = 5311;
    static constexpr std::uint32_t kHelp = 57670;

    CCustomColorDlg(vcw_ViewContext& view, wxWindow* parent);
    ~CCustomColorDlg() override;

    // Builds the dialog and runs it: 1 for OK (the command was submitted), 2 for Cancel, -1 when
    // it cannot be made.
    int DoModal();
    // Makes the window and everything OnInitDialog makes, without running it; false when it
    // cannot be made.
    bool Build(wxWindow* parent);
    // OK: submits the command and ends the dialog.
    void OnOK();
    void ColorChosen(typ_RGBA colour) override;

    cui_NamedColorListBox* GetRegionList() const;
    CSelectColors& GetSheet() { return m_sheet; }
    cui_PreviewPane* GetPreviewPane() const { return m_pane.get(); }
    prs_ObjectProxy GetPreviewItem() const { return m_previewItem; }
    bool IsTextFrameMode() const { return m_textFrame; }

private:
    void BuildPreview();
    // The custom effect bound to the preview item; null without one.
    eff_ColorEffect* BindEffect() const;
    void FillRegionList(bool rebuild);
    void RefreshPreview();
    void OnRegionSelected(wxCommandEvent& event);
    void OnTransform(wxCommandEvent& event);
    void OnRevert(wxCommandEvent& event);
    void OnOKClicked(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CSelectColors m_sheet;
    vcw_ViewContext& m_view;
    wxWindow* m_parent; // not owned
    doc_DocDocument* m_document; // the view's, not owned
    std::unique_ptr<cui_PreviewPane> m_pane;
    std::unique_ptr<doc_DocDocument> m_preview;
    prs_ObjectProxy m_selectedItem;
    prs_ObjectProxy m_previewItem;
    bool m_textFrame = false;
    // Starting values for Revert.
    std::uint32_t m_savedBorder = 0;
    std::uint32_t m_savedBackground = 0;
    std::vector<std::uint32_t> m_savedTable;
    bool m_saved = false;
    std::int32_t m_position = 0; // the remembered list position
};
