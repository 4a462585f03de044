// The calendar dates dialog on the display: titles, whole weeks in two locales, the six-week
// limit, single days and the cursor.
#include "browsers/cui/calendartype.h"
#include "browsers/tests/modaltest.h"
#include "platform/os/codepage.h"
#include "platform/ui/screenshot.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <wx/calctrl.h>
#include <wx/frame.h>
#include <wx/generic/calctrlg.h>

#include <chrono>

namespace {

using namespace browserstest;
using namespace std::chrono;

// Months count from 1 here, so Date(2026, 12, 16) is 16 December. The value passes through
// sys_days, a plain day count with no time of day.
typ_DateTime Date(int y, unsigned m, unsigned d) {
    return typ_DateTime(sys_days(year(y) / month(m) / day(d)));
}

// Numbers are written without leading zeros: 1 February 2026 reads "2026-2-1", and expected
// strings must be spelled the same way.
std::string Text(const typ_DateTime& date) {
    return std::to_string(date.GetYear()) + "-" + std::to_string(date.GetMonth()) + "-" +
           std::to_string(date.GetDay());
}

// The user's click on a day, as the calendar reports it.
void Click(cui_CalendarType& dialog, const typ_DateTime& date) {
    wxGenericCalendarCtrl* calendar = dialog.GetCalendar();
    // wxDateTime counts months from 0 while typ_DateTime counts from 1, so December goes in as 12
    // and comes out as 11.
    const wxDateTime when(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                          static_cast<wxDateTime::Month>(date.GetMonth() - 1), date.GetYear());
    // Setting the date in code raises no selection event, so the event of a real click is built by
    // hand and sent once the calendar stands on the new day. ProcessWindowEvent runs the handlers
    // before it returns, so callers may read the selection straight after Click.
    calendar->SetDate(when);
    wxCalendarEvent event(calendar, when, wxEVT_CALENDAR_SEL_CHANGED);
    calendar->ProcessWindowEvent(event);
}

// Kinds 2 and 4 share a title, as do 3 and 5; kind 6 shows what a number without a title of its
// own gives.
TEST(CuiCalendarType, EachKindHasItsTitle) {
    const struct {
        int kind;
        const char* title;
    } cases[] = {
        {0, "Select the day to include on the calendar."},
        {1, "Select the weeks to include on the calendar."},
        {2, "Select the month to include on the calendar."},
        {3, "Select the starting month for the calendar."},
        {4, "Select the month to include on the calendar."},
        {5, "Select the starting month for the calendar."},
        {6, "None"},
    };
    for (const auto& c : cases) {
        cui_CalendarType dialog(c.kind, nullptr);
        ASSERT_TRUE(dialog.Build());
        EXPECT_EQ(dialog.GetTitle().utf8_string(), c.title) << c.kind;
    }
}

TEST(CuiCalendarType, AWednesdaySelectsItsWholeWeekFromTheLocalesFirstDay) {
    const struct {
        const os_LocaleInfo& locale;
        const char* first;
        const char* last;
    } cases[] = {
        {testdata::EnglishLocale(), "2026-12-13", "2026-12-19"}, // Sunday to Saturday
        {testdata::GermanLocale(), "2026-12-14", "2026-12-20"},  // Monday to Sunday
    };
    for (const auto& c : cases) {
        // Declared before the dialog, so the locale is in force while the dialog is built and
        // used, and the scope ends after it.
        testdata::LocaleScope scope(c.locale);
        cui_CalendarType dialog(1, nullptr);
        // Read while the dialog is up and compared after it closes, which separates the widening
        // done by the click from the dates that OK hands over.
        std::string shownFirst, shownLast;
        const int result = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                Click(dialog, Date(2026, 12, 16));
                shownFirst = Text(dialog.GetSelectionStart());
                shownLast = Text(dialog.GetSelectionEnd());
                if (c.locale.name == testdata::EnglishLocale().name) {
                    EXPECT_TRUE(ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/calendar_weeks.png",
                                                  &dialog));
                }
                Press(dialog, 1);
            });
        EXPECT_EQ(result, 1);
        // Widened at once, and OK gives the widened pair.
        EXPECT_EQ(shownFirst, c.first);
        EXPECT_EQ(shownLast, c.last);
        EXPECT_EQ(Text(dialog.GetFirstDate()), c.first);
        EXPECT_EQ(Text(dialog.GetLastDate()), c.last);
        // The weeks kind fills the full rectangle, unlike the single-day kinds, which use its
        // middle half.
        EXPECT_EQ(dialog.GetCalendar()->GetSize(), dialog.GetFullRect().GetSize());
    }
}

// Six whole weeks are 42 days with both ends counted. From 13 December 2026 there are 18 days to
// the 31st and 23 more to 23 January 2027: 41 steps, 42 days.
TEST(CuiCalendarType, SixWeeksIsTheMost) {
    testdata::LocaleScope scope;
    const struct {
        typ_DateTime first, last;
        const char* from;
        const char* to;
    } cases[] = {
        // Set by the caller, far too long: cut at the sixth week's end.
        {Date(2026, 12, 16), Date(2027, 3, 10), "2026-12-13", "2027-1-23"},
        // Exactly six weeks stays; a reversed pair is put in order.
        {Date(2027, 1, 23), Date(2026, 12, 13), "2026-12-13", "2027-1-23"},
        {Date(2026, 2, 1), Date(2026, 2, 1), "2026-2-1", "2026-2-7"},
    };
    for (const auto& c : cases) {
        cui_CalendarType dialog(1, nullptr);
        dialog.SetDates(c.first, c.last);
        ASSERT_TRUE(dialog.Build());
        EXPECT_EQ(Text(dialog.GetSelectionStart()), c.from);
        EXPECT_EQ(Text(dialog.GetSelectionEnd()), c.to);
        // DaysBetween counts the steps between two dates, so 1 is added to count both ends.
        EXPECT_LE(dialog.GetSelectionEnd().DaysBetween(dialog.GetSelectionStart()) + 1,
                  cui_CalendarType::kMaxWeekDays);
    }
    // Extending a selection by a later day's week stops at six weeks too.
    cui_CalendarType dialog(1, nullptr);
    dialog.SetDates(Date(2026, 12, 16), Date(2026, 12, 16));
    ASSERT_TRUE(dialog.Build());
    // Passing true extends the selection instead of starting a new one. 30 December lies in the
    // week from 27 December to 2 January, so three weeks are selected now.
    dialog.SelectDay(Date(2026, 12, 30), true);
    EXPECT_EQ(Text(dialog.GetSelectionEnd()), "2027-1-2");
    // The limit cuts the end and leaves the start where it was.
    dialog.SelectDay(Date(2027, 6, 1), true);
    EXPECT_EQ(Text(dialog.GetSelectionStart()), "2026-12-13");
    EXPECT_EQ(Text(dialog.GetSelectionEnd()), "2027-1-23");
}

TEST(CuiCalendarType, SingleDayKindsGiveOneDateOnTheNarrowedCalendar) {
    testdata::LocaleScope scope;
    for (const int kind : {0, 2, 3}) {
        cui_CalendarType dialog(kind, nullptr);
        dialog.SetDates(Date(2026, 12, 16), Date(2026, 12, 30));
        const int result = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                // This day lies outside the span set by the caller, so finding it at both ends
                // shows that the click replaced the whole span.
                Click(dialog, Date(2026, 12, 9));
                Press(dialog, 1);
            });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Text(dialog.GetFirstDate()), "2026-12-9") << kind;
        EXPECT_EQ(Text(dialog.GetLastDate()), "2026-12-9") << kind;
        const wxRect full = dialog.GetFullRect();
        // The quarter is rounded down and taken off both sides, so spare pixels stay in the
        // middle: a width of 403 gives 403 - 2 * 100 = 203.
        EXPECT_EQ(dialog.GetNarrowRect(), wxRect(full.x + full.width / 4, full.y,
                                                 full.width - 2 * (full.width / 4), full.height));
        // The calendar keeps the height it needs; it stands in the middle half of the width.
        const wxRect shown = dialog.GetCalendar()->GetRect();
        EXPECT_EQ(shown.GetLeft(), dialog.GetNarrowRect().GetLeft());
        EXPECT_EQ(shown.GetWidth(), dialog.GetNarrowRect().GetWidth());
    }
    // Without a click the first date stands for both.
    cui_CalendarType dialog(0, nullptr);
    dialog.SetDates(Date(2026, 12, 16), Date(2026, 12, 30));
    const int result = RunModal(
        dialog, [&] { return dialog.DoModal(); }, [&] { Press(dialog, 1); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Text(dialog.GetLastDate()), "2026-12-16");
}

TEST(CuiCalendarType, ShowsTheArrowWhileOpenAndGivesThePreviousCursorBack) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    const wxCursor cross(wxCURSOR_CROSS);
    frame->SetCursor(cross);
    {
        // The block ends the dialog's life before the last cursor check. The owner's cursor
        // changes in the constructor already, before DoModal.
        cui_CalendarType dialog(0, frame);
        EXPECT_FALSE(frame->GetCursor().IsSameAs(cross));
        EXPECT_TRUE(frame->GetCursor().IsOk());
        // Cancel keeps the dates of the caller.
        dialog.SetDates(Date(2026, 1, 5), Date(2026, 1, 5));
        const int result = RunModal(
            dialog, [&] { return dialog.DoModal(); }, [&] { Press(dialog, 2); });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(Text(dialog.GetFirstDate()), "2026-1-5");
    }
    // IsSameAs compares the shared data behind the two cursors, so this asks for the very cursor
    // set above and not for another cross.
    EXPECT_TRUE(frame->GetCursor().IsSameAs(cross));
    frame->Destroy();
}

} // namespace
