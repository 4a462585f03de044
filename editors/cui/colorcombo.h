// Named colour lists: the colour combo box with a swatch before each name, the list box with a
// swatch after each name, and the fillers that put the built-in palettes into a combo.
#pragma once

#include "core/typ/rgba.h"

#include <string>
#include <vector>

#include <wx/odcombo.h>
#include <wx/vlbox.h>

// A drop-down list of names, each with its colour as item data, kept in alphabetical order
// ignoring case whatever order they are added in. A child window owned by its parent. Names are
// Windows-1252.
class cui_ColorCombo : public wxOwnerDrawnComboBox {
public:
    cui_ColorCombo(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Adds in sorted place, after the names that compare equal; answers the item's index.
    int AddColor(const std::string& name, typ_RGBA colour);
    // Black with alpha 255 when nothing is selected.
    typ_RGBA GetSelectedColor() const;
    typ_RGBA GetItemColor(int index) const;
    // Selects every item holding the colour in turn, so the last stays selected; its index, or
    // -1 and the selection unchanged.
    int SelectColor(typ_RGBA colour);
    // The same walk over the names, ignoring case.
    int SelectByName(const std::string& name);
    // Replaces the selected item's colour; its index, or -1 and no change without a selection.
    // Redraw repaints the combo at once.
    int SetSelectedColor(typ_RGBA colour, bool redraw);

    // An item as the list and the field draw it: the item filled with the window colour (the
    // highlight when selected), a swatch in its left quarter with a cross for alpha 0, the name.
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
};

// A list of names, each with a colour, drawn with a square swatch at the right end of the item
// and the selected item framed in the highlight colour. A child window owned by its parent.
class cui_NamedColorListBox : public wxVListBox {
public:
    cui_NamedColorListBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                          const wxSize& size);

    // Appends a name (Windows-1252) with the colour black, alpha 0; answers its index.
    int AddString(const std::string& name);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    std::string GetString(int index) const;
    // Nothing happens, and black with alpha 0 is answered, for a bad index.
    void SetItemColor(int index, typ_RGBA colour);
    typ_RGBA GetItemColor(int index) const;

    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t item) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    struct Item {
        std::string name;
        typ_RGBA colour;
    };
    void OnSize(wxSizeEvent& event);

    std::vector<Item> m_items;
};

// Whether the special palettes' names are preceded by "Pastel - ", "Earth - " or "Misc - ".
enum class cui_ColorPrefix { None, Palette };

// Each adds its palette's names and colours to the combo, then selects item 0; nothing happens
// without a combo.
void cui_FillRegularColors(cui_ColorCombo* combo);
void cui_FillPastelColors(cui_ColorCombo* combo, cui_ColorPrefix prefix);
void cui_FillEarthColors(cui_ColorCombo* combo, cui_ColorPrefix prefix);
void cui_FillMiscColors(cui_ColorCombo* combo, cui_ColorPrefix prefix);
