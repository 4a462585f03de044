/*
 * Checks how a catalogue's group file turns into the paths and entry numbers of its index files.
 * Some tests load a catalogue made by the builder; the others hand the fixture a group text, which
 * it writes to disk and parses. The text comes either in sections or in an older form with one
 * file per line, and both must answer the same queries. An entry of -1 stands for a plain file,
 * and an empty path means that no file is named.
 */
#include "repository/mgr/fileset.h"

#include "mgr_testcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>

namespace {

// The version and type sections that the sectioned texts need. The type selects the graphics
// template, whose default file names apply wherever a text names none. It ends in a newline so
// that further sections can be appended.
constexpr const char* kGraphicsHeader = "[version]\n<\"1.0\">\n[type]\n<\"{615C3251-2524-11d4-B675-"
                                        "81105AAA78C8}\">\n";

class MgrFileSet : public ::testing::Test {
protected:
    // Writes text as the group file and parses it into a fresh m_files, so nothing is carried over
    // when a test calls it in a loop. The returned reference is to the member, so the next call
    // changes what an earlier result shows. The check is EXPECT_TRUE because ASSERT macros cannot
    // be used in a function that returns a value.
    mgr_FileSet& Parse(const std::string& text, bool layout = false) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // Parse opens the file.
        std::ofstream(m_folder.File("group.mgr"), std::ios::binary) << text;
        m_files = mgr_FileSet();
        m_files.SetFolder(m_folder.Path().string() + "/");
        m_files.SetName("group");
        EXPECT_TRUE(m_files.Parse(false, layout));
        return m_files;
    }
    std::string In(const std::string& name) const { return m_folder.File(name); }

    testdata::TempFolder m_folder;
    mgr_FileSet m_files;
};

// Asks for each role by kind and compares it with the file names the builder uses. Graphics and
// their cross references share one super index, igs.idx, while their GUID indexes and data files
// differ.
TEST_F(MgrFileSet, BuilderCatalogueResolvesEveryRole) {
    mgr_FileSet files;
    ASSERT_TRUE(mgrtest::Load(mgrtest::Graphics(), m_folder, files));
    EXPECT_EQ(files.GetGuidIndexPath(kMgrCategoryKind), In("cg.idx"));
    EXPECT_EQ(files.GetGuidSuperPath(kMgrGraphicKind), In("igs.idx"));
    EXPECT_EQ(files.GetNamePath(kMgrKeywordKind), In("kn.idx"));
    // This getter answers the bare file name, not the path in the folder.
    EXPECT_EQ(files.GetNameSuperName(kMgrGraphicKind), "ins.idx");
    EXPECT_EQ(files.GetDataPath(kMgrGraphicKind), In("id.idx"));
    EXPECT_EQ(files.GetDataPath(kMgrCategoryKind), In("cr.idx"));
    EXPECT_EQ(files.GetGuidIndexPath(kMgrGraphicXRefKind), In("ix.idx"));
    EXPECT_EQ(files.GetGuidSuperPath(kMgrGraphicXRefKind), In("igs.idx"));
    EXPECT_EQ(files.GetDataPath(kMgrGraphicXRefKind), In("ixd.idx"));
    EXPECT_EQ(files.GetThumbnailPath(), In("it.idx"));
    EXPECT_EQ(files.GetFileNamePath(), In("if.idx"));
    EXPECT_EQ(files.GetHierarchyPath(), In("ch.idx"));
    EXPECT_EQ(files.GetVolumePath(), In("vol.idx"));
    EXPECT_EQ(files.GetGuidIndexEntry(kMgrCategoryKind), -1);
    EXPECT_EQ(files.GetNamePath(kMgrGraphicXRefKind), "");
    // Kinds 0 and 10 name no section, so the answers are an empty path and entry -1 rather than a
    // failure.
    EXPECT_EQ(files.GetGuidIndexPath(0), "");
    EXPECT_EQ(files.GetGuidIndexEntry(10), -1);
    EXPECT_EQ(files.GetGuidIndexPath(kMgrQuoteKind), ""); // no quote section here
    EXPECT_TRUE(files.AllFilesPresent());
    // One missing file out of the whole set is enough to turn the answer to false.
    std::filesystem::remove(In("ixd.idx"));
    EXPECT_FALSE(files.AllFilesPresent());
}

// The same catalogue in three forms. In a container the roles share catalogue.dat and differ only
// by entry: 0 for the category GUID index, 5 for the hierarchy, 20 for the volumes. In the plain
// form each has its own file and entry -1.
TEST_F(MgrFileSet, ContainerAndOlderFormsResolveLikeTheCurrentOne) {
    struct Case {
        const char* name;
        testdata::CatalogueForm form;
        bool older;
    };
    constexpr Case cases[] = {{"ContainerCurrent", testdata::CatalogueForm::Container, false},
                              {"ContainerOlder", testdata::CatalogueForm::Container, true},
                              {"PlainOlder", testdata::CatalogueForm::Plain, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so files left by one form cannot satisfy AllFilesPresent for the
        // next.
        testdata::TempFolder folder;
        auto d = mgrtest::Graphics();
        d.form = c.form;
        d.olderForm = c.older;
        mgr_FileSet files;
        ASSERT_TRUE(mgrtest::Load(d, folder, files));
        const bool container = c.form == testdata::CatalogueForm::Container;
        const std::string dat = folder.File("catalogue.dat");
        EXPECT_EQ(files.GetGuidIndexPath(kMgrCategoryKind),
                  container ? dat : folder.File("cg.idx"));
        EXPECT_EQ(files.GetGuidIndexEntry(kMgrCategoryKind), container ? 0 : -1);
        EXPECT_EQ(files.GetHierarchyEntry(), container ? 5 : -1);
        EXPECT_EQ(files.GetVolumeEntry(), container ? 20 : -1);
        EXPECT_EQ(files.GetVolumePath(), container ? dat : folder.File("vol.idx"));
        EXPECT_TRUE(files.AllFilesPresent());
    }
}

// An entry line with no section above it makes the parser read the whole text in the older form.
// The first line is then a file name, brackets and quotes included, and gets .mgr because it has
// no dot. The version section and its 1.0 do not come from the text.
TEST_F(MgrFileSet, EntryLineBeforeAnySectionGivesTheOlderForm) {
    const mgr_FileSet& files = Parse("<\"x\">\n[type]\n<\"y\">\n");
    ASSERT_FALSE(files.Sections().empty());
    EXPECT_EQ(files.Sections()[0].name, "version");
    EXPECT_EQ(files.Sections()[0].entries[0].fileName, "1.0");
    // Line 15 is empty: layouts without keywords; line 0 is the category GUID index.
    EXPECT_EQ(files.GetGuidIndexPath(kMgrCategoryKind), In("<\"x\">.mgr"));
    EXPECT_EQ(files.GetGuidIndexPath(kMgrLayoutKind), In("LayoutGuid.mgr"));
}

TEST_F(MgrFileSet, SurplusEntryLineEndsTheParse) {
    std::string text = kGraphicsHeader;
    text += "[{615C3255-2524-11d4-B675-80105AAA78C8}]\n";
    for (const char* name : {"k1", "k2", "k3", "k4", "k5", "surplus"})
        text += std::string("<\"") + name + ".i\">\n";
    text += "[{615C3256-2524-11d4-B675-80105AAA78C8}]\n<\"vol.i\">\n";
    const mgr_FileSet& files = Parse(text);
    EXPECT_EQ(files.GetDataPath(kMgrKeywordKind), In("k5.i"));
    EXPECT_EQ(files.GetVolumePath(), In("Volume.mgr")); // never read
}

// The category section gives two files. The third role is emptied, but the fourth keeps its
// template name, so only the first gap marks where the section ended. The tab and comment after
// the section name are ignored.
TEST_F(MgrFileSet, ShortSectionEmptiesTheFirstMissingEntry) {
    std::string text = kGraphicsHeader;
    text += "[{615C3251-2524-11d4-B675-80105AAA78C8}]\t// Category\n<\"cg.i\">\n<\"cgs.i\">\n";
    text += "[{615C3256-2524-11d4-B675-80105AAA78C8}]\r\n<\"vol.i\">\r\n";
    const mgr_FileSet& files = Parse(text);
    EXPECT_EQ(files.GetGuidSuperPath(kMgrCategoryKind), In("cgs.i"));
    EXPECT_EQ(files.GetNamePath(kMgrCategoryKind), ""); // emptied: names no file
    EXPECT_EQ(files.GetNameSuperName(kMgrCategoryKind), "CategoryNameSuper");
    EXPECT_EQ(files.GetVolumePath(), In("vol.i")); // the CR before the LF dropped
}

// The volume section comes before the type and its early.i is not used. The type is still
// recognised in upper case with a lower-case identifier, since the graphics template supplies
// GraphicGuid.mgr.
TEST_F(MgrFileSet, SectionsBeforeTheTypeUseNoTemplate) {
    const mgr_FileSet& files =
        Parse("[{615C3256-2524-11d4-B675-80105AAA78C8}]\n<\"early.i\">\n[TYPE]\n"
              "<\"{615c3251-2524-11d4-b675-81105aaa78c8}\">\n");
    EXPECT_EQ(files.GetVolumePath(), ""); // the first volume section has no key 4
    EXPECT_EQ(files.GetGuidIndexPath(kMgrGraphicKind), In("GraphicGuid.mgr")); // TYPE is the type
}

// One entry line with the path and entry number it should give for the volume file.
struct EntryCase {
    const char* name;
    const char* line;
    const char* path; // resolved, relative to the folder ("" for none)
    std::int32_t entry;
};
// In the first four lines the leading number picks a file from the table by position, counted from
// zero, and the quoted name plays no part. An index outside the table gives no path but keeps the
// entry number. A name without a dot gets .mgr, backslashes become slashes, and text from a double
// slash on is dropped. Names that are absolute, carry a drive or climb out of the folder give no
// path: sub\..\..\x.i ends one level above it.
constexpr EntryCase kEntryCases[] = {
    {"ContainerEntry", "<0|3|\"named\">", "first.dat", 3},
    {"SecondContainer", "<1|0|\"named\">", "second.mgr", 0},
    {"NegativeFileIndex", "<-5|2|\"named\">", "", 2},
    {"HugeFileIndex", "<99999999999|1|\"named\">", "", 1},
    {"NameWithoutDot", "<\"plain\">", "plain.mgr", -1},
    {"CommentAfterName", "<\"a.i\">\t// GUID index", "a.i", -1},
    {"SlashEndsName", "<\"a.i//x", "a.i", -1},
    {"AbsoluteName", "<\"/etc/passwd\">", "", -1},
    {"DriveName", "<\"C:\\data.i\">", "", -1},
    {"ParentName", "<\"sub\\..\\..\\x.i\">", "", -1},
    {"BackslashName", "<\"sub\\x.i\">", "sub/x.i", -1},
};

TEST_F(MgrFileSet, EntryLinesResolveThroughTheFileTable) {
    for (const auto& c : kEntryCases) {
        SCOPED_TRACE(c.name);
        // The file table comes first and holds two files, so index 0 is first.dat and index 1 is
        // second, which resolves to second.mgr.
        std::string text =
            "[{615C3254-2524-11d4-B675-81105AAA78C8}]\n<\"first.dat\">\n<\"second\">\n";
        text += kGraphicsHeader;
        text += "[{615C3256-2524-11d4-B675-80105AAA78C8}]\n";
        text += c.line;
        text += "\n";
        const mgr_FileSet& files = Parse(text);
        // No path must be an entirely empty string, not the folder on its own, so In is used only
        // when a path is expected.
        EXPECT_EQ(files.GetVolumePath(), *c.path ? In(c.path) : "");
        EXPECT_EQ(files.GetVolumeEntry(), c.entry);
    }
}

TEST_F(MgrFileSet, OlderFormRegistersContainersOnce) {
    std::string text = "pack.dat|2|cg.i\r\npack.dat|4|cgs.i\n";
    const std::string longPart(300, 'n');
    text += "other.dat|1|" + longPart + "\n";
    for (int i = 3; i < 15; ++i)
        text += "g" + std::to_string(i) + ".i\n";
    text += "k15.i\n";
    const mgr_FileSet& files = Parse(text);
    EXPECT_EQ(files.GetGuidIndexPath(kMgrCategoryKind), In("pack.dat"));
    EXPECT_EQ(files.GetGuidIndexEntry(kMgrCategoryKind), 2);
    EXPECT_EQ(files.GetGuidSuperEntry(kMgrCategoryKind), 4);
    EXPECT_EQ(files.GetNamePath(kMgrCategoryKind), In("other.dat"));
    const auto& sections = files.Sections();
    const auto table =
        std::ranges::find(sections, std::string(kMgrFileTableSection), &mgr_GroupEntry::name);
    ASSERT_NE(table, sections.end());
    // pack.dat is named on two lines but takes one place in the table; other.dat takes the second.
    EXPECT_EQ(table->entries.size(), 2u);
    const auto category =
        std::ranges::find(sections, std::string(kMgrCategorySection), &mgr_GroupEntry::name);
    EXPECT_EQ(category->entries[2].fileName, longPart); // kept whole
    EXPECT_EQ(files.GetGuidIndexPath(kMgrGraphicKind), In("g6.i"));
    EXPECT_EQ(files.GetDataPath(kMgrKeywordKind), In("KeywordReference.mgr"));
}

// The folder is new and holds no group file, so Parse must return false instead of falling back on
// default names.
TEST_F(MgrFileSet, MissingGroupFileFails) {
    mgr_FileSet files;
    files.SetFolder(m_folder.Path().string() + "/");
    files.SetName("absent");
    EXPECT_FALSE(files.Parse(false, false));
}

} // namespace
