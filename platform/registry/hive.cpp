/*
 * Keeps a tree of registry keys and values in a readable text file and reads it back. In memory,
 * names and text are Windows-1252 bytes that compare without regard to case; the file holds them
 * as UTF-8. registry_FormatHive and registry_ParseHive turn the tree into text and back, and
 * parsing skips and reports lines it cannot read instead of giving up. registry_HiveFile caches
 * the parsed tree: Read parses again when the file's identity has changed, while Modify takes a
 * lock, rereads, runs the edit and then replaces the file by a rename. Before a file with
 * unreadable lines is replaced, it is kept under another name.
 */
#include "platform/registry/hive.h"

#include "platform/os/codepage.h"
#include "platform/os/tempfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

// FormatHive writes this as the first line. ParseHive passes over it when it is the first line
// that is neither blank nor a comment, but does not insist on it.
constexpr std::string_view kSignature = "Halvorn Registry Hive 1";
constexpr std::size_t kMaxKeyNameLength = 255;

// Upper case of one Windows-1252 byte. The name comparisons and FoldedName both go through here,
// so they agree on which names are the same; a change would also alter the order of subkeys.
unsigned char FoldByte(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 0x20);
    // The accented small letters lie 0x20 above their capitals, so 0xE9 gives 0xC9. 0xF7 is the
    // division sign and would turn into the multiplication sign 0xD7. Sharp s, 0xDF, lies below
    // the range and stays as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

// The name as it compares: every letter in upper case.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (auto& c : folded)
        c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

// Bytes 0x80 to 0x9F do not count as controls here, because Windows-1252 puts letters and
// punctuation there. Key names may not hold a control; quoted text writes it as an escape.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// ---- text form ------------------------------------------------------------------------------

// Windows-1252 byte to its character in UTF-8, so the hive reads as plain text.
void AppendChar(std::string& out, unsigned char c) {
    // One UTF-16 unit is enough, as Windows-1252 has no character beyond U+FFFF, so three UTF-8
    // bytes are the longest form. The euro sign, byte 0x80, is U+20AC and comes out as E2 82 AC.
    const char16_t unit = os_Cp1252ToChar16(c);
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

void AppendHexByte(std::string& out, unsigned char c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
}

// Writes text so that ReadQuoted gives the same bytes back. Escaping the controls also keeps a
// value on one line: a line feed becomes \x0a instead of ending the line halfway through the text.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (IsControl(c)) {
            out += "\\x";
            AppendHexByte(out, c);
        } else {
            AppendChar(out, c);
        }
    }
    out += '"';
}

// Whether the data can be written as quoted text without loss: exactly one zero byte, at the very
// end. String data that is empty, unterminated or has a zero inside goes out as a hex list with
// its type, since ParseData puts exactly one zero after a quoted text.
bool IsPlainString(const registry_Value& value) {
    const auto& data = value.data;
    // The search stops before the last byte, so reaching that position means there is no earlier
    // zero. The check for empty data must come first, or back() and end() - 1 would be undefined.
    return value.type == kRegistryTypeString && !data.empty() && data.back() == 0 &&
           std::find(data.begin(), data.end() - 1, 0) == data.end() - 1;
}

// Picks the most readable form that still gives the same type and bytes when read: quoted text,
// dword, or a hex list for the rest. A value without a name is written as @.
void AppendValue(std::string& out, const registry_Value& value) {
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    if (IsPlainString(value)) {
        const auto& data = value.data;
        AppendQuoted(out,
                     std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1));
    } else if (value.type == kRegistryTypeDWord && value.data.size() == 4) {
        // The bytes are stored lowest first, so 02 01 00 00 is written as dword:00000102. The top
        // byte is widened to unsigned before the shift, since a byte of 0x80 or more would
        // otherwise shift into the sign bit of an int.
        const std::uint32_t dword = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                    static_cast<std::uint32_t>(value.data[3]) << 24;
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(dword));
        out += "dword:";
        out += digits;
    } else {
        // A DWord whose data is not four bytes long lands here too and keeps its odd length as
        // hex(type). Plain hex: stands for the binary type, and ParseData assumes that type when
        // no parentheses follow.
        if (value.type == kRegistryTypeBinary) {
            out += "hex:";
        } else {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
            out += prefix;
        }
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendHexByte(out, value.data[i]);
        }
    }
    out += '\n';
}

// Every key below root in depth-first order, each "[path]" line followed by its values. The
// walk keeps its own stack: trees can be deeper than the call stack allows.
void AppendKeys(std::string& out, const registry_Node& root, const std::string& rootName,
                bool writeRootLine) {
    struct Pending {
        const registry_Node* node;
        std::string path;
        bool writeLine;
    };
    std::vector<Pending> pending;
    pending.push_back({&root, rootName, writeRootLine});
    while (!pending.empty()) {
        // Moved out before the children are pushed, because push_back may reallocate the stack and
        // leave a reference to its last entry dangling.
        Pending current = std::move(pending.back());
        pending.pop_back();
        if (current.writeLine) {
            out += '[';
            for (const char c : current.path)
                AppendChar(out, static_cast<unsigned char>(c));
            out += "]\n";
            for (const auto& value : current.node->values)
                AppendValue(out, value);
            out += '\n';
        }
        // Pushed in reverse so that the first subkey is popped first. A root R with subkeys a and
        // c, where a holds b, gives R, R\a, R\a\b, R\c.
        const auto& subkeys = current.node->subkeys;
        for (auto child = subkeys.rbegin(); child != subkeys.rend(); ++child)
            pending.push_back({child->second.get(), current.path + '\\' + child->first, true});
    }
}

// Reads the text of a file back into the system's bytes: a UTF-8 character gives its
// Windows-1252 byte ('?' when there is none), and a byte that starts no valid sequence itself.
class LineReader {
public:
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool AtEnd() const { return m_pos >= m_line.size(); }
    // Peek, Skip and DecodeChar do not check for the end of the line; the caller must have seen
    // AtEnd() return false.
    char Peek() const { return m_line[m_pos]; }
    void Skip() { ++m_pos; }
    void SkipSpaces() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t'))
            ++m_pos;
    }
    // Moves past text if the line continues with exactly that, in the same case; otherwise the
    // position stays where it was, so the caller can try another form.
    bool Consume(std::string_view text) {
        if (m_line.substr(m_pos, text.size()) != text)
            return false;
        m_pos += text.size();
        return true;
    }
    std::string_view Rest() const { return m_line.substr(m_pos); }

    // Takes one character off the line and moves past the bytes it used. A file saved as
    // Windows-1252 is therefore readable as well: a lone 0xE9 before a quote is no UTF-8 sequence
    // and is returned unchanged.
    unsigned char DecodeChar() {
        const auto lead = static_cast<unsigned char>(m_line[m_pos]);
        // The length of the sequence as its lead byte announces it. 0xC0 and 0xC1 could only begin
        // overlong forms and 0xF5 upwards would pass U+10FFFF, so these count as invalid, as does
        // a continuation byte without a lead.
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                           : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                                                         : 0;
        // The length is checked against the end of the line before Continues looks at the
        // following bytes, which it reads without a check of its own.
        if (length <= 1 || m_pos + length > m_line.size() || !Continues(length)) {
            ++m_pos;
            return lead;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t codePoint = lead & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            codePoint = codePoint << 6 | (static_cast<unsigned char>(m_line[m_pos + i]) & 0x3F);
        m_pos += length;
        return static_cast<unsigned char>(os_CodePointToCp1252(codePoint));
    }

    // A quoted string with the escapes \\, \" and \xNN; false when it is unterminated or holds
    // an unknown escape.
    bool ReadQuoted(std::string& out) {
        if (!Consume("\""))
            return false;
        out.clear();
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '"') {
                Skip();
                return true;
            }
            if (c != '\\') {
                out += static_cast<char>(DecodeChar());
                continue;
            }
            // A backslash as the last character of the line leaves the text unterminated, hence
            // the second check for the end before the escaped character is read.
            Skip();
            if (AtEnd())
                return false;
            const char escaped = Peek();
            Skip();
            if (escaped == '\\' || escaped == '"') {
                out += escaped;
            } else if (escaped == 'x') {
                int byte = 0;
                if (!ReadHexDigits(2, byte))
                    return false;
                out += static_cast<char>(byte);
            } else {
                return false;
            }
        }
        return false;
    }

    // Reads exactly count digits, in either case. On failure the digits already read stay
    // consumed, and the callers here give up on the value rather than try another form.
    bool ReadHexDigits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (AtEnd())
                return false;
            const int digit = HexDigit(Peek());
            if (digit < 0)
                return false;
            out = out * 16 + digit;
            Skip();
        }
        return true;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

private:
    bool Continues(int length) const {
        for (int i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(m_line[m_pos + i]) & 0xC0) != 0x80)
                return false;
        return true;
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

// Reads pairs of hex digits separated by commas, with blanks allowed around them. An empty list
// gives empty data, which is how AppendValue writes a value without bytes. A comma after the last
// pair is accepted.
bool ParseHexList(std::string_view text, std::vector<std::uint8_t>& out) {
    out.clear();
    LineReader reader(text);
    reader.SkipSpaces();
    while (!reader.AtEnd()) {
        int byte = 0;
        if (!reader.ReadHexDigits(2, byte))
            return false;
        out.push_back(static_cast<std::uint8_t>(byte));
        reader.SkipSpaces();
        if (reader.AtEnd())
            break;
        if (!reader.Consume(","))
            return false;
        reader.SkipSpaces();
    }
    return true;
}

// Reads what follows the '=' and sets type and data; the inverse of AppendValue. The reader must
// not be at its end, since the first character is looked at straight away. After false the value
// may be half filled and is to be dropped.
bool ParseData(LineReader& reader, registry_Value& value) {
    if (reader.Peek() == '"') {
        std::string text;
        if (!reader.ReadQuoted(text))
            return false;
        reader.SkipSpaces();
        if (!reader.AtEnd())
            return false;
        value.type = kRegistryTypeString;
        value.data.assign(text.begin(), text.end());
        // The file does not show the terminating zero, so it is added back here; IsPlainString
        // made sure that it was there when the text was written.
        value.data.push_back(0);
        return true;
    }
    if (reader.Consume("dword:")) {
        // One to eight digits up to the end of the line, so the number fits 32 bits. Unlike the
        // other two forms, this one does not allow blanks after the data.
        const std::string_view digits = reader.Rest();
        if (digits.empty() || digits.size() > 8 ||
            !std::ranges::all_of(digits, [](char c) { return LineReader::HexDigit(c) >= 0; }))
            return false;
        std::uint32_t dword = 0;
        for (const char c : digits)
            dword = dword << 4 | static_cast<std::uint32_t>(LineReader::HexDigit(c));
        value.type = kRegistryTypeDWord;
        // Lowest byte first, whatever the machine's own byte order: dword:102 gives 02 01 00 00.
        value.data = {static_cast<std::uint8_t>(dword), static_cast<std::uint8_t>(dword >> 8),
                      static_cast<std::uint8_t>(dword >> 16),
                      static_cast<std::uint8_t>(dword >> 24)};
        return true;
    }
    if (!reader.Consume("hex"))
        return false;
    value.type = kRegistryTypeBinary;
    if (reader.Consume("(")) {
        std::uint32_t type = 0;
        int digits = 0;
        // Stops after eight digits so that the type cannot overflow 32 bits. A ninth digit then
        // stands where the closing parenthesis is expected, and the value is refused.
        while (!reader.AtEnd() && LineReader::HexDigit(reader.Peek()) >= 0 && digits < 8) {
            type = type << 4 | static_cast<std::uint32_t>(LineReader::HexDigit(reader.Peek()));
            reader.Skip();
            ++digits;
        }
        if (digits == 0 || !reader.Consume(")"))
            return false;
        value.type = type;
    }
    return reader.Consume(":") && ParseHexList(reader.Rest(), value.data);
}

// Whether a line is a value whose data is a hex list: only such a line continues after a
// trailing backslash (a quoted text may end in one, and a name may hold "=hex").
bool IsHexValue(std::string_view line) {
    LineReader reader(line);
    reader.SkipSpaces();
    std::string name;
    if (reader.AtEnd() || (!reader.Consume("@") && !reader.ReadQuoted(name)))
        return false;
    reader.SkipSpaces();
    if (!reader.Consume("="))
        return false;
    reader.SkipSpaces();
    return reader.Consume("hex");
}

// Splits the text into logical lines: CR LF or LF ends a line, and a hex list continues on the
// next line after a trailing backslash.
std::vector<std::pair<std::string, int>> LogicalLines(std::string_view text) {
    // Each entry pairs a logical line with the number of the physical line it began on, which is
    // the number ParseHive reports.
    std::vector<std::pair<std::string, int>> lines;
    bool continuing = false;
    bool hexValue = false; // the current logical line is a hex value
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (continuing) {
            // The indentation of a continuation line is dropped. For a line of blanks
            // find_first_not_of gives npos, which min turns into the length, so the whole line
            // goes.
            line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
            lines.back().first += line;
        } else {
            lines.emplace_back(std::string(line), number);
            hexValue = IsHexValue(line);
        }
        auto& current = lines.back().first;
        continuing = hexValue && !current.empty() && current.back() == '\\';
        if (continuing)
            current.pop_back();
    }
    return lines;
}

} // namespace

// ---- names and the tree ---------------------------------------------------------------------

bool registry_NameLess::operator()(std::string_view a, std::string_view b) const {
    // Compares folded bytes as unsigned values, so accented letters sort after the ASCII ones
    // whether or not char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldByte(static_cast<unsigned char>(x)) < FoldByte(static_cast<unsigned char>(y));
    });
}

bool registry_NamesEqual(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return FoldByte(static_cast<unsigned char>(x)) == FoldByte(static_cast<unsigned char>(y));
    });
}

// Walks down from this node one name at a time. An empty path gives the node itself, and the first
// missing key ends the walk with null.
const registry_Node* registry_Node::Find(const std::vector<std::string_view>& path) const {
    const registry_Node* node = this;
    for (const auto name : path) {
        const auto it = node->subkeys.find(name);
        if (it == node->subkeys.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

registry_Node* registry_Node::Find(const std::vector<std::string_view>& path) {
    // The search is written once, in the const overload. Casting const away is sound because this
    // node was reached as non-const.
    return const_cast<registry_Node*>(std::as_const(*this).Find(path));
}

// Like Find, but creates the missing keys on the way. Names and depth are not checked here;
// registry_SplitPath does that, so paths from outside should pass through it first.
registry_Node& registry_Node::Make(const std::vector<std::string_view>& path) {
    registry_Node* node = this;
    for (const auto name : path) {
        auto it = node->subkeys.find(name);
        if (it == node->subkeys.end())
            it = node->subkeys.emplace(std::string(name), std::make_unique<registry_Node>()).first;
        node = it->second.get();
    }
    return *node;
}

// Goes through the values one by one, as they are kept in order of insertion rather than sorted.
// The pointer is good until the vector of values changes.
const registry_Value* registry_Node::FindValue(std::string_view name) const {
    const auto it = std::ranges::find_if(
        values, [&](const registry_Value& value) { return registry_NamesEqual(value.name, name); });
    return it == values.end() ? nullptr : &*it;
}

registry_Value* registry_Node::FindValue(std::string_view name) {
    return const_cast<registry_Value*>(std::as_const(*this).FindValue(name));
}

// Takes the tree apart with a list instead of recursion, because a deep chain of keys would
// exhaust the call stack. Each node has its children moved to the list before it is destroyed, so
// its own destructor finds nothing left to do.
registry_Node::~registry_Node() {
    std::vector<std::unique_ptr<registry_Node>> pending;
    const auto takeChildren = [&](registry_Node& node) {
        for (auto& [name, child] : node.subkeys)
            pending.push_back(std::move(child));
        node.subkeys.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        std::unique_ptr<registry_Node> node = std::move(pending.back());
        pending.pop_back();
        takeChildren(*node);
    }
}

registry_Node& registry_Node::operator=(registry_Node&& other) noexcept {
    if (this == &other)
        return *this;
    // The old content moves into a local and stays alive until the return. That also covers an
    // other that is a descendant of this node: it must not be destroyed before its content has
    // been taken.
    registry_Node old(std::move(*this)); // destroyed without recursion on return
    values = std::move(other.values);
    subkeys.clear();
    subkeys.swap(other.subkeys);
    return *this;
}

// Splits at backslashes and checks each name: not empty, at most 255 bytes, no controls. An empty
// path is the root and gives no names. "a\b" gives a and b, while "a\" and "a\\b" fail on an empty
// name. The results are views into path, which must outlive them; after false, out holds the names
// before the bad one.
bool registry_SplitPath(std::string_view path, std::vector<std::string_view>& out) {
    out.clear();
    if (path.empty())
        return true;
    while (true) {
        // Tested before a name is added, so a path of exactly kRegistryMaxKeyDepth names passes
        // and one more fails.
        if (out.size() == kRegistryMaxKeyDepth)
            return false;
        const auto end = path.find('\\');
        const std::string_view name = path.substr(0, end);
        if (name.empty() || name.size() > kMaxKeyNameLength ||
            std::ranges::any_of(name,
                                [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
            return false;
        out.push_back(name);
        if (end == std::string_view::npos)
            return true;
        path.remove_prefix(end + 1);
    }
}

// ---- text form ------------------------------------------------------------------------------

std::string registry_FormatHive(const registry_Node& root, std::string_view rootName) {
    std::string out(kSignature);
    out += "\n\n";
    // The root's own line is left out when it has subkeys but no values, since their paths imply
    // it. An entirely empty root is still written.
    AppendKeys(out, root, std::string(rootName), !root.values.empty() || root.subkeys.empty());
    return out;
}

// Rebuilds out from the text, replacing what it held. False means that some lines were skipped,
// with one message for each in errors; what could be read is in out all the same.
bool registry_ParseHive(std::string_view text, std::string_view rootName, registry_Node& out,
                        std::vector<std::string>& errors) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    out = registry_Node();
    errors.clear();
    // The values of each key read so far by folded name, so that a repeated value finds the
    // first at once.
    using ValueIndex = std::unordered_map<std::string, std::size_t>;
    // Nodes serve as map keys by address. That works because subkeys are held through unique_ptr,
    // so adding more keys does not move a node already created.
    std::unordered_map<const registry_Node*, ValueIndex> indexes;
    registry_Node* current = nullptr;
    bool underBadKey = false; // the values of a key line that was skipped are skipped too
    bool first = true;
    for (const auto& [line, number] : LogicalLines(text)) {
        const auto skip = [&, number = number](const char* reason) {
            errors.push_back("line " + std::to_string(number) + ": " + reason);
        };
        LineReader reader(line);
        reader.SkipSpaces();
        if (reader.AtEnd() || reader.Peek() == ';')
            continue;
        // The first line with content uses up the flag whatever it is, so a signature further down
        // is treated as a faulty value line.
        const bool wasFirst = std::exchange(first, false);
        if (reader.Peek() == '[') {
            reader.Skip();
            std::string path;
            while (!reader.AtEnd())
                path += static_cast<char>(reader.DecodeChar());
            while (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
                path.pop_back();
            // Cleared before the key line is checked. If it proves bad, its values must not end up
            // in the previous key; underBadKey then drops them without a message for each, as the
            // key's own message covers them.
            current = nullptr;
            underBadKey = true;
            // The bracket is looked for at the end of the line only, so a name may itself contain
            // ']': [R\a]b] is the key a]b.
            if (path.empty() || path.back() != ']') {
                skip("a key line without its closing bracket; its values are skipped");
                continue;
            }
            path.pop_back();
            const auto slash = path.find('\\');
            const std::string_view below = slash == std::string::npos
                                               ? std::string_view()
                                               : std::string_view(path).substr(slash + 1);
            std::vector<std::string_view> names;
            // The part before the first backslash must be the root's name, in either case. A path
            // ending right after it, as in [R\], needs its own test: below is empty there, and
            // registry_SplitPath would accept that as the root.
            if (!registry_NamesEqual(std::string_view(path).substr(0, slash), rootName) ||
                (slash != std::string::npos && below.empty()) ||
                !registry_SplitPath(below, names)) {
                skip("a key outside this root, too deep or with an invalid name; its values are "
                     "skipped");
                continue;
            }
            current = &out.Make(names);
            underBadKey = false;
            continue;
        }
        if (wasFirst && reader.Rest() == kSignature)
            continue;
        if (!current) {
            if (!underBadKey)
                skip("a value before any key");
            continue;
        }
        registry_Value value;
        if (!reader.Consume("@") && !reader.ReadQuoted(value.name)) {
            skip("a value without a valid name");
            continue;
        }
        reader.SkipSpaces();
        if (!reader.Consume("=")) {
            skip("a value name without '='");
            continue;
        }
        reader.SkipSpaces();
        if (reader.AtEnd() || !ParseData(reader, value)) {
            skip("value data that cannot be read");
            continue;
        }
        ValueIndex& index = indexes[current];
        std::string key = FoldedName(value.name);
        // A repeated name keeps the place and spelling of the first but takes the later type and
        // data: "A"="x" followed by "a"="y" leaves one value, A, holding y.
        if (const auto known = index.find(key); known != index.end()) {
            registry_Value& existing = current->values[known->second];
            existing.type = value.type;
            existing.data = std::move(value.data);
            continue;
        }
        index.emplace(std::move(key), current->values.size());
        current->values.push_back(std::move(value));
    }
    return errors.empty();
}

// ---- the hive file --------------------------------------------------------------------------

namespace {

// An open descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Holds the exclusive lock of a hive while it lives; the lock file stays beside the hive, since
// removing it would let two writers lock different files.
class HiveLock {
public:
    explicit HiveLock(const std::filesystem::path& hive)
        : m_fd(::open((hive.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (m_fd.Get() < 0)
            return;
        int result;
        // Waits until the other holder lets go. A signal may interrupt the wait, which is no
        // failure, so the call is repeated.
        do
            result = ::flock(m_fd.Get(), LOCK_EX);
        while (result < 0 && errno == EINTR);
        m_locked = result == 0;
    }
    bool IsLocked() const { return m_locked; }

private:
    Fd m_fd;
    bool m_locked = false;
};

// write may take less than it was given, so the rest is offered again until nothing is left; a
// call interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool ReadAll(int fd, std::string& out) {
    out.clear();
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// A read-only file system counts as denied access, like missing permissions; other errors become
// IoError.
registry_Status StatusOfErrno(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? registry_Status::AccessDenied
                                                               : registry_Status::IoError;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

// A replacement by rename shows as another inode, and an edit in place as another size or
// modification time, so comparing these saves reading a file that has not changed.
bool registry_HiveFile::FileId::operator==(const FileId& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

registry_HiveFile::registry_HiveFile(std::filesystem::path path, std::string rootName,
                                     mode_t newFileMode)
    : m_path(std::move(path)), m_rootName(std::move(rootName)), m_newFileMode(newFileMode) {}

// Needs no lock: writers swap in a finished file by rename, so an opened descriptor sees either
// the old text or the new one. The tree passed to use belongs to this object and may be rebuilt by
// the next Read or Modify, so nothing pointing into it should be kept.
registry_Status registry_HiveFile::Read(const Reader& use) {
    if (const auto status = Refresh(Reread::IfChanged); status != registry_Status::Ok)
        return status;
    return use(m_root);
}

registry_Status registry_HiveFile::Modify(const Editor& edit) {
    std::error_code error;
    std::filesystem::create_directories(m_path.parent_path(), error);
    if (error)
        return StatusOfErrno(error.value());
    // Held until this method returns, so the reread, the edit and the write form one step for
    // others that use the same lock.
    const HiveLock lock(m_path);
    if (!lock.IsLocked())
        return StatusOfErrno(errno);
    // Reads the file even if its identity looks the same, so that the edit starts from what is on
    // disk now and does not undo another writer's change.
    if (const auto status = Refresh(Reread::Always); status != registry_Status::Ok)
        return status;
    bool changed = false;
    const auto status = edit(m_root, changed);
    // Nothing is written when the edit fails or reports no change. The tree remains as the cached
    // copy in that case, so such an edit must leave it untouched.
    if (status != registry_Status::Ok || !changed)
        return status;
    if (m_keepCopy && !KeepDamagedCopy()) {
        m_loaded = false;                // the tree holds an edit that did not reach the file
        return registry_Status::IoError; // never write over lines that are kept nowhere else
    }
    return WriteTree();
}

registry_Status registry_HiveFile::Refresh(Reread reread) {
    Fd fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that does not exist is an empty registry, not an error. The cached tree is emptied
    // too, so settings from a deleted file do not live on.
    if (fd.Get() < 0 && errno == ENOENT) {
        m_root = registry_Node();
        m_id = FileId();
        m_loaded = true;
        m_keepCopy = false;
        m_failureLogged = false;
        return registry_Status::Ok;
    }
    // Saved at once, since later calls may overwrite errno before it is turned into a status and a
    // message.
    const int failure = errno;
    struct stat info {};
    registry_Status status = registry_Status::IoError;
    if (fd.Get() < 0)
        status = StatusOfErrno(failure);
    else if (::fstat(fd.Get(), &info) == 0) {
        // Taken before the text is read. If the file is altered in the meantime, the stored
        // identity is the older one, and the next Read notices the difference.
        const FileId id{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
        if (reread == Reread::IfChanged && m_loaded && id == m_id)
            return registry_Status::Ok;
        status = Load(fd.Get(), id);
    }
    if (status == registry_Status::Ok) {
        m_failureLogged = false;
        return status;
    }
    // One message for a run of failures, as a Read may be repeated often; the flag is cleared once
    // the file loads or is found absent.
    if (!std::exchange(m_failureLogged, true))
        registry_Log("The settings file " + m_path.string() + " cannot be read (" +
                     std::strerror(fd.Get() < 0 ? failure : EIO) +
                     "); its settings are not available.");
    return status;
}

registry_Status registry_HiveFile::Load(int fd, const FileId& id) {
    std::string text;
    if (!ReadAll(fd, text))
        return registry_Status::IoError;
    std::vector<std::string> skipped;
    // The result is not needed, because the skipped lines say the same. They do not make the load
    // fail, but set m_keepCopy so that Modify keeps the file aside before writing a tree that
    // lacks them.
    registry_ParseHive(text, m_rootName, m_root, skipped);
    m_id = id;
    m_loaded = true;
    m_keepCopy = !skipped.empty();
    // A file of garbage would give a line for each of its lines; the first few say enough.
    constexpr std::size_t kLoggedLines = 10;
    for (std::size_t i = 0; i < skipped.size() && i < kLoggedLines; ++i)
        registry_Log("The settings file " + m_path.string() + ": " + skipped[i] +
                     " cannot be read and is skipped.");
    if (skipped.size() > kLoggedLines)
        registry_Log("The settings file " + m_path.string() + ": " +
                     std::to_string(skipped.size() - kLoggedLines) +
                     " more lines cannot be read and are skipped.");
    return registry_Status::Ok;
}

bool registry_HiveFile::KeepDamagedCopy() {
    const std::string base = m_path.string() + ".corrupt-" + TimeStamp();
    // The time stamp is only exact to the second, so a name may be taken already; then -1, -2 and
    // so on are tried.
    for (int n = 0; n < 1000; ++n) {
        const std::string keptAs = n == 0 ? base : base + "-" + std::to_string(n);
        // A second name for the file as read: the write that follows replaces only the first.
        // File systems without hard links get a copy.
        std::error_code error;
        // EEXIST from link means the name is taken, so no copy is tried and error stays empty,
        // which leads to the next number. After another link error copy_file runs; it does not
        // overwrite an existing file either.
        const bool kept = ::link(m_path.c_str(), keptAs.c_str()) == 0 ||
                          (errno != EEXIST && std::filesystem::copy_file(m_path, keptAs, error));
        if (kept) {
            registry_Log("The settings file " + m_path.string() + " as it was is kept as " +
                         keptAs + ".");
            m_keepCopy = false;
            return true;
        }
        if (error && error != std::errc::file_exists) {
            registry_Log("The settings file " + m_path.string() +
                         " has lines that cannot be read and cannot be kept aside (" +
                         error.message() + "); it is not written.");
            return false;
        }
    }
    registry_Log("The settings file " + m_path.string() +
                 " has lines that cannot be read and cannot be kept aside; it is not written.");
    return false;
}

// Writes the whole tree to a temporary beside the hive and renames it into place, so that readers
// never meet a half-written file. Modify calls this with the lock held.
registry_Status registry_HiveFile::WriteTree() {
    const std::string text = registry_FormatHive(m_root, m_rootName);
    os_RemoveStaleTemporaries(m_path);
    std::string temporary;
    Fd fd(os_CreateTemporaryBeside(m_path, temporary));
    if (fd.Get() < 0)
        return StatusOfErrno(errno);
    struct stat old {};
    // The rename brings in a new file, so the permission bits of the old one are carried over by
    // hand; m_newFileMode applies when there is none yet.
    const mode_t mode = ::stat(m_path.c_str(), &old) == 0 ? old.st_mode & 07777 : m_newFileMode;
    struct stat info {};
    // The order matters. The data is synced before the rename, so that a crash cannot leave the
    // hive's name on an incomplete file, and fstat comes after the last write, so that it sees the
    // final size and time. The first failing step stops the chain and leaves its errno.
    const bool written = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), text) &&
                         ::fsync(fd.Get()) == 0 && ::fstat(fd.Get(), &info) == 0 &&
                         ::rename(temporary.c_str(), m_path.c_str()) == 0;
    const int failure = errno;
    if (!written) {
        ::unlink(temporary.c_str());
        m_loaded = false; // the tree holds an edit that did not reach the file
        registry_Log("The settings file " + m_path.string() +
                     " could not be written: " + std::strerror(failure));
        return StatusOfErrno(failure);
    }
    // A rename keeps the inode, size and modification time, so the identity taken from the
    // temporary is now the hive's, and the next Read need not parse what was just written.
    m_id = FileId{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    // The rename is an entry in the folder, and syncing the folder makes it last through a crash.
    // A failure here is not reported, as the new file is already in place.
    Fd folder(::open(m_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
    return registry_Status::Ok;
}
