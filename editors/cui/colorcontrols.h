// The colour controls of the colour sheet: a scrollable grid of colour cells, a picture of every
// saturation and lightness at one hue, and a vertical hue bar. Each reports what the user did to
// its parent as a cui_EVT_COLOR_NOTIFY command event whose id is the control's and whose int is
// the code; the parent then asks the control for its colour. The well's click notifications
// carry the index of the cell pressed, or -1, as the event's extra long.
#pragma once

#include "core/typ/rgba.h"
#include "editors/cui/palettes.h"

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

class ui_Canvas;

// The notification codes.
inline constexpr int cui_kColorSelChange = 1;
inline constexpr int cui_kColorClick = -2;
inline constexpr int cui_kColorDblClick = -3;
inline constexpr int cui_kColorRClick = -5;

wxDECLARE_EVENT(cui_EVT_COLOR_NOTIFY, wxCommandEvent);

// The scroll bar of a colour well as the well sets it, in columns.
struct cui_WellScroll {
    int maximum = 0; // the range is 0..maximum
    int page = 0;
    int position = 0;
    friend bool operator==(const cui_WellScroll&, const cui_WellScroll&) = default;
};

// A grid of colour cells, filled column by column: visible position p lies in column p / rows
// and row p % rows, and shows colour first + p, where the first visible index is a multiple of
// the row count. The vertical scroll bar moves the grid one column per step. A child window
// owned by its parent.
class cui_ColorWellControl : public wxWindow {
public:
    cui_ColorWellControl() = default;
    // The window gets a vertical scroll bar besides the given style. False when it cannot be
    // made.
    bool Create(long style, const wxRect& rect, wxWindow* parent, wxWindowID id);

    // Replaces the colour list, lays the grid out again and repaints.
    void SetColors(std::vector<typ_RGBA> colours);
    const std::vector<typ_RGBA>& GetColors() const { return m_colors; }
    // Pixels; 20 by 20 unless set.
    void SetCellSize(int width, int height);

    // An index below 0 or past the last colour logs "Invalid Parameter Range Value" at level 5
    // and throws dia_InvalidParameterException.
    typ_RGBA GetColorAt(int index) const;
    int GetSelection() const { return m_selection; }
    // Selects, scrolls into view and notifies cui_kColorSelChange; false, without a
    // notification, when the index is selected already. A bad index fails as for GetColorAt.
    bool SetSelection(int index);

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetFirstVisible() const { return m_first; }
    cui_WellScroll GetScroll() const { return m_scroll; }
    // Scrolls so that the column of the index comes first, as far as the list allows.
    void ScrollTo(int index);
    // The index of the visible cell that holds the point; -1 for none.
    int HitTest(const wxPoint& point) const;
    // The cell of a visible index, in client pixels; a bad index fails as for GetColorAt.
    wxRect GetCellRect(int index) const;

    // Draws the grid at the canvas's size: the cells with their sunken edges, a cross in each
    // colour with alpha 0, and the frames of the selected cell and the cell under the mouse.
    void Draw(ui_Canvas& canvas) const;

private:
    void RecalcLayout();
    // The visible positions drawn and hit: the whole columns and the partial one after them.
    int VisiblePositions() const { return m_rows * (m_columns + 1); }
    bool IsVisibleIndex(int index) const;
    wxRect CellOfPosition(int position) const;
    void CheckIndex(int index) const;
    void RefreshCell(int index);
    void Notify(int code, int hit = -1);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    std::vector<typ_RGBA> m_colors;
    int m_cellWidth = 20;
    int m_cellHeight = 20;
    int m_margin = 1;
    int m_rows = 0;
    int m_columns = 0;
    int m_selection = -1;
    int m_hot = -1; // the cell under the mouse
    int m_first = 0;
    cui_WellScroll m_scroll;
};

// Gives the well the palette's colours in palette order.
void cui_FillWell(cui_ColorWellControl& well, cui_Palette palette);

// A self-drawn colour picture: the picture of the client area is kept until the size changes or
// the control drops it, and each paint shows it with the control's marker inverted over it. A
// child window owned by its parent.
class cui_ColorPictureControl : public wxWindow {
public:
    ~cui_ColorPictureControl() override;
    // The window gets a sunken border in place of the style's border. False when it cannot be
    // made.
    bool Create(long style, const wxRect& rect, wxWindow* parent, wxWindowID id);

    // The picture with the marker, as the window shows it; null without a client area.
    std::unique_ptr<ui_Canvas> Render() const;

protected:
    cui_ColorPictureControl();

    // Draws the picture at the canvas's size.
    virtual void DrawPicture(ui_Canvas& canvas) const = 0;
    // Marks the canvas's overlay.
    virtual void DrawMarker(ui_Canvas& canvas) const = 0;
    virtual void OnLeftDown(wxMouseEvent& event) = 0;
    virtual void OnLeftUp(wxMouseEvent& event) = 0;
    virtual void OnLeftDoubleClick(wxMouseEvent& event) = 0;
    virtual void OnMotion(wxMouseEvent& event) = 0;

    // Null without a client area.
    const ui_Canvas* Picture() const;
    void DropPicture();
    void Notify(int code);

private:
    // The picture with the marker on its overlay; null without a client area.
    const ui_Canvas* Shown() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    mutable std::unique_ptr<ui_Canvas> m_picture; // of the client size
};

// Every saturation (growing to the right) and lightness (growing upwards) at one hue, with a
// circle marking the current colour. The picture is kept until the size or the hue changes.
class cui_SaturationLuxControl : public cui_ColorPictureControl {
public:
    // Degrees. A new hue draws the picture again and takes the colour under the marker.
    void SetHue(int hue);
    int GetHue() const { return m_hue; }
    typ_RGBA GetColor() const { return m_color; }
    // Moves the marker to the colour's saturation and lightness; the hue stays.
    void SetColor(typ_RGBA colour);
    wxPoint GetMarker() const { return m_marker; }

protected:
    void DrawPicture(ui_Canvas& canvas) const override;
    void DrawMarker(ui_Canvas& canvas) const override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnLeftDoubleClick(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;

private:
    typ_RGBA PictureColorAt(wxPoint point) const;
    void Pick(wxPoint point);

    typ_RGBA m_color;
    wxPoint m_marker{0, 0};
    int m_hue = 0;
};

// A vertical bar of every hue, red at the top and hues falling downwards, with a band marking
// the current hue.
class cui_HueControl : public cui_ColorPictureControl {
public:
    // Degrees, kept between 0 and 359.
    void SetHue(int hue);
    int GetHue() const { return m_hue; }

protected:
    void DrawPicture(ui_Canvas& canvas) const override;
    void DrawMarker(ui_Canvas& canvas) const override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnLeftDoubleClick(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;

private:
    int HueAt(int y) const;

    int m_hue = 0;
};
