// The "Select Colors" sheet: the regular palette, the special palettes and a custom colour by
// picture, hue bar and numbers, on the program's property sheet.
#pragma once

#include "core/typ/rgba.h"
#include "platform/ui/propertysheet.h"

#include <array>
#include <cstdint>
#include <vector>

#include <wx/weakref.h>

class CSelectColors;
class cui_ColorCombo;
class cui_ColorWellControl;
class cui_HueControl;
class cui_SaturationLuxControl;
class wxSpinEvent;
class wxTextCtrl;
class wxWindowDestroyEvent;

// The dialog that embeds the sheet and takes each colour the user picks in it for its selected
// colour slot. The sheet finds it as its parent window.
class cui_ColorOwner {
public:
    virtual ~cui_ColorOwner() = default;
    virtual void ColorChosen(typ_RGBA colour) = 0;
};

// A page of palette colours: one or more wells made over placeholder statics on the first
// activation, and the combo 5316 with the palettes' names.
class cui_PalettePage : public ui_PropertyPage {
public:
    typ_RGBA GetColor() const { return m_color; }
    void SetColor(typ_RGBA colour) { m_color = colour; }
    // Null until the first activation.
    cui_ColorCombo* GetCombo() const;
    cui_ColorWellControl* GetWell(std::size_t index) const;

protected:
    struct Well {
        std::uint32_t placeholder; // the static the well replaces, whose id it takes
        int cellSize;              // pixels
    };
    cui_PalettePage(CSelectColors& sheet, std::uint32_t templateId, std::vector<Well> wells);

    // Gives the made wells their colours and fills the combo.
    virtual void Fill() = 0;

    void OnFirstActivate() override;
    void OnActivate() override;

private:
    void OnWellNotify(wxCommandEvent& event);
    void OnComboSelected(wxCommandEvent& event);

    CSelectColors& m_sheet;
    std::vector<Well> m_wells;
    std::vector<wxWeakRef<cui_ColorWellControl>> m_made; // owned by the page's window
    typ_RGBA m_color;
};

// The 198 regular colours in cells of 18 pixels (dialog 4146).
class CRegularColors : public cui_PalettePage {
public:
    explicit CRegularColors(CSelectColors& sheet);

protected:
    void Fill() override;
};

// The pastel, earth and miscellaneous colours in three wells (dialog 4147).
class CSpecialColors : public cui_PalettePage {
public:
    explicit CSpecialColors(CSelectColors& sheet);

protected:
    void Fill() override;
};

// A colour by saturation and lightness picture, hue bar, and red, green, blue, hue, saturation
// and luminosity fields (dialog 4148). A typed field is read when its own one-shot timer runs
// out, 1.5 seconds after the last change, and clamped then.
class CCustomColors : public ui_PropertyPage {
public:
    explicit CCustomColors(CSelectColors& sheet);
    ~CCustomColors() override;

    typ_RGBA GetColor() const { return m_color; }
    // Shows the colour in the fields, and in the picture and the bar while they may follow;
    // the page's colour stays.
    void ShowColor(typ_RGBA colour);
    // Makes the colour the page's and shows it; the combo's one "Custom Color" item takes it.
    void SetTo(typ_RGBA colour);
    cui_ColorCombo* GetCombo() const;
    cui_SaturationLuxControl* GetPicture() const { return m_picture.get(); }
    cui_HueControl* GetHueBar() const { return m_hueBar.get(); }

protected:
    void OnFirstActivate() override;

private:
    enum Field { Red, Green, Blue, Hue, Saturation, Luminosity, kFieldCount };

    wxTextCtrl* Edit(int field) const;
    void SetValuesFromRGB(typ_RGBA colour);
    void UpdateEdits();
    // The page's colour goes to the owner, or else to the combo's "Custom Color" item.
    void Deliver(typ_RGBA colour);
    void StopTimers();
    void OnEditChanged(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnFieldTimer(int field);
    void OnPictureNotify(wxCommandEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    CSelectColors& m_sheet;
    wxWeakRef<cui_SaturationLuxControl> m_picture; // owned by the page's window
    wxWeakRef<cui_HueControl> m_hueBar;            // owned by the page's window
    std::array<unsigned, kFieldCount> m_values{};  // 0-255, 0-255, 0-255, 0-359, 0-100, 0-100
    std::array<int, kFieldCount> m_timers{};       // running timers of the service; 0 for none
    typ_RGBA m_color{255, 255, 255, 0};
    bool m_moveHueBar = true; // cleared while the page's own picks are handed on
    bool m_movePicture = true;
};

// Whether the sheet offers every page or the Custom page alone.
enum class cui_ColorPages { All, CustomOnly };

// The sheet "Select Colors". Run modally, the sheet's colour afterwards is the Custom page's;
// embedded in a cui_ColorOwner dialog, every colour picked goes to that dialog.
class CSelectColors : public ui_PropertySheet {
public:
    CSelectColors(wxWindow* parent, std::size_t firstPage, cui_ColorPages pages, typ_RGBA colour);

    int DoModal();
    // Turns to the page that offers the colour (unless the Custom page is active) and shows it.
    void SetColor(typ_RGBA colour);
    typ_RGBA GetColor() const { return m_color; }
    bool IsCustomOnly() const { return m_customOnly; }

    // Null when the sheet's parent is no cui_ColorOwner.
    cui_ColorOwner* GetOwner() const;
    CRegularColors& GetRegularPage() { return m_regular; }
    CSpecialColors& GetSpecialPage() { return m_special; }
    CCustomColors& GetCustomPage() { return m_custom; }

protected:
    void OnInitDialog() override;

private:
    // Looks the colour up in a palette page's combo; true, with the page turned to and given
    // the colour, when it holds it.
    bool ShowOnPalettePage(cui_PalettePage& page, typ_RGBA colour);
    void NarrowToCustomPage();

    cui_ColorOwner* m_owner; // the parent window when it takes picked colours; outlives the sheet
    CRegularColors m_regular;
    CSpecialColors m_special;
    CCustomColors m_custom;
    bool m_customOnly;
    typ_RGBA m_color;
};
