// The whole registration of the libraries built so far: after it, none of their seams is empty.
#include "document/doc/navigationcommands.h"
#include "document/doc/registration.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/titlecommands.h"
#include "document/tpl/calendar.h"

#include "effects/eff/registration.h"
#include "view/vcw/commands.h"
#include "view/vcw/registration.h"
#include "view/vcw/selection.h"
#include "view/vcw/siteplacement.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// The libraries built so far; a library that fills seams adds itself once it registers them.
const std::set<std::string> kBuiltLibraries = {"document", "effects", "view"};

class DocRegistration : public ::testing::Test {
protected:
    DocRegistration() { aim_addin::Instance().Reset(); }
    ~DocRegistration() override { aim_addin::Instance().Reset(); }
};

} // namespace

TEST_F(DocRegistration, AfterRegistrationNoSeamOfABuiltLibraryIsEmpty) {
    const auto before = aim_ReportEmptySeams(doc_ListSeams());
    EXPECT_TRUE(std::ranges::any_of(before, [](const auto& seam) {
        return kBuiltLibraries.contains(seam.filledBy);
    })) << "the document model's own seams are empty before it registers";

    const aim_SeamGuard conversion(tpl_SetColorListConversion, tpl_GetColorListConversion());
    // The view's seams go back to what they were, so no other test sees them filled.
    const aim_SeamGuard viewCommands(vcw_CommandFactory::Install, nullptr);
    const aim_SeamGuard selectionMaker(doc_SetSelectionMaker, {});
    const aim_SeamGuard placementBounds(doc_SetPlacementBoundsAction, {});
    const aim_SeamGuard mouseCursor(doc_SetMouseCursorAction, {});
    const aim_SeamGuard sitePlacement(vcw_SetSitePlacementMaker, {});
    doc_RegisterDocumentModel();
    eff_RegisterEffects();
    vcw_RegisterView();
    for (const auto& seam : aim_ReportEmptySeams(doc_ListSeams())) {
        SCOPED_TRACE(seam.name);
        EXPECT_FALSE(kBuiltLibraries.contains(seam.filledBy));
    }
}

TEST_F(DocRegistration, UnregisteringTheViewPutsBackWhatItsRegistrationReplaced) {
    // Every view seam empty but the selection maker, which holds an earlier maker.
    bool earlierMade = false;
    const aim_SeamGuard viewCommands(vcw_CommandFactory::Install, nullptr);
    const aim_SeamGuard selectionMaker(doc_SetSelectionMaker, [&earlierMade] {
        earlierMade = true;
        return std::unique_ptr<vcw_Selection>();
    });
    const aim_SeamGuard placementBounds(doc_SetPlacementBoundsAction, {});
    const aim_SeamGuard mouseCursor(doc_SetMouseCursorAction, {});
    const aim_SeamGuard sitePlacement(vcw_SetSitePlacementMaker, {});
    const auto filled = [] {
        std::set<std::string> names;
        for (const auto& seam : doc_ListSeams())
            if (seam.filledBy == "view" && seam.filled)
                names.insert(seam.name);
        return names;
    };
    ASSERT_EQ(filled(), std::set<std::string>{"doc_SetSelectionMaker"});
    vcw_RegisterView();
    vcw_RegisterView(); // registering again keeps what the first one replaced
    EXPECT_EQ(filled().size(), 5u);
    EXPECT_NE(doc_GetSelectionMaker()(), nullptr);
    vcw_UnregisterView();
    EXPECT_EQ(filled(), std::set<std::string>{"doc_SetSelectionMaker"});
    EXPECT_EQ(doc_GetSelectionMaker()(), nullptr);
    EXPECT_TRUE(earlierMade);
    vcw_UnregisterView(); // nothing left to put back
    EXPECT_EQ(filled(), std::set<std::string>{"doc_SetSelectionMaker"});
}
