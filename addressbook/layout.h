// How the main and Edit Entry dialogs move their controls when resized: each control keeps the
// rectangle recorded when the dialog opened and moves and stretches by fixed shares of the change
// of the client size.
#pragma once

#include <cstdint>
#include <span>

struct ab_ControlRect {
    int x = 0, y = 0, width = 0, height = 0; // pixels, in the dialog's client area
    bool operator==(const ab_ControlRect&) const = default;
};

// A share of the change of width (dx) or height (dy): numerator * d / denominator, truncated.
struct ab_Share {
    enum class Of { None, Width, Height };
    Of of = Of::None;
    int numerator = 1;
    int denominator = 1;

    int Apply(int dx, int dy) const;
};

// When a control belongs to what its dialog shows.
enum class ab_ShownWhen {
    Always,
    SortedView,   // main dialog: letter tabs
    FilteredView, // main dialog: search form
    RecordPages,  // Edit Entry: Family, Occasions, Phone numbers
    FamilyPage,
    AddressPage,
    NotesPage,
};

struct ab_ControlMove {
    std::uint32_t id;
    ab_Share x, y, width, height;
    ab_ShownWhen shown;
};

// The tables, in the order the controls move while the window grows.
std::span<const ab_ControlMove> ab_MainDialogMoves();
std::span<const ab_ControlMove> ab_EditEntryMoves();

// The recorded rectangle moved and stretched for the change (dx, dy) of the client size.
ab_ControlRect ab_MovedRect(const ab_ControlMove& move, const ab_ControlRect& recorded, int dx,
                            int dy);

// The entry list's rectangle in the filtered view: below the search form's group box, 5 pixels
// apart, up to 5 pixels left of Add Entry and 10 pixels above List All.
ab_ControlRect ab_FilteredListRect(const ab_ControlRect& group, const ab_ControlRect& addEntry,
                                   const ab_ControlRect& listAll);
