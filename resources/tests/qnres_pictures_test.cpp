// The pictures of qnres and of the program's own module: ids, sizes, depths, hot spots and the
// PNG bytes behind them.
#include "platform/imaging/codec.h"
#include "platform/res/module.h"
#include "resources/programpictures.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks the pictures as the resource lookups hand them out. Tables of expected ids, sizes, depths
// and hot spots are walked, the res_Find functions look up each entry, and ExpectImage compares
// both the recorded fields and the decoded PNG. Library picks the qnres module by name for checks
// on that module alone, such as the totals, and throws when it is absent, which fails the calling
// test. The program's icons are checked against a module built inside the test, and the last test
// runs the dump tool as a separate process.
const res_Module& Library() {
    for (const res_Module* module : res_GetModules())
        if (module->GetName() == "qnres")
            return *module;
    throw std::runtime_error("qnres is not in the chain");
}

// Decodes the PNG and checks that it holds the size the image says.
void ExpectImage(const res_Image& image, int width, int height, int depth) {
    // The recorded fields and the decoded bitmap are compared separately, since a record could
    // state one size while its PNG holds another. Depth is compared with the record alone.
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    EXPECT_EQ(image.depth, depth);
    const imk_Bitmap bitmap = imk_Decode(image.png);
    EXPECT_EQ(bitmap.Width(), width);
    EXPECT_EQ(bitmap.Height(), height);
}

TEST(QnresPictures, NumberedBitmapsHaveTheirSizeAndDepth) {
    const struct {
        std::uint32_t id;
        int width, height, depth;
    } kBitmaps[] = {
        {64, 638, 478, 8},  {77, 638, 478, 24},   {114, 81, 81, 8},      {115, 16, 16, 8},
        {4037, 506, 8, 8},  {4038, 418, 8, 8},    {4039, 408, 10, 4},    {4040, 132, 12, 8},
        {4166, 144, 24, 4}, {4205, 192, 37, 8},   {4206, 128, 32, 8},    {4213, 176, 16, 4},
        {4214, 48, 24, 8},  {4215, 16, 10, 4},    {4216, 13, 13, 8},     {4223, 21, 98, 4},
        {4238, 54, 44, 8},  {5838, 2438, 16, 8},  {5900, 43, 55, 4},     {5904, 32, 32, 4},
        {5957, 80, 16, 4},  {5976, 24, 24, 4},    {5991, 24, 24, 4},     {8005, 235, 175, 24},
        {21003, 11, 8, 4},  {21131, 11, 8, 4},    {24001, 36, 9, 4},     {24003, 35, 17, 8},
        {24004, 35, 17, 8}, {24005, 35, 17, 8},   {24006, 35, 17, 8},    {24007, 19, 17, 8},
        {24008, 19, 17, 8}, {24009, 19, 17, 8},   {24010, 19, 17, 8},    {26610, 700, 500, 24},
        {26647, 46, 42, 8}, {28143, 144, 144, 4}, {28144, 700, 500, 24},
    };
    for (const auto& expected : kBitmaps) {
        SCOPED_TRACE(expected.id);
        const res_Image* image = res_FindBitmap(expected.id);
        // A missing id ends the whole test here, because the next line dereferences the pointer.
        // The trace above names the id in the failure message.
        ASSERT_NE(image, nullptr);
        ExpectImage(*image, expected.width, expected.height, expected.depth);
    }
    // The table gives sizes for the two ends of this run only; here each id between them must
    // exist as well.
    for (std::uint32_t id = 4223; id <= 4238; ++id)
        EXPECT_NE(res_FindBitmap(id), nullptr) << id;
    // Every fourth id holds a bitmap: 21003 gives 0 % 4 and must exist, 21004 to 21006 give 1 to 3
    // and must not, and 21131 gives 128 % 4, again 0. That makes 33 bitmaps.
    for (std::uint32_t id = 21003; id <= 21131; ++id)
        EXPECT_EQ(res_FindBitmap(id) != nullptr, (id - 21003) % 4 == 0) << id;
    // The total catches a numbered bitmap that is added or dropped without being named in the
    // table above.
    EXPECT_EQ(Library().GetBitmapIds().size(), 118u);
}

TEST(QnresPictures, ToolbarStripsHoldOneImagePerButton) {
    for (const std::uint32_t id : {5760u, 5765u, 5770u, 5775u, 5895u}) {
        SCOPED_TRACE(id);
        const res_Toolbar* toolbar = res_FindToolbar(id);
        ASSERT_NE(toolbar, nullptr);
        // A zero entry in the button list takes no image, so only the nonzero ones count towards
        // the width. Twelve of them need a strip of 16 * 12 = 192 pixels.
        int images = 0;
        for (const auto button : toolbar->buttons)
            images += button != 0;
        const std::uint32_t strips[] = {toolbar->bitmap, toolbar->coldBitmap, toolbar->hotBitmap,
                                        toolbar->disabledBitmap};
        for (const auto strip : strips) {
            const res_Image* image = res_FindBitmap(strip);
            ASSERT_NE(image, nullptr) << strip;
            // The normal strip has 4 bits and the other three have 8, except that toolbar 5895 has
            // 8 throughout.
            const int depth = strip == toolbar->bitmap && id != 5895 ? 4 : 8;
            ExpectImage(*image, 16 * images, 16, depth);
        }
    }
    // The widths above come from the toolbar's own button list, so a button lost together with its
    // image would pass there. These fixed widths catch that: 192 is 12 images, 128 is 8, 176 is 11
    // and 80 is 5.
    EXPECT_EQ(res_FindBitmap(5760)->width, 192);
    EXPECT_EQ(res_FindBitmap(5765)->width, 192);
    EXPECT_EQ(res_FindBitmap(5770)->width, 128);
    EXPECT_EQ(res_FindBitmap(5775)->width, 176);
    EXPECT_EQ(res_FindBitmap(5895)->width, 80);
}

TEST(QnresPictures, ShapeImagesAreNamedWithTwoDigitsAndFourStates) {
    // The vectors are compared element by element, so the order counts too: SHAPE_01D, SHAPE_01F,
    // SHAPE_01U, SHAPE_01X, SHAPE_02D and so on, 36 * 4 = 144 names.
    std::vector<std::string> expected;
    for (int number = 1; number <= 36; ++number)
        for (const char state : {'D', 'F', 'U', 'X'})
            expected.push_back(std::string("SHAPE_") + (number < 10 ? "0" : "") +
                               std::to_string(number) + state);
    EXPECT_EQ(Library().GetBitmapNames(), expected);
    for (const auto& name : expected) {
        SCOPED_TRACE(name);
        ExpectImage(*res_FindBitmap(name), 22, 22, 8);
    }
    // A number without its leading zero must not match, nor one past the last shape.
    EXPECT_EQ(res_FindBitmap("SHAPE_1U"), nullptr);
    EXPECT_EQ(res_FindBitmap("SHAPE_37U"), nullptr);
}

TEST(QnresPictures, MaskedStripsKeepTheirGround) {
    const imk_Bitmap pages = imk_Decode(res_FindBitmap(5838)->png);
    EXPECT_EQ(pages.GetPixel(0, 0), (imk_Color{192, 192, 192, 255}));
    // The strip is 2438 x 16, so this is its bottom right pixel, the corner opposite the one
    // checked above.
    EXPECT_EQ(pages.GetPixel(2437, 15), (imk_Color{192, 192, 192, 255}));
    const imk_Bitmap layers = imk_Decode(res_FindBitmap(4166)->png);
    EXPECT_EQ(layers.GetPixel(0, 0), (imk_Color{0, 0, 255, 255}));
    // The blue ground must stay an opaque colour in the PNG and not be turned into transparency.
    EXPECT_FALSE(layers.HasAlpha());

    // Grab handles: grey square, grey disc, grey diamond and white square, 9 x 9 each.
    const imk_Bitmap handles = imk_Decode(res_FindBitmap(24001)->png);
    // Handle n starts at x = 9 * n, so its centre lies at (9 * n + 4, 4): 13, 22 and 31 for the
    // second to fourth.
    EXPECT_EQ(handles.GetPixel(0, 0), (imk_Color{128, 128, 128, 255}));
    EXPECT_EQ(handles.GetPixel(13, 4), (imk_Color{128, 128, 128, 255}));
    // The disc does not reach the corner of its cell, so the pixel there must be transparent. The
    // same holds for the diamond at x = 18.
    EXPECT_EQ(handles.GetPixel(9, 0).a, 0);
    EXPECT_EQ(handles.GetPixel(22, 4), (imk_Color{128, 128, 128, 255}));
    EXPECT_EQ(handles.GetPixel(18, 0).a, 0);
    EXPECT_EQ(handles.GetPixel(31, 4), (imk_Color{255, 255, 255, 255}));
}

TEST(QnresPictures, IconGroupsHaveTheirSizes) {
    const struct {
        std::uint32_t id;
        std::vector<std::pair<int, int>> images; // size, depth
        // Zero means that the image is square, with the size from its own entry: 4176 expects 16 x
        // 16 and then 32 x 32. Icon 5932 needs both values because it is 58 x 30.
        int width, height;
    } kIcons[] = {
        {93, {{16, 4}, {16, 8}}, 16, 16},   {4176, {{16, 4}, {32, 4}}, 0, 0},
        {4179, {{16, 4}, {32, 4}}, 0, 0},   {4197, {{16, 4}}, 16, 16},
        {4222, {{16, 4}, {16, 8}}, 16, 16}, {5875, {{32, 4}}, 32, 32},
        {5965, {{32, 4}}, 32, 32},          {5878, {{16, 4}}, 16, 16},
        {5926, {{16, 4}}, 16, 16},          {5882, {{21, 4}}, 21, 21},
        {5932, {{58, 4}}, 58, 30},          {8007, {{16, 4}}, 16, 16},
        {26727, {{13, 8}}, 13, 13},         {28138, {{13, 8}}, 13, 13},
        {26763, {{141, 8}}, 141, 32},       {28139, {{141, 8}}, 141, 32},
        {26739, {{71, 8}}, 71, 67},         {28136, {{160, 8}}, 160, 60},
    };
    for (const auto& expected : kIcons) {
        SCOPED_TRACE(expected.id);
        const res_IconGroup* icon = res_FindIcon(expected.id);
        ASSERT_NE(icon, nullptr);
        // Images are compared by index below, so the count must match first; the order within a
        // group matters as well.
        ASSERT_EQ(icon->images.size(), expected.images.size());
        for (std::size_t i = 0; i < expected.images.size(); ++i) {
            const auto [size, depth] = expected.images[i];
            const int width = expected.width ? expected.width : size;
            const int height = expected.height ? expected.height : size;
            ExpectImage(icon->images[i], width, height, depth);
        }
    }
    EXPECT_EQ(Library().GetIconIds().size(), 105u);
}

TEST(QnresPictures, CursorsHaveTheirHotSpots) {
    const struct {
        std::uint32_t id;
        int x, y;
    } kCursors[] = {
        {4140, 14, 9},   {4157, 15, 15},  {4160, 12, 12},  {20002, 14, 15}, {20003, 4, 17},
        {20006, 15, 16}, {20179, 9, 15},  {20180, 9, 22},  {20181, 16, 22}, {20182, 22, 22},
        {20183, 22, 15}, {20184, 22, 9},  {20185, 16, 8},  {20186, 9, 9},   {20187, 15, 14},
        {20188, 15, 15}, {20189, 14, 15}, {20190, 15, 14},
    };
    for (const auto& expected : kCursors) {
        SCOPED_TRACE(expected.id);
        const res_Cursor* cursor = res_FindCursor(expected.id);
        ASSERT_NE(cursor, nullptr);
        ASSERT_FALSE(cursor->images.empty());
        const res_CursorImage& image = cursor->images.front();
        ExpectImage(image.image, 32, 32, 1);
        EXPECT_EQ(image.hotX, expected.x);
        EXPECT_EQ(image.hotY, expected.y);
        // The cursor's transparent area has to survive in the PNG as alpha, although the recorded
        // depth is 1 bit.
        EXPECT_TRUE(imk_Decode(image.image.png).HasAlpha());
    }
    // This makes the table exhaustive: a cursor added to qnres needs a row here.
    EXPECT_EQ(Library().GetCursorIds().size(), std::size(kCursors));

    const res_AnimatedCursor* busy = res_FindAnimatedCursor(111);
    ASSERT_NE(busy, nullptr);
    ASSERT_GE(busy->frames.size(), 2u);
    for (const auto& frame : busy->frames) {
        EXPECT_GT(frame.delayMs, 0);
        ExpectImage(frame.cursor.image, 32, 32, 4);
    }
    // Comparing the PNG bytes of the first and last frames shows that the animation does not just
    // repeat one picture.
    EXPECT_NE(busy->frames.front().cursor.image.png, busy->frames.back().cursor.image.png);
}

TEST(QnresPictures, ProgramModuleAloneHoldsItsIcons) {
    // These lookups must come before the program module is built below, because afterwards the
    // chain does answer for 91.
    EXPECT_EQ(Library().FindIcon(91), nullptr);
    EXPECT_EQ(Library().FindIcon(92), nullptr);
    EXPECT_EQ(res_FindIcon(91), nullptr);

    res_Module program("quillan", res_ModuleKind::Program);
    QN_AddProgramPictures(program);
    // The program's icon has a 48 pixel size too, for the desktop's icon theme.
    for (const auto& [id, sizes] : {std::pair{91u, std::vector{16, 32, 48}},
                                    std::pair{92u, std::vector{16, 32}}}) {
        SCOPED_TRACE(id);
        const res_IconGroup* icon = res_FindIcon(id);
        ASSERT_NE(icon, nullptr);
        // Comparing pointers proves that the chain's answer comes from this module and is not an
        // equal icon held elsewhere.
        EXPECT_EQ(icon, program.FindIcon(id));
        ASSERT_EQ(icon->images.size(), 2 * sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // Each size takes two neighbouring images, 4 bits and then 8 bits. For icon 91 the 48
            // pixel size has i = 2, so it sits at indexes 4 and 5 of six.
            ExpectImage(icon->images[2 * i], sizes[i], sizes[i], 4);
            ExpectImage(icon->images[2 * i + 1], sizes[i], sizes[i], 8);
        }
    }
}

// Writes the contact sheet of every picture, to be looked at.
TEST(QnresPictures, ContactSheet) {
    const std::filesystem::path sheet =
        std::filesystem::path(QN_TEST_OUTPUT_DIR) / "qnres_pictures.png";
    // A sheet left by an earlier run would satisfy the checks below even if the tool wrote
    // nothing. Removing a file that does not exist is no error.
    std::filesystem::remove(sheet);
    const std::string command =
        std::string(QN_QNRES_DUMP) + " sheet " + sheet.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const imk_FileInfo info = imk_ReadFileInfo(sheet);
    EXPECT_EQ(info.format, imk_Format::Png);
    EXPECT_GT(info.height, 1000);
}

} // namespace
