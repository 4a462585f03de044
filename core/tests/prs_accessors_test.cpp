/*
 * Checks the typed helpers that read and write the properties of a persistent object, either
 * directly or through an object proxy. A reader returns whether it found a value and writes its
 * output argument only then; a writer returns whether the property existed and does not create
 * one. The fixture puts one property of each tested kind on a fresh object, and the proxy taken
 * from it leads the helpers back to that object through its broker.
 */
#include "core/prs/accessors.h"

#include "core/tests/prs_testdoubles.h"

#include <gtest/gtest.h>

using namespace prs_test;

class PrsAccessors : public ::testing::Test {
protected:
    // Adds the properties straight to the object's group, because the writers under test refuse
    // names that are not there yet.
    void SetUp() override {
        object = world.pages->CreateObject();
        auto& group = object->GetPropertyGroup();
        group.AddProperty(xtp_Property("count", xtp_Quantity::MakeInt(70000)));
        group.AddProperty(xtp_Property("size", xtp_Quantity(std::int16_t{-3})));
        group.AddProperty(xtp_Property("bold", xtp_Quantity(true)));
        group.AddProperty(xtp_Property("scale", xtp_Quantity(0.5f)));
        group.AddProperty(xtp_Property("colors", xtp_Quantity(std::vector<std::uint32_t>{7, 8})));
        handle = object->GetProxy();
    }

    World world;
    std::shared_ptr<prs_PersistentObject> object;
    prs_ObjectProxy handle;
};

TEST_F(PrsAccessors, ReadersAnswerTheValueOrLeaveTheDefault) {
    // The start values differ from the stored ones, so a reader that returned true without writing
    // would be noticed.
    std::int32_t count = -1;
    EXPECT_TRUE(prs_GetLongByProxy(handle, "count", count));
    EXPECT_EQ(count, 70000) << "an int reads as a long";
    std::int16_t size = 0;
    EXPECT_TRUE(prs_GetShortByProxy(handle, "size", size));
    EXPECT_EQ(size, -3);
    bool bold = false;
    EXPECT_TRUE(prs_GetBoolByProxy(handle, "bold", bold));
    EXPECT_TRUE(bold);
    float scale = 0;
    EXPECT_TRUE(prs_GetFloatByProxy(handle, "scale", scale));
    EXPECT_EQ(scale, 0.5f);
    std::vector<std::uint32_t> colors;
    EXPECT_TRUE(prs_GetColorList(*object, "colors", colors));
    EXPECT_EQ(colors, (std::vector<std::uint32_t>{7, 8}));

    // A caller can preset a default and ignore the result, since a missing property leaves the
    // variable untouched.
    std::int32_t kept = 42;
    typ_String text = "default";
    EXPECT_FALSE(prs_GetLong(*object, "missing", kept));
    EXPECT_FALSE(xtp_GetStringProperty(handle, "missing", text));
    EXPECT_EQ(kept, 42);
    EXPECT_EQ(text, "default");
}

TEST_F(PrsAccessors, WritersChangeOnlyExistingPropertiesWithTheirFixedKind) {
    // size was created as a 16-bit value. After the write it equals a 32-bit 9, so the stored kind
    // follows the writer and not the earlier value; count goes the other way below.
    EXPECT_TRUE(prs_SetLongByProxy(handle, "size", 9));
    xtp_Quantity value;
    object->GetQuantity("size", value);
    EXPECT_EQ(value, xtp_Quantity(std::int32_t{9}));
    // SetUp does not add this property, so it must already be part of a newly created object for
    // the write to succeed.
    EXPECT_TRUE(prs_SetStringByProxy(handle, "name", "title"));
    EXPECT_TRUE(prs_SetFloatByProxy(handle, "scale", 2.0f));
    EXPECT_TRUE(prs_SetBoolByProxy(handle, "bold", false));
    EXPECT_TRUE(prs_SetShortByProxy(handle, "count", 4));
    object->GetQuantity("count", value);
    EXPECT_EQ(value, xtp_Quantity(std::int16_t{4}));

    EXPECT_FALSE(prs_SetLong(*object, "missing", 1));
    EXPECT_FALSE(prs_SetStringByProxy(handle, "missing", "x"));
    // The refused writes must not have created the property as a side effect.
    EXPECT_FALSE(object->HasProperty("missing"));
}

TEST_F(PrsAccessors, HandlesThatDoNotResolve) {
    std::int32_t value = 0;
    // A proxy without a broker cannot look anything up and throws. A proxy with a broker but an
    // unknown id is an ordinary miss, for which the helpers return false.
    EXPECT_THROW(prs_GetLongByProxy(prs_ObjectProxy(object->GetID(), nullptr), "count", value),
                 std::exception);
    const prs_ObjectProxy unknown(typ_GUID("4c3f0a10-9999-4000-8000-000000000002"), world.pages);
    EXPECT_FALSE(prs_GetLongByProxy(unknown, "count", value));
    EXPECT_FALSE(prs_SetLongByProxy(unknown, "count", 1));
}
