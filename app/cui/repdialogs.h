// The questions the repository's path resolution asks when content is missing: insert a disc,
// or insert it or browse to the folder that holds it. Each dialog lives while its question is
// shown; it is transient for the main window when there is one, so it cannot hide behind it.
#pragma once

#include "core/typ/string.h"
#include "platform/ui/dialog.h"

// "Please insert the disc": OK or Cancel.
class cui_RepNoBrowse : public ui_Dialog {
public:
    // True when the user pressed OK; false on Cancel or when the dialog cannot be shown.
    bool Ask(const typ_String& title);

private:
    typ_String m_message; // Windows-1252
};

// "Media not found": insert the disc and press OK, or browse to a folder.
class cui_RepBrowse : public ui_Dialog {
public:
    cui_RepBrowse();

    // True when the dialog ended with OK: folder is the folder browsed to, with a trailing
    // separator (empty when the user pressed OK without browsing), and picked tells which.
    // False leaves both unchanged.
    bool Ask(const typ_String& mediaName, typ_String& folder, bool& picked);

protected:
    // Lets the user pick a folder; a pick ends the dialog with OK, cancelling keeps it open.
    virtual void OnBrowse();
    // The message about the media of that name.
    virtual typ_String FormatMessage(const typ_String& mediaName) const;

    typ_String m_message; // Windows-1252
    typ_String m_folder;  // file-system bytes
    bool m_picked = false;
};

// The "media not found" question without the notice that Cancel turns the content pack off.
class cui_RepBrowseData : public cui_RepBrowse {
protected:
    typ_String FormatMessage(const typ_String& mediaName) const override;
};

// "The folder could not be located": browse for it (the OK button browses) or cancel.
class cui_RepBrowseOnly : public ui_Dialog {
public:
    cui_RepBrowseOnly();

    // folder holds the location searched; when the user picked a folder it becomes that folder
    // with a trailing separator and the answer is true.
    bool Ask(const typ_String& title, typ_String& folder);

private:
    typ_String m_message; // Windows-1252
    typ_String m_folder;  // file-system bytes
};
