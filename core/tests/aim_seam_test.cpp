/*
 * Checks the guard that installs a value into a seam and puts the previous one back when its scope
 * ends, and the logging of seams that are still empty. The guard is tried on a seam with a single
 * slot and on one with a slot per key. Both rely on the install function returning the value it
 * replaced.
 */
#include "core/aim/seam.h"

#include "core/prs/textservices.h"
#include "core/tests/dia_capturefixture.h"
#include "core/xtp/quantity.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class KnowsNothing : public prs_TextServices {
public:
    bool PropertyToAttribute(std::string_view, const xtp_Quantity&) const override { return false; }
};

// A keyed seam of the form the class makers use.
std::map<int, std::string>& Slots() {
    // Made on first use and kept for the whole run, so entries outlive the test that wrote them.
    static std::map<int, std::string> slots;
    return slots;
}
std::string InstallNamed(int key, std::string value) {
    // The returned old value is what a guard needs to restore the slot later.
    return std::exchange(Slots()[key], std::move(value));
}

} // namespace

// Compares with whatever was installed at the start, so the test does not assume an empty seam.
// Both services are declared outside the guards and so outlive their time in the seam.
TEST(AimSeamGuard, NestedGuardsRestoreInReverseOrder) {
    const KnowsNothing outer;
    const KnowsNothing inner;
    const prs_TextServices* before = prs_TextServices::Get();
    {
        const aim_SeamGuard first(prs_TextServices::Install, &outer);
        {
            const aim_SeamGuard second(prs_TextServices::Install, &inner);
            EXPECT_EQ(prs_TextServices::Get(), &inner);
        }
        EXPECT_EQ(prs_TextServices::Get(), &outer);
    }
    EXPECT_EQ(prs_TextServices::Get(), before);
}

// Key 2 is changed while the guard on key 1 is alive; the change must survive, since the guard
// saved one slot and not the whole map.
TEST(AimSeamGuard, AKeyedGuardRestoresOnlyItsKey) {
    InstallNamed(1, "one");
    InstallNamed(2, "two");
    {
        const aim_SeamGuard guard(InstallNamed, 1, "test");
        InstallNamed(2, "changed");
        EXPECT_EQ(Slots()[1], "test");
    }
    EXPECT_EQ(Slots()[1], "one");
    EXPECT_EQ(Slots()[2], "changed");
}

using AimSeams = DiaCaptureFixture;

// Two calls with one name leave a single line.
TEST_F(AimSeams, AnEmptySeamIsLoggedOnceAtLevelFive) {
    aim_LogEmptySeam("test_OnceOnlySeam");
    aim_LogEmptySeam("test_OnceOnlySeam");
    const auto& lines = m_capture->GetLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 5);
    EXPECT_NE(lines[0].text.find("test_OnceOnlySeam"), std::string::npos);
}

// The filled seam is left out, and the two empty ones come back in input order with one log line
// each.
TEST_F(AimSeams, TheReportNamesEveryEmptySeam) {
    const std::vector<aim_SeamState> seams = {
        {"a_Filled", "core", true}, {"b_Empty", "view", false}, {"c_Empty", "text", false}};
    const auto empty = aim_ReportEmptySeams(seams);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].name, "b_Empty");
    EXPECT_EQ(empty[1].name, "c_Empty");
    EXPECT_EQ(m_capture->GetLines().size(), 2u);
}
