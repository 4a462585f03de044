/*
 * Tracks a button's state, area and enabled flag and reports changes by raising events. Mouse
 * input goes to an exchangeable behaviour, which answers by calling back into the button; the
 * two-state one turns press, move and release into states 1 and 0 and a click. The bitmap button
 * draws the picture stored for the current state.
 */
#include "view/vcw/button.h"

#include "core/rta/rendertarget.h"
#include "platform/gfx/devicecontext.h"
#include "platform/imaging/codec.h"
#include "platform/res/module.h"

trkr_Button::trkr_Button(std::int32_t id, const doc_RectF& rect) : m_id(id), m_rect(rect) {}

trkr_Button::~trkr_Button() {
    // Lets listeners of a still enabled button clear its area. Derived parts are already destroyed
    // when these events arrive.
    SetEnabled(false);
}

void trkr_Button::SetState(std::int32_t state) {
    if (state == m_state)
        return;
    const std::int32_t previous = m_state;
    m_state = state;
    // Raised after the change, so a listener gets the old state as argument and the new one from
    // the button.
    Raise<StateChange>(previous);
    if (m_enabled)
        Raise<DrawRequest>();
}

void trkr_Button::SetRect(const doc_RectF& rect) {
    if (rect == m_rect)
        return;
    const doc_RectF old = m_rect;
    if (m_enabled) {
        // Raised before m_rect changes: the argument is the new area, while the button still
        // reports the old one.
        Raise<RectChanged>(rect);
        Raise<Invalidate>(old);
    }
    m_rect = rect;
}

void trkr_Button::SetBehavior(std::unique_ptr<trkr_ButtonBehavior> behavior) {
    m_behavior = std::move(behavior);
}

void trkr_Button::SetEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    Raise<ButtonEnabledState>(on);
    Raise<Invalidate>(m_rect);
}

bool trkr_Button::HitTest(Point2<std::int32_t> p) const {
    // All four edges count as inside, so a button from 0 to 10 is hit at 10 as well.
    return p.x >= m_rect.left && p.x <= m_rect.right && p.y >= m_rect.top && p.y <= m_rect.bottom;
}

bool trkr_Button::OnMouseMove(Point2<std::int32_t> point) {
    return m_behavior && m_behavior->OnMouseMove(*this, point);
}

bool trkr_Button::OnLButtonDown(Point2<std::int32_t> point) {
    return m_behavior && m_behavior->OnLButtonDown(*this, point);
}

bool trkr_Button::OnLButtonUp(Point2<std::int32_t> point) {
    return m_behavior && m_behavior->OnLButtonUp(*this, point);
}

bool trkr_Button::OnRButtonDown(Point2<std::int32_t> point) {
    return m_behavior && m_behavior->OnRButtonDown(*this, point);
}

bool trkr_Button::OnRButtonUp(Point2<std::int32_t> point) {
    return m_behavior && m_behavior->OnRButtonUp(*this, point);
}

void trkr_Button::RaiseClick() {
    Raise<Click>();
}

bool trkr_BitmapButton::LoadStateBitmap(std::int32_t state, std::uint32_t bitmapId) {
    const res_Image* image = res_FindBitmap(bitmapId);
    if (!image)
        return false;
    imk_Bitmap bitmap = imk_Decode(image->png);
    // A missing or undecodable picture leaves the state's earlier bitmap untouched.
    if (bitmap.IsEmpty())
        return false;
    m_bitmaps[state] = std::move(bitmap);
    return true;
}

void trkr_BitmapButton::Draw(rta_RenderTarget& target) {
    const auto found = m_bitmaps.find(GetState());
    gfx_DeviceContext* dc = target.GetDC();
    if (!IsEnabled() || found == m_bitmaps.end() || !dc)
        return;
    const imk_Bitmap& bitmap = found->second;
    const doc_RectF& r = GetRect();
    // The view borrows the pixels held in m_bitmaps, at four bytes each with no padding between
    // rows.
    const gfx_PixelView view{bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                             bitmap.Pixels().data()};
    dc->StretchBitmap({static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top)},
                      static_cast<std::int32_t>(r.right - r.left),
                      static_cast<std::int32_t>(r.bottom - r.top), view, gfx_BlitOp::SrcCopy);
}

bool trkr_2StateButtonBehavior::OnLButtonDown(trkr_Button& button, Point2<std::int32_t> point) {
    if (!button.HitTest(point))
        return false;
    button.SetTracking(true);
    button.SetState(1);
    return true;
}

bool trkr_2StateButtonBehavior::OnMouseMove(trkr_Button& button, Point2<std::int32_t> point) {
    if (button.IsTracking())
        button.SetState(button.HitTest(point) ? 1 : 0);
    return false;
}

bool trkr_2StateButtonBehavior::OnLButtonUp(trkr_Button& button, Point2<std::int32_t> point) {
    if (!button.IsTracking())
        return false;
    button.SetState(0);
    if (button.HitTest(point))
        button.RaiseClick();
    button.SetTracking(false);
    return false;
}
