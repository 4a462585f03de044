// The type and layer commands: the project type's rebuild of the current canvas, choosing,
// reordering, gathering and renaming the layers of the current page, each with undo.
#include "document/doc/typecommands.h"

#include "document/tests/doc_commandfixture.h"
#include "document/tpl/calendar.h"

#include "core/cmd/controller.h"
#include "core/exc/exception.h"
#include "platform/os/locale.h"
#include "resources/resourcedll.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The layer tests share a page with three layers, layer, otherLayer and third at indexes 0, 1 and
// 2, where a higher index means further up. They fill layers with sites, run a command and compare
// the ordered child lists, names or cursor position after Do and Undo. The last test needs a
// project type, so it builds a calendar project of its own and submits the command through a
// controller, whose undo history it inspects.
const QN_ResourceDLL s_resourceDll;

class DocTypeCommands : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // The third layer gives otherLayer a neighbour on both sides. It is unlocked explicitly
    // because gathering leaves locked layers alone.
    DocTypeCommands() {
        third = tpl_Templates::AddLayer(Document(), Page());
        prs_SetBoolByProxy(third, pk_locked, false);
    }
    prs_ObjectProxy Page() { return m_page.faces[0]; }
    void Select(const std::vector<prs_ObjectProxy>& objects) { view.selection.Select(objects); }

    prs_ObjectProxy third;
};

TEST_F(DocTypeCommands, MovesTheSelectionOneLayerUpOrDownAndBack) {
    const auto a = AddSite(otherLayer, 0, 0);
    const auto b = AddSite(otherLayer, 1, 1);
    const auto resident = AddSite(layer, 2, 2);
    const auto upper = AddSite(third, 3, 3);
    cursor.SetCurrentLayer(guid_LayerType, 1);

    // Forward: to the back (first children) of the layer above.
    Select({a});
    // With true as the last argument the command works out the source layer itself and writes it
    // here through the reference, so -1 becomes 1. The backward command passes false and supplies
    // 1.
    std::int16_t source = -1;
    tpl_cmdChangeLayerZOrder forward("Move Forward One Layer", Document(), cursor, Selection(),
                                     source, tpl_cmdChangeLayerZOrder::Forward, true);
    forward.Do();
    EXPECT_EQ(source, 1);
    EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{a, upper}));
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 2);
    forward.Undo();
    EXPECT_EQ(Children(otherLayer), (std::vector<prs_ObjectProxy>{a, b}));
    EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{upper}));
    // Do runs again on the same command after Undo, as a redo would, and must repeat the move from
    // the restored state. The second Undo puts a back for the backward case.
    forward.Do();
    EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{a, upper}));
    forward.Undo();

    // Backward: on top (last children) of the layer below.
    Select({b});
    std::int16_t from = 1;
    tpl_cmdChangeLayerZOrder backward("Move Backward One Layer", Document(), cursor, Selection(),
                                      from, tpl_cmdChangeLayerZOrder::Backward, false);
    backward.Do();
    EXPECT_EQ(Children(layer), (std::vector<prs_ObjectProxy>{resident, b}));
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 0);
}

TEST_F(DocTypeCommands, MovingPastTheFirstOrLastLayerFailsAndChangesNothing) {
    const auto bottom = AddSite(layer, 0, 0);
    const auto top = AddSite(third, 0, 0);
    struct Case {
        prs_ObjectProxy object;
        std::int16_t source;
        std::int32_t direction;
    };
    // Layer 0 has nothing below it and layer 2 nothing above it. Do throws, and both child lists
    // must be as they were.
    const Case cases[] = {{bottom, 0, tpl_cmdChangeLayerZOrder::Backward},
                          {top, 2, tpl_cmdChangeLayerZOrder::Forward}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Select({c.object});
        std::int16_t source = c.source;
        tpl_cmdChangeLayerZOrder command("Move", Document(), cursor, Selection(), source,
                                         c.direction, false);
        EXPECT_THROW(command.Do(), exc_Exception);
        EXPECT_EQ(Children(layer), (std::vector<prs_ObjectProxy>{bottom}));
        EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{top}));
    }
    // With an empty selection the move throws too, although layer 1 has a layer above it.
    Select({});
    std::int16_t source = 1;
    tpl_cmdChangeLayerZOrder nothing("Move", Document(), cursor, Selection(), source,
                                     tpl_cmdChangeLayerZOrder::Forward, false);
    EXPECT_THROW(nothing.Do(), exc_Exception);
}

TEST_F(DocTypeCommands, GathersUnlockedLayersKeepingLockedAndReservedOnes) {
    const auto a = AddSite(layer, 0, 0);
    const auto locked = AddSite(otherLayer, 0, 0);
    prs_SetBoolByProxy(otherLayer, pk_locked, true);
    const auto c = AddSite(third, 0, 0);
    const auto reserved = tpl_Templates::AddLayer(Document(), Page());
    // Unlocked on purpose: the layer is then spared because of its subtype 200 and not because of
    // a lock, which the otherLayer case covers.
    prs_SetBoolByProxy(reserved, pk_locked, false);
    prs_SetLongByProxy(reserved, pk_subtype, 200);
    const auto notice = AddSite(reserved, 0, 0);
    const auto before = Children(Page());

    tpl_cmdMoveToLayer command("Move All To Current Layer", Document(), cursor, Selection(),
                               third.GetGUID());
    command.Do();
    // The bottom layer gives up its site and is removed, while the locked layer, the target and
    // the reserved one stay in order.
    EXPECT_EQ(Children(Page()), (std::vector<prs_ObjectProxy>{otherLayer, third, reserved}));
    EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{a, c})); // in layer order
    EXPECT_EQ(Children(otherLayer), (std::vector<prs_ObjectProxy>{locked}));
    EXPECT_EQ(Children(reserved), (std::vector<prs_ObjectProxy>{notice}));

    command.Undo();
    const auto restored = Children(Page());
    ASSERT_EQ(restored.size(), before.size());
    EXPECT_EQ(restored[1], otherLayer);
    EXPECT_EQ(restored[2], third);
    // The layer that was removed is checked by its position and content, not against its old
    // handle.
    EXPECT_EQ(Children(restored[0]).size(), 1u);
    EXPECT_EQ(Children(restored[0])[0].GetGUID(), a.GetGUID());
    EXPECT_EQ(Children(third), (std::vector<prs_ObjectProxy>{c}));
}

TEST_F(DocTypeCommands, GatheringFailsForAForeignLayerOrEmptyLayers) {
    tpl_cmdMoveToLayer empty("Move All To Current Layer", Document(), cursor, Selection(),
                             third.GetGUID());
    EXPECT_THROW(empty.Do(), exc_Exception);
    // The page now has a site to gather, so the second throw must come from the target, which is
    // the page's id and not a layer's.
    AddSite(layer, 0, 0);
    tpl_cmdMoveToLayer foreign("Move All To Current Layer", Document(), cursor, Selection(),
                               Page().GetGUID());
    EXPECT_THROW(foreign.Do(), exc_Exception);
    EXPECT_EQ(Children(Page()).size(), 3u);
}

TEST_F(DocTypeCommands, RenamesALayerAndChangesLayerWithUndo) {
    prs_SetStringByProxy(otherLayer, pk_name, "Old");
    tpl_cmdRenameLayer rename("Rename Layer", Document(), cursor, Selection(), 1, "New");
    rename.Do();
    typ_String name;
    xtp_GetStringProperty(otherLayer, pk_name, name);
    EXPECT_EQ(name, "New");
    rename.Undo();
    xtp_GetStringProperty(otherLayer, pk_name, name);
    EXPECT_EQ(name, "Old");
    rename.Do();
    xtp_GetStringProperty(otherLayer, pk_name, name);
    EXPECT_EQ(name, "New");

    // The page has no layer 7; where the move commands throw, renaming returns quietly and changes
    // nothing.
    tpl_cmdRenameLayer outside("Rename Layer", Document(), cursor, Selection(), 7, "None");
    outside.Do();
    xtp_GetStringProperty(otherLayer, pk_name, name);
    EXPECT_EQ(name, "New");

    tpl_cmdChangeToLayer change("Change To Layer", Document(), cursor, Selection(), 2);
    change.Do();
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 2);
    change.Undo();
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 0);
}

const os_LocaleInfo& kEnglish = testdata::EnglishLocale();

// Records how many undo entries the change-type command leaves.
class NamedCommand : public cmd_AbstractCommand {
public:
    // Do is empty and the type is undoable, so submitting it leaves one history entry without
    // touching a document.
    NamedCommand() : cmd_AbstractCommand("Edit", cmd_CommandType::ctUndoable) {}
    void Do() override {}
};

TEST(DocChangeType, RebuildsTheCalendarPageAndClearsTheUndoHistory) {
    // The test locale is global state, set here and taken back with nullptr at the end.
    os_SetLocaleForTests(&kEnglish);
    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    tpl_TemplateBroker types;
    doc_test::TestProject project(resources, types, guid_CalendarDocType);
    auto& document = project.document;
    prs_SetShortByProxy(project.Settings(), pk_templatedata1, 2);
    const auto prototype = doc_test::AddPrototypeCanvas(document, project.Holder(), {});
    const auto grid = tpl_CreateSite(document, prototype.layers[0], {}, -1);
    prs_SetShortByProxy(grid, pk_calendarobjecttype, 21);
    prs_SetLongByProxy(grid, pk_width, 75000);
    prs_SetLongByProxy(grid, pk_height, 90000);
    tpl_Data data;
    using namespace std::chrono;
    // February 2024 has 29 days and March 31, so the count of day numbers shows which month the
    // page was built for.
    const typ_DateTime february(sys_days(year{2024} / 2 / 1));
    data.SetDates(february, february);
    project.Type().SetTemplateData(document, data);
    ASSERT_TRUE(project.Type().AddPrototypeCanvases(document, nullptr));
    // Three levels below the settings lies the object holding the built content. The handle is
    // taken once and counted again after the command, so the rebuild has to refill this object
    // rather than put another in its place.
    const auto output = doc_GetFirstChild(doc_GetFirstChild(doc_GetFirstChild(project.Settings())));

    doc_CursorManager cursor;
    cursor.AttachDocument(document);
    doc_test::TestView view;
    view.cursor = &cursor;

    // The day numbers of the page's own month.
    const auto numbers = [&] {
        std::size_t count = 0;
        for (auto list = output.GetObject()->GetChildren(); !list.IsDone(); list.Next()) {
            std::int16_t type = 0;
            prs_GetShortByProxy(list.GetCurrent(), pk_calendarobjecttype, type);
            count += type == 2 ? 1 : 0;
        }
        return count;
    };
    ASSERT_EQ(numbers(), 29u);
    const typ_DateTime march(sys_days(year{2024} / 3 / 1));
    data.SetDates(march, march);
    // The new dates go to the type first, as the command takes none; it rebuilds from what the
    // type holds.
    project.Type().SetTemplateData(document, data);

    cmd_CommandController controller;
    // Without an earlier entry the empty history at the end would prove little; this one shows
    // that the command clears it and adds none of its own.
    ASSERT_TRUE(controller.Submit(std::make_unique<NamedCommand>()));
    ASSERT_EQ(controller.GetUndoNames().size(), 1u);
    EXPECT_TRUE(controller.Submit(
        std::make_unique<tpl_cmdChangeType>("Change Project Type", cursor, view.selection, &view)));
    EXPECT_TRUE(controller.GetUndoNames().empty());
    EXPECT_TRUE(controller.GetRedoNames().empty());
    EXPECT_EQ(numbers(), 31u);
    os_SetLocaleForTests(nullptr);
}

} // namespace
