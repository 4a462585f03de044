// The menus, accelerator tables, toolbars and dialog templates of qnres, read through the
// resource chain.
#include "platform/res/module.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The standard output of a shell command and its exit status.
std::string RunCommand(const std::string& command, int& status) {
    // Only standard output passes through the pipe. A command that reports on standard error must
    // add 2>&1 for its messages to be returned here.
    std::string output;
    std::FILE* pipe = popen(command.c_str(), "r");
    // When no pipe can be opened, status becomes -1, so a caller that expects 0 fails instead of
    // comparing an empty output.
    if (!pipe) {
        status = -1;
        return output;
    }
    std::array<char, 4096> buffer;
    // fread returns 0 at the end of the output, which ends the loop. Just n bytes are appended, as
    // the buffer has no terminator and the last block is usually shorter.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    // pclose waits for the command and gives its wait status, not the bare exit code: exit code 1
    // arrives as 256 on Linux. The tests therefore only compare it with 0.
    status = pclose(pipe);
    return output;
}

// A menu's items in the notation "id \"text\"; —; popup \"text\" (items)", a tab written \t
// and a grayed item followed by " (grayed)".
std::string Notation(const std::vector<res_MenuItem>& items) {
    // Flattens a menu of any depth into one line, so that a test can compare a whole popup with a
    // single string and a failure shows both in full.
    std::string out;
    for (const auto& item : items) {
        // Nothing has been written before the first item, so the list neither starts nor ends with
        // "; ".
        if (!out.empty())
            out += "; ";
        std::string text;
        for (const char c : item.text)
            text += c == '\t' ? std::string("\\t") : std::string(1, c);
        switch (item.kind) {
        case res_MenuItem::Kind::Separator:
            out += "—";
            break;
        case res_MenuItem::Kind::Command:
            // A grayed command reads 57616 "Recent File" (grayed); the suffix stands outside the
            // quotes, so it can't be confused with the item's text.
            out += std::to_string(item.id) + " \"" + text + "\"" + (item.grayed ? " (grayed)" : "");
            break;
        case res_MenuItem::Kind::Popup:
            // A nested popup is written by the same function inside parentheses, which is how the
            // Order and Center submenus appear in the tables below.
            out += "popup \"" + text + "\" (" + Notation(item.items) + ")";
            break;
        }
    }
    return out;
}

// One popup of a menu bar: its own text, and its items as Notation writes them.
struct PopupCase {
    std::string_view text;
    std::string_view items;
};

// The order matters, as the test compares entry i with the i-th popup of the bar. Ampersands and
// key hints are part of the texts and must match too.
constexpr PopupCase kMenu91[] = {
    {"&File", "57600 \"&New...\\tCtrl+N\"; 57601 \"&Open...\\tCtrl+O\"; —; 57616 \"Recent File\" "
              "(grayed); —; 57665 \"E&xit\\tAlt+F4\""},
    {"&View", "281 \"&Standard Toolbar\"; 275 \"&Text Formatting Toolbar\"; 280 \"Insert &Object "
              "Toolbar\"; 353 \"&Effects Toolbar\"; 282 \"&Navigation Toolbar\"; —; 59393 \"Status "
              "&Bar\"; —; 145 \"&Customize...\""},
    {"&Tools", "337 \"&Address Book...\"; 356 \"&Content Packs...\"; —; 202 \"&Options...\""},
    {"&Help", "57670 \"Quillan &Help\\tF1\"; —; 57667 \"&Search for Help On...\"; 315 "
              "\"T&utorial\"; 272 \"&Keyboard Shortcuts\"; —; 28112 \"Quillan on the &Web\"; 274 "
              "\"Customer Suppor&t\"; —; 57664 \"&About the Product\""},
};

// Checks menu 91 popup by popup, so that a difference is reported under the name of the popup it
// is in.
TEST(QnresMenus, MenuBarWithoutProject) {
    const res_Menu* menu = res_FindMenu(91);
    ASSERT_NE(menu, nullptr);
    // The equal sizes are what makes indexing both lists with the same i valid below, so this has
    // to stop the test and not merely report.
    ASSERT_EQ(menu->items.size(), std::size(kMenu91));
    for (std::size_t i = 0; i < std::size(kMenu91); ++i) {
        SCOPED_TRACE(kMenu91[i].text);
        EXPECT_EQ(menu->items[i].kind, res_MenuItem::Kind::Popup);
        EXPECT_EQ(menu->items[i].text, kMenu91[i].text);
        EXPECT_EQ(Notation(menu->items[i].items), kMenu91[i].items);
    }
}

// A menu id, the text of its single root popup, and that popup's items as Notation writes them.
struct ContextCase {
    std::uint32_t id;
    std::string_view root;
    std::string_view items;
};

// The context and drop-down menus: one root popup whose text is never shown.
constexpr ContextCase kContextMenus[] = {
    {28102, "Dummy",
     "252 \"&Ungroup\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; "
     "—; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {28103, "Dummy",
     "268 \"&Replace Shape...\"; —; 5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; 5894 "
     "\"Sha&pe Effects...\"; —; 306 \"C&ustomize Color...\"; 300 \"Customize Special "
     "&Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; "
     "popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {28104, "Dummy",
     "268 \"Edit Te&xt...\"; 264 \"Chec&k Spelling...\"; —; 5891 \"Body/Title Text &Effects...\"; "
     "5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; —; 306 \"C&ustomize Color...\"; —; "
     "5815 \"&Font...\"; popup \"Align Text &Horizontally\" (5820 \"&Left\"; 5821 \"&Center\"; "
     "5822 \"&Right\"; 5823 \"&Word Justified\"; 5824 \"Letter &Justified\"); popup \"Align Text "
     "&Vertically\" (341 \"&Top\"; 342 \"&Center\"; 343 \"&Bottom\"); 340 \"Ta&bs...\"; —; 57635 "
     "\"Cu&t\"; 57634 \"&Copy\"; 57637 \"&Paste\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; popup "
     "\"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; 249 "
     "\"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {28105, "Dummy",
     "268 \"&Replace with Graphic...\"; 394 \"Replace with Photo from &File...\"; —; 5893 \"Co&lor "
     "Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; "
     "popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {28106, "Dummy",
     "268 \"&Replace Shape...\"; —; 250 \"&Maximize\"; —; 5892 \"&Special Effects...\"; 5893 "
     "\"Co&lor Effects...\"; 5894 \"Sha&pe Effects...\"; —; 306 \"C&ustomize Color...\"; 300 "
     "\"Customize Special &Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; "
     "203 \"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 "
     "\"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 "
     "\"&Horizontally\"; 236 \"&Vertically\")"},
    {28107, "Dummy",
     "268 \"&Edit Title Text...\"; 264 \"Chec&k Spelling...\"; —; 5891 \"Bod&y/Title Text "
     "Effects...\"; 5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; 5894 \"Sha&pe "
     "Effects...\"; —; 306 \"C&ustomize Color...\"; 300 \"Customi&ze Special Effects...\"; —; 5815 "
     "\"&Font...\"; popup \"Align Text &Horizontally\" (5820 \"&Left\"; 5821 \"&Center\"; 5822 "
     "\"&Right\"; 5823 \"&Word Justified\"; 5824 \"Letter &Justified\"); popup \"Align Text "
     "&Vertically\" (341 \"&Top\"; 342 \"&Center\"; 343 \"&Bottom\"); 5825 \"&Word Wrap\"; —; "
     "57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; popup \"&Order\" "
     "(246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; 249 \"Send "
     "&Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {28108, "Dummy",
     "268 \"&Replace with Graphic...\"; 394 \"Replace with Photo from &File...\"; —; 5893 \"Co&lor "
     "Effects...\"; —; 306 \"C&ustomize Color...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 "
     "\"Paste &Into\"; 203 \"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send "
     "to Back\"; 248 \"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 "
     "\"&Both\"; 235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {28109, "Dummy",
     "5971 \"Edit Photo...\"; 268 \"&Replace with Graphic...\"; 394 \"Replace with Photo from "
     "&File...\"; —; 5893 \"Co&lor Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste "
     "&Into\"; 203 \"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to "
     "Back\"; 248 \"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; "
     "235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {119, "Dummy",
     "268 \"&Replace with Graphic...\"; 394 \"Re&place with Photo from File...\"; —; 5893 \"Co&lor "
     "Effects...\"; —; 306 \"C&ustomize Color...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 "
     "\"Paste &Into\"; 203 \"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send "
     "to Back\"; 248 \"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 "
     "\"&Both\"; 235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {121, "Dummy",
     "268 \"&Replace Shape...\"; 250 \"&Maximize\"; —; 5892 \"&Special Effects...\"; 5893 \"Co&lor "
     "Effects...\"; 5894 \"Sha&pe Effects...\"; —; 306 \"C&ustomize Color...\"; 300 \"Customize "
     "Special &Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 "
     "\"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 "
     "\"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 "
     "\"&Horizontally\"; 236 \"&Vertically\")"},
    {122, "Dummy",
     "252 \"&Ungroup\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; "
     "—; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {123, "Dummy",
     "268 \"&Replace Shape...\"; —; 5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; 5894 "
     "\"Sha&pe Effects...\"; —; 306 \"C&ustomize Color...\"; 300 \"Customize Special "
     "&Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; "
     "popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {124, "Dummy",
     "268 \"Edit Title Te&xt...\"; 264 \"Chec&k Spelling...\"; —; 5891 \"Body/Title Text "
     "&Effects...\"; 5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; 5894 \"Sha&pe "
     "Effects...\"; —; 306 \"C&ustomize Color...\"; 300 \"Customi&ze Special Effects...\"; —; 5815 "
     "\"&Font...\"; popup \"Align Text &Horizontally\" (5820 \"&Left\"; 5821 \"&Center\"; 5822 "
     "\"&Right\"; 5823 \"&Word Justified\"; 5824 \"Letter &Justified\"); popup \"Align Text "
     "&Vertically\" (341 \"&Top\"; 342 \"&Center\"; 343 \"&Bottom\"); 5825 \"&Word Wrap\"; —; "
     "57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; popup \"&Order\" "
     "(246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; 249 \"Send "
     "&Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {127, "Dummy",
     "268 \"&Replace with Graphic...\"; 394 \"Re&place with Photo from File...\"; —; 5893 \"Co&lor "
     "Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; "
     "popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; "
     "249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {128, "Dummy",
     "268 \"&Replace with Graphic...\"; 394 \"Re&place with Photo from File...\"; —; 5971 \"Edit "
     "Photo...\"; —; 5893 \"Co&lor Effects...\"; —; 57635 \"Cu&t\"; 57634 \"&Copy\"; 266 \"Paste "
     "&Into\"; 203 \"&Delete\"; —; popup \"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to "
     "Back\"; 248 \"Bring &Forward\"; 249 \"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; "
     "235 \"&Horizontally\"; 236 \"&Vertically\")"},
    {344, "Dummy",
     "268 \"Edit Te&xt...\"; 264 \"Chec&k Spelling...\"; —; 5891 \"Body/Title Text &Effects...\"; "
     "5892 \"&Special Effects...\"; 5893 \"Co&lor Effects...\"; —; 306 \"C&ustomize Color...\"; —; "
     "5815 \"&Font...\"; popup \"Align Text &Horizontally\" (5820 \"&Left\"; 5821 \"&Center\"; "
     "5822 \"&Right\"; 5823 \"&Word Justified\"; 5824 \"Letter &Justified\"); popup \"Align Text "
     "&Vertically\" (341 \"&Top\"; 342 \"&Center\"; 343 \"&Bottom\"); 340 \"Ta&bs...\"; —; 57635 "
     "\"Cu&t\"; 57634 \"&Copy\"; 57637 \"&Paste\"; 266 \"Paste &Into\"; 203 \"&Delete\"; —; popup "
     "\"&Order\" (246 \"B&ring to Front\"; 247 \"&Send to Back\"; 248 \"Bring &Forward\"; 249 "
     "\"Send &Backward\"); popup \"Ce&nter\" (237 \"&Both\"; 235 \"&Horizontally\"; 236 "
     "\"&Vertically\")"},
    {125, "Dummy",
     "210 \"Edit &Dimensions...\"; —; 57637 \"&Paste\"; popup \"&Insert\" (5800 \"&Text...\"; 5801 "
     "\"T&itle...\"; popup \"&Graphic\" (5798 \"From &Graphics Grabber...\"; 5794 \"From "
     "&File...\"; 5795 \"From &Camera/Scanner...\"); 5961 \"&Photo\"; 5802 \"&Line\"; 5803 "
     "\"&Rectangle\"; 5804 \"&Ellipse\"; 5799 \"&Shape or Symbol...\"; 223 \"B&order...\"; 224 "
     "\"Fra&me\"; 225 \"Ba&ckground\"; 226 \"&Background Rectangle\"; 270 \"&Double Arc Title "
     "Text...\"; —; 5788 \"Blan&k Page\"; 5789 \"D&uplicate Page\"; 5791 \"P&age...\"); —; 218 "
     "\"View &Rulers and Guides\"; 285 \"S&nap Objects to Ruler Guides\"; —; 229 \"&Layer "
     "Properties...\""},
    {126, "Dummy",
     "231 \"&Add Layer\"; 301 \"&Delete Layer\"; 302 \"&Rename Layer...\"; —; 303 \"&Visible\"; "
     "304 \"&Printable\"; 305 \"&Locked\"; —; 230 \"&Edit All Layers\"; —; 229 \"Layer "
     "Pr&operties...\""},
    {129, "DummyToolbars",
     "281 \"&Standard Toolbar\"; 275 \"&Text Formatting Toolbar\"; 280 \"Insert &Object Toolbar\"; "
     "353 \"&Effects Toolbar\"; 282 \"&Navigation Toolbar\"; —; 59393 \"Status &Bar\"; —; 145 "
     "\"&Customize...\""},
    {4150, "GG_THUMNBAIL",
     "5229 \"&Properties...\"; 5230 \"&Delete Graphic...\"; 5231 \"&Update Thumbnails\""},
    {5779, "MainBarMRUDropDown", "57616 \"No recent file(s)\""},
    {5780, "NavBarDel", "5790 \"&Current\"; 5792 \"&Multiple Pages...\""},
    {5781, "NavBarAdd", "5788 \"&Blank\"; 5789 \"&Duplicate\"; 5791 \"&Multiple Pages...\""},
    {5782, "Zoom",
     "5805 \"10 %\"; 5806 \"25 %\"; 5807 \"35 %\"; 5808 \"50 %\"; 5809 \"65 %\"; 5810 \"75 %\"; "
     "5811 \"100 %\"; 5812 \"150 %\"; 5813 \"200 %\"; 5814 \"400 %\""},
    {28101, "MainBarSend",
     "5850 \"Send as Email Greeting...\"; 5851 \"Send as Quillan Project...\""},
    {5849, "MainBarSend",
     "5850 \"Send as Email Greeting...\"; 5851 \"Send as Quillan Project...\""},

};

// Walks the whole table and reports the menu id with each failure. A missing menu or a wrong
// number of roots ends the test at once, since the later checks read the first item.
TEST(QnresMenus, ContextAndDropDownMenus) {
    for (const auto& expected : kContextMenus) {
        SCOPED_TRACE(expected.id);
        const res_Menu* menu = res_FindMenu(expected.id);
        ASSERT_NE(menu, nullptr);
        // Exactly one root is required, so a menu that gained a second top-level item fails here
        // even if its first popup is still right.
        ASSERT_EQ(menu->items.size(), 1u);
        EXPECT_EQ(menu->items[0].kind, res_MenuItem::Kind::Popup);
        EXPECT_EQ(menu->items[0].text, expected.root);
        EXPECT_EQ(Notation(menu->items[0].items), expected.items);
    }
}

// Looks at two popups of menu 92 for details that a comparison of texts could hide: the separator
// that closes the Window popup, and which items of the first popup start out grayed.
TEST(QnresMenus, WindowMenuEndsWithSeparatorAndGrayedItems) {
    const res_Menu* menu = res_FindMenu(92);
    ASSERT_NE(menu, nullptr);
    // The popup is found by its text, so its position in the bar may change without breaking this
    // part.
    const auto window =
        std::find_if(menu->items.begin(), menu->items.end(),
                     [](const res_MenuItem& item) { return item.text == "&Window"; });
    // Both checks must come before back(), which needs a found popup with at least one item.
    ASSERT_NE(window, menu->items.end());
    ASSERT_FALSE(window->items.empty());
    EXPECT_EQ(window->items.back().kind, res_MenuItem::Kind::Separator);

    const res_MenuItem& file = menu->items.front();
    std::vector<std::uint32_t> grayed;
    // Collects the ids in menu order from the popup's own items; nested popups are not searched.
    for (const auto& item : file.items)
        if (item.grayed)
            grayed.push_back(item.id);
    // The full list is compared, so an additional grayed item fails as well as a missing one.
    EXPECT_EQ(grayed, (std::vector<std::uint32_t>{196, 57616}));
}

// Runs the dump tool as a process of its own and compares its output with the stored text exactly.
// It thereby covers the tool's argument handling, quoting and indentation as well as the content
// of menu 92.
TEST(QnresMenus, DumpOfMenuBarMatchesTranscription) {
    std::ifstream file(QN_MENU92_FILE);
    // Stops if the file can't be opened, which would otherwise show up as a confusing difference
    // from an empty text.
    ASSERT_TRUE(file);
    std::stringstream expected;
    expected << file.rdbuf();

    const std::string command = std::string(QN_QNRES_DUMP) + " menu 92";
    int status = -1;
    const std::string output = RunCommand(command, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, expected.str());
}

// Splits table 91 into the entries that table 360 lacks and those it shares, then checks both
// parts. The sizes fit together: 53 entries less the 11 listed here leave the 42 of table 360.
TEST(QnresAccelerators, TextTableLeavesEditingKeysToTheText) {
    const auto* frame = res_FindAccelerators(91);
    const auto* text = res_FindAccelerators(360);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(frame->size(), 53u);
    EXPECT_EQ(text->size(), 42u);

    // The keys of table 91 that table 360 lacks.
    const res_Accelerator kFrameOnly[] = {
        {res_Key::Delete, 0, 203},        {res_Key::Insert, 0, 266},
        {res_Key::Home, 0, 5783},         {res_Key::End, 0, 5785},
        {res_Key::PageUp, 0, 5784},       {res_Key::PageDown, 0, 5786},
        {res_Key::Home, res_kCtrl, 5787}, {res_Key::K, res_kCtrl, 312},
        {res_Key::U, res_kCtrl, 252},     {res_Key::L, res_kShift | res_kAlt, 316},
        {res_Key::Enter, res_kShift, 268}};
    // Entries are compared whole, by key, modifiers and command. A key that table 360 bound to a
    // different command would therefore count as missing too.
    std::vector<res_Accelerator> missing;
    for (const auto& entry : *frame)
        if (std::find(text->begin(), text->end(), entry) == text->end())
            missing.push_back(entry);
    // Equal counts, together with each listed entry being found, prove that both lists hold the
    // same entries without depending on their order.
    EXPECT_EQ(missing.size(), std::size(kFrameOnly));
    for (const auto& entry : kFrameOnly)
        EXPECT_NE(std::find(missing.begin(), missing.end(), entry), missing.end())
            << "command " << entry.command;
    // Every entry of 360 is in 91, in the same order.
    std::vector<res_Accelerator> shared;
    // Keeps the order of table 91, so the vector comparison that follows checks order and count as
    // well as membership.
    for (const auto& entry : *frame)
        if (std::find(missing.begin(), missing.end(), entry) == missing.end())
            shared.push_back(entry);
    EXPECT_EQ(shared, *text);
}

// Samples entries that must work while text is being edited. Several commands have two keys:
// Ctrl+1 and Ctrl+Numpad1 both give 5811, the "100 %" of the zoom menu, and Ctrl+Z and
// Alt+Backspace both give 57643.
TEST(QnresAccelerators, SharedKeys) {
    const res_Accelerator kShared[] = {{res_Key::Digit1, res_kCtrl, 5811},
                                       {res_Key::Numpad1, res_kCtrl, 5811},
                                       {res_Key::Z, res_kCtrl, 57643},
                                       {res_Key::Backspace, res_kAlt, 57643},
                                       {res_Key::T, res_kCtrl | res_kShift, 5801},
                                       {res_Key::F5, 0, 221},
                                       {res_Key::NumpadAdd, res_kCtrl, 213},
                                       {res_Key::NumpadSubtract, res_kAlt, 249},
                                       {res_Key::Insert, res_kShift, 57637},
                                       {res_Key::Delete, res_kShift, 57635},
                                       {res_Key::F6, res_kShift, 314},
                                       {res_Key::F4, res_kAlt, 57665}};
    // Searching table 360 is enough, because the test before this one shows that its entries are
    // in table 91 as well.
    const auto* text = res_FindAccelerators(360);
    ASSERT_NE(text, nullptr);
    for (const auto& entry : kShared)
        EXPECT_NE(std::find(text->begin(), text->end(), entry), text->end())
            << "command " << entry.command;
}

// Compares each toolbar as a whole, so a wrong title, button size, command or bitmap id fails its
// case.
TEST(QnresToolbars, ButtonsAndBitmaps) {
    // The outer id is the one passed to the lookup; the braces after it hold the expected toolbar.
    // The zeros in a button list are entries of their own, and their places count in the
    // comparison.
    const struct {
        std::uint32_t id;
        res_Toolbar toolbar;
    } kToolbars[] = {
        {5760,
         {5759,
          16,
          16,
          {57600, 57601, 57603, 57607, 5829, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 5797,
           57670},
          5760,
          5761,
          5762,
          5763}},
        {5765,
         {5764,
          16,
          16,
          {5800, 5801, 5827, 5828, 0, 5798, 5794, 0, 5961, 5795, 0, 5802, 5803, 5804, 5799},
          5765,
          5766,
          5768,
          5767}},
        {5770,
         {5769,
          16,
          16,
          {5783, 5784, 5787, 5786, 5785, 0, 5791, 5792, 0, 5793},
          5770,
          5771,
          5772,
          5773}},
        {5775,
         {5774,
          16,
          16,
          {5815, 5816, 0, 5817, 5818, 5819, 0, 5820, 5821, 5822, 5823, 5824, 0, 5825},
          5775,
          5776,
          5777,
          5778}},
        {5895, {5899, 16, 16, {5891, 5892, 5893, 5894, 5971}, 5895, 5898, 5896, 5897}},
    };
    for (const auto& expected : kToolbars) {
        SCOPED_TRACE(expected.id);
        const res_Toolbar* toolbar = res_FindToolbar(expected.id);
        ASSERT_NE(toolbar, nullptr);
        // Uses the equality of res_Toolbar, so the command ids have to agree in order and number.
        EXPECT_EQ(*toolbar, expected.toolbar);
    }
}

// Pins down dialog properties that are easy to lose when a script is edited: captions with
// padding, extended styles, the frameless kind, and which dialogs are language neutral or
// extended.
TEST(QnresDialogs, CatalogueConventions) {
    const res_DialogTemplate* about = res_FindDialog(60);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->caption, "About the Product");
    EXPECT_EQ(about->fontFace, "Arial");
    EXPECT_EQ(about->fontPoints, 8);
    EXPECT_EQ(about->width, 217);
    EXPECT_EQ(about->height, 87);
    EXPECT_TRUE(about->extended);

    ASSERT_NE(res_FindDialog(26601), nullptr);
    // The spaces around the caption belong to the text, four on each side here, and must survive
    // the way from the script to the lookup.
    EXPECT_EQ(res_FindDialog(26601)->caption, "    Pre-Designed Projects    ");
    EXPECT_EQ(res_FindDialog(26600)->caption, "  Home  ");

    const res_DialogTemplate* grabber = res_FindDialog(4161);
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(grabber->kind, res_DialogKind::Resizable);
    // Tests for equality and not for single bits, so any further extended style on this dialog
    // would fail.
    EXPECT_EQ(grabber->exStyle, res_kDialogExAcceptFiles | res_kDialogExContextHelp);

    // These dialogs must be extended and carry the context-help style alone. The trace names the
    // id, as the checks themselves are the same for each.
    for (const std::uint32_t id : {4141, 4159, 4165, 5830, 5844, 5909, 8000, 8009, 25000, 26000}) {
        SCOPED_TRACE(id);
        ASSERT_NE(res_FindDialog(id), nullptr);
        EXPECT_TRUE(res_FindDialog(id)->extended);
        EXPECT_EQ(res_FindDialog(id)->exStyle, res_kDialogExContextHelp);
    }
    // The two frameless popups must have the client edge as their sole extended style. The scan
    // below expects both among the language-neutral dialogs too.
    for (const std::uint32_t id : {4192, 4202}) {
        SCOPED_TRACE(id);
        ASSERT_NE(res_FindDialog(id), nullptr);
        EXPECT_EQ(res_FindDialog(id)->kind, res_DialogKind::FramelessPopup);
        EXPECT_EQ(res_FindDialog(id)->exStyle, res_kDialogExClientEdge);
    }
    std::vector<std::uint32_t> neutral;
    int extended = 0;
    // Tries each nonzero 16-bit id, because the expected results cover the whole set of dialogs
    // and not just the ids named in this test. Ids without a dialog return null and are passed
    // over.
    for (std::uint32_t id = 1; id <= 65535; ++id) {
        if (const res_DialogTemplate* dialog = res_FindDialog(id)) {
            if (dialog->languageNeutral)
                neutral.push_back(id);
            // The flag adds 1 or 0, which makes the sum a count of extended dialogs.
            extended += dialog->extended;
        }
    }
    // The scan runs upwards, so the ids were collected in ascending order and can be compared with
    // a sorted list.
    EXPECT_EQ(neutral, (std::vector<std::uint32_t>{61, 63, 4192, 4202}));
    // A total over the whole chain: adding or removing an extended dialog anywhere means changing
    // this number.
    EXPECT_EQ(extended, 19);
    // These two ids must stay without a dialog.
    EXPECT_EQ(res_FindDialog(65), nullptr);
    EXPECT_EQ(res_FindDialog(373), nullptr);
}

// Checks the initial items of two dialogs in full. The vectors compare in order, so a reordered
// list fails just like a changed text.
TEST(QnresDialogs, ComboItemsInOrder) {
    const res_DialogTemplate* grid = res_FindDialog(4153);
    const res_DialogTemplate* effect = res_FindDialog(4168);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(effect, nullptr);
    // The dialog must have exactly one initialised control, 5736, with exactly these three items.
    EXPECT_EQ(grid->init,
              (std::vector<res_DialogInit>{
                  {5736, {"Small (1 pixel)", "Medium (2 pixels)", "Large (3 pixels)"}}}));
    // Control 5502 gets 17 items: "None", two fractions, 1 to 10 pt, and then steps of ten up to
    // 50 pt.
    EXPECT_EQ(effect->init,
              (std::vector<res_DialogInit>{
                  {5502,
                   {"None", "0.25 pt", "0.5 pt", "1 pt", "2 pt", "3 pt", "4 pt", "5 pt", "6 pt",
                    "7 pt", "8 pt", "9 pt", "10 pt", "20 pt", "30 pt", "40 pt", "50 pt"}}}));
}

} // namespace

namespace {

// Puts a program module with a menu 92 of its own in front of the library for the length of a
// block, and checks the lookups during and after it.
TEST(QnresMenus, ProgramModuleShadowsTheLibrary) {
    // Kept for the last check, which compares addresses and so shows that the library's own menu
    // answers again.
    const res_Menu* library = res_FindMenu(92);
    ASSERT_NE(library, nullptr);
    {
        // Joins the chain when built and leaves it when the block ends. Although it is built after
        // the library's module it is searched first, because its kind is Program.
        res_Module program("test program", res_ModuleKind::Program);
        program.AddMenu(92,
                        res_Menu{{res_MenuItem{res_MenuItem::Kind::Popup, 0, "&Own", false, {}}}});
        ASSERT_NE(res_FindMenu(92), nullptr);
        EXPECT_EQ(res_FindMenu(92)->items.front().text, "&Own");
        // Shadowing works id by id: the program module has no menu 91, so the search goes on to
        // the library.
        EXPECT_NE(res_FindMenu(91), nullptr);
    }
    EXPECT_EQ(res_FindMenu(92), library);
}

// A script error names its line and makes the compiler fail, which stops the build.
TEST(QnresScripts, ErrorsNameTheLine) {
    const struct {
        std::string_view script;
        std::string_view message;
    } kCases[] = {
        {"MENU 1\nBEGIN\n    POPUP \"&A\"\n    BEGIN\n        MENUITEM x \"t\"\n    END\nEND\n",
         "line 5"},
        {"ACCELERATORS 2\nBEGIN\n    Ctrl+Hyper+A 5\nEND\n", "line 3: unknown keys"},
        {"DIALOG 3 MODAL 10 10 \"c\" CLIENTEDGE\n", "line 1: extended styles need EXTENDED"},
        {"MENU 4\nBEGIN\nEND\nMENU 4\nBEGIN\nEND\n", "line 4: menu 4 given twice"},
        {"DLGINIT 5 6\nBEGIN\nEND\n", "line 1: DLGINIT of dialog 5"},
        {"TOOLBAR 7 16 16\nBEGIN\n    TITLE 1\nEND\n", "needs TITLE, BITMAPS and BUTTONS"},
        {"MENU 8\nBEGIN\n", "missing END"},
        {"CONTROLS 9\nBEGIN\nEND\n", "line 1: CONTROLS of dialog 9"},
        {"DIALOG 10 CHILD 10 10 \"\"\nCONTROLS 10\nBEGIN\n    1 edit 0 0 5 5 \"\"\n"
         "    1 static 0 0 5 5 \"\"\nEND\n",
         "line 5: control 1 given twice"},
        {"DIALOG 11 CHILD 10 10 \"\"\nCONTROLS 11\nBEGIN\n    1 edit 0 0 5 \"\"\nEND\n",
         "line 4: expected <id> <class>"},
        {"DIALOG 12 CHILD 10 10 \"\"\nCONTROLS 12\nBEGIN\n    1 list_box 0 0 5 5 \"\" SORTED\n"
         "    2 edit 0 0 5 5 \"\" HIDDEN SHINY\nEND\n",
         "line 5: unknown control style SHINY"},
    };
    // A folder of its own: other runs of the suite may compile bad scripts at the same time.
    const testdata::TempFolder folder;
    const std::string dir = folder.Path().string();
    // Each round overwrites the same bad.rc, so the cases must run one after the other.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        const std::string input = dir + "/bad.rc";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the compiler reads it. A named stream would have to be closed first.
        std::ofstream(input) << c.script;
        // 2>&1 sends error messages into the pipe as well, so that the search below finds them on
        // whichever stream they were written.
        const std::string command =
            std::string(QN_PYTHON) + " " + QN_RCUI + " " + input + " " + dir + "/bad.cpp F 2>&1";
        int status = 0;
        const std::string output = RunCommand(command, status);
        // A status other than 0 alone proves little, since RunCommand also gives -1 when nothing
        // could be started. The message check shows that the compiler ran and found the intended
        // error.
        EXPECT_NE(status, 0);
        // Searches for a part of the output, so a path or prefix around the message doesn't
        // matter. The full output is shown on failure.
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

// Style words after a control's text (or after its size, without one) become its style flags.
TEST(QnresScripts, ControlStyleWordsBecomeFlags) {
    // A fresh folder per test keeps good.rc and good.cpp apart from those of other runs.
    const testdata::TempFolder folder;
    const std::string dir = folder.Path().string();
    // The three controls cover two style words after an empty text, one word with no text at all,
    // and a text with no style word.
    std::ofstream(dir + "/good.rc")
        << "DIALOG 12 CHILD 10 10 \"\"\nCONTROLS 12\nBEGIN\n"
           "    1 list_box 0 0 5 5 \"\" HIDDEN SORTED\n    2 edit 0 0 5 5 READONLY\n"
           "    3 static 0 0 5 5 \"a\"\nEND\n";
    // The command's output is dropped here; only the status counts, and the generated source is
    // read from the file afterwards.
    int status = 0;
    RunCommand(std::string(QN_PYTHON) + " " + QN_RCUI + " " + dir + "/good.rc " + dir +
                   "/good.cpp F 2>&1",
               status);
    // Must stop the test on failure, as there would be no valid good.cpp to search.
    ASSERT_EQ(status, 0);
    std::ifstream in(dir + "/good.cpp");
    const std::string source{std::istreambuf_iterator<char>(in), {}};
    // Matches the end of a control's initialiser as text: its width and height, then the flags
    // joined with |. The spacing and the order of the flags in the generated source are therefore
    // part of what is tested.
    EXPECT_NE(source.find("5, 5, res_kControlHidden | res_kControlSorted}"), std::string::npos)
        << source;
    // With the text left out, READONLY must be read as a style word and not as the control's text.
    EXPECT_NE(source.find("5, 5, res_kControlReadOnly}"), std::string::npos);
    // A control without style words gets a plain 0, and its text "a" comes before position and
    // size.
    EXPECT_NE(source.find("\"a\", 0, 0, 5, 5, 0}"), std::string::npos);
}

} // namespace
