// The shell's side of the repository's path resolution: the questions for missing content,
// asked through the missing-media dialogs, and the message about missing program files.
#pragma once

#include "repository/rep/paths.h"

// Installed into rep_Paths at start-up; holds no state of its own. Each question is modal, so
// the program's other windows take no input while it is up.
class cui_repIBrowse : public rep_PathsUII {
public:
    // "CD Not Found" with Browse: true with the chosen folder (ending in "/").
    bool AskBrowseOnly(const typ_String& title, typ_String& folder) override;
    // "Media Not Found": true on OK, with the folder browsed to and picked telling whether the
    // user browsed.
    bool AskBrowse(const typ_String& title, typ_String& folder, bool& picked) override;
    // "CD Not Found": true on OK.
    bool AskInsertDisk(const typ_String& title) override;
    void ShowMissingFiles() override;
    void Notify(bool) override {}
    // Enables or disables the Graphics Grabber, when the program has one, around a question.
    void EnableMainWindow(bool enable) override;
};
