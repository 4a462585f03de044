/*
 * Looks up and edits INI-style settings kept as one text, and saves them by replacing the file.
 * Lookups split the text anew with Lines and search the records; Set uses the same records to
 * splice in only the changed bytes, so comments, order and spelling elsewhere survive.
 * os_WriteProfileString runs the whole path: read, Set, write a temporary file beside the target,
 * rename. The log sink and the writer are process-wide slots that it consults on the way.
 */
#include "platform/os/profile.h"

#include "platform/os/tempfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace {

// Other covers blank lines, comments and anything unrecognised; lookups pass over them, but they
// stay in the text.
enum class LineKind { Other, Section, Key };

// One line of the text: where its content lies (line end excluded) and what it holds.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // end of the content, before CR LF or LF
    std::size_t next = 0; // start of the following line
    LineKind kind = LineKind::Other;
    // Both views point into the text given to Lines and are dead once that text changes.
    std::string_view name;  // the section's or the key's, trimmed
    std::string_view value; // keys only, trimmed
};

// A stray CR (a line end cut short) counts as a blank, so that no value ends in one.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, whatever the C locale; other bytes must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        Line line;
        line.begin = begin;
        const auto feed = text.find('\n', begin);
        // For "a=1\r\nb=2" the first line has end 3 and next 5; the second, which has no line end,
        // has both at 8.
        line.next = feed == std::string_view::npos ? text.size() : feed + 1;
        line.end = feed == std::string_view::npos ? text.size() : feed;
        if (line.end > begin && text[line.end - 1] == '\r')
            --line.end;
        const std::string_view content = Trim(text.substr(begin, line.end - begin));
        if (content.starts_with('[')) {
            line.kind = LineKind::Section;
            // Text after the bracket is ignored, and a header without one takes the rest of the
            // line as its name.
            line.name = Trim(content.substr(1, content.find(']') == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : content.find(']') - 1));
        } else if (!content.starts_with(';') && content.find('=') != std::string_view::npos) {
            // The first "=" divides, so "a=b=c" has the value "b=c".
            const auto equals = content.find('=');
            line.kind = LineKind::Key;
            line.name = Trim(content.substr(0, equals));
            line.value = Trim(content.substr(equals + 1));
        }
        lines.push_back(line);
        begin = line.next;
    }
    return lines;
}

// The index of the first key line of that name in a section of that name; none when missing.
std::optional<std::size_t> FindKey(const std::vector<Line>& lines, std::string_view section,
                                   std::string_view key) {
    // Keys ahead of the first header are never found. Sections that repeat a name are searched in
    // turn, and the first match wins.
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            inSection = SameName(lines[i].name, section);
        else if (inSection && lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
            return i;
    }
    return std::nullopt;
}

// Where a key joins the first section of that name: after its last key line, or after its
// header when it has none. Answers the text offset; none when there is no such section.
std::optional<std::size_t> SectionEnd(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !SameName(lines[i].name, section))
            continue;
        std::size_t last = i;
        for (std::size_t j = i + 1; j < lines.size() && lines[j].kind != LineKind::Section; ++j)
            if (lines[j].kind == LineKind::Key)
                last = j;
        // This is an index into lines; Set reaches the text through that line's next. Comments and
        // blank lines that trail the section therefore stay below a new key.
        return last;
    }
    return std::nullopt;
}

std::string_view LineEnd(std::string_view text) {
    const auto feed = text.find('\n');
    // The first line feed decides for the whole text; a text without one gets CR LF.
    if (feed != std::string_view::npos && (feed == 0 || text[feed - 1] != '\r'))
        return "\n";
    return "\r\n";
}

bool BreaksLines(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

os_ProfileLogSink& LogSink() {
    static os_ProfileLogSink sink;
    return sink;
}

void Log(const std::string& message) {
    if (LogSink())
        LogSink()(message);
    else
        std::fprintf(stderr, "profile: %s\n", message.c_str());
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

os_ProfileWriter& Writer() {
    static os_ProfileWriter writer;
    return writer;
}

} // namespace

std::optional<std::string> os_Profile::Find(std::string_view section, std::string_view key) const {
    const auto lines = Lines(m_text);
    const auto found = FindKey(lines, Trim(section), Trim(key));
    if (!found)
        return std::nullopt;
    // A key with nothing after "=" gives an empty string, which is distinct from a missing key:
    // GetString then answers empty, not the fallback.
    return std::string(lines[*found].value);
}

std::string os_Profile::GetString(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
    return Find(section, key).value_or(std::string(fallback));
}

std::int32_t os_Profile::GetInt(std::string_view section, std::string_view key,
                                std::int32_t fallback) const {
    const auto value = Find(section, key);
    if (!value)
        return fallback;
    // Reads a sign and the leading digits: "12px" gives 12, and text without digits gives 0, not
    // the fallback.
    std::string_view digits = *value;
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    // One above the largest value, so that "-2147483648" survives; for positive numbers the last
    // line takes that one off again.
    constexpr std::int64_t kLimit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    std::int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        number = std::min(number * 10 + (c - '0'), kLimit); // saturates; never overflows
    }
    if (negative)
        return std::int32_t(-number);
    return std::int32_t(std::min<std::int64_t>(number, kLimit - 1));
}

std::vector<std::pair<std::string, std::string>> os_Profile::GetKeys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string_view section;
    bool inSection = false;
    for (const Line& line : Lines(m_text)) {
        if (line.kind == LineKind::Section) {
            section = line.name;
            inSection = true;
        } else if (line.kind == LineKind::Key && inSection) {
            keys.emplace_back(section, line.name);
        }
    }
    return keys;
}

bool os_Profile::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    // Each refused text would read back as something else: a line break would start a new line,
    // "]" would cut the section name, "=" would split the key, and a leading "[" or ";" would turn
    // the entry into a header or a comment. The text is unchanged on refusal.
    if (section.empty() || key.empty() || BreaksLines(section) || BreaksLines(key) ||
        BreaksLines(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos || key.starts_with('[') || key.starts_with(';'))
        return false;
    const auto lines = Lines(m_text);
    if (const auto found = FindKey(lines, section, key)) {
        // The key keeps its spelling; only what follows "=" changes.
        const Line& line = lines[*found];
        // "Size = 10" set to 12 becomes "Size =12"; stopping at line.end keeps the line's own CR
        // LF or LF.
        const std::size_t equals = m_text.find('=', line.begin);
        m_text.replace(equals + 1, line.end - equals - 1, value);
        return true;
    }
    const std::string end(LineEnd(m_text));
    const std::string entry = std::string(key) + "=" + std::string(value) + end;
    if (const auto last = SectionEnd(lines, section)) {
        const Line& line = lines[*last];
        // Adding y=2 to "[A]\nx=1" gives "[A]\nx=1\ny=2": the line end moves to the front of the
        // entry, and the text still ends without one.
        if (m_text[line.next - 1] == '\n')
            m_text.insert(line.next, entry);
        else // the last line of a text that does not end in a line end
            m_text.insert(line.next, end + entry.substr(0, entry.size() - end.size()));
        return true;
    }
    if (!m_text.empty() && m_text.back() != '\n')
        m_text += end;
    m_text += "[" + std::string(section) + "]" + end + entry;
    return true;
}

os_Profile os_ReadProfile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty profile, so a first write can create it.
    if (!in)
        return os_Profile();
    return os_Profile(std::string(std::istreambuf_iterator<char>(in), {}));
}

bool os_WriteProfileString(const std::filesystem::path& file, std::string_view section,
                           std::string_view key, std::string_view value) {
    std::error_code error;
    // A link is followed, so that the file it names is replaced and the link stays.
    const std::filesystem::path target =
        std::filesystem::exists(file, error) ? std::filesystem::canonical(file, error) : file;
    os_Profile profile = os_ReadProfile(target);
    if (!profile.Set(section, key, value)) {
        Log("The value of " + std::string(key) + " in " + file.string() + " cannot be written.");
        return false;
    }
    std::string temporary;
    // Beside the target means on the same file system, which rename needs to replace the file in
    // one step.
    const int fd = os_CreateTemporaryBeside(target, temporary);
    if (fd < 0) {
        Log("The settings file " + file.string() + " cannot be written: " + std::strerror(errno));
        return false;
    }
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & 07777 : os_NewFileMode();
    const os_ProfileWriter& write = Writer();
    // The order matters: the chain stops at the first failure, and fsync puts the data on disk
    // before rename gives it the real name, so the target holds either the old text or the new
    // one.
    const bool written =
        ::fchmod(fd, mode) == 0 &&
        (write ? write(fd, profile.GetText()) : WriteAllBytes(fd, profile.GetText())) &&
        ::fsync(fd) == 0 && ::rename(temporary.c_str(), target.c_str()) == 0;
    // Saved at once, since close and unlink may overwrite errno before the message is made.
    const int failure = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        Log("The settings file " + file.string() + " cannot be written: " + std::strerror(failure));
    }
    return written;
}

// An empty sink sends messages to stderr again.
void os_SetProfileLogSink(os_ProfileLogSink sink) {
    LogSink() = std::move(sink);
}

// Takes the place of WriteAllBytes in later saves; it must put out the whole text before answering
// true, since the rename follows. An empty writer restores the default.
void os_SetProfileWriter(os_ProfileWriter writer) {
    Writer() = std::move(writer);
}
