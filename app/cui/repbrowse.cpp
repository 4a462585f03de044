#include "app/cui/repbrowse.h"

#include <wx/app.h>
#include <wx/window.h>

#include "core/dia/logger.h"

namespace {

bool Unanswered(const typ_String& title) {
    dia_DiagnosticLogger::Instance().Log("Missing content not asked for: " + title, 3);
    return false;
}

} // namespace

bool cui_repIBrowse::AskBrowseOnly(const typ_String& title, typ_String&) {
    return Unanswered(title);
}

bool cui_repIBrowse::AskBrowse(const typ_String& title, typ_String&, bool& picked) {
    picked = false;
    return Unanswered(title);
}

bool cui_repIBrowse::AskInsertDisk(const typ_String& title) {
    return Unanswered(title);
}

void cui_repIBrowse::ShowMissingFiles() {
    dia_DiagnosticLogger::Instance().Log("Some content files are missing", 3);
}

void cui_repIBrowse::EnableMainWindow(bool enable) {
    if (wxTheApp && wxTheApp->GetTopWindow())
        wxTheApp->GetTopWindow()->Enable(enable);
}
