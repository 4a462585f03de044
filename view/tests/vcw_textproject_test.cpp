// Text typed through the command controller into a story of the real text engine, in a real view
// over a project that is saved and opened again.
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/viewcontext.h"

#include "text/pub/edittarget.h"
#include "text/pub/storyobject.h"
#include "text/pub/textcommands.h"
#include "text/pub/textengine.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/tests/flt_testworld.h"

#include "core/aim/seam.h"
#include "core/flt/structuredstorage.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QN_ResourceDLL s_resourceDll;

// The base is constructed before the text engine is registered and destroyed after it is
// unregistered, so the engine is present for the whole body of a test.
class VcwTextProject : public flt_test::NativeFileTest {
protected:
    VcwTextProject() { pub_RegisterTextEngine(); }
    ~VcwTextProject() override { pub_UnregisterTextEngine(); }

    // Returns the first story of the document. The publishing container must already have a child,
    // since the current one is dereferenced without a check; the test inserts text before it calls
    // this.
    static IPubObject& Story(doc_DocDocument& document) {
        auto stories = prs_Resolve(document.GetPublishingContainer())->GetChildren();
        return *static_cast<pub_PublishingObject&>(*stories.GetCurrent().GetObject())
                    .GetPubObject();
    }
};

// Bold over the whole text of the story and its paragraph mark, read back as a tri-state.
std::int16_t BoldOf(IPubContent& content) {
    pub_TextRange whole;
    EXPECT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
    pub_AttributeValue bold;
    // MakeEmpty names the attribute to fetch, so it has to come before GetAttribute, which fills
    // the value in for the range.
    bold.MakeEmpty(pub_AttributeId::Bold);
    EXPECT_EQ(content.GetAttribute(whole, bold), pub_Ok);
    std::int16_t value = 0;
    bold.GetBold(value);
    return value;
}

} // namespace

TEST_F(VcwTextProject, TextMadeThroughTheControllerInARealViewSurvivesSaveAndReopen) {
    vcw_RegisterView();
    prs_ObjectProxy layer;
    auto document = doc_test::MakeEmptyProject(NativeFilter(), layer);
    vcw_OffscreenWindow window(800, 600);
    vcw_ViewContextImpl view(nullptr, &window, 1);
    ASSERT_TRUE(view.SetDocument(document.get()));
    view.SetScrollBounds({0, 0, 32767, 32767});
    // The viewport is 800 by 600, the size of the window, and lies inside the scroll bounds set
    // just before. A viewport outside those bounds would be refused.
    view.SetViewport({16000, 16000, 16800, 16600});
    doc_CommandController controller;
    // The link goes both ways: the controller is attached to the view, and the view is told of its
    // controller on the next line.
    controller.Attach(view);
    view.SetCommandController(&controller);

    ASSERT_TRUE(controller.InsertBodyText("Hello", "DejaVu Serif", 24, std::nullopt, false, false));
    ASSERT_EQ(view.GetSelection().GetCount(), 1);
    // This reference and the lambda below reach into the document, so neither may be used once the
    // document is reset further down.
    IPubContent& content = *Story(*document).GetContent();
    const auto text = [&content] {
        typ_String out;
        EXPECT_EQ(doc_GetContentText(content, out, false), pub_Ok);
        return out;
    };
    EXPECT_EQ(text(), "Hello");
    // The new site lies on the view's current page; its story lies on no page.
    pub_QNContextImpl context(&view);
    EXPECT_TRUE(context.IsSiteOnCurrentPage(view.GetSelection().GetEntries().front().handle));
    EXPECT_FALSE(context.IsSiteOnCurrentPage(
        prs_Resolve(document->GetPublishingContainer())->GetChildren().GetCurrent()));
    // Typing happens in this mode, and it is left again before the property is set on the
    // selection. The typed text lands in front of "Hello", so the insertion point starts at the
    // beginning of the story.
    ASSERT_TRUE(controller.SetPubMode(1));
    ASSERT_TRUE(controller.TypeText("Hi "));
    EXPECT_EQ(text(), "Hi Hello");
    // One Undo takes back the three characters of "Hi " together.
    controller.Undo();
    EXPECT_EQ(text(), "Hello");
    controller.Redo();
    EXPECT_EQ(text(), "Hi Hello");
    ASSERT_TRUE(controller.SetPubMode(0));

    // The starting value is kept rather than assumed to be off, because Undo has to bring back
    // exactly this tri-state.
    const std::int16_t plain = BoldOf(content);
    ASSERT_NE(plain, pub_TriOn);
    ASSERT_TRUE(controller.SetPropertyForSelection(0, xtp_Property("bold", xtp_Quantity(true))));
    EXPECT_EQ(BoldOf(content), pub_TriOn);
    controller.Undo();
    EXPECT_EQ(BoldOf(content), plain);
    controller.Redo();
    EXPECT_EQ(BoldOf(content), pub_TriOn);

    const typ_String path = PathOf("typed.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    // The view was given a raw pointer to the document, so it lets go before the document is
    // destroyed.
    view.SetDocument(nullptr);
    document.reset();
    auto reopened = NativeFilter().Open(path, kFltModeWrite, nullptr, false);
    ASSERT_TRUE(reopened);
    IPubContent& again = *Story(*reopened).GetContent();
    typ_String reread;
    ASSERT_EQ(doc_GetContentText(again, reread, false), pub_Ok);
    EXPECT_EQ(reread, "Hi Hello");
    EXPECT_EQ(BoldOf(again), pub_TriOn);
    // A new range is fetched from the reopened content; the checks from here on compare against
    // the font and size first passed to InsertBodyText.
    pub_TextRange whole;
    ASSERT_EQ(again.GetRange(whole, pub_RangeWhole), pub_Ok);
    pub_AttributeValue font, size;
    font.MakeEmpty(pub_AttributeId::FontName);
    size.MakeEmpty(pub_AttributeId::FontSize);
    ASSERT_EQ(again.GetAttribute(whole, font), pub_Ok);
    ASSERT_EQ(again.GetAttribute(whole, size), pub_Ok);
    std::u16string face;
    float points = 0.0f;
    EXPECT_TRUE(font.GetFontName(face));
    EXPECT_EQ(face, u"DejaVu Serif");
    EXPECT_TRUE(size.GetFontSize(points));
    EXPECT_FLOAT_EQ(points, 24.0f);

    // Without the text engine's factory the text entry points fail as they did before it.
    ASSERT_TRUE(view.SetDocument(reopened.get()));
    controller.Attach(view);
    const aim_SeamGuard noTextEngine(pub_TextCommandFactory::Install, nullptr);
    EXPECT_FALSE(controller.TypeText("x"));
    EXPECT_FALSE(controller.InsertBodyText("x", "", 0, std::nullopt, false, false));
    // The reopened document is declared after the view and so is destroyed before it; the view
    // must drop its pointer first.
    view.SetDocument(nullptr);
}
