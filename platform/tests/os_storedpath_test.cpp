/*
 * Checks how stored paths, which may use backslashes and drive letters, become native ones, and
 * how paths are joined, split and stripped of a program suffix.
 */
#include "platform/os/storedpath.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};
// Two meeting slashes become one and a missing one is added. An empty folder adds no slash, and an
// empty name leaves the folder as it is.
constexpr JoinCase kJoinCases[] = {
    {"/media/cdrom/", "/Data/x.db", "/media/cdrom/Data/x.db"},
    {"/srv/content", "Data", "/srv/content/Data"},
    {"", "/x", "/x"},
    {"/srv", "Data\\x.db", "/srv/Data/x.db"},
    {"", "Data\\x.db", "Data/x.db"},
    {"/srv/", "", "/srv/"},
};

TEST(OsStoredPath, JoinsWithOneSeparator) {
    for (const auto& c : kJoinCases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(os_JoinPath(c.folder, c.name), c.joined);
    }
}

// The separator stays with the folder, and backslashes are kept as they were.
TEST(OsStoredPath, SplitsAtTheLastSeparatorOfEitherKind) {
    const auto split = os_SplitPath("D:\\Clip Art\\sub/catalogue.mgr");
    EXPECT_EQ(split.folder, "D:\\Clip Art\\sub/");
    EXPECT_EQ(split.name, "catalogue.mgr");
    EXPECT_EQ(os_SplitPath("plain").folder, "");
    EXPECT_EQ(os_SplitPath("plain").name, "plain");
    EXPECT_EQ(os_SplitPath("/root/").name, "");
}

TEST(OsStoredPath, MapsDriveRootsOntoRegisteredRoots) {
    EXPECT_EQ(os_NativePath("Data\\x.db"), "Data/x.db");
    EXPECT_EQ(os_NativePath("E:\\Data\\x.db"), "/Data/x.db");
    // Drive letters match in either case: the root is set for 'd' and found through "D:".
    os_SetDriveRoot('d', "/media/cdrom");
    EXPECT_EQ(os_NativePath("D:\\Data\\x.db"), "/media/cdrom/Data/x.db");
    EXPECT_EQ(os_NativePath("d:"), "/media/cdrom");
    // An empty root removes the entry, which would otherwise remain for later tests in the
    // process.
    os_SetDriveRoot('D', "");
    EXPECT_EQ(os_NativePath("D:\\x"), "/x");
}

struct ProgramNameCase {
    const char* name;
    const char* program;
};
// Only one suffix is dropped, in any case, and a name that is nothing but the suffix stays whole.
constexpr ProgramNameCase kProgramNameCases[] = {
    {"quillan.exe", "quillan"},       {"Setup.EXE", "Setup"}, {"PH_Tamsk.Exe", "PH_Tamsk"},
    {"Wickmere.cpi", "Wickmere.cpi"}, {"setup", "setup"},     {".exe", ".exe"},
    {"a.exe.exe", "a.exe"},           {"exe", "exe"},         {"", ""},
};

TEST(OsStoredPath, ProgramNamesDropTheirExeSuffix) {
    for (const auto& c : kProgramNameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os_ProgramName(c.name), c.program);
    }
}

} // namespace
