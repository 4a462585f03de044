// Flows three formatted paragraphs through two linked frames of different widths and draws both
// frames through the presentation onto an image, text_flow.png beside the test program, for a
// person to look at.
#include "text/pub/presentation.h"

#include "text/pub/qnproxy.h"
#include "text/pub/rectlayout.h"
#include "text/pub/sitelist.h"
#include "text/pub/tomcontent.h"

#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The image just holds both frames at kScale: the second ends at (38000 + 18000) * 0.02 = 1120
// pixels across and (5000 + 40000) * 0.02 = 900 pixels down. A larger or moved frame needs a
// larger image.
constexpr int kWidth = 1150;
constexpr int kHeight = 920;
constexpr double kScale = 0.02; // pixels per document unit (10000 per inch)

// left and top place the frame in the drawing only; the layout is given just the width and height.
struct Frame {
    const char* id;
    float left, top, width, height; // document units on the page
};

// A value for the characters from start up to, but not including, end.
struct Format {
    std::int32_t start, end;
    pub_AttributeValue value;
};

// The setter's parameter type picks one of the three overloads, so a value can be built in place
// inside a table entry.
pub_AttributeValue Value(bool (pub_AttributeValue::*set)(float), float v) {
    pub_AttributeValue value;
    (value.*set)(v);
    return value;
}

pub_AttributeValue Value(bool (pub_AttributeValue::*set)(std::int16_t), std::int16_t v) {
    pub_AttributeValue value;
    (value.*set)(v);
    return value;
}

pub_AttributeValue Value(bool (pub_AttributeValue::*set)(std::int32_t), std::int32_t v) {
    pub_AttributeValue value;
    (value.*set)(v);
    return value;
}

// Dark pixels in the rectangle, in pixels.
int DarkPixels(const gfx_CairoDevice& device, int left, int top, int right, int bottom) {
    // Only the red channel is read, and only every second pixel in each direction, so the count is
    // roughly a quarter of the dark pixels. The frame outline has red 120, under the limit of 128,
    // so a caller must keep its rectangle clear of the outline.
    int dark = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2)
            if (device.GetPixel(x, y).r < 128)
                ++dark;
    return dark;
}

} // namespace

TEST(PubPresentationImage, FlowsParagraphsThroughTwoFrames) {
    const std::u16string first = u"A left aligned paragraph starts the story, with a bold word "
                                 u"and an italic one among the plain words.\r";
    const std::u16string second = u"This centred paragraph is larger and names λόγος, a Greek "
                                  u"word.\r";
    const std::u16string third = u"The justified paragraph fills every line to both edges of the "
                                 u"frame, except its last line, which keeps to the left as it "
                                 u"should.";
    pub_TOMContent content;
    ASSERT_EQ(content.Init(), pub_Ok);
    pub_TextRange at;
    ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.InsertPlainText(at, first + second + third, state), pub_Ok);
    pub_TextRange whole;
    // Taken after the insertion, so that its end covers the new text.
    ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
    pub_AttributeValue face;
    ASSERT_TRUE(face.SetFontName(u"DejaVu Sans"));

    // Each \r counts with the paragraph it ends, so p1 and p2 are the offsets where the second and
    // third paragraphs begin.
    const auto p1 = static_cast<std::int32_t>(first.size());
    const auto p2 = p1 + static_cast<std::int32_t>(second.size());
    const auto find = [&](const std::u16string& word) {
        return static_cast<std::int32_t>((first + second + third).find(word));
    };
    // Applied from top to bottom, so a later entry overrides an earlier one on the same text: the
    // second paragraph gets 14 points with the rest, then 20. The alignment numbers follow what
    // each paragraph says of itself: 4 left, 1 centred, 3 justified.
    const Format formats[] = {
        {0, whole.GetEnd(), face},
        {0, whole.GetEnd(), Value(&pub_AttributeValue::SetFontSize, 14.0f)},
        {0, p1, Value(&pub_AttributeValue::SetAlignment, 4)},
        {p1, p2, Value(&pub_AttributeValue::SetAlignment, 1)},
        {p2, whole.GetEnd(), Value(&pub_AttributeValue::SetAlignment, 3)},
        {find(u"bold"), find(u"bold") + 4, Value(&pub_AttributeValue::SetBold, pub_TriOn)},
        {find(u"italic"), find(u"italic") + 6, Value(&pub_AttributeValue::SetItalic, pub_TriOn)},
        {p1, p2, Value(&pub_AttributeValue::SetFontSize, 20.0f)},
    };
    for (const Format& f : formats) {
        pub_TextRange range = whole;
        // Narrowing from the whole story, start first and then end, keeps the start from passing
        // the end at either step.
        range.SetStart(f.start);
        range.SetEnd(f.end);
        ASSERT_EQ(content.SetAttribute(range, f.value, state), pub_Ok) << f.start;
    }

    pub_QNProxy proxy;
    pub_SiteList sites(proxy);
    const Frame frames[] = {
        {"00000000-0000-0000-0000-0000000000a1", 5000, 5000, 30000, 19000},
        {"00000000-0000-0000-0000-0000000000a2", 38000, 5000, 18000, 40000},
    };
    for (const Frame& frame : frames) {
        pub_SiteRecord& record = sites.GetSites().emplace_back();
        record.site = pub_SiteHandle(typ_GUID(frame.id), nullptr);
        pub_AttributeValue vertical, spacing, margin;
        ASSERT_TRUE(vertical.SetVerticalAlignment(2));
        ASSERT_TRUE(spacing.SetLineSpacing({6, 0}));
        pub_LayoutRegion region;
        record.frameAttributes = {vertical, spacing};
        // 700 units on each side come to 14 pixels in the image.
        for (const pub_AttributeId id : {pub_AttributeId::LeftMargin, pub_AttributeId::RightMargin,
                                         pub_AttributeId::TopMargin, pub_AttributeId::BottomMargin})
            record.frameAttributes.emplace_back().SetFloat(id, 700.0f);
        // The shape starts at 0, 0 because layout works in the frame's own coordinates; the matrix
        // below adds the place on the page.
        region.shape = pub_MakeLineShape(record.site, {0, 0, frame.width, frame.height});
        region.id = pub_NextRegionId();
        record.regions.push_back(region);
    }
    pub_LayoutManager layout(proxy, std::make_unique<pub_RectLayoutAlgorithm>());
    // Declared after the objects it works on, so that it is destroyed before them.
    pub_Presentation presentation(proxy, content, layout, sites);
    (void)presentation.RelayoutAll();

    auto device = gfx_CairoDevice::CreateImage(kWidth, kHeight);
    rta_rtGdiPlus gdiplus(device.get());
    // Fill and pen are both white, so the background adds nothing to the count of dark pixels.
    gdiplus.SetFillColor({255, 255, 255, 255});
    gdiplus.SetPenColor({255, 255, 255, 255});
    gdiplus.RectangleI({0, 0, kWidth, kHeight});
    rta_rtTransform placed(&gdiplus);
    for (std::size_t i = 0; i < 2; ++i) {
        const Frame& frame = frames[i];
        mat_Matrix2d matrix;
        matrix.SetScale(kScale, kScale);
        // The translation is given in pixels, hence the product with kScale: the first frame's
        // corner lands at (100, 100) and the frame covers 600 by 380 pixels.
        matrix.SetTranslation(frame.left * kScale, frame.top * kScale);
        placed.PushTransform(&matrix);
        placed.SetPenColor({120, 120, 200, 255});
        // A transparent fill leaves just the outline.
        placed.SetFillColor({0, 0, 0, 0});
        placed.Rectangle({0, 0, frame.width, frame.height});
        pub_QNRenderer renderer(placed, proxy, sites.GetSites()[i].site);
        EXPECT_EQ(presentation.RenderSite(renderer, {sites.GetSites()[i].regions[0].shape}),
                  pub_Ok);
        // Balances the push, so the next frame's matrix does not build on this one.
        placed.PopTransform();
        // Text was drawn inside the frame.
        const auto px = [](float units) { return static_cast<int>(units * kScale); };
        // The inset of 2 pixels leaves out the outline. For the first frame the strip runs from
        // 102 to 698 across and from 102 to 160 down, where its first lines stand.
        EXPECT_GT(DarkPixels(*device, px(frame.left) + 2, px(frame.top) + 2,
                             px(frame.left + frame.width) - 2, px(frame.top) + 60),
                  20)
            << i;
    }
    pub_TextRange shown;
    ASSERT_EQ(presentation.GetSiteRange(sites.GetSites()[1].site, shown), pub_Ok);
    // A start above 0 shows that text flowed over from the first frame; an end equal to the
    // story's shows that nothing was left without a place.
    EXPECT_GT(shown.GetStart(), 0);
    EXPECT_EQ(shown.GetEnd(), whole.GetEnd());
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(device->WritePng((folder / "text_flow.png").string()));
}
