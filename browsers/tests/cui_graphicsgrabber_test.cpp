#include "browsers/cui/graphicsgrabber.h"

#include "browsers/tests/browsers_world.h"

#include "core/reg/profiles.h"
#include "document/doc/commandcontroller.h"
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"
#include "platform/imaging/codec.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"
#include "testdata/photo.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using namespace browserstest;

constexpr const char* kBorderRoot = "B46FD159-0FD6-11D3-BA4E-00104BC9B67E";
constexpr const char* kBackgroundRoot = "B46FD157-0FD6-11D3-BA4E-00104BC9B67E";
constexpr const char* kShapeRoot = "B46FD234-0FD6-11D3-BA4E-00104BC9B67E";
constexpr const char* kFrame = "B4000000-0000-0000-0000-000000000004";
constexpr const char* kSky = "B5000000-0000-0000-0000-000000000005";

// The inserts the grabber asks for, as the controller receives them.
struct InsertCall {
    std::string id;
    std::string name;
    int type;
    bool maximize;
    bool sendToBack;
    bool replace;
};

class RecordingController : public doc_CommandController {
public:
    bool InsertResource(const typ_String& parentTypeText, const typ_String& graphicId,
                        const typ_String& graphicName, std::int16_t graphicType, bool maximize,
                        bool sendToBack, bool, bool, std::optional<Point2<float>> dropPoint,
                        bool) override {
        EXPECT_FALSE(parentTypeText.empty());
        EXPECT_FALSE(dropPoint.has_value());
        calls.push_back({graphicId, graphicName, graphicType, maximize, sendToBack, false});
        return true;
    }
    bool ReplaceGraphic(const typ_String& graphicId, const typ_String& graphicName,
                        std::int16_t graphicType) override {
        calls.push_back({graphicId, graphicName, graphicType, false, false, true});
        return true;
    }
    std::vector<InsertCall> calls;
};

std::vector<std::uint8_t> Png(int width, int height) {
    return imk_Encode(testdata::MakePhotograph(width, height), imk_EncodeOptions{imk_Format::Png});
}

testdata::CatalogueItem Item(const char* id, const char* name, const char* category,
                             std::vector<std::uint8_t> thumbnail) {
    testdata::CatalogueItem item;
    item.id = id;
    item.name = name;
    item.file = "clip.wmf";
    item.categories = {category};
    item.thumbnail = std::move(thumbnail);
    return item;
}

// One pack with the border, background and shape roots beside "Nature" and "Objects"; apple,
// banana (with the keyword "red") and cherry in Nature, the cherry's thumbnail 20 bytes of
// garbage; a frame under the border root and a sky under the background root.
class CuiGraphicsGrabber : public BrowsersWorld {
public:
    void SetUp() override {
        BrowsersWorld::SetUp();
        PackContents contents;
        contents.categories = {{kNature, "Nature", {}},
                               {kObjects, "Objects", {}},
                               {kBorderRoot, "Borders", {}},
                               {kBackgroundRoot, "Backgrounds", {}},
                               {kShapeRoot, "Shapes", {}}};
        testdata::CatalogueItem banana = Item(kBanana, "banana", kNature, Png(50, 50));
        banana.keywords = {kRed};
        const std::vector<std::uint8_t> garbage(20, 0xA5);
        contents.items = {Item(kApple, "apple", kNature, Png(64, 48)), banana,
                          Item(kCherry, "cherry", kNature, garbage),
                          Item(kFrame, "frame", kBorderRoot, Png(60, 40)),
                          Item(kSky, "sky", kBackgroundRoot, Png(40, 60))};
        PackDescription pack;
        pack.id = kPackOne;
        pack.name = "one";
        WritePack(pack, contents);
        Start();
        m_grabber = new CGraphicsGrabberDlg(nullptr);
        ASSERT_TRUE(m_grabber->Build());
    }
    void TearDown() override {
        if (m_grabber)
            m_grabber->Destroy();
        m_grabber = nullptr;
        wxTheApp->ProcessIdle();
        ui_SetScreenSizeForTests(wxDefaultSize);
        BrowsersWorld::TearDown();
    }

    std::vector<std::string> RootTexts() const {
        std::vector<std::string> texts;
        cui_TreeCtrl* tree = m_grabber->GetTree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            texts.push_back(tree->GetItemText(item).utf8_string());
        return texts;
    }
    void SelectRoot(const std::string& text) {
        cui_TreeCtrl* tree = m_grabber->GetTree();
        const wxTreeItemId item = tree->FindItemByText(wxString::FromUTF8(text));
        ASSERT_TRUE(item.IsOk()) << text;
        tree->SelectItem(item);
    }
    // Selects the thumbnail of that name as a click would.
    void SelectThumbnail(const std::string& name) {
        CThumbnailCtrl* grid = m_grabber->GetThumbnails();
        for (std::int32_t i = 0; i < grid->GetItemCount(); ++i) {
            grid->GetBitmap(i, true);
            if (grid->GetItemName(i) == name) {
                grid->SetSelection(i);
                cui_Notify(*grid, cui_kNmClick);
                return;
            }
        }
        ADD_FAILURE() << "no thumbnail " << name;
    }
    std::string Status() const {
        return m_grabber->GetControl(5253)->GetLabel().utf8_string();
    }

    CGraphicsGrabberDlg* m_grabber = nullptr;
    RecordingController m_controller;
};

TEST_F(CuiGraphicsGrabber, EachTypeShowsItsRootsAndInsertsWithItsPlacement) {
    struct Case {
        int type;
        std::vector<std::string> roots;
        std::string graphic;
        bool maximize;
        bool sendToBack;
    };
    const std::vector<Case> cases = {
        {2, {"Borders"}, "frame", true, false},
        {3, {"Backgrounds"}, "sky", true, true},
        {4, {"Shapes"}, "", false, false},
    };
    m_grabber->SetTarget(&m_controller, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        m_controller.calls.clear();
        m_grabber->Show();
        m_grabber->SetGraphicType(c.type);
        EXPECT_EQ(RootTexts(), c.roots);
        EXPECT_FALSE(m_grabber->GetControl(5251)->IsEnabled());
        if (c.graphic.empty())
            continue;
        ASSERT_EQ(m_grabber->GetResultCount(), 1u);
        EXPECT_EQ(Status(), "1 graphic found");
        SelectThumbnail(c.graphic);
        EXPECT_TRUE(m_grabber->GetControl(1)->IsEnabled());
        ASSERT_TRUE(m_grabber->InsertSelected());
        ASSERT_EQ(m_controller.calls.size(), 1u);
        EXPECT_EQ(m_controller.calls[0].name, c.graphic);
        EXPECT_EQ(m_controller.calls[0].type, c.type);
        EXPECT_EQ(m_controller.calls[0].maximize, c.maximize);
        EXPECT_EQ(m_controller.calls[0].sendToBack, c.sendToBack);
        EXPECT_FALSE(m_grabber->IsShown()) << "a successful insert hides the dialog";
    }
}

TEST_F(CuiGraphicsGrabber, AGraphicUnderTheBorderRootInsertsAsABorderFromTheGraphicType) {
    m_grabber->SetTarget(&m_controller, nullptr);
    m_grabber->SetGraphicType(-1);
    EXPECT_EQ(m_grabber->GetGraphicType(), 1);
    EXPECT_TRUE(m_grabber->GetControl(5251)->IsEnabled());
    EXPECT_EQ(dynamic_cast<wxChoice*>(m_grabber->GetControl(5251))->GetCount(), 2u);
    EXPECT_EQ(RootTexts(),
              (std::vector<std::string>{"Backgrounds", "Borders", "Nature", "Objects", "Shapes"}));
    SelectRoot("Borders");
    SelectThumbnail("frame");
    EXPECT_EQ(m_grabber->EffectiveGraphicType(), 2);
    ASSERT_TRUE(m_grabber->InsertSelected());
    ASSERT_EQ(m_controller.calls.size(), 1u);
    EXPECT_EQ(m_controller.calls[0].type, 2);
    EXPECT_TRUE(m_controller.calls[0].maximize);
    EXPECT_EQ(m_grabber->GetGraphicType(), 1) << "the dialog's own type stays";

    // Replace mode asks the controller to replace, with the same effective type.
    m_grabber->SetInsertNew(false);
    EXPECT_EQ(wxControl::RemoveMnemonics(m_grabber->GetControl(1)->GetLabel()), "Replace");
    ASSERT_TRUE(m_grabber->InsertSelected());
    ASSERT_EQ(m_controller.calls.size(), 2u);
    EXPECT_TRUE(m_controller.calls[1].replace);
    EXPECT_EQ(m_controller.calls[1].type, 2);
}

TEST_F(CuiGraphicsGrabber, WithoutAControllerNothingIsInserted) {
    m_grabber->SetGraphicType(2);
    SelectThumbnail("frame");
    EXPECT_FALSE(m_grabber->GetControl(1)->IsEnabled());
    EXPECT_FALSE(m_grabber->InsertSelected());
}

TEST_F(CuiGraphicsGrabber, TheSameTypeAgainAsksTheRepositoryNothing) {
    m_grabber->SetGraphicType(1);
    const std::size_t items = RootTexts().size();
    CountingRepository counting(Real());
    m_grabber->SetGraphicType(1);
    EXPECT_TRUE(counting.Calls().empty());
    EXPECT_EQ(RootTexts().size(), items);
    // A forced refresh does ask again.
    m_grabber->ForceRefresh();
    EXPECT_FALSE(counting.Calls().empty());
}

TEST_F(CuiGraphicsGrabber, AGarbageThumbnailLeavesItsCellEmptyAndTheOthersLoad) {
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    CThumbnailCtrl* grid = m_grabber->GetThumbnails();
    ASSERT_EQ(grid->GetItemCount(), 3);
    EXPECT_EQ(Status(), "3 graphics found");
    // The garbage cell stays empty (no picture, no caption); the grid goes on with the others.
    std::vector<std::string> drawn;
    for (std::int32_t i = 0; i < grid->GetItemCount(); ++i) {
        const imk_Bitmap* bitmap = grid->GetBitmap(i, true);
        if (bitmap && !bitmap->IsEmpty())
            drawn.push_back(grid->GetItemName(i));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"apple", "banana"}));
}

TEST_F(CuiGraphicsGrabber, TypingAKeywordPrefixSelectsAndSearches) {
    m_grabber->SetGraphicType(1);
    auto* combo = dynamic_cast<wxChoice*>(m_grabber->GetControl(5251));
    combo->SetSelection(1);
    wxCommandEvent changed(wxEVT_CHOICE, 5251);
    changed.SetInt(1);
    combo->ProcessWindowEvent(changed);
    ASSERT_EQ(m_grabber->GetSearchMode(), 1);
    EXPECT_TRUE(m_grabber->GetControl(5717)->IsShown());
    auto* list = dynamic_cast<wxListBox*>(m_grabber->GetControl(5717));
    ASSERT_NE(list->FindString("red"), wxNOT_FOUND);
    ASSERT_NE(list->FindString("Nature"), wxNOT_FOUND) << "top categories follow the keywords";
    dynamic_cast<wxTextCtrl*>(m_grabber->GetControl(5716))->SetValue("Re");
    EXPECT_EQ(list->GetStringSelection(), "red");
    ASSERT_EQ(m_grabber->GetResultCount(), 1u);
    EXPECT_EQ(m_grabber->GetThumbnails()->GetItemName(0), "banana");
    // Switching the type starts in category mode again.
    m_grabber->SetGraphicType(2);
    m_grabber->SetGraphicType(1);
    EXPECT_EQ(m_grabber->GetSearchMode(), 0);
}

TEST_F(CuiGraphicsGrabber, APlacementSavedAtAnotherScreenSizeIsIgnored) {
    ui_SetScreenSizeForTests(wxSize(1280, 1024));
    struct Case {
        prf_Size screen;
        bool applied;
    };
    for (const Case& c : {Case{{1024, 768}, false}, Case{{1280, 1024}, true}}) {
        SCOPED_TRACE(c.screen.cx);
        prf_SetGrabberRect({30, 40, 1130, 940});
        prf_SetGrabberScreenSize(c.screen);
        auto* grabber = new CGraphicsGrabberDlg(nullptr);
        ASSERT_TRUE(grabber->Build());
        const wxSize size = grabber->GetSize();
        EXPECT_EQ(size == wxSize(1100, 900), c.applied) << size.x << " x " << size.y;
        grabber->Destroy();
    }
    wxTheApp->ProcessIdle();
}

TEST_F(CuiGraphicsGrabber, WithNothingSavedTheWindowIsAtLeast600By488) {
    const wxSize size = m_grabber->GetSize();
    EXPECT_GE(size.x, 600);
    EXPECT_GE(size.y, 488);
    // The window is never made smaller than its template.
    const wxRect insert = m_grabber->GetControl(1)->GetRect();
    EXPECT_LE(insert.GetRight(), m_grabber->GetClientSize().x);
}

TEST_F(CuiGraphicsGrabber, Picture) {
    m_grabber->SetTarget(&m_controller, nullptr);
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    m_grabber->Show();
    SelectThumbnail("apple");
    for (int i = 0; i < 20; ++i) {
        wxTheApp->ProcessIdle();
        wxYield();
    }
    EXPECT_TRUE(ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/graphics_grabber.png", m_grabber));
}

} // namespace
