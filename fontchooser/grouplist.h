// The font group picker's list: one row per group with its check picture, name and size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/vlbox.h>

// Drawn by itself, since the toolkit's list has no state pictures and cannot tell a click on a
// row's picture from one on its text. The left half of a row holds the check picture and the
// name; the size stands right-aligned in the right half less kSizeMargin pixels. Made by the
// dialog template as the class "font group list"; its dialog owns it.
class CFontGroupList : public wxVListBox {
public:
    static constexpr int kPictureSize = 16;
    static constexpr int kPictureLeft = 2;
    static constexpr int kSizeMargin = 20;

    struct Row {
        std::string name; // Windows-1252
        std::string size; // as shown
        bool checked = true;
    };

    // pictures: unchecked, then checked; rows without a picture when either is missing.
    CFontGroupList(wxWindow* parent, int id, const wxRect& rect, std::vector<wxImage> pictures);

    void AddRow(Row row);
    void SetRow(std::size_t index, Row row);
    const Row& GetRow(std::size_t index) const { return m_rows.at(index); }
    std::size_t GetRowCount() const { return m_rows.size(); }

    // The check picture's rectangle in a row, in client pixels.
    wxRect GetPictureRect(std::size_t index) const;
    struct Hit {
        int row = -1; // -1 below the last row
        bool onPicture = false;
    };
    Hit HitTestRow(const wxPoint& point) const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;
    wxCoord OnMeasureItem(size_t index) const override;

private:
    std::vector<Row> m_rows;
    std::vector<wxBitmap> m_pictures;
};
