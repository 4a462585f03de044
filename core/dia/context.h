// Scoped diagnostics contexts: a method opens one named with its own full signature, and with
// context logging on its beginning and end appear in the log.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/typ/string.h"

// Off at start; the start-up of the logger sets it from the settings.
void dia_SetContextLogging(bool on);
bool dia_IsContextLogging();

// Lives for the scope of the method that opened it. With context logging on, it logs
// "Begin Context: <name>" when it opens and "End Context:   <name>" when it closes, at its level,
// and is the current context in between. Contexts nest strictly (they are scope objects).
class dia_DiagnosticContext {
public:
    dia_DiagnosticContext(std::string_view name, std::int32_t level);
    virtual ~dia_DiagnosticContext();
    dia_DiagnosticContext(const dia_DiagnosticContext&) = delete;
    dia_DiagnosticContext& operator=(const dia_DiagnosticContext&) = delete;

    // The innermost open context that became current, or null.
    static const dia_DiagnosticContext* GetCurrent();
    const typ_String& GetName() const { return m_name; }
    std::int32_t GetLevel() const { return m_level; }

private:
    typ_String m_name;
    std::int32_t m_level;
    bool m_isCurrent = false;                          // became current when it opened
    const dia_DiagnosticContext* m_previous = nullptr; // current when it opened; not owned
};
