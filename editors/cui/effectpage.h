// The Effect page of the Effects window: an item's special text effect as a preset (an effect
// class and four variations), its cut-out, outline thickness, flips, keep-in-frame, and its
// rotation and skew angles.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "editors/cui/propertypage.h"
#include "effects/eff/variations.h"

#include "core/typ/string.h"

class cui_ListCtrlBase;
class wxCommandEvent;
class wxMouseEvent;
class wxSpinEvent;

class cui_EffectPropertyPage : public cui_ObjectPropertyPage {
public:
    static constexpr std::uint32_t kTemplate = 4168;
    static constexpr std::uint32_t kEffectList = 5500;
    static constexpr std::uint32_t kCustomize = 5510;
    static constexpr std::uint32_t kCutout = 5503;
    static constexpr std::uint32_t kKeepInFrame = 5506;
    static constexpr std::uint32_t kOutlineLabel = 5501;
    static constexpr std::uint32_t kOutlineList = 5502;
    static constexpr std::uint32_t kFlipLabel = 5948;
    static constexpr std::uint32_t kFlipHorz = 5504;
    static constexpr std::uint32_t kVertFlip = 5505;
    static constexpr std::uint32_t kRotationEdit = 5508;
    static constexpr std::uint32_t kRotationSpin = 5509;
    static constexpr std::uint32_t kSkewEdit = 5512;
    static constexpr std::uint32_t kSkewSpin = 5513;

    // An effect class (its GUID text) with its four variations.
    struct Record {
        typ_String effectId;
        eff_Variations variations;
    };

    cui_EffectPropertyPage();
    ~cui_EffectPropertyPage() override;

    // Title texts, text frames, raster pictures (graphic subtype 4 or raster placements), or
    // graphics of subtype 5 or 7, each kind alone. Sets the all-text-frames flag.
    bool CanEdit(prs_PersistentObjectIterator objects) override;
    // The page sends to the controller itself: no key has a control here.
    bool GetControlValue(std::string_view key, xtp_Quantity& value, bool invert) override;
    bool SetControlValue(std::string_view key, const xtp_Quantity& value) override;
    void OnObjectChanged(prs_PersistentObject* object) override;
    void UpdateFromSelection() override;

    // The rotation edit's degrees (0..359) for a stored angle in radians, and back (0..2 pi).
    static int RotationDegrees(float angle);
    static float RotationAngle(int degrees);
    // The skew edit's degrees for a stored angle, and back, limited to +-80 degrees.
    static int SkewDegrees(float angle);
    static float SkewAngle(int degrees);
    // The rotation up-down's step after it has been held that long.
    int RotationStep(std::chrono::steady_clock::duration held) const;

    cui_ListCtrlBase* GetEffectList() const;
    // -1 none, 0 "Custom", 1 to n the presets.
    int GetSelectedRow() const { return m_selectedRow; }
    const std::vector<Record>& GetPresets() const { return m_presets; }
    const Record& GetCustomRecord() const { return m_custom; }

protected:
    void OnInitDialog() override;
    // Opens the customizing dialog; true with its result after OK.
    virtual bool RunCustomizeDialog(Record& result);

private:
    void FillEffectList();
    void FillOutlineList();
    void UpdateCustomizeButton(prs_PrsObjSetQuery& selection, bool editable);
    void UpdateCutout(prs_PrsObjSetQuery& selection, bool editable);
    void UpdateLineSize(prs_PrsObjSetQuery& selection, bool editable);
    void UpdateControlState(prs_PrsObjSetQuery& selection, bool editable);
    void UpdateSpinButtonState(prs_PrsObjSetQuery& selection, bool editable);
    void UpdateEffectList(prs_PrsObjSetQuery& selection, bool editable);
    // Selects the first preset equal to the record, or makes it the custom record and selects
    // "Custom".
    void ShowRecord(const Record& record);
    void ApplyRow(int row);
    void SetCheck(std::uint32_t id, int state);
    void Enable(std::uint32_t id, bool enable);
    void ShowNumber(std::uint32_t editId, std::uint32_t spinId, int value);
    bool EditNumber(std::uint32_t id, int& value) const;
    bool IsUpdating() const { return m_reloading || !IsInitialised(); }
    void SendRotation(int degrees);
    void SendSkew(int degrees);

    void OnRowChanged(wxCommandEvent& event);
    void OnCustomize(wxCommandEvent& event);
    void OnSwitchClicked(wxCommandEvent& event);
    void OnOutlineChosen(wxCommandEvent& event);
    void OnRotationChanged(wxCommandEvent& event);
    void OnSkewChanged(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnSpinReleased(wxMouseEvent& event);

    std::vector<Record> m_presets; // per list row after row 0
    Record m_custom{"InvalidId", {}};
    int m_selectedRow = -1;
    int m_outlineRow = -1;
    bool m_allTextFrames = false;
    bool m_reloading = false;
    int m_cutout = 0; // check states as shown
    int m_keepInFrame = 0;
    int m_flipHorz = 0;
    int m_vertFlip = 0;
    // The rotation up-down's hold: when it began and the last step.
    std::optional<std::chrono::steady_clock::time_point> m_holdStart;
    std::optional<std::chrono::steady_clock::time_point> m_lastStep;
};
