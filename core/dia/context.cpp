#include "core/dia/context.h"

#include "core/dia/logger.h"

namespace {

bool s_contextLogging = false;
const dia_DiagnosticContext* s_current = nullptr; // the innermost current context, not owned

// Never throws, so the destructor can log.
void LogLine(std::string_view prefix, const typ_String& name, std::int32_t level) noexcept {
    try {
        dia_DiagnosticLogger::Instance().Log(typ_String(prefix) + name, level);
    } catch (...) {
        // A line that cannot be built is dropped; diagnostics never fail the method.
    }
}

} // namespace

void dia_SetContextLogging(bool on) {
    s_contextLogging = on;
}

bool dia_IsContextLogging() {
    return s_contextLogging;
}

dia_DiagnosticContext::dia_DiagnosticContext(std::string_view name, std::int32_t level)
    : m_name(name), m_level(level) {
    if (!s_contextLogging)
        return;
    m_previous = s_current;
    s_current = this;
    m_isCurrent = true;
    LogLine("Begin Context: ", m_name, m_level);
}

dia_DiagnosticContext::~dia_DiagnosticContext() {
    // Restores only what this context changed, so switching context logging while it is open
    // cannot leave a closed context current.
    if (m_isCurrent)
        s_current = m_previous;
    if (s_contextLogging)
        LogLine("End Context:   ", m_name, m_level);
}

const dia_DiagnosticContext* dia_DiagnosticContext::GetCurrent() {
    return s_current;
}
