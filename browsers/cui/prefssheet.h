// The Options sheet: the start-up project, the default font and units, and where imported
// graphics go. Each page reads the preferences when first shown and writes them on OK.
#pragma once

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "platform/ui/propertysheet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct fnt_FontFamily;
class wxWindow;

// Startup: whether the Select Project dialog opens, and the default project (a saved project,
// the current one, or one of the given layouts).
class CPrefsPage1 : public ui_PropertyPage {
public:
    explicit CPrefsPage1(std::vector<typ_GUID> layouts);

protected:
    void OnFirstActivate() override;
    void OnOK() override;

private:
    // The layout's name and reference when a pack knows it as a catalogue index object.
    bool FindLayout(const typ_GUID& id, typ_String& name, prs_ObjectProxy& reference) const;
    void SelectStoredProject();
    void EnableProjectCombo();

    std::vector<typ_GUID> m_layouts;
    std::map<typ_String, prs_ObjectProxy> m_layoutsByName;
    std::string m_currentPath; // the active project's, or empty
    typ_String m_stored;       // "DefaultStartDoc" as read
};

// General: the default font for new text boxes and the units of measure.
class CPrefsPage2 : public ui_PropertyPage {
public:
    CPrefsPage2();

    // The names of the families offered: TrueType, with a character set besides the Macintosh
    // one; each once, in byte order.
    static std::vector<std::string> OfferedFamilies(const std::vector<fnt_FontFamily>& families);

protected:
    void OnFirstActivate() override;
    void OnOK() override;
};

// Importing: whether imported graphics also go into the Graphics Grabber, and the folder for
// the graphic files created on import.
class CPrefsPage4 : public ui_PropertyPage {
public:
    CPrefsPage4();
    const std::string& GetImportFolder() const { return m_folder; }

protected:
    void OnFirstActivate() override;
    void OnOK() override;

private:
    void OnChoice(bool projectOnly);
    void OnChangeLocation();
    void ShowFolder();

    std::string m_folder;
};

class CPrefsSheet : public ui_PropertySheet {
public:
    // The caption is a string id (150 "Options"); the layouts are the start-up choices offered.
    CPrefsSheet(std::uint32_t captionId, std::vector<typ_GUID> layouts, wxWindow* parent,
                std::size_t firstPage = 0);

    CPrefsPage1& GetStartupPage() { return m_startup; }
    CPrefsPage2& GetGeneralPage() { return m_general; }
    CPrefsPage4& GetImportingPage() { return m_importing; }

protected:
    void OnInitDialog() override;

private:
    CPrefsPage1 m_startup;
    CPrefsPage2 m_general;
    CPrefsPage4 m_importing;
};
