// The notification that the editors' controls send their parent: a command event with the
// control's id, the sending window as its object and the code as its integer.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(cui_EVT_NOTIFY, wxCommandEvent);

// The common notification codes; controls add their own positive ones.
inline constexpr int cui_kNmClick = -2;
inline constexpr int cui_kNmDblClk = -3;
inline constexpr int cui_kNmRClick = -5;

// Sends code from the window to its parent (nothing for a window without one); answers whether
// a handler took it.
bool cui_Notify(wxWindow& window, int code, void* data = nullptr);
