// The edit-dimensions and update-page-numbers commands: what each run changes, what undo gives
// back, and the redraw lock released on every way out.

#include "document/doc/dimensioncommands.h"

#include "document/tests/doc_pagefixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs the commands that change page numbers and sheet dimensions against a project with real
// sheets, then checks frames, positions and margins after Do and after Undo. The fixture's view
// counts redraw locks and repaints, so a lock count of 0 after a run shows that the lock was
// released, also when the run throws. Sheets are added before AttachCursor is called, and the
// commands are built with that attached cursor.
const QN_ResourceDLL s_resourceDll;

// Counts the refreshes that a command asks for. It keeps a reference, so the document has to
// outlive it.
class Owner : public tpl_DocumentOwner {
public:
    explicit Owner(doc_DocDocument& document) : m_document(document) {}
    doc_DocDocument& GetDocument() override { return m_document; }
    void Refresh() override { ++refreshes; }
    int refreshes = 0;

private:
    doc_DocDocument& m_document;
};

class DocDimensionCommands : public ::testing::Test, public doc_test::PageFixture {
protected:
    // Answers -1 when the property cannot be read, which differs from the stored 0 that means no
    // page numbers.
    std::int16_t Placement() {
        std::int16_t value = -1;
        prs_GetShortByProxy(Settings(), pk_pagenumplacement, value);
        return value;
    }
    // The fixture is a base class and is complete before this member is initialised, so its
    // document can be used here.
    Owner owner{Document()};
};

TEST_F(DocDimensionCommands, UpdatingPageNumbersAddsDeletesOrRenumbers) {
    AddSheet();
    AddSheet();
    AttachCursor();
    project.Type().FinalizePageNumbers(Document());
    ASSERT_EQ(Frames().size(), 2u);
    const auto frame = Frames()[0];

    // The last argument is the placement that Do stores, where 0 takes the frames away. The one
    // before it sets the horizontal position of the numbers.
    tpl_cmdUpdatePageNumbers off("Update Page Numbers", Document(), cursor, view.selection, &view,
                                 2, 0);
    off.Do();
    EXPECT_EQ(Placement(), 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(view.locks, 0);
    off.Undo();
    EXPECT_EQ(Placement(), 2);
    ASSERT_EQ(Frames().size(), 2u);

    // The placement stays 2 and just the position changes, so the existing frames move from 62706
    // to 625 and back.
    tpl_cmdUpdatePageNumbers left("Update Page Numbers", Document(), cursor, view.selection, &view,
                                  0, 2);
    left.Do();
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[0].GetGUID(), frame.GetGUID()); // renumbered, not replaced
    EXPECT_EQ(Long(Frames()[0], pk_xpos), 625);
    left.Undo();
    EXPECT_EQ(Long(Frames()[0], pk_xpos), 62706);

    // Removes the frames again, so that the next command has to add them and its undo has to end
    // with none.
    off.Do();
    tpl_cmdUpdatePageNumbers on("Update Page Numbers", Document(), cursor, view.selection, &view, 2,
                                2);
    on.Do();
    EXPECT_EQ(Frames().size(), 2u);
    on.Undo();
    EXPECT_TRUE(Frames().empty());
}

TEST_F(DocDimensionCommands, EditingDimensionsIsUndoneWithTheOldLayout) {
    const auto sheet = AddSheet({.facesAcross = 2, .faceWidth = 1000, .faceHeight = 2000});
    doc_test::SetSheetLayout(Settings(), 2, 1);
    // Without margins the two faces start at 0 and 1000, which makes each expected position a
    // simple sum.
    for (const auto& key : {pk_topmargin, pk_bottommargin, pk_leftmargin, pk_rightmargin})
        prs_SetLongByProxy(sheet.canvas, key, 0);
    prs_SetShortByProxy(Settings(), pk_pagenumplacement, 0);
    prs_SetLongByProxy(Settings(), pk_horizontalfacespace, 1000);
    AttachCursor();
    tpl_LayoutInfo layout;
    project.Type().GetLayoutInfo(Document(), layout, false);
    // A copy, so the new margin reaches the command through its own argument while layout.canvas
    // keeps the old one.
    tpl_CanvasDimensions dimensions = layout.canvas;
    dimensions.leftMargin = 100;
    layout.horizontalPitch = 900;
    layout.faceWidth = 800;

    struct Case {
        const char* name;
        const typ_GUID& traversal;
        std::int32_t secondFaceX;
        std::int32_t faceWidth;
    };
    // Sheets as pages: only the margin, which narrows the faces; else the new face layout.
    const Case kCases[] = {{"sheets are the pages", guid_TraversalCanvases, 1100, 900},
                           {"faces are the pages", guid_TraversalFacesByCanvas, 1000, 800}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        tpl_cmdEditDimensions command("Edit Dimensions", owner, Settings(), false, c.traversal,
                                      layout, dimensions, cursor, view.selection, &view);
        command.Do();
        EXPECT_EQ(Long(sheet.canvas, pk_leftmargin), 100);
        EXPECT_EQ(Long(sheet.faces[1], pk_xpos), c.secondFaceX);
        EXPECT_EQ(Long(sheet.faces[1], pk_width), c.faceWidth);
        EXPECT_EQ(view.locks, 0);
        // Both rows use the same sheet, so the second one also depends on this undo being
        // complete.
        command.Undo();
        EXPECT_EQ(Long(sheet.canvas, pk_leftmargin), 0);
        EXPECT_EQ(Long(sheet.faces[0], pk_xpos), 0);
        EXPECT_EQ(Long(sheet.faces[1], pk_xpos), 1000);
        EXPECT_EQ(Long(sheet.faces[1], pk_width), 1000);
    }
    // Two rows, each with one Do and one Undo, and a refresh for each of them.
    EXPECT_EQ(owner.refreshes, 4);
}

TEST_F(DocDimensionCommands, FinalizingANewProjectAddsItsPageNumbersOnce) {
    AddSheet();
    AttachCursor();
    tpl_cmdFinalizeDocument command("Finalize Document", Document(), &view);
    EXPECT_EQ(command.GetType(), cmd_CommandType::ctNoChange);
    command.Do();
    // The second run finds the page number in place and adds none, but it repaints again.
    command.Do();
    EXPECT_EQ(Frames().size(), 1u);
    EXPECT_EQ(view.locks, 0);
    EXPECT_EQ(view.repaints, 2);
}

TEST_F(DocDimensionCommands, AFailingRunLeavesRedrawUnlocked) {
    AddSheet();
    AttachCursor();
    tpl_LayoutInfo layout;
    tpl_CanvasDimensions dimensions;
    // The empty settings handle makes Do throw. The single repaint shows that the view was
    // released on the way out.
    tpl_cmdEditDimensions command("Edit Dimensions", owner, prs_ObjectProxy(), false,
                                  guid_TraversalCanvases, layout, dimensions, cursor,
                                  view.selection, &view);
    EXPECT_ANY_THROW(command.Do());
    EXPECT_EQ(view.locks, 0);
    EXPECT_EQ(view.repaints, 1);
}

} // namespace
