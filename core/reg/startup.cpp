#include "core/reg/startup.h"

#include <algorithm>
#include <cstdlib>

#include "core/dia/logger.h"
#include "core/reg/profiles.h"
#include "core/reg/settings.h"
#include "core/typ/loadstring.h"
#include "core/xtp/settingsgroup.h"
#include "platform/registry/registry.h"

namespace {

constexpr std::int32_t kDefaultMaxMRUFiles = 8;
constexpr std::int32_t kMaxMRUFilesLimit = 16;
constexpr std::uint32_t kDefaultFontNameId = 23500;

void LogRegistryTrouble(std::string_view message) {
    dia_DiagnosticLogger::Instance().Log(message, 5);
}

void RestoreRegistryLogSink() {
    registry_SetLogSink(nullptr);
}

} // namespace

void reg_StartLogger() {
    dia_StartLogger({
        .debugLevel = static_cast<std::int32_t>(reg_GetDebugLevel(5)),
        .contextLoggingOn = reg_GetContextLoggingOn(false),
    });
    registry_SetLogSink(LogRegistryTrouble);
    // Registered after both the logger and the store exist, so it runs before either is
    // destroyed: a settings write from a later exit handler must not reach a dead logger.
    static const bool restoreAtExit = std::atexit(RestoreRegistryLogSink) == 0;
    (void)restoreAtExit;
}

std::int32_t prf_LoadStartupPreferences() {
    const std::int32_t maxFiles =
        std::clamp(uip_OptionsProfile::GetMaxMRUFiles(kDefaultMaxMRUFiles), 0, kMaxMRUFilesLimit);
    uip_OptionsProfile::SetMaxMRUFiles(maxFiles);

    typ_String fontName; // the group's own default while the string table lacks the name
    xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, fontName);
    typ_LoadString(fontName, kDefaultFontNameId);
    fontName = uip_OptionsProfile::GetDefaultFont(fontName);
    const bool copyImport = uip_OptionsProfile::GetCopyImportGraphic(true);
    const typ_String importPath = uip_OptionsProfile::GetImportGraphicPath();

    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kDefaultFontName, fontName);
    xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, copyImport);
    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, importPath);
    return maxFiles;
}
