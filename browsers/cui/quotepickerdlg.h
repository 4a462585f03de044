// The quotation picker: quotations of the content catalogues found by occasion, theme or
// author, one of them answered as title or body text.
#pragma once

#include "core/typ/guid.h"
#include "browsers/cui/mediaprompt.h"
#include "core/typ/string.h"
#include "editors/cui/resizedialog.h"
#include "repository/rep/repository.h"

#include <cstdint>
#include <map>
#include <memory>

class cui_QuoteTextListBox;
class cui_TreeCtrl;
class rep_GUIDList;
class wxTreeEvent;

// A quotation's text as the catalogue stores it, with each four-character sequence "\010" made
// a line feed.
typ_String cui_QuoteLineFeeds(const typ_String& stored);
// What a chosen quotation inserts: everything before its last line feed (its last line names
// the author), or the whole text when it has one line.
typ_String cui_QuoteInsertText(const typ_String& quotation);

// Modal. While it is the active window it is the repository's media prompt, so that a missing
// content volume is asked for over it.
class CQuotePickerDlg : public CResizeDialog, public rep_IResolvePath {
public:
    static constexpr std::uint32_t kTemplate = 4159;

    // smallIcon: the resource id of the window's small icon.
    CQuotePickerDlg(std::uint32_t smallIcon, wxWindow* parent);
    ~CQuotePickerDlg() override;

    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();
    bool OnInitDialog() override;
    // The body-text button: answers the chosen quotation as body text.
    virtual void OnInsertBodyText();

    // After OK: the quotation without its last line (Windows-1252, line feeds), and whether it
    // goes in as title text (else as body text).
    const typ_String& GetChosenText() const { return m_chosen; }
    bool IsInsertAsTitle() const { return m_asTitle; }

    // The combo's mode (0 occasion, 1 theme, 2 author) chosen and loaded as the user does it.
    void SelectMode(int mode);
    // The mode the tree shows; -1 before one is loaded.
    int GetLoadedMode() const { return m_loadedMode; }
    // The result entries of the last search, each duplicate counted.
    std::int32_t GetTotal() const { return m_total; }
    cui_TreeCtrl* GetTree() const { return m_tree; }
    cui_QuoteTextListBox* GetList() const { return m_list; }

    // What the window's activation does: the media prompt is installed (or the previous one put
    // back), and the mode is loaded again when the content packs or the universe changed.
    void Activate(bool active);
    // Runs the Content Packs dialog, then loads the mode again.
    void ContentPacks();

    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;

private:
    void LoadMode();
    void ForceReload();
    void PlaceTree();
    void Search();
    void UpdateSelection();
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnFilterText();
    void Insert(bool asTitle);
    bool RepositoryChanged();
    void InstallPrompt(bool install);
    void PromptFailed();
    void EnableInsert(bool enable);
    void SetStatus(const typ_String& text);
    void RestorePlacement();
    void SavePlacement();

    std::uint32_t m_smallIcon;
    cui_TreeCtrl* m_tree = nullptr;         // owned by the window
    cui_QuoteTextListBox* m_list = nullptr; // owned by the window
    int m_loadedMode = -1;
    bool m_initialised = false;
    bool m_filling = false; // the dialog itself is changing the tree
    // Object GUID text to the quotation's text; one entry per object.
    std::map<typ_String, typ_String> m_quotes;
    std::int32_t m_total = 0;
    typ_String m_selectedId;     // GUID text of the selected tree item
    typ_String m_lastSearchedId; // GUID text of the item last searched
    typ_String m_chosen;
    int m_chosenIndex = -1; // the list item the chosen text is of
    bool m_asTitle = true;
    typ_String m_quoteOf; // "Quote %d of %d"
    typ_String m_working;
    std::unique_ptr<rep_GUIDList> m_packs;        // the enabled packs seen last
    typ_GUID m_universe;                          // the universe seen last
    std::unique_ptr<rep_IResolvePath> m_prompt;   // the shell's prompt this one asks first
    cui_MediaPromptSlot m_promptSlot;
};
