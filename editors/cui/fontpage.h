// The Font page of the Effects window: size mode, font width, spacing, alignment and the style
// switches of titles, or the margins and alignment of text frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editors/cui/numedit.h"
#include "editors/cui/propertypage.h"

class wxCommandEvent;
class wxSpinEvent;

// Two faces in one place, one shown at a time: the title face for title text items, the frame
// face for text frame items; neither (everything disabled, nothing hidden) for other selections.
class cui_FontPropertyPage : public cui_ObjectPropertyPage {
public:
    static constexpr std::uint32_t kTemplate = 4167;

    // Vertical alignment as the properties hold it, and the page's remembered position.
    enum class Position { Top = 0, Middle = 1, Bottom = 2, None = 3 };

    cui_FontPropertyPage();

    bool GetControlValue(std::string_view key, xtp_Quantity& value, bool invert) override;
    bool SetControlValue(std::string_view key, const xtp_Quantity& value) override;
    void OnObjectChanged(prs_PersistentObject* object) override;
    void UpdateFromSelection() override;

    // A spacing edit's text as hundredths: rounded, within 0..1000.
    static std::int16_t SpacingFromText(const std::string& text);
    // The font width edit's text as a percentage within 1..300; false for a text without a
    // number.
    static bool FontWidthFromText(const std::string& text, std::int16_t& percent);

    Position GetRememberedPosition() const { return m_position; }

protected:
    void OnInitDialog() override;

private:
    struct Margin {
        Margin(std::uint32_t editId, std::uint32_t spinId, const char* property)
            : edit(editId), spin(spinId), key(property) {}
        std::uint32_t edit;
        std::uint32_t spin;
        const char* key;
        CNumEdit number;
        CNumSpinCtrl spinner;
    };

    void ShowFaces(bool title, bool frame);
    void UpdateStyles(const prs_PrsObjSetQuery& titles);
    void UpdateSize(const prs_PrsObjSetQuery& titles);
    // Spacing, alignment and margins of the selection.
    void UpdateSpacing(bool title);
    void ShowAlignment(std::int16_t value, bool title);
    void ShowMargin(Margin& margin, const xtp_Quantity& value);
    void SetButtonPressed(std::uint32_t id, bool pressed);
    void EnableWidth(bool enable);
    bool IsUpdating() const { return m_updating || !IsInitialised(); }

    void OnStyleClicked(wxCommandEvent& event);
    void OnSizeClicked(wxCommandEvent& event);
    void OnAlignClicked(wxCommandEvent& event);
    void OnWidthChanged(wxCommandEvent& event);
    void OnWidthSpin(wxSpinEvent& event);
    void OnSpacingChanged(wxCommandEvent& event);
    void OnMarginChanged(wxCommandEvent& event);

    CNumEdit m_characterEdit;
    CNumSpinCtrl m_characterSpin;
    CNumEdit m_lineEdit;
    CNumSpinCtrl m_lineSpin;
    std::array<Margin, 4> m_margins;
    std::array<int, 4> m_styles{}; // check states of Tilted, Wacky, Staggered, Vertical
    bool m_updating = false;       // set while the page reloads its controls
    Position m_position = Position::None;
    int m_sizeMode = 0; // 0 none, 1 fixed, 2 stretched
};
