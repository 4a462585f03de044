/*
 * Compares the library's table of GUID constants with a list kept here that pairs the address of
 * each constant with its text. The first test walks both in step, so position, identity, value and
 * name prefix are checked together; the later ones read the library table alone or single
 * constants, for repeated values, letter case, further names and the null GUID.
 * kReadDuringStaticInit is filled before the tests run and looked at in the last one. Adding or
 * removing a constant means changing kConstants at the same position and the totals 155 and 153.
 */
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

// Read while the test program's own statics are built: the constants must be ready by then.
const typ_String kReadDuringStaticInit = guid_ProjectType.GetString();

// One expected table entry. Both members are usable in constant expressions, so kConstants is
// built at compile time and does not itself depend on the start-up order that the last test is
// about.
struct GUIDRow {
    // The address, not a copy, because two pairs of constants hold equal values and only the
    // address tells guid_ResourceBroker from guid_ResourceFactory.
    const typ_GUID* constant;
    // Kept as text so that the run-time parser can be run on it. Letter case varies between rows,
    // as in 8cdb495A for guid_QuoteType, and does not affect the parsed value.
    std::string_view literal;
};

// The literals exactly as declared, in declaration order.
constexpr GUIDRow kConstants[] = {
    {&guid_RootObjectId1, "11111111-1111-1111-1111-000000000001"},
    {&guid_RootObjectId2, "11111111-1111-1111-1111-000000000002"},
    {&guid_RootObjectId3, "11111111-1111-1111-1111-000000000003"},
    {&guid_RootObjectId4, "11111111-1111-1111-1111-000000000004"},
    {&guid_RootObjectId5, "11111111-1111-1111-1111-000000000005"},
    {&guid_RootObjectId, "11111111-1111-1111-1111-000000000006"},
    {&guid_NoContent, "99999999-9999-9999-9999-999999999999"},
    {&guid_ProjectType, "8cdb4951-4772-11d2-a9e0-00104b369074"},
    {&guid_TabSettingsType, "F2807C30-B8B4-11D3-B674-00A0CC349055"},
    {&guid_DocumentType, "8cdb4952-4772-11d2-a9e0-00104b369074"},
    {&guid_LayerType, "8cdb4953-4772-11d2-a9e0-00104b369074"},
    {&guid_PageType, "8cdb4954-4772-11d2-a9e0-00104b369074"},
    {&guid_PlacementType, "a985e401-4446-11d3-b40d-00105a272d2a"},
    {&guid_ItemType, "8cdb4955-4772-11d2-a9e0-00104b369074"},
    {&guid_GraphicType, "8cdb4956-4772-11d2-a9e0-00104b369074"},
    {&guid_TextType, "8cdb4957-4772-11d2-a9e0-00104b369074"},
    {&guid_PubTextType, "953BF6D0-B80F-11D3-B673-00A0CC349055"},
    {&guid_PubFrameType, "953BF6D1-B80F-11D3-B673-00A0CC349055"},
    {&guid_IndexType, "8cdb4958-4772-11d2-a9e0-00104b369074"},
    {&guid_RepositoryTextType, "8cdb4959-4772-11d2-a9e0-00104b369074"},
    {&guid_QuoteType, "8cdb495A-4772-11d2-a9e0-00104b369074"},
    {&guid_QuoteKeywordType, "f40a9222-2402-11d3-ba52-00104bc9b67e"},
    {&guid_QuoteAuthorType, "f69f22b1-fe88-11d3-ba65-00104bc9b67e"},
    {&guid_GraphicCategoryType, "263A3140-12E6-11d3-AD04-00104B98F2E5"},
    {&guid_GraphicKeywordType, "263A3141-12E6-11d3-AD04-00104B98F2E5"},
    {&guid_UniverseType, "8cdb495b-4772-11d2-a9e0-00104b369074"},
    {&guid_RasterPlacementType, "2B001916-B5D1-49dc-B9E4-916BF4A5A2C1"},
    {&guid_FoldLineGraphic, "7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E"},
    {&guid_CutLineGraphic, "6a18f851-d0f7-11d2-a547-00105aaa114d"},
    {&guid_CircleGraphic, "9DE5BA6E-490F-11D3-BA54-00104BC9B67E"},
    {&guid_RectangleGraphic, "6a18f853-d0f7-11d2-a547-00105aaa114d"},
    {&guid_FilledRectangleGraphic, "9DE5BA70-490F-11D3-BA54-00104BC9B67E"},
    {&guid_PlaceholderGraphic, "6a18f855-d0f7-11d2-a547-00105aaa114d"},
    {&guid_WideInsetSquareGraphic, "6a18f856-d0f7-11d2-a547-00105aaa114d"},
    {&guid_NarrowInsetSquareGraphic, "6a18f857-d0f7-11d2-a547-00105aaa114d"},
    {&guid_FrameGraphic, "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E"},
    {&guid_FilterBroker, "f8c12391-5808-11d2-a9e4-00104b369074"},
    {&guid_ReservedAddin, "7bed4462-4440-11d2-a9df-00104b369074"},
    {&guid_TemplateBroker, "7bed4463-4440-11d2-a9df-00104b369074"},
    {&guid_ShellAddin, "7bed4464-4440-11d2-a9df-00104b369074"},
    {&guid_ResourceBroker, "7bed4466-4440-11d2-a9df-00104b369074"},
    {&guid_QN6Filter, "7bed4460-4440-11d2-a9df-00104b369074"},
    {&guid_MemoryFilter, "0e193721-edce-11d2-9e41-00105aaa0672"},
    {&guid_ExportGif, "aa0bac64-7f4c-49d5-955f-30d8ae3bf1c6"},
    {&guid_ExportHtml, "2C0DE5D1-0C09-11d4-9670-00104BD0E206"},
    {&guid_EmbeddedGraphicsTemplate, "6B036AB1-3973-11d3-9E59-00105AAA0672"},
    {&guid_LinkedGraphicsTemplate, "6B036AB2-3973-11d3-9E59-00105AAA0672"},
    {&guid_MemoryFileTemplate, "6B036AB3-3973-11d3-9E59-00105AAA0672"},
    {&guid_ResourceFactory, "7bed4466-4440-11d2-a9df-00104b369074"},
    {&guid_DocumentObjectResource, "b08b8c41-6927-11d2-a9e6-00104b369074"},
    {&guid_ColorTableResource, "daf33345-b6ab-11d2-b40d-00105a272d2a"},
    {&guid_BuiltInPalette, "daf33345-b6ab-11d2-b40d-00105a272d2a"},
    {&guid_AlternateColorTable, "daf33348-b6ab-11d2-b40d-00105a272d2a"},
    {&guid_UnusedColorTable, "daf33349-b6ab-11d2-b40d-00105a272d2a"},
    {&guid_SimpleDocType, "83f911f0-4786-11d2-a9e0-00104b369074"},
    {&guid_CalendarDocType, "83f911f1-4786-11d2-a9e0-00104b369074"},
    {&guid_BookletDocType, "83f911f2-4786-11d2-a9e0-00104b369074"},
    {&guid_TraversalCanvases, "59485748-dc0d-11d2-a555-4a4553555300"},
    {&guid_TraversalFacesByCanvas, "59485748-dc0d-11d2-a555-4a4553555301"},
    {&guid_TraversalFacesByTravId, "59485748-dc0d-11d2-a555-4a4553555302"},
    {&guid_ColorEffectBroker, "8f643082-bd10-11d2-b40d-00105a272d2a"},
    {&guid_ShapeEffectBroker, "8f643083-bd10-11d2-b40d-00105a272d2a"},
    {&guid_TextEffectBroker, "8f643084-bd10-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetPlain, "6571ff21-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetWhite, "6571ff22-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetGrayWhiteRange, "6571ff23-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetGrayMid, "6571ff24-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetGrayBlack, "6571ff25-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetBlack, "6571ff26-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetBlackAndWhite, "6571ff27-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetPurple, "6571ff2a-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetCyan, "6571ff2b-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetGreen, "6571ff2c-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetYellow, "6571ff2d-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetOrange, "6571ff2e-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetMagenta, "6571ff2f-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetViolet, "6571ff30-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetBlue, "6571ff31-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetAqua, "6571ff32-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetLime, "6571ff33-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetAmber, "6571ff34-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetRed, "6571ff35-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetPrimary, "6571ff36-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetSpectrum, "6571ff37-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetMineral, "6571ff3a-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetCitrus, "6571ff3b-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetTropical, "6571ff3c-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetMidday, "6571ff3d-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetSunset, "6571ff3e-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetTwilight, "6571ff3f-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetCool, "6571ff40-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetWarm, "6571ff41-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetLemonLime, "6571ff42-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetGrape, "6571ff43-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetLand, "6571ff46-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetSea, "6571ff47-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetEarth, "6571ff48-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetRainbow, "6571ff4a-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetRainbowDiscrete, "6571ff4b-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetRainbowBlended, "6571ff4c-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorPresetRainbowRepeating, "6571ff4d-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ColorEffect, "b21086e2-c1b3-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRectangle, "6571ff4e-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRightPennant, "6571ff4f-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeLeftPennant, "6571ff50-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRightFlag, "6571ff51-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeLeftFlag, "6571ff52-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeSlashUp, "6571ff53-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeSlashDown, "6571ff54-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeAdvancing, "6571ff55-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeReceding, "6571ff56-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRising, "6571ff57-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeFalling, "6571ff58-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeTaperUp, "6571ff59-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeTaperDown, "6571ff5a-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeTaperLeft, "6571ff5b-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeTaperRight, "6571ff5c-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeConcaveUp, "6571ff5d-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeArchUp, "6571ff5e-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeConvexUp, "6571ff5f-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeConcaveDown, "6571ff60-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeArchDown, "6571ff61-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeConvexDown, "6571ff62-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeDoubleConvex, "6571ff63-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeDoubleConcave, "6571ff64-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRecedingWave, "6571ff65-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeAdvancingWave, "6571ff66-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeRibbon, "6571ff67-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeKinkyRibbon, "6571ff68-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeEye, "6571ff69-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeTeardrop, "6571ff6a-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeOverPaisley, "6571ff6b-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeUnderPaisley, "6571ff6c-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeUrn, "6571ff6d-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_EnvelopeVase, "6571ff6e-c1a5-11d2-b40d-00105a272d2a"},
    {&guid_ShellColorEffect, "b21086e1-c1b3-11d2-b40d-00105a272d2a"},
    {&guid_TextEffectPlain, "fb9d28e1-18e3-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectOutline, "e87a0fc1-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectStrata, "e87a0fc2-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectBalloon, "e87a0fc3-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectAnchoredShadow, "e87a0fc4-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectFloatingShadow, "e87a0fc5-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectLayer, "e87a0fc6-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectBlock, "e87a0fc7-18e4-11d3-b40d-00105a272d2a"},
    {&guid_TextEffectPerspective, "e87a0fc8-18e4-11d3-b40d-00105a272d2a"},
    {&guid_RasterEffectBrightness, "2B85A160-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectContrast, "2B85A161-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectHue, "2B85A162-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectSaturation, "2B85A163-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectGammaCorrection, "2B85A164-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectIntensityDetection, "2B85A165-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectHistoContrast, "2B85A166-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectSolarize, "2B85A167-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectPosterize, "2B85A168-2B55-11d3-84B0-00105A0A7029"},
    {&guid_RasterEffectMosaic, "2B85A169-2B55-11d3-84B0-00105A0A7029"},
};

} // namespace

// Walks the library table and kConstants by one shared index, so two swapped entries fail even
// though the sizes and the set of values still agree.
TEST(TypGUIDs, TableHoldsEveryConstantInDeclarationOrder) {
    const auto table = typ_GetGUIDConstants();
    // Fatal on mismatch, since the loop below indexes kConstants up to the library table's size
    // and could otherwise read past its end.
    ASSERT_EQ(table.size(), std::size(kConstants));
    // The fixed number catches an entry added to or dropped from both lists at once, which the
    // comparison above cannot see.
    ASSERT_EQ(table.size(), 155u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(kConstants[i].literal);
        // Equal addresses mean that the table entry and the named constant are one object, so a
        // table that held copies would fail here even with the right values.
        EXPECT_EQ(&table[i].value, kConstants[i].constant);
        EXPECT_EQ(table[i].value, typ_GUID(kConstants[i].literal)); // the run-time parser agrees
        // substr stops at the end of a shorter name, so a name with fewer than five characters
        // fails the comparison instead of throwing.
        EXPECT_EQ(table[i].name.substr(0, 5), "guid_");
    }
}

// Sets drop duplicates, so their sizes count distinct entries: all 155 names stay, while the
// values lose one for each of the two repeated pairs, 155 - 2 = 153.
TEST(TypGUIDs, NamesAreDistinctAndValuesAllButTwo) {
    std::set<std::string_view> names;
    // Distinctness is decided by the ordering of typ_GUID: two values count as the same when
    // neither sorts before the other.
    std::set<typ_GUID> values;
    for (const auto& constant : typ_GetGUIDConstants()) {
        names.insert(constant.name);
        values.insert(constant.value);
    }
    EXPECT_EQ(names.size(), 155u);
    EXPECT_EQ(values.size(), 153u);
}

// Names the two pairs behind the difference between 155 and 153 and checks that equality and
// ordering agree about them. An ordered set or map keyed by GUID relies on that: if either
// constant sorted before the other, both would be stored as separate keys.
TEST(TypGUIDs, RepeatedValuesAreEqualAndSortTogether) {
    const std::pair<const typ_GUID*, const typ_GUID*> pairs[] = {
        {&guid_ResourceBroker, &guid_ResourceFactory},
        {&guid_ColorTableResource, &guid_BuiltInPalette},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a->GetString());
        // Compares addresses: the two names are separate objects, unlike guid_LineGraphic and
        // guid_FoldLineGraphic further down, which are one.
        EXPECT_NE(a, b);
        EXPECT_EQ(*a, *b);
        // Both directions are needed, because a broken order could pass one of them; with equal
        // values a strict order has to answer false twice.
        EXPECT_FALSE(*a < *b);
        EXPECT_FALSE(*b < *a);
    }
    // GetString does not give back the declared spelling: 7bed4466-4440-11d2-a9df-00104b369074
    // comes out with upper-case letters except in the third group.
    EXPECT_EQ(guid_ResourceBroker.GetString(), "7BED4466-4440-11d2-A9DF-00104B369074");
}

// guid_QuoteType is declared as 8cdb495A-4772-11d2-a9e0-00104b369074, with mixed case in its first
// group. Parsing drops the case and GetString applies its own, so the spelling of the declaration
// cannot be recovered from the constant.
TEST(TypGUIDs, LetterCaseOfLiteralCarriesNoMeaning) {
    EXPECT_EQ(guid_QuoteType, typ_GUID("8CDB495A-4772-11D2-A9E0-00104B369074"));
    EXPECT_EQ(guid_QuoteType.GetString(), "8CDB495A-4772-11d2-A9E0-00104B369074");
    // Comparing with text is stricter than comparing values: it expects the spelling that
    // GetString produces, so this argument matches the line above letter for letter.
    EXPECT_TRUE(typ_EqualsGUIDText("8CDB495A-4772-11d2-A9E0-00104B369074", guid_QuoteType));
}

// guid_LineGraphic, guid_NullGuid and guid_Null have no rows in kConstants. The first two are
// further names for existing objects, and the null GUID is kept apart from the table.
TEST(TypGUIDs, FurtherNamesAndTheNullGUID) {
    EXPECT_EQ(&guid_LineGraphic, &guid_FoldLineGraphic);
    EXPECT_EQ(&guid_NullGuid, &guid_Null);
    EXPECT_TRUE(guid_Null.IsNull());
    // The null GUID prints as zero digits in the usual grouping, not as an empty string, so
    // testing the text for emptiness does not detect it; IsNull does.
    EXPECT_EQ(guid_Null.GetString(), "00000000-0000-0000-0000-000000000000");
    // guid_NoContent, written with nines throughout, passes this loop too: it is an ordinary value
    // and not the null GUID.
    for (const auto& constant : typ_GetGUIDConstants()) {
        SCOPED_TRACE(constant.name);
        EXPECT_FALSE(constant.value.IsNull());
    }
}

// The check itself runs late, but the text was taken earlier, while dynamic initialisation was
// under way. C++ leaves the order of such initialisation between source files open, so a
// guid_ProjectType that needed it might still have been all zero bytes when read, giving
// 00000000-0000-0000-0000-000000000000.
TEST(TypGUIDs, ReadyBeforeOtherStaticObjects) {
    EXPECT_EQ(kReadDuringStaticInit, "8CDB4951-4772-11d2-A9E0-00104B369074");
}
