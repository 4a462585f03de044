/*
 * Checks the typed accessors that keep options, ruler settings and window layouts in the registry:
 * the key and value name they use, what they answer when nothing is stored, and the events they
 * send. The tests work in both directions: they write through an accessor and look at the raw
 * value, or plant a raw value and read it through the accessor. The locale override, the settings
 * group and the observer lists are reached through static or free functions and outlive a single
 * test, so the fixture sets them up and must undo them again.
 */
#include "core/reg/profiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "core/reg/registry.h"
#include "core/tests/reg_temp_roots.h"
#include "core/xtp/settingsgroup.h"
#include "platform/os/locale.h"
#include "resources/resourcedll.h"

namespace {

const QN_ResourceDLL s_resourceDll;

// Records the class of every event it receives.
class EventRecorder : public typ_Observer {
public:
    // The cast is the filter: an event outside the prf_NotifyProfile::Event family, or a null
    // pointer, yields null and is skipped. typeid on the dereferenced event gives its most derived
    // class, which is what the tests compare.
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<prf_NotifyProfile::Event*>(event) != nullptr)
            m_events.push_back(&typeid(*event));
    }
    // Pointers to type_info stay valid until the program ends, so the list can be examined after
    // the events themselves are gone.
    std::vector<const std::type_info*> m_events;
};

// Fixture that adds a fixed locale, an empty settings group and one recorder for each of the two
// profiles to the registry roots of the base class. GoogleTest makes a new fixture object for each
// test, so the recorders start out empty.
class RegProfiles : public RegTempRoots {
protected:
    // The base class goes first so that the registry roots are ready before anything else runs.
    // The recorders are attached last, so nothing done during the setup is recorded.
    void SetUp() override {
        RegTempRoots::SetUp();
        // Pins the default unit to inches, whatever the locale of the machine that runs the tests.
        m_locale.measurement = os_Measurement::US;
        os_SetLocaleForTests(&m_locale);
        // Drops options that an earlier test may have mirrored into the group.
        xtp_SettingsGroup::Reset();
        uip_OptionsProfile::Attach(&m_options);
        uip_RulersProfile::Attach(&m_rulers);
    }
    // The recorders and the locale are members of this object, so the profiles and the locale
    // override must let go of them before it is destroyed. The base class goes last, in the
    // reverse order of SetUp.
    void TearDown() override {
        uip_OptionsProfile::Detach(&m_options);
        uip_RulersProfile::Detach(&m_rulers);
        xtp_SettingsGroup::Reset();
        os_SetLocaleForTests(nullptr);
        RegTempRoots::TearDown();
    }

    // Reads the raw double word without going through the accessor under test. The default is a
    // number that no test stores, so a missing value can be told from a stored 0 or 1.
    static std::uint32_t Stored(std::string_view key, std::string_view name) {
        return reg_ReadDWord(kRegPerUser, key, name, 0xDEADBEEF);
    }

    os_LocaleInfo m_locale;
    EventRecorder m_options;
    EventRecorder m_rulers;
};

// Relative to the product's root path, like the other keys passed with kRegPerUser here.
constexpr std::string_view kPlacementKey = "Settings\\ApplicationWindowPlacement";

} // namespace

// A number outside 1 to 3 reads as 2, centimeters. The fixture's locale is US, so a missing value
// would give inches: the fallback for a bad number is not the one for a missing number.
TEST_F(RegProfiles, UnitsOfMeasureReadsOneOfTheThreeUnits) {
    struct Case {
        std::int32_t stored;
        std::int32_t read;
    };
    constexpr Case kCases[] = {{1, 1}, {2, 2}, {3, 3}, {7, 2}, {0, 2}, {-1, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stored);
        // The registry holds unsigned numbers, so -1 is stored as 0xFFFFFFFF, and the accessor
        // must still answer 2 for it.
        ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Preferences", "UnitsOfMeasure",
                                   static_cast<std::uint32_t>(c.stored)));
        EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), c.read);
    }
}

// Nothing is stored in this test, so the answer must change as soon as the locale does, from
// inches to centimeters.
TEST_F(RegProfiles, MissingUnitsOfMeasureFollowTheLocale) {
    EXPECT_EQ(uip_OptionsProfile::GetLocaleUnits(), uip_OptionsProfile::kInches);
    EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), uip_OptionsProfile::kInches);

    os_LocaleInfo metric;
    metric.measurement = os_Measurement::Metric;
    os_SetLocaleForTests(&metric);
    EXPECT_EQ(uip_OptionsProfile::GetLocaleUnits(), uip_OptionsProfile::kCentimeters);
    EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), uip_OptionsProfile::kCentimeters);
    // The override points at the local variable above, so it must be moved back before that
    // variable goes out of scope. The checks before it use EXPECT, which continues after a
    // failure, so this line is still reached.
    os_SetLocaleForTests(&m_locale);
}

// The numbers 0 and 4 lie just outside the valid range. They have an empty name but otherwise
// count as centimeters: metric, with 2.54 units to the inch.
TEST_F(RegProfiles, UnitsHaveNamesAndFactors) {
    struct Case {
        std::int32_t unit;
        const char* name;
        bool metric;
        double unitsPerInch;
    };
    constexpr Case kCases[] = {
        {1, "inches", false, 1.0},
        {2, "centimeters", true, 2.54},
        {3, "millimeters", true, 25.4},
        {0, "", true, 2.54},
        {4, "", true, 2.54},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(uip_OptionsProfile::GetUnitsName(c.unit), c.name);
        EXPECT_EQ(uip_OptionsProfile::IsMetric(c.unit), c.metric);
        EXPECT_DOUBLE_EQ(uip_OptionsProfile::UnitsPerInch(c.unit), c.unitsPerInch);
        // The two factors are reciprocals: for millimeters 25.4 units per inch gives 1 / 25.4,
        // about 0.0394 inches per unit.
        EXPECT_DOUBLE_EQ(uip_OptionsProfile::InchesPerUnit(c.unit), 1.0 / c.unitsPerInch);
    }
}

TEST_F(RegProfiles, EveryWriteSendsOneEventOfItsProfile) {
    struct Case {
        const char* name;
        std::function<bool()> write;
        // A reference is enough, since the object that typeid refers to lives as long as the
        // program.
        const std::type_info& event;
        // Tells which of the two recorders must hear the event; the other one must stay empty.
        bool rulers;
    };
    const Case kCases[] = {
        {"UnitsOfMeasure", [] { return uip_OptionsProfile::SetUnitsOfMeasure(3); },
         typeid(uip_OptionsProfile::MeasurementChange), false},
        {"RulerWidth", [] { return uip_RulersProfile::SetRulerWidth(24); },
         typeid(uip_RulersProfile::RulerWidthChange), true},
        {"RulerOrigin", [] { return uip_RulersProfile::SetRulerOrigin(1.5f, -0.25f); },
         typeid(uip_RulersProfile::RulerOriginChange), true},
        {"SnapToGuides", [] { return uip_RulersProfile::SetSnapToGuides(true); },
         typeid(uip_RulersProfile::SnapToGuidesChange), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left behind, so that the count of two below belongs to this
        // row alone.
        m_options.m_events.clear();
        m_rulers.m_events.clear();
        // The second write stores the same value and is announced all the same.
        ASSERT_TRUE(c.write());
        ASSERT_TRUE(c.write());
        const auto& told = c.rulers ? m_rulers : m_options;
        const auto& untold = c.rulers ? m_options : m_rulers;
        // An ASSERT, because the next two lines index the list and must not run when it is
        // shorter.
        ASSERT_EQ(told.m_events.size(), 2u);
        // Compares the exact class, so an event of the common base class or of a sibling setting
        // fails here.
        EXPECT_EQ(*told.m_events[0], c.event);
        EXPECT_EQ(*told.m_events[1], c.event);
        EXPECT_TRUE(untold.m_events.empty());
    }

    // The values written by the rows above must also have been stored. The defaults passed here, 0
    // and false, differ from them, so a read that found nothing would show.
    EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), 3);
    EXPECT_EQ(uip_RulersProfile::GetRulerWidth(0), 24);
    EXPECT_TRUE(uip_RulersProfile::GetSnapToGuides(false));
    float x = 0;
    float y = 0;
    uip_RulersProfile::GetRulerOrigin(x, y);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -0.25f);
}

// The event goes out even though the value was not stored, so an observer cannot take it as proof
// of a successful write.
TEST_F(RegProfiles, FailedWritesAnswerFalseAndStillNotify) {
    registry_SetWriteCheck([](const std::filesystem::path&) { return false; });
    EXPECT_FALSE(uip_OptionsProfile::SetUnitsOfMeasure(1));
    EXPECT_FALSE(uip_RulersProfile::SetRulerOrigin(1.0f, 2.0f));
    EXPECT_FALSE(prf_SetAppWindowPlacement(prf_WindowPlacement{}));
    EXPECT_FALSE(prf_SetGrabberRect(prf_Rect{1, 2, 3, 4}));
    // One event comes from SetUnitsOfMeasure and one from SetRulerOrigin; the window placement and
    // the grabber rectangle add none to either recorder.
    EXPECT_EQ(m_options.m_events.size(), 1u);
    EXPECT_EQ(m_rulers.m_events.size(), 1u);
}

TEST_F(RegProfiles, ReadingMissingValuesAnswersDefaultsAndCreatesNothing) {
    EXPECT_EQ(uip_OptionsProfile::GetMaxMRUFiles(8), 8);
    EXPECT_TRUE(uip_OptionsProfile::GetCopyImportGraphic(true));
    EXPECT_EQ(uip_OptionsProfile::GetDefaultFont("Arial"), "Arial");
    EXPECT_EQ(uip_OptionsProfile::GetDefaultStartDoc(), "");
    EXPECT_EQ(uip_OptionsProfile::GetLastZoom(100), 100);
    EXPECT_EQ(uip_RulersProfile::GetRulerWidth(18), 18);
    // Starts away from zero to prove that the getter assigns both coordinates when nothing is
    // stored.
    float x = 5;
    float y = 5;
    uip_RulersProfile::GetRulerOrigin(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(prf_GetChildWindowShow(3), 3u);
    EXPECT_EQ(prf_GetSelectProjectCategory(2, "none"), "none");

    // A compound value never saved reads as zeros, or as the caller's defaults.
    prf_Rect rect{9, 9, 9, 9};
    prf_GetGrabberRect(rect);
    EXPECT_EQ(rect, prf_Rect{});
    const prf_Rect unset{-1, -1, -1, -1};
    // With a defaults argument the four missing sides come from it, instead of the zeros of the
    // call before.
    prf_GetGrabberRect(rect, &unset);
    EXPECT_EQ(rect, unset);
    prf_Size size{7, 7};
    prf_GetSelectProjectScreenSize(size);
    EXPECT_EQ(size, prf_Size{});
    prf_WindowPlacement placement;
    // The length belongs to the caller and must survive the read, while the flags, set to 9 here,
    // must be overwritten with zero.
    placement.length = 44;
    placement.flags = 9;
    prf_GetAppWindowPlacement(placement);
    prf_WindowPlacement zeros;
    zeros.length = 44;
    EXPECT_EQ(placement, zeros);

    // A read must not create a key as a side effect; a hive on disk would give that away.
    EXPECT_TRUE(NoHiveExists());
}

TEST_F(RegProfiles, WindowPlacementIsStoredAsNamedDoubleWords) {
    // The numbers all differ from one another, so two fields swapped on the way to or from the
    // registry would show.
    const prf_WindowPlacement saved{.length = 44,
                                    .flags = 2,
                                    .showCmd = 3,
                                    .ptMinPosition = {-1, -2},
                                    .ptMaxPosition = {-8, -9},
                                    .rcNormalPosition = {10, 20, 810, 620}};
    ASSERT_TRUE(prf_SetAppWindowPlacement(saved));

    struct Named {
        const char* name;
        std::int32_t value;
    };
    // The rectangle's names are grouped by axis: X0 and X1 are left and right, 10 and 810, while
    // Y0 and Y1 are top and bottom, 20 and 620.
    constexpr Named kNames[] = {
        {"flags", 2},
        {"showCmd", 3},
        {"ptMinPositionX", -1},
        {"ptMinPositionY", -2},
        {"ptMaxPositionX", -8},
        {"ptMaxPositionY", -9},
        {"rcNormalPositionX0", 10},
        {"rcNormalPositionX1", 810},
        {"rcNormalPositionY0", 20},
        {"rcNormalPositionY1", 620},
    };
    for (const auto& named : kNames) {
        SCOPED_TRACE(named.name);
        // Negative coordinates are kept as their 32-bit pattern, so -1 is expected as 0xFFFFFFFF.
        EXPECT_EQ(Stored(kPlacementKey, named.name), static_cast<std::uint32_t>(named.value));
    }
    // The length is not stored under this key or any other, so the whole text of the hive is
    // searched for it.
    EXPECT_EQ(HiveText(registry_Root::CurrentUser).find("length"), std::string::npos);

    prf_WindowPlacement read;
    read.length = 12;
    prf_GetAppWindowPlacement(read);
    EXPECT_EQ(read.length, 12u); // the caller's
    read.length = saved.length;
    EXPECT_EQ(read, saved);
}

// Parts are looked up one by one, so a half-written placement is filled up rather than rejected:
// showCmd 1 and bottom 500 come from the registry, the rest from current.
TEST_F(RegProfiles, CompoundValuesTakeEachMissingPartFromTheDefaults) {
    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, kPlacementKey, "showCmd", 1));
    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, kPlacementKey, "rcNormalPositionY1", 500));
    const prf_WindowPlacement current{.length = 44,
                                      .flags = 1,
                                      .showCmd = 3,
                                      .ptMinPosition = {4, 5},
                                      .ptMaxPosition = {6, 7},
                                      .rcNormalPosition = {8, 9, 10, 11}};
    prf_WindowPlacement read;
    prf_ReadWindowPlacement(kRegPerUser, kPlacementKey, read, &current);
    prf_WindowPlacement expected = current;
    expected.length = 0; // the caller's, never read
    expected.showCmd = 1;
    expected.rcNormalPosition.bottom = 500;
    EXPECT_EQ(read, expected);

    // A prefix leads every name; machine-wide values work alike.
    ASSERT_TRUE(prf_WritePoint(kRegMachine, "Settings\\Test", "pt", prf_Point{3, 4}));
    // The prefix "pt" and the part "Y" make the name "ptY", which holds the second coordinate, 4.
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings\\Test", "ptY", 0), 4u);
    const prf_Point fallback{-1, -1};
    prf_Point point;
    prf_ReadPoint(kRegMachine, "Settings\\Test", "pt", point, &fallback);
    EXPECT_EQ(point, (prf_Point{3, 4}));
    // No value starts with "other", so both coordinates come from the fallback and replace the 3
    // and 4 still in point.
    prf_ReadPoint(kRegMachine, "Settings\\Test", "other", point, &fallback);
    EXPECT_EQ(point, fallback);
}

// Fixes the order of the values in the hive text, which differs from the member order left, top,
// right, bottom.
TEST_F(RegProfiles, RectanglesAreWrittenLeftRightTopBottom) {
    ASSERT_TRUE(prf_SetQuotesRect(prf_Rect{.left = 1, .top = 2, .right = 3, .bottom = 4}));
    ASSERT_TRUE(prf_SetQuotesScreenSize(prf_Size{1024, 768}));
    const std::string hive = HiveText(registry_Root::CurrentUser);
    const auto x0 = hive.find("\"X0\"=dword:00000001");
    const auto x1 = hive.find("\"X1\"=dword:00000003");
    const auto y0 = hive.find("\"Y0\"=dword:00000002");
    const auto y1 = hive.find("\"Y1\"=dword:00000004");
    const auto cx = hive.find("\"CX\"=dword:00000400");
    // npos is the largest size, so once Y1 is known to be present, the chain of comparisons up to
    // it also fails when X0, X1 or Y0 is missing.
    ASSERT_NE(y1, std::string::npos);
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, y0);
    EXPECT_LT(y0, y1);
    EXPECT_LT(y1, cx);

    prf_Rect rect;
    prf_GetQuotesRect(rect);
    EXPECT_EQ(rect, (prf_Rect{1, 2, 3, 4}));
}

// Writes through an accessor, then reads both the raw value and the accessor. The raw read catches
// a setter and getter that agree with each other on a wrong key or name.
TEST_F(RegProfiles, AccessorsUseTheirOwnKeyAndValue) {
    struct TextRow {
        const char* key;
        const char* name;
        std::function<bool(std::string_view)> write;
        // Takes no argument, so the lambdas in the table supply the getter's default text or
        // category number.
        std::function<typ_String()> read;
    };
    const TextRow kTexts[] = {
        {"Preferences", "DefaultStartDoc", uip_OptionsProfile::SetDefaultStartDoc,
         [] { return uip_OptionsProfile::GetDefaultStartDoc(); }},
        {"Preferences", "DefaultFont", uip_OptionsProfile::SetDefaultFont,
         [] { return uip_OptionsProfile::GetDefaultFont("Arial"); }},
        {"Preferences", "ImportGraphicPath", uip_OptionsProfile::SetImportGraphicPath,
         [] { return uip_OptionsProfile::GetImportGraphicPath(); }},
        {"Settings\\Folders", "SaveAndOpen", prf_SetSaveAndOpenFolder,
         [] { return prf_GetSaveAndOpenFolder(); }},
        {"Settings\\Folders", "Export", prf_SetExportFolder, [] { return prf_GetExportFolder(); }},
        {"Settings\\Folders", "Import", prf_SetImportFolder, [] { return prf_GetImportFolder(); }},
        {"Settings\\Grabber", "Data", prf_SetGrabberData, [] { return prf_GetGrabberData(); }},
        {"Settings\\Quotes", "AttrData", prf_SetQuotesAttrData,
         [] { return prf_GetQuotesAttrData(); }},
        {"Settings\\MailMerge", "TextFile", prf_SetMailMergeTextFile,
         [] { return prf_GetMailMergeTextFile(); }},
        {"Settings\\SelectProject", "Cat3",
         [](std::string_view text) { return prf_SetSelectProjectCategory(3, text); },
         [] { return prf_GetSelectProjectCategory(3); }},
    };
    for (const auto& row : kTexts) {
        SCOPED_TRACE(row.name);
        // The last byte lies outside ASCII, so a conversion on the way in or out would change the
        // text.
        ASSERT_TRUE(row.write("caf\xE9"));
        EXPECT_EQ(reg_ReadString(kRegPerUser, row.key, row.name), "caf\xE9");
        EXPECT_EQ(row.read(), "caf\xE9");
    }

    struct NumberRow {
        const char* key;
        const char* name;
        // Setters of switches fit this signature too: the 1 becomes true on the way in, and a true
        // answer becomes 1 on the way out.
        std::function<bool(std::int32_t)> write;
        std::function<std::int32_t()> read;
    };
    const NumberRow kNumbers[] = {
        {"Preferences", "LastZoom", uip_OptionsProfile::SetLastZoom,
         [] { return uip_OptionsProfile::GetLastZoom(100); }},
        {"Preferences", "FitInWindow", uip_OptionsProfile::SetFitInWindow,
         [] { return uip_OptionsProfile::GetFitInWindow(false); }},
        {"Preferences", "DisplaySelectProjectDlg", uip_OptionsProfile::SetDisplaySelectProjectDlg,
         [] { return uip_OptionsProfile::GetDisplaySelectProjectDlg(false); }},
        {"Preferences", "CopyImportGraphic", uip_OptionsProfile::SetCopyImportGraphic,
         [] { return uip_OptionsProfile::GetCopyImportGraphic(false); }},
        {"Settings\\ChildWindowShow", "showCmd",
         [](std::int32_t v) { return prf_SetChildWindowShow(static_cast<std::uint32_t>(v)); },
         [] { return static_cast<std::int32_t>(prf_GetChildWindowShow(3)); }},
        {"Settings\\Grabber", "Type", prf_SetGrabberType, [] { return prf_GetGrabberType(0); }},
        {"Settings\\Quotes", "AttrType", prf_SetQuotesAttrType,
         [] { return prf_GetQuotesAttrType(0); }},
        {"Settings\\MailMerge", "SourceMode", prf_SetMailMergeSourceMode,
         [] { return prf_GetMailMergeSourceMode(2); }},
        {"Settings\\SelectProject", "LastPage", prf_SetSelectProjectLastPage,
         [] { return prf_GetSelectProjectLastPage(0); }},
    };
    for (const auto& row : kNumbers) {
        SCOPED_TRACE(row.name);
        // None of the getters in the table is given 1 as its default, so reading 1 shows that the
        // stored value was found.
        ASSERT_TRUE(row.write(1));
        EXPECT_EQ(Stored(row.key, row.name), 1u);
        EXPECT_EQ(row.read(), 1);
    }

    // The compound rows with an empty prefix.
    ASSERT_TRUE(prf_SetProgressWindowPosition(prf_Point{5, 6}));
    ASSERT_TRUE(prf_SetEffectsWindowScreenSize(prf_Size{1280, 1024}));
    ASSERT_TRUE(prf_SetTextGrabberRect(prf_Rect{1, 2, 3, 4}));
    // Without a prefix the value names are the bare parts. The last part of each value is checked:
    // 6 for the point, 1024 for the height and 4 for the bottom.
    EXPECT_EQ(Stored("Settings\\ProgressWindowPlacement", "Y"), 6u);
    EXPECT_EQ(Stored("Settings\\EffectsWindowPlacement", "CY"), 1024u);
    EXPECT_EQ(Stored("Settings\\TextGrabber", "Y1"), 4u);

    // Unlike the rows above, this value is read from the machine root, so it is planted there
    // directly.
    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings", "ShortcutBarIcons", "1,2,3"));
    EXPECT_EQ(prf_GetShortcutBarIcons(), "1,2,3");
}

TEST_F(RegProfiles, ThreeOptionsAreMirroredIntoTheSettingsGroup) {
    ASSERT_TRUE(uip_OptionsProfile::SetDefaultFont("Times New Roman"));
    ASSERT_TRUE(uip_OptionsProfile::SetCopyImportGraphic(false));
    ASSERT_TRUE(uip_OptionsProfile::SetImportGraphicPath("/home/u/Pictures"));
    typ_String font;
    typ_String path;
    // Starts as true so that the false at the end must have come from the group.
    bool copy = true;
    ASSERT_TRUE(xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, font));
    ASSERT_TRUE(xtp_SettingsGroup::GetString(xtp_SettingsGroup::kImportPath, path));
    ASSERT_TRUE(xtp_SettingsGroup::GetBool(xtp_SettingsGroup::kImportCopyFlag, copy));
    EXPECT_EQ(font, "Times New Roman");
    EXPECT_EQ(path, "/home/u/Pictures");
    EXPECT_FALSE(copy);
}

TEST_F(RegProfiles, ToolbarsHaveNamedLabelSwitches) {
    // Indexed by the bar number. Bars 1 to 5 have names; 0 and 6 stand for the numbers on either
    // side.
    constexpr const char* kNames[] = {
        "", "WantMainBar", "WantObjectBar", "WantNavBar", "WantTextFormatBar", "WantEffectsBar",
        ""};
    for (std::int32_t bar = 0; bar <= 6; ++bar) {
        SCOPED_TRACE(bar);
        EXPECT_EQ(prf_GetToolbarName(bar), kNames[bar]);
    }
    EXPECT_EQ(prf_FormatToolbarValue(1, "Text"), "WantMainBarText");
    EXPECT_EQ(prf_GetToolBarStateKey(), "ToolBarState");

    ASSERT_TRUE(prf_SetToolbarText(3, true));
    ASSERT_TRUE(prf_SetToolbarTextOnRight(5, true));
    // Bar 3 is WantNavBar, and the suffix of the switch is appended to that name.
    EXPECT_EQ(Stored("Preferences", "WantNavBarText"), 1u);
    EXPECT_EQ(Stored("Preferences", "WantEffectsBarTextOnRight"), 1u);
    EXPECT_TRUE(prf_GetToolbarText(3, false));
    // Only bar 5 had its text moved to the right, so bar 3 still answers the default.
    EXPECT_FALSE(prf_GetToolbarTextOnRight(3, false));
    EXPECT_TRUE(prf_GetToolbarTextOnRight(5, false));

    // A bar without a name has no value: it reads as the default and writes nothing.
    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Preferences", "Text", 1));
    // An empty bar name plus the suffix would give "Text", planted above as 1. Reading that value
    // would answer true, so false shows that the lookup was skipped.
    EXPECT_FALSE(prf_GetToolbarText(0, false));
    EXPECT_FALSE(prf_SetToolbarText(9, false));
    EXPECT_EQ(Stored("Preferences", ""), 0xDEADBEEFu);
    // Still 1: the refused write of false for bar 9 did not land on the bare suffix.
    EXPECT_EQ(Stored("Preferences", "Text"), 1u);
}
