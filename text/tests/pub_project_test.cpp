// Stories of the real text engine in projects: saved and reopened through the native filter,
// read by an independent compound-file reader, merged into new frames, and drawn with the
// frame highlight onto text_project.png beside the test program.
#include "text/pub/storyobject.h"

#include "text/pub/edittarget.h"
#include "text/pub/textcommands.h"
#include "text/pub/textengine.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/treehelpers.h"
#include "document/tests/flt_testworld.h"

#include "core/aim/seam.h"
#include "core/flt/structuredstorage.h"
#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"
#include "resources/resourcedll.h"
#include "testdata/olefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Not used by name: it exists for the whole run of the program, from before the first test.
const QN_ResourceDLL s_resourceDll;

// Two linked frames on one page showing one story: "Bold" in bold, then text at 20 points and
// "Ωé".
class PubProject : public flt_test::NativeFileTest {
protected:
    // The engine is registered before a test body creates any text object and unregistered when
    // the fixture goes away.
    PubProject() { pub_RegisterTextEngine(); }
    ~PubProject() override { pub_UnregisterTextEngine(); }

    std::unique_ptr<doc_DocDocument> Make() {
        prs_ObjectProxy layer;
        auto document = doc_test::MakeEmptyProject(NativeFilter(), layer);
        auto& doc = *document;
        // Empty on the first pass and shared by both, so the second frame is linked to the story
        // of the first. It is dereferenced after the loop, so linking must have filled it by then.
        prs_ObjectProxy story;
        for (int i = 0; i < 2; ++i) {
            const auto frame = doc.CreateObject(guid_PubFrameType);
            const auto site = tpl_CreateSite(doc, layer, frame, -1);
            // The frames start at 0 and 40000 and are 30000 wide, which leaves a gap of 10000.
            // Their heights are 6000 and 14000.
            prs_SetLongByProxy(site, pk_xpos, 40000 * i);
            prs_SetLongByProxy(site, "width", 30000);
            prs_SetLongByProxy(site, "height", 6000 + 8000 * i);
            doc_LinkTextFrame(doc, nullptr, frame, story, false, static_cast<std::int16_t>(i));
        }
        // Called once both frames are linked and before the content is fetched.
        static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
        IPubContent& content = *Story(doc).GetContent();
        pub_TextRange at;
        EXPECT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        EXPECT_EQ(content.InsertPlainText(at,
                                          u"Bold words start the story, then larger words "
                                          u"follow it into the second frame: Ωé",
                                          state),
                  pub_Ok);
        return document;
    }

    // Takes the child on which a new iteration of the publishing container stands, without
    // stepping on; Make creates one story.
    static IPubObject& Story(doc_DocDocument& document) {
        auto stories = prs_Resolve(document.GetPublishingContainer())->GetChildren();
        return *static_cast<pub_PublishingObject&>(*stories.GetCurrent().GetObject())
                    .GetPubObject();
    }
    static std::vector<prs_ObjectProxy> Sites(doc_DocDocument& document) {
        // Follows the story's own list of sites, so index 0 is its first frame.
        std::vector<prs_ObjectProxy> sites;
        for (const auto& record :
             static_cast<pub_PubObject&>(Story(document)).GetSites().GetSites())
            sites.push_back(record.site);
        return sites;
    }
    static std::vector<std::pair<std::int32_t, std::int32_t>> Runs(doc_DocDocument& document) {
        auto& presentation = static_cast<pub_Presentation&>(*Story(document).GetPresentation());
        // Lays out first, so that the offsets reflect the present text and formatting even if
        // nothing has been drawn.
        presentation.RelayoutAll();
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;
        for (const pub_RunList& list : presentation.GetRunLists())
            for (const auto& run : list.runs)
                runs.emplace_back(run->GetRange().GetStart(), run->GetRange().GetEnd());
        return runs;
    }
};

void Format(IPubContent& content, std::int32_t start, std::int32_t end,
            const pub_AttributeValue& value) {
    pub_TextRange range;
    ASSERT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
    // The range starts out empty at the beginning of the story, so the end moves first; moving the
    // start first would take it past the end.
    range.SetEnd(end);
    range.SetStart(start);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.SetAttribute(range, value, state), pub_Ok);
}

TEST_F(PubProject, AStoryInTwoFramesSurvivesSaveAndReopen) {
    auto document = Make();
    IPubContent& content = *Story(*document).GetContent();
    pub_AttributeValue face, bold, large;
    ASSERT_TRUE(face.SetFontName(u"DejaVu Sans"));
    ASSERT_TRUE(bold.SetBold(pub_TriOn));
    ASSERT_TRUE(large.SetFontSize(20.0f));
    // The inserted text has 81 characters, so 90 lies past them all. The bold range covers "Bold",
    // and offset 28 is the first letter of "then".
    Format(content, 0, 90, face);
    Format(content, 0, 4, bold);
    Format(content, 28, 90, large);
    typ_String rich;
    // Taken before saving, as are the runs and the text of each frame; these copies are what the
    // reopened project is compared with.
    ASSERT_EQ(doc_GetContentText(content, rich, true), pub_Ok);
    const auto runs = Runs(*document);
    ASSERT_GT(runs.size(), 2u);
    typ_String shown[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(doc_GetRangeText(content, *Story(*document).GetPresentation(),
                                   Sites(*document)[i], shown[i], false),
                  pub_Ok);
    EXPECT_FALSE(shown[1].empty());
    EXPECT_EQ(shown[1].back(), '\xE9'); // "é", without the final paragraph mark

    const typ_String path = PathOf("story.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    // Closes the project before it is opened again, so that what follows can come only from the
    // file. content refers into the closed document and must not be used after this.
    document.reset();
    auto reopened = NativeFilter().Open(path, kFltModeWrite, nullptr, false);
    ASSERT_TRUE(reopened);
    typ_String again;
    ASSERT_EQ(doc_GetContentText(*Story(*reopened).GetContent(), again, true), pub_Ok);
    EXPECT_EQ(again, rich);
    // Guards the indexing in the loop below.
    ASSERT_EQ(Sites(*reopened).size(), 2u);
    // Equal runs mean that fonts and sizes came back too, for otherwise the lines would break
    // elsewhere.
    EXPECT_EQ(Runs(*reopened), runs);
    for (int i = 0; i < 2; ++i) {
        typ_String text;
        ASSERT_EQ(doc_GetRangeText(*Story(*reopened).GetContent(),
                                   *Story(*reopened).GetPresentation(), Sites(*reopened)[i], text,
                                   false),
                  pub_Ok);
        EXPECT_EQ(text, shown[i]) << i;
    }

    // Another reader finds the story's stream ending in the stored text: UTF-16 RTF.
    const auto streams = testdata::ReadWithOlefile(path);
    // Searched for as raw bytes, two for each of the 5 characters, in the machine's little-endian
    // order.
    const std::u16string rtf = u"{\\rtf";
    const auto* rtfBytes = reinterpret_cast<const std::uint8_t*>(rtf.data());
    // A stream matches if it contains the opening and its last two bytes are "}" and 0, the
    // closing brace in little-endian UTF-16. The size check comes before the bytes at the end are
    // read.
    const bool found = std::ranges::any_of(streams, [&](const auto& stream) {
        const auto& bytes = stream.second;
        return std::search(bytes.begin(), bytes.end(), rtfBytes, rtfBytes + 2 * rtf.size()) !=
                   bytes.end() &&
               bytes.size() > 2 && bytes[bytes.size() - 2] == '}' && bytes.back() == 0;
    });
    EXPECT_TRUE(found);

    // Drawn with the highlight, for a person to look at.
    auto device = gfx_CairoDevice::CreateImage(1600, 500);
    rta_rtGdiPlus gdiplus(device.get());
    gdiplus.SetFillColor({255, 255, 255, 255});
    gdiplus.SetPenColor({255, 255, 255, 255});
    gdiplus.RectangleI({0, 0, 1600, 500});
    rta_rtTransform placed(&gdiplus);
    for (int i = 0; i < 2; ++i) {
        mat_Matrix2d matrix;
        // At this scale each frame is 600 pixels wide, and they are 120 and 280 high. They start
        // at 50 and 850 across, so both fit the image.
        matrix.SetScale(0.02, 0.02);
        matrix.SetTranslation(50 + 800 * i, 50);
        placed.PushTransform(&matrix);
        Story(*reopened).RenderSite(Sites(*reopened)[i], placed, true);
        placed.PopTransform();
    }
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(device->WritePng((folder / "text_project.png").string()));
}

TEST_F(PubProject, AMergedFrameGetsANewStoryWithTheRichText) {
    auto document = Make();
    auto& doc = *document;
    const auto settings = tpl_GetRootChild(doc, tpl_RootChildKind::Settings);
    prs_ObjectProxy face, layer;
    tpl_Templates::AddCanvas(doc, settings, &face, &layer);
    // A site without an object in it, used as the pattern for the merged one.
    const auto model = tpl_CreateSite(doc, layer, prs_ObjectProxy(), -1);
    // An unusual width, so that finding it on the new site shows it was taken from the model.
    prs_SetLongByProxy(model, "width", 12345);
    const auto frame = doc.CreateObject(guid_PubFrameType);
    ASSERT_TRUE(tpl_Templates::PlaceMergeItem(&doc, layer, model, frame, guid_PubFrameType,
                                              "{\\rtf1 merged {\\b text}}", true));
    // Without a model site the call is refused. It runs before the new site is looked up, so a
    // site it added would be taken for the layer's last.
    EXPECT_FALSE(tpl_Templates::PlaceMergeItem(&doc, layer, prs_ObjectProxy(), frame,
                                               guid_PubFrameType, "x", true));
    // The new site is the layer's last; its frame shows a story of its own.
    auto children = prs_GetChildHandles(layer);
    const auto site = children.back();
    std::int32_t width = 0;
    ASSERT_TRUE(prs_GetLongByProxy(site, "width", width));
    EXPECT_EQ(width, 12345);
    const auto placedFrame = prs_GetChildAt(site, 0);
    IPubContent* content = doc_GetFrameContent(placedFrame);
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content, Story(doc).GetContent());
    typ_String text;
    ASSERT_EQ(doc_GetContentText(*content, text, false), pub_Ok);
    // The RTF control words are gone, and the final paragraph mark is not part of the text.
    EXPECT_EQ(text, "merged text");
    pub_AttributeValue bold;
    // Names the attribute to be read; GetAttribute then fills in its value.
    bold.MakeEmpty(pub_AttributeId::Bold);
    pub_TextRange word;
    ASSERT_EQ(content->GetRange(word, pub_RangeStart), pub_Ok);
    // Covers the first letter of "text", as "merged " takes offsets 0 to 6. The end is set first
    // because the range starts out empty at 0.
    word.SetEnd(8);
    word.SetStart(7);
    ASSERT_EQ(content->GetAttribute(word, bold), pub_Ok);
    std::int16_t value = 0;
    ASSERT_TRUE(bold.GetBold(value));
    EXPECT_EQ(value, pub_TriOn);
}

} // namespace
