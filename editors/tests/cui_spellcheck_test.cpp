/*
 * Runs the spell checking dialog modally over titles and over stories of the text engine, and
 * checks what it shows, what it writes and how it ends. A test adds objects to a shared list,
 * which the dialog walks through an iterator, and passes a function that presses controls once the
 * dialog is up. Corrections pass through a recording controller on their way to the document, so
 * both the number of writes and the resulting text can be checked. Settings, dictionary and the
 * user's word list sit in a temporary folder and are set up before a dialog is made.
 */
#include "editors/cui/spellcheck.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/document.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templates.h"
#include "platform/shell/help.h"
#include "testdata/doc/projects.h"
#include "testdata/editorsworld.h"
#include "testdata/tempfolder.h"
#include "text/pub/attributevalue.h"
#include "text/pub/storyobject.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// Control ids for GetControl. Pressing kClose ends the dialog with result 1, while Esc and running
// out of words give 2.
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
constexpr std::uint32_t kClose = 1;
constexpr std::uint32_t kHelp = 57670;
constexpr const char* kSpellKey = "Settings\\SpellCheck";

// Records every correction before it is submitted.
class RecordingController : public doc_CommandController {
public:
    // The call is still forwarded, so the document really changes. The entry is made first and
    // therefore counts attempts, whatever the base class returns.
    bool SetText(const prs_ObjectProxy& object, const typ_String& text) override {
        written.push_back({object, text});
        return doc_CommandController::SetText(object, text);
    }
    struct Write {
        prs_ObjectProxy object;
        typ_String text;
    };
    // Grows over all the dialogs of a test; a test that counts writes per dialog clears it before
    // each run.
    std::vector<Write> written;
};

// A world with its own settings hives, a small dictionary and a data folder for the user's word
// list; the machine-wide settings name the dictionary and the word list.
class CuiSpellCheck : public ::testing::Test {
protected:
    // The environment is pointed into the temporary folder before the first setting is written, so
    // that the tests work on hives of their own.
    CuiSpellCheck() {
        ::setenv("XDG_CONFIG_HOME", m_folder.File("config").c_str(), 1);
        ::setenv("QN_MACHINE_ROOT", m_folder.File("machine").c_str(), 1);
        reg_SetRootKey(kRegMachine, "Software\\Halvorn\\Quillan 2003\\");
        reg_SetRootKey(kRegPerUser, "Software\\Halvorn\\Quillan 2003\\");
        std::filesystem::create_directories(LexFolder());
        std::ofstream(LexFolder() / "small.aff") << "SET UTF-8\nTRY eiaonrtlsdwgmyhbk\n";
        // The first line is the word count, followed by the nine words. "windw" and "yelow" are
        // absent and close to "window" and "yellow", which makes them the misspellings of the
        // tests.
        std::ofstream(LexFolder() / "small.dic")
            << "9\nthe\ngarden\nwindow\nmorning\nyellow\nis\nbright\nin\na\n";
        Configure({"small.dic", "userdic.tlx"});
        m_controller.Attach(m_world.GetView());
    }
    ~CuiSpellCheck() override {
        // The hook holds a reference to a local variable of its test, so it must not survive into
        // the next one.
        shell_SetHelpHook({});
        reg_Registry::ResetForTesting();
    }

    std::filesystem::path LexFolder() const { return m_folder.Path() / "lex"; }
    std::filesystem::path UserFolder() const { return m_folder.Path() / "data"; }

    // Entries are numbered from one and the count limits how many apply. Going from two lexicons
    // to {"small.dic"} leaves the old Lex2 value stored, but with a count of 1 it no longer
    // matters.
    void Configure(const std::vector<std::string>& lexicons) const {
        reg_WriteString(kRegMachine, kSpellKey, "LexPath", LexFolder().string());
        reg_WriteDWord(kRegMachine, kSpellKey, "LexFileCount",
                       static_cast<std::uint32_t>(lexicons.size()));
        for (std::size_t i = 0; i < lexicons.size(); ++i)
            reg_WriteString(kRegMachine, kSpellKey, "Lex" + std::to_string(i + 1), lexicons[i]);
        reg_WriteDWord(kRegMachine, kSpellKey, "IgnoreNumbers", 1);
    }

    // The list is what the iterator walks, so the order of the calls is the order in which the
    // titles are checked.
    prs_ObjectProxy AddTitle(const std::string& text) {
        const auto object = m_world.GetDocument().CreateObject(guid_TextType);
        prs_SetStringByProxy(object, "text", text);
        m_objects.push_back(object);
        return object;
    }
    static std::string TitleText(const prs_ObjectProxy& object) {
        typ_String text;
        xtp_GetStringProperty(object, "text", text);
        return text;
    }

    // Runs a new dialog over the objects; act is called once it is up and must end it.
    int Run(const std::function<void(cui_SpellCheck&)>& act) {
        // Every run uses the same iterator, and a later dialog starts again at the first object in
        // the list.
        cui_SpellCheck dialog(m_controller, m_iterator, UserFolder());
        bool acted = false;
        wxTimer timer;
        // The handler has three stages: it retries every 20 ms until the dialog is modal, then
        // calls act once, and two seconds later serves as a watchdog. If act ended the dialog,
        // DoModal returns and the timer is destroyed before the watchdog fires. Otherwise the test
        // fails with result 99 instead of hanging. The timer is declared after the dialog, so it
        // is destroyed first and cannot fire on a dead one.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!dialog.IsModal()) {
                timer.StartOnce(20);
                return;
            }
            if (acted) { // act left the dialog open
                ADD_FAILURE() << "the dialog is still open";
                dialog.EndModal(99);
                return;
            }
            acted = true;
            act(dialog);
            timer.StartOnce(2000);
        });
        // Started before DoModal, which blocks until the dialog ends.
        timer.StartOnce(30);
        return dialog.DoModal();
    }
    // A failed ASSERT leaves just this function and act carries on, so a disabled button is
    // reported by its id and a dialog left open by it is ended by the watchdog in Run. The click
    // is handled before the function returns.
    static void Press(cui_SpellCheck& dialog, std::uint32_t id) {
        wxWindow* button = dialog.GetControl(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled()) << id;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    static wxTextCtrl& Edit(cui_SpellCheck& dialog, std::uint32_t id) {
        return *dynamic_cast<wxTextCtrl*>(dialog.GetControl(id));
    }
    static std::string Word(cui_SpellCheck& dialog) {
        return Edit(dialog, kNotFound).GetValue().utf8_string();
    }
    // The characters selected in the context.
    static std::string Selected(cui_SpellCheck& dialog) {
        return Edit(dialog, kContext).GetStringSelection().utf8_string();
    }
    static void Type(cui_SpellCheck& dialog, const std::string& replacement) {
        // ChangeValue sends no text event, unlike SetValue, so the dialog has to read the field
        // when a button is pressed.
        Edit(dialog, kReplaceWith).ChangeValue(wxString::FromUTF8(replacement));
    }

    testdata::TempFolder m_folder;
    testdata::EditorsWorld m_world;
    RecordingController m_controller;
    prs_HandleList m_objects;
    // Keeps a pointer to m_objects, which is why tests clear and refill that list in place.
    // Declaring the list first makes it outlive the iterator.
    prs_PersistentObjectIterator m_iterator{&m_objects};
};

TEST_F(CuiSpellCheck, ReplacedTitleIsWrittenOnceWhenItsTextEndsAndTheDialogClosesAfterTheLast) {
    const auto first = AddTitle("the windw is bright");
    const auto clean = AddTitle("the garden");
    const auto last = AddTitle("a yelow morning");
    std::vector<std::string> steps;
    // Starts at a value the test cannot produce, so an act that never ran would show up as a
    // failure.
    std::size_t writtenAtSecondWord = 99;
    const int result = Run([&](cui_SpellCheck& dialog) {
        steps.push_back(Word(dialog) + "|" + Selected(dialog) + "|" +
                        Edit(dialog, kReplaceWith).GetValue().utf8_string());
        auto& list = *dynamic_cast<wxListBox*>(dialog.GetControl(kSuggestions));
        EXPECT_GE(list.GetCount(), 1u);
        EXPECT_EQ(list.GetSelection(), 0);
        Press(dialog, kReplace);
        // "is" and "bright" are known, so the first title has ended and been written by the time
        // the third one's word is shown. The second title has no unknown word and is passed over
        // without a write.
        writtenAtSecondWord = m_controller.written.size();
        steps.push_back(Word(dialog) + "|" + Selected(dialog));
        // Ignoring changes nothing, so the last title adds no write and the total stays at one.
        Press(dialog, kIgnore); // the last word: the dialog closes itself
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(steps, (std::vector<std::string>{"windw|windw|window", "yelow|yelow"}));
    EXPECT_EQ(writtenAtSecondWord, 1u);
    ASSERT_EQ(m_controller.written.size(), 1u);
    EXPECT_EQ(m_controller.written[0].object, first);
    EXPECT_EQ(TitleText(first), "the window is bright");
    EXPECT_EQ(TitleText(clean), "the garden");
    EXPECT_EQ(TitleText(last), "a yelow morning");
}

TEST_F(CuiSpellCheck, ALongerReplacementGrowsTheBlockAndKeepsThePlace) {
    const auto title = AddTitle("windw yelow");
    std::vector<std::string> words;
    Run([&](cui_SpellCheck& dialog) {
        // The replacement has 28 characters, the whole title 11. The word "yelow" moves from
        // position 6 to 29, and the dialog has to shift its place by the same 23 characters to
        // select it correctly.
        Type(dialog, "window in the bright morning"); // longer than the whole block
        Press(dialog, kReplace);
        words.push_back(Word(dialog) + "|" + Selected(dialog));
        // The title is not finished at this point; closing is what writes the replacement made so
        // far.
        Press(dialog, kClose);
    });
    EXPECT_EQ(words, std::vector<std::string>{"yelow|yelow"});
    EXPECT_EQ(TitleText(title), "window in the bright morning yelow");
}

TEST_F(CuiSpellCheck, IgnoreAllAndReplaceAllActOnLaterWords) {
    const auto first = AddTitle("windw yelow windw yelow");
    const auto second = AddTitle("yelow windw garden");
    std::vector<std::string> words;
    Run([&](cui_SpellCheck& dialog) {
        words.push_back(Word(dialog));
        Press(dialog, kIgnoreAll);
        words.push_back(Word(dialog));
        Type(dialog, "yellow");
        // Replaces this "yelow", the later one in the same title and the one in the second title
        // without asking again, while "windw" stays skipped because of Ignore All.
        Press(dialog, kReplaceAll); // nothing else is unknown: the dialog closes itself
    });
    EXPECT_EQ(words, (std::vector<std::string>{"windw", "yelow"}));
    EXPECT_EQ(TitleText(first), "windw yellow windw yellow");
    EXPECT_EQ(TitleText(second), "yellow windw garden");
    // One write for each title, although the first had two words replaced.
    EXPECT_EQ(m_controller.written.size(), 2u);
}

TEST_F(CuiSpellCheck, AddToDictionaryNeedsTheUsersListAndCheckingRunsWithoutAnyLexicon) {
    struct Case {
        const char* name;
        std::vector<std::string> lexicons;
        bool canAdd;
        // Without a usable dictionary no word is known, so even "the" is reported; with one,
        // "windw" is the first.
        std::string firstWord; // of "the windw garden"
    };
    const Case cases[] = {
        {"dictionary and word list", {"small.dic", "userdic.tlx"}, true, "windw"},
        {"dictionary only", {"small.dic"}, false, "windw"},
        {"a missing dictionary and a refused name", {"none.dic", "../small.dic"}, false, "the"},
        {"nothing configured", {}, false, "the"},
    };
    AddTitle("the windw garden");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg_WriteDWord(kRegMachine, kSpellKey, "LexFileCount", 0);
        Configure(c.lexicons);
        std::string word;
        // Starts as the opposite of the expected value, so the check fails unless act has really
        // read the button.
        bool canAdd = !c.canAdd;
        Run([&](cui_SpellCheck& dialog) {
            word = Word(dialog);
            canAdd = dialog.GetControl(kAdd)->IsEnabled();
            Press(dialog, kClose);
        });
        EXPECT_EQ(word, c.firstWord);
        EXPECT_EQ(canAdd, c.canAdd);
    }

    // An added word is in the user's list and accepted from then on, in this and later dialogs.
    Configure({"small.dic", "userdic.tlx"});
    AddTitle("windw");
    // "windw" stands in both titles, yet adding it once is enough: the second title is then
    // accepted too and nothing is left to show.
    Run([&](cui_SpellCheck& dialog) { Press(dialog, kAdd); }); // then it closes itself
    std::ifstream list(UserFolder() / "userdic.tlx");
    std::stringstream stored;
    stored << list.rdbuf();
    EXPECT_EQ(stored.str(), "windw\n");
    std::string reported;
    Run([&](cui_SpellCheck& dialog) {
        reported = Word(dialog);
        Press(dialog, kClose);
    });
    // An empty word means that a new dialog, which reads the stored list, finds nothing to report
    // in either title.
    EXPECT_EQ(reported, "");
}

TEST_F(CuiSpellCheck, TheNumbersChoiceActsAtOnceIsTheUsersAndReturnsInTheNextDialog) {
    AddTitle("abc1 windw xyz2");
    struct Shown {
        bool checked;
        std::string word;
    };
    std::vector<Shown> shown;
    const auto look = [&](cui_SpellCheck& dialog) {
        auto& box = *dynamic_cast<wxCheckBox*>(dialog.GetControl(kIgnoreNumbers));
        shown.push_back({box.GetValue(), Word(dialog)});
        return &box;
    };
    Run([&](cui_SpellCheck& dialog) {
        wxCheckBox* box = look(dialog);
        box->SetValue(false);
        // SetValue changes the box without sending an event, so the click is sent by hand, with 0
        // as the new state.
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(0);
        box->ProcessWindowEvent(click);
        // The dialog already stood at "windw" when the box was cleared. Moving on shows the
        // effect: "xyz2" is now reported instead of skipped.
        Press(dialog, kIgnore);
        look(dialog);
        Press(dialog, kClose);
    });
    Run([&](cui_SpellCheck& dialog) {
        look(dialog);
        Press(dialog, kClose);
    });
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].checked);
    EXPECT_EQ(shown[0].word, "windw");
    EXPECT_EQ(shown[1].word, "xyz2");
    EXPECT_FALSE(shown[2].checked);
    // The new dialog starts from the top with the choice already off, so it stops at "abc1", which
    // the first dialog had passed over.
    EXPECT_EQ(shown[2].word, "abc1");
    // The user's hive holds the new 0 while the machine-wide 1 is untouched, so the user's value
    // wins in the second dialog. The 7 is neither of these and cannot be mistaken for a stored
    // choice.
    EXPECT_EQ(reg_ReadDWord(kRegPerUser, kSpellKey, "IgnoreNumbers", 7), 0u);
    EXPECT_EQ(reg_ReadDWord(kRegMachine, kSpellKey, "IgnoreNumbers", 7), 1u);
}

TEST_F(CuiSpellCheck, EscAndCloseWriteTheCurrentObjectBack) {
    struct Case {
        const char* name;
        bool escape;
        int result;
    };
    for (const Case& c : {Case{"Esc", true, 2}, Case{"Close", false, 1}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture. The earlier title stays in the document but must leave the
        // list, or the second dialog would begin with it.
        m_objects.clear();
        m_controller.written.clear();
        const auto title = AddTitle("windw yelow");
        const int result = Run([&](cui_SpellCheck& dialog) {
            // After this the dialog stands at "yelow", in the middle of the title, so the
            // replacement is still unwritten when Esc or Close comes.
            Press(dialog, kReplace);
            if (c.escape) {
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                dialog.ProcessWindowEvent(escape);
            } else {
                Press(dialog, kClose);
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m_controller.written.size(), 1u);
        EXPECT_EQ(TitleText(title), "window yelow");
    }
}

TEST_F(CuiSpellCheck, HelpAsksForTheDialogsContext) {
    AddTitle("windw");
    std::vector<std::uint32_t> asked;
    bool enabledWithout = true;
    // Run before a hook is installed: Help is then disabled, and enabledWithout starts as true so
    // that act has to prove it.
    Run([&](cui_SpellCheck& dialog) {
        enabledWithout = dialog.GetControl(kHelp)->IsEnabled();
        Press(dialog, kClose);
    });
    shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request.context);
        return true;
    });
    Run([&](cui_SpellCheck& dialog) {
        Press(dialog, kHelp);
        // Help leaves the dialog open, so it still has to be closed.
        Press(dialog, kClose);
    });
    EXPECT_FALSE(enabledWithout);
    EXPECT_EQ(asked, std::vector<std::uint32_t>{0x20000 + 4196});
}

// Body texts of the real text engine's stories, in a project of their own: a project's objects
// are copies of the prototypes its brokers made with the classes installed at the time.
class CuiSpellCheckBodyText : public CuiSpellCheck {
protected:
    CuiSpellCheckBodyText() {
        prs_ObjectProxy layer;
        m_document = doc_test::MakeEmptyProject(m_world.GetFilter(), layer);
        m_view = std::make_unique<vcw_ViewContextImpl>(m_document.get(), &m_window, 0);
        // Moves the controller from the world's view to the view of this project, the document the
        // stories belong to.
        m_controller.Attach(*m_view);
    }
    ~CuiSpellCheckBodyText() override {
        // The list is a member of the base class and would outlive the document its proxies refer
        // to, so it is emptied first. The view was made from a plain pointer to the document and
        // goes before it.
        m_objects.clear();
        m_view.reset();
        m_document.reset();
    }

    // Makes a story under the document's publishing container, with the characters from boldStart
    // up to but not including boldEnd in bold. Both must lie within the text.
    prs_ObjectProxy AddStory(const std::u16string& text, std::int32_t boldStart,
                             std::int32_t boldEnd) {
        const auto story = m_document->CreateObject(guid_PubTextType);
        const auto container =
            tpl_GetRootChild(*m_document, tpl_RootChildKind::PublishingContainer);
        container.GetObject()->AddChild(*story.GetObject());
        IPubContent& content = Content(story);
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        EXPECT_EQ(content.InsertPlainText(range, text, state), pub_Ok);
        // The range is fetched again because the insertion may have moved it.
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        // The end is set before the start, so the start never passes it: for 4 and 9 the end goes
        // to 9 first, then the start to 4.
        range.SetEnd(boldEnd);
        range.SetStart(boldStart);
        pub_AttributeValue bold;
        bold.SetBold(1);
        EXPECT_EQ(content.SetAttribute(range, bold, state), pub_Ok);
        m_objects.push_back(story);
        return story;
    }
    static IPubContent& Content(const prs_ObjectProxy& story) {
        // The cast is unchecked and holds because m_stories makes every publishing object of this
        // fixture a pub_PublishingObject.
        return *static_cast<pub_PublishingObject&>(*story.GetObject()).GetPubObject()->GetContent();
    }
    // The text with every bold character in capitals.
    static std::string BoldAsCapitals(const prs_ObjectProxy& story) {
        IPubContent& content = Content(story);
        typ_String text;
        EXPECT_EQ(doc_GetContentText(content, text, false), pub_Ok);
        // Asks for the bold attribute one character at a time, through ranges from at to at + 1.
        // Byte index and text position agree as long as the text is plain ASCII, as it is in these
        // tests.
        for (std::size_t at = 0; at < text.size(); ++at) {
            pub_TextRange range;
            EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
            range.SetEnd(static_cast<std::int32_t>(at) + 1);
            range.SetStart(static_cast<std::int32_t>(at));
            pub_AttributeValue bold;
            bold.MakeEmpty(pub_AttributeId::Bold);
            EXPECT_EQ(content.GetAttribute(range, bold), pub_Ok);
            std::int16_t value = 0;
            if (bold.GetBold(value) && value == 1)
                text[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
        }
        return text;
    }

    // Members are initialised before the constructor's body, so the maker is in place when the
    // project is created there. Being declared first, it is also destroyed after the document,
    // window and view.
    const aim_SeamGuard m_stories{
        mre_SetClassMaker, mre_ObjectClass::PublishingObject,
        [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
            return std::make_unique<pub_PublishingObjectImpl>(type, true);
        }};
    std::unique_ptr<doc_DocDocument> m_document;
    vcw_OffscreenWindow m_window{400, 300};
    std::unique_ptr<vcw_ViewContextImpl> m_view;
};

TEST_F(CuiSpellCheckBodyText, AReplacementKeepsTheFormatsAndAddsNoParagraphMarks) {
    struct Case {
        const char* name;
        std::u16string text;
        // Positions count characters, end excluded. In "a windw is bright" 0 to 10 covers "a windw
        // is", so the bold run surrounds the replaced word and must grow by one with it.
        std::int32_t boldStart, boldEnd;
        std::string after; // bold in capitals
    };
    const Case cases[] = {
        {"bold word", u"the windw is bright", 4, 9, "the WINDOW is bright"},
        {"bold around", u"a windw is bright", 0, 10, "A WINDOW IS bright"},
        {"ending in marks", u"the windw\r\r", 4, 9, "the WINDOW\r\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_objects.clear();
        m_controller.written.clear();
        const auto story = AddStory(c.text, c.boldStart, c.boldEnd);
        Run([&](cui_SpellCheck& dialog) {
            EXPECT_EQ(Word(dialog), "windw");
            // The remaining words are known, so the dialog writes the story and closes itself
            // without another press.
            Press(dialog, kReplace);
        });
        ASSERT_EQ(m_controller.written.size(), 1u);
        EXPECT_EQ(BoldAsCapitals(story), c.after);
    }
}

} // namespace
