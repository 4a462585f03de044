// A scrolling grid of picture thumbnails with captions. The owner gives an item count and a
// callback; the grid asks the callback for an item only when it first has to show it.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/window.h>

class imk_Bitmap;
class ui_Canvas;
class ui_Font;

class cui_IThumbnailCallback {
public:
    virtual ~cui_IThumbnailCallback() = default;
    // True with the outs filled when item index can be supplied; the grid owns the bitmap.
    virtual bool GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap,
                         std::string& name, std::string& id, std::string& file,
                         std::uint8_t& kind) = 0;
};

// Notifications to the parent (cui_EVT_NOTIFY) besides click, double click and right click.
inline constexpr int cui_kThumbSelChanged = 1;
inline constexpr int cui_kThumbBeginDrag = 2;

class CThumbnailCtrl : public wxWindow {
public:
    // Grid flags.
    static constexpr std::uint32_t kFixedColumns = 1;
    static constexpr std::uint32_t kCaptions = 4;
    static constexpr std::uint8_t kUnloaded = 255;

    explicit CThumbnailCtrl(std::uint32_t emptyTextId);
    ~CThumbnailCtrl() override;

    // With kFixedColumns the cell size is the number of columns.
    bool Create(long style, std::uint32_t gridFlags, std::int32_t cellSize, const wxRect& rect,
                wxWindow* parent, wxWindowID id);
    void SetSmallThumbnails(bool small);
    void SetFont(const std::string& face, std::int32_t height);
    void SetShowEmptyText(bool show);
    // Empties the grid and starts a listing of count items; 0 and an empty grid for a null
    // callback.
    int SetItemCount(cui_IThumbnailCallback* callback, std::int32_t count);
    void Clear();
    void LoadVisibleItems();
    void FreeInvisibleItems();
    // Null outside 0 .. count - 1.
    const imk_Bitmap* GetBitmap(std::int32_t index, bool load);
    // Empty for an index out of range.
    std::string GetItemId(std::int32_t index);
    std::string GetItemName(std::int32_t index);
    std::string GetItemFile(std::int32_t index);
    void SetItemName(std::int32_t index, const std::string& text);
    void SetItemFile(std::int32_t index, const std::string& text);
    // Whether a selection was made; notification 1 whenever the index differs from the selected.
    bool SetSelection(std::int32_t index);
    void ScrollToIndex(std::int32_t index);
    // The item whose cell holds the point, -1 for none.
    std::int32_t HitTest(gfx_Point point) const;

    std::int32_t GetSelectedIndex() const { return m_selected; }
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(m_bitmaps.size()); }
    std::int32_t GetTopIndex() const { return m_top; }
    std::int32_t GetColumns() const { return m_columns; }
    std::int32_t GetVisibleRows() const { return m_visibleRows; }
    // The scroll bar's largest position (its range runs from 0) and its present position.
    std::int32_t GetScrollMax() const { return m_scrollMax; }
    std::int32_t GetScrollPosition() const { return m_scrollPos; }
    gfx_Rect GetCellRect(std::int32_t slot) const;
    gfx_Color background = {255, 255, 255};
    gfx_Color textColour = {0, 0, 0};

    // The grid's picture as painting shows it.
    void Draw(ui_Canvas& canvas);

private:
    void LayOutGrid();
    bool EnsureItem(std::int32_t index);
    void FreeItem(std::size_t index);
    // First and one past the last index that has a cell.
    std::pair<std::int32_t, std::int32_t> VisibleRange() const;
    std::int32_t SlotCount() const { return (m_visibleRows + 1) * m_columns; }
    void SetScrollMax(std::int32_t max);
    void DrawFrame(ui_Canvas& canvas, bool erase) const;
    void Redraw();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    double m_nominalWidth = 80.0;
    double m_nominalHeight = 80.0;
    std::vector<std::unique_ptr<imk_Bitmap>> m_bitmaps;
    std::vector<std::string> m_ids;
    std::vector<std::string> m_names;
    std::vector<std::string> m_files;
    std::vector<std::uint8_t> m_kinds;
    gfx_Point m_press;
    std::int32_t m_cellWidth = 0;
    std::int32_t m_cellHeight = 0;
    std::int32_t m_captionHeight = 0;
    std::int32_t m_hSpacing = 10;
    std::int32_t m_vSpacing = 10;
    cui_IThumbnailCallback* m_callback = nullptr; // borrowed
    bool m_smallThumbnails = true;
    std::uint32_t m_flags = 0;
    std::int32_t m_cellSize = 0;
    std::int32_t m_columns = 1;
    std::int32_t m_visibleRows = 1;
    std::int32_t m_selected = -1;
    std::int32_t m_top = 0;
    std::int32_t m_scrollMax = 0;
    std::int32_t m_scrollPos = 0;
    std::unique_ptr<ui_Font> m_font;
    std::uint32_t m_emptyTextId;
    bool m_showEmptyText = true;
    bool m_ready = true;
};
