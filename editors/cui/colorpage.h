// The Color page of the Effects window: the colour effect, lightness, background and reversal of
// titles, text frames and pictures, or the adjustments of a raster picture. The two faces share
// the tab; the selection decides which one shows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editors/cui/propertypage.h"

#include "core/typ/string.h"

class cui_ListCtrlBase;
class wxCommandEvent;
class wxScrollEvent;

class cui_ColorPropertyPage : public cui_ObjectPropertyPage {
public:
    static constexpr std::uint32_t kTemplate = 4169;
    // The colour face.
    static constexpr std::uint32_t kColorList = 5514;
    static constexpr std::uint32_t kCustomize = 5510;
    static constexpr std::uint32_t kOptions = 5266;
    static constexpr std::uint32_t kBackground = 5515;
    static constexpr std::uint32_t kReversed = 5516;
    static constexpr std::uint32_t kLighter = 5263;
    static constexpr std::uint32_t kDarker = 5264;
    static constexpr std::uint32_t kLightness = 5517;
    static constexpr std::uint32_t kLightnessEdit = 5271;
    // The raster face.
    static constexpr std::uint32_t kRasterList = 5267;
    static constexpr std::uint32_t kLabel1 = 5283;
    static constexpr std::uint32_t kSlider1 = 5702;
    static constexpr std::uint32_t kEdit1 = 5281;
    static constexpr std::uint32_t kLabel2 = 5284;
    static constexpr std::uint32_t kSlider2 = 5704;
    static constexpr std::uint32_t kEdit2 = 5282;
    static constexpr std::uint32_t kReset = 5743;
    // Rows of the raster list with a meaning of their own.
    static constexpr int kGammaRow = 4;
    static constexpr int kIntensityRow = 5;

    cui_ColorPropertyPage();
    ~cui_ColorPropertyPage() override;

    // Titles, raster pictures, pictures of subtype 5 or 7, or text frames, each kind alone; none
    // a locked placement.
    bool CanEdit(prs_PersistentObjectIterator objects) override;
    bool GetControlValue(std::string_view key, xtp_Quantity& value, bool invert) override;
    bool SetControlValue(std::string_view key, const xtp_Quantity& value) override;
    void OnObjectChanged(prs_PersistentObject* object) override;
    void UpdateFromSelection() override;

    // Whether the selection can be coloured, and then whether it shows the raster face.
    bool GetColorMode(bool& raster);
    // Sends the reset of the raster settings and shows the reset values.
    void OnReset();

    cui_ListCtrlBase* GetColorList() const;
    cui_ListCtrlBase* GetRasterList() const;

protected:
    void OnInitDialog() override;

private:
    void FillLists();
    void EnableColorFace(bool enable);
    void EnableRasterFace(bool enable);
    void ShowFace(bool color, bool raster);
    void ShowSecondRow(bool show);
    // Slider and edit from the objects' common "colorlightness".
    void ShowLightness(std::uint32_t slider, std::uint32_t edit);
    // The sliders, labels and edits of the selected raster row.
    void SetUpParameters();
    void SetSlider(std::uint32_t slider, std::uint32_t edit, int low, int high, int tick, int value);
    void SetText(std::uint32_t id, const std::string& text);
    void OnCustomize(wxCommandEvent& event);
    void OnCheckClicked(wxCommandEvent& event);
    void OnColorRow(wxCommandEvent& event);
    void OnRasterRow(wxCommandEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnResetClicked(wxCommandEvent& event);

    std::vector<typ_String> m_colorIds;  // per row of the colour list, its effect's GUID text
    std::vector<typ_String> m_rasterIds; // per row of the raster list
    bool m_allTextFrames = false;        // set by CanEdit
    int m_background = 0;                // check states of Background and Reversed
    int m_reversed = 0;
};
