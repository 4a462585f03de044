#include "app/app/script.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"

#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"

#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"

#include "platform/shell/open.h"
#include "platform/ui/screenshot.h"

namespace {
// The objects on the current layer of the project's first view; -1 without one.
int CountLayerObjects(app_BasicDocument& document) {
    auto* view = dynamic_cast<app_BasicView*>(document.GetFirstView());
    auto* context = view ? view->GetViewContext() : nullptr;
    auto* cursor = context ? context->GetCursorManager() : nullptr;
    const auto layer = cursor ? prs_Resolve(cursor->GetCurrent(guid_LayerType)) : nullptr;
    return layer ? layer->GetChildren().GetCount() : -1;
}
} // namespace

app_ScriptRunner::app_ScriptRunner(app_BasicApplication& app) : m_app(app) {
    m_previousFileHook = ui_SetFileDialogHook(
        [this](const ui_FileDialogRequest& request) { return AnswerFileDialog(request); });
    m_previousMessageHook = ui_SetMessageBoxHook(
        [this](const ui_MessageBoxRequest& request) { return AnswerMessageBox(request); });
}

app_ScriptRunner::~app_ScriptRunner() {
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
    for (std::string line; std::getline(file, line);)
        m_lines.push_back(line);
    return true;
}

void app_ScriptRunner::Start() {
    m_app.CallAfter([this] { Step(); });
}

void app_ScriptRunner::Fail(const std::string& reason) {
    if (!m_failed)
        std::fprintf(stderr, "%s:%zu: %s\n", m_path.c_str(), m_next, reason.c_str());
    m_failed = true;
    m_app.SetExitCode(1);
}

void app_ScriptRunner::Step() {
    while (!m_failed && m_next < m_lines.size()) {
        const std::string line = m_lines[m_next++];
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string reason;
        if (!RunLine(line.substr(first), reason))
            Fail(reason);
        if (!m_failed) {
            // The next line runs once what this one queued has run and the windows are drawn.
            m_app.CallAfter([this] { Step(); });
            return;
        }
    }
    // The end of the script, or a failure, ends the program; unsaved projects are dropped.
    for (auto* document : m_app.GetDocuments())
        document->Modify(false);
    if (auto* manager = m_app.GetDocManager())
        manager->CloseDocuments(true);
    m_app.ExitMainLoop();
}

void app_ScriptRunner::Settle() {
    // Idle time shows the active project's menu bar and draws what was invalidated.
    for (int i = 0; i < 3; ++i) {
        wxYield();
        m_app.ProcessIdle();
    }
}

bool app_ScriptRunner::RunLine(const std::string& line, std::string& reason) {
    // A check may see the program before it has caught up with the display (typed keys, paints
    // of a loaded machine): it is asked again for up to two seconds before it fails.
    const bool check = line.starts_with("expect ");
    for (int attempt = 0;; ++attempt) {
        reason.clear();
        if (RunOnce(line, reason))
            return true;
        if (!check || attempt == 40 || m_failed)
            return false;
        wxMilliSleep(50);
        Settle();
    }
}

bool app_ScriptRunner::RunOnce(const std::string& line, std::string& reason) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string rest;
    std::getline(words >> std::ws, rest);
    auto* document = m_app.GetActiveDocument();
    if (verb == "command") {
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
        return !m_failed;
    }
    if (verb == "answer") {
        std::istringstream parts(rest);
        std::string kind;
        parts >> kind;
        if (kind == "file") {
            ui_FileDialogResult result;
            result.accepted = true;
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
    if (verb == "expect") {
        std::istringstream parts(rest);
        std::string what;
        parts >> what;
        std::string value;
        std::getline(parts >> std::ws, value);
        std::string actual;
        if (what == "enabled" || what == "disabled") {
            const int id = std::atoi(value.c_str());
            const bool enabled = m_app.GetRouter().Update(static_cast<std::uint32_t>(id)).enabled;
            if (enabled != (what == "enabled")) {
                reason = "command " + value + " is " + (enabled ? "enabled" : "disabled");
                return false;
            }
            return true;
        }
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
    if (verb == "idle") {
        Settle();
        return true;
    }
    if (verb == "run") {
        // Another program at work on the user's files meanwhile.
        std::istringstream parts(rest);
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
