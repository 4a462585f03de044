/*
 * Writes a sample catalogue to a temporary file, opens it as a resource file and checks that
 * looking up a type and an id gives an object of the matching class with its fields filled in.
 * Graphics are checked for width, height and state and the grob for its name, while the Jpeg, Png
 * and layout entries are checked for their class alone.
 */
#include "core/grf/graphicresource.h"

#include "core/lrf/layoutresource.h"
#include "core/mrf/resourcefile.h"

#include "testdata/mrf/catalogue.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

using namespace testdata;

TEST(GrfGraphicResource, RecordsCarryTheirTypeFields) {
    // The types are registered before the file is opened, so that the lookups can yield the
    // classes the casts below expect.
    mrf_RegisterResourceTypes();
    grf_RegisterResourceTypes();
    const lrf_Initialize layouts;
    const TempFolder folder;
    const std::string path = folder.File("catalogue.mrf");
    WriteBytes(path, WriteMrfVersion2(MrfSampleCatalogue()));
    mrf_ResourceFile file(path);

    struct Case {
        const char* id;
        std::int32_t width;
        std::int32_t height;
    };
    // The last width, -32768, is the lowest signed 16-bit value and must keep its sign when read
    // as a 32-bit number.
    constexpr Case kGraphics[] = {
        {kMrfGraphicA, 640, 480}, {kMrfGraphicB, 12, 34}, {kMrfGraphicWide, -32768, 1}};
    for (const auto& c : kGraphics) {
        SCOPED_TRACE(c.id);
        auto* graphic = dynamic_cast<grf_GraphicObject*>(
            file.FindResource(rep_GetGraphicResourceTypeId(), c.id));
        ASSERT_NE(graphic, nullptr);
        std::int32_t width = 0;
        std::int32_t height = 0;
        EXPECT_TRUE(graphic->GetLong("Width", width));
        EXPECT_TRUE(graphic->GetLong("Height", height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(graphic->GetState(), 0);
    }

    auto* grob =
        dynamic_cast<grf_Grob*>(file.FindResource(grf_GrobResourceTypeGuid(), kMrfGrobLast));
    ASSERT_NE(grob, nullptr);
    typ_String name;
    EXPECT_TRUE(grob->GetString("Name", name));
    EXPECT_EQ(name, "The grob that stands last");
    EXPECT_FALSE(grob->IsSorted());

    EXPECT_NE(dynamic_cast<grf_Jpeg*>(file.FindResource(grf_JpegResourceTypeGuid(), kMrfJpegPhoto)),
              nullptr);
    EXPECT_NE(dynamic_cast<grf_Png*>(file.FindResource(grf_PngResourceTypeGuid(), kMrfPngIcon)),
              nullptr);
    EXPECT_NE(dynamic_cast<lrf_LayoutResource*>(
                  file.FindResource(lrf_LayoutResourceTypeGuid(), kMrfLayoutCard)),
              nullptr);
    // The lookups above used the library's type ids, and these checks tie two of them to the
    // constants of the sample catalogue.
    EXPECT_EQ(rep_GetGraphicResourceTypeId(), kMrfGraphicType);
    EXPECT_EQ(lrf_LayoutResourceTypeGuid(), kMrfLayoutType);
}
