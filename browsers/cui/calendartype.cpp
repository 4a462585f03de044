/*
 * Runs a modal month calendar in which the user picks one day or, for one kind, a run of whole
 * weeks. The caller sets the dates and calls DoModal, which builds the controls on first use.
 * Clicks pass through SelectDay to SetSelection, which orders and widens the range and has
 * ShowSelection paint it. The pending range stays apart from the result dates until OK copies it
 * over, so cancelling leaves those as they were.
 */
#include "browsers/cui/calendartype.h"

#include "core/typ/loadstring.h"
#include "platform/os/codepage.h"
#include "platform/res/resource.h"
#include "platform/ui/command.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/utils.h>

#include <utility>

namespace {

constexpr std::uint32_t kTemplate = 4188;
constexpr std::uint32_t kCalendar = 5644;
constexpr std::uint32_t kFirstTitle = 4114;
constexpr int kOk = 1;
constexpr int kCancel = 2;
// The one kind that selects whole weeks; every other value picks a single day.
constexpr int kWeeks = 1;

wxDateTime ToWx(const typ_DateTime& date) {
    // wxDateTime counts months from 0 and typ_DateTime from 1, so March goes from 3 to 2 here and
    // back again in FromWx.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                      static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
}

typ_DateTime FromWx(const wxDateTime& date) {
    typ_DateTime out;
    out.SetFromCalendarDate(
        std::chrono::year_month_day{std::chrono::year(date.GetYear()),
                                    std::chrono::month(static_cast<unsigned>(date.GetMonth()) + 1),
                                    std::chrono::day(date.GetDay())});
    return out;
}

typ_DateTime AddDays(const typ_DateTime& date, int days) {
    return typ_DateTime(date.GetOleDate() + std::chrono::days(days));
}

// The dialog's own control class: the generic calendar, which shows a range through its days'
// attributes (the native one selects single days only).
void RegisterCalendarClass() {
    // The static initialiser makes the registration run once per process, however many dialogs are
    // built.
    static const bool registered = [] {
        ui_Dialog::RegisterControlClass("month calendar", [](wxWindow* parent,
                                                             const res_DialogControl& control,
                                                             const wxRect& at) {
            // The grid's rows start where the widened weeks start (Monday 0, Sunday 6).
            const int first = typ_DateTime().GetFirstDayOfWeek();
            const long weekStart = first == 0 ? wxCAL_MONDAY_FIRST : wxCAL_SUNDAY_FIRST;
            return new wxGenericCalendarCtrl(
                parent, ui_ToWindowId(control.id), wxDefaultDateTime, at.GetPosition(),
                at.GetSize(), weekStart | wxCAL_SHOW_HOLIDAYS | wxCAL_SEQUENTIAL_MONTH_SELECTION);
        });
        return true;
    }();
    (void)registered;
}

} // namespace

cui_CalendarType::cui_CalendarType(int kind, wxWindow* parent) : m_kind(kind), m_owner(parent) {
    m_first.SetToday();
    m_last = m_first;
    m_selFirst = m_first;
    m_selLast = m_first;
    if (m_owner) {
        // The owner's cursor is kept here so that the destructor can put it back; the owner must
        // therefore outlive this object.
        m_previousCursor = m_owner->GetCursor();
        m_owner->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
}

cui_CalendarType::~cui_CalendarType() {
    if (m_owner)
        m_owner->SetCursor(m_previousCursor);
}

std::uint32_t cui_CalendarType::TitleStringId(int kind) {
    // Kinds below 4 are shifted by two: kind 1 gives 4114 + 1 + 2 = 4117, kind 4 gives 4118.
    return static_cast<std::uint32_t>(kFirstTitle + kind + (kind < 4 ? 2 : 0));
}

void cui_CalendarType::SetDates(const typ_DateTime& first, const typ_DateTime& last) {
    m_first = first;
    m_last = last;
}

int cui_CalendarType::DoModal() {
    // A failed build is reported as a cancel, so callers need no separate error path.
    if (!m_calendar && !Build())
        return kCancel;
    return ShowModal();
}

bool cui_CalendarType::Build() {
    // Must precede Create, which needs the class to make the generic calendar that the cast below
    // expects.
    RegisterCalendarClass();
    if (!Create(m_owner, kTemplate))
        return false;
    m_calendar = dynamic_cast<wxGenericCalendarCtrl*>(GetControl(kCalendar));
    if (!m_calendar)
        return false;
    SetCursor(wxCursor(wxCURSOR_ARROW));
    m_full = m_calendar->GetRect();
    // The middle half, for single days. Subtracting the truncated quarter twice keeps it centred:
    // a width of 203 starts 50 in and is 103 wide.
    m_narrow = wxRect(m_full.GetLeft() + m_full.GetWidth() / 4, m_full.GetTop(),
                      m_full.GetWidth() - 2 * (m_full.GetWidth() / 4), m_full.GetHeight());
    if (m_kind == kWeeks)
        SetSelection(m_first, m_last);
    else {
        m_calendar->SetSize(m_narrow);
        SetSelection(m_first, m_first);
    }
    typ_String title;
    if (typ_LoadString(title, TitleStringId(m_kind)))
        SetTitle(wxString::FromUTF8(os_Cp1252ToUtf8(title)));
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancel); }, kCancel);
    m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &cui_CalendarType::OnSelected, this);
    m_calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, &cui_CalendarType::OnPageChanged, this);
    Centre();
    Raise();
    return true;
}

void cui_CalendarType::SetSelection(const typ_DateTime& first, const typ_DateTime& last) {
    typ_DateTime from = first;
    typ_DateTime to = m_kind == kWeeks ? last : first;
    // Ordering comes before widening, so that the earlier day moves back to its week's start and
    // the later one forward to its week's end.
    if (to.DaysBetween(from) < 0)
        std::swap(from, to);
    if (m_kind == kWeeks) {
        from.MoveToWeekStart();
        to.MoveToWeekEnd();
        // Both ends count, so the longest range ends kMaxWeekDays - 1 days after its start; the
        // excess is cut from the end.
        if (to.DaysBetween(from) >= kMaxWeekDays)
            to = AddDays(from, kMaxWeekDays - 1);
    }
    m_selFirst = from;
    m_selLast = to;
    ShowSelection();
}

void cui_CalendarType::SelectDay(const typ_DateTime& day, bool extend) {
    // Extending runs from the start of the current selection; a day before that start becomes the
    // new start after the swap.
    if (m_kind == kWeeks && extend)
        SetSelection(m_selFirst, day);
    else
        SetSelection(day, day);
}

void cui_CalendarType::OnSelected(wxCalendarEvent& event) {
    // The calendar event carries no modifier keys, so Shift is read from the keyboard state.
    SelectDay(FromWx(event.GetDate()), wxGetKeyState(WXK_SHIFT));
}

void cui_CalendarType::OnPageChanged(wxCalendarEvent& event) {
    event.Skip();
    // Attributes belong to day numbers, not dates, so the old month's highlights would otherwise
    // show on the new page.
    ShowSelection();
}

// The days of the shown month inside the selection are drawn highlighted.
void cui_CalendarType::ShowSelection() {
    if (!m_calendar)
        return;
    const wxDateTime shown = m_calendar->GetDate();
    // The weeks kind leaves a valid shown month alone, so that paging doesn't jump back to the
    // selection.
    if (!shown.IsValid() || (m_kind != kWeeks && !ToWx(m_selFirst).IsSameDate(shown)))
        m_calendar->SetDate(ToWx(m_selFirst));
    // Read again, since SetDate may have changed the month.
    const wxDateTime month = m_calendar->GetDate();
    const int days = wxDateTime::GetNumberOfDays(month.GetMonth(), month.GetYear());
    for (int day = 1; day <= days; ++day) {
        const typ_DateTime date = FromWx(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day),
                                                    month.GetMonth(), month.GetYear()));
        const bool inside = m_kind == kWeeks && date.DaysBetween(m_selFirst) >= 0 &&
                            m_selLast.DaysBetween(date) >= 0;
        // The calendar takes ownership of the attribute and frees it when it is replaced or reset.
        if (inside)
            m_calendar->SetAttr(static_cast<size_t>(day),
                                new wxCalendarDateAttr(*wxWHITE, wxColour(0, 0, 128)));
        else
            m_calendar->ResetAttr(static_cast<size_t>(day));
    }
    m_calendar->Refresh();
}

void cui_CalendarType::OnOk() {
    m_first = m_selFirst;
    m_last = m_kind == kWeeks ? m_selLast : m_selFirst;
    EndModal(kOk);
}
