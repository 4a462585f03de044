/*
 * Scans through the SANE test backend, which makes its own pictures, so the expected results are
 * known without a real device. A test writes the backend's configuration, builds a scanner,
 * selects a source and acquires into a bitmap, in that order; the fixture's Scan does all of this
 * for the first device. The tests cover the choice of device, the turning of colour, grey and line
 * art into 24-bit pictures, failed reads and saving to disk.
 */
#include "platform/scan/scan.h"

#include "platform/imaging/codec.h"
#include "testdata/saneconfig.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/toplevel.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// A small picture: 20 by 10 millimetres at one pixel a millimetre.
const std::string kSmall[] = {"resolution 25.4", "tl_x 0.0", "tl_y 0.0", "br_x 20.0",
                              "br_y 10.0"};

class ScanTest : public ::testing::Test {
protected:
    // The test backend with the small picture and these settings.
    void Configure(const std::vector<std::string>& lines, int devices = 1) {
        std::vector<std::string> all = {"number_of_devices " + std::to_string(devices)};
        all.insert(all.end(), std::begin(kSmall), std::end(kSmall));
        all.insert(all.end(), lines.begin(), lines.end());
        m_sane.Write(all);
    }
    // One acquisition from the first device.
    scn_Result Scan(const std::vector<std::string>& lines, imk_Bitmap& picture) {
        Configure(lines);
        scn_Scanner scanner;
        // With one device no dialog opens, so this does not block. EXPECT is used because the
        // ASSERT macros need a function that returns void.
        EXPECT_TRUE(scanner.SelectSource(nullptr));
        return scanner.Acquire(picture);
    }

    testdata::TempFolder m_temp;
    testdata::SaneConfig m_sane{true};
};

TEST_F(ScanTest, DevicesComeFromTheConfiguration) {
    {
        // With no device, selecting and acquiring both fail and the picture stays empty. The block
        // ends this scanner before the configuration changes.
        m_sane.SetTestBackend(false);
        scn_Scanner scanner;
        EXPECT_FALSE(scanner.IsAvailable());
        EXPECT_FALSE(scanner.SelectSource(nullptr));
        imk_Bitmap picture;
        EXPECT_EQ(scanner.Acquire(picture), scn_Result::Failed);
        EXPECT_TRUE(picture.IsEmpty());
    }
    m_sane.SetTestBackend(true);
    Configure({}, 1);
    scn_Scanner scanner;
    ASSERT_TRUE(scanner.IsAvailable());
    ASSERT_EQ(scanner.GetDevices().size(), 1u);
    EXPECT_EQ(scanner.GetDevices()[0].name, "test:0");
    // The only device is taken without asking.
    EXPECT_TRUE(scanner.SelectSource(nullptr));
    EXPECT_EQ(scanner.GetSource(), 0);
}

TEST_F(ScanTest, TheUserPicksOneOfSeveralDevices) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Configure({}, 2);
        scn_Scanner scanner;
        ASSERT_EQ(scanner.GetDevices().size(), 2u);
        int asked = 0;
        // SelectSource blocks in the dialog's own event loop, so the answer is queued first and
        // runs from inside that loop. The locals captured by reference are still alive then, as
        // the call returns after the dialog closes.
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxSingleChoiceDialog*>(window);
                // Other top-level windows may be open; just a modal choice dialog is answered.
                if (!dialog || !dialog->IsModal())
                    continue;
                ++asked;
                EXPECT_EQ(dialog->GetSelection(), 0);
                // Moves to the second device in both rounds, so that -1 after Cancel shows the
                // selection being dropped.
                dialog->SetSelection(1);
                dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
            }
        });
        EXPECT_EQ(scanner.SelectSource(nullptr), ok);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(scanner.GetSource(), ok ? 1 : -1);
    }
}

// Every frame layout of the same picture at the same depth gives the same 24-bit picture.
TEST_F(ScanTest, FrameLayoutsGiveTheSamePicture) {
    for (const char* depth : {"depth 8", "depth 16"}) {
        SCOPED_TRACE(depth);
        // The one-pass scan is the standard for its depth. Three-pass scans send one colour in
        // each frame, in the order given, and must match it pixel for pixel.
        imk_Bitmap reference;
        ASSERT_EQ(Scan({"mode Color", depth, "test-picture \"Color pattern\""}, reference),
                  scn_Result::Acquired);
        ASSERT_FALSE(reference.IsEmpty());
        EXPECT_EQ(reference.BitsPerPixel(), 24);
        EXPECT_GT(reference.Width(), 15);
        EXPECT_GT(reference.Height(), 5);
        for (const char* order : {"three-pass-order RGB", "three-pass-order BGR",
                                  "three-pass-order GBR"}) {
            SCOPED_TRACE(order);
            imk_Bitmap picture;
            ASSERT_EQ(Scan({"mode Color", depth, "test-picture \"Color pattern\"",
                            "three-pass true", order},
                           picture),
                      scn_Result::Acquired);
            EXPECT_EQ(picture, reference);
        }
    }
}

// At 16 bits the pattern's samples run 0x0000 to 0x0E04 (and 0x5555 around it): only their
// high bytes, read in the machine's order, give its fifteen levels; the low bytes give five.
TEST_F(ScanTest, SixteenBitSamplesKeepTheirHighByte) {
    imk_Bitmap picture;
    ASSERT_EQ(Scan({"mode Color", "depth 16", "test-picture \"Color pattern\""}, picture),
              scn_Result::Acquired);
    std::set<int> levels;
    for (std::int32_t y = 0; y < picture.Height(); ++y)
        for (std::int32_t x = 0; x < picture.Width(); ++x) {
            const imk_Color c = picture.GetPixel(x, y);
            levels.insert({c.r, c.g, c.b});
        }
    EXPECT_TRUE(levels.contains(0x55));
    EXPECT_TRUE(levels.contains(0x0E));
    // The set is sorted, so the value just before 0x55 is the pattern's highest level: 0x0E04
    // gives 0x0E from its high byte, where the low byte would give 0x04.
    EXPECT_EQ(*std::prev(levels.find(0x55)), 0x0E);
}

TEST_F(ScanTest, GreyAndLineArtBecomeRgb) {
    // The lines hold the mode, then the depth, and the test picture last; the trace below picks
    // out the depth and the picture by those places.
    struct Case {
        std::vector<std::string> lines;
        imk_Color colour;
    };
    const imk_Color white{255, 255, 255, 255};
    const imk_Color black{0, 0, 0, 255};
    const Case cases[] = {
        {{"mode Gray", "depth 8", "test-picture \"Solid white\""}, white},
        {{"mode Gray", "depth 16", "test-picture \"Solid white\""}, white},
        {{"mode Gray", "depth 1", "test-picture \"Solid white\""}, white},
        {{"mode Gray", "depth 1", "test-picture \"Solid black\""}, black},
        {{"mode Color", "depth 8", "test-picture \"Solid black\""}, black},
        {{"mode Color", "depth 16", "test-picture \"Solid white\""}, white},
        // A hand scanner does not know its lines in advance.
        {{"mode Gray", "depth 8", "hand-scanner true", "test-picture \"Solid white\""}, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[1] + ", " + c.lines.back());
        imk_Bitmap picture;
        ASSERT_EQ(Scan(c.lines, picture), scn_Result::Acquired);
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_EQ(picture.BitsPerPixel(), 24);
        // A step of the height less one visits the first and last rows: with ten rows, y is 0 and
        // 9, and 18 ends the loop. Columns go the same way, so the four corners are checked. The
        // picture needs at least two rows and two columns for the steps to be above zero.
        for (std::int32_t y = 0; y < picture.Height(); y += picture.Height() - 1)
            for (std::int32_t x = 0; x < picture.Width(); x += picture.Width() - 1)
                EXPECT_EQ(picture.GetPixel(x, y), c.colour) << x << "," << y;
    }
}

TEST_F(ScanTest, ACancelledOrFailedScanLeavesThePictureAlone) {
    // The cancelled status is told apart from the two errors, which both answer Failed.
    const std::pair<const char*, scn_Result> cases[] = {
        {"read-status-code \"SANE_STATUS_CANCELLED\"", scn_Result::Cancelled},
        {"read-status-code \"SANE_STATUS_IO_ERROR\"", scn_Result::Failed},
        {"read-status-code \"SANE_STATUS_JAMMED\"", scn_Result::Failed},
    };
    for (const auto& [line, result] : cases) {
        SCOPED_TRACE(line);
        // Starts with a picture that is not empty, so that clearing or replacing it would show.
        imk_Bitmap picture(2, 2);
        const imk_Bitmap before = picture;
        EXPECT_EQ(Scan({"mode Color", line}, picture), result);
        EXPECT_EQ(picture, before);
    }
}

TEST_F(ScanTest, SavedAsA24BitWindowsBitmap) {
    imk_Bitmap picture;
    // A pattern is used because a solid white or black picture would not show rows stored upside
    // down or channels swapped.
    ASSERT_EQ(Scan({"mode Color", "test-picture \"Color pattern\""}, picture),
              scn_Result::Acquired);
    const auto path = m_temp.Path() / "scan.bmp";
    ASSERT_TRUE(scn_SaveBitmap(picture, path));
    const imk_FileInfo info = imk_ReadFileInfo(path);
    EXPECT_EQ(info.format, imk_Format::Bmp);
    EXPECT_EQ(info.bitsPerPixel, 24);
    imk_Bitmap read = imk_DecodeFile(path);
    // The sizes must agree before the loops read both pictures at the same places.
    ASSERT_EQ(read.Size(), picture.Size());
    for (std::int32_t y = 0; y < picture.Height(); ++y)
        for (std::int32_t x = 0; x < picture.Width(); ++x)
            ASSERT_EQ(read.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
    // A folder that is not there, and an empty picture.
    EXPECT_FALSE(scn_SaveBitmap(picture, m_temp.Path() / "missing" / "scan.bmp"));
    // An empty picture is refused without leaving a file behind.
    EXPECT_FALSE(scn_SaveBitmap(imk_Bitmap(), m_temp.Path() / "empty.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_temp.Path() / "empty.bmp"));
}

} // namespace
