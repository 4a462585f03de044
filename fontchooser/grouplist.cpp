/*
 * Draws the font groups as rows of check picture, name and size. The rows are kept here, and the
 * wx base class asks for their height and drawing by index. GetPictureRect and OnDrawItem place
 * the picture by the same sums; change both together, or clicks miss what is drawn.
 */
#include "fontchooser/grouplist.h"

#include "platform/os/codepage.h"

#include <wx/dc.h>
#include <wx/settings.h>

CFontGroupList::CFontGroupList(wxWindow* parent, int id, const wxRect& rect,
                               std::vector<wxImage> pictures)
    : wxVListBox(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_SUNKEN) {
    // Drawing picks picture 0 or 1 by the check state, so fewer than two are not kept.
    if (pictures.size() >= 2)
        for (const wxImage& picture : pictures)
            m_pictures.emplace_back(picture);
}

void CFontGroupList::AddRow(Row row) {
    m_rows.push_back(std::move(row));
    // The count follows the new row, so the base class never asks for an index that m_rows lacks.
    SetItemCount(m_rows.size());
}

void CFontGroupList::SetRow(std::size_t index, Row row) {
    m_rows.at(index) = std::move(row);
    RefreshRow(index);
}

wxRect CFontGroupList::GetPictureRect(std::size_t index) const {
    const wxRect row = GetItemRect(index);
    return wxRect(row.x + kPictureLeft, row.y + (row.height - kPictureSize) / 2, kPictureSize,
                  kPictureSize);
}

CFontGroupList::Hit CFontGroupList::HitTestRow(const wxPoint& point) const {
    Hit hit;
    hit.row = wxVarVScrollHelper::VirtualHitTest(point.y);
    // The picture's place is worked out for a real row only; -1 as an unsigned index would be
    // huge.
    if (hit.row != wxNOT_FOUND)
        hit.onPicture = GetPictureRect(std::size_t(hit.row)).Contains(point);
    else
        hit.row = -1;
    return hit;
}

void CFontGroupList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const {
    const Row& row = m_rows.at(index);
    const bool selected = IsSelected(index);
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                              : wxSYS_COLOUR_WINDOWTEXT));
    dc.SetFont(GetFont());
    const int half = GetClientSize().x / 2;
    if (m_pictures.size() >= 2)
        dc.DrawBitmap(m_pictures[row.checked ? 1 : 0], rect.x + kPictureLeft,
                      rect.y + (rect.height - kPictureSize) / 2, true);
    const int nameLeft = rect.x + kPictureLeft + kPictureSize + 4;
    {
        // Cuts a long name at the middle of the list, before the size's half; the lower bound of 0
        // covers a list too narrow for a name.
        wxDCClipper clip(dc, wxRect(nameLeft, rect.y, std::max(0, half - nameLeft), rect.height));
        dc.DrawLabel(wxString::FromUTF8(os_Cp1252ToUtf8(row.name)),
                     wxRect(nameLeft, rect.y, half - nameLeft, rect.height),
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    dc.DrawLabel(wxString::FromUTF8(row.size),
                 wxRect(half, rect.y, std::max(0, half - kSizeMargin), rect.height),
                 wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
}

wxCoord CFontGroupList::OnMeasureItem(size_t) const {
    return std::max(kPictureSize, GetCharHeight()) + 4;
}
