// Scripted runs of the program for tests: each line of the script posts a command as its menu
// item would, answers the next dialog or message box, checks the active project, or takes a
// screenshot. A failing line ends the program with exit code 1; a check is repeated for up to
// two seconds before it fails. Dialog lines at the top of the script act in the dialogs of the
// program's start-up (the first File/New).
//
//   command ID                 run the command; a disabled command fails
//   answer file PATH [copy]    the next file dialog chooses PATH (with "Open a copy")
//   answer file-cancel         the next file dialog is cancelled
//   answer message ANSWER      the next message box is answered ok, cancel, yes or no
//   expect pages N | title TEXT | path PATH | projects N | message TEXT
//   expect objects N           the objects on the current layer of the active project
//   expect enabled ID | disabled ID   the command's state, as its menu item would show it
//   screenshot PATH            writes the screen as a PNG file
//   progress screenshot PATH N writes the screen as a PNG file at the Nth step of the next
//                              progress window, while it runs
//   keys KEYS                  types the keys on the display (xdotool's names: ctrl+n)
//   drag thumbnail N X Y       drags the Nth thumbnail (from 0) of the shown Graphics Grabber
//                              with the display's pointer onto the point X Y of the active
//                              project's view (xdotool)
//   idle                       lets the program finish what it has queued
//   run PROGRAM ARGUMENTS      runs another program and waits for it to end successfully
//   dialog TEMPLATE ACTION     acts in the modal dialog of that template once it is on top, in
//                              the order of the lines (a dialog of a later command waits for
//                              it); fails when that dialog is not on top within two seconds:
//       click ID               clicks the control
//       text ID TEXT           sets the control's text
//       choose ID N            chooses item N (from 0) of a list, grid, tree or bar
//       page TEMPLATE          shows the page of that template in the dialog's sheet
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

#include <wx/timer.h>

class app_BasicApplication;
class app_BasicDocument;

class app_ScriptRunner {
public:
    explicit app_ScriptRunner(app_BasicApplication& app);
    ~app_ScriptRunner();
    app_ScriptRunner(const app_ScriptRunner&) = delete;
    app_ScriptRunner& operator=(const app_ScriptRunner&) = delete;

    // Reads the script; false (reported) when the file cannot be read.
    bool Load(const std::string& path);
    // Queues the dialog lines at the top of the script, before the program opens its first
    // project.
    void QueueStartDialogs();
    // Runs the lines one by one, each once the program is idle again.
    void Start();
    // Runs one line; false, with the reason, when it fails.
    bool RunLine(const std::string& line, std::string& reason);
    bool Failed() const { return m_failed; }

private:
    bool RunOnce(const std::string& line, std::string& reason);
    bool DragThumbnail(const std::string& rest, app_BasicDocument* document, std::string& reason);
    void Step();
    void Settle();
    // The line is the one running unless given.
    void Fail(const std::string& reason, std::size_t line = 0);
    ui_FileDialogResult AnswerFileDialog(const ui_FileDialogRequest& request);
    int AnswerMessageBox(const ui_MessageBoxRequest& request);
    bool QueueDialogAction(const std::string& rest, std::string& reason);
    // Runs the first queued dialog action once its dialog is on top; fails it when that takes
    // too long.
    void OnDialogTimer();

    struct DialogAction {
        std::size_t line;
        std::uint32_t templateId;
        std::string verb;
        std::string argument; // the rest of the line after the verb
    };
    void RunDialogAction(const DialogAction& action);

    app_BasicApplication& m_app;
    std::string m_path;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    bool m_failed = false;
    std::deque<ui_FileDialogResult> m_files;
    std::deque<int> m_answers;
    std::vector<std::string> m_messages; // every message box shown, in order
    std::deque<DialogAction> m_dialogActions;
    int m_dialogWait = 0;               // timer ticks the first action has waited for its dialog
    bool m_dialogActionPending = false; // an action is queued to run
    wxTimer m_dialogTimer;
    ui_FileDialogHook m_previousFileHook;
    ui_MessageBoxHook m_previousMessageHook;
};
