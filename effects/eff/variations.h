// The four variation values of a special-effect preset, as they travel from the effect presets
// to the commands that store them on objects.
#pragma once

#include <array>
#include <cstdint>

// Slots 0 to 3, each -1 while it has no value. A value type: copied, assigned and compared slot
// by slot.
class eff_Variations {
public:
    eff_Variations() = default;
    eff_Variations(std::int32_t zero, std::int32_t one, std::int32_t two, std::int32_t three)
        : m_values{zero, one, two, three} {}

    // index is 0 to 3.
    std::int32_t Get(int index) const { return m_values.at(static_cast<std::size_t>(index)); }
    void Set(int index, std::int32_t value) {
        m_values.at(static_cast<std::size_t>(index)) = value;
    }

    friend bool operator==(const eff_Variations&, const eff_Variations&) = default;

private:
    std::array<std::int32_t, 4> m_values{-1, -1, -1, -1};
};
