/*
 * Moves and sizes a window's controls as its client area grows or shrinks. AddControl stores a
 * control's rectangle and anchors; each size event then reaches Resize, which computes the new
 * places from those stored rectangles and the difference from m_initial. Because nothing is
 * computed from the current positions, rounding does not build up over many resizes. The grip is a
 * recorded control like the others, and it paints itself on the owner's background colour.
 */
#include "editors/cui/resizelayout.h"

#include "editors/cui/paint.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"

#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

wxColour FromColorRef(std::int32_t color) {
    if (color == -1)
        return ui_GetSystemColour(ui_SysColour::BtnFace);
    // The low byte is red, so 0x00FF8000 gives red 0, green 128, blue 255. The test for -1 has to
    // come first, since its bits would otherwise read as white.
    const auto ref = static_cast<std::uint32_t>(color);
    return wxColour(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// The icon group's first picture at its own size; empty without one.
wxImage GripIcon(std::uint32_t id) {
    if (id == 0)
        return wxImage();
    const res_IconGroup* group = res_FindIcon(id);
    if (!group || group->images.empty())
        return wxImage();
    return ui_LoadIcon(id, group->images.front().width);
}

gfx_Rect ToGfx(const wxRect& rect) {
    return gfx_Rect{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

wxRect ToWx(const gfx_Rect& rect) {
    return wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool IsStatic(wxWindow* window) {
    return dynamic_cast<wxStaticText*>(window) || dynamic_cast<wxStaticBox*>(window) ||
           dynamic_cast<wxStaticBitmap*>(window);
}

} // namespace

// cui_ResizeGrip

cui_ResizeGrip::cui_ResizeGrip(wxWindow* owner, const wxImage& icon) : m_icon(icon) {
    const wxSize size = icon.IsOk() ? icon.GetSize()
                                    : wxSize(ui_GetSystemMetric(ui_Metric::CxVScroll),
                                             ui_GetSystemMetric(ui_Metric::CyHScroll));
    // OnPaint fills the whole grip, so a separate erase of the background would only add flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(owner, ui_ToWindowId(kId), wxDefaultPosition, size);
    Bind(wxEVT_PAINT, &cui_ResizeGrip::OnPaint, this);
}

void cui_ResizeGrip::Draw(ui_Canvas& canvas, const wxColour& background) const {
    cui_FillCanvas(canvas, background);
    gfx_CairoDevice& image = canvas.GetImage();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (m_icon.IsOk()) {
        canvas.DrawImage(m_icon, gfx_Point{0, 0});
        canvas.ResetOverlay();
        return;
    }
    // Three diagonal shadow lines toward the bottom-right corner, each with a light one above.
    const wxColour shadow = ui_GetSystemColour(ui_SysColour::BtnShadow);
    const wxColour light = ui_GetSystemColour(ui_SysColour::BtnHighlight);
    // In a 16 by 16 grip, reach 4 draws the light line from (11,15) to (15,11) and then the shadow
    // from (12,15) to (15,12).
    for (const int reach : {4, 8, 12})
        for (const auto& [colour, k] : {std::pair{light, reach + 1}, std::pair{shadow, reach}}) {
            image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0,
                                    {colour.Red(), colour.Green(), colour.Blue()}});
            image.MoveTo(gfx_Point{width - k, height - 1});
            image.LineTo(gfx_Point{width - 1, height - k});
        }
    canvas.ResetOverlay();
}

void cui_ResizeGrip::OnPaint(wxPaintEvent&) {
    cui_PaintWindow(*this,
                    [this](ui_Canvas& canvas) { Draw(canvas, GetParent()->GetBackgroundColour()); });
}

// cui_ResizeLayout

cui_ResizeLayout::cui_ResizeLayout(wxWindow& owner, std::uint32_t gripIcon,
                                   std::int32_t background)
    : m_owner(owner), m_initial(owner.GetClientSize()),
      m_allowance(2 * (ui_GetSystemMetric(ui_Metric::CxDlgFrame) +
                       ui_GetSystemMetric(ui_Metric::CxBorder)),
                  2 * (ui_GetSystemMetric(ui_Metric::CyDlgFrame) +
                       ui_GetSystemMetric(ui_Metric::CyBorder)) +
                      ui_GetSystemMetric(ui_Metric::CyMenu)),
      m_background(FromColorRef(background)) {
    m_grip = new cui_ResizeGrip(&owner, GripIcon(gripIcon));
    const wxSize grip = m_grip->GetSize();
    // The grip must be in its corner before AddControlByType, which records the present rectangle.
    // With a client area of 400 by 300 and a 16 pixel grip that is (384,284).
    m_grip->Move(m_initial.x - grip.x, m_initial.y - grip.y);
    AddControlByType(cui_ResizeGrip::kId, 1);
    m_grip->Show();
    m_grip->Raise();
    // An owner inside another window gets no minimum size here.
    if (owner.IsTopLevel())
        owner.SetMinClientSize(m_initial);
    ApplyBackground();
    // Bound last, so a size event cannot reach Resize while the layout is still being set up.
    owner.Bind(wxEVT_SIZE, &cui_ResizeLayout::OnSize, this);
}

cui_ResizeLayout::~cui_ResizeLayout() {
    // The handler points at this object, so it has to be unbound before the object goes. The owner
    // must still exist at this point.
    m_owner.Unbind(wxEVT_SIZE, &cui_ResizeLayout::OnSize, this);
    if (m_grip)
        m_grip->Destroy();
}

wxWindow* cui_ResizeLayout::FindControl(std::uint32_t id) const {
    if (id == cui_ResizeGrip::kId)
        return m_grip;
    // Only direct children are searched; a control nested in a panel of the owner is not found.
    for (wxWindow* child : m_owner.GetChildren())
        if (child->GetId() == ui_ToWindowId(id))
            return child;
    return nullptr;
}

const cui_ResizeLayout::Record* cui_ResizeLayout::FindRecord(std::uint32_t id) const {
    // If an id was added twice, the first record is returned. The pointer is into m_records and
    // lasts only until the next AddControl.
    const auto it = std::ranges::find(m_records, id, &Record::id);
    return it == m_records.end() ? nullptr : &*it;
}

bool cui_ResizeLayout::AddControl(std::uint32_t id, int top, int bottom, int left, int right,
                                  std::uint32_t related) {
    wxWindow* control = FindControl(id);
    if (!control)
        return false;
    // The rectangle is taken as belonging to the initial client size, so controls should be added
    // before the owner is resized. Duplicates are not refused: Resize applies both records in
    // order, and the later one decides the final place.
    m_records.push_back(Record{id,
                               cui_Anchors{std::int16_t(top), std::int16_t(bottom),
                                           std::int16_t(left), std::int16_t(right)},
                               related, ToGfx(control->GetRect())});
    return true;
}

bool cui_ResizeLayout::AddControlByType(std::uint32_t id, int preset, std::uint32_t related) {
    const cui_Anchors anchors = cui_AnchorPreset(preset);
    return AddControl(id, anchors.top, anchors.bottom, anchors.left, anchors.right, related);
}

void cui_ResizeLayout::Resize(int width, int height) {
    // Negative when the window is smaller than at the start. From 400 by 300 to 500 by 360 gives
    // dx 100 and dy 60.
    const int dx = width - m_initial.x;
    const int dy = height - m_initial.y;
    for (const Record& record : m_records) {
        wxWindow* control = FindControl(record.id);
        // A control destroyed since it was added is passed over; its record stays.
        if (!control)
            continue;
        gfx_Rect placed = cui_AnchorRect(record.initial, record.anchors, dx, dy);
        if (record.related != 0) {
            const Record* related = FindRecord(record.related);
            if (!related)
                continue; // the control keeps where it is
            // Worked out from the related control's record and not its live position, so the order
            // of registration does not matter. A relation of the related control itself is not
            // followed. If its left edge goes from 50 to 80, a control spanning 10 to 40 moves to
            // 40 to 70.
            const gfx_Rect moved = cui_AnchorRect(related->initial, related->anchors, dx, dy);
            const int shiftX = moved.left - related->initial.left;
            const int shiftY = moved.top - related->initial.top;
            placed = gfx_Rect{record.initial.left + shiftX, record.initial.top + shiftY,
                              record.initial.right + shiftX, record.initial.bottom + shiftY};
        }
        control->SetSize(ToWx(placed));
    }
    m_owner.Refresh();
    m_owner.Update();
}

void cui_ResizeLayout::GetMinMaxInfo(wxSize& minimumTrackSize) const {
    // IncTo raises each dimension separately and never lowers one. With an initial size of 400 by
    // 300 and an allowance of 16 by 30, a passed 450 by 200 becomes 450 by 330.
    minimumTrackSize.IncTo(m_initial + m_allowance);
}

void cui_ResizeLayout::AdjustFrameAllowance(int dx, int dy) {
    // Adds to the allowance computed in the constructor, so repeated calls accumulate.
    m_allowance += wxSize(dx, dy);
}

void cui_ResizeLayout::SetBackgroundColor(std::int32_t color) {
    m_background = FromColorRef(color);
    ApplyBackground();
    m_owner.Refresh();
}

wxColour cui_ResizeLayout::CtlColor(cui_CtlColorKind kind) const {
    if (kind == cui_CtlColorKind::Dialog || kind == cui_CtlColorKind::Static)
        return m_background;
    return wxNullColour;
}

// The toolkit has no per-paint background request: the owner and its statics take the colour.
void cui_ResizeLayout::ApplyBackground() {
    m_owner.SetBackgroundColour(CtlColor(cui_CtlColorKind::Dialog));
    // Reaches the statics that exist now; one created later keeps its own colour until the next
    // call.
    for (wxWindow* child : m_owner.GetChildren())
        if (IsStatic(child))
            child->SetBackgroundColour(CtlColor(cui_CtlColorKind::Static));
    // The grip paints with its parent's background colour, so it has to be redrawn when that
    // changes.
    m_grip->Refresh();
}

void cui_ResizeLayout::OnSize(wxSizeEvent& event) {
    // The event carries the size of the whole window, while m_initial is a client size, so the
    // client size is asked for here.
    const wxSize client = m_owner.GetClientSize();
    Resize(client.x, client.y);
    event.Skip();
}
