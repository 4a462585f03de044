// Page numbering of the simple and booklet types: which pages, which numbers, which sides, the
// frame geometry, updating existing frames and the pages' reserved texts.

#include "document/tpl/simplebooklet.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_prototypes.h"
#include "document/tpl/templatebroker.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::AddPrototypeCanvas;
using doc_test::ReservedLayer;
using doc_test::TestProject;

// Leaves -99 in place if nothing is read, a value that none of the checks expects.
std::int32_t Long(const prs_ObjectProxy& handle, std::string_view name) {
    std::int32_t value = -99;
    prs_GetLongByProxy(handle, name, value);
    return value;
}

// Takes the frame, not the text object: the string belongs to the frame's first child. It stays
// empty if no text can be read.
typ_String Text(const prs_ObjectProxy& site) {
    typ_String text;
    xtp_GetStringProperty(doc_GetFirstChild(site), pk_text, text);
    return text;
}

// Takes the text object itself, unlike Text, which starts from the site around it.
std::int16_t Alignment(const prs_ObjectProxy& text) {
    std::int16_t value = -1;
    prs_GetShortByProxy(text, pk_horizontalalignment, value);
    return value;
}

// Holds what a project needs but no project, because the tests differ in document type. Each test
// creates its own and lets it end before these members do.
class TplPageNumbers : public ::testing::Test {
protected:
    // Has to come before CreatePageNumbers. In the tests below alignment 2 puts numbers on the
    // right and 3 alternates between the sides, while placement 1 means top, 2 bottom and 3
    // alternating.
    void SetNumbering(TestProject& project, std::int16_t alignment, std::int16_t placement) {
        prs_SetShortByProxy(project.Settings(), pk_pagenumalignment, alignment);
        prs_SetShortByProxy(project.Settings(), pk_pagenumplacement, placement);
    }

    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    tpl_TemplateBroker m_types;
};

TEST_F(TplPageNumbers, BookletNumbersPagesInFoldedOrderStartingOnTheRight) {
    TestProject project(m_resources, m_types, guid_BookletDocType);
    // Two folded sheets of four faces each; travid is the place in reading order.
    const auto outer =
        AddPrototypeCanvas(project.document, project.Settings(),
                           {.facesAcross = 2, .facesDown = 2, .travIds = {8, 1, 2, 7}});
    const auto inner =
        AddPrototypeCanvas(project.document, project.Settings(),
                           {.facesAcross = 2, .facesDown = 2, .travIds = {6, 3, 4, 5}});
    // A ninth face with travid 0. It gets no number, so eight frames are expected and not nine.
    AddPrototypeCanvas(project.document, project.Settings(), {.travIds = {0}});
    // Makes the document walk its faces by travid; the order in which they lie on the sheets
    // differs from the reading order.
    prs_SetStringByProxy(project.Settings(), pk_doctraversal,
                         guid_TraversalFacesByTravId.GetString());
    SetNumbering(project, 3, 3);

    prs_HandleList frames, parents;
    ASSERT_TRUE(project.Type().CreatePageNumbers(project.document, project.document, frames,
                                                 parents, nullptr));
    ASSERT_EQ(frames.size(), 8u);
    // The face at index i is the one whose travid is i + 1: the first page is the second face of
    // the outer sheet, and the eighth is that sheet's first face.
    const prs_ObjectProxy pages[] = {outer.faces[1], outer.faces[2], inner.faces[1],
                                     inner.faces[2], inner.faces[3], inner.faces[0],
                                     outer.faces[3], outer.faces[0]};
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(Text(frames[i]), "Page: " + std::to_string(i + 1));
        // The number goes into the first layer of the page, not directly into the face.
        EXPECT_EQ(parents[i], doc_GetFirstChild(pages[i]));
        // Index 0 is page 1, so odd pages have their number on the right and even pages on the
        // left.
        const bool right = i % 2 == 0;
        EXPECT_EQ(Long(frames[i], pk_xpos) > 75000 / 2, right);
        EXPECT_EQ(Long(frames[i], pk_ypos) > 100000 / 2, i % 2 == 0); // bottom, top, ...
    }
}

TEST_F(TplPageNumbers, SimpleProjectNumbersOneFacePerCanvasFromTheLeft) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    // Two faces that could both carry a number, yet one canvas counts as one page: just the first
    // face gets it.
    const auto first = AddPrototypeCanvas(project.document, project.Settings(),
                                          {.facesAcross = 2, .resourceIds = {0, 0}});
    const auto second = AddPrototypeCanvas(project.document, project.Settings(), {});
    // A face with this resource id is passed over and uses up no number, so the canvas after it
    // shows 3, not 4.
    AddPrototypeCanvas(project.document, project.Settings(), {.resourceIds = {45}});
    const auto fourth = AddPrototypeCanvas(project.document, project.Settings(), {});
    SetNumbering(project, 3, 1);

    prs_HandleList frames, parents;
    ASSERT_TRUE(project.Type().CreatePageNumbers(project.document, project.document, frames,
                                                 parents, nullptr));
    ASSERT_EQ(frames.size(), 3u); // the third canvas has no numbered face
    EXPECT_EQ(parents, (prs_HandleList{first.layers[0], second.layers[0], fourth.layers[0]}));
    EXPECT_EQ(Text(frames[2]), "Page: 3");
    // Alternating sides start on the left here, whereas the booklet starts on the right.
    EXPECT_LT(Long(frames[0], pk_xpos), 75000 / 2);
    EXPECT_GT(Long(frames[1], pk_xpos), 75000 / 2);
    EXPECT_EQ(Long(frames[0], pk_ypos), 625); // at the top
}

TEST_F(TplPageNumbers, FrameGeometryAtTheBottomRightAndOnNarrowPages) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    const auto page = AddPrototypeCanvas(project.document, project.Settings(),
                                         {.reserved = ReservedLayer::First, .reservedText = true});
    // Narrower than the 11669 units a frame would take, so its width is cut to the page while its
    // height stays.
    AddPrototypeCanvas(project.document, project.Settings(), {.faceWidth = 5000});
    SetNumbering(project, 2, 2);
    prs_HandleList frames, parents;
    project.Type().CreatePageNumbers(project.document, project.document, frames, parents, nullptr);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(tpl_Templates::GetNumberCharWidth(10000), 1667);
    // "Page: 1" has seven characters, each allowed 1667 units, which makes 11669.
    EXPECT_EQ(Long(frames[0], pk_width), 7 * 1667);
    EXPECT_EQ(Long(frames[0], pk_height), 2500);
    // 625 is the distance to the page edge, here and at the bottom. The frame starts at 75000 -
    // 625 - 11669 = 62706 and at 100000 - 625 - 2500 = 96875.
    EXPECT_EQ(Long(frames[0], pk_xpos), 75000 - 625 - 11669);
    EXPECT_EQ(Long(frames[0], pk_ypos), 100000 - 625 - 2500);
    // This subtype marks a site as a page number frame; the next test sets it by hand to pass for
    // an existing one.
    EXPECT_EQ(Long(frames[0], pk_subtype), 1);
    EXPECT_EQ(Long(frames[1], pk_width), 5000);
    EXPECT_EQ(Long(frames[1], pk_height), 2500);
    // The page's first layer is its reserved one; its text moves out of the numbers' way.
    EXPECT_EQ(parents[0], page.reservedLayers[0]);
    EXPECT_EQ(Alignment(page.reservedTexts[0]), 1);
}

TEST_F(TplPageNumbers, CollectorUpdatesExistingFramesAndSkipsPagesWithout) {
    TestProject project(m_resources, m_types, guid_BookletDocType);
    const auto sheet = AddPrototypeCanvas(project.document, project.Settings(),
                                          {.facesAcross = 2, .travIds = {1, 2}});
    prs_SetStringByProxy(project.Settings(), pk_doctraversal,
                         guid_TraversalFacesByTravId.GetString());
    SetNumbering(project, 0, 1);
    const auto text = tpl_CreateNamedObject(project.document, "text");
    // The frame goes on the second page, and the first has none. The first page is skipped but
    // still counted, so the text becomes "Page: 2".
    const auto frame = tpl_CreateSite(project.document, sheet.layers[1], text, -1);
    prs_SetLongByProxy(frame, pk_subtype, 1);

    prs_HandleList frames, parents;
    // Passing a collector switches from creating frames to gathering the new properties of those
    // that exist.
    tpl_PropertyCollector collected;
    EXPECT_TRUE(project.Type().CreatePageNumbers(project.document, project.document, frames,
                                                 parents, &collected));
    // The frame comes first and its text object second. The collected groups follow the same
    // order, so the new string is looked up in the group at index 1.
    EXPECT_EQ(frames, (prs_HandleList{frame, text}));
    ASSERT_EQ(collected.size(), 2u);
    xtp_Property value;
    ASSERT_TRUE(collected[1].GetProperty(pk_text, value));
    typ_String shown;
    value.GetQuantity().GetString(shown);
    EXPECT_EQ(shown, "Page: 2");
    EXPECT_EQ(Text(frame), ""); // left to the command that applies the groups
}

} // namespace
