/*
 * Presents the state of five toolbars for editing and turns the edits into commands when the user
 * confirms. Build reads each bar's visibility and label mode from the frame into m_bars, and from
 * then on the check boxes and radios show just one bar, the one at m_current. Changing the list
 * row stores the controls into the old entry before loading the new one. OnOK compares the entries
 * with the frame as it then stands and submits a command for each difference, so cancelling leaves
 * the frame as it was.
 */
#include "app/cui/toolbarsettings.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include "app/app/application.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"

#include "platform/os/codepage.h"

#include "core/dia/logger.h"

namespace {

constexpr std::uint32_t kList = 5239;
constexpr std::uint32_t kDisplay = 5234;
constexpr std::uint32_t kLabels = 5236;
constexpr std::uint32_t kBottom = 5238;
constexpr std::uint32_t kRight = 5237;
constexpr std::uint32_t kDisplayName = 4137;
constexpr std::uint32_t kTextName = 4138;
constexpr std::uint32_t kTextOnRightName = 4139;
// Both the button ids in the template and the codes passed to EndModal; DoModal translates them to
// the wx values for its caller.
constexpr int kOk = 1;
constexpr int kCancel = 2;

} // namespace

cui_cmdDisplayToolBar::cui_cmdDisplayToolBar(typ_String name, app_BasicMainFrame* frame,
                                             std::uint32_t barId)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_barId(barId),
      m_frame(frame) {}

void cui_cmdDisplayToolBar::Do() {
    if (m_frame)
        m_frame->ShowBar(m_barId, true);
}

cui_cmdDisplayToolBarText::cui_cmdDisplayToolBarText(typ_String name, app_BasicMainFrame* frame,
                                                     std::uint32_t barId)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_barId(barId),
      m_frame(frame) {}

// Flips the labels instead of setting them, so running it twice restores the old mode. OnOK
// therefore submits it only when the frame differs from the wanted state.
void cui_cmdDisplayToolBarText::Do() {
    if (m_frame)
        m_frame->ToggleLabels(m_barId);
}

cui_cmdDisplayToolBarTextOnRight::cui_cmdDisplayToolBarTextOnRight(typ_String name,
                                                                   app_BasicMainFrame* frame,
                                                                   std::uint32_t barId)
    : cmd_AbstractCommand(std::move(name), cmd_CommandType::ctNoChange), m_barId(barId),
      m_frame(frame) {}

void cui_cmdDisplayToolBarTextOnRight::Do() {
    if (m_frame)
        m_frame->ToggleLabelsRight(m_barId);
}

cui_ToolBarSettings::cui_ToolBarSettings(doc_CommandController* controller,
                                         app_BasicMainFrame* frame)
    : m_controller(controller), m_frame(frame) {}

// The controls are built on the first call only, with m_list as the mark. A failed build reads as
// a cancel to the caller.
int cui_ToolBarSettings::DoModal() {
    if (!m_list && !Build())
        return wxID_CANCEL;
    return ShowModal() == kOk ? wxID_OK : wxID_CANCEL;
}

bool cui_ToolBarSettings::Build() {
    if (!m_frame || !Create(m_frame, kTemplate))
        return false;
    // A control that is absent or of another class casts to null, and the check below then fails
    // the build before any of them is used.
    m_list = dynamic_cast<wxListBox*>(GetControl(kList));
    m_display = dynamic_cast<wxCheckBox*>(GetControl(kDisplay));
    m_labels = dynamic_cast<wxCheckBox*>(GetControl(kLabels));
    m_bottom = dynamic_cast<wxRadioButton*>(GetControl(kBottom));
    m_right = dynamic_cast<wxRadioButton*>(GetControl(kRight));
    if (!m_list || !m_display || !m_labels || !m_bottom || !m_right)
        return false;
    // Row i, entry i and bar kFirstBar + i must stay in step: row 2, for instance, is bar 59637.
    for (int i = 0; i < kBarCount; ++i) {
        const std::uint32_t barId = kFirstBar + i;
        m_list->Append(wxString::FromUTF8(os_Cp1252ToUtf8(m_frame->GetBarName(barId))));
        m_bars[i] = {m_frame->IsBarVisible(barId), m_frame->AreLabelsShown(barId),
                     m_frame->AreLabelsRight(barId)};
    }
    ShowBar(0);
    m_list->SetSelection(0);
    EnableControls();
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kOk);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancel); }, kCancel);
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectBar(m_list->GetSelection()); });
    for (wxCheckBox* box : {m_display, m_labels})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
    Centre();
    return true;
}

// Overwrites the controls without saving them and leaves their enabling alone, so callers run
// SaveControls before it when there are edits to keep, and EnableControls after it.
void cui_ToolBarSettings::ShowBar(int index) {
    m_current = index;
    const BarState& bar = m_bars[index];
    m_display->SetValue(bar.visible);
    m_labels->SetValue(bar.labels);
    (bar.right ? m_right : m_bottom)->SetValue(true);
}

void cui_ToolBarSettings::SaveControls() {
    if (m_current < 0)
        return;
    m_bars[m_current] = {m_display->GetValue(), m_labels->GetValue(), m_right->GetValue()};
}

// The side radios need both boxes checked: with the bar displayed but its labels off, only the
// labels box is enabled.
void cui_ToolBarSettings::EnableControls() {
    const bool display = m_display->GetValue();
    m_labels->Enable(display);
    const bool both = display && m_labels->GetValue();
    m_bottom->Enable(both);
    m_right->Enable(both);
}

void cui_ToolBarSettings::SelectBar(int index) {
    if (index < 0 || index >= kBarCount)
        return;
    // Must come before ShowBar, which moves m_current and replaces the values being saved.
    SaveControls();
    ShowBar(index);
    EnableControls();
}

void cui_ToolBarSettings::OnCheck() {
    EnableControls();
}

template <class Command>
void cui_ToolBarSettings::Submit(std::uint32_t nameId, std::uint32_t barId) {
    try {
        m_controller->SubmitSafely(
            std::make_unique<Command>(app_BasicApplication::LoadString(nameId), m_frame, barId));
    } catch (const std::exception& error) {
        // The command is gone with its exception; the next step still runs.
        dia_DiagnosticLogger::Instance().Log(
            std::string("A toolbar command could not be made: ") + error.what(), 2);
    }
}

void cui_ToolBarSettings::OnOK() {
    SaveControls();
    // The frame is asked again at every step because an earlier command may have changed it: a
    // hidden bar that is to appear with labels passes the label test only once it has been shown.
    // Without a controller the loop is skipped and the dialog still ends with OK.
    for (int i = 0; m_controller && i < kBarCount; ++i) {
        const std::uint32_t barId = kFirstBar + i;
        const BarState& wanted = m_bars[i];
        if (m_frame->IsBarVisible(barId) != wanted.visible)
            Submit<cui_cmdDisplayToolBar>(kDisplayName, barId);
        if (m_frame->IsBarVisible(barId) && m_frame->AreLabelsShown(barId) != wanted.labels)
            Submit<cui_cmdDisplayToolBarText>(kTextName, barId);
        // A hidden bar keeps its label side too, whatever the disabled radios show.
        if (m_frame->IsBarVisible(barId) && m_frame->AreLabelsShown(barId) &&
            m_frame->AreLabelsRight(barId) != wanted.right)
            Submit<cui_cmdDisplayToolBarTextOnRight>(kTextOnRightName, barId);
    }
    EndModal(kOk);
}
