// The colour and unsigned-long list property helpers.

#include "document/cui/properties.h"
#include "document/tests/doc_testdoubles.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

namespace {

class CuiProperties : public ::testing::Test {
protected:
    // Members are built in declaration order, so the makers and the broker exist before the test
    // document that takes the broker, and m_face is filled in last.
    CuiProperties() : m_world(m_resources) {
        m_face = m_world.Add(m_world.settings, guid_PageType);
    }

    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    doc_test::TestDocument m_world;
    prs_ObjectProxy m_face;
};

TEST_F(CuiProperties, ColoursRoundTripByteForByte) {
    auto face = m_face.GetObject();
    typ_RGBA color;
    ASSERT_TRUE(cui_GetRGBAProperty(*face, "bordercolor", color));
    EXPECT_EQ(color, typ_RGBA(0, 0, 255, 255));

    EXPECT_TRUE(cui_SetRGBAProperty(*face, "bordercolor", typ_RGBA(1, 2, 3, 4)));
    xtp_Quantity stored;
    face->GetQuantity("bordercolor", stored);
    // The first component goes into the lowest byte, so 1, 2, 3, 4 pack into 0x04030201.
    EXPECT_TRUE(stored == xtp_Quantity::MakeRGBA(0x04030201));
    ASSERT_TRUE(cui_GetRGBAProperty(*face, "bordercolor", color));
    EXPECT_EQ(color, typ_RGBA(1, 2, 3, 4));
}

TEST_F(CuiProperties, MissingPropertiesLeaveTheOutputAlone) {
    auto face = m_face.GetObject();
    typ_RGBA color(9, 9, 9, 9);
    EXPECT_FALSE(cui_GetRGBAProperty(*face, "nosuchcolor", color));
    EXPECT_EQ(color, typ_RGBA(9, 9, 9, 9));
    // Setting a property the object lacks fails and must not create it, which the check after this
    // confirms.
    EXPECT_FALSE(cui_SetRGBAProperty(*face, "nosuchcolor", color));
    EXPECT_FALSE(face->HasProperty("nosuchcolor"));

    // The 7 is there to be kept: a missing property returns false and leaves the list as it came
    // in.
    typ_ULongList list{7};
    EXPECT_FALSE(cui_GetULongListPropertyByProxy(m_face, "tab_list", list));
    EXPECT_EQ(list, typ_ULongList{7});
}

TEST_F(CuiProperties, ListsAreCopiedOrEmptied) {
    prs_ObjectProxy container = m_world.container;
    container.GetObject()->SetQuantity("tab_list", xtp_Quantity(typ_ULongList{100, 200}));
    typ_ULongList list{7};
    ASSERT_TRUE(cui_GetULongListPropertyByProxy(container, "tab_list", list));
    EXPECT_EQ(list, (typ_ULongList{100, 200}));
    ASSERT_TRUE(cui_GetULongListPropertyByProxy(container, "tab_repeat", list)); // holds none
    EXPECT_TRUE(list.empty());
    // A proxy without an object throws; false is kept for an object that lacks the property.
    EXPECT_ANY_THROW(cui_GetULongListPropertyByProxy(prs_ObjectProxy(), "tab_list", list));
}

} // namespace
