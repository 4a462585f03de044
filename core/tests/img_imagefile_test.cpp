/*
 * Tests the object that holds an encoded image file, both its bytes and the facts read from them.
 * Small PNG pictures are encoded in memory and given to the object directly or by way of a
 * temporary directory, then read back through the getters. Loading reads only the header
 * information; pixels are decoded when transparency is first asked for, and the answer is
 * remembered until new bytes arrive. Tests that depend on this use the fake kit and its decode
 * count.
 */
#include "core/img/imagefile.h"

#include "img_fakekit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Width and height differ so that mixing them up is noticed. With alpha, one pixel gets alpha 0
// and the file 32 bits; without it the file has 24 bits and no room for transparency.
std::vector<std::uint8_t> Png(bool alpha) {
    imk_Bitmap bitmap(5, 3, {10, 200, 30, 255});
    if (alpha)
        bitmap.SetPixel(2, 1, {10, 200, 30, 0});
    return imk_Encode(bitmap, {imk_Format::Png, alpha ? 32 : 24});
}

class ImgImageFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("img_imagefile_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    typ_String Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        const auto path = m_dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path and opens the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // A file that cannot be opened comes back as an empty vector, which then fails the comparison
    // with the expected bytes.
    static std::vector<std::uint8_t> Read(const typ_String& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_dir;
};

TEST_F(ImgImageFileOnDisk, LoadsAndWritesTheFileByteForByte) {
    const auto png = Png(false);
    img_ImageFile file;
    // The codes differ by method: LoadFile answers 0 for success and 1 for failure, WriteToFile 3
    // for success and 4 for failure. Neither result can be tested as a plain truth value.
    ASSERT_EQ(file.LoadFile(Write("in.png", png)), 0);
    EXPECT_EQ(file.GetWidth(), 5);
    EXPECT_EQ(file.GetHeight(), 3);
    EXPECT_EQ(file.GetBitsPerPixel(), 24);
    EXPECT_EQ(file.GetResolution(), 96);
    EXPECT_EQ(file.GetFileSize(), png.size());

    const typ_String out = (m_dir / "out.png").string();
    EXPECT_EQ(file.WriteToFile(out), 3);
    EXPECT_EQ(Read(out), png);
    // The parent directory does not exist, and writing reports this instead of creating it.
    EXPECT_EQ(file.WriteToFile((m_dir / "missing" / "out.png").string()), 4);
}

TEST_F(ImgImageFileOnDisk, FailedLoadsLeaveTheFileEmpty) {
    img_ImageFile file;
    // Filled first, so that the failed load after it has something to clear away.
    ASSERT_EQ(file.SetFromMemory(Png(false)), 0);
    EXPECT_EQ(file.LoadFile(Write("junk.png", {'j', 'u', 'n', 'k'})), 1);
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_EQ(file.LoadFile((m_dir / "absent.png").string()), 1);
    // A directory exists as a path but is no readable image, so it has to fail just like the
    // absent file.
    EXPECT_EQ(file.LoadFile(m_dir.string()), 1);
    EXPECT_EQ(file.GetFileSize(), 0u);
}

TEST(ImgImageFile, FromMemoryRefusesJunk) {
    const std::vector<std::uint8_t> junk(64, 0x5A);
    EXPECT_EQ(img_ImageFile::FromMemory(junk), nullptr);
    EXPECT_EQ(img_ImageFile::FromMemory({}), nullptr);
    const auto file = img_ImageFile::FromMemory(Png(false));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetWidth(), 5);
}

TEST(ImgImageFile, GettersAnswerZeroWhileEmpty) {
    img_ImageFile file;
    // Filled with values that are not the defaults, so the check below shows that a refused
    // CopyInfo clears its target instead of leaving it alone.
    imk_FileInfo info{imk_Format::Bmp, 9};
    EXPECT_FALSE(file.CopyInfo(info));
    EXPECT_EQ(info, imk_FileInfo{});
    EXPECT_EQ(file.GetWidth(), 0);
    EXPECT_EQ(file.GetBitsPerPixel(), 0);
    EXPECT_FALSE(file.HasTransparency());

    ASSERT_EQ(file.SetFromMemory(Png(false)), 0);
    EXPECT_TRUE(file.CopyInfo(info));
    EXPECT_EQ(info.width, 5);
    file.Reset();
    EXPECT_EQ(file.GetHeight(), 0);
}

TEST(ImgImageFile, TransparencyComesFromTheAlphaOfThePixels) {
    EXPECT_TRUE(img_ImageFile::FromMemory(Png(true))->HasTransparency());
    EXPECT_FALSE(img_ImageFile::FromMemory(Png(false))->HasTransparency());
    // An alpha channel that is opaque everywhere is no transparency.
    const auto opaqueAlpha = imk_Encode(imk_Bitmap(4, 4), {imk_Format::Png, 32});
    EXPECT_FALSE(img_ImageFile::FromMemory(opaqueAlpha)->HasTransparency());
}

TEST(ImgImageFile, TransparencyIsDecodedOnce) {
    ImgFakeKit kit;
    const auto file = img_ImageFile::FromMemory(Png(true), kit);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->HasTransparency());
    EXPECT_TRUE(file->HasTransparency());
    EXPECT_EQ(kit.decodes, 1);

    // The new bytes must discard the remembered answer. They are accepted although decoding now
    // fails, and since the new decode yields nothing the answer is false; a stale one would still
    // be true.
    kit.failDecode = true;
    ASSERT_EQ(file->SetFromMemory(Png(true)), 0);
    EXPECT_FALSE(file->HasTransparency());
}

TEST(ImgImageFile, AFileWithoutTransparencyFlagIsNeverDecodedForIt) {
    ImgFakeKit kit;
    const auto file = img_ImageFile::FromMemory(Png(false), kit);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->HasTransparency());
    // The 24-bit file has no alpha channel, so the header information alone settles the question.
    EXPECT_EQ(kit.decodes, 0);
}

TEST(ImgImageFile, CopiesCarryBytesInformationAndTransparency) {
    ImgFakeKit kit;
    img_ImageFile file(kit);
    ASSERT_EQ(file.SetFromMemory(Png(true)), 0);
    // Asked before copying, so that there is an answer to carry over. The copy then replies
    // without decoding, and the count stays at 1.
    ASSERT_TRUE(file.HasTransparency());

    img_ImageFile copy(file);
    EXPECT_TRUE(std::ranges::equal(copy.GetBytes(), file.GetBytes()));
    EXPECT_EQ(copy.GetWidth(), 5);
    EXPECT_TRUE(copy.HasTransparency());
    EXPECT_EQ(kit.decodes, 1);

    img_ImageFile assigned;
    assigned = file;
    // Assigning an object to itself must not release the bytes before they are copied.
    assigned.Assign(assigned);
    EXPECT_EQ(assigned.GetFileSize(), file.GetFileSize());
    // Emptying the source must not reach the assigned object, which still knows its height of 3.
    file.Reset();
    EXPECT_EQ(assigned.GetHeight(), 3);
}

}  // namespace
