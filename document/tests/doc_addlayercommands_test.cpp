// The add-layer and remove-layer commands: where the new layer goes, the same layer object on
// redo, the current layer kept across a removal, and a removed layer coming back with its objects.

#include "document/doc/addlayercommands.h"

#include "document/tests/doc_commandfixture.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

class DocAddLayerCommands : public ::testing::Test, public doc_test::CommandFixture {
protected:
    prs_ObjectProxy Face() { return m_page.faces[0]; }
    typ_String Name(const prs_ObjectProxy& object) {
        typ_String name;
        xtp_GetStringProperty(object, pk_name, name);
        return name;
    }
};

TEST_F(DocAddLayerCommands, AddsBeforeAReservedLastLayerOrAtTheEnd) {
    // The plain round goes first because the reserved layer added in the second one is never taken
    // off the page again. Each round ends in an undo, so the added layer itself does not carry
    // over.
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved last layer" : "plain layers");
        prs_ObjectProxy notice;
        if (reserved) {
            notice = Document().CreateObject(guid_LayerType);
            prs_SetLongByProxy(notice, pk_subtype, 200);
            Face().GetObject()->AddChild(*notice.GetObject());
        }
        const auto before = Children(Face());
        tpl_cmdAddLayer command("Add Layer", Document(), cursor, Selection(), "Notes");
        command.Do();
        auto after = Children(Face());
        ASSERT_EQ(after.size(), before.size() + 1);
        // The two fixture layers give index 2 both times: plain goes from 2 to 3 layers and takes
        // the last place, reserved goes from 3 to 4 and takes the place before the notice at index
        // 3.
        const auto added = after[reserved ? after.size() - 2 : after.size() - 1];
        EXPECT_EQ(Name(added), "Notes");
        if (reserved) {
            EXPECT_EQ(after.back(), notice);
        }

        command.Undo();
        EXPECT_EQ(Children(Face()), before);
        command.Do();
        after = Children(Face());
        // Equal GUIDs show that redo puts the first layer back and does not make another.
        EXPECT_EQ(after[reserved ? after.size() - 2 : after.size() - 1].GetGUID(), added.GetGUID());
        command.Undo();
    }
}

TEST_F(DocAddLayerCommands, RemovingALayerBelowTheCurrentOneKeepsTheSameLayerCurrent) {
    const auto third = tpl_Templates::AddLayer(Document(), Face());
    prs_SetBoolByProxy(third, pk_locked, false);
    struct Case {
        const char* name;
        std::int16_t current;
        std::int16_t removed;
        std::int16_t currentAfter;
    };
    // Each row is the current index, the removed index and the current index afterwards. Removing
    // 0 under current 2 shifts the third layer down to 1; removing the current layer 1 leaves 1,
    // now the layer that followed it; removing 2 above 0 changes nothing.
    constexpr Case kCases[] = {{"below the current layer", 2, 0, 1},
                               {"the current layer", 1, 1, 1},
                               {"above the current layer", 0, 2, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cursor.SetCurrentLayer(guid_LayerType, c.current);
        tpl_cmdRemoveLayer command("Remove Layer", c.removed, Document(), cursor, Selection());
        command.Do();
        EXPECT_EQ(Children(Face()).size(), 2u);
        EXPECT_EQ(cursor.GetCurrentLayerIndex(), c.currentAfter);
        // The index alone could name a different layer, so the row that shifts also compares the
        // object.
        if (c.removed == 0) {
            EXPECT_EQ(cursor.GetCurrent(guid_LayerType), third);
        }
        command.Undo();
        EXPECT_EQ(Children(Face()).size(), 3u);
    }
}

TEST_F(DocAddLayerCommands, UndoingARemovalBringsTheLayerBackWithItsObjects) {
    const auto site = AddSite(otherLayer, 100, 200);
    tpl_cmdRemoveLayer command("Remove Layer", 1, Document(), cursor, Selection());
    command.Do();
    EXPECT_EQ(Children(Face()), std::vector{layer});
    command.Undo();
    const auto layers = Children(Face());
    // Fatal, because layers[1] below would read past a shorter list.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[1].GetGUID(), otherLayer.GetGUID());
    const auto objects = Children(layers[1]);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].GetGUID(), site.GetGUID());
    EXPECT_EQ(Long(objects[0], pk_ypos), 200);

    command.Do(); // redo takes a fresh copy
    EXPECT_EQ(Children(Face()).size(), 1u);
    // This undo rebuilds the layer from the copy the redo took, so the site must be in that copy
    // too.
    command.Undo();
    EXPECT_EQ(Children(Children(Face())[1]).size(), 1u);
}

} // namespace
