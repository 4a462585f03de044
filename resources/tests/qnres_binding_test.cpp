// How qnres joins the program: linked like quillan links it, and loaded a second time by hand.
#include "resources/resourcedll.h"

#include "core/typ/loadstring.h"
#include "platform/res/module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// As in quillan: the static object through which the program links qnres.
const QN_ResourceDLL s_resourceDll;

// Taken while this program's own static objects are built.
const std::vector<std::string> s_modulesAtStart = res_GetModuleNames();

std::ptrdiff_t CountLibraryModules() {
    return std::ranges::count(res_GetModuleNames(), std::string("qnres"));
}

// A copy of libqnres.so under another name in a private temporary folder, so that opening it
// is a load of its own rather than another reference to the linked library.
class QNResourceDLLCopy : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qnres-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_copy = m_folder / "libqnres-copy.so";
        std::filesystem::copy_file(QN_QNRES_FILE, m_copy);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
    std::filesystem::path m_copy;
};

} // namespace

TEST(QNResourceDLL, LibraryModuleIsInTheChainBeforeTheProgramsStaticObjects) {
    EXPECT_EQ(std::ranges::count(s_modulesAtStart, std::string("qnres")), 1);
}

TEST(QNResourceDLL, LinkedLibraryStringsAreFoundThroughLoadString) {
    typ_String text;
    ASSERT_TRUE(typ_LoadString(text, 57601));
    EXPECT_EQ(text, "Open an existing project.\nOpen");
}

TEST_F(QNResourceDLLCopy, LoadAddsItsModuleAndUnloadRemovesIt) {
    ASSERT_EQ(CountLibraryModules(), 1);

    void* handle = dlopen(m_copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_EQ(CountLibraryModules(), 2);

    ASSERT_EQ(dlclose(handle), 0) << dlerror();
    EXPECT_EQ(CountLibraryModules(), 1);
    typ_String text;
    ASSERT_TRUE(typ_LoadString(text, 4240)); // the linked library still answers
    EXPECT_EQ(text, "Transparent");
}
