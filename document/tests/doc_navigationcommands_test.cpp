// The clear-selection command brings the same objects back on undo.

#include "document/doc/navigationcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

class DocNavigationCommands : public ::testing::Test, public doc_test::CommandFixture {};

TEST_F(DocNavigationCommands, ClearingTheSelectionIsUndoneWithTheSameObjects) {
    const auto a = AddSite(layer, 0, 0);
    const auto b = AddSite(layer, 0, 0);
    struct Case {
        const char* name;
        bool withView;
    };
    for (const Case c : {Case{"through the view", true}, Case{"without a view", false}}) {
        SCOPED_TRACE(c.name);
        view.clearings.clear();
        doc_test::TestSelection alone;
        vcw_Selection& selection = c.withView ? Selection() : alone;
        auto& objects = dynamic_cast<doc_test::TestSelection&>(selection);
        objects.Select({b, a});
        doc_cmdClearSelection command("Clear Selection", selection, cmd_CommandType::ctUndoable);
        command.Do();
        EXPECT_TRUE(objects.Objects().empty());
        EXPECT_EQ(view.clearings, c.withView ? std::vector{true} : std::vector<bool>{});
        command.Undo();
        EXPECT_EQ(objects.Objects(), (std::vector{b, a}));
        objects.Select({a});
        command.Do(); // redo keeps the first run's memento
        command.Undo();
        EXPECT_EQ(objects.Objects(), (std::vector{b, a}));
    }
}

} // namespace
