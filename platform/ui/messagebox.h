// Message boxes of the window layer, through one function that tests can answer.
#pragma once

#include <functional>
#include <string>

class wxWindow;

enum class ui_MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class ui_MessageBoxIcon { None, Error, Warning, Question, Information };

// The answers, with the values the program's callers compare against.
enum ui_MessageBoxAnswer : int {
    ui_kIdOk = 1,
    ui_kIdCancel = 2,
    ui_kIdYes = 6,
    ui_kIdNo = 7,
};

struct ui_MessageBoxRequest {
    std::string text;    // UTF-8
    std::string caption; // UTF-8: the application's title
    ui_MessageBoxButtons buttons = ui_MessageBoxButtons::Ok;
    ui_MessageBoxIcon icon = ui_MessageBoxIcon::None;
};

// Answers message boxes instead of showing them; returns one of the answers.
using ui_MessageBoxHook = std::function<int(const ui_MessageBoxRequest&)>;

// Installs the hook (an empty one shows the boxes again) and returns the previous one.
ui_MessageBoxHook ui_SetMessageBoxHook(ui_MessageBoxHook hook);
// The caption of every box; the application sets its title once at start-up.
void ui_SetMessageBoxCaption(std::string caption);

// Shows a modal box over the parent (or the application's top window) and returns the answer;
// closing a box that has a Cancel button answers Cancel, closing one without answers its first
// button. The text is UTF-8. A caption given here is this box's own, in place of the process's.
int ui_MessageBox(const std::string& text, ui_MessageBoxButtons buttons,
                  ui_MessageBoxIcon icon = ui_MessageBoxIcon::None, wxWindow* parent = nullptr,
                  const std::string& caption = {});
