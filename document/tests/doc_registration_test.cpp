/*
 * Checks that the document model's seams have unique names and a library named for each, and that
 * registering the model twice leaves the template broker's factory in place. The factories live in
 * one shared add-in registry, so the fixture empties it before and after each test.
 */
#include "document/doc/registration.h"

#include "document/tpl/templatebroker.h"

#include "core/aim/addin.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class DocRegistration : public ::testing::Test {
protected:
    DocRegistration() { aim_addin::Instance().Reset(); }
    ~DocRegistration() override { aim_addin::Instance().Reset(); }
};

} // namespace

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
    // The same pointer as before shows that the second registration did not replace the factory.
    EXPECT_EQ(aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString()), first);
    EXPECT_NE(dynamic_cast<const tpl_TemplateBroker*>(first), nullptr);
}
