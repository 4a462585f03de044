// Word wrapping of text list items, and the lists on a real window.
#include "editors/cui/textlistbox.h"
#include "editors/cui/wraplines.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <string>
#include <vector>

namespace {

// Every character 10 pixels wide and 12 high.
cui_TextSize Fixed(std::string_view text) {
    // size() counts bytes, which equals the characters for the plain ASCII texts used here.
    return cui_TextSize{int(text.size()) * 10, 12};
}

struct WrapCase {
    const char* name;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

// With 10 pixels a character, "abcdefgh" at 35 breaks after "d", the first character to reach the
// width (40). "ab cd efgh" at 65 reaches it at "e" (70) and goes back to the last blank, which
// stays on the upper line.
const WrapCase kWrapCases[] = {
    {"fits", "abc", 50, {"abc"}},
    {"no blanks: after the character reaching the width", "abcdefgh", 35, {"abcd", "efgh"}},
    {"exact width", "abcdef", 30, {"abc", "def"}},
    {"after the last blank", "ab cd efgh", 65, {"ab cd ", "efgh"}},
    {"leading blanks of the rest dropped", "abcd   ef", 40, {"abcd", "ef"}},
    {"line feed breaks and is dropped", "ab\ncd", 100, {"ab", "cd"}},
    {"line feed before the width", "abcdef\ngh", 40, {"abcd", "ef", "gh"}},
    {"trailing line feed", "ab\n", 100, {"ab"}},
    {"no room: one character a line", "abc", 0, {"a", "b", "c"}},
    {"empty", "", 50, {}},
};

TEST(CuiWrapLines, BreaksAtWidthBlanksAndLineFeeds) {
    for (const WrapCase& c : kWrapCases) {
        SCOPED_TRACE(c.name);
        const cui_WrappedText wrapped = cui_WrapText(c.text, c.width, Fixed);
        EXPECT_EQ(wrapped.lines, c.lines);
        // An empty text gives no lines, and its line height is then 0, not 12.
        EXPECT_EQ(wrapped.lineHeight, c.lines.empty() ? 0 : 12);
    }
}

class CuiTextListBox : public ::testing::Test {
protected:
    CuiTextListBox() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "texts", wxPoint(0, 0), wxSize(400, 300));
        m_list = new cui_TextListBox(m_frame, 100, wxPoint(0, 0), wxSize(200, 250));
        m_frame->Show();
        wxTheApp->Yield();
    }
    // The list is a child of the frame and goes with it.
    ~CuiTextListBox() override { m_frame->Destroy(); }

    wxFrame* m_frame;
    cui_TextListBox* m_list;
};

TEST_F(CuiTextListBox, ItemsAreAsHighAsTheirLinesAndKeepTheirPlaceOnResize) {
    EXPECT_EQ(m_list->AddString("first"), 0);
    EXPECT_EQ(m_list->AddString("third"), 1);
    // Inserting at 1 pushes "third" to index 2; an index of -1 appends.
    EXPECT_EQ(m_list->InsertString(1, "second"), 1);
    EXPECT_EQ(m_list->InsertString(-1, "fourth"), 3);
    m_list->SetSelection(2);

    // The new width changes the wrapping, so the list fills itself again: texts and order survive,
    // the selection does not.
    m_list->SetSize(150, 250);
    wxTheApp->Yield();
    ASSERT_EQ(m_list->GetCount(), 4);
    const std::vector<std::string> expected = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_list->GetString(i), expected[std::size_t(i)]);
    EXPECT_EQ(m_list->GetSelection(), wxNOT_FOUND); // the list was filled again

    // There is no blank to break at, so the text must be split between characters.
    const std::string longText(200, 'w');
    const cui_WrappedText wrapped = m_list->WrapLines(longText);
    EXPECT_GT(wrapped.lines.size(), 1u);
    m_list->ResetContent();
    EXPECT_EQ(m_list->GetCount(), 0);
    m_list->AddString(longText);
    wxTheApp->Yield();
    // Ten pixels are added once per item, not per line: three lines of 14 pixels would make 52.
    EXPECT_EQ(m_list->GetItemRect(0).height, int(wrapped.lines.size()) * wrapped.lineHeight + 10);
    m_list->ResetContent();
    m_list->Rebuild();
    EXPECT_EQ(m_list->GetCount(), 0);
}

TEST(CuiQuoteTextListBox, ExplainsAnEmptyList) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "quotes");
    auto* list = new cui_QuoteTextListBox(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 200));
    EXPECT_TRUE(list->IsShowingMessage());
    list->AddString("A quote");
    EXPECT_FALSE(list->IsShowingMessage());
    // The message can be switched on again although the list now has an item.
    list->SetShowMessage(true);
    EXPECT_TRUE(list->IsShowingMessage());
    frame->Destroy();
}

} // namespace
