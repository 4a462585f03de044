/*
 * Turns key presses into command numbers. Load copies a table from the resources; Translate first
 * brings the key code to one common form and then looks for an entry with the same key and the
 * same modifiers. Entries keep their resource keys, which ui_KeyCode converts at each comparison,
 * so both sides must end in the same wx codes.
 */
#include "platform/ui/accelerator.h"

#include "platform/res/module.h"

#include <wx/event.h>
#include <wx/log.h>

int ui_KeyCode(res_Key key) {
    const auto k = static_cast<int>(key);
    // The tests rely on the order of res_Key: letters from 0, then digits, then keypad digits,
    // each run without gaps. C is 2 and gives 'A' + 2.
    if (key <= res_Key::Z)
        return 'A' + k;
    if (key <= res_Key::Digit9)
        return '0' + k - static_cast<int>(res_Key::Digit0);
    if (key <= res_Key::Numpad9)
        return WXK_NUMPAD0 + k - static_cast<int>(res_Key::Numpad0);
    if (key >= res_Key::F1 && key <= res_Key::F12)
        return WXK_F1 + k - static_cast<int>(res_Key::F1);
    switch (key) {
    case res_Key::NumpadAdd:
        return WXK_NUMPAD_ADD;
    case res_Key::NumpadSubtract:
        return WXK_NUMPAD_SUBTRACT;
    case res_Key::Insert:
        return WXK_INSERT;
    case res_Key::Delete:
        return WXK_DELETE;
    case res_Key::Home:
        return WXK_HOME;
    case res_Key::End:
        return WXK_END;
    case res_Key::PageUp:
        return WXK_PAGEUP;
    case res_Key::PageDown:
        return WXK_PAGEDOWN;
    case res_Key::Enter:
        return WXK_RETURN;
    case res_Key::Backspace:
        return WXK_BACK;
    default:
        return WXK_NONE;
    }
}

bool ui_AcceleratorTable::Load(std::uint32_t id) {
    const auto* table = res_FindAccelerators(id);
    if (!table) {
        wxLogError("accelerator table %u is not in the resources", id);
        return false;
    }
    m_id = id;
    m_entries = *table;
    return true;
}

std::optional<std::uint32_t> ui_AcceleratorTable::Translate(int keyCode, bool ctrl, bool shift,
                                                            bool alt) const {
    // Letters arrive in either case; the keypad's Enter is Enter.
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode -= 'a' - 'A';
    if (keyCode == WXK_NUMPAD_ENTER)
        keyCode = WXK_RETURN;
    // The main keyboard's minus and plus keys are the keypad's (laptops have no keypad); plus is
    // shifted equals on most layouts, so its shift is part of the key.
    if (keyCode == '-')
        keyCode = WXK_NUMPAD_SUBTRACT;
    if (keyCode == '=')
        keyCode = WXK_NUMPAD_ADD;
    // Ctrl+Shift and a plus thus match an entry for NumpadAdd with Ctrl alone.
    if (keyCode == '+') {
        keyCode = WXK_NUMPAD_ADD;
        shift = false;
    }
    const std::uint8_t modifiers =
        (ctrl ? res_kCtrl : 0) | (shift ? res_kShift : 0) | (alt ? res_kAlt : 0);
    // The modifiers must be equal, not merely included: Ctrl+Shift+S does not run an entry for
    // Ctrl+S. Of two equal entries the first wins.
    for (const auto& entry : m_entries)
        if (ui_KeyCode(entry.key) == keyCode && entry.modifiers == modifiers)
            return entry.command;
    return std::nullopt;
}

// RawControlDown is the physical Ctrl key on every platform; on macOS ControlDown would mean
// Command.
std::optional<std::uint32_t> ui_AcceleratorTable::Translate(const wxKeyEvent& event) const {
    return Translate(event.GetKeyCode(), event.RawControlDown(), event.ShiftDown(),
                     event.AltDown());
}
