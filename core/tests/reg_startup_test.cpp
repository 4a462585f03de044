/*
 * Drives the start-up code that turns stored settings into running state: preferences into the
 * file count and the settings group, developer values into the logger. The tests store values or a
 * broken hive under the per-user root, call the code and look at the shared object it fills.
 * Logger, settings group and registry are shared by the whole process, so the fixture resets them
 * around each test.
 */
#include "core/reg/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <tuple>

#include "core/dia/capturelog.h"
#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/reg/registry.h"
#include "core/tests/reg_temp_roots.h"
#include "core/xtp/settingsgroup.h"
#include "resources/resourcedll.h"

namespace {

const QN_ResourceDLL s_resourceDll;

class RegStartup : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
        ::unsetenv("QN_TRACE");
        dia_DiagnosticLogger::Instance().Reset();
        xtp_SettingsGroup::Reset();
    }
    void TearDown() override {
        // The sink goes first, so nothing the registry reports during the rest of the teardown can
        // reach a logger that is being reset.
        registry_SetLogSink(nullptr);
        dia_DiagnosticLogger::Instance().Reset();
        xtp_SettingsGroup::Reset();
        RegTempRoots::TearDown();
    }
};

} // namespace

TEST_F(RegStartup, MaxMRUFilesIsKeptWithinZeroToSixteenAndWrittenBack) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> stored;
        std::int32_t count;
    };
    const Case kCases[] = {
        {"Missing", std::nullopt, 8}, {"Large", 40, 16}, {"Negative", -3, 0},
        {"Highest", 16, 16},          {"Zero", 0, 0},    {"Usual", 4, 4},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each round writes a count back, so the key is deleted before the next one; in the first
        // round there is none yet, hence NotFound is accepted.
        const auto cleared = registry_DeleteKey(registry_Root::CurrentUser,
                                                "Software\\Halvorn\\Quillan 2003\\Preferences");
        ASSERT_TRUE(cleared == registry_Status::Ok || cleared == registry_Status::NotFound);
        if (c.stored) {
            // -3 is stored as 4294967293, so the 0 expected for it shows that the number is taken
            // as signed before it is limited.
            ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Preferences", "Max_MRU_Files",
                                       static_cast<std::uint32_t>(*c.stored)));
        }
        EXPECT_EQ(prf_LoadStartupPreferences(), c.count);
        // 99 lies outside 0 to 16, so it would give away a count that was not written back.
        EXPECT_EQ(reg_ReadDWord(kRegPerUser, "Preferences", "Max_MRU_Files", 99),
                  static_cast<std::uint32_t>(c.count));
    }
}

TEST_F(RegStartup, PreferencesFillTheSettingsGroup) {
    const auto group = [] {
        typ_String font;
        typ_String path;
        bool copy = false;
        xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, font);
        xtp_SettingsGroup::GetString(xtp_SettingsGroup::kImportPath, path);
        xtp_SettingsGroup::GetBool(xtp_SettingsGroup::kImportCopyFlag, copy);
        return std::tuple(font, copy, path);
    };

    // Nothing stored: the string table's face, copying on, no folder.
    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kDefaultFontName, "x");
    // The opposite of the default expected below, so loading has to overwrite it.
    xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false);
    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, "x");
    prf_LoadStartupPreferences();
    EXPECT_EQ(group(), std::tuple(typ_String("Arial"), true, typ_String("")));

    ASSERT_TRUE(reg_WriteString(kRegPerUser, "Preferences", "DefaultFont", "Courier New"));
    ASSERT_TRUE(reg_WriteBool(kRegPerUser, "Preferences", "CopyImportGraphic", false));
    ASSERT_TRUE(reg_WriteString(kRegPerUser, "Preferences", "ImportGraphicPath", "/srv/art"));
    prf_LoadStartupPreferences();
    EXPECT_EQ(group(), std::tuple(typ_String("Courier New"), false, typ_String("/srv/art")));
}

TEST_F(RegStartup, LoggerTakesTheDeveloperSettings) {
    reg_StartLogger();
    ASSERT_NE(dia_DiagnosticLogger::Instance().GetTraceSink(), nullptr);
    EXPECT_EQ(dia_DiagnosticLogger::Instance().GetTraceSink()->GetLevel(), 5);
    EXPECT_FALSE(dia_IsContextLogging());

    dia_DiagnosticLogger::Instance().Reset();
    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Developer", "DebugLevel", 9));
    ASSERT_TRUE(reg_WriteBool(kRegPerUser, "Developer", "ContextLoggingOn", true));
    reg_StartLogger();
    EXPECT_EQ(dia_DiagnosticLogger::Instance().GetTraceSink()->GetLevel(), 9);
    EXPECT_TRUE(dia_IsContextLogging());
}

TEST_F(RegStartup, SettingsStoreTroubleReachesTheLogger) {
    reg_StartLogger();
    auto capture = std::make_unique<dia_CaptureLog>(5);
    // The reference is taken before the move and stays valid while the logger keeps the sink,
    // because moving a unique_ptr leaves the object where it is.
    const dia_CaptureLog& lines = *capture;
    ASSERT_NE(dia_DiagnosticLogger::Instance().AddSink(std::move(capture)), nullptr);

    const auto hive = registry_HivePath(registry_Root::CurrentUser);
    std::filesystem::create_directories(hive.parent_path());
    std::ofstream(hive) << "not a settings file\n";
    // The broken hive must not fail the read: the caller gets its fallback of 100, and the trouble
    // shows up as one captured line.
    EXPECT_EQ(reg_ReadDWord(kRegPerUser, "Preferences", "LastZoom", 100), 100u);

    ASSERT_EQ(lines.GetLines().size(), 1u);
    EXPECT_NE(lines.GetLines()[0].text.find("cannot be read"), std::string::npos);
    EXPECT_EQ(lines.GetLines()[0].level, 5);
}
