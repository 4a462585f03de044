#include "platform/res/module.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ResModule, ProgramModuleIsSearchedBeforeExtensionsLoadedEarlier) {
    auto extension = std::make_unique<res_Module>("ext", res_ModuleKind::Extension);
    const res_StringEntry extStrings[] = {{46, "from extension"}, {7, "only extension"}};
    extension->AddStrings(extStrings);
    res_Module program("prog", res_ModuleKind::Program);
    const res_StringEntry progStrings[] = {{46, "from program"}};
    program.AddStrings(progStrings);

    std::string text;
    ASSERT_TRUE(res_FindString(46, text));
    EXPECT_EQ(text, "from program");
    ASSERT_TRUE(res_FindString(7, text));
    EXPECT_EQ(text, "only extension");
    EXPECT_EQ(res_GetModuleNames(), (std::vector<std::string>{"prog", "ext"}));

    extension.reset();
    text = "kept";
    EXPECT_FALSE(res_FindString(7, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(res_GetModuleNames(), (std::vector<std::string>{"prog"}));
}
