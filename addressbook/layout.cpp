/*
 * Holds two constant tables of how far each control moves and stretches when its dialog's client
 * area changes, and the integer arithmetic that applies them. For a table row, ab_MovedRect takes
 * the control's recorded rectangle and asks the row's four shares for their pixels. Nothing here
 * keeps state, so a result depends just on the recorded rectangle and the total change, and
 * rounding does not add up over many resizes.
 */
#include "addressbook/layout.h"

namespace {

using Of = ab_Share::Of;
using When = ab_ShownWhen;

constexpr ab_Share kNone{};
constexpr ab_Share kDx{Of::Width};
constexpr ab_Share kDy{Of::Height};
constexpr ab_Share kHalfDx{Of::Width, 1, 2};
constexpr ab_Share kHalfDy{Of::Height, 1, 2};
constexpr ab_Share kThirdDx{Of::Width, 1, 3};
constexpr ab_Share kTwoThirdsDx{Of::Width, 2, 3};

// The search form's fields divide the added width: with dx = 90, 1023 widens by 30, 1024 moves 30
// and widens by 30, 1025 moves 60 and widens by 30, and 1026 moves the full 90. Changing one share
// means changing its neighbours' to match.
constexpr ab_ControlMove kMainMoves[] = {
    {1000, kDx, kNone, kNone, kNone, When::Always},
    {1001, kDx, kNone, kNone, kNone, When::Always},
    {1002, kDx, kNone, kNone, kNone, When::Always},
    {1020, kDx, kHalfDy, kNone, kNone, When::Always},
    {1021, kDx, kHalfDy, kNone, kNone, When::Always},
    {1022, kDx, kDy, kNone, kNone, When::Always},
    {1064, kDx, kDy, kNone, kNone, When::Always},
    {1063, kDx, kDy, kNone, kNone, When::Always},
    {1062, kDx, kDy, kNone, kNone, When::Always},
    {1061, kHalfDx, kDy, kNone, kNone, When::Always},
    {1018, kHalfDx, kDy, kNone, kNone, When::Always},
    {1019, kHalfDx, kDy, kNone, kNone, When::Always},
    {1027, kHalfDx, kDy, kNone, kNone, When::FilteredView},
    {1017, kNone, kNone, kDx, kDy, When::SortedView},
    {1016, kNone, kNone, kDx, kDy, When::Always},
    {1031, kNone, kNone, kDx, kNone, When::FilteredView},
    {1026, kDx, kNone, kNone, kNone, When::FilteredView},
    {1030, kTwoThirdsDx, kNone, kNone, kNone, When::FilteredView},
    {1025, kTwoThirdsDx, kNone, kThirdDx, kNone, When::FilteredView},
    {1029, kThirdDx, kNone, kNone, kNone, When::FilteredView},
    {1024, kThirdDx, kNone, kThirdDx, kNone, When::FilteredView},
    {1023, kNone, kNone, kThirdDx, kNone, When::FilteredView},
};

constexpr ab_ControlMove kEditEntryMoves[] = {
    {1032, kDx, kNone, kNone, kNone, When::Always},
    {2, kDx, kNone, kNone, kNone, When::Always},
    {1063, kDx, kNone, kNone, kNone, When::Always},
    {1033, kNone, kNone, kDx, kNone, When::Always},
    {1034, kNone, kNone, kDx, kNone, When::Always},
    {1035, kNone, kNone, kDx, kNone, When::Always},
    {1036, kNone, kNone, kDx, kNone, When::Always},
    {1038, kNone, kNone, kDx, kDy, When::Always},
    {1062, kDx, kDy, kNone, kNone, When::Always},
    {1043, kDx, kNone, kNone, kNone, When::RecordPages},
    {1042, kDx, kNone, kNone, kNone, When::RecordPages},
    {1041, kDx, kNone, kNone, kNone, When::RecordPages},
    {1060, kDx, kNone, kNone, kNone, When::FamilyPage},
    {1039, kNone, kNone, kDx, kDy, When::RecordPages},
    {1040, kNone, kNone, kDx, kDy, When::AddressPage},
    {1050, kNone, kNone, kDx, kDy, When::NotesPage},
};

} // namespace

int ab_Share::Apply(int dx, int dy) const {
    switch (of) {
    case Of::None:
        return 0;
    case Of::Width:
        // Multiplying first keeps the fraction: two thirds of 100 is 200 / 3 = 66, while 2 / 3
        // alone would be 0.
        return numerator * dx / denominator;
    case Of::Height:
        return numerator * dy / denominator;
    }
    return 0;
}

std::span<const ab_ControlMove> ab_MainDialogMoves() {
    return kMainMoves;
}

std::span<const ab_ControlMove> ab_EditEntryMoves() {
    return kEditEntryMoves;
}

ab_ControlRect ab_MovedRect(const ab_ControlMove& move, const ab_ControlRect& recorded, int dx,
                            int dy) {
    return {recorded.x + move.x.Apply(dx, dy), recorded.y + move.y.Apply(dx, dy),
            recorded.width + move.width.Apply(dx, dy), recorded.height + move.height.Apply(dx, dy)};
}

ab_ControlRect ab_FilteredListRect(const ab_ControlRect& group, const ab_ControlRect& addEntry,
                                   const ab_ControlRect& listAll) {
    const int y = group.y + group.height + 5;
    // The 10 taken from the height is the gap of 5 at both ends. A group box ending at y = 100
    // with List All at 350 gives y = 105 and height 240, so the list ends at 345.
    return {group.x, y, addEntry.x - group.x - 5, listAll.y - (group.y + group.height) - 10};
}
