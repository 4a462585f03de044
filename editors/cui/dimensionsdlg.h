// The dimension dialogs: "Edit Dimensions" (page size and margins) and "Edit Item Dimensions"
// (a sheet of items: sheet and item size, margins, counts, spacing and groups). Both edit a
// preview document built from the project; after OK the caller reads the result from the preview
// through the document type and applies it to the project with its own command.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/prs/persistentobject.h"
#include "document/tpl/facelayout.h"
#include "editors/cui/numedit.h"
#include "platform/ui/dialog.h"

class cui_PreviewPane;
class doc_DocDocument;
class tpl_Templates;

// A numeric field: the edit and its up-down control.
struct cui_NumberPair {
    CNumEdit edit;
    CNumSpinCtrl spin;
};

class cui_BaseDimensionsDlg : public ui_Dialog {
public:
    // The project's document, settings object, canvas and type are borrowed and must outlive the
    // dialog; the project is never written.
    cui_BaseDimensionsDlg(std::uint32_t templateId, doc_DocDocument& document,
                          prs_ObjectProxy settings, prs_ObjectProxy canvas, tpl_Templates& type,
                          wxWindow* parent);
    ~cui_BaseDimensionsDlg() override;

    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();

    // Null before initialisation or when the project's type made no document. The page setup is
    // its first canvas's dimensions (tpl_Templates::GetCanvasDimensions).
    doc_DocDocument* GetPreviewDocument() const { return m_preview.get(); }
    // The "Resize objects to project size" box: 1 checked, 0 not.
    int GetResizeObjects() const { return m_resizeObjects; }
    // The shown unit: 1 inches, 2 centimetres, 3 millimetres.
    std::int32_t GetUnit() const { return m_unit; }
    cui_PreviewPane* GetPreviewPane() const { return m_pane.get(); }

    virtual void InitFromDocument();
    // Builds the preview and its pane; out receives the preview's page setup.
    virtual void CreatePreview(tpl_CanvasDimensions& out);
    // Holds the values to their rules and writes what changed into the preview; refresh redraws
    // the preview afterwards.
    virtual void Validate(bool refresh);

    // Puts the numeric pair in order (see the fields' rules) and answers the value it shows.
    double SetupSpin(cui_NumberPair& pair, double value, double minimum, double maximum,
                     double step);

protected:
    // Fields in the shown unit.
    struct Lengths {
        double width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    };

    // The shown value of a field; fallback when its text is no valid number.
    static double ReadField(const cui_NumberPair& pair, double fallback);
    // Shows the value; answers what the field then holds.
    static double ShowField(cui_NumberPair& pair, double value);
    // Shown length to document units, rounded to the nearest unit.
    std::int32_t ToUnits(double shown) const;
    double FromUnits(std::int32_t units) const { return units / m_unitsPerShown; }
    // 179 inches in the shown unit.
    double MaxLength() const;
    double ShownPerInch() const;
    // Lowers both margins to half of the length less a quarter unit when they leave less.
    static void ClampMargins(double length, double& first, double& second);
    void RefreshPreview();
    // The preview document with its canvas, the face marking the printable area and the project's
    // settings and canvas properties; then the pane showing it.
    void BuildPreview(tpl_CanvasDimensions& out);
    void AttachPreview();
    // The base part of Validate: margins clamped, the six values read back and, when one changed,
    // the page setup written into the preview. Answers whether one changed.
    bool ValidatePageSetup();
    void AttachField(cui_NumberPair& pair, std::uint32_t edit, std::uint32_t spin);
    void EnableControls(std::initializer_list<std::uint32_t> ids, bool enable);
    // The page setup in document units from the shown lengths.
    tpl_CanvasDimensions PageSetupInUnits() const;

    doc_DocDocument& m_document;
    prs_ObjectProxy m_settings;
    prs_ObjectProxy m_canvas;
    tpl_Templates& m_type;
    wxWindow* m_parent;
    std::uint32_t m_templateForCreate;

    cui_NumberPair m_widthField, m_heightField, m_leftField, m_rightField, m_topField,
        m_bottomField;
    Lengths m_shown;
    std::int32_t m_unit = 1;
    double m_unitsPerShown = 10000; // document units per shown unit
    std::int16_t m_documentUnits = 10000;
    int m_resizeObjects = 0;

    std::unique_ptr<doc_DocDocument> m_preview;
    prs_ObjectProxy m_previewSettings;
    prs_ObjectProxy m_previewCanvas;
    prs_ObjectProxy m_previewFace;
    std::unique_ptr<cui_PreviewPane> m_pane;
    bool m_suppressRefresh = true; // one-shot: the next refresh does nothing

private:
    void OnInit(wxInitDialogEvent& event);
    void OnOk();
    void OnRevert();
    void BindFieldEvents();
};

// "Edit Dimensions" (4173).
class cui_CanvasDimensionsDlg : public cui_BaseDimensionsDlg {
public:
    static constexpr std::uint32_t kTemplate = 4173;

    // hideResize hides the "Resize objects" box.
    cui_CanvasDimensionsDlg(doc_DocDocument& document, prs_ObjectProxy settings,
                            prs_ObjectProxy canvas, tpl_Templates& type, wxWindow* parent,
                            bool hideResize = false);

    void InitFromDocument() override;

protected:
    cui_CanvasDimensionsDlg(std::uint32_t templateId, doc_DocDocument& document,
                            prs_ObjectProxy settings, prs_ObjectProxy canvas, tpl_Templates& type,
                            wxWindow* parent, bool hideResize);

    bool m_hideResize;
};

// "Edit Item Dimensions" (4172). In its preview the first face marks the printable area and the
// items follow it, so the caller reads the sheet layout with the second face
// (tpl_Templates::GetLayoutInfo with secondFace).
class cui_FaceDimensionsDlg : public cui_CanvasDimensionsDlg {
public:
    static constexpr std::uint32_t kTemplate = 4172;

    cui_FaceDimensionsDlg(doc_DocDocument& document, prs_ObjectProxy settings,
                          prs_ObjectProxy canvas, tpl_Templates& type, wxWindow* parent);

    void InitFromDocument() override;
    void CreatePreview(tpl_CanvasDimensions& out) override;
    void Validate(bool refresh) override;

    // Whole numbers of items, as the fields show them.
    int GetItemsAcross() const { return m_items.across; }
    int GetItemsDown() const { return m_items.down; }

private:
    struct ItemValues {
        double itemWidth = 0, itemHeight = 0;
        double horizontalSpacing = 0, verticalSpacing = 0;
        double groupHorizontalSpacing = 0, groupVerticalSpacing = 0;
        int across = 1, down = 1, perGroupAcross = 0, perGroupDown = 0;
    };
    // Items of the size and spacing that fit between the margins, in whole groups when there are
    // groups.
    static int CountFitting(int wanted, double start, double end, double size, double spacing,
                            int perGroup, double groupSpacing);
    ItemValues ReadItemFields() const;
    // Shows the values and stores what the fields then hold; answers whether that differs from
    // what was stored.
    bool ShowItemValues(const ItemValues& values);
    void WriteSheetLayout();
    void UpdateEnabling();

    cui_NumberPair m_itemWidthField, m_itemHeightField, m_horizontalSpacingField,
        m_verticalSpacingField, m_groupHorizontalField, m_groupVerticalField;
    cui_NumberPair m_acrossField, m_downField, m_perGroupAcrossField, m_perGroupDownField;
    ItemValues m_items; // as the fields last showed them
    bool m_countsFixed = false;
};
