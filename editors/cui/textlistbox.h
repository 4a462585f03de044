// List boxes of word-wrapped texts of varying height, each item drawn with margins and a
// separator line under it; and the quote picker's list, which explains when it is empty.
#pragma once

#include "editors/cui/wraplines.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/vlbox.h>

class ui_Font;

// A child window owned by its parent. Texts are Windows-1252. Resizing re-wraps every item and
// loses the selection, because the list is filled again from the kept texts.
class cui_TextListBox : public wxVListBox {
public:
    cui_TextListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);
    ~cui_TextListBox() override;

    // The new item's index.
    virtual int AddString(const std::string& text);
    // At index (-1 or past the end: at the end), in the list and among the kept texts; the new
    // item's index.
    virtual int InsertString(int index, const std::string& text);
    virtual void ResetContent();
    virtual void SetLeftMargin(int pixels) { m_leftMargin = pixels; }
    virtual void SetRightMargin(int pixels) { m_rightMargin = pixels; }
    virtual void SetTopMargin(int pixels) { m_topMargin = pixels; }
    virtual void SetBottomMargin(int pixels) { m_bottomMargin = pixels; }
    // Filled with the highlight colour when set, else framed with a 2-pixel pen.
    virtual void SetFillSelection(bool fill) { m_fillSelection = fill; }
    virtual void DrawSelected(wxDC& dc, const wxRect& rect, int index) const;
    virtual void DrawNormal(wxDC& dc, const wxRect& rect, int index) const;
    virtual void DrawItemText(wxDC& dc, const wxRect& rect, int index) const;
    virtual void DrawSeparator(wxDC& dc, const wxRect& rect) const;
    virtual void DrawEntire(wxDC& dc, const wxRect& rect, int index) const;
    // The text's lines at the usable width (the client width less the side margins).
    virtual cui_WrappedText WrapLines(std::string_view text) const;
    // Fills the list again from the kept texts, so that every item is measured anew.
    virtual void Rebuild();

    int GetCount() const { return int(m_items.size()); }
    const std::string& GetString(int index) const { return m_items.at(index); }
    const ui_Font& GetListFont() const { return *m_font; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    void OnSize(wxSizeEvent& event);

    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_topMargin = 5;
    int m_bottomMargin = 5;
    bool m_fillSelection = true;
    std::vector<std::string> m_items;
    std::vector<std::string> m_kept; // the items' texts in their order, to rebuild from
    std::unique_ptr<ui_Font> m_font;
    int m_wrapWidth = -1; // the client width the list was last filled at
};

// Shows string 5931 in place of the list while it is empty, or always once the owner asks.
class cui_QuoteTextListBox : public cui_TextListBox {
public:
    cui_QuoteTextListBox(wxWindow* parent, wxWindowID id, const wxPoint& position,
                         const wxSize& size);

    void SetShowMessage(bool show);
    bool IsShowingMessage() const { return m_showMessage || GetCount() == 0; }
    // The message as the empty list shows it, on the window colour.
    void DrawMessage(wxDC& dc) const;

private:
    void OnPaint(wxPaintEvent& event);

    bool m_showMessage = false;
};
