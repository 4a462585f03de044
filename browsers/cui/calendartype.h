// The calendar dates dialog: a month calendar on which the user picks a day, a run of whole
// weeks, a month or the starting month of a calendar project.
#pragma once

#include "core/typ/datetime.h"
#include "platform/ui/dialog.h"

#include <wx/cursor.h>

class wxCalendarEvent;
class wxGenericCalendarCtrl;

// Kinds: 0 day, 1 weeks, 2 and 4 month, 3 and 5 starting month, 6 none. While the dialog lives
// the parent shows the arrow cursor; its previous cursor comes back when the dialog goes.
class cui_CalendarType : public ui_Dialog {
public:
    static constexpr int kMaxWeekDays = 42; // six weeks

    cui_CalendarType(int kind, wxWindow* parent);
    ~cui_CalendarType() override;

    // Both dates are today after construction; set them before DoModal.
    void SetDates(const typ_DateTime& first, const typ_DateTime& last);
    // Builds the window from its template on the first call and runs it; 1 is OK.
    int DoModal();
    // Builds the window and sets the calendar up for the kind without showing it.
    bool Build();

    const typ_DateTime& GetFirstDate() const { return m_first; }
    const typ_DateTime& GetLastDate() const { return m_last; }
    int GetKind() const { return m_kind; }
    // The kind's title string id.
    static std::uint32_t TitleStringId(int kind);

    // The selection as a click on the calendar makes it: in the weeks kind the day's week, or
    // with extend the run from the first selected week to the day's week; elsewhere the day.
    void SelectDay(const typ_DateTime& day, bool extend = false);
    // The calendar's selection: in the weeks kind widened to whole weeks and cut at six weeks.
    void SetSelection(const typ_DateTime& first, const typ_DateTime& last);
    const typ_DateTime& GetSelectionStart() const { return m_selFirst; }
    const typ_DateTime& GetSelectionEnd() const { return m_selLast; }
    wxGenericCalendarCtrl* GetCalendar() const { return m_calendar; }
    wxRect GetFullRect() const { return m_full; }
    wxRect GetNarrowRect() const { return m_narrow; }

private:
    void OnSelected(wxCalendarEvent& event);
    void OnPageChanged(wxCalendarEvent& event);
    void ShowSelection();
    void OnOk();

    int m_kind;
    wxWindow* m_owner;
    wxCursor m_previousCursor;
    typ_DateTime m_first;
    typ_DateTime m_last;
    typ_DateTime m_selFirst;
    typ_DateTime m_selLast;
    wxGenericCalendarCtrl* m_calendar = nullptr;
    wxRect m_full;
    wxRect m_narrow;
};
