/*
 * Runs the undoable text commands, the caret and the format queries of a view against stories laid
 * out by the real text engine. The commands come from a shared factory, find their text through
 * the view's selection and mostly run through a controller that undoes and redoes them. One
 * fixture holds a single selected frame, a second puts two short frames behind it to see text flow
 * on, and a third links, breaks and creates whole chains. Tests then read text, formats and frame
 * order back from the story. The engine has to be registered before a story is created.
 */
#include "text/pub/editcommands.h"

#include "text/pub/caret.h"

#include "text/pub/storyobject.h"
#include "text/pub/textengine.h"
#include "text/pub/textformatquery.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/treehelpers.h"
#include "document/tests/doc_commandfixture.h"
#include "document/tests/doc_testdoubles.h"
#include "view/vcw/caretwindow.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontextinterface.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

namespace {

// The caret of a window, as the window would show it.
class CaretWindow : public vcw_CaretWindow {
public:
    // A new caret starts hidden, so it becomes visible only through a separate call to show it.
    bool CreateCaret(const vcw_CaretBitmap&) override {
        created = true;
        visible = false;
        return true;
    }
    // Ignored while there is no caret, so a position is recorded only for one that exists.
    void MoveCaret(gfx_Point at) override {
        if (created)
            position = at;
    }
    // Showing without a caret has no effect, which keeps the rule that a visible caret is also a
    // created one.
    void ShowCaret() override { visible = created; }
    void HideCaret() override { visible = false; }
    void DestroyCaret() override { created = visible = false; }

    bool created = false;
    bool visible = false;
    gfx_Point position;
};

// A view over the test document that counts its redraw locks, records what it repaints and maps
// page units to pixels at 1/1000 in a viewport of 400 x 300 pixels.
class EditingView : public doc_test::BlankView {
public:
    explicit EditingView(doc_DocDocument& document, vcw_CaretWindow* window = nullptr)
        : m_document(document), m_window(window), m_selection(this) {
        m_scale.SetIdentity();
        // A page position of 10000 becomes pixel 10; the expected pixel values in the tests below
        // follow from this factor.
        m_scale.SetScale(0.001, 0.001);
    }
    doc_DocDocument* GetDocument() const override { return &m_document; }
    vcw_Selection& GetSelection() override { return m_selection; }
    vcw_CaretWindow* GetWindow() const override { return m_window; }
    // Null until a controller is set; the fixture sets it after attaching the controller to this
    // view.
    doc_CommandController* GetCommandController() const override { return m_controller; }
    void SetCommandController(doc_CommandController* controller) { m_controller = controller; }
    const doc_RectF& GetViewport() const override { return m_viewport; }
    // Locking adds one and unlocking takes one off, so 0 after a command means that its locks were
    // balanced.
    void LockRedraw(bool unlock, bool) override { depth += unlock ? -1 : 1; }
    // A null rectangle is recorded as four times -1, which keeps it apart from the rectangles the
    // tests expect.
    void InvalidateWorldRect(const doc_RectF* rect, bool) override {
        repainted.push_back(rect ? *rect : doc_RectF{-1.0f, -1.0f, -1.0f, -1.0f});
    }
    const mat_Matrix2d* GetWorldToViewMatrix() const override { return &m_scale; }

    int depth = 0;
    std::vector<doc_RectF> repainted;

private:
    doc_DocDocument& m_document;
    vcw_CaretWindow* m_window; // not owned; null for none
    vcw_Selection m_selection;
    doc_CommandController* m_controller = nullptr;
    doc_RectF m_viewport{0.0f, 0.0f, 400.0f, 300.0f};
    mat_Matrix2d m_scale;
};

// One selected text frame showing a story of the real text engine, and a command controller.
class TextCommands : public ::testing::Test {
protected:
    // The order matters: the engine is registered before the story is created, so that the story
    // gets the engine's class, and the frame is sized and linked before the story is notified. The
    // controller comes last, when the view has its selection.
    TextCommands() {
        pub_RegisterTextEngine();
        story = world.Add(world.container, guid_PubTextType);
        site = world.Add(world.container, guid_ItemType);
        const auto frame = world.Add(site, guid_PubFrameType);
        // At 1/1000 the frame measures 200 by 100 pixels, well within the viewport of 400 by 300.
        prs_SetLongByProxy(site, "width", 200000);
        prs_SetLongByProxy(site, "height", 100000);
        // The link call takes the handle by reference and may write to it, so it gets a copy and
        // the fixture's handle stays as it is.
        prs_ObjectProxy linked = story;
        doc_LinkTextFrame(world.document, nullptr, frame, linked, false, 0);
        Pub().NotifyPubObject();
        view.GetSelection().AddEntry({site, {}});
        controller.Attach(view);
        view.SetCommandController(&controller);
    }
    ~TextCommands() override { pub_UnregisterTextEngine(); }

    pub_PublishingObject& Pub() { return static_cast<pub_PublishingObject&>(*story.GetObject()); }
    IPubContent& Content() { return *Pub().GetPubObject()->GetContent(); }
    // Returns the editor shared for this view and frame. The commands use the same one, so a
    // selection set here is the one they act on.
    pub_Editor& Editor() {
        pub_EditTarget target(site);
        return *pub_ViewEditors::Shared().Get(view, target);
    }

    // Inserts at the start and replaces nothing. A test that loads text repeatedly has to empty
    // the story in between.
    void Load(const std::u16string& text) {
        pub_TextRange at;
        ASSERT_EQ(Content().GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().InsertPlainText(at, text, state), pub_Ok);
    }
    // The result includes the final paragraph mark, so a story loaded with "xy" reads as "xy"
    // followed by a carriage return.
    std::u16string Text() {
        pub_TextRange whole;
        EXPECT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
        std::u16string text;
        EXPECT_EQ(Content().GetText(whole, text), pub_Ok);
        return text;
    }
    // Equal start and end place a caret; otherwise the characters from start up to but not
    // including end are selected.
    void Select(std::int32_t start, std::int32_t end) {
        pub_Span span{start, end};
        std::int32_t hint = 0;
        ASSERT_EQ(Editor().SetSelectionSpan(span, hint), pub_Ok);
    }
    void MakeBold(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        ASSERT_EQ(Content().GetRange(range, pub_RangeStart), pub_Ok);
        range.SetEnd(end);
        range.SetStart(start);
        pub_AttributeValue bold;
        bold.SetBold(1);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().SetAttribute(range, bold, state), pub_Ok);
    }
    // Reads a single character. The result is also 0 when the value comes back empty, so 0 means
    // "not known to be bold".
    std::int16_t BoldAt(std::int32_t position) {
        pub_TextRange range;
        EXPECT_EQ(Content().GetRange(range, pub_RangeStart), pub_Ok);
        range.SetEnd(position + 1);
        range.SetStart(position);
        pub_AttributeValue bold;
        bold.MakeEmpty(pub_AttributeId::Bold);
        EXPECT_EQ(Content().GetAttribute(range, bold), pub_Ok);
        std::int16_t value = 0;
        bold.GetBold(value);
        return value;
    }
    // A factory that returns no command counts as a failure here; otherwise the ownership passes
    // to the controller.
    bool Submit(pub_TextCommandFactory::CommandPtr command) {
        return command && controller.Submit(std::move(command));
    }
    pub_TextCommandFactory& Factory() { return *pub_TextCommandFactory::Get(); }

    // Members are destroyed from the last to the first: the controller goes before the view it is
    // attached to, and the view before the document it refers to.
    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world{resources};
    prs_ObjectProxy story;
    prs_ObjectProxy site;
    EditingView view{world.document};
    doc_CommandController controller;
};

TEST_F(TextCommands, RedoTypesAtTheSelectionOfTheFirstRun) {
    Load(u"xy");
    Select(1, 1);
    // Typed at the caret between x and y, which gives "xabcy" and the final mark.
    ASSERT_TRUE(Submit(Factory().MakeInsertText("Typing", "abc", view)));
    EXPECT_EQ(Text(), u"xabcy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
    Select(2, 2); // the user moves the caret before redoing
    // The caret now stands at 2, where typing would give "xyabc". The expected "xabcy" shows that
    // redo goes back to position 1, kept from the first run.
    controller.Redo();
    EXPECT_EQ(Text(), u"xabcy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
    EXPECT_EQ(view.depth, 0); // every change released its redraw lock
}

TEST_F(TextCommands, DeleteTakesTheCharacterAfterTheCaretAndUndoKeepsItsFormat) {
    Load(u"xyz");
    MakeBold(1, 2);
    // Taken from the z, which was not made bold. The check below makes sure that bold and plain
    // can be told apart here.
    const std::int16_t plain = BoldAt(2);
    ASSERT_NE(plain, 1);
    Select(1, 1);
    // With nothing selected, the command takes the character behind the caret at 1, the bold y.
    ASSERT_TRUE(Submit(Factory().MakeDeleteText("Delete Text", view)));
    EXPECT_EQ(Text(), u"xz\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xyz\r");
    // Putting back the letter alone is not enough: y must be bold again, and z must not have
    // picked up its format.
    EXPECT_EQ(BoldAt(1), 1);
    EXPECT_EQ(BoldAt(2), plain);
}

TEST_F(TextCommands, AViewWithoutOneSelectedTextFrameChangesNothing) {
    Load(u"xy");
    view.GetSelection().Clear();
    // The command is accepted although there is no frame to type into. Its undo must then also
    // leave the text alone, as no change was made.
    ASSERT_TRUE(Submit(Factory().MakeInsertText("Typing", "abc", view)));
    EXPECT_EQ(Text(), u"xy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
}

TEST_F(TextCommands, SetRichTextReplacesTheStoryAndUndoBringsTheOldTextBack) {
    Load(u"xyz");
    MakeBold(1, 2);
    // Kept as RTF, so that the comparison after undo covers the formats as well as the characters.
    typ_String before;
    ASSERT_EQ(doc_GetContentText(Content(), before, true), pub_Ok);
    ASSERT_TRUE(Submit(Factory().MakeSetRichText("Correct Spelling", view, world.document, story,
                                                 "{\\rtf1 new\\par}")));
    // The paragraph in the RTF becomes the story's final paragraph; no empty one is left behind
    // it.
    EXPECT_EQ(Text(), u"new\r");
    controller.Undo();
    typ_String after;
    ASSERT_EQ(doc_GetContentText(Content(), after, true), pub_Ok);
    EXPECT_EQ(after, before);
    EXPECT_EQ(BoldAt(1), 1);
    // A handle that is not a story changes nothing.
    ASSERT_TRUE(Submit(Factory().MakeSetRichText("Correct Spelling", view, world.document, site,
                                                 "{\\rtf1 new\\par}")));
    // The site is passed where a story is expected. The command is still accepted, and the text
    // stays as it was.
    EXPECT_EQ(Text(), u"xyz\r");
}

TEST_F(TextCommands, AttributesCoverTheFrameOrTheEditorsSelectionWhileEditedAsText) {
    struct Case {
        const char* name;
        std::int16_t placement; // low four bits 3: edited as text
        std::int16_t boldAfter[3];
    };
    // The selection is 1 to 2 in both cases. With placement 0 it is ignored and x, y and z all
    // turn bold; with 3 the frame is edited as text and only y does.
    const Case cases[] = {
        {"frame", 0, {1, 1, 1}},
        {"edited", 3, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"xyz");
        Select(1, 2);
        prs_SetShortByProxy(site, "placementtype", c.placement);
        const auto context = Factory().MakeContext(view.GetSelection());
        const auto frame = doc_GetFirstChild(site);
        // Not submitted to a controller: the test calls redo and undo on the command itself, the
        // first redo being its first run.
        auto change = Factory().MakeSetAttributes({xtp_Property("bold", xtp_Quantity(true))}, frame,
                                                  *context);
        ASSERT_TRUE(change);
        // Read before the change, as the value that undo has to restore for the three characters.
        const std::int16_t plain = BoldAt(0);
        change->Redo();
        for (std::int32_t at = 0; at < 3; ++at)
            EXPECT_EQ(BoldAt(at) == 1, c.boldAfter[at] == 1) << at;
        change->Undo();
        for (std::int32_t at = 0; at < 3; ++at)
            EXPECT_EQ(BoldAt(at), plain) << at;
        change->Redo(); // again, as redo does
        EXPECT_EQ(BoldAt(1), 1);
        change->Undo();
        // Empties the story, because the next case loads its text in front of whatever is still
        // there.
        pub_TextRange whole;
        ASSERT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().DeleteText(whole, state), pub_Ok);
    }
}

TEST_F(TextCommands, EnteringAndLeavingTextEditingMarksThePlacementAndWakesTheEditor) {
    Load(u"xy");
    // The low four bits hold 5 and the bit above them is set; the latter has to survive every
    // change of mode.
    prs_SetShortByProxy(site, "placementtype", 0x0015);
    struct Step {
        std::int16_t mode;
        std::int16_t placement;
        bool inactive;
    };
    // Mode 1 turns the low bits into 3, so 0x15 becomes 0x13, and entering again changes nothing.
    // Mode 0 clears them, which leaves 0x10 and an inactive editor.
    const Step steps[] = {{1, 0x0013, false}, {1, 0x0013, false}, {0, 0x0010, true}};
    for (const Step& step : steps) {
        ASSERT_TRUE(Submit(Factory().MakeSetMode(view, step.mode)));
        std::int16_t placement = 0;
        ASSERT_TRUE(prs_GetShortByProxy(site, "placementtype", placement));
        EXPECT_EQ(placement, step.placement) << step.mode;
        EXPECT_EQ(Editor().IsInactive(), step.inactive) << step.mode;
    }
    EXPECT_TRUE(controller.GetUndoNames().empty()); // nothing to take back
}

TEST_F(TextCommands, UnitsPerInchComeFromTheSettingsOrFallBackTo10000) {
    // Without a view there are no settings to ask, so the default applies.
    pub_QNContextImpl noView(nullptr);
    EXPECT_EQ(noView.GetUnitsPerInch(), 10000);
    pub_QNContextImpl context(&view);
    const auto settings = doc_GetFirstChild(world.document.GetRootObject());
    struct Case {
        std::int16_t stored; // 0: none stored
        std::int32_t expected;
    };
    // The order counts: the first case runs while nothing is stored yet. A positive 300 is taken
    // as it is, while -5 is no usable scale and gives the default.
    const Case cases[] = {{0, 10000}, {300, 300}, {-5, 10000}};
    for (const Case& c : cases) {
        if (c.stored != 0) {
            ASSERT_TRUE(prs_SetShortByProxy(settings, "documentunits", c.stored));
        }
        EXPECT_EQ(context.GetUnitsPerInch(), c.expected) << c.stored;
    }
}

// Two more frames behind the first, each the given height (page units), and the story's text.
class ChainCommands : public TextCommands {
protected:
    // The base class has already laid the story out in one tall frame. That frame is cut down to
    // 3000 here, so the story must be notified again once the other two are linked.
    ChainCommands() {
        prs_SetLongByProxy(site, "height", 3000);
        for (std::int32_t height : {3000, 3000}) {
            sites.push_back(world.Add(world.container, guid_ItemType));
            const auto frame = world.Add(sites.back(), guid_PubFrameType);
            prs_SetLongByProxy(sites.back(), "width", 200000);
            prs_SetLongByProxy(sites.back(), "height", height);
            prs_ObjectProxy linked = story;
            // The site has already been added to the list, so its size gives the positions 1 and
            // 2; the first frame has 0.
            doc_LinkTextFrame(world.document, nullptr, frame, linked, false,
                              static_cast<std::int16_t>(sites.size()));
        }
        Pub().NotifyPubObject();
    }
    // Clears first, as adding alone would leave the earlier frame selected too and the commands
    // look for a single one.
    void SelectOnly(const prs_ObjectProxy& item) {
        view.GetSelection().Clear();
        view.GetSelection().AddEntry({item, {}});
    }
    // The item showing the end of the story.
    prs_ObjectProxy EndsIn() {
        // Declared before the session opened with it, so that it outlives the session, which stays
        // open while the bounds are asked for.
        pub_QNContextImpl context(&view);
        const auto session = Pub().GetPubObject()->OpenSession(context);
        pub_TextRange end;
        EXPECT_EQ(Content().GetRange(end, pub_RangeEnd), pub_Ok);
        pub_SiteHandle shown;
        doc_RectF bounds;
        pub_TextRange covered;
        // An empty handle is returned when no bounds can be found, which makes the comparisons in
        // the tests fail instead of stopping them.
        if (Pub().GetPubObject()->GetPresentation()->GetRangeBounds(end, true, shown, bounds,
                                                                    covered) != pub_Ok)
            return {};
        return shown;
    }

    std::vector<prs_ObjectProxy> sites; // the second and third frames' items
};

TEST_F(ChainCommands, EnteringTheThirdFrameFillsTheChainUpToItAndOneUndoEmptiesIt) {
    Load(u"x");
    ASSERT_EQ(EndsIn(), site);
    // The list leaves out the first frame, so index 1 is the third frame of the chain.
    SelectOnly(sites[1]);
    // The chosen frame shows no text yet. Entering it adds paragraph marks until the end of the
    // story has moved from the first frame into this one.
    ASSERT_TRUE(controller.SetPubMode(1));
    EXPECT_EQ(EndsIn(), sites[1]);
    const std::u16string filled = Text();
    EXPECT_GT(filled.size(), 3u);
    // The search starts behind the x at 0, so everything added must be paragraph marks.
    EXPECT_EQ(filled.find_first_not_of(u'\r', 1), std::u16string::npos);
    // A change of mode leaves no undo entry of its own, so the single entry is the fill, however
    // many marks it added.
    EXPECT_EQ(controller.GetUndoNames().size(), 1u);
    controller.Undo();
    EXPECT_EQ(Text(), u"x\r");
    controller.Redo();
    // Redo has to add the same number of marks as the first run.
    EXPECT_EQ(Text(), filled);
}

TEST_F(ChainCommands, FillingBehindAFrameThatNeverFillsEnds) {
    // At this height the second frame takes up whatever is added, so the end of the story cannot
    // reach the third.
    prs_SetLongByProxy(sites[0], "height", 100000000); // takes every line the fill adds
    Pub().NotifyPubObject();
    Load(u"x");
    SelectOnly(sites[1]);
    ASSERT_TRUE(controller.BackfillToSite(13));
    // The fill gives up in the second frame and still reports success.
    EXPECT_EQ(EndsIn(), sites[0]);
    // The limit on attempts that bring no progress, plus five for the text and the lines before
    // it, bounds the length. A fill that did not stop by itself would go past it.
    EXPECT_LE(Text().size(), 3u + pub_cmdBackfillToSite::kMaxStall + 2u);
    controller.Undo();
    EXPECT_EQ(Text(), u"x\r");
}

TEST(PubCaret, IsTheSlantedLineAsThickAsTheCaretWithTheHotSpotInItsMiddle) {
    struct Case {
        const char* name;
        float height, width, slant;
        std::int32_t columns, rows, hotX, hotY;
    };
    // The upright line of height 20 needs 21 rows and two columns. The leaning one moves 5.5
    // pixels sideways over its height of 10; rounded up to 6, with two pixels of thickness, that
    // makes 8 columns. In both the hot spot lies in the last row.
    const Case cases[] = {
        {"upright", 20.0f, 1.0f, 0.0f, 2, 21, 1, 20},
        {"leaning", 10.0f, 1.0f, 0.5028432f, 8, 11, 1, 10}, // tan = 0.55: 5.5 pixels across
    };
    // With the identity matrix the sizes given are already pixels.
    mat_Matrix2d identity;
    identity.SetIdentity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pub_Win32Caret caret(identity, c.height, c.width, c.slant);
        ASSERT_EQ(caret.GetResult(), pub_Ok);
        EXPECT_EQ(caret.bitmap.width, c.columns);
        EXPECT_EQ(caret.bitmap.height, c.rows);
        // Rows of a Win32 monochrome bitmap are aligned to 16 bits, so the stride is even also
        // where one byte would hold the columns.
        EXPECT_EQ(caret.bitmap.stride % 2, 0);
        EXPECT_EQ(caret.bitmap.bits.size(),
                  static_cast<std::size_t>(caret.bitmap.stride * caret.bitmap.height));
        EXPECT_EQ(caret.hotX, c.hotX);
        EXPECT_EQ(caret.hotY, c.hotY);
        // The hot spot has to lie on the line itself and not beside it.
        EXPECT_TRUE(caret.bitmap.Get(caret.hotX, caret.hotY));
        // Every row holds the thickness: two pixels side by side.
        for (std::int32_t row = 0; row < caret.bitmap.height; ++row) {
            std::int32_t set = 0;
            for (std::int32_t column = 0; column < caret.bitmap.width; ++column)
                set += caret.bitmap.Get(column, row) ? 1 : 0;
            // At least two and not exactly two, because a slanted line can touch more pixels in a
            // row.
            EXPECT_GE(set, 2) << row;
        }
    }
}

TEST_F(TextCommands, TheCaretShowsInTheWindowOnlyWhileItsFrameIsInTheViewport) {
    CaretWindow window;
    // A second view on the same document, with a window; the fixture's own view has none and
    // serves the last part of the test.
    EditingView shown(world.document, &window);
    shown.GetSelection().AddEntry({site, {}});
    pub_QNContextImpl context(&shown);
    struct Case {
        const char* name;
        std::int32_t xpos;
        bool visible;
        gfx_Point position;
    };
    // In sight, the frame starts at pixel 10 and the caret stands 50 further right, less 1 for the
    // hot spot; downwards it is 20 less the hot spot's 20. With xpos 1000000 the frame starts at
    // pixel 1000, outside a viewport 400 wide.
    const Case cases[] = {
        {"in sight", 10000, true, {10 + 50 - 1, 20 - 20}},
        {"scrolled out", 1000000, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prs_SetLongByProxy(site, "xpos", c.xpos);
        pub_Caret* caret = nullptr;
        // The height of 20000 and width of 1000 page units become 20 pixels and 1 pixel, with no
        // slant.
        ASSERT_EQ(context.CreateCaret(site, 20000.0f, 1000.0f, 0.0f, caret), pub_Ok);
        ASSERT_NE(caret, nullptr);
        // Succeeds for the frame out of sight too; whether the caret appeared is told by the two
        // flags.
        EXPECT_EQ(context.ShowCaret(site, {50000.0f, 20000.0f}, caret), pub_Ok);
        EXPECT_EQ(window.visible, c.visible);
        EXPECT_EQ(caret->visible, c.visible);
        // The window can still hold the position of the previous case, so it is compared only when
        // the caret is shown.
        if (c.visible) {
            EXPECT_EQ(window.position, c.position);
        }
        EXPECT_EQ(context.HideCaret(caret), pub_Ok);
        // Hiding gives up the window's caret altogether, so each case starts by creating a new
        // one.
        EXPECT_FALSE(window.created);
    }
    // Without a window nothing is shown and nothing fails.
    pub_Caret* caret = nullptr;
    pub_QNContextImpl windowless(&view);
    ASSERT_EQ(windowless.CreateCaret(site, 20000.0f, 1000.0f, 0.0f, caret), pub_Ok);
    EXPECT_EQ(windowless.ShowCaret(site, {0.0f, 0.0f}, caret), pub_Ok);
    EXPECT_EQ(windowless.HideCaret(caret), pub_Ok);
}

TEST_F(TextCommands, ARegionRepaintsItsPixelsOnlyWhileTheFrameIsInSight) {
    prs_SetLongByProxy(site, "xpos", 10000);
    pub_QNContextImpl context(&view);
    const xtp_PolygonRgn region(doc_RectF{0.0f, 0.0f, 5000.0f, 2000.0f});
    ASSERT_EQ(context.InvalidateRegion(site, region), pub_Ok);
    ASSERT_EQ(view.repainted.size(), 1u);
    // The region spans 0 to 5000 and 0 to 2000 within a frame at 10000, which is 10 to 15 and 0 to
    // 2 in pixels. The expected right edge 16 and bottom 3 include one extra pixel on each of
    // those sides.
    EXPECT_FLOAT_EQ(view.repainted[0].left, 10.0f);
    EXPECT_FLOAT_EQ(view.repainted[0].right, 16.0f);
    EXPECT_FLOAT_EQ(view.repainted[0].bottom, 3.0f);
    // At pixel 1000 the frame is outside the viewport. The call still succeeds, and the count
    // stays at one repaint.
    prs_SetLongByProxy(site, "xpos", 1000000);
    ASSERT_EQ(context.InvalidateRegion(site, region), pub_Ok);
    EXPECT_EQ(view.repainted.size(), 1u);
}

TEST_F(TextCommands, PropertyStatesOfTheShownTextAreSetClearMixedOrNotApplicable) {
    struct Case {
        const char* name;
        // The end is exclusive: 0 to 4 covers the three letters and the mark, and equal values
        // mean that nothing is made bold.
        std::int32_t boldFrom, boldTo; // the bold characters of "xyz" and its paragraph mark
        const char16_t* font;          // null: the default font
        std::int32_t state;
    };
    // Bold on four of four characters gives 1, on none 0 and on one of four 2. In the last case
    // the characters are marked bold too, but the font has no such face, so the property does not
    // apply and the state is -1.
    const Case cases[] = {
        {"all bold", 0, 4, nullptr, 1},
        {"none bold", 0, 0, nullptr, 0},
        {"mixed", 0, 1, nullptr, 2},
        {"font without a bold face", 0, 4, u"DejaVu Math TeX Gyre", -1},
    };
    const xtp_Property bold("bold", xtp_Quantity(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"xyz");
        if (c.boldTo > c.boldFrom)
            MakeBold(c.boldFrom, c.boldTo);
        if (c.font) {
            pub_TextRange whole;
            ASSERT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
            pub_AttributeValue font;
            font.SetFontName(c.font);
            pub_ContentStatePtr state;
            ASSERT_EQ(Content().SetAttribute(whole, font, state), pub_Ok);
        }
        // The query works on the selected frame and not on characters chosen in an editor, so it
        // looks at the frame's whole text.
        prs_PersistentObjectIterator selected;
        view.GetSelection().GetIterator(selected);
        pub_TextFormatQuery query(&view, selected);
        ASSERT_TRUE(query.IsValid());
        EXPECT_EQ(query.GetPropertyState(bold, false), c.state);
        pub_AttributeValue isBold;
        isBold.SetBold(1);
        // This asks about the stored attribute, whatever the font can show, so it also holds for
        // the font without a bold face.
        EXPECT_EQ(query.IsAttributeValue(isBold), c.state == 1 || c.state == -1);
        pub_TextRange whole;
        ASSERT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().DeleteText(whole, state), pub_Ok);
        // Deleting leaves the final paragraph mark with its bold format, which would carry over
        // into the next case. The mark is therefore set back to plain.
        pub_AttributeValue plain;
        plain.SetBold(pub_TriOff);
        // Asked for again because the deletion has changed the extent of the story.
        ASSERT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok); // the final mark
        ASSERT_EQ(Content().SetAttribute(whole, plain, state), pub_Ok);
    }
    // Without a view nothing applies.
    prs_PersistentObjectIterator selected;
    view.GetSelection().GetIterator(selected);
    pub_TextFormatQuery windowless(nullptr, selected);
    EXPECT_EQ(windowless.GetPropertyState(bold, false), -1);
}

// Stories and frames of a project with a canvas, a cursor manager and scratch documents, and the
// real text engine.
class ChainEdits : public ::testing::Test, public doc_test::CommandFixture {
protected:
    ChainEdits() { pub_RegisterTextEngine(); }
    ~ChainEdits() override { pub_UnregisterTextEngine(); }

    // A story with one site per frame, holding text (plain).
    std::vector<prs_ObjectProxy> AddStory(int frames, const typ_String& text) {
        // The handle starts empty: adding the first frame creates the story, and the following
        // ones join it at their position.
        prs_ObjectProxy story;
        std::vector<prs_ObjectProxy> sites;
        for (int at = 0; at < frames; ++at)
            sites.push_back(AddFrameSite(story, static_cast<std::int16_t>(at)));
        // Without text the new story is left untouched and holds just its final paragraph mark.
        if (!text.empty()) {
            EXPECT_EQ(doc_SetContentText(*ContentOfStory(story), text, false), pub_Ok);
        }
        return sites;
    }
    // The frame links to its story, so the first link is followed. A frame without a link gives an
    // empty handle.
    static prs_ObjectProxy StoryOfSite(const prs_ObjectProxy& site) {
        const auto links = ContentOf(site).GetObject()->GetLinks();
        return links.IsDone() ? prs_ObjectProxy() : links.GetCurrent();
    }
    // The casts are unchecked, so the handle must refer to a story made by the registered engine.
    static IPubContent* ContentOfStory(const prs_ObjectProxy& story) {
        return static_cast<pub_PublishingObject&>(*story.GetObject()).GetPubObject()->GetContent();
    }
    // Plain text without the final paragraph mark: a story set to "abc" reads as "abc".
    static typ_String TextOf(const prs_ObjectProxy& story) {
        typ_String text;
        EXPECT_EQ(doc_GetContentText(*ContentOfStory(story), text, false), pub_Ok);
        return text;
    }
    // The sites of the story's frames in chain order.
    std::vector<prs_ObjectProxy> ChainOf(const prs_ObjectProxy& story) {
        // The story's links lead to its frames, and the parent of a frame is the site that the
        // tests compare.
        std::vector<prs_ObjectProxy> sites;
        for (const auto& frame : Links(story))
            sites.push_back(doc_GetFirstParent(frame));
        return sites;
    }
    bool Submit(pub_TextCommandFactory::CommandPtr command) {
        return command && controller.Submit(std::move(command));
    }
    pub_TextCommandFactory& Factory() { return *pub_TextCommandFactory::Get(); }

    doc_CommandController controller;
};

TEST_F(ChainEdits, LinkingAppendsTheSecondChainsTextAndFramesAndUndoSeparatesThem) {
    struct Case {
        const char* name;
        typ_String secondText; // empty: only the final paragraph mark
        typ_String joinedText;
    };
    // An empty second story adds nothing. With "de" its own paragraph mark comes along and shows
    // up at the end, since only the final mark of the joined story is left off.
    const Case cases[] = {{"empty second story", "", "abc"},
                          {"second story text", "de", "abcde\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = AddStory(1, "abc");
        const auto second = AddStory(2, c.secondText);
        const auto firstStory = StoryOfSite(first[0]);
        const auto secondStory = StoryOfSite(second[0]);
        // Counted anew in every case, since the stories of the earlier case are still in the
        // container.
        const auto stories = Children(Document().GetPublishingContainer()).size();
        ASSERT_TRUE(Submit(
            Factory().MakeLinkObjects("Link Objects", Document(), view, first[0], second[0])));
        EXPECT_EQ(ChainOf(firstStory),
                  (std::vector<prs_ObjectProxy>{first[0], second[0], second[1]}));
        EXPECT_EQ(TextOf(firstStory), c.joinedText);
        // The second story is taken out of the container once its text and frames have moved.
        EXPECT_EQ(Children(Document().GetPublishingContainer()).size(), stories - 1);
        controller.Undo();
        EXPECT_EQ(ChainOf(firstStory), (std::vector<prs_ObjectProxy>{first[0]}));
        EXPECT_EQ(TextOf(firstStory), "abc");
        // Looked up again through the frame, because linking had removed the story. The same GUID
        // shows that undo brings back that story and not a new one.
        const auto back = StoryOfSite(second[0]);
        EXPECT_EQ(back.GetGUID(), secondStory.GetGUID());
        EXPECT_EQ(ChainOf(back), (std::vector<prs_ObjectProxy>{second[0], second[1]}));
        EXPECT_EQ(TextOf(back), c.secondText);
        controller.Redo();
        EXPECT_EQ(ChainOf(firstStory).size(), 3u);
    }
}

TEST_F(ChainEdits, BreakingMovesTheFramesBehindTheCutToANewEmptyStoryAndUndoRestoresTheChain) {
    struct Case {
        const char* name;
        bool before;
        int at; // the frame the cut is made at
        std::vector<int> kept;
        std::vector<int> moved;
    };
    // A cut before frame n moves n and those behind it; a cut after n starts moving at n + 1.
    // Cutting before the first leaves the old story without frames, and cutting after the last
    // moves nothing.
    const Case cases[] = {
        {"before the first", true, 0, {}, {0, 1, 2}},
        {"before the second", true, 1, {0}, {1, 2}},
        {"after the first", false, 0, {0}, {1, 2}},
        {"after the last", false, 2, {0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sites = AddStory(3, "abc");
        const auto story = StoryOfSite(sites[0]);
        // The two factory methods have the same signature, so a member pointer picks the command
        // and the rest of the test is shared.
        auto make = c.before ? &pub_TextCommandFactory::MakeBreakPrevLink
                             : &pub_TextCommandFactory::MakeBreakNextLink;
        ASSERT_TRUE(Submit((Factory().*make)("Break Link", Document(), view, sites[c.at])));
        std::vector<prs_ObjectProxy> kept, moved;
        for (int at : c.kept)
            kept.push_back(sites[at]);
        for (int at : c.moved)
            moved.push_back(sites[at]);
        EXPECT_EQ(ChainOf(story), kept);
        // When no frame moves there is no new story to look at.
        if (!moved.empty()) {
            const auto fresh = StoryOfSite(moved[0]);
            EXPECT_NE(fresh.GetGUID(), story.GetGUID());
            EXPECT_EQ(ChainOf(fresh), moved);
            EXPECT_EQ(TextOf(fresh), "");
        }
        // The text stays with the old story however many frames it loses, even when none remain.
        EXPECT_EQ(TextOf(story), "abc");
        // Undo has to restore the frames' stored order as well as their links, so the numbers 0 to
        // 2 are read back one by one.
        controller.Undo();
        EXPECT_EQ(ChainOf(story), sites);
        for (std::int16_t at = 0; at < 3; ++at)
            EXPECT_EQ(Short(ContentOf(sites[at]), "order_no"), at);
    }
}

TEST_F(ChainEdits, InsertingMakesAFrameWithANewFormattedStoryAndUndoRemovesBoth) {
    // Both counts are taken first, as undo has to return the container and the layer to them.
    const auto stories = Children(Document().GetPublishingContainer()).size();
    const auto before = Children(layer).size();
    ASSERT_TRUE(Submit(Factory().MakeInsert("Insert Body Text", true, Document(), cursor,
                                            Selection(), view, guid_LayerType.GetString(),
                                            std::nullopt, "Hello", "DejaVu Serif", 24)));
    const auto children = Children(layer);
    ASSERT_EQ(children.size(), before + 1);
    // The new frame is the last child of the layer, and its link leads to the story made with it.
    const auto story = StoryOfSite(children.back());
    ASSERT_TRUE(story.GetBroker());
    EXPECT_EQ(TextOf(story), "Hello");
    EXPECT_EQ(Children(Document().GetPublishingContainer()).size(), stories + 1);
    pub_TextRange whole;
    ASSERT_EQ(ContentOfStory(story)->GetRange(whole, pub_RangeWhole), pub_Ok);
    pub_AttributeValue font;
    font.MakeEmpty(pub_AttributeId::FontName);
    pub_AttributeValue size;
    size.MakeEmpty(pub_AttributeId::FontSize);
    // Asked over the whole story, including its final mark: a font or size that covered just a
    // part would leave the value empty and fail the reads below.
    ASSERT_EQ(ContentOfStory(story)->GetAttribute(whole, font), pub_Ok);
    ASSERT_EQ(ContentOfStory(story)->GetAttribute(whole, size), pub_Ok);
    std::u16string name;
    float points = 0.0f;
    EXPECT_TRUE(font.GetFontName(name));
    EXPECT_EQ(name, u"DejaVu Serif");
    EXPECT_TRUE(size.GetFontSize(points));
    EXPECT_FLOAT_EQ(points, 24.0f);
    // The new frame replaces the earlier selection and is the one object in it.
    EXPECT_EQ(view.selection.Objects(), (std::vector<prs_ObjectProxy>{children.back()}));
    controller.Undo();
    EXPECT_EQ(Children(layer).size(), before);
    EXPECT_EQ(Children(Document().GetPublishingContainer()).size(), stories);
    controller.Redo();
    // Found again through the layer, not through the handles taken before the undo.
    EXPECT_EQ(TextOf(StoryOfSite(Children(layer).back())), "Hello");
}

} // namespace
