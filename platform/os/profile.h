// Settings files of sections and keys ("[Section]" lines, then "Key=Value" lines), read and
// written with the rules programs made for the original platform expect of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The text of one settings file. Section and key names compare without regard to ASCII case;
// of two equal keys the first counts; lines starting with ";" are comments; names and values
// lose the blanks and tabs around them. Lines end in LF or CR LF.
class os_Profile {
public:
    os_Profile() = default;
    explicit os_Profile(std::string text) : m_text(std::move(text)) {}

    // The value as written; none when the section has no such key.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view fallback) const;
    // The number the value's leading digits (after an optional sign) make, saturated to 32 bits;
    // 0 when it has none, fallback when the key is missing.
    std::int32_t GetInt(std::string_view section, std::string_view key,
                        std::int32_t fallback) const;
    // Every section and key in the order of the file, repeats included.
    std::vector<std::pair<std::string, std::string>> GetKeys() const;

    // Replaces the value of the first such key, keeping the line's end; a missing key is added
    // at the end of its section, a missing section at the end of the text, with the line ends
    // the text uses (CR LF for a text without any). Every other line stays as it was. False,
    // and nothing changes, for a name or value that would break the line structure (a line
    // end, "=" in a key, "]" in a section, a name empty after trimming).
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    const std::string& GetText() const { return m_text; }

private:
    std::string m_text;
};

// The settings file's text; an empty profile when it is missing or cannot be read.
os_Profile os_ReadProfile(const std::filesystem::path& file);

// Sets one value in the file (os_Profile::Set), which is created when missing. The new text goes
// to a temporary file beside it that is renamed over it, so a failure leaves the file as it was;
// failures are logged and answer false.
bool os_WriteProfileString(const std::filesystem::path& file, std::string_view section,
                           std::string_view key, std::string_view value);

// Where failures of writes are logged; stderr by default, and again after an empty sink.
using os_ProfileLogSink = std::function<void(std::string_view message)>;
void os_SetProfileLogSink(os_ProfileLogSink sink);

// Writes the bytes to the open temporary file; answers false with errno set on failure. Tests
// replace it to make a write fail, since they run with rights no permission stops. An empty
// writer restores the real one.
using os_ProfileWriter = std::function<bool(int fd, std::string_view bytes)>;
void os_SetProfileWriter(os_ProfileWriter writer);
