// Export and import over a real book: the files the Export dialog writes, the Import dialog's
// reading, mapping and entries, and a book carried through a file and back.
#include "abtestbook.h"

#include "addressbook/exchangedlgs.h"
#include "addressbook/module.h"
#include "platform/com/runtime.h"
#include "platform/db/database.h"
#include "platform/ui/filedialog.h"
#include "testdata/program.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using abtest::AddressBookTest;

// Runs the Export and Import dialogs on a real book and checks the files, messages and entries
// that result. The fixture's helpers choose the separator, type the path and then start the work,
// and Entries turns a book back into lines of text that can be compared. The separator comes
// before the path because typing a path already makes the Import dialog read the file. Messages
// gather in the fixture until TakeMessages removes them, so a test takes them after the step that
// it checks.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF and single bytes such as \xfc exactly as the test gives them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Clicks a radio button of the dialog.
void Choose(ui_Dialog& dialog, std::uint32_t id) {
    auto* radio = dynamic_cast<wxRadioButton*>(dialog.GetControl(id));
    ASSERT_NE(radio, nullptr);
    // SetValue sends no event in wxWidgets, so the click is built and processed by hand below;
    // otherwise the dialog would not react to the new separator.
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
    click.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(click);
}

// Adds full entries to the fixture's book, carries them through the two dialogs, and reads any
// open book back as text.
class AbExchangeDlgs : public AddressBookTest {
protected:
    // An entry with its simple fields and phones (type ID, number).
    std::int32_t AddFull(const abtest::Person& person, const std::string& email,
                         const std::string& notes,
                         const std::vector<std::pair<int, std::string>>& phones) {
        const std::int32_t id = Add(person);
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_helper.Get(), id);
        const ab_Ref<IPropertySet> set = ab_GetProperties(entry.Get());
        // Empty texts are not set at all, which leaves the property as a new entry has it.
        if (!email.empty()) {
            EXPECT_TRUE(ab_SetText(set.Get(), "EmailAddress", email));
        }
        if (!notes.empty()) {
            EXPECT_TRUE(ab_SetText(set.Get(), "NoteText", notes));
        }
        // The entry's own properties are saved first; the phones then go in as separate Telephone
        // records under the entry's ID.
        EXPECT_TRUE(ab_Save(entry.Get()));
        for (const auto& [type, number] : phones)
            AddRecord(id, "Telephone",
                      {{"TelephoneNumber", number}, {"TelephoneDescriptionID", std::to_string(type)}});
        return id;
    }
    // Exports every field to path with the separator through the dialog.
    void Export(const std::string& path, std::uint32_t separator) {
        CExportDlg dialog(m_helper.Get(), nullptr);
        ASSERT_TRUE(dialog.IsMade());
        // Choosing a separator rewrites the extension of a name already typed, so the name goes in
        // afterwards and stays as the caller gave it.
        Choose(dialog, separator);
        Type(dialog, 1053, path);
        dialog.OnOK();
    }
    // The book's entries as text: the six fields and the sorted phones "type:number".
    std::vector<std::string> Entries(IAddressBook* book) {
        std::vector<std::string> entries;
        bool found = false;
        // Searching all fields for an empty text finds the whole book.
        const ab_Ref<IIDCollection> ids = ab_Find(book, std::string(), ftALL, ffLASTNAME, found);
        // The engine's collections count from 1, so the loop runs up to and including the count.
        for (std::int32_t i = 1; i <= ab_Count(ids.Get()); ++i) {
            const ab_Ref<IAddressEntry> entry = ab_GetEntry(book, ab_Item(ids.Get(), i));
            const ab_Ref<IPropertySet> set = ab_GetProperties(entry.Get());
            std::string text;
            // An absent property is written as empty text, so absent and empty look the same. Each
            // field ends in a bar: a first name, last name and address only give "Ann||Smith|||1
            // Main St|".
            for (const char* name : ab_kExchangeFieldNames)
                text += ab_GetText(set.Get(), name).value_or("") + "|";
            std::vector<std::string> phones;
            // The flag is reused here and now tells whether the entry has phone records; the loop
            // below tests it before it touches the collection.
            const ab_Ref<IIDCollection> records = ab_GetMultiIDs(entry.Get(), "Telephone", found);
            for (std::int32_t j = 1; found && j <= ab_Count(records.Get()); ++j) {
                const ab_Ref<IMultiProperty> record =
                    ab_GetMultiProperty(entry.Get(), "Telephone", ab_Item(records.Get(), j));
                const ab_Ref<IPropertySet> values = ab_GetProperties(record.Get());
                phones.push_back(std::to_string(ab_GetInt32(values.Get(), "TelephoneDescriptionID")
                                                    .value_or(0)) +
                                 ":" + ab_GetText(values.Get(), "TelephoneNumber").value_or(""));
            }
            // Sorting makes the text independent of the order in which the phone records are
            // stored.
            std::ranges::sort(phones);
            for (const std::string& phone : phones)
                text += phone + ";";
            entries.push_back(text);
        }
        return entries;
    }
    // A fresh book and an engine open on it.
    ab_Ref<IAddressBook> OtherBook() {
        // The file name is fixed, so a caller that needs a second fresh book has to release the
        // engine and remove the file first.
        const std::string path = m_folder.File("other.db");
        // A separate program run creates the empty book, which the engine then opens.
        const testdata::ProgramRun made =
            testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", path});
        EXPECT_EQ(made.exitCode, 0) << made.output;
        ab_Ref<IAddressBook> book;
        EXPECT_EQ(com_CoCreateInstance(CLSID_AddressBook, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAddressBook, reinterpret_cast<void**>(book.Out())),
                  S_OK);
        EXPECT_TRUE(ab_Open(book.Get(), path));
        return book;
    }
    // Imports path with the separator through the dialog, with its automatic mapping.
    void Import(IAddressBook* book, const std::string& path, std::uint32_t separator) {
        CImportDlg dialog(book, nullptr);
        ASSERT_TRUE(dialog.IsMade());
        // Typing the path reads the file at once, so a separator chosen later would leave a
        // message about the first attempt.
        Choose(dialog, separator);
        Type(dialog, 1053, path);
        dialog.OnImport();
    }
};

TEST_F(AbExchangeDlgs, ExportWritesTheHeaderAndOneLinePerEntry) {
    // This entry has two numbers of type 1, but the export has one column for a type: the file
    // gets 555 1, and 555 2 is left out.
    AddFull({"Smith", "Ann", {}, "1 Main St\r\nSpringfield"}, "ann@example.org",
            "Likes tea, cake", {{1, "555 1"}, {1, "555 2"}, {2, "555 3"}});
    // Added second, but its line comes first, because the lines are in order of last name.
    AddFull({"Adams", {}, {}, ""}, "", "", {});
    struct Case {
        std::uint32_t radio;
        const char* file;
        std::string text;
    };
    // The header has twelve columns, so the line for Adams still carries eleven separators. The
    // line break in the address becomes a space, and the note is quoted only in the comma file.
    const Case cases[] = {
        {1057, "book.csv",
         "First Name,Middle Name,Last Name,E-mail Address,Notes,Address,Home,Work,Mobile,Fax,"
         "Pager,Other\r\n"
         ",,Adams,,,,,,,,,\r\n"
         "Ann,,Smith,ann@example.org,\"Likes tea, cake\",1 Main St Springfield,555 1,555 3,,,,\r\n"},
        {1056, "book.txt",
         "First Name\tMiddle Name\tLast Name\tE-mail Address\tNotes\tAddress\tHome\tWork\tMobile\t"
         "Fax\tPager\tOther\r\n"
         "\t\tAdams\t\t\t\t\t\t\t\t\t\r\n"
         "Ann\t\tSmith\tann@example.org\tLikes tea, cake\t1 Main St Springfield\t555 1\t555 3\t\t"
         "\t\t\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.File(c.file);
        Export(path, c.radio);
        // Taking the messages inside the loop ties an unexpected one to the case that caused it.
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(ReadFile(path), c.text) << c.file;
    }
}

TEST_F(AbExchangeDlgs, ExportControlsFollowTheNameTheSeparatorAndTheChecks) {
    CExportDlg dialog(m_helper.Get(), nullptr);
    ASSERT_TRUE(dialog.IsMade());
    // This button needs both a file name and at least one checked row, and the name is still empty
    // here.
    wxWindow* button = dialog.GetControl(1);
    EXPECT_FALSE(button->IsEnabled());
    // Six simple fields and six phone types.
    ASSERT_EQ(dialog.GetList().GetItemCount(), 12);
    // The file dialog's choice goes into the name; the separator changes the extension.
    ui_SetFileDialogHook([&](const ui_FileDialogRequest& request) {
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.defaultExtension, "csv");
        return ui_FileDialogResult{true, m_folder.File("a.b/book"), false};
    });
    dialog.OnBrowse();
    // The lambda refers to this test's locals, so it is taken out as soon as the browsing is done.
    ui_SetFileDialogHook({});
    // The file dialog adds its default extension.
    EXPECT_EQ(TextOf(dialog, 1053), m_folder.File("a.b/book.csv"));
    EXPECT_TRUE(button->IsEnabled());
    // The folder's name holds a dot as well, which must survive the change from .csv to .txt.
    Choose(dialog, 1056);
    EXPECT_EQ(TextOf(dialog, 1053), m_folder.File("a.b/book.txt"));
    Choose(dialog, 1057);
    EXPECT_EQ(TextOf(dialog, 1053), m_folder.File("a.b/book.csv"));
    // With the name still in place, clearing the rows alone must disable the button.
    for (long row = 0; row < dialog.GetList().GetItemCount(); ++row)
        dialog.GetList().CheckItem(row, false);
    EXPECT_FALSE(button->IsEnabled());
    // One checked row is enough to enable it again.
    dialog.GetList().CheckItem(2, true);
    EXPECT_TRUE(button->IsEnabled());
    // An empty book writes nothing.
    fs::create_directories(m_folder.File("a.b"));
    dialog.OnOK();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(359)});
    EXPECT_FALSE(fs::exists(m_folder.File("a.b/book.csv")));
}

TEST_F(AbExchangeDlgs, ImportMapsByNameAndDropsNamelessRows) {
    const std::string path = m_folder.File("people.csv");
    // "Phone" is not the name of a phone type, so that column finds no target and its number must
    // not reach the book.
    WriteFile(path, "Last Name,First Name,E-Mail Address,Phone\r\n"
                    "Smith,Ann,ann@example.org,555 1\r\n"
                    ",Nobody,,\r\n"
                    "Stone,Sue,,\r\n");
    CImportDlg dialog(m_helper.Get(), nullptr);
    ASSERT_TRUE(dialog.IsMade());
    Type(dialog, 1053, path);
    EXPECT_TRUE(dialog.GetList().IsEnabled());
    EXPECT_TRUE(dialog.GetControl(1020)->IsEnabled());
    const auto mapping = dialog.GetMapping();
    // Finds the column shown beside a target. The fallback text matches no expected value, so a
    // target without a row fails the check instead of passing as unmapped.
    const auto mapped = [&](const std::string& target) {
        for (const auto& [name, column] : mapping)
            if (name == target)
                return column;
        return std::string("(no row)");
    };
    EXPECT_EQ(mapped("Last Name"), "Last Name");
    EXPECT_EQ(mapped("First Name"), "First Name");
    EXPECT_EQ(mapped("E-mail Address"), "E-Mail Address");
    // String 379 is what a row shows when no column is mapped to it.
    EXPECT_EQ(mapped("Home"), ab_String(379));
    dialog.OnImport();
    // The message covers the row with a first name but no last name; the rows around it are still
    // imported.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(376)});
    // The row of column names is no entry.
    EXPECT_EQ(Entries(m_helper.Get()),
              (std::vector<std::string>{"Ann||Smith|ann@example.org|||", "Sue||Stone||||"}));
}

TEST_F(AbExchangeDlgs, ImportReportsUnreadableFilesAndMissingLastNames) {
    const std::string path = m_folder.File("people.csv");
    WriteFile(path, "Last Name,First Name\r\nSmith,Ann\r\n");
    CImportDlg dialog(m_helper.Get(), nullptr);
    ASSERT_TRUE(dialog.IsMade());
    Choose(dialog, 1056);
    // A comma file is read here with the tab chosen, and the message comes from typing the path,
    // before any import is started.
    Type(dialog, 1053, path);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(375)});
    EXPECT_FALSE(dialog.GetList().IsEnabled());
    EXPECT_FALSE(dialog.GetControl(1020)->IsEnabled());
    // Changing the separator alone reads the same file again, with no need to type the path anew.
    Choose(dialog, 1057);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(dialog.GetList().IsEnabled());
    // Only the first name mapped: the book needs last names.
    const auto& rows = dialog.GetMapping();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].first == "Last Name") {
            // One combo box serves all rows, so it is moved to the wanted row before its selection
            // is changed.
            dialog.MoveCombo(static_cast<long>(row));
            // A selection made from code sends no event, so the change handler is called directly
            // on the next line.
            dialog.GetCombo().SetSelection(dialog.GetCombo().FindString(ab_String(379)));
            dialog.OnComboChange();
        }
    dialog.OnImport();
    // The refusal comes before anything is saved: Ann, the only record, is not in the book.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(371)});
    EXPECT_TRUE(Entries(m_helper.Get()).empty());
}

TEST_F(AbExchangeDlgs, ImportCountsFailedSaves) {
    {
        db_Database db(m_book, db_OpenMode::ReadWrite);
        // The trigger makes the database refuse last names that begin with Bad, so those saves
        // fail inside a working engine. The block closes this connection before the import begins.
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Person WHEN NEW.Lastname LIKE 'Bad%' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    const std::string path = m_folder.File("people.csv");
    struct Case {
        const char* rows;
        std::vector<std::string> messages;
    };
    // Three refused rows out of four give a text with their number, while a single one has a
    // message of its own.
    const Case cases[] = {
        {"Bad1\r\nGood\r\nBad2\r\nBad3\r\n", {"3 records could not be imported."}},
        {"Bad1\r\nGood\r\n", {ab_String(394)}},
    };
    for (const Case& c : cases) {
        WriteFile(path, std::string("Last Name\r\n") + c.rows);
        // Both cases import into the same book through the same file, which is written anew for
        // each.
        Import(m_helper.Get(), path, 1057);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
    // The two passes each add their Good row; the import does not merge it with an equal entry.
    EXPECT_EQ(Entries(m_helper.Get()), (std::vector<std::string>{"||Good||||", "||Good||||"}));
}

TEST_F(AbExchangeDlgs, TwoColumnsOfOneTypeAddTwoPhones) {
    // The plan is written by hand because the automatic mapping is keyed by target name and so
    // holds just one column for a phone type.
    ab_ImportPlan plan;
    plan.simple = {{"Lastname", 0}};
    // Both pairs have type 1 and differ only in their column.
    plan.phones = {{1, 1}, {1, 2}};
    const ab_ImportOutcome outcome =
        ab_ImportRecords(m_helper.Get(), plan, {{"Last", "A", "B"}, {"Smith", "555 1", "555 2"}},
                         1, [](std::uint32_t message, const com_Error*) {
                             // No message is expected, so any that arrives fails the test with its
                             // number.
                             ADD_FAILURE() << message;
                         });
    // Two records are passed, but the first is the line of column names and is not counted.
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(Entries(m_helper.Get()),
              std::vector<std::string>{"||Smith||||1:555 1;1:555 2;"});
}

TEST_F(AbExchangeDlgs, AWindows1252FileImportsItsNamesWhole) {
    const std::string path = m_folder.File("latin.csv");
    // The byte \xfc cannot stand alone in UTF-8, so the file has to be taken as Windows-1252,
    // where it is ü.
    WriteFile(path, "Last Name,First Name\r\nM\xfcller,J\xfcrgen\r\n");
    Import(m_helper.Get(), path, 1057);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Entries(m_helper.Get()), std::vector<std::string>{"Jürgen||Müller||||"});
}

TEST_F(AbExchangeDlgs, ABookGoesThroughAFileAndBackUnchanged) {
    // The values hold commas, tabs and quotes, so with either separator some cells need quoting,
    // and letters beyond ASCII have to survive as well.
    AddFull({"O'Hara, \"Big\"", "Émile", "Ω", "1 Main St\r\nSpringfield"}, "e@x.org",
            "tab\there, comma", {{1, "555 1"}, {3, "555 \"3\""}});
    AddFull({"Zoë", {}, {}, "Only line"}, "", "", {{2, "555\t2"}});
    // The address comes back on one line, because the export turns its line break into a space;
    // the other texts must return exactly, with the tab in the notes and in the phone number.
    const std::vector<std::string> expected = {
        "Émile|Ω|O'Hara, \"Big\"|e@x.org|tab\there, comma|1 Main St Springfield|1:555 1;3:555 "
        "\"3\";",
        "||Zoë|||Only line|2:555\t2;"};
    for (const std::uint32_t separator : {1056u, 1057u}) {
        const std::string path = m_folder.File(separator == 1056 ? "book.txt" : "book.csv");
        Export(path, separator);
        // A fresh book, so that what is found afterwards can only have come from the file.
        ab_Ref<IAddressBook> other = OtherBook();
        Import(other.Get(), path, separator);
        EXPECT_TRUE(TakeMessages().empty()) << path;
        std::vector<std::string> entries = Entries(other.Get());
        // Zoë's first field is empty: compare without the entries' order.
        std::ranges::sort(entries);
        std::vector<std::string> sorted = expected;
        std::ranges::sort(sorted);
        EXPECT_EQ(entries, sorted) << path;
        // The engine lets go of the book before the file is removed, and the next pass needs that
        // name free to create its own book.
        other.Reset();
        fs::remove(m_folder.File("other.db"));
    }
}

} // namespace
