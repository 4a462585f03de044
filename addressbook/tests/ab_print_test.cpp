// Printing the book on a recording device whose every character is 10 pixels wide: the blocks
// of each entry, the wrapping of values, the order of phones and the paging.
#include "abtestbook.h"

#include "addressbook/module.h"
#include "addressbook/printdevice.h"
#include "addressbook/texts.h"
#include "platform/db/database.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using abtest::AddressBookTest;

// The role of a font, worked out in FakeDevice::TextOut from its height and weight. None marks
// text drawn while no font was selected.
enum class Font { None, Body, Label, Name };

// One TextOut call. Pages count from 1 because StartPage raises the counter before anything is
// drawn on the page; 0 would mean text drawn before the first page.
struct Drawn {
    int page = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    Font font = Font::None;
    std::string text;
};

// What the device was asked to do, kept past the device's end.
struct Record {
    std::vector<std::string> calls; // document and page calls in order
    std::vector<Drawn> drawn;
    int pages = 0;
};

// Keeps the height and weight it was asked for, so that the device can derive text sizes and the
// font's role from them. Heights are negative, as the caller passes them.
class FakeFont : public ab_PrintFont {
public:
    FakeFont(std::int32_t height, std::int32_t weight) : height(height), weight(weight) {}
    std::int32_t height;
    std::int32_t weight;
};

// 72 dots per inch: the 10-point fonts are 20 pixels high (L = 22), the 12-point one 24 (N = 25).
class FakeDevice : public ab_PrintDevice {
public:
    // The record is shared with the test, because the device belongs to the printer choice and may
    // be gone when the test looks at the results.
    FakeDevice(std::shared_ptr<Record> record, std::int32_t width, std::int32_t height)
        : m_record(std::move(record)), m_width(width), m_height(height) {}

    bool StartDocument(const std::string& name) override { return Call("start " + name); }
    bool StartPage() override {
        ++m_record->pages;
        return Call("start page");
    }
    bool EndPage() override { return Call("end page"); }
    bool EndDocument() override { return Call("end document"); }
    void AbortDocument() override { Call("abort"); }
    // At 72 dots per inch a point is one pixel, so a 10-point font is asked for as height -10 and
    // a 12-point one as -12.
    std::int32_t GetDpiY() const override { return 72; }
    std::int32_t GetPrintableWidth() const override { return m_width; }
    std::int32_t GetPrintableHeight() const override { return m_height; }
    std::unique_ptr<ab_PrintFont> CreateFont(const std::string& face, std::int32_t height,
                                             std::int32_t weight) override {
        EXPECT_EQ(face, "Arial");
        return std::make_unique<FakeFont>(height, weight);
    }
    // Returns the font selected before, so a caller can put it back. The device does not own the
    // font: it must stay alive while it is selected. A null argument leaves no font selected.
    const ab_PrintFont* SelectFont(const ab_PrintFont* font) override {
        return std::exchange(m_font, dynamic_cast<const FakeFont*>(font));
    }
    bool GetTextMetrics(std::int32_t& height, std::int32_t& aveCharWidth) override {
        if (!m_font)
            return false;
        // Doubles the requested size and turns it positive: -10 gives 20 pixels and -12 gives 24.
        // Line heights in the tests rest on these two values.
        height = -2 * m_font->height;
        aveCharWidth = 10;
        return true;
    }
    ab_TextSize GetTextExtent(std::string_view text) override {
        std::int32_t characters = 0;
        // Counts characters of UTF-8 text by skipping continuation bytes, whose top two bits are
        // 10. "é" is two bytes but counts once, so it is 10 pixels wide.
        for (const char c : text)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return {10 * characters, m_font ? -2 * m_font->height : 0};
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        // The order of the tests matters: height -12 means the name font whatever its weight, and
        // only then does weight 700 tell a label from body text.
        const Font font = !m_font                 ? Font::None
                          : m_font->height == -12 ? Font::Name
                          : m_font->weight == 700 ? Font::Label
                                                  : Font::Body;
        m_record->drawn.push_back({m_record->pages, x, y, font, std::string(text)});
    }

private:
    // Every recorded call succeeds, so these tests follow the path on which the printer accepts
    // everything.
    bool Call(const std::string& call) {
        m_record->calls.push_back(call);
        return true;
    }

    std::shared_ptr<Record> m_record;
    std::int32_t m_width;
    std::int32_t m_height;
    const FakeFont* m_font = nullptr;
};

// The captions are 16 characters at most ("E-mail Address: "): K = 160, X0 = 40, X1 = 200, and
// on a printable width of 480 the values are P = 200 wide. With a printable height of 1000 the
// lines run from 3L = 66 down to B = 1000 - 132 = 868.
constexpr std::int32_t kX0 = 40;
constexpr std::int32_t kX1 = 200;
// Three lines of 22 pixels are left free at the top and six at the bottom.
constexpr std::int32_t kTop = 66;
constexpr std::int32_t kBottom = 868;
constexpr std::int32_t kL = 22;
constexpr std::int32_t kN = 25;

// Replaces the print set-up dialog with one that hands out a FakeDevice, so that OnPrint runs
// without a printer and leaves its calls in m_record.
class AbPrint : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ab_EntryDialogs dialogs;
        // The callback holds this fixture's pointer, so it must not stay installed after the test;
        // TearDown puts empty hooks in its place.
        dialogs.printSetup = [this](wxWindow&) {
            ab_PrinterChoice choice;
            // Each print gets a new device but the same record, so a second Print() in one test
            // would append to the results of the first.
            choice.device = std::make_unique<FakeDevice>(m_record, 480, 1000);
            return choice;
        };
        ab_SetEntryDialogs(std::move(dialogs));
    }
    void TearDown() override {
        ab_SetEntryDialogs({});
        AddressBookTest::TearDown();
    }

    // Prints the book through the main dialog.
    const Record& Print() {
        // The returned reference points into the fixture and stays valid until the test ends,
        // although the dialog is gone by then.
        Open()->OnPrint();
        return *m_record;
    }
    // Sets properties that Add() does not take, then saves the entry. A failed ASSERT leaves only
    // this helper: the test goes on, but is marked as failed.
    void SetTexts(std::int32_t id, const std::map<std::string, std::string>& values) {
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_helper.Get(), id);
        const ab_Ref<IPropertySet> set = ab_GetProperties(entry.Get());
        for (const auto& [name, value] : values)
            ASSERT_TRUE(ab_SetText(set.Get(), name, value)) << name;
        ASSERT_TRUE(ab_Save(entry.Get()));
    }

    std::shared_ptr<Record> m_record = std::make_shared<Record>();
};

std::vector<std::string> Texts(const std::vector<Drawn>& drawn) {
    std::vector<std::string> texts;
    for (const Drawn& d : drawn)
        texts.push_back(d.text);
    return texts;
}

// Needs no book or dialog, because DrawWrappedText is static and works on the device alone.
TEST(AbWrap, BreaksLinesAtTheWidthAsTheRuleSays) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // The width is 100: ten characters.
    const Case cases[] = {
        {"abcdefghijklmno", {"abcdefghij", "klmno"}}, // the 10th character reaches it and stays
        {"abcdefghij", {"abcdefghij"}},               // fits exactly
        {"abcdefgh ijklmn", {"abcdefgh ", "ijklmn"}}, // the space stays at the line's end
        {"abcdefghij klm", {"abcdefghij", " klm"}},   // a break before a space keeps the line
        {"ab\tcdefghijkl", {"ab\t", "cdefghijkl"}},   // any white space ends a line
        {"ééééééééééééé", {"éééééééééé", "ééé"}},     // characters, not bytes
        {"abcdefghijabcdefghijab", {"abcdefghij", "abcdefghij", "ab"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        auto record = std::make_shared<Record>();
        FakeDevice device(record, 480, 1000);
        const auto font = device.CreateFont("Arial", -10, 400);
        device.SelectFont(font.get());
        std::int32_t y = 30;
        // y goes in as the top of the first line and comes back as the top of the line after the
        // last. Three lines of 22 pixels move it from 30 to 96; empty text still draws one empty
        // line and moves it to 52.
        CAddressBookDlg::DrawWrappedText(device, c.text, 100, 7, y, kL);
        EXPECT_EQ(Texts(record->drawn), c.lines) << c.text;
        EXPECT_EQ(y, 30 + kL * static_cast<std::int32_t>(c.lines.size())) << c.text;
        for (std::size_t i = 0; i < record->drawn.size(); ++i) {
            EXPECT_EQ(record->drawn[i].x, 7);
            EXPECT_EQ(record->drawn[i].y, 30 + kL * static_cast<std::int32_t>(i));
        }
    }
}

TEST_F(AbPrint, ANameOnlyEntryPrintsItsNameAndOneEmptyLine) {
    // The fields are last name, first name, middle name and address; the printed name puts the
    // last name at the end. Missing parts leave no extra spaces, as "Baker" shows.
    Add({"Adams", "Al", "B", ""});
    Add({"Baker", {}, {}, ""});
    const Record& record = Print();
    ASSERT_EQ(record.drawn.size(), 2u);
    EXPECT_EQ(record.drawn[0].text, "Al B Adams");
    EXPECT_EQ(record.drawn[0].font, Font::Name);
    EXPECT_EQ(record.drawn[0].x, kX0);
    EXPECT_EQ(record.drawn[0].y, kTop);
    EXPECT_EQ(record.drawn[1].text, "Baker");
    // The second name starts at 66 + 25 + 22 = 113: the name line, then the empty line that closes
    // an entry.
    EXPECT_EQ(record.drawn[1].y, kTop + kN + kL);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"start Address Book", "start page",
                                                      "end page", "end document"}));
}

TEST_F(AbPrint, AnEntryWithoutNameFieldsOrPhonesPrintsNothing) {
    const std::int32_t nameless = Add({"Nameless", {}, {}, ""});
    // Family members and occasions alone do not make an entry printable, which is why this one has
    // both.
    AddRecord(nameless, "Relation", {{"Firstname", "Kim"}, {"RelationDescriptionID", "3"}});
    AddRecord(nameless, "Occasion", {{"OccasionDescription", "Birthday"}});
    {
        // The engine saves no entry without a name; the book may still hold one.
        db_Database db(m_book, db_OpenMode::ReadWrite);
        // Written straight to the table to get round the engine's check. The database object ends
        // with this block, before the dialog is opened for printing.
        db.Execute("UPDATE Person SET Lastname = NULL WHERE Lastname = 'Nameless';");
    }
    Add({"Zeller", "Zoe", {}, ""});
    const Record& record = Print();
    ASSERT_EQ(record.drawn.size(), 1u);
    EXPECT_EQ(record.drawn[0].text, "Zoe Zeller");
    // The skipped entry must take no height either, so the next one still starts at the top.
    EXPECT_EQ(record.drawn[0].y, kTop);
}

TEST_F(AbPrint, ABookWithoutEntriesStartsNoPageAndEndsTheDocument) {
    const Record& record = Print();
    EXPECT_TRUE(record.drawn.empty());
    // A page is started only when there is something to put on it, but the document that was
    // started must still be ended rather than aborted.
    EXPECT_EQ(record.pages, 0);
    ASSERT_FALSE(record.calls.empty());
    EXPECT_EQ(record.calls.back(), "end document");
    EXPECT_EQ(std::count(record.calls.begin(), record.calls.end(), "abort"), 0);
}

TEST_F(AbPrint, BlocksHaveTheirCaptionsValuesAndOrder) {
    // The line break in the address is printed as a space, so the value is wrapped as one text: "1
    // Main St Springfield".
    const std::int32_t id = Add({"Smith", "Ann", "Lee", "1 Main St\r\nSpringfield"});
    SetTexts(id, {{"EmailAddress", "ann@example.org"}, {"NoteText", "Likes tea\r\nand cake"}});
    // Added out of the order of their description texts (Fax, Home, ..., Work).
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 2"}, {"TelephoneDescriptionID", "2"}});
    // The description numbers do not follow the alphabet: 4 is Fax, 1 is Home and 2 is Work.
    // Sorting by number or by order of adding would therefore fail the test.
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 1"}, {"TelephoneDescriptionID", "1"}});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 4"}, {"TelephoneDescriptionID", "4"}});
    AddRecord(id, "Relation",
              {{"Firstname", "Tom"}, {"Middlename", "J"}, {"Lastname", "Smith"},
               {"RelationDescriptionID", "3"}});
    // Has no description, so the printed line must end after the name, without the " - " that
    // joins the two.
    AddRecord(id, "Relation", {{"Lastname", "Gray"}});
    // The expected text shows both wrapping rules at once: "Birthday - Saturday," is exactly 20
    // characters, or 200 pixels, and fits. The space after it no longer does and begins the next
    // line.
    AddRecord(id, "Occasion", {{"OccasionDescription", "Birthday"}});
    const Record& record = Print();
    struct Line {
        std::int32_t x;
        Font font;
        std::string text;
    };
    const std::vector<Line> expected = {
        {kX0, Font::Name, "Ann Lee Smith"},
        {kX0, Font::Label, "Address: "},
        // 21 characters wrap after the space.
        {kX1, Font::Body, "1 Main St "},
        {kX1, Font::Body, "Springfield"},
        {kX0, Font::Label, "E-mail Address: "},
        {kX1, Font::Body, "ann@example.org"},
        {kX0, Font::Label, "Fax: "},
        {kX1, Font::Body, "555 4"},
        {kX0, Font::Label, "Home: "},
        {kX1, Font::Body, "555 1"},
        {kX0, Font::Label, "Work: "},
        {kX1, Font::Body, "555 2"},
        {kX0, Font::Label, "Family Members: "},
        {kX1, Font::Body, "Tom J Smith - Child"},
        {kX1, Font::Body, "Gray"},
        {kX0, Font::Label, "Occasions: "},
        // "Birthday - Saturday, January 1, 2000" in English.
        {kX1, Font::Body, "Birthday - Saturday,"},
        {kX1, Font::Body, " January 1, 2000"},
        {kX0, Font::Label, "Notes: "},
        {kX1, Font::Body, "Likes tea and cake"},
    };
    // The loop indexes both lists together, so different lengths have to stop the test here.
    ASSERT_EQ(record.drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Drawn& drawn = record.drawn[i];
        EXPECT_EQ(drawn.text, expected[i].text);
        EXPECT_EQ(drawn.x, expected[i].x) << drawn.text;
        EXPECT_EQ(drawn.font, expected[i].font) << drawn.text;
        // A caption shares its line with the first line of its value; the rest follow on.
        if (i > 0) {
            const Drawn& before = record.drawn[i - 1];
            // The step depends on the line before: none after a caption, 25 after a name and 22
            // after a value. Here the name is at 66, "Address: " and "1 Main St " are both at 91,
            // and "Springfield" is at 113.
            const std::int32_t step = before.font == Font::Label ? 0
                                      : before.font == Font::Name ? kN
                                                                  : kL;
            EXPECT_EQ(drawn.y, before.y + step) << drawn.text;
        }
    }
}

TEST_F(AbPrint, AnEntryThatDoesNotFitBelowOthersStartsANewPage) {
    // Name-only entries take N + L = 47 pixels; one starting at 66 + 47k fits while
    // 66 + 47k + 25 <= 868, that is for k up to 16.
    for (int i = 0; i < 20; ++i)
        Add({"Name" + std::to_string(100 + i), {}, {}, ""});
    const Record& record = Print();
    ASSERT_EQ(record.drawn.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        // Entry 16 starts at 66 + 752 = 818 and its name ends at 843, within 868. Entry 17 would
        // start at 865 and end at 890, so it moves to the second page and the count of 47-pixel
        // steps begins again.
        EXPECT_EQ(record.drawn[i].page, i < 17 ? 1 : 2) << i;
        EXPECT_EQ(record.drawn[i].y, kTop + 47 * (i < 17 ? i : i - 17)) << i;
    }
    EXPECT_EQ(record.pages, 2);
}

TEST_F(AbPrint, AnEntryTallerThanAPageFillsTheNextPagesWithinTheMargins) {
    std::string address;
    std::string joined;
    // Joined by spaces, the 200 pieces of 9 characters make 1999 characters. At 20 to a line that
    // is at least 100 lines, or 2200 pixels, while a page has 868 - 66 = 802. The entry therefore
    // needs three pages or more.
    for (int i = 0; i < 200; ++i) {
        const std::string line = "Line " + std::to_string(1000 + i);
        address += (i ? "\r\n" : "") + line;
        joined += (i ? " " : "") + line;
    }
    Add({"Aaron", {}, {}, ""});
    Add({"Long", {}, {}, address});
    Add({"Zed", {}, {}, ""});
    const Record& record = Print();
    ASSERT_GE(record.drawn.size(), 4u);
    // The long entry does not fit below Aaron: it begins the second page.
    EXPECT_EQ(record.drawn[0].page, 1);
    EXPECT_EQ(record.drawn[1].text, "Long");
    EXPECT_EQ(record.drawn[1].page, 2);
    EXPECT_EQ(record.drawn[1].y, kTop);
    std::string printed;
    // One more slot than there are pages, because pages count from 1; slot 0 would catch text
    // drawn before the first page.
    std::vector<int> linesPerPage(record.pages + 1, 0);
    for (const Drawn& drawn : record.drawn) {
        const std::int32_t height = drawn.font == Font::Name ? kN : kL;
        // The whole line has to stay above the bottom margin, not just its top, so the height of
        // its font is added.
        EXPECT_LE(drawn.y + height, kBottom) << drawn.text;
        EXPECT_GE(drawn.y, kTop) << drawn.text;
        ++linesPerPage[drawn.page];
        if (drawn.font == Font::Body)
            printed += drawn.text;
    }
    // The pieces are joined without separators and must give back the whole value, so no line may
    // be lost or repeated at a page break. This works because wrapping keeps the spaces, and
    // because "Long" is the only entry with body text.
    EXPECT_EQ(printed, joined);
    // Page 1 holds "Aaron" and the long entry takes at least three more.
    EXPECT_GE(record.pages, 4);
    // Catches a page that was started and then left empty.
    for (int page = 1; page <= record.pages; ++page)
        EXPECT_GT(linesPerPage[page], 0) << page;
    EXPECT_EQ(record.drawn.back().text, "Zed");
}

TEST_F(AbPrint, AnEntryTallerThanAPageStartsOnAnEmptyFirstPage) {
    std::string address;
    for (int i = 0; i < 200; ++i)
        address += (i ? "\r\n" : "") + std::string("Line ") + std::to_string(1000 + i);
    Add({"Long", {}, {}, address});
    const Record& record = Print();
    ASSERT_FALSE(record.drawn.empty());
    // With nothing above it, an entry that is too tall must not ask for a new page first, which
    // would leave page 1 blank.
    EXPECT_EQ(record.drawn.front().page, 1);
    EXPECT_EQ(record.drawn.front().y, kTop);
    for (const Drawn& drawn : record.drawn)
        EXPECT_LE(drawn.y + kL, kBottom) << drawn.text;
}

TEST_F(AbPrint, NoDeviceShowsItsMessageAndStartsNothing) {
    // Both rounds return no device. The failed flag alone decides the message: text 364 when the
    // set-up failed, 363 when it merely gave no printer.
    for (const bool failed : {false, true}) {
        ab_EntryDialogs dialogs;
        dialogs.printSetup = [failed](wxWindow&) {
            ab_PrinterChoice choice;
            choice.failed = failed;
            return choice;
        };
        // Takes the place of the hook from SetUp; TearDown clears whichever is installed.
        ab_SetEntryDialogs(std::move(dialogs));
        Add({"Adams", {}, {}, ""});
        Open()->OnPrint();
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{failed ? ab_String(364)
                                                                  : ab_String(363)});
    }
}

} // namespace
