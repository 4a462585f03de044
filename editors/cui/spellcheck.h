// The Spelling dialog: checks the texts of a list of title texts and body texts one after
// another, shows each unknown word in its context with suggestions, and writes the corrections
// back through the command controller.
#pragma once

#include "core/prs/persistentobject.h"
#include "platform/spell/spell.h"
#include "platform/ui/dialog.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class doc_CommandController;
class rtx_Story;
class wxButton;
class wxCheckBox;
class wxCloseEvent;
class wxKeyEvent;
class wxListBox;
class wxTextCtrl;

// Made for one run by the command that lists the objects; the controller and the iterator
// outlive it. The engine session and its lexicons live as long as the dialog.
class cui_SpellCheck : public ui_Dialog {
public:
    // Opens the engine and the lexicons of the machine-wide "Settings\SpellCheck"; the user's
    // word list ("userdic.tlx") lives in userFolder, the program's data folder.
    cui_SpellCheck(doc_CommandController& controller, prs_PersistentObjectIterator& objects,
                   std::filesystem::path userFolder);
    ~cui_SpellCheck() override;

    // Builds the window, finds the first unknown word and runs the dialog: 1 after Close, 2
    // after Esc, the window's close box or the end of the list. Every way out writes the
    // current object back.
    int DoModal();
    // DoModal's first steps without running it: false when the window cannot be made.
    bool Start();

private:
    bool Build();
    void OpenLexicons();
    void ApplyIgnoreNumbers(bool ignore);
    void LoadCurrentText();
    void FindNextError();
    void ShowWord(const std::string& word);
    bool ReplaceWord(const std::string& word, const std::string& replacement);
    bool GrowBlock(std::size_t by);
    void WriteBack();
    void CloseBlock();
    void Finish(int result);
    std::string ControlText(const wxTextCtrl& control) const;

    void OnAdd();
    void OnIgnore();
    void OnIgnoreAll();
    void OnReplace();
    void OnReplaceAll();
    void OnSuggestion();
    void OnIgnoreNumbers();
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    doc_CommandController& m_controller;
    prs_PersistentObjectIterator& m_objects;
    spl_Session m_session;
    std::vector<int> m_lexicons; // every configured one; -1 where it did not open
    int m_userLex = -1;
    int m_tempLex = -1;

    int m_block = -1;                      // the current object's text; -1 when none
    prs_ObjectProxy m_current;             // the object of the block
    bool m_rich = false;                   // the object is a body text
    std::string m_plainText;               // the text the object started with
    std::string m_word;                    // the word shown, as the engine reported it
    std::unique_ptr<rtx_Story> m_richText; // control 5907: the rich text in step with the block
    bool m_finished = false;

    wxTextCtrl* m_context = nullptr; // the dialog's children once it is built
    wxTextCtrl* m_notFound = nullptr;
    wxTextCtrl* m_replaceWith = nullptr;
    wxListBox* m_suggestions = nullptr;
    wxCheckBox* m_ignoreNumbers = nullptr;
    wxButton* m_add = nullptr;
};
