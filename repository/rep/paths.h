// Where logical content (a datastore name, a volume's GUID text) lies on disk, from the install
// records under "Settings\Paths", searching the media drives and asking for a disc when allowed.
#pragma once

#include <cstdint>
#include <memory>

#include "core/typ/string.h"

// The dialogs rep_Paths and the repository need; the shell implements it.
class rep_PathsUII {
public:
    virtual ~rep_PathsUII() = default;
    virtual bool AskBrowseOnly(const typ_String& title, typ_String& folder) = 0;
    virtual bool AskBrowse(const typ_String& title, typ_String& folder, bool& picked) = 0;
    // Asks the user to insert the disc named title; false when they cancel.
    virtual bool AskInsertDisk(const typ_String& title) = 0;
    virtual void ShowMissingFiles() = 0;
    virtual void Notify(bool flag) = 0;
    virtual void EnableMainWindow(bool enable) = 0;
    // Shows the busy cursor from begin to end (calls may nest); without a window nothing.
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

// Process-wide; made on first use, deleted at exit. No operation throws.
class rep_Paths {
public:
    // Null when it cannot be made.
    static rep_Paths* Instance();
    // Deletes the instance (and its user interface), so that each test starts afresh.
    static void ResetForTesting();
    virtual ~rep_Paths();

    void SetUI(std::unique_ptr<rep_PathsUII> ui) { m_ui = std::move(ui); }
    rep_PathsUII* GetUI() const { return m_ui.get(); }

    // By stat: Linux has no offline attribute.
    static bool FileExists(const typ_String& path);
    // One separator between folder and relative path (the stored-path helper's).
    static void JoinPath(const typ_String& folder, const typ_String& relative, typ_String& out);
    // The path key that "KeyMapping" gives the name; false when it gives none or an empty one.
    bool MapKey(const typ_String& name, typ_String& key);
    // The full path of the name's content; out unchanged on failure.
    bool ResolvePath(const typ_String& name, typ_String& out, bool ask);
    // The first media root (in platform/media's order) that holds relative.
    bool FindOnCDDrives(const typ_String& relative, typ_String& root);
    bool ReadInstallFlags(const typ_String& name, std::uint32_t& flags);
    bool ReadDWordValue(const typ_String& name, const typ_String& valueName, std::uint32_t& value);
    bool WriteDWordValue(const typ_String& name, const typ_String& valueName, std::uint32_t value);

private:
    rep_Paths() = default;
    bool ResolveFromKey(const typ_String& name, const typ_String& relative, typ_String& out,
                        bool ask);
    bool SearchMedia(const typ_String& key, const typ_String& relative, typ_String& base, bool ask);
    bool AskUser(const typ_String& key, const typ_String& relative, typ_String& root);

    std::unique_ptr<rep_PathsUII> m_ui; // set by the shell's start-up
};
