// The one-field text entry dialog: a title, a prompt and one edit, for callers that ask the
// user for a name (renaming a layer and the like).
#pragma once

#include "core/typ/string.h"
#include "platform/ui/dialog.h"

#include <cstdint>

// Made on the caller's stack, run with DoModal and read before it goes. OK is enabled only
// while the edit holds something besides white space; the text is returned as typed.
class cui_GetTextGeneric : public ui_Dialog {
public:
    // The title and the prompt are string ids; maxLength 0 or less sets no limit.
    cui_GetTextGeneric(std::uint32_t titleId, std::uint32_t promptId, typ_String text,
                       wxWindow* parent, int maxLength);

    // Makes the window from its template and runs it; 1 for OK, 2 for Cancel (also when the
    // window cannot be made).
    int DoModal();

    // The edit's content after OK, not trimmed (Windows-1252).
    typ_String m_text;

private:
    void OnTextUpdate();
    void OnOk();

    std::uint32_t m_titleId;
    int m_maxLength;
    typ_String m_prompt;
    wxWindow* m_parent; // borrowed: the window the dialog stays over, or none
};
