// The scoped redraw lock releases the view on every way out of its scope.

#include "document/doc/redrawlock.h"

#include "document/tests/doc_commandfixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

class CountingView : public doc_test::TestView {
public:
    void LockRedraw(bool unlock, bool repaint) override { calls.emplace_back(unlock, repaint); }
    std::vector<std::pair<bool, bool>> calls;
};

TEST(DocRedrawLock, UnlocksWithRepaintOnReturnAndOnThrow) {
    const std::vector<std::pair<bool, bool>> lockThenUnlock{{false, false}, {true, true}};
    CountingView returned;
    { const doc_RedrawLock lock(&returned); }
    EXPECT_EQ(returned.calls, lockThenUnlock);

    CountingView thrown;
    EXPECT_THROW(
        {
            const doc_RedrawLock lock(&thrown);
            throw std::runtime_error("edit failed");
        },
        std::runtime_error);
    EXPECT_EQ(thrown.calls, lockThenUnlock);

    const doc_RedrawLock none(nullptr); // no view: nothing to lock
}

} // namespace
