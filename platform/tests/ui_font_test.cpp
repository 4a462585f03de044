// Fonts of the shell's controls: sizes in pixels and points, the realised face's own metrics,
// and the face list that outlives the pickers using it.
#include "platform/fonts/face.h"
#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>

#include <algorithm>
#include <set>
#include <string>
#include <strings.h>

// Follows a ui_FontSpec from request to result: points turn into a signed height, the spec turns
// into a logical font, and ui_Font realises it as a face whose figures are compared with an
// fnt_Face made from the same request. The last test leaves specs aside and checks the shared list
// of family names.
TEST(UiFontSpec, PointsBecomeRoundedEmPixelsAt96Dpi) {
    struct Case {
        int tenths;
        int height;
    };
    // Height is tenths / 10 * 96 / 72, rounded and negated: 80 gives 10.67 and so -11, 100 gives
    // 13.33 and so -13, 75 gives exactly -10.
    for (const Case c : {Case{80, -11}, Case{90, -12}, Case{100, -13}, Case{120, -16},
                         Case{75, -10}, Case{0, 0}}) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(ui_FontSpec::FromPoints("Arial", c.tenths).height, c.height);
    }
}

TEST(UiFontSpec, LogicalFontCutsTheFaceTo31Characters) {
    ui_FontSpec request;
    // One place of the classic 32-character face field goes to the terminator, so 40 characters
    // are cut to 31.
    request.face = std::string(40, 'x');
    request.height = -12;
    request.weight = fnt_kWeightBold;
    request.italic = request.underline = true;
    request.escapement = 900;
    const fnt_LogicalFont font = request.ToLogicalFont();
    EXPECT_EQ(font.faceName, std::string(31, 'x'));
    EXPECT_EQ(font.height, -12);
    EXPECT_EQ(font.weight, fnt_kWeightBold);
    EXPECT_TRUE(font.italic && font.underline);
    EXPECT_EQ(font.escapement, 900);
}

TEST(UiFont, ArialAt12PixelsIsLiberationSansWithItsOwnMetrics) {
    ui_FontSpec request;
    request.face = "Arial";
    request.height = -12;
    const ui_Font font(request);
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetFamilyName(), "Liberation Sans");
    // A face made directly from the same logical font is the yardstick, so most checks below need
    // no fixed numbers.
    const auto face = fnt_Face::Create(request.ToLogicalFont());
    ASSERT_TRUE(face);
    const fnt_TextMetrics& table = face->GetTextMetrics();
    const ui_FontMetrics metrics = font.GetMetrics();
    // xAvgCharWidth 1176 of 2048 units at an em of 12 pixels.
    EXPECT_EQ(metrics.aveCharWidth, 7);
    EXPECT_EQ(metrics.aveCharWidth, table.aveCharWidth);
    EXPECT_EQ(metrics.height, table.height);
    EXPECT_EQ(metrics.ascent, table.ascent);
    EXPECT_EQ(metrics.maxCharWidth, table.maxCharWidth);
    EXPECT_GT(metrics.maxCharWidth, metrics.aveCharWidth);

    const wxSize extent = font.GetTextExtent("Layer 2");
    EXPECT_EQ(extent.y, metrics.height);
    // The width must match the face's own measure of the same text in UTF-16.
    EXPECT_EQ(extent.x, face->GetTextExtent(u"Layer 2").width);
    EXPECT_EQ(font.GetTextExtent("").x, 0);

    const wxFont& wx = font.GetWxFont();
    ASSERT_TRUE(wx.IsOk());
    EXPECT_EQ(wx.GetFaceName(), "Liberation Sans");
}

TEST(UiFont, CellHeightAndStockFonts) {
    ui_FontSpec cell;
    cell.face = "Arial";
    // A positive height asks for the whole cell, ascent plus descent; a negative one asks for the
    // em.
    cell.height = 20;
    const ui_Font font(cell);
    ASSERT_TRUE(font.IsValid());
    EXPECT_EQ(font.GetMetrics().height, 20);

    for (const ui_FontSpec& request :
         {ui_FontSpec::DefaultGui(), ui_FontSpec::Menu(), ui_FontSpec::Message()}) {
        const ui_Font stock(request);
        EXPECT_TRUE(stock.IsValid());
        EXPECT_LT(request.height, 0);
    }
}

TEST(UiFaceList, EveryFamilyOnceAndKeptForTheRun) {
    const std::vector<std::string>& list = ui_GetFaceList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(std::count(list.begin(), list.end(), "DejaVu Sans"), 1);
    std::set<std::string> folded;
    for (const std::string& name : list) {
        std::string lower = name;
        // Names differing only in ASCII case count as duplicates. The cast keeps bytes above 127
        // in UTF-8 names from reaching tolower as negative values.
        for (char& ch : lower)
            ch = char(tolower(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(folded.insert(lower).second) << name;
    }

    // The count is copied, so the checks after the refresh don't rely on the reference taken
    // above.
    const std::size_t size = list.size();
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "faces");
        wxArrayString choices;
        for (const std::string& name : ui_GetFaceList())
            choices.Add(wxString::FromUTF8(name));
        auto* combo = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices);
        EXPECT_EQ(combo->GetCount(), size);
        frame->Destroy();
    }
    EXPECT_EQ(ui_GetFaceList().size(), size);
    ui_RefreshFaceList();
    EXPECT_EQ(ui_GetFaceList().size(), size);
}
