// The system's one message formatter: fills the placeholders of a text (often from a string
// table) with given values, never treating the text as a format for the C library.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/typ/string.h"

// One value for a placeholder. Integers keep their own width and signedness, so "%x" of a
// 32-bit -1 gives "ffffffff" and "%hd" of 70000 gives the 16-bit value, as printf would with
// arguments of the matching type. A null text formats as empty. The constructors are implicit
// so that values go straight into an argument list: typ_Format("%s %d", {name, count}).
class typ_FormatArg {
public:
    enum class Kind { Text, Signed, Unsigned, Real, Char };

    typ_FormatArg(const char* text) : m_value(typ_String(text ? text : "")) {}
    typ_FormatArg(std::string_view text) : m_value(typ_String(text)) {}
    typ_FormatArg(const typ_String& text) : m_value(text) {}
    typ_FormatArg(char c) : m_value(c) {}
    typ_FormatArg(double value) : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, char>) typ_FormatArg(T value) : m_bytes(sizeof(T)) {
        if constexpr (std::is_signed_v<T>)
            m_value = static_cast<std::int64_t>(value);
        else
            m_value = static_cast<std::uint64_t>(value);
    }

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    const typ_String& GetText() const { return std::get<typ_String>(m_value); }
    double GetReal() const { return std::get<double>(m_value); }
    char GetChar() const { return std::get<char>(m_value); }
    // The integer's bits (sign-extended for signed values) and its width in bytes.
    std::uint64_t GetBits() const;
    int GetBytes() const { return m_bytes; }

private:
    std::variant<typ_String, std::int64_t, std::uint64_t, double, char> m_value;
    int m_bytes = 1; // width of an integer value
};

// Substitutes the placeholders of pattern:
// - printf forms: %[flags -+ #0][width][.precision][length hh h l ll j z t L]conversion with
//   conversions d i u x X o c s f F e E g G a A, and %% for a percent sign; each takes the next
//   value in order;
// - positional forms %1 to %99, optionally with a printf directive between exclamation marks
//   ("%1!d!", "%2!.8lX!"); %N takes value N (from 1) and formats it as %s without a directive.
// %s formats any value in its natural form. A placeholder that is unknown or malformed, has no
// value left, or gets a value that does not fit its conversion (text for a number, a real for an
// integer) stays in the result as it was written; a mismatched value is still used up. Widths
// and precisions above 4096 count as malformed.
typ_String typ_FormatV(std::string_view pattern, std::span<const typ_FormatArg> args);

inline typ_String typ_Format(std::string_view pattern,
                             std::initializer_list<typ_FormatArg> args = {}) {
    return typ_FormatV(pattern, std::span<const typ_FormatArg>(args.begin(), args.size()));
}
