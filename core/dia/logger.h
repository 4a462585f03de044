// The process-wide diagnostics logger and its sinks: every diagnostic line of the program goes
// through dia_DiagnosticLogger::Instance().Log(text, level).
//
// Levels: a smaller number is more important. A sink receives the messages whose level is at or
// below its own level. 0 reaches the message-box sink, 5 is errors and warnings, 8 the command
// trace, 9 the imaging failures.
//
// The trace sink writes nowhere unless the environment variable QN_TRACE is set when the sink
// is created: "stderr" writes its lines to standard error, any other value is a file path that
// the lines are appended to. This is for development only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/typ/string.h"

// The name of the trace and message-box sinks, and the caption of the message boxes.
inline constexpr std::string_view kDiaDefaultSinkName = "{CB9AA490-0CBF-11d3-AD02-00104B98F2E5}";

// Shows a modal message box with no owner window and an OK button; the user interface installs
// it through dia_DiagnosticLogger::SetMessageBoxHook.
using dia_MessageBoxHook = std::function<void(std::string_view text, std::string_view caption)>;

enum class dia_LogKind : std::int32_t { File = 0, Trace = 1, MessageBox = 2 };

class dia_DiagnosticMessage {
public:
    dia_DiagnosticMessage(typ_String text, std::int32_t level)
        : m_text(std::move(text)), m_level(level) {}
    virtual ~dia_DiagnosticMessage() = default;

    const typ_String& GetText() const { return m_text; }
    std::int32_t GetLevel() const { return m_level; }

private:
    typ_String m_text;
    std::int32_t m_level;
};

// A sink. Owned by the logger once added; lives until process exit or the logger's Reset.
class dia_Log {
public:
    dia_Log(typ_String name, std::int32_t level, dia_LogKind kind)
        : m_name(std::move(name)), m_level(level), m_kind(kind) {}
    virtual ~dia_Log() = default;
    dia_Log(const dia_Log&) = delete;
    dia_Log& operator=(const dia_Log&) = delete;

    virtual void Write(const dia_DiagnosticMessage& message) = 0;

    const typ_String& GetName() const { return m_name; }
    std::int32_t GetLevel() const { return m_level; }
    void SetLevel(std::int32_t level) { m_level = level; }
    dia_LogKind GetKind() const { return m_kind; }

private:
    typ_String m_name;
    std::int32_t m_level;
    dia_LogKind m_kind;
};

// Appends each line to a file, opening and closing it every time. Creating the sink empties
// the file. A file that cannot be opened receives nothing.
class dia_FileDiagLogger : public dia_Log {
public:
    // An empty file name means the sink's name.
    dia_FileDiagLogger(typ_String name, std::int32_t level, typ_String fileName);

    void Write(const dia_DiagnosticMessage& message) override;
    const typ_String& GetFileName() const { return m_fileName; }

private:
    typ_String m_fileName;
};

// The development trace; see QN_TRACE above.
class dia_TraceDiagLogger : public dia_Log {
public:
    dia_TraceDiagLogger(typ_String name, std::int32_t level);

    void Write(const dia_DiagnosticMessage& message) override;

private:
    typ_String m_target; // "", "stderr" or a file path, from QN_TRACE at creation
};

// Shows each message in a message box captioned with the sink's name, through the logger's
// message-box hook; without a hook the line goes to standard error.
class dia_MessageDiagLogger : public dia_Log {
public:
    dia_MessageDiagLogger(typ_String name, std::int32_t level)
        : dia_Log(std::move(name), level, dia_LogKind::MessageBox) {}

    void Write(const dia_DiagnosticMessage& message) override;
};

// Process-wide, created on first use, destroyed at exit with its sinks. Singletons that log
// from their destructors call Instance() in their constructors, so that the logger outlives
// them. Used on the user-interface thread only.
class dia_DiagnosticLogger {
public:
    static dia_DiagnosticLogger& Instance();
    dia_DiagnosticLogger(const dia_DiagnosticLogger&) = delete;
    dia_DiagnosticLogger& operator=(const dia_DiagnosticLogger&) = delete;

    // Delivers the line to every sink whose level is at least level, in the order the sinks
    // were added. Never throws: a failing sink is passed over.
    void Log(std::string_view text, std::int32_t level) noexcept;

    // Answers an existing sink of that name and kind unchanged, otherwise creates one (file name
    // only for kind File). Null for unknown kinds or when creation fails.
    dia_Log* AddSink(std::string_view name, dia_LogKind kind, std::int32_t level,
                     std::string_view fileName = {});
    // Adds a sink of any class (a test's recorder, say); null when it cannot be added.
    dia_Log* AddSink(std::unique_ptr<dia_Log> sink);
    // The first sink whose name equals name byte for byte and whose kind is kind, or null.
    dia_Log* FindSink(std::string_view name, dia_LogKind kind) const;

    dia_Log* AddTraceSink(std::int32_t level);
    dia_Log* AddMessageBoxSink(std::int32_t level);
    // Null before AddTraceSink. The caller may change the sink's level.
    dia_Log* GetTraceSink() const;

    // Installs the hook (an empty one restores standard error) and returns the previous one.
    dia_MessageBoxHook SetMessageBoxHook(dia_MessageBoxHook hook);
    // Through the hook, or the text on standard error without one.
    void ShowMessageBox(std::string_view text, std::string_view caption) const;

    // For tests: removes every sink and switches context logging off; the hook stays.
    void Reset();

private:
    dia_DiagnosticLogger() = default;

    std::vector<std::unique_ptr<dia_Log>> m_sinks;
    dia_MessageBoxHook m_messageBoxHook; // kept here so that it lives as long as the sinks
};

// What the start-up reads from the per-user settings Developer\DebugLevel and
// Developer\ContextLoggingOn; the defaults hold while those are missing.
struct dia_StartupSettings {
    std::int32_t debugLevel = 5;
    bool contextLoggingOn = false;
};

// The program's start-up of the logger: a trace sink at 5, the on-line line, a message-box sink
// at 0, then the trace level and context logging from the settings. No file sink.
void dia_StartLogger(const dia_StartupSettings& settings = {});
