/*
 * Checks that registering the text engine changes what a property search finds, and that
 * unregistering restores the earlier state. The search asks the installed text services whether a
 * property formats text, so a frame can match a criterion it does not carry itself. The services
 * are one setting shared by the whole process, so each test has to leave them as it found them.
 */
#include "text/pub/textengine.h"

#include "core/aim/seam.h"
#include "core/prs/objectset.h"
#include "core/prs/textservices.h"
#include "core/tests/prs_testdoubles.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

using namespace prs_test;

namespace {

// A page holding a text frame; the frame carries none of the criteria's properties itself.
class PubTextEngine : public ::testing::Test {
protected:
    void SetUp() override {
        // The broker must be added before FindBroker is asked for it below.
        world.server.AddBroker(std::make_unique<TestBroker>(world.factory), guid_PubFrameType);
        page = world.pages->CreateObject();
        frame = world.server.FindBroker(guid_PubFrameType)->CreateObject();
        page->AddChild(*frame);
    }
    // Both tests already unregister, so this is a repeated call and must do no harm. In the second
    // test the services installed there are gone by now and must not be put back.
    void TearDown() override { pub_UnregisterTextEngine(); }

    bool FindsFrame(const xtp_Property& criterion) {
        prs_PersistentObjectSet set;
        std::vector<xtp_PropertyGroup> groups;
        prs_FindByPropertiesVisitor finder;
        finder.SetCriteria(set, groups);
        finder.AddCriterion(criterion);
        // The search starts at the page and reaches the frame as its child. The set and groups are
        // declared before the finder, so they outlive it.
        page->Accept(finder);
        for (auto it = set.GetIterator(); !it.IsDone(); it.Next()) {
            if (it.GetCurrent().GetGUID() == frame->GetID())
                return true;
        }
        return false;
    }

    World world;
    std::shared_ptr<prs_PersistentObject> page;
    std::shared_ptr<prs_PersistentObject> frame;
};

TEST_F(PubTextEngine, RegisteredItAnswersWhichPropertiesFormatText) {
    const xtp_Property bold("bold", xtp_Quantity(true));
    const xtp_Property centre("horizontalalignment", xtp_Quantity(std::int16_t{3}));
    const xtp_Property five("horizontalalignment", xtp_Quantity(std::int16_t{5}));

    EXPECT_FALSE(FindsFrame(bold));
    EXPECT_FALSE(FindsFrame(centre));

    pub_RegisterTextEngine();
    EXPECT_TRUE(FindsFrame(bold));
    EXPECT_TRUE(FindsFrame(centre));
    // The value counts as well as the name: an alignment of 3 is accepted and 5 is not.
    EXPECT_FALSE(FindsFrame(five));

    pub_UnregisterTextEngine();
    EXPECT_FALSE(FindsFrame(bold));
}

// Knows no property at all.
class NoTextServices : public prs_TextServices {
public:
    bool PropertyToAttribute(std::string_view, const xtp_Quantity&) const override { return false; }
};

TEST_F(PubTextEngine, UnregisteringPutsBackWhatWasInstalledBefore) {
    const NoTextServices none;
    // Declared after none, so the guard is destroyed first and none is still alive for as long as
    // it is installed.
    const aim_SeamGuard installed(prs_TextServices::Install, &none);
    pub_RegisterTextEngine();
    EXPECT_NE(prs_TextServices::Get(), &none);
    pub_UnregisterTextEngine();
    EXPECT_EQ(prs_TextServices::Get(), &none);
}

} // namespace
