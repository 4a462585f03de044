/*
 * Tests the lookup of media roots and volume labels against a made-up mount table and device
 * folders in a temporary directory. SetUp points the module's shared sources at them and TearDown
 * restores the defaults, so each test has to write its table before it queries.
 */
#include "platform/media/volume.h"

#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MediaVolume : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_folder.Path() / "by-label");
        fs::create_directories(m_folder.Path() / "by-uuid");
        fs::create_directories(m_folder.Path() / "dev");
        fs::create_directories(m_folder.Path() / "cd");
        // An ordinary file plays the device, so the label and UUID links have a real target to
        // resolve to.
        std::ofstream(m_folder.File("dev/sr0")) << "";
        m_sources.mountTable = m_folder.File("mountinfo");
        m_sources.byLabel = m_folder.File("by-label");
        m_sources.byUuid = m_folder.File("by-uuid");
        m_sources.sysBlock = m_folder.File("sys");
        media_SetSources(m_sources);
    }
    void TearDown() override {
        media_SetSources({});
        unsetenv("QN_MEDIA_ROOTS");
    }
    void WriteTable(const std::string& text) { std::ofstream(m_sources.mountTable) << text; }

    testdata::TempFolder m_folder;
    media_Sources m_sources;
};

TEST_F(MediaVolume, ListsOpticalMountsThenTheMediaRootsInOrder) {
    // Only the iso9660 mount is optical. The mount table writes a space as the octal escape \040,
    // which has to be decoded in the result.
    WriteTable("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
               "40 22 11:0 / /media/My\\040Disc ro - iso9660 /dev/sr0 ro\n"
               "41 22 0:50 / /proc rw shared:5 - proc proc rw\n");
    setenv("QN_MEDIA_ROOTS", "/srv/first:/srv/second", 1);
    EXPECT_EQ(media_MediaRoots(),
              (std::vector<std::string>{"/media/My Disc", "/srv/first", "/srv/second"}));
}

TEST_F(MediaVolume, ReadsTheLabelOfTheMountHoldingAPath) {
    const std::string cd = m_folder.File("cd");
    const std::string device = m_folder.File("dev/sr0");
    // Both mounts contain the path, so the deeper one has to win over the root.
    WriteTable("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 11:0 / " + cd + " ro - iso9660 " +
               device + " ro\n");
    fs::create_symlink(device, m_folder.Path() / "by-label" / "CLIP\\x20ART");
    fs::create_symlink("../dev/sr0", m_folder.Path() / "by-uuid" / "2001-09-0a-10-00-00-00");
    media_VolumeInfo info;
    ASSERT_TRUE(media_GetVolumeInformation(cd + "/catalogue.mgr", info));
    EXPECT_EQ(info.label, "CLIP ART");
    // The serial is the first eight hex digits of the UUID without its hyphens: 2001, 09, 0a.
    EXPECT_EQ(info.serial, 0x2001090Au);

    fs::remove(m_folder.Path() / "by-label" / "CLIP\\x20ART");
    ASSERT_TRUE(media_GetVolumeInformation(cd, info));
    EXPECT_EQ(info.label, "2001-09-0a-10-00-00-00"); // the UUID without a label
}

} // namespace
