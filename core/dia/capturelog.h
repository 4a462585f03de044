// A sink that keeps every line it receives, for tests that check what was logged.
#pragma once

#include <vector>

#include "core/dia/logger.h"

// Add it with dia_DiagnosticLogger::AddSink(std::make_unique<dia_CaptureLog>(level)); the
// logger owns it until its Reset.
class dia_CaptureLog : public dia_Log {
public:
    struct Line {
        typ_String text;
        std::int32_t level;
        bool operator==(const Line&) const = default;
    };

    explicit dia_CaptureLog(std::int32_t level, typ_String name = "capture")
        : dia_Log(std::move(name), level, kKind) {}

    void Write(const dia_DiagnosticMessage& message) override {
        m_lines.push_back({message.GetText(), message.GetLevel()});
    }

    const std::vector<Line>& GetLines() const { return m_lines; }
    std::vector<typ_String> GetTexts() const;
    void Clear() { m_lines.clear(); }

    // A kind of its own, so FindSink never confuses it with the program's sinks.
    static constexpr dia_LogKind kKind = static_cast<dia_LogKind>(100);

private:
    std::vector<Line> m_lines;
};

inline std::vector<typ_String> dia_CaptureLog::GetTexts() const {
    std::vector<typ_String> texts;
    for (const auto& line : m_lines)
        texts.push_back(line.text);
    return texts;
}
