/*
 * Walks through a list of text objects, stops at each word the spelling session reports and lets
 * the user skip, learn or replace it. FindNextError drives everything: it loads an object's text
 * into a session block, checks from the block's cursor, and returns when a word is on show; each
 * button handler changes the session or the cursor and calls it again. The plain text in the block
 * and the rich text in m_richText are edited side by side. Corrections reach the document through
 * WriteBack, which must run before CloseBlock because it reads the block.
 */
#include "editors/cui/spellcheck.h"

#include "editors/cui/spelltext.h"

#include "core/prs/accessors.h"
#include "core/reg/settings.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "platform/os/codepage.h"
#include "platform/richtext/rtf.h"
#include "platform/richtext/story.h"
#include "platform/ui/text.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <limits>

namespace {

constexpr std::uint32_t kTemplate = 4196;
constexpr std::uint32_t kIgnore = 5687;
constexpr std::uint32_t kIgnoreAll = 5688;
constexpr std::uint32_t kReplace = 5689;
constexpr std::uint32_t kReplaceAll = 5690;
constexpr std::uint32_t kAdd = 5691;
constexpr std::uint32_t kIgnoreNumbers = 5692;
constexpr std::uint32_t kContext = 5693;
constexpr std::uint32_t kNotFound = 5694;
constexpr std::uint32_t kReplaceWith = 5695;
constexpr std::uint32_t kSuggestions = 5696;
constexpr std::uint32_t kRichText = 5907;
constexpr std::uint32_t kClose = 1;
// Modal results: the Close button gives kClosed; Esc, the close box, the end of the list and a
// failed start give kCancelled.
constexpr int kClosed = 1;
constexpr int kCancelled = 2;

// Engine options: the first two are set once; 0x20000 goes with every change of option 4.
constexpr unsigned kOptionA = 0x4000;
constexpr unsigned kOptionB = 0x8000;
constexpr unsigned kOptionApply = 0x20000;
constexpr int kSuggestDepth = 100;

// The block's text for the context control, one character for each of the block's so that
// positions agree: a paragraph mark or line break shows as a new line, the CR of a CR LF as a
// blank before it.
wxString ContextText(const std::string& text) {
    std::string shown = text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Only the character at i is rewritten, so the look ahead at i + 1 still sees the
        // original. "a\r\nb" becomes "a \nb", four characters as before, while a lone CR becomes a
        // new line.
        if (shown[i] == '\r')
            shown[i] = i + 1 < shown.size() && shown[i + 1] == '\n' ? ' ' : '\n';
        else if (shown[i] == '\v')
            shown[i] = '\n';
    }
    return ui_Shown(shown);
}

} // namespace

cui_SpellCheck::cui_SpellCheck(doc_CommandController& controller,
                               prs_PersistentObjectIterator& objects,
                               std::filesystem::path userFolder)
    : m_controller(controller), m_objects(objects), m_session(std::move(userFolder)) {
    m_session.SetOption(kOptionA, 1);
    m_session.SetOption(kOptionB, 1);
    OpenLexicons();
}

cui_SpellCheck::~cui_SpellCheck() {
    // Closes the block without WriteBack, so corrections are kept only if the object was finished
    // or Finish ran first.
    CloseBlock();
    if (m_tempLex >= 0)
        m_session.CloseLex(m_tempLex);
    for (const int lex : m_lexicons)
        if (lex >= 0)
            m_session.CloseLex(lex);
}

// Lexicons the session cannot open are logged by it and skipped; checking runs without them.
void cui_SpellCheck::OpenLexicons() {
    const std::filesystem::path folder = reg_GetLexPath();
    const std::uint32_t count = reg_GetLexFileCount();
    // The lexicon files are numbered from 1. Failed opens are stored too, as negative values,
    // which the destructor skips.
    for (std::uint32_t i = 1; i <= count; ++i) {
        const typ_String name = reg_GetLexFileName(static_cast<int>(i));
        const int lex = m_session.OpenLex(folder, name);
        m_lexicons.push_back(lex);
        // The name alone isn't enough: the session must also confirm a user lexicon. Otherwise
        // m_userLex isn't set here, and Start disables the Add button while it is negative.
        if (lex >= 0 && name == spl_kUserLexName && m_session.IsUserLex(lex))
            m_userLex = lex;
    }
    // Holds the words of Ignore All and the pairs of Replace All. It lives as long as this object,
    // so they carry over from one text to the next.
    m_tempLex = m_session.CreateLex();
}

int cui_SpellCheck::DoModal() {
    if (!Start())
        return kCancelled;
    return ShowModal();
}

bool cui_SpellCheck::Start() {
    if (!GetHandle() && !Build())
        return false;
    m_finished = false;
    m_add->Enable(m_userLex >= 0);
    const bool ignore = reg_GetSpellIgnoreNumbers(true);
    m_ignoreNumbers->SetValue(ignore);
    // Set before the first FindNextError, so the very first check already follows the setting.
    ApplyIgnoreNumbers(ignore);
    m_objects.First();
    FindNextError();
    return true;
}

bool cui_SpellCheck::Build() {
    if (!Create(nullptr, kTemplate))
        return false;
    m_context = dynamic_cast<wxTextCtrl*>(GetControl(kContext));
    m_notFound = dynamic_cast<wxTextCtrl*>(GetControl(kNotFound));
    m_replaceWith = dynamic_cast<wxTextCtrl*>(GetControl(kReplaceWith));
    m_suggestions = dynamic_cast<wxListBox*>(GetControl(kSuggestions));
    m_ignoreNumbers = dynamic_cast<wxCheckBox*>(GetControl(kIgnoreNumbers));
    m_add = dynamic_cast<wxButton*>(GetControl(kAdd));
    wxWindow* close = GetControl(kClose);
    // The handlers use these pointers without checking them, so the build fails if one is null.
    if (!m_context || !m_notFound || !m_replaceWith || !m_suggestions || !m_ignoreNumbers ||
        !m_add || !close)
        return false;
    if (wxWindow* hidden = GetControl(kRichText))
        hidden->Hide();
    const auto onButton = [this](std::uint32_t id, void (cui_SpellCheck::*handler)()) {
        if (wxWindow* button = GetControl(id))
            Bind(
                wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); },
                button->GetId());
    };
    onButton(kAdd, &cui_SpellCheck::OnAdd);
    onButton(kIgnore, &cui_SpellCheck::OnIgnore);
    onButton(kIgnoreAll, &cui_SpellCheck::OnIgnoreAll);
    onButton(kReplace, &cui_SpellCheck::OnReplace);
    onButton(kReplaceAll, &cui_SpellCheck::OnReplaceAll);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(kClosed); }, close->GetId());
    m_suggestions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSuggestion(); });
    // Relies on the selection event having copied the clicked suggestion to the replacement field.
    m_suggestions->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnReplace(); });
    m_ignoreNumbers->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnIgnoreNumbers(); });
    // The hook sees Esc before the control that has the focus does.
    Bind(wxEVT_CHAR_HOOK, &cui_SpellCheck::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &cui_SpellCheck::OnCloseWindow, this);
    Centre();
    return true;
}

void cui_SpellCheck::ApplyIgnoreNumbers(bool ignore) {
    m_session.SetOption(spl_kIgnoreNumbers, ignore ? 1 : 0);
    m_session.SetOption(kOptionApply, 1);
}

// Called only while no block is open. An object that can't be resolved, has another type or has no
// text leaves m_block negative, which tells FindNextError to go on to the next one.
void cui_SpellCheck::LoadCurrentText() {
    m_plainText.clear();
    m_rich = false;
    m_current = m_objects.GetCurrent();
    m_richText = std::make_unique<rtx_Story>();
    m_richText->SetLimit(std::numeric_limits<std::int32_t>::max() / 2);
    const auto object = prs_Resolve(m_current);
    if (!object)
        return;
    if (object->GetTypeID() == guid_TextType) {
        xtp_GetStringProperty(m_current, "text", m_plainText);
        m_richText->InsertText(0, os_Cp1252ToUtf16(m_plainText));
    } else if (object->GetTypeID() == guid_PubTextType) {
        auto* story = dynamic_cast<pub_PublishingObject*>(object.get());
        IPubObject* pub = story ? story->GetPubObject() : nullptr;
        IPubContent* content = pub ? pub->GetContent() : nullptr;
        typ_String rtf;
        // Both forms are needed: the plain text for checking and the RTF for keeping the formats.
        // If either can't be read, the object is passed over.
        if (!content || doc_GetContentText(*content, m_plainText, false) != pub_Ok ||
            doc_GetContentText(*content, rtf, true) != pub_Ok) {
            m_plainText.clear();
            return;
        }
        m_rich = true;
        m_richText->ReplaceAll(rtx_ReadRtf(os_Cp1252ToUtf16(rtf)));
    }
    // The block gets twice the text's size, for example 200 for 100 characters, so most longer
    // replacements fit without GrowBlock.
    if (!m_plainText.empty())
        m_block = m_session.OpenBlock(m_plainText, 2 * m_plainText.size());
}

void cui_SpellCheck::FindNextError() {
    m_suggestions->Clear();
    for (;;) {
        if (m_block < 0) {
            if (m_objects.IsDone()) {
                // Start gets here before ShowModal when no word is wrong. Finish would then find
                // no modal loop and only hide the dialog, which ShowModal would show again;
                // CallAfter puts it off until events are handled.
                CallAfter([this] { Finish(kCancelled); });
                return;
            }
            LoadCurrentText();
            if (m_block < 0) {
                m_objects.Next();
                continue;
            }
        }
        std::string word, other;
        const unsigned result = m_session.CheckBlock(m_block, word, other);
        if (result & spl_kAutoChange) {
            // A pair of Replace All; an empty replacement cannot be applied and is passed over.
            if (!ReplaceWord(word, other))
                m_session.NextBlockWord(m_block);
            // A successful ReplaceWord has already moved past the word, so only the failed case
            // steps on; without that step the same word would come up again forever.
            continue;
        }
        if (result & spl_kMisspelled) {
            ShowWord(word);
            // The cursor stays on the word, which is where Replace and Ignore expect it.
            return;
        }
        if (result & spl_kEndOfBlock) {
            WriteBack();
            CloseBlock();
            m_objects.Next();
            continue;
        }
        m_session.NextBlockWord(m_block);
    }
}

void cui_SpellCheck::ShowWord(const std::string& word) {
    // Kept apart from the text field, which the user may edit, because ReplaceWord needs the
    // length the word has in the block.
    m_word = word;
    m_notFound->ChangeValue(ui_Shown(word));
    const std::string* text = m_session.BlockText(m_block);
    m_context->ChangeValue(text ? ContextText(*text) : wxString());
    spl_BlockInfo info;
    if (m_session.GetBlockInfo(m_block, info)) {
        // Block offsets serve as control positions because ContextText keeps the length: a cursor
        // at 10 and a word of 5 select 10 to 15.
        const auto start = static_cast<long>(info.cursor);
        m_context->SetSelection(start, start + static_cast<long>(word.size()));
        m_context->ShowPosition(start);
    }
    for (const std::string& suggestion :
         cui_ListedSuggestions(m_session.Suggest(word, kSuggestDepth)))
        m_suggestions->Append(ui_Shown(suggestion));
    if (m_suggestions->IsEmpty()) {
        m_replaceWith->ChangeValue(wxString());
        return;
    }
    m_suggestions->SetSelection(0);
    m_replaceWith->ChangeValue(m_suggestions->GetString(0));
}

// The block and the rich text change at the same character positions, so the rich text keeps
// the formats around the word and the replacement takes the word's own.
bool cui_SpellCheck::ReplaceWord(const std::string& word, const std::string& replacement) {
    if (m_block < 0 || word.empty() || replacement.empty())
        return false;
    // Room is made first, as ReplaceBlockWord needs it: going from 5 to 8 characters asks for 3
    // more.
    if (replacement.size() > word.size() && !GrowBlock(replacement.size() - word.size()))
        return false;
    if (!m_session.ReplaceBlockWord(m_block, replacement))
        return false;
    spl_BlockInfo info;
    // Read before NextBlockWord, while the cursor is still at the start of the replaced word.
    m_session.GetBlockInfo(m_block, info);
    const auto start = static_cast<std::int32_t>(info.cursor);
    // The rich text still holds the old word here, so the range is as long as word and not as
    // replacement.
    if (const auto range = m_richText->Range(start, start + static_cast<std::int32_t>(word.size())))
        range->SetText(os_Cp1252ToUtf16(replacement));
    m_session.NextBlockWord(m_block);
    return true;
}

// Moves the text into a block of twice the needed size when it would not fit; the cursor stays.
bool cui_SpellCheck::GrowBlock(std::size_t by) {
    spl_BlockInfo info;
    const std::string* text = m_session.BlockText(m_block);
    if (!text || !m_session.GetBlockInfo(m_block, info))
        return false;
    // The comparison is strict, so one character always stays spare: length 99 plus 1 in a block
    // of 100 doesn't pass, and the new block gets 2 * 100 = 200.
    if (info.length + by < info.size)
        return true;
    const int grown = m_session.OpenBlock(*text, 2 * (info.length + by));
    if (grown < 0)
        return false;
    // The old block is closed only once the new one is open: text points into it, and after a
    // failure it must still be usable.
    m_session.CloseBlock(m_block);
    m_block = grown;
    m_session.SetBlockCursor(m_block, info.cursor);
    return true;
}

void cui_SpellCheck::WriteBack() {
    const std::string* text = m_block < 0 ? nullptr : m_session.BlockText(m_block);
    // Unchanged text makes no command. Each caller closes the block right after this method, so
    // the same corrections aren't sent twice.
    if (!text || *text == m_plainText)
        return;
    if (!m_rich) {
        m_controller.SetText(m_current, *text);
        return;
    }
    // The rich text ends in the story's own final mark, which the plain text leaves out; read
    // back, a closing "\par" becomes that mark again. So the marks allowed at the end are the
    // plain text's and the final one, and no empty paragraph is lost or gained.
    const std::string rtf =
        os_Utf16ToCp1252(rtx_WriteRtf(m_richText->GetFormatted(0, m_richText->GetLength())));
    m_controller.SetText(m_current, cui_RepairRtfEnd(rtf, m_plainText + '\r'));
}

void cui_SpellCheck::CloseBlock() {
    if (m_block >= 0)
        m_session.CloseBlock(m_block);
    m_block = -1;
}

// Close, Esc, the close box and the end of the list all keep the corrections made so far.
void cui_SpellCheck::Finish(int result) {
    // A Finish posted at the end of the list may run after the user has already closed the dialog;
    // the flag makes the second call do nothing.
    if (m_finished)
        return;
    m_finished = true;
    WriteBack();
    CloseBlock();
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

std::string cui_SpellCheck::ControlText(const wxTextCtrl& control) const {
    return ui_Typed(control.GetValue());
}

void cui_SpellCheck::OnAdd() {
    if (m_userLex >= 0)
        m_session.AddToLex(m_userLex, ControlText(*m_notFound), spl_kIgnore);
    // The cursor hasn't moved, so the same word is checked again, now with its entry in the user
    // lexicon.
    FindNextError();
}

void cui_SpellCheck::OnIgnore() {
    // Steps over this one occurrence only; the same word further on is reported again.
    if (m_block >= 0)
        m_session.NextBlockWord(m_block);
    FindNextError();
}

void cui_SpellCheck::OnIgnoreAll() {
    m_session.AddToLex(m_tempLex, ControlText(*m_notFound), spl_kIgnore);
    FindNextError();
}

// The word's length in the block is the engine's, whatever the user typed over it.
void cui_SpellCheck::OnReplace() {
    // An empty replacement is refused and leaves the cursor where it is.
    ReplaceWord(m_word, ControlText(*m_replaceWith));
    FindNextError();
}

void cui_SpellCheck::OnReplaceAll() {
    const std::string replacement = ControlText(*m_replaceWith);
    // No text is changed here. The pair makes the next check report an automatic change, so
    // FindNextError replaces this word and later ones by the same path.
    if (!replacement.empty())
        m_session.AddToLex(m_tempLex, ControlText(*m_notFound), spl_kReplace, replacement);
    FindNextError();
}

void cui_SpellCheck::OnSuggestion() {
    const int at = m_suggestions->GetSelection();
    if (at != wxNOT_FOUND)
        m_replaceWith->ChangeValue(m_suggestions->GetString(static_cast<unsigned>(at)));
}

void cui_SpellCheck::OnIgnoreNumbers() {
    const bool ignore = m_ignoreNumbers->GetValue();
    ApplyIgnoreNumbers(ignore);
    // Saved for the next Start. The word on show isn't checked again; the option counts from the
    // next check on.
    reg_SetSpellIgnoreNumbers(ignore);
}

void cui_SpellCheck::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Finish(kCancelled);
        return;
    }
    // Other keys must go on, or the text fields would get no input.
    event.Skip();
}

void cui_SpellCheck::OnCloseWindow(wxCloseEvent&) {
    // The event isn't skipped and the window isn't destroyed here, so Start can use the dialog
    // again.
    Finish(kCancelled);
}
