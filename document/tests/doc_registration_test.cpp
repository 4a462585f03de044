#include "document/doc/registration.h"

#include "document/tpl/calendar.h"
#include "document/tpl/templatebroker.h"

#include "effects/eff/registration.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

// The libraries built so far; a library that fills seams adds itself once it registers them.
const std::set<std::string> kBuiltLibraries = {"document", "effects"};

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
    doc_RegisterDocumentModel();
    eff_RegisterEffects();
    for (const auto& seam : aim_ReportEmptySeams(doc_ListSeams())) {
        SCOPED_TRACE(seam.name);
        EXPECT_FALSE(kBuiltLibraries.contains(seam.filledBy));
    }
}

TEST_F(DocRegistration, EverySeamIsListedOnceWithTheLibraryThatFillsIt) {
    std::set<std::string> names;
    for (const auto& seam : doc_ListSeams()) {
        SCOPED_TRACE(seam.name);
        EXPECT_TRUE(names.insert(seam.name).second);
        EXPECT_FALSE(seam.filledBy.empty());
    }
}

TEST_F(DocRegistration, RegisteringAgainKeepsTheFactoriesRegisteredFirst) {
    doc_RegisterDocumentModel();
    const auto* first = aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString());
    doc_RegisterDocumentModel();
    EXPECT_EQ(aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString()), first);
    EXPECT_NE(dynamic_cast<const tpl_TemplateBroker*>(first), nullptr);
}
