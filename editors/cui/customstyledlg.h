// The modal "Customizing Special Effect" dialog: one selected object's text effect as a family
// with its options, the chosen effect class and four variations read by the caller after OK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "effects/eff/variations.h"
#include "platform/ui/dialog.h"

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class cui_PreviewPane;
class doc_DocDocument;
class vcw_ViewContext;
class wxCommandEvent;

// The dialog never changes the real document: the caller applies the result. Every change of
// class or variation is written to a copy of the object in a preview document of its own, shown
// in a preview pane, and enables Revert.
class CCustomStyleDlg : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 4149;
    static constexpr std::uint32_t kEffects = 5335;
    static constexpr std::uint32_t kRevert = 5311;
    static constexpr std::uint32_t kPreview = 5299;

    // The families of the effects list, by their index.
    enum Family {
        kPlain,
        kMultiColor,
        kOutlines,
        kBalloon,
        kStrata,
        kShadow,
        kBlock,
        kLayers,
        kZoom,
        kLadder,
        kFamilyCount
    };

    CCustomStyleDlg(vcw_ViewContext* view, wxWindow* parent);
    ~CCustomStyleDlg() override;

    // Makes the window and runs it; wxID_OK or wxID_CANCEL.
    int DoModal();
    // Makes the window and fills it as DoModal does, without running it; false when the
    // template cannot be made.
    bool CreateWindow();

    const typ_GUID& GetSpecialFxId() const { return m_effectId; }
    const eff_Variations& GetVariations() const { return m_variations; }
    void SetSpecialFxId(const typ_String& effectId, bool update);
    // Slot 0 to 3; another slot is logged and changes nothing.
    void SetSpecialFxVariation(int slot, std::int32_t value, bool update);
    // Loads the edited object's effect into the controls and shows its family.
    void SyncFxCntrlsToObject();
    // The family whose options are shown.
    int GetShownFamily() const { return m_shownFamily; }
    // Shows the family's options and applies their values (the effects list's choice).
    void ShowFamily(int family);
    // Copies the real object's effect back and loads it.
    void Revert();

    // The copy of the object in the preview document; empty without a preview.
    const prs_ObjectProxy& GetPreviewItem() const { return m_previewHandle; }
    cui_PreviewPane* GetPreviewPane() const { return m_pane.get(); }

    // One option control of a family (the dialog's table).
    struct Option;

private:
    void FillControls();
    void SelectFamily(int family);
    // Selects the item or button of the option that has the value; false when none has.
    bool SelectValue(const Option& option, std::int32_t value);
    std::int32_t ValueOf(const Option& option) const;
    bool SyncPlainFx();
    bool SyncOutlineFx();
    bool SyncStrataFx();
    bool SyncShadowFx();
    // The Block, Layers, Zoom and Ladder families.
    bool SyncDepthFx(int family, const char* context);
    void ApplyFamily(int family);
    void BuildPreviewDocument();
    // Every text of the preview item composes again; the pane draws it.
    void UpdatePreview();
    void EnableRevert(bool enable);

    void OnFamilyChosen(wxCommandEvent& event);
    void OnOptionChanged(wxCommandEvent& event);
    void OnRevertClicked(wxCommandEvent& event);

    vcw_ViewContext* m_view; // not owned
    wxWindow* m_parent;
    prs_ObjectProxy m_realItem; // the real document's selected object
    std::unique_ptr<doc_DocDocument> m_previewDocument;
    std::unique_ptr<cui_PreviewPane> m_pane; // goes before the document
    prs_ObjectProxy m_previewHandle;
    typ_GUID m_effectId;
    eff_Variations m_variations;
    int m_shownFamily = 0;
    bool m_created = false;
};
