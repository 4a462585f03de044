// The active accelerator table of the window layer: keys become commands only through it.
#pragma once

#include "platform/res/resource.h"

#include <cstdint>
#include <optional>
#include <vector>

class wxKeyEvent;

// Holds a copy of one table of the resource chain; the view swaps tables at run time (91 while
// objects are edited, 360 while a text is).
class ui_AcceleratorTable {
public:
    // False (logged) when the chain has no table of that id; the previous table stays active.
    bool Load(std::uint32_t id);
    std::uint32_t GetId() const { return m_id; }

    // The command of a key with its modifiers (wx key code); none when the table has no entry.
    std::optional<std::uint32_t> Translate(int keyCode, bool ctrl, bool shift, bool alt) const;
    std::optional<std::uint32_t> Translate(const wxKeyEvent& event) const;

private:
    std::uint32_t m_id = 0;
    std::vector<res_Accelerator> m_entries;
};

// The wx key code of a resource key.
int ui_KeyCode(res_Key key);
