// The single-column list with small pictures of the page dialogs and the Effects window pages:
// rows of a picture from one strip bitmap and a text, each with a data value. The Effects
// window's lists draw their rows themselves (owner drawing); the page dialogs' lists draw them
// as plain list rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/vlbox.h>

class ui_Canvas;
class ui_Font;

class cui_ListCtrlBase : public wxVListBox {
public:
    explicit cui_ListCtrlBase(bool ownerDraw = false);
    ~cui_ListCtrlBase() override;

    // wxLB_MULTIPLE in the style allows several selected rows.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Cuts the pictures of the size from the strip bitmap (pixels of the mask colour transparent
    // when masked); with trackSelect the row under the mouse becomes selected. The colour depth
    // is kept for the caller: pictures are always held in full colour.
    bool SetupList(std::uint32_t bitmapId, int colorDepth, int width, int height,
                   const wxColour& mask, bool trackSelect, bool masked);
    // Texts are Windows-1252. Answer the new row's index.
    int AppendItem(const std::string& text, int image);
    int AppendItemWithData(const std::string& text, int image, std::intptr_t data);
    // -1 for index -1 or a row that does not exist.
    std::intptr_t GetItemData(int index) const;
    // The same under the page list's name (its rows' data are page indices).
    std::intptr_t GetItemDataAt(int i) const { return GetItemData(i); }
    std::string GetItemText(int index) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    void DeleteAllItems();
    // The first selected row, -1 when none.
    int GetSelectedIndex() const;
    // Selects the row, makes it current and scrolls it into view.
    void SelectItem(int index);
    // Deselects the first selected row.
    void ClearSelection();
    // The first row after start whose text equals the text (ignoring case), selected; -1 when
    // none.
    int SelectByText(const std::string& text, int start);

    // One row's picture at rect on the canvas, as painting shows it.
    void DrawItem(ui_Canvas& canvas, const wxRect& rect, std::size_t index) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const override;
    wxCoord OnMeasureItem(size_t index) const override;

private:
    struct Item {
        std::string text;
        int image = -1;
        std::intptr_t data = 0;
    };

    void OnMotion(wxMouseEvent& event);

    bool m_ownerDraw;
    int m_colorDepth = 24;
    wxSize m_pictureSize{16, 16};
    std::vector<wxImage> m_pictures;
    std::vector<Item> m_items;
    std::unique_ptr<ui_Font> m_font;
};
