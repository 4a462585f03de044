// The shell's side of the repository's path resolution: the questions for missing content.
// It does not show the missing-media dialogs yet: every question is answered as if asking were
// switched off, so the content stays missing and nothing is shown.
#pragma once

#include "repository/rep/paths.h"

class cui_repIBrowse : public rep_PathsUII {
public:
    bool AskBrowseOnly(const typ_String& title, typ_String& folder) override;
    bool AskBrowse(const typ_String& title, typ_String& folder, bool& picked) override;
    bool AskInsertDisk(const typ_String& title) override;
    void ShowMissingFiles() override;
    void Notify(bool) override {}
    // Disables or enables the main window around a question.
    void EnableMainWindow(bool enable) override;
};
