/*
 * Checks how resources are looked up across the modules alive at the moment. Constructing a
 * res_Module makes it searchable and destroying it takes it out again, while the free res_Find
 * functions go through the program module first and then the extensions. Both tests build the
 * extension first, so that order of creation cannot explain the result.
 */
#include "platform/res/module.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ResModule, ProgramModuleIsSearchedBeforeExtensionsLoadedEarlier) {
    // Held by pointer so that the test can destroy it while the program module lives on.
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
    // A failed lookup must leave the caller's string untouched.
    EXPECT_FALSE(res_FindString(7, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(res_GetModuleNames(), (std::vector<std::string>{"prog"}));
}

TEST(ResModule, EachKindIsFoundByItsOwnIdsAlongTheChain) {
    auto extension = std::make_unique<res_Module>("ext", res_ModuleKind::Extension);
    const res_Menu extMenu{{res_MenuItem{res_MenuItem::Kind::Command, 5, "ext", false, {}}}};
    extension->AddMenu(92, extMenu);
    extension->AddIcon(92, res_IconGroup{{res_Image{16, 16, 4, {1}}}});
    extension->AddBitmap("SHAPE_01U", res_Image{22, 22, 8, {2}});
    extension->AddCursor(20002, res_Cursor{{res_CursorImage{res_Image{32, 32, 1, {3}}, 14, 15}}});
    res_Module program("prog", res_ModuleKind::Program);
    const res_Menu progMenu{{res_MenuItem{res_MenuItem::Kind::Separator, 0, {}, false, {}}}};
    program.AddMenu(92, progMenu);
    program.AddAccelerators(92, {res_Accelerator{res_Key::N, res_kCtrl, 57600}});

    ASSERT_NE(res_FindMenu(92), nullptr);
    // Both modules have a menu 92 and the program's wins. Icon 92 still comes from the extension,
    // since the search for one kind is not stopped by another kind under the same id.
    EXPECT_EQ(*res_FindMenu(92), progMenu);
    ASSERT_NE(res_FindIcon(92), nullptr);
    EXPECT_EQ(res_FindIcon(92)->images.front().depth, 4);
    ASSERT_NE(res_FindAccelerators(92), nullptr);
    EXPECT_EQ(res_FindAccelerators(92)->front().command, 57600u);
    ASSERT_NE(res_FindBitmap("SHAPE_01U"), nullptr);
    // The bitmap was added by name, so no number finds it.
    EXPECT_EQ(res_FindBitmap(92), nullptr);
    ASSERT_NE(res_FindCursor(20002), nullptr);
    EXPECT_EQ(res_FindCursor(20002)->images.front().hotX, 14);
    EXPECT_EQ(res_FindToolbar(92), nullptr);
    EXPECT_EQ(res_FindDialog(92), nullptr);
    EXPECT_EQ(res_FindAnimatedCursor(92), nullptr);

    extension.reset();
    EXPECT_EQ(res_FindIcon(92), nullptr);
    EXPECT_EQ(res_FindBitmap("SHAPE_01U"), nullptr);
    EXPECT_EQ(*res_FindMenu(92), progMenu);
}
