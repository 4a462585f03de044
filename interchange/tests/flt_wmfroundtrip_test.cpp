// A converted metafile saved in a project through the native filter and opened again.
#include "interchange/flt/wmfconverter.h"

#include "core/flt/structuredstorage.h"
#include "document/tests/flt_testworld.h"
#include "interchange/wmf/file.h"
#include "testdata/metafile/writer.h"

#include <gtest/gtest.h>

namespace {

using flt_test::NativeFileTest;

class FltWmfRoundTrip : public NativeFileTest {};

TEST_F(FltWmfRoundTrip, ConvertedGraphicKeepsItsElementsAndColourTable) {
    // A red rectangle outlined in blue and a blue line: two colours.
    const testdata::Bytes bytes = testdata::WriteEmf(
        {testdata::EmfRecord(38, {1, 0, 1, 0, 0xFF0000}), testdata::EmfRecord(39, {2, 0, 0x0000FF, 0}),
         testdata::EmfRecord(37, {1}), testdata::EmfRecord(37, {2}),
         testdata::EmfRecord(43, {0, 0, 50, 50}), testdata::EmfRecord(54, {100, 100})},
        {.handles = 3});
    wmf_File file;
    ASSERT_TRUE(file.OpenMemory(bytes.data(), bytes.size()));
    auto document = flt_test::MakeProject(NativeFilter(), 1, 0);
    const auto handle = document->CreateObject(guid_GraphicType);
    auto& graphic = static_cast<rep_GraphicObject&>(*handle.GetObject());
    ASSERT_EQ(flt_WMFConverter().Convert(&file, graphic), flt_WMFResult::Converted);
    // Only the two drawing records make elements; the create and select records just set the
    // colours they draw with.
    ASSERT_EQ(graphic.GetElementCount(), 2);
    ASSERT_NE(graphic.GetRasterData(), nullptr);
    EXPECT_EQ(graphic.GetRasterData()->size(), 2u);
    // Placed on the first layer of the page.
    auto canvas = document->GetSettingsObject().GetObject()->GetChildren();
    // Each step takes the current entry of a fresh child list, going from the settings object to
    // the canvas, the face and then the layer.
    auto face = canvas.GetCurrent().GetObject()->GetChildren();
    const auto layer = face.GetCurrent().GetObject()->GetChildren().GetCurrent();
    tpl_CreateSite(*document, layer, handle, -1);
    // The description, the id and the path are taken while the first document still exists. After
    // the reset the comparison rests on these values and on the saved file alone.
    const std::string before = flt_test::Describe(graphic);
    const typ_GUID id = handle.GetGUID();
    const typ_String path = PathOf("converted.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    document.reset();

    const auto reopened = NativeFilter().Open(path, kFltModeWrite, nullptr, false);
    ASSERT_NE(reopened, nullptr);
    const auto object = prs_Resolve(reopened->FindObjectById(id.GetString()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(flt_test::Describe(*object), before);
}

} // namespace
