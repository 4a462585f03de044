/*
 * Replays a text script against the running program and turns the first failure into exit code 1.
 * Load fills m_lines, QueueStartDialogs takes the leading dialog lines, and Start posts the first
 * Step; each Step runs one line through RunLine and RunOnce and then posts the next Step, so the
 * event loop turns between lines. Answers to file dialogs and message boxes are queued by earlier
 * lines and handed out by two hooks. Actions inside modal dialogs are queued too and driven by a
 * timer, because a modal dialog holds up the line that opened it. m_next and m_failed tie these
 * paths together: one gives the line number to report, the other stops them.
 */
#include "app/app/script.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/progresswnd.h"
#include "app/app/view.h"
#include "app/cui/buttonst.h"
#include "app/uis/searchpage.h"
#include "editors/cui/thumbnailctrl.h"

#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"

#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"

#include "platform/shell/open.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/pointerdrag.h"
#include "platform/ui/screenshot.h"

namespace {
// The objects on the current layer of the project's first view; -1 without one.
int CountLayerObjects(app_BasicDocument& document) {
    // Each missing link leaves the next pointer null, so a document without a view, context,
    // cursor or current layer gives -1, while an empty layer gives 0.
    auto* view = dynamic_cast<app_BasicView*>(document.GetFirstView());
    auto* context = view ? view->GetViewContext() : nullptr;
    auto* cursor = context ? context->GetCursorManager() : nullptr;
    const auto layer = cursor ? prs_Resolve(cursor->GetCurrent(guid_LayerType)) : nullptr;
    return layer ? layer->GetChildren().GetCount() : -1;
}
// The thumbnail grid of a shown window other than the main frame (the Graphics Grabber's).
CThumbnailCtrl* FindShownThumbnails(wxWindow& window) {
    // The window itself is tested before its children, depth first. A hidden grid does not end the
    // search, since a shown one may still follow.
    if (auto* grid = dynamic_cast<CThumbnailCtrl*>(&window); grid && grid->IsShownOnScreen())
        return grid;
    for (wxWindow* child : window.GetChildren())
        if (CThumbnailCtrl* grid = FindShownThumbnails(*child))
            return grid;
    return nullptr;
}
} // namespace

// Both hooks and the timer handler capture this. What was installed before is kept, so that the
// destructor can put it back.
app_ScriptRunner::app_ScriptRunner(app_BasicApplication& app) : m_app(app) {
    m_previousFileHook = ui_SetFileDialogHook(
        [this](const ui_FileDialogRequest& request) { return AnswerFileDialog(request); });
    m_previousMessageHook = ui_SetMessageBoxHook(
        [this](const ui_MessageBoxRequest& request) { return AnswerMessageBox(request); });
    // The timer runs inside modal dialogs' own event loops too, where the dialog lines act.
    m_dialogTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnDialogTimer(); });
}

app_ScriptRunner::~app_ScriptRunner() {
    // No tick may reach the object while it goes. The hooks capture this, so they have to be
    // replaced before the members they use are destroyed.
    m_dialogTimer.Stop();
    ui_SetFileDialogHook(std::move(m_previousFileHook));
    ui_SetMessageBoxHook(std::move(m_previousMessageHook));
}

bool app_ScriptRunner::Load(const std::string& path) {
    m_path = path;
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the script\n", path.c_str());
        return false;
    }
    // Blank and comment lines are kept, so that an index in m_lines plus one is the line's number
    // in the file, as Fail reports it.
    for (std::string line; std::getline(file, line);)
        m_lines.push_back(line);
    return true;
}

// Leaves m_next at the first line that is neither blank, a # comment nor a dialog line, and Step
// goes on from there. The first queued action starts the timer, so its two seconds begin with this
// call.
void app_ScriptRunner::QueueStartDialogs() {
    while (!m_failed && m_next < m_lines.size()) {
        const std::string line = m_lines[m_next++]; // m_next is now the line's number
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // The space is part of the seven characters compared, so a longer word that begins the
        // same way ends the block.
        if (line.compare(first, 7, "dialog ") != 0) {
            --m_next; // the line runs when the script starts
            return;
        }
        std::string reason;
        if (!RunLine(line.substr(first), reason))
            Fail(reason);
    }
}

void app_ScriptRunner::Start() {
    // Nothing runs in this call: the first line waits until the event loop handles the posted
    // call.
    m_app.CallAfter([this] { Step(); });
}

// Prints the first failure only, since later ones may just follow from it. Without a line it uses
// m_next, which is already past the running line: after m_lines[4] was taken m_next is 5, the
// number of that line in the file. Dialog actions run later than their lines and so pass their own
// number.
void app_ScriptRunner::Fail(const std::string& reason, std::size_t line) {
    if (!m_failed)
        std::fprintf(stderr, "%s:%zu: %s\n", m_path.c_str(), line ? line : m_next, reason.c_str());
    m_failed = true;
    m_app.SetExitCode(1);
}

// Blank lines and comments are passed over in the loop, then one line runs and the function
// returns. A failed line ends the loop through its condition and falls into the closing part
// below.
void app_ScriptRunner::Step() {
    while (!m_failed && m_next < m_lines.size()) {
        const std::string line = m_lines[m_next++];
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string reason;
        if (!RunLine(line.substr(first), reason))
            Fail(reason);
        // A line can succeed and the run still have failed, when a hook or a dialog action called
        // Fail while the line was at work.
        if (!m_failed) {
            // The next line runs once what this one queued has run and the windows are drawn.
            m_app.CallAfter([this] { Step(); });
            return;
        }
    }
    // With no lines left nothing will open the dialog an action still waits for, so a leftover
    // action is a failure, reported at its own line.
    if (!m_failed && !m_dialogActions.empty())
        Fail("its dialog " + std::to_string(m_dialogActions.front().templateId) + " never showed",
             m_dialogActions.front().line);
    // The end of the script, or a failure, ends the program; unsaved projects are dropped.
    for (auto* document : m_app.GetDocuments())
        document->Modify(false);
    // Clearing the modified marks first keeps the documents from asking about saving, which would
    // be a message box without an answer. The true closes them even if one refuses.
    if (auto* manager = m_app.GetDocManager())
        manager->CloseDocuments(true);
    m_app.ExitMainLoop();
}

// Alternates events and idle work, since each can produce more of the other. Handlers run inside
// this call, but the next script line cannot: Step posts it only after the current line has
// returned.
void app_ScriptRunner::Settle() {
    // Idle time shows the active project's menu bar and draws what was invalidated.
    for (int i = 0; i < 3; ++i) {
        wxYield();
        m_app.ProcessIdle();
    }
}

// Only checks are repeated, because any other verb run twice would act twice. The reason is
// cleared for each try, so the one reported comes from the last.
bool app_ScriptRunner::RunLine(const std::string& line, std::string& reason) {
    // A check may see the program before it has caught up with the display (typed keys, paints
    // of a loaded machine): it is asked again for up to two seconds before it fails.
    const bool check = line.starts_with("expect ");
    for (int attempt = 0;; ++attempt) {
        reason.clear();
        if (RunOnce(line, reason))
            return true;
        // Attempts 0 to 40 make 41 tries with 40 pauses of 50 ms between them, which is the two
        // seconds. A failure raised during Settle ends the repeats early.
        if (!check || attempt == 40 || m_failed)
            return false;
        wxMilliSleep(50);
        Settle();
    }
}

// Finds the grid, scrolls the thumbnail into view and drags from its place on the screen to the
// point in the project view. The real pointer is moved by another thread while this one keeps
// handling events.
bool app_ScriptRunner::DragThumbnail(const std::string& rest, app_BasicDocument* document,
                                     std::string& reason) {
    std::istringstream parts(rest);
    std::string what;
    int index = -1;
    wxPoint to;
    if (!(parts >> what >> index >> to.x >> to.y) || what != "thumbnail" || index < 0) {
        reason = "expected drag thumbnail N X Y";
        return false;
    }
    CThumbnailCtrl* grid = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (window != m_app.GetMainFrame() && window->IsShown() && !grid)
            grid = FindShownThumbnails(*window);
    auto* view = document ? dynamic_cast<app_BasicView*>(document->GetFirstView()) : nullptr;
    // The lower bound of the index was checked with the syntax; the upper one needs the grid and
    // so is checked here.
    if (!grid || index >= grid->GetItemCount() || !view || !view->GetWindow()) {
        reason = "no shown thumbnail " + std::to_string(index) + " or no project view";
        return false;
    }
    grid->ScrollToIndex(index);
    Settle();
    // Cells are counted from the first one in view, hence the scroll and Settle before: item 12
    // with top index 8 is cell 4. The point is a third of the way down, so a cell from 0 to 90 is
    // grabbed at y 30.
    const gfx_Rect cell = grid->GetCellRect(index - grid->GetTopIndex());
    // Inside the cell's picture, above its caption.
    const wxPoint from =
        grid->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top * 2 + cell.bottom) / 3));
    // The callback may run on the pointer's thread. It writes succeeded before ended, so once the
    // loop below sees ended, the result is final.
    std::atomic<bool> ended = false;
    std::atomic<bool> succeeded = false;
    std::thread pointer =
        ui_StartPointerDrag(from, view->GetWindow()->ClientToScreen(to), false, [&](bool done) {
            succeeded = done;
            ended = true;
        });
    // The drag runs in the toolkit's loop inside this one while the pointer moves.
    while (!ended) {
        // With true a yield that is already under way makes this call return quietly instead of
        // raising an assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    // The callback holds references to the two flags, and a std::thread that is still joinable
    // ends the program when destroyed, so the join comes before any return.
    pointer.join();
    Settle();
    if (!succeeded)
        reason = "xdotool could not drag";
    return succeeded;
}

// Splits the line into its verb and the rest, which keeps its inner spaces, and tries the verbs in
// turn. A false return always comes with a reason, except where Fail has already reported one.
bool app_ScriptRunner::RunOnce(const std::string& line, std::string& reason) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string rest;
    std::getline(words >> std::ws, rest);
    auto* document = m_app.GetActiveDocument();
    if (verb == "command") {
        // Text that is not a number reads as 0 and is refused with the negative ones.
        const int id = std::atoi(rest.c_str());
        if (id <= 0) {
            reason = "no command id";
            return false;
        }
        auto& router = m_app.GetRouter();
        if (!router.Update(static_cast<std::uint32_t>(id)).enabled) {
            reason = "command " + rest + " is disabled";
            return false;
        }
        if (!router.Send(static_cast<std::uint32_t>(id))) {
            reason = "command " + rest + " has no handler";
            return false;
        }
        // The command may have shown a file dialog or message that had no answer queued. The hook
        // called Fail then, though the command itself was handled.
        return !m_failed;
    }
    // Answers are only queued here, so they must stand before the command that brings up the
    // dialog. Files and messages have separate queues, each used up in order.
    if (verb == "answer") {
        std::istringstream parts(rest);
        std::string kind;
        parts >> kind;
        if (kind == "file") {
            ui_FileDialogResult result;
            result.accepted = true;
            // The path is read as one word and so ends at the first space. Only the exact word
            // copy after it sets openCopy.
            parts >> result.path;
            std::string copy;
            parts >> copy;
            result.openCopy = copy == "copy";
            m_files.push_back(result);
            return true;
        }
        if (kind == "file-cancel") {
            m_files.push_back({});
            return true;
        }
        if (kind == "message") {
            std::string answer;
            parts >> answer;
            // 0 marks a word that is none of the four, so no identifier used here may be 0.
            const int value = answer == "ok"       ? ui_kIdOk
                              : answer == "cancel" ? ui_kIdCancel
                              : answer == "yes"    ? ui_kIdYes
                              : answer == "no"     ? ui_kIdNo
                                                   : 0;
            if (!value) {
                reason = "unknown answer " + answer;
                return false;
            }
            m_answers.push_back(value);
            return true;
        }
        reason = "unknown dialog " + kind;
        return false;
    }
    // RunLine may ask the same check many times, so nothing here may change the program's state.
    if (verb == "expect") {
        std::istringstream parts(rest);
        std::string what;
        parts >> what;
        std::string value;
        // Values are compared as text, so 04 does not match 4. An empty value matches an empty
        // actual one: a bare "expect message" holds as long as no message has come.
        std::getline(parts >> std::ws, value);
        std::string actual;
        if (what == "enabled" || what == "disabled") {
            const int id = std::atoi(value.c_str());
            const bool enabled = m_app.GetRouter().Update(static_cast<std::uint32_t>(id)).enabled;
            // One test serves both words: for disabled the right side is false, so an enabled
            // command differs from it and fails.
            if (enabled != (what == "enabled")) {
                reason = "command " + value + " is " + (enabled ? "enabled" : "disabled");
                return false;
            }
            return true;
        }
        // These two come before the document test because they work without a project. The message
        // is the latest one shown and stays so until another comes.
        if (what == "projects")
            actual = std::to_string(m_app.GetDocuments().size());
        else if (what == "message")
            actual = m_messages.empty() ? std::string() : m_messages.back();
        else if (!document)
            actual = "(no project)";
        else if (what == "pages")
            actual = std::to_string(document->GetPageCount());
        else if (what == "title")
            actual = document->GetTitle().utf8_string();
        else if (what == "path")
            actual = document->GetFilename().utf8_string();
        else if (what == "objects")
            actual = std::to_string(CountLayerObjects(*document));
        else {
            reason = "unknown check " + what;
            return false;
        }
        if (actual != value) {
            reason = what + " is \"" + actual + "\", not \"" + value + "\"";
            return false;
        }
        return true;
    }
    if (verb == "screenshot") {
        // Refresh only marks the frame as needing paint; Update paints it at once, before the
        // screen is read.
        if (auto* frame = m_app.GetMainFrame()) {
            frame->Refresh();
            frame->Update();
        }
        Settle();
        if (!ui_WriteScreenPng(rest)) {
            reason = "cannot write " + rest;
            return false;
        }
        return true;
    }
    if (verb == "progress") {
        // The screen is written from inside the next progress window's run, at its step.
        std::istringstream parts(rest);
        std::string what, path;
        int step = 0;
        parts >> what >> path >> step;
        if (what != "screenshot" || path.empty() || step <= 0) {
            reason = "expected progress screenshot PATH STEP";
            return false;
        }
        // The hook carries its own count: with STEP 3 the first two calls only count, the third
        // writes the picture, and later ones no longer match. The script line itself returns
        // before any progress window has to exist.
        CProgressWnd::SetStepHook([this, path, step, calls = 0](CProgressWnd& progress) mutable {
            if (++calls != step)
                return;
            if (wxFrame* window = progress.GetWindow()) {
                window->Raise();
                window->Refresh();
            }
            // The toolkit draws the bar's new length some time after it was set.
            for (int i = 0; i < 10; ++i) {
                wxMilliSleep(20);
                Settle();
            }
            // The progress line finished long ago, so there is no reason string to fill and the
            // failure goes straight to Fail.
            if (!ui_WriteScreenPng(path))
                Fail("cannot write " + path);
        });
        return true;
    }
    if (verb == "keys") {
        // Typed on the display as a person would, so that they take the program's own path
        // from the key to the command.
        if (auto* frame = m_app.GetMainFrame()) {
            // The window that has the focus inside the frame keeps it (a view taking text).
            wxWindow* focused = wxWindow::FindFocus();
            frame->Raise();
            frame->SetFocus();
            if (focused && wxGetTopLevelParent(focused) == frame)
                focused->SetFocus();
        }
        Settle();
        // The option makes xdotool release modifier keys held on the display, which would
        // otherwise change the keys typed.
        if (shell_Run({"xdotool", "key", "--clearmodifiers", rest}) != 33) {
            reason = "xdotool could not type " + rest;
            return false;
        }
        // The keys come back from the display server some time after xdotool has ended.
        for (int i = 0; i < 10; ++i) {
            wxMilliSleep(20);
            Settle();
        }
        return true;
    }
    if (verb == "drag")
        return DragThumbnail(rest, document, reason);
    if (verb == "idle") {
        Settle();
        return true;
    }
    // Only queues and returns. Dialog lines stand before the command that opens their dialog,
    // since no further line is read while that command waits for the dialog to close.
    if (verb == "dialog")
        return QueueDialogAction(rest, reason);
    if (verb == "run") {
        // Another program at work on the user's files meanwhile.
        std::istringstream parts(rest);
        // Split at white space without any quoting, so a single argument cannot hold a space.
        std::vector<std::string> arguments;
        for (std::string word; parts >> word;)
            arguments.push_back(word);
        if (arguments.empty() || shell_Run(arguments) <= 32) {
            reason = "cannot run " + rest;
            return false;
        }
        return true;
    }
    reason = "unknown line";
    return false;
}

namespace {

constexpr int kDialogTick = 20;      // milliseconds between looks for the dialog
// 100 ticks of 20 ms make two seconds. Ticks that pass while an action is pending are not counted.
constexpr int kDialogPatience = 100; // ticks an action waits for its dialog

ui_Dialog* TopModalDialog() {
    ui_Dialog* top = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<ui_Dialog*>(window); dialog && dialog->IsModal())
            top = dialog; // a dialog opened over another comes later in the list
    return top;
}

// The shown control of that template id inside the dialog (pages that are not shown have theirs
// too).
wxWindow* FindShownControl(wxWindow& parent, std::uint32_t id) {
    for (wxWindow* child : parent.GetChildren()) {
        // Skipping a hidden child skips all that is in it, so the same id on a hidden page is not
        // found. Windows nested as top-level ones have controls of their own and are left out.
        if (!child->IsShown() || child->IsTopLevel())
            continue;
        if (child->GetId() == ui_ToWindowId(id))
            return child;
        if (wxWindow* found = FindShownControl(*child, id))
            return found;
    }
    return nullptr;
}

// The n-th item of the tree, each item before its children, the hidden root left out.
wxTreeItemId NthTreeItem(const wxTreeCtrl& tree, const wxTreeItemId& parent, int& n) {
    // The count runs down through the recursion by reference. With A holding A1 and A2, followed
    // by B, n = 2 passes A and A1 and stops at A2. A negative n never meets 0 and gives an invalid
    // item.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (n-- == 0)
            return item;
        if (const wxTreeItemId inner = NthTreeItem(tree, item, n); inner.IsOk())
            return inner;
    }
    return wxTreeItemId();
}

bool Click(wxWindow& control) {
    if (!control.IsEnabled())
        return false;
    if (auto* icon = dynamic_cast<CButtonST*>(&control)) {
        icon->Click();
        return true;
    }
    // The handlers run before ProcessWindowEvent returns, so the dialog may have been ended, or
    // another one opened and closed, by then.
    wxCommandEvent click(wxEVT_BUTTON, control.GetId());
    click.SetEventObject(&control);
    control.ProcessWindowEvent(click);
    return true;
}

bool SetText(wxWindow& control, const std::string& text) {
    if (auto* edit = dynamic_cast<wxTextEntry*>(&control)) {
        // SetValue, unlike ChangeValue, sends the text event, so the dialog's handlers learn of
        // the new text.
        edit->SetValue(wxString::FromUTF8(text));
        return true;
    }
    return false;
}

bool Choose(wxWindow& control, int n) {
    if (auto* list = dynamic_cast<wxListBox*>(&control)) {
        if (n < 0 || n >= int(list->GetCount()))
            return false;
        // A list box sends no event when its selection is set from code, so the event is made by
        // hand. The list and tree controls below send their own.
        list->SetSelection(n);
        wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(n);
        list->ProcessWindowEvent(event);
        return true;
    }
    if (auto* list = dynamic_cast<wxListCtrl*>(&control)) {
        if (n < 0 || n >= list->GetItemCount())
            return false;
        list->SetItemState(n, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->EnsureVisible(n);
        return true;
    }
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(&control)) {
        // There is no range check first as for the other kinds: an n outside the tree comes back
        // as an invalid item.
        int left = n;
        const wxTreeItemId item = NthTreeItem(*tree, tree->GetRootItem(), left);
        if (!item.IsOk())
            return false;
        tree->SelectItem(item);
        return true;
    }
    if (auto* grid = dynamic_cast<CThumbnailCtrl*>(&control)) {
        if (n < 0 || n >= grid->GetItemCount())
            return false;
        grid->SetSelection(n);
        return true;
    }
    if (auto* bar = dynamic_cast<uis_CategoryBar*>(&control)) {
        if (n < 0 || n >= bar->GetButtonCount())
            return false;
        bar->ClickButton(n);
        return true;
    }
    return false;
}

} // namespace

bool app_ScriptRunner::QueueDialogAction(const std::string& rest, std::string& reason) {
    std::istringstream parts(rest);
    DialogAction action;
    // Both callers have already moved m_next past the line, so it is the line's number. "dialog
    // 120 click 7" becomes template 120, verb click and argument 7.
    action.line = m_next;
    std::int64_t id = 0;
    parts >> id >> action.verb;
    std::getline(parts >> std::ws, action.argument);
    constexpr const char* kVerbs[] = {"click", "text", "choose", "page"};
    // Checking the verb now makes a misspelt one fail at its own line instead of when the dialog
    // appears.
    if (id <= 0 || std::ranges::find(kVerbs, action.verb) == std::end(kVerbs)) {
        reason = "not a dialog line";
        return false;
    }
    action.templateId = static_cast<std::uint32_t>(id);
    m_dialogActions.push_back(std::move(action));
    // The wait is reset only when the timer starts, so adding an action does not give the one at
    // the front more time.
    if (!m_dialogTimer.IsRunning()) {
        m_dialogWait = 0;
        m_dialogTimer.Start(kDialogTick);
    }
    return true;
}

void app_ScriptRunner::OnDialogTimer() {
    if (m_dialogActions.empty() || m_failed) {
        m_dialogTimer.Stop();
        return;
    }
    if (m_dialogActionPending)
        return; // the previous action may still close its dialog
    // A copy, because the entry is popped below and the posted call needs it afterwards.
    const DialogAction action = m_dialogActions.front();
    ui_Dialog* dialog = TopModalDialog();
    if (!dialog || dialog->GetTemplateId() != action.templateId) {
        if (++m_dialogWait < kDialogPatience)
            return;
        Fail("the dialog " + std::to_string(action.templateId) + " is not on top", action.line);
        // A dialog left open would hold the command that opened it, and Step with it, so it is
        // cancelled to let the failed run reach its end.
        m_dialogActions.clear();
        if (dialog)
            dialog->EndModal(ui_kIdCancel);
        return;
    }
    m_dialogActions.pop_front();
    // Each action gets the full patience for its own dialog.
    m_dialogWait = 0;
    // The action runs from the dialog's event loop rather than from the timer, so that a dialog
    // it opens runs a loop in which the timer fires again.
    m_dialogActionPending = true;
    m_app.CallAfter([this, action] {
        m_dialogActionPending = false; // a dialog the action opens is acted on meanwhile
        RunDialogAction(action);
    });
}

// The dialog is looked up again, since it may have closed between the tick and this posted call.
void app_ScriptRunner::RunDialogAction(const DialogAction& action) {
    ui_Dialog* dialog = TopModalDialog();
    if (m_failed || !dialog || dialog->GetTemplateId() != action.templateId) {
        Fail("the dialog " + std::to_string(action.templateId) + " went", action.line);
        return;
    }
    std::istringstream words(action.argument);
    std::int64_t id = 0, n = -1;
    bool done = false;
    if (action.verb == "page") {
        words >> n;
        auto* main = dynamic_cast<uis_Main*>(dialog);
        uis_PropSheet* sheet = main ? main->GetSheet() : nullptr;
        // Without a sheet the loop does not run and the action fails. The index is read back after
        // the switch, so a page change that did not take place does not count as done.
        for (int i = 0; sheet && !done && i < sheet->GetPageCount(); ++i) {
            if (sheet->GetPage(i)->GetPageTemplateId() != static_cast<std::uint32_t>(n))
                continue;
            sheet->SetActivePage(i);
            done = sheet->GetActiveIndex() == i;
        }
    } else {
        words >> id;
        std::string text;
        std::getline(words >> std::ws, text);
        // A hidden or unknown control stays null and leaves done false. A missing item number for
        // choose reads as 0, the first item.
        wxWindow* control =
            id > 0 ? FindShownControl(*dialog, static_cast<std::uint32_t>(id)) : nullptr;
        if (control && action.verb == "click")
            done = Click(*control);
        else if (control && action.verb == "text")
            done = SetText(*control, text);
        else if (control && action.verb == "choose")
            done = Choose(*control, std::atoi(text.c_str()));
    }
    if (!done) {
        Fail("cannot " + action.verb + " " + action.argument + " in the dialog " +
                 std::to_string(action.templateId),
             action.line);
        // The remaining actions were written for a run that has now failed. EndModal is allowed
        // only while the dialog is modal, and the action may already have ended it.
        m_dialogActions.clear();
        if (dialog->IsModal())
            dialog->EndModal(ui_kIdCancel);
    }
}

// One entry serves one dialog, whether it opens or saves. Without an entry the empty result lets
// the caller return, and the run ends through m_failed.
ui_FileDialogResult app_ScriptRunner::AnswerFileDialog(const ui_FileDialogRequest& request) {
    if (m_files.empty()) {
        Fail(std::string("a file dialog came unasked for (") + (request.save ? "save" : "open") +
             ")");
        return {};
    }
    auto result = m_files.front();
    m_files.pop_front();
    return result;
}

// The text is recorded before an answer is looked for, so unanswered messages are kept too. A
// queued answer is not compared with the buttons the box offers.
int app_ScriptRunner::AnswerMessageBox(const ui_MessageBoxRequest& request) {
    m_messages.push_back(request.text);
    if (m_answers.empty()) {
        Fail("a message came unasked for: " + request.text);
        return request.buttons == ui_MessageBoxButtons::Ok ? ui_kIdOk : ui_kIdCancel;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
