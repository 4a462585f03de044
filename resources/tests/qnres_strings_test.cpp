// The string tables of qnres and of the program's own module, read through the resource chain.
#include "core/typ/loadstring.h"
#include "platform/res/module.h"
#include "resources/programstrings.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

// Checks string lookups through typ_LoadString, which takes an id and searches the resource chain
// without being told a module. Sampled texts are compared exactly, listed gaps must answer false,
// and a table of id ranges accounts for each id from 0 to 65535, with CountStrings doing the
// probing. Most tests need the library's strings without the program's, whose ids lie in the gaps;
// the last test builds the program module locally and checks that both sets then answer side by
// side. StringCase pairs an id with its whole text, or with just the ending in the web address
// test.
struct StringCase {
    std::uint32_t id;
    std::string_view text;
};

// Samples of every table, with the escapes turned into their bytes (0xB0 is the degree sign).
constexpr StringCase kLibraryStrings[] = {
    {1, "C"},
    {3, "V"},
    {90, "Quillan"},
    {92, "\nQn\nQn\nQuillan Project (*.qn)\n.qn\nQuillan.Project\nQuillan Project"},
    {93, "Quillan Projects (*.qn)|*.qn|All Files (*.*)|*.*||"},
    {103, "Failed to create status bar!\n"},
    {110, "Ellipse"},
    {139, "Unrecognizable WMF information"},
    {141, "Some parts of the file could not be read as vector graphics.\nPress Yes to import the "
          "complete file as a bitmap image.\nPress No to import as much vector information as "
          "possible."},
    {158, "Failed to import the file \"%s\""},
    {164, "The document %s has not been saved recently. Doing so will free up valuable system "
          "resources. You may save %s after closing this message box."},
    {194, "Page Setup"},
    {196, "Return to last saved version of project.\nRevert"},
    {273, "Open the %s home page.\nWeb Site"},
    {288,
     "If you perform this action, CHANGES to day text objects or to individual date (numbered) "
     "text objects will be lost.\rAny objects that you have ADDED after creating the calendar will "
     "be preserved.\n\nYour Undo history will also be cleared.\n\nDo you want to continue?"},
    {324, "&Undo %s\tAlt+Backspace"},
    {325, "&Undo\tAlt+Backspace"},
    {326, "&Redo %s\tCtrl+Y"},
    {327, "&Redo\tCtrl+Y"},
    {328, "%s_%s.%s"},
    {335, "The folder you specified for saving imported graphics to, cannot be found.\r\nGraphics "
          "cannot be automatically imported to the Graphics Grabber until this folder is available "
          "again, or until you choose a different folder.\r\nTo select a different folder, go to "
          "the Importing tab, of the Options dialog."},
    {399, "%d %s"},
    {401, "Replace with Photo"},
    {3900, "ClockBusy.ani"},
    {3904, "78a414fd-89e7-4c73-baf0-c64d639cb82a"},
    {4000, "%s: %d"},
    {4041, "No TWAIN, image acquisition devices are installed on your system."},
    {4042, "Page"},
    {4062, "Back"},
    {4063, "Back"},
    {4067, "Front"},
    {4094, "Spine"},
    {4095, "Pages are currently being deleted from your project...\n\nYou can stop this at any "
           "time by hitting Stop or pressing ESC."},
    {4112, " Stop "},
    {4113,
     "This file extension requires a short file name and short directory name.\n\nA short "
     "directory name must be 8 or less characters.  The file name does not have any more than 8 "
     "characters for the name along with a \".\" and a 3 character extension.\n\nIf you would like "
     "to use long file names you can choose to save this in the EMF file format."},
    {4139, "Display toolbar text on right"},
    {4239, "Color name strings start here"},
    {4240, "Transparent"},
    {4242, "Gray  1"},
    {4250, "Gray  9"},
    {4251, "Gray 10"},
    {4256, "Gray 15"},
    {4257, "Black"},
    {4258, "Purple  1"},
    {4266, "Purple  9"},
    {4267, "Purple 10"},
    {4275, "Purple 18"},
    {4348, "Magenta  1"},
    {4365, "Magenta 18"},
    {4366, "Violet 1"},
    {4372, "Violet 7"},
    {4449, "Twilight 7"},
    {4450, "Color name strings stop here"},
    {4451, "Pastel color name strings start here"},
    {4470, "Pastel color name strings stop here"},
    {4471, "Earth color name strings start here"},
    {4472, "Bright Blue 1"},
    {4499, "Earth 4"},
    {4501, "Misc color name strings start here"},
    {4502, "Dark Lavendar"},
    {4518, "Misc color name strings stop here"},
    {4519, "Custom Color"},
    {4520, "Select Colors"},
    {4521, "Plain"},
    {4580, "Ladder Spiral"},
    {4581, "Customize Color"},
    {4590, "DirivuzaVIzu"},
    {4601, "Select a folder as the file's new location:"},
    {4602, "Cutout Effect"},
    {4606, "Mulit-Outline"},
    {4678, "19 Layers"},
    {4679, "\""},
    {4687, "'"},
    {4692, "The measurement must be between %1 and %2."},
    {4727, "ABCDEFGHIJKLMNOPQRSTUVWXYZ (`').,\";:?!@#$&"},
    {4745, "Do you want to delete this graphic from the Graphics Grabber?  \r\nIf you choose yes, "
           "the graphic thumbnail will be removed from the Graphics Grabber, but the graphic file "
           "will remain on your computer."},
    {4754, "Skew %+03.0f\xB0"},
    {4755, "Rotation %03.0f\xB0"},
    {4775, "Rename Your Category"},
    {4802, "JPEG/JFIF 24 (*.jpg)"},
    {4872, "Windows Cursor 1 (*.cur)"},
    {4873, "Progressive"},
    {4877, "Packbits (RLE)  RGB"},
    {4892, "The media \"%s\" could not be found.\r\rIf this is a CD, insert the CD into the drive "
           "and press OK. Otherwise press Browse to find \"%s\" at some other "
           "location.\r\rPressing Cancel will turn off the content pack of this media. This can be "
           "turned back on again from the Content Packs dialog."},
    {4899, "Required files may have been moved, deleted, or corrupted.\n\nSave your work, close "
           "the software and restart it. If the problem persists the safest option is to uninstall "
           "the software and reinstall it."},
    {4900, "Upper Right"},
    {4918, "Pivot"},
    {4919, "License required for commercial use : YES"},
    {4920, "License required for commercial use : NO"},
    {4921, "None"},
    {4938, "50 pt"},
    {4939, "Filled Rectangle"},
    {4944, "Triangle"},
    {4945, "Shape"},
    {4974, "Shape"},
    {4975, "Background"},
    {4987, "Face 0"},
    {5005, "Face 18"},
    {5006, "Outline 1"},
    {5013, "Outline 8"},
    {5014, "Stratum 1"},
    {5031, "Stratum 18"},
    {5120, "Layers 1"},
    {5138, "Layers 19"},
    {5139, "Rear Outlines/Rungs"},
    {5142, "All Files (*.*)"},
    {5167, "  [ Current Project ]"},
    {5170, "Space Available :    "},
    {5199, "Color "},
    {5201,
     "The Percent Size value chosen for this document is too large for the current printer. "
     "Printed output may not match what you see on the screen.\n\nTo fix this problem, press the "
     "\"Control Panel/Preview\" button to automatically have the Percent Size value reset; or "
     "lower the Dot Per Inch resolution of the current printer using the \"Properties\" button.\n"},
    {5210, "\nM"},
    {5212, ", "},
    {5216, "My Computer\\"},
    {5226, "%s [%d%%]"},
    {5233, "Author"},
    {5758, "The file \"%s\" could not be imported.  The *.%s file types are not supported."},
    {5787, "Go to a specific page, panel, or item.\nGo to (Ctrl+Home)"},
    {5843, "\"%s\""},
    {5927, "Pastel - "},
    {5967,
     "Project width and height: %.5g x %.5g %s\nPrinter paper width and height: %.5g x %.5g "
     "%s\nProject and paper sizes do not match.  Click Properties to adjust paper size.\n(Note: "
     "Disregard this warning if printing a banner across multiple sheets of paper.)"},
    {5970, " (%s)"},
    {5976, "The catalog could not be printed."},
    {7900, "B46FD159-0FD6-11D3-BA4E-00104BC9B67E"},
    {7913, "*.gif"},
    {7970, "*.jpg"},
    {7999, "*.emf"},
    {20007, "Move Objects"},
    {20060, "Insert %s"},
    {20128, "Change Mouse Cusor"},
    {20162, "Page: %d"},
    {20178, "Fill Site"},
    {21000, "Default"},
    {21001, "Rectangle"},
    {21002, "Default"},
    {21004, "Right Pennant"},
    {21006, "Right Pennant"},
    {21008, "Left Pennant"},
    {21128, "Vase"},
    {21130, "Vase"},
    {21132, "Default"},
    {21134, "Default"},
    {21135, "Multi-Color"},
    {21231, "Ladder Spiral"},
    {21233, "Ladder Spiral"},
    {22000, "Imported Graphic"},
    {22500, "*.bmp;*.dib;*.jpg;*.jpeg;*.tif;*.tiff;*.pcx;*.png;*.tga;*.emf;*.wmf;*.gif"},
    {22600, "This page intentionally left blank"},
    {22602, "Pages"},
    {23000, "B46FD234-0FD6-11d3-BA4E-00104BC9B67E"},
    {24502, "millimeters"},
    {25100, "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database"},
    {25202, "Records selected: %1!d!"},
    {25211, "Delimited Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {26025, "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database"},
    {26051, "The database could not be opened\nDescription : %s\nErrorMessage : %s\nInterface "
            "error : %X\n"},
    {26058, "S"},
    {26653, "\\Property Sheet\\Color (R,G,B)"},
    {26668, "Settings\\CustomUI\\Select Project"},
    {26702, "Yy"},
    {26771, "Project %d of %d "},
    {26801, " > "},
    {26803, "Arial"},
    {28016, "Reference.hlp"},
    {28024, "71nnn"},
    {28032, "--- GUIDs for blank layouts start following this ID value ---"},
    {28033, "BC71C833-F0FF-4160-B000-F501C5F4BC5D"},
    {28043, "5556C280-D190-4AB5-8DE9-3260E11A1BFB"},
    {28060, "--- GUIDs for blank layouts preceed this ID value ---"},
    {28063, "235BDCBB-46A3-4A32-A8A3-24560214B3AF"},
    {28110, "Open the Tips, Tricks & New Projects page.\nTips, Tricks & New Projects"},
    {28154, "Open the More Stuff Page.\nMore Stuff"},
    {57345, "For Help, press F1."},
    {57600, "Create a new project.\nNew"},
    {57616, "Open this project."},
    {57631, "Open this project."},
    {57651, "Arrange windows as non-overlapping tiles.\nTile Windows"},
    {57652, "Arrange windows as non-overlapping tiles.\nTile Windows"},
    {57875, "Activate embedded or linked object."},
    {59136, "EXT"},
    {59141, "REC"},
    {61190, "Close the active window and prompts to save the projects."},
    {61450, "Editing the photo will remove the current Effects Gallery effects."},
};

// Ids that no table holds: gaps, the unused 376-387, the thumbnail ids of the envelope groups,
// and the ids that the program keeps in its own module.
constexpr std::uint32_t kAbsentIds[] = {
    46,    47,    51,    52,    53,  58,  57344, // the program's own
    376,   381,   387,                           // unused
    21003, 21007, 21127, 21131,                  // envelope thumbnails
    0,     4,     89,    95,    100, 111, 4718,  22503, 26689, 28029, 61451, 65535,
};

// Both ends are inclusive, and the count may be smaller than the span. The range 90 to 110 spans
// 21 ids but holds 19 strings, because 95 and 100 are gaps, while 4239 to 4518 spans 280 ids and
// holds 280. The rows must ascend without overlapping, since the range test also probes the ids
// between one row and the next.
struct RangeCount {
    std::uint32_t first;
    std::uint32_t last;
    int count; // ids of the range that hold a string
};

// Every range of the string tables with the number of its strings, 1970 in all.
constexpr RangeCount kRangeCounts[] = {
    {1, 3, 3},           {90, 110, 19},       {139, 164, 17},     {194, 401, 132},
    {3900, 4139, 105},   {4239, 4518, 280},   {4519, 4678, 154},  {4679, 4775, 92},
    {4802, 4899, 97},    {4900, 5233, 318},   {5758, 5976, 88},   {7900, 7999, 44},
    {20007, 20178, 172}, {21000, 21233, 201}, {22000, 24502, 16}, {25100, 26058, 25},
    {26653, 26803, 77},  {28001, 28015, 15},  {28016, 28154, 30}, {57345, 61450, 85},
};

// Probes each id from first to last inclusive and counts those for which typ_LoadString answers
// true; the loaded text itself is dropped. When first is greater than last the loop does not run
// and the result is 0, which the range test relies on for adjacent ranges. The last id must stay
// below the largest 32-bit value, or the counter would wrap to 0 and the loop would never end.
int CountStrings(std::uint32_t first, std::uint32_t last) {
    int count = 0;
    for (std::uint32_t id = first; id <= last; ++id) {
        typ_String text;
        count += typ_LoadString(text, id) ? 1 : 0;
    }
    return count;
}

} // namespace

// Texts are compared as stored, before any formatting: placeholders such as %s and %1 must come
// back unfilled, and line breaks, tabs, double spaces and misspellings must match byte for byte.
// Correcting a text in the string tables therefore means changing its sample too.
TEST(QnresStrings, HoldsEachSampledTextExactly) {
    for (const auto& sample : kLibraryStrings) {
        SCOPED_TRACE(sample.id);
        typ_String text;
        // A missing id ends the whole test, so the samples after it are not reported in that run.
        // A text that differs is recorded by the next check and the loop goes on.
        ASSERT_TRUE(typ_LoadString(text, sample.id));
        EXPECT_EQ(text, sample.text);
    }
}

TEST(QnresStrings, AbsentIdAnswersFalseAndLeavesTheOutput) {
    for (const auto id : kAbsentIds) {
        SCOPED_TRACE(id);
        // The output starts with a known text so that a failed load which clears or overwrites it
        // is noticed. An empty string here could not reveal clearing.
        typ_String text = "unchanged";
        EXPECT_FALSE(typ_LoadString(text, id));
        EXPECT_EQ(text, "unchanged");
    }
}

// Walks the ranges in ascending order and checks two things for each: the number of strings inside
// it, and that the ids between it and the previous range hold none. Together with the tail check
// after the loop this covers 0 to 65535 without a hole. The program's ids, such as 46, 57344 and
// 61705, fall into the probed gaps, so the test holds only while no program module is in the
// chain.
TEST(QnresStrings, EveryRangeHoldsItsNumberOfStringsAndNothingLiesOutside) {
    int total = 0;
    std::uint32_t next = 0; // first id after the previous range
    for (const auto& range : kRangeCounts) {
        SCOPED_TRACE(range.first);
        EXPECT_EQ(CountStrings(range.first, range.last), range.count);
        // The first pass probes just id 0, as next is 0 and the first range starts at 1. Later,
        // the range ending at 3 sets next to 4, so 4 to 89 are probed before the range at 90.
        // Adjacent ranges such as 4239 to 4518 and 4519 to 4678 give first = 4519 and last = 4518,
        // an empty probe that returns 0. No range may start at 0, because the unsigned subtraction
        // would wrap.
        EXPECT_EQ(CountStrings(next, range.first - 1), 0);
        total += range.count;
        next = range.last + 1;
    }
    // The last range ends at 61450, so this probes 61451 up to 65535, the highest id that fits in
    // 16 bits.
    EXPECT_EQ(CountStrings(next, 65535), 0);
    // The sum is taken from the table and not from the lookups, so this line guards the table
    // itself: a count edited in one row must be matched by a change of the total.
    EXPECT_EQ(total, 1970);
}

// Here the text of a StringCase is only the tail of the expected string. The scheme and the tail
// are compared and the host between them is left open, so a change of host does not fail the test.
// As each tail ends in "prod_id=", the check also shows that nothing follows the equals sign.
TEST(QnresStrings, WebAddressesEndInTheRedirectPathAndQuery) {
    constexpr StringCase kEndings[] = {
        {28025, "/redirect?target_id=quillan1&prod_id="},
        {28026, "/publishing/redirect?target_id=support&prod_id="},
        {28027, "/redirect?target_id=quillan2&prod_id="},
        {28028, "/redirect?target_id=quillan3&prod_id="},
    };
    for (const auto& ending : kEndings) {
        SCOPED_TRACE(ending.id);
        typ_String text;
        ASSERT_TRUE(typ_LoadString(text, ending.id));
        EXPECT_TRUE(text.starts_with("https://")) << text;
        EXPECT_TRUE(text.ends_with(ending.text)) << text;
    }
}

TEST(QnresStrings, DocumentTypeOfHtmlPagesUsesPlainQuotesOnTwoLines) {
    typ_String text;
    ASSERT_TRUE(typ_LoadString(text, 22501));
    // The adjacent literals join into one string with a single line feed between the two lines.
    // Since the whole text is compared, a carriage return, a trailing line break or typographic
    // quotes would fail.
    EXPECT_EQ(text, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\n"
                    "\"http://www.w3.org/TR/REC-html40/strict.dtd\">");
}

// Joins the fifteen credit strings in id order and looks at the result as a whole. A tab and a CR
// LF pair must occur somewhere in the joined text; single strings need not contain either. A
// missing id is reported but does not stop the loop, so one run lists all the gaps.
TEST(QnresStrings, CreditsArePresentAsRoleAndNameColumns) {
    typ_String credits;
    for (std::uint32_t id = 28001; id <= 28015; ++id) {
        typ_String line;
        EXPECT_TRUE(typ_LoadString(line, id)) << id;
        credits += line;
    }
    EXPECT_NE(credits.find('\t'), typ_String::npos);
    EXPECT_NE(credits.find("\r\n"), typ_String::npos);
}

// Puts a second module beside the library and checks lookups in both directions: the program's
// ids, which the tests above expect to be absent, now answer, and a library id still gives the
// library's text.
TEST(QnresProgramStrings, ProgramModuleAnswersItsOwnIdsAndLeavesTheLibrarysAlone) {
    constexpr StringCase kProgramStrings[] = {
        {46, "Quillan 2003"},
        {51, "Notice!  Put all language dependent resources in the resource DLL for "
             "localization."},
        {52, "Software"},
        {53, "Halvorn"},
        {58, "SOFTWARE\\Halvorn Tessary\\Quillan\\ContentPacks"},
        {57344, "Quillan 2003"},
        {61705, "Command failed."},
    };
    // The lookups below name no module, so they can find these strings only through the chain. The
    // module is a local of the test and has to outlive each of those lookups, which is why it is
    // declared in the outer scope.
    res_Module program("quillan", res_ModuleKind::Program);
    program.AddStrings(QN_GetProgramStrings());

    for (const auto& sample : kProgramStrings) {
        SCOPED_TRACE(sample.id);
        typ_String text;
        ASSERT_TRUE(typ_LoadString(text, sample.id));
        EXPECT_EQ(text, sample.text);
    }
    typ_String notice;
    ASSERT_TRUE(typ_LoadString(notice, 47));
    // A find result of 0 means that the text begins with this prefix; the rest of the notice is
    // left unchecked. The sign is the single byte 0xA9, so a text stored as UTF-8, where it takes
    // two bytes, would not match.
    EXPECT_EQ(notice.find("Copyright \xA9"), 0u); // Windows-1252 copyright sign
    // The seven samples above and the notice at 47 make eight, so a string added to the program's
    // table has to be covered here too.
    EXPECT_EQ(QN_GetProgramStrings().size(), 8u);

    typ_String text;
    // Id 90 belongs to the library and is not among the program's strings, so this lookup has to
    // get past the program module and still reach qnres.
    ASSERT_TRUE(typ_LoadString(text, 90));
    EXPECT_EQ(text, "Quillan");
}
