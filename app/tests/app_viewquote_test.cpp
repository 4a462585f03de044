// The view's Insert Quote command on the running program's view: the picked quotation goes in
// as title text in the default font, or as body text, and nothing goes in when cancelled.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"
#include "app/tests/app_modalfixture.h"
#include "app/tests/app_projectsfixture.h"

#include "browsers/cui/quotepickerdlg.h"
#include "editors/cui/textlistbox.h"
#include "editors/cui/treectrl.h"
#include "repository/rep/objectset.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"

#include <gtest/gtest.h>

#include <wx/docview.h>

namespace {

constexpr std::uint32_t kInsertQuote = 5827;
constexpr const char* kWedding = "D4000000-0000-0000-0000-000000000004";
constexpr const char* kVerse = "F4000000-0000-0000-0000-000000000004";

// The catalogues of the program's content hold no quotations: one occasion with one quotation
// of two lines and its author, as the quotes datastore answers them; the rest goes to the
// program's repository.
class QuoteRepository : public rep_Repository {
public:
    QuoteRepository() : m_previous(rep_Repository::Install(this)) {}
    ~QuoteRepository() override { rep_Repository::Install(m_previous); }

    prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) override {
        return m_previous ? m_previous->LocateObject(typeText, idText) : prs_ObjectProxy();
    }
    std::unique_ptr<rep_ObjectSet>
    ExecuteQuery(std::string_view name, const typ_TNamedList<typ_Variant>* parameters) override {
        if (!name.starts_with("Quote"))
            return m_previous ? m_previous->ExecuteQuery(name, parameters) : nullptr;
        auto set = std::make_unique<rep_ObjectSet>();
        if (name == "QuoteCategory")
            set->Add(prs_ObjectProxy(typ_GUID(kWedding), nullptr), "Wedding");
        else if (name == "QuotesByCategory")
            set->Add(prs_ObjectProxy(typ_GUID(kVerse), nullptr), "Two lines\\010of verse\n\tAnon");
        return set;
    }

private:
    rep_Repository* m_previous;
};

class AppViewQuoteTest : public ::testing::Test {
protected:
    AppViewQuoteTest() {
        // No preference stored reads as the default string; putting that back leaves the
        // program as it was.
        m_font = uip_OptionsProfile::GetDefaultFont(App().LoadString(4590));
        App().GetDocManager()->CloseDocuments(true);
        if (App().NewProject())
            m_view = dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
    }
    ~AppViewQuoteTest() override {
        uip_OptionsProfile::SetDefaultFont(m_font);
        app_test::CloseAllProjects();
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    prs_ObjectProxy Layer() {
        return m_view->GetViewContext()->GetCursorManager()->GetCurrent(guid_LayerType);
    }
    std::int16_t LayerCount() { return prs_Resolve(Layer())->GetChildren().GetCount(); }
    prs_ObjectProxy LastChild() {
        auto children = prs_Resolve(Layer())->GetChildren();
        children.Last();
        return children.GetCurrent();
    }

    QuoteRepository m_repository;
    typ_String m_font;
    QN_View* m_view = nullptr;
};

TEST_F(AppViewQuoteTest, ThePickedQuotationGoesInAsTitleOrBodyTextInTheDefaultFont) {
    ASSERT_NE(m_view, nullptr);
    // Without a stored preference the title takes the default string as it stands.
    const bool unset = uip_OptionsProfile::GetDefaultFont("?") == "?";
    struct Case {
        std::uint32_t button;      // 1 title text, 5901 body text, 2 cancel
        const char* preferredFont; // null: as the program has it
        const typ_GUID* content;   // null: nothing inserted
        std::string font;          // of a title
    } const cases[] = {
        {1, nullptr, &guid_TextType, unset ? App().LoadString(4590) : m_font},
        {5901, nullptr, &guid_PubFrameType, ""},
        {2, nullptr, nullptr, ""},
        {1, "DejaVu Serif", &guid_TextType, "DejaVu Serif"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.button);
        if (test.preferredFont)
            uip_OptionsProfile::SetDefaultFont(test.preferredFont);
        const std::int16_t before = LayerCount();
        app_test::ModalAnswer<CQuotePickerDlg> answer([&](CQuotePickerDlg& picker) {
            EXPECT_EQ(picker.GetList()->GetCount(), 1);
            app_test::PressControl(picker, test.button);
            if (picker.IsModal())
                app_test::PressControl(picker, 2);
        });
        EXPECT_TRUE(m_view->HandleCommand(kInsertQuote));
        EXPECT_TRUE(answer.Answered());
        if (!test.content) {
            EXPECT_EQ(LayerCount(), before);
            continue;
        }
        ASSERT_EQ(LayerCount(), before + 1);
        prs_ObjectProxy content;
        EXPECT_EQ(doc_GetSiteContent(LastChild(), content), *test.content);
        if (!(*test.content == guid_TextType))
            continue;
        typ_String text, font;
        xtp_GetStringProperty(content, pk_text, text);
        xtp_GetStringProperty(content, pk_fontname, font);
        EXPECT_EQ(text, "Two lines\nof verse");
        EXPECT_EQ(font, test.font);
    }
}

} // namespace
