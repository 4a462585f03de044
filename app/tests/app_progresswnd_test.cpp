// The progress window of long operations: its title, position, cancelling and the event pump,
// on the display inside the running program.
#include "app/app/progresswnd.h"

#include "core/aim/seam.h"
#include "core/reg/profiles.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

wxWindow* MainWindow() {
    return wxTheApp->GetTopWindow();
}

// Runs body inside a running event loop, from a timer as the program runs its operations from
// input (work queued for idle time could not pump: the idle source does not run nested); answers
// the loop's exit code, 0 when body did not ask for one.
int RunInLoop(const std::function<void(wxEventLoopBase&)>& body) {
    wxGUIEventLoop loop;
    wxTimer timer;
    // Set only after body has returned, so the check after Run() fails if the loop ended without
    // the timer having run body to its end.
    bool exitAsked = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        body(loop);
        exitAsked = true;
        // Body may already have ended the loop with a code of its own; Exit() is meant for a
        // running loop, and a second call could replace that code with 0.
        if (loop.IsRunning())
            loop.Exit(0);
    });
    // Started before Run(), but the event is delivered only once the loop dispatches, so body
    // finds the loop running.
    timer.StartOnce(1);
    const int code = loop.Run();
    EXPECT_TRUE(exitAsked);
    return code;
}

// The key is queued, not processed on the spot, so it takes effect only when something pumps
// events. wxQueueEvent takes ownership of the heap event, which must not be deleted or used
// afterwards.
void QueueEscape(wxWindow& window) {
    auto* key = new wxKeyEvent(wxEVT_KEY_DOWN);
    key->m_keyCode = WXK_ESCAPE;
    key->SetEventObject(&window);
    wxQueueEvent(window.GetEventHandler(), key);
}

// Carries the button's id and the button as its source, as a real click does, so handlers bound by
// id or on a parent window find it. It waits in the queue until the next pump.
void QueueStopClick(CProgressWnd& progress) {
    wxButton* stop = progress.GetCancelButton();
    auto* click = new wxCommandEvent(wxEVT_BUTTON, stop->GetId());
    click->SetEventObject(stop);
    wxQueueEvent(stop->GetEventHandler(), click);
}

std::string Title(const CProgressWnd& progress) {
    return progress.GetWindow()->GetTitle().utf8_string();
}

TEST(AppProgressWnd, TheTitleShowsTheWholePercentageFromTheLowerBound) {
    // The percentage is the distance from the lower bound over the range, cut and not rounded: 1
    // of 40 is 2.5 and shows 2, 3 of 40 is 7.5 and shows 7. Position 25 in 10..20 is held to the
    // upper bound and shows 100.
    const struct {
        std::int32_t lower, upper, position;
        const char* title;
    } cases[] = {
        {0, 40, 1, "Progress [2%]"},
        {0, 40, 2, "Progress [5%]"},
        {0, 40, 3, "Progress [7%]"},
        {10, 20, 15, "Progress [50%]"},
        {10, 20, 25, "Progress [100%]"},
        {10, 20, 5, "Progress"},  // held to 0, the percentage already shown
        {20, 20, 20, "Progress"}, // an empty range shows 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lower) + ".." + std::to_string(c.upper) + " at " +
                     std::to_string(c.position));
        // A new window for each case, so each starts with 0 as the percentage shown; the two rows
        // without a suffix depend on that.
        CProgressWnd progress(nullptr, "Progress", false);
        ASSERT_NE(progress.GetWindow(), nullptr);
        progress.SetProgressRange(c.lower, c.upper, 1);
        progress.SetProgressPos(c.position);
        EXPECT_EQ(Title(progress), c.title);
    }
}

TEST(AppProgressWnd, TheTitleChangesOnlyWithThePercentageAndStepsGoOnFromThePosition) {
    CProgressWnd progress(nullptr, "Adding pages", true);
    progress.SetProgressRange(0, 40, 1);
    // The answer is the position before the call, here the 0 of a new window.
    EXPECT_EQ(progress.SetProgressPos(1), 0);
    EXPECT_EQ(Title(progress), "Adding pages [2%]");
    // A title set behind the object's back: it survives only if the next call leaves the title
    // alone.
    progress.GetWindow()->SetTitle("mark");
    progress.SetProgressPos(1);
    EXPECT_EQ(Title(progress), "mark") << "same percentage";
    // Also answers the old position, 1, and moves on by the step of 1 to 2, which is 5% of 40.
    EXPECT_EQ(progress.Advance(), 1);
    EXPECT_EQ(Title(progress), "Adding pages [5%]");
    EXPECT_EQ(progress.GetProgressBar()->GetValue(), 2);

    int steps = 0;
    // Installed only now, so the earlier Advance is not counted; the two below make exactly 2.
    const aim_SeamGuard hook{CProgressWnd::SetStepHook, [&](CProgressWnd&) { ++steps; }};
    // A new range keeps the position at 2 and changes the step to 10. The two steps go 2 to 12 to
    // 22, and 22 of 40 is 55%.
    progress.SetProgressRange(0, 40, 10);
    EXPECT_EQ(progress.Advance(), 2);
    EXPECT_EQ(progress.Advance(), 12);
    EXPECT_EQ(Title(progress), "Adding pages [55%]");
    EXPECT_EQ(steps, 2);
}

TEST(AppProgressWnd, AMessageIsFilledAndCutTo511Characters) {
    CProgressWnd progress(nullptr, "Progress", false);
    EXPECT_TRUE(progress.SetMessage("Page %d of %d", {3, 12}));
    EXPECT_EQ(progress.GetTextControl()->GetLabel(), "Page 3 of 12");
    EXPECT_TRUE(progress.SetMessage("%s", {std::string(600, 'x')}));
    EXPECT_EQ(progress.GetTextControl()->GetLabel(), wxString(511, 'x'));

    // Built without arguments, the object has no window. Calls on it must still return: false for
    // a message, 0 for a step.
    CProgressWnd none;
    EXPECT_FALSE(none.SetMessage("no window"));
    EXPECT_EQ(none.Advance(), 0);
}

// Fixes the screen size the program sees at 1280 by 1024, so the saved sizes compare the same on
// every display; the destructor passes wxDefaultSize so the fixed size does not stay for later
// tests.
class AppProgressWndPlace : public ::testing::Test {
protected:
    AppProgressWndPlace() { ui_SetScreenSizeForTests(wxSize(1280, 1024)); }
    ~AppProgressWndPlace() override { ui_SetScreenSizeForTests(wxDefaultSize); }
};

TEST_F(AppProgressWndPlace, ASavedPlaceIsKeptOnlyForTheSameScreenSize) {
    // Both dimensions must match: 1280 by 768 has the right width and still opens at the default
    // (14, 14), as does a saved size of 0 by 0.
    const struct {
        prf_Size savedOn;
        wxPoint opensAt;
    } cases[] = {
        {{1280, 1024}, {300, 200}},
        {{1024, 768}, {14, 14}},
        {{1280, 768}, {14, 14}},
        {{0, 0}, {14, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.savedOn.cx) + "x" + std::to_string(c.savedOn.cy));
        // Written again for each row, because the window of the row before saves its own place and
        // screen size when it is destroyed.
        ASSERT_TRUE(prf_SetProgressWindowPosition({300, 200}));
        ASSERT_TRUE(prf_SetProgressWindowScreenSize(c.savedOn));
        CProgressWnd progress(nullptr, "Progress", false);
        EXPECT_EQ(progress.GetWindow()->GetPosition(), c.opensAt);
    }
}

TEST_F(AppProgressWndPlace, ThePlaceAndTheScreenSizeAreSavedWhenTheWindowGoes) {
    {
        CProgressWnd progress(nullptr, "Progress", false);
        progress.GetWindow()->Move(120, 90);
    }
    prf_Point place;
    prf_Size screen;
    prf_GetProgressWindowPosition(place);
    prf_GetProgressWindowScreenSize(screen);
    EXPECT_EQ(place, (prf_Point{120, 90}));
    EXPECT_EQ(screen, (prf_Size{1280, 1024}));
}

TEST(AppProgressWnd, EscapeCancelsOnlyWhenAskedAndStopAlways) {
    const struct {
        const char* name;
        bool cancelOnEscape;
        bool stop; // a click on Stop, else Escape
        bool cancelled;
    } cases[] = {
        {"Escape, not asked", false, false, false},
        {"Escape, asked", true, false, true},
        {"Stop, not asked", false, true, true},
        {"Stop, asked", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CProgressWnd progress(nullptr, "Progress", false);
        RunInLoop([&](wxEventLoopBase&) {
            // The event is queued first and PumpMessages then hands it over, from inside a running
            // loop as in a real operation. Cancelling is therefore noticed only when the operation
            // pumps.
            if (c.stop)
                QueueStopClick(progress);
            else
                QueueEscape(*progress.GetWindow());
            progress.PumpMessages(c.cancelOnEscape);
        });
        EXPECT_EQ(progress.IsCancelled(), c.cancelled);
        ASSERT_NE(progress.GetWindow(), nullptr) << "a window that is not modal stays";
        // Without the modal state a cancel only hides the window; the object still holds it.
        EXPECT_EQ(progress.GetWindow()->IsShown(), !c.cancelled);
    }
}

TEST(AppProgressWnd, StopEndsTheModalStateAndTheMainWindowComesBack) {
    ASSERT_NE(MainWindow(), nullptr);
    CProgressWnd progress;
    // RunModal makes the window and returns at once: modal here means that the main window is
    // disabled, and the caller goes on with its work and pumps for itself.
    ASSERT_TRUE(progress.RunModal());
    ASSERT_NE(progress.GetWindow(), nullptr);
    EXPECT_EQ(Title(progress), "Progress");
    EXPECT_FALSE(MainWindow()->IsEnabled());
    RunInLoop([&](wxEventLoopBase&) {
        QueueStopClick(progress);
        // Passing false leaves Escape without effect, but Stop still cancels.
        progress.PumpMessages(false);
    });
    EXPECT_TRUE(progress.IsCancelled());
    EXPECT_FALSE(progress.IsModal());
    EXPECT_EQ(progress.GetWindow(), nullptr) << "closing a modal window destroys it";
    EXPECT_TRUE(MainWindow()->IsEnabled());
}

TEST(AppProgressWnd, TheMainWindowIsEnabledAgainWhenAStepThrows) {
    ASSERT_NE(MainWindow(), nullptr);
    try {
        // Declared inside the try block, so unwinding destroys it before the handler runs. Nothing
        // here ends the modal state by hand; the destructor alone has to enable the main window.
        CProgressWnd progress;
        ASSERT_TRUE(progress.RunModal());
        EXPECT_FALSE(MainWindow()->IsEnabled());
        throw std::runtime_error("a failing step");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(MainWindow()->IsEnabled());
}

TEST(AppProgressWnd, AQuitRequestEndsThePumpingAndTheLoopStillEnds) {
    CProgressWnd progress(nullptr, "Progress", false);
    wxGUIEventLoop loop;
    wxTimer step;
    step.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        loop.ScheduleExit(3); // the program is asked to quit between two steps
        // Queued after the quit request and pumped with Escape allowed, so a pump that went on
        // dispatching would cancel the window and fail the check below.
        QueueEscape(*progress.GetWindow());
        progress.PumpMessages(true);
        EXPECT_FALSE(progress.IsCancelled()) << "nothing was handed over after the request";
    });
    step.StartOnce(1);
    EXPECT_EQ(loop.Run(), 3) << "the request stayed with the loop, which ended";
    // Runs while progress still exists, so the key left in the queue is handled here and not in a
    // later test.
    wxTheApp->ProcessPendingEvents(); // the Escape left over
}

} // namespace
