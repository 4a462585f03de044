/*
 * Distributes diagnostic lines to the sinks the logger owns, and implements the file, trace and
 * message-box sinks. Log builds one message and offers it to the sinks in the order they were
 * added, filtering by level and containing each sink's exceptions. File and trace sinks share the
 * helpers that append a line, while the message-box sink calls back into the logger, which holds
 * the hook. dia_StartLogger sets up the standard sinks and then applies the settings.
 */
#include "core/dia/logger.h"

#include "core/dia/context.h"

#include <cstdio>
#include <cstdlib>

namespace {

void WriteLine(std::FILE* file, const typ_String& text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fputc('\n', file);
}

// Closing the file after each line hands the buffered text to the system at once, so lines already
// logged survive a later crash of the program.
void AppendLineToFile(const typ_String& path, const typ_String& text) {
    std::FILE* file = std::fopen(path.c_str(), "a+");
    if (!file)
        return;
    WriteLine(file, text);
    std::fclose(file);
}

} // namespace

// The fallback reads GetName() because the base class, initialised first, has already taken the
// contents of name.
dia_FileDiagLogger::dia_FileDiagLogger(typ_String name, std::int32_t level, typ_String fileName)
    : dia_Log(std::move(name), level, dia_LogKind::File),
      m_fileName(fileName.empty() ? GetName() : std::move(fileName)) {
    // Opening with "w" creates or empties the file; Write only appends afterwards.
    if (std::FILE* file = std::fopen(m_fileName.c_str(), "w"))
        std::fclose(file);
}

void dia_FileDiagLogger::Write(const dia_DiagnosticMessage& message) {
    AppendLineToFile(m_fileName, message.GetText());
}

dia_TraceDiagLogger::dia_TraceDiagLogger(typ_String name, std::int32_t level)
    : dia_Log(std::move(name), level, dia_LogKind::Trace) {
    if (const char* target = std::getenv("QN_TRACE"))
        m_target = target;
}

void dia_TraceDiagLogger::Write(const dia_DiagnosticMessage& message) {
    if (m_target.empty())
        return;
    if (m_target == "stderr") {
        WriteLine(stderr, message.GetText());
        return;
    }
    AppendLineToFile(m_target, message.GetText());
}

// ShowMessageBox does not call Log itself, so showing a message does not feed another line back to
// the sinks.
void dia_MessageDiagLogger::Write(const dia_DiagnosticMessage& message) {
    dia_DiagnosticLogger::Instance().ShowMessageBox(message.GetText(), GetName());
}

dia_DiagnosticLogger& dia_DiagnosticLogger::Instance() {
    static dia_DiagnosticLogger logger;
    return logger;
}

void dia_DiagnosticLogger::Log(std::string_view text, std::int32_t level) noexcept {
    try {
        const dia_DiagnosticMessage message{typ_String(text), level};
        // By index: a sink may log, and so add sinks, while it writes.
        for (std::size_t i = 0; i < m_sinks.size(); ++i) {
            // The reference is to the sink object, not to its slot in the vector, so it stays
            // valid if Write adds a sink and the vector reallocates. The size is read again each
            // round, so a sink added meanwhile is offered this line too.
            dia_Log& sink = *m_sinks[i];
            // A message at level 5 passes a sink set to 5 or 8 and skips one set to 0.
            if (sink.GetLevel() < level)
                continue;
            try {
                sink.Write(message);
            } catch (...) {
                // A failing sink loses this line; the others still receive it.
            }
        }
    } catch (...) {
        // The message could not be made; logging never fails its caller.
    }
}

dia_Log* dia_DiagnosticLogger::AddSink(std::string_view name, dia_LogKind kind, std::int32_t level,
                                       std::string_view fileName) {
    // For an existing sink the level and file name passed here are ignored; use SetLevel on the
    // result to change its level.
    if (dia_Log* existing = FindSink(name, kind))
        return existing;
    try {
        switch (kind) {
        case dia_LogKind::File:
            return AddSink(std::make_unique<dia_FileDiagLogger>(typ_String(name), level,
                                                                typ_String(fileName)));
        case dia_LogKind::Trace:
            return AddSink(std::make_unique<dia_TraceDiagLogger>(typ_String(name), level));
        case dia_LogKind::MessageBox:
            return AddSink(std::make_unique<dia_MessageDiagLogger>(typ_String(name), level));
        }
    } catch (...) {
        // A sink that cannot be made is not added.
    }
    // Reached for a kind outside the switch, or after an exception while making the sink.
    return nullptr;
}

dia_Log* dia_DiagnosticLogger::AddSink(std::unique_ptr<dia_Log> sink) {
    if (!sink)
        return nullptr;
    try {
        // If the vector cannot grow, the parameter still owns the sink and destroys it on return.
        m_sinks.push_back(std::move(sink));
    } catch (...) {
        return nullptr;
    }
    // The pointer is borrowed: it survives further additions, but not Reset.
    return m_sinks.back().get();
}

dia_Log* dia_DiagnosticLogger::FindSink(std::string_view name, dia_LogKind kind) const {
    for (const auto& sink : m_sinks) {
        if (sink->GetKind() == kind && sink->GetName() == name)
            return sink.get();
    }
    return nullptr;
}

dia_Log* dia_DiagnosticLogger::AddTraceSink(std::int32_t level) {
    return AddSink(kDiaDefaultSinkName, dia_LogKind::Trace, level);
}

dia_Log* dia_DiagnosticLogger::AddMessageBoxSink(std::int32_t level) {
    return AddSink(kDiaDefaultSinkName, dia_LogKind::MessageBox, level);
}

dia_Log* dia_DiagnosticLogger::GetTraceSink() const {
    return FindSink(kDiaDefaultSinkName, dia_LogKind::Trace);
}

dia_MessageBoxHook dia_DiagnosticLogger::SetMessageBoxHook(dia_MessageBoxHook hook) {
    auto previous = std::move(m_messageBoxHook);
    m_messageBoxHook = std::move(hook);
    return previous;
}

void dia_DiagnosticLogger::ShowMessageBox(std::string_view text, std::string_view caption) const {
    if (m_messageBoxHook) {
        m_messageBoxHook(text, caption);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

void dia_DiagnosticLogger::Reset() {
    m_sinks.clear();
    dia_SetContextLogging(false);
}

void dia_StartLogger(const dia_StartupSettings& settings) {
    auto& logger = dia_DiagnosticLogger::Instance();
    // The trace sink starts at 5 so that the line below passes its filter even when the settings
    // ask for a lower level, such as 0. The configured level is applied only afterwards.
    logger.AddTraceSink(5);
    logger.Log("***DIAGNOSTICS LOGGER IS ON-LINE***", 5);
    logger.AddMessageBoxSink(0);
    if (dia_Log* trace = logger.GetTraceSink())
        trace->SetLevel(settings.debugLevel);
    dia_SetContextLogging(settings.contextLoggingOn);
}
