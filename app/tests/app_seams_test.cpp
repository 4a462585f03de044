#include "document/doc/registration.h"
#include "interchange/flt/filterbroker.h"

#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "text/pub/textengine.h"
#include "view/vcw/registration.h"

#include "core/aim/addin.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The seams whose filling library, or the part of it that fills them, is not built yet. A
// library that starts filling one of them takes it off this list.
const std::set<std::string> kNotBuiltYet = {};

} // namespace

TEST(AppSeams, RegisteringEveryBuiltLibraryLeavesOnlyTheUnbuiltSeamsEmpty) {
    aim_addin::Instance().Reset();
    doc_RegisterDocumentModel();
    flt_RegisterInterchange();
    pub_RegisterTextEngine();
    rep_RegisterRepository();
    eff_RegisterEffects();
    vcw_RegisterView();

    std::set<std::string> empty;
    for (const auto& seam : aim_ReportEmptySeams(doc_ListSeams()))
        empty.insert(seam.name);
    EXPECT_EQ(empty, kNotBuiltYet);

    pub_UnregisterTextEngine();
    rep_UnregisterRepository();
    aim_addin::Instance().Reset();
}
