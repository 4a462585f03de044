#include "app/cui/pathresolution.h"

#include "app/cui/repdialogs.h"
#include "repository/rep/paths.h"

#include <functional>

namespace {

// Asks for the volume; true when the user answered OK, with the folder they browsed to and
// whether they did.
using AskFunction = std::function<bool(typ_String& folder, bool& picked)>;

bool Resolve(const typ_String& relative, typ_String& location, const AskFunction& ask) {
    rep_Paths* paths = rep_Paths::Instance();
    for (;;) {
        if (paths && paths->FindOnCDDrives(relative, location))
            return true;
        typ_String folder;
        bool picked = false;
        if (!ask(folder, picked))
            return false;
        typ_String joined;
        rep_Paths::JoinPath(folder, relative, joined);
        if (picked && rep_Paths::FileExists(joined)) {
            location = folder;
            return true;
        }
        // A wrong folder, or OK without one: the disc may be in the drive now.
    }
}

} // namespace

bool cui_RepPathResolutionHandler::ResolveMedia(const typ_GUID&, const typ_String& volumeName,
                                                const typ_String& relative, typ_String& location) {
    return Resolve(relative, location, [&](typ_String& folder, bool& picked) {
        cui_RepBrowseData dialog;
        return dialog.Ask(volumeName, folder, picked);
    });
}

bool cui_RepPathResolutionHandler::ResolveMediaOrDisable(const typ_GUID&,
                                                         const typ_String& volumeName,
                                                         const typ_String& relative,
                                                         typ_String& location) {
    return Resolve(relative, location, [&](typ_String& folder, bool& picked) {
        rep_Paths* paths = rep_Paths::Instance();
        rep_PathsUII* ui = paths ? paths->GetUI() : nullptr;
        return ui && ui->AskBrowse(volumeName, folder, picked);
    });
}
