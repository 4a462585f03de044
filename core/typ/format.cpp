#include "core/typ/format.h"

#include <cstdio>
#include <optional>

namespace {

constexpr int kMaxField = 4096; // widths and precisions beyond this are refused as malformed
constexpr int kMaxPositional = 99;

// A parsed printf directive, without the leading '%'.
struct Directive {
    std::string_view flags;
    int width = -1;
    int precision = -1;
    int lengthBytes = 0; // 0: the value's own width; 1, 2 or 8 from hh, h, ll/j
    char conversion = 0;
    std::size_t size = 0; // characters the directive takes in the pattern
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a decimal number of at most kMaxField at pos; nullopt when there is none or it is larger.
std::optional<int> ReadNumber(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || !IsDigit(text[pos]))
        return std::nullopt;
    int value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - '0');
        if (value > kMaxField)
            return std::nullopt;
        ++pos;
    }
    return value;
}

int ReadLength(std::string_view text, std::size_t& pos) {
    const auto rest = text.substr(pos);
    for (const auto& [name, bytes] : {std::pair<std::string_view, int>{"hh", 1},
                                      {"h", 2},
                                      {"ll", 8},
                                      {"l", 0},
                                      {"j", 8},
                                      {"z", 0},
                                      {"t", 0},
                                      {"L", 0}}) {
        if (rest.starts_with(name)) {
            pos += name.size();
            return bytes;
        }
    }
    return 0;
}

bool IsConversion(char c) {
    return std::string_view("diuxXocsfFeEgGaA").find(c) != std::string_view::npos;
}

// Parses a directive at the start of text (which follows the '%'); nullopt when malformed.
std::optional<Directive> ParseDirective(std::string_view text) {
    Directive directive;
    std::size_t pos = 0;
    while (pos < text.size() && std::string_view("-+ #0").find(text[pos]) != std::string_view::npos)
        ++pos;
    directive.flags = text.substr(0, pos);
    if (pos < text.size() && IsDigit(text[pos])) {
        const auto width = ReadNumber(text, pos);
        if (!width)
            return std::nullopt;
        directive.width = *width;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        directive.precision = 0; // "%.f": a missing number means zero, as printf reads it
        if (pos < text.size() && IsDigit(text[pos])) {
            const auto precision = ReadNumber(text, pos);
            if (!precision)
                return std::nullopt;
            directive.precision = *precision;
        }
    }
    directive.lengthBytes = ReadLength(text, pos);
    if (pos >= text.size() || !IsConversion(text[pos]))
        return std::nullopt;
    directive.conversion = text[pos];
    directive.size = pos + 1;
    return directive;
}

bool HasFlag(const Directive& directive, char flag) {
    return directive.flags.find(flag) != std::string_view::npos;
}

void Pad(typ_String& out, std::string_view body, const Directive& directive) {
    const auto padding =
        directive.width > static_cast<int>(body.size()) ? directive.width - body.size() : 0;
    if (HasFlag(directive, '-')) {
        out.append(body);
        out.append(padding, ' ');
        return;
    }
    out.append(padding, ' ');
    out.append(body);
}

// Calls snprintf with a format built here from a validated directive, so the format always matches
// the one value passed.
template <typename T>
void AppendNumber(typ_String& out, const Directive& directive, std::string_view length, T value) {
    typ_String format = "%";
    for (const char flag : directive.flags) {
        if (flag == '#' &&
            std::string_view("diu").find(directive.conversion) != std::string_view::npos)
            continue; // '#' has no meaning for decimal conversions
        format += flag;
    }
    if (directive.width >= 0)
        format += std::to_string(directive.width);
    if (directive.precision >= 0)
        format += "." + std::to_string(directive.precision);
    format += length;
    format += directive.conversion;

    char small[64];
    const int needed = std::snprintf(small, sizeof small, format.c_str(), value);
    if (needed < 0)
        return;
    if (needed < static_cast<int>(sizeof small)) {
        out.append(small, needed);
        return;
    }
    typ_String large(needed + 1, '\0');
    std::snprintf(large.data(), large.size(), format.c_str(), value);
    out.append(large.data(), needed);
}

bool IsIntegerArg(const typ_FormatArg& arg) {
    using K = typ_FormatArg::Kind;
    return arg.GetKind() == K::Signed || arg.GetKind() == K::Unsigned || arg.GetKind() == K::Char;
}

// The integer reduced to the directive's length (hh, h) or its own width, read as signed or
// unsigned.
std::uint64_t ReducedBits(const typ_FormatArg& arg, const Directive& directive, bool asSigned) {
    int bytes = arg.GetKind() == typ_FormatArg::Kind::Char ? 1 : arg.GetBytes();
    if (directive.lengthBytes != 0 && directive.lengthBytes < bytes)
        bytes = directive.lengthBytes;
    const std::uint64_t bits = arg.GetBits();
    if (bytes >= 8)
        return bits;
    const int shift = 64 - 8 * bytes;
    if (asSigned)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(bits << shift) >> shift);
    return (bits << shift) >> shift;
}

void AppendText(typ_String& out, std::string_view text, const Directive& directive) {
    if (directive.precision >= 0 && static_cast<std::size_t>(directive.precision) < text.size())
        text = text.substr(0, directive.precision);
    Pad(out, text, directive);
}

typ_String NaturalText(const typ_FormatArg& arg) {
    using K = typ_FormatArg::Kind;
    switch (arg.GetKind()) {
    case K::Text:
        return arg.GetText();
    case K::Char:
        return typ_String(1, arg.GetChar());
    case K::Signed:
        return std::to_string(static_cast<std::int64_t>(arg.GetBits()));
    case K::Unsigned:
        return std::to_string(arg.GetBits());
    case K::Real: {
        typ_String out;
        Directive directive;
        directive.conversion = 'g';
        AppendNumber(out, directive, "", arg.GetReal());
        return out;
    }
    }
    return {};
}

// Appends the value as the directive asks; false when the value does not fit the conversion.
bool AppendValue(typ_String& out, const Directive& directive, const typ_FormatArg& arg) {
    using K = typ_FormatArg::Kind;
    switch (directive.conversion) {
    case 's':
        AppendText(out, NaturalText(arg), directive);
        return true;
    case 'c': {
        if (!IsIntegerArg(arg))
            return false;
        const char c = static_cast<char>(arg.GetBits());
        Pad(out, std::string_view(&c, 1), directive);
        return true;
    }
    case 'd':
    case 'i':
        if (!IsIntegerArg(arg))
            return false;
        AppendNumber(out, directive, "ll",
                     static_cast<long long>(ReducedBits(arg, directive, true)));
        return true;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (!IsIntegerArg(arg))
            return false;
        AppendNumber(out, directive, "ll",
                     static_cast<unsigned long long>(ReducedBits(arg, directive, false)));
        return true;
    default: // the real conversions
        if (arg.GetKind() == K::Real) {
            AppendNumber(out, directive, "", arg.GetReal());
            return true;
        }
        if (arg.GetKind() == K::Signed) {
            AppendNumber(out, directive, "",
                         static_cast<double>(static_cast<std::int64_t>(arg.GetBits())));
            return true;
        }
        if (arg.GetKind() == K::Unsigned) {
            AppendNumber(out, directive, "", static_cast<double>(arg.GetBits()));
            return true;
        }
        return false;
    }
}

// Reads a positional placeholder after the '%': its value index (from 0), its directive and the
// characters it takes; nullopt when the text there is not one.
struct Positional {
    std::size_t index;
    Directive directive;
    std::size_t size;
};

std::optional<Positional> ParsePositional(std::string_view text) {
    if (text.empty() || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    std::size_t pos = 1;
    int number = text[0] - '0';
    if (pos < text.size() && IsDigit(text[pos]) &&
        number * 10 + (text[pos] - '0') <= kMaxPositional)
        number = number * 10 + (text[pos++] - '0');

    Positional result{static_cast<std::size_t>(number - 1), Directive{}, pos};
    result.directive.conversion = 's';
    if (pos >= text.size() || text[pos] != '!')
        return result;
    const auto close = text.find('!', pos + 1);
    if (close == std::string_view::npos)
        return result; // a lone '!' is ordinary text after a plain %N
    const auto inner = text.substr(pos + 1, close - pos - 1);
    const auto directive = ParseDirective(inner);
    if (!directive || directive->size != inner.size())
        return std::nullopt;
    result.directive = *directive;
    result.size = close + 1;
    return result;
}

} // namespace

std::uint64_t typ_FormatArg::GetBits() const {
    switch (GetKind()) {
    case Kind::Signed:
        return static_cast<std::uint64_t>(std::get<std::int64_t>(m_value));
    case Kind::Unsigned:
        return std::get<std::uint64_t>(m_value);
    case Kind::Char:
        return static_cast<unsigned char>(std::get<char>(m_value));
    default:
        return 0;
    }
}

typ_String typ_FormatV(std::string_view pattern, std::span<const typ_FormatArg> args) {
    typ_String out;
    out.reserve(pattern.size());
    std::size_t next = 0; // the value the next printf form takes
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const auto percent = pattern.find('%', pos);
        out.append(pattern.substr(pos, percent - pos));
        if (percent == std::string_view::npos)
            break;
        const auto rest = pattern.substr(percent + 1);
        pos = percent + 1;
        if (rest.starts_with('%')) {
            out += '%';
            ++pos;
            continue;
        }
        // A printf form wins over a positional one, so "%2d" is a width and "%2" a position.
        if (const auto directive = ParseDirective(rest)) {
            if (next >= args.size() || !AppendValue(out, *directive, args[next++]))
                out.append(pattern.substr(percent, directive->size + 1));
            pos += directive->size;
            continue;
        }
        if (const auto positional = ParsePositional(rest)) {
            if (positional->index >= args.size() ||
                !AppendValue(out, positional->directive, args[positional->index]))
                out.append(pattern.substr(percent, positional->size + 1));
            pos += positional->size;
            continue;
        }
        out += '%'; // not a placeholder: the rest is copied as ordinary text
    }
    return out;
}
