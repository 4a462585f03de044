/*
 * Maps each preference and each remembered piece of window state to a fixed key and value name in
 * the registry. Getters and setters are thin pairs over the registry functions, the compound
 * readers and writers, and four local helpers that fix the per-user root. No value is cached here,
 * so a getter asks the registry layer each time and a setter's result is that of its write. Three
 * options setters also update the settings group, and the setters for units and rulers notify one
 * of two process-wide subjects after writing. Toolbar switches and project categories are numbered
 * from 1, and their numbers are checked before a value name is formed.
 */
#include "core/reg/profiles.h"

#include <array>
#include <bit>

#include "core/reg/registry.h"
#include "core/typ/loadstring.h"
#include "core/xtp/settingsgroup.h"
#include "platform/os/locale.h"

namespace {

constexpr std::string_view kPreferences = "Preferences";
// Each section is a key of its own, so value names such as showCmd, CX and CY can recur from one
// section to the next.
constexpr std::string_view kRulers = "Settings\\RulersAndGuidelines";
constexpr std::string_view kAppWindowPlacement = "Settings\\ApplicationWindowPlacement";
constexpr std::string_view kChildWindowShow = "Settings\\ChildWindowShow";
constexpr std::string_view kFolders = "Settings\\Folders";
constexpr std::string_view kGrabber = "Settings\\Grabber";
constexpr std::string_view kTextGrabber = "Settings\\TextGrabber";
constexpr std::string_view kQuotes = "Settings\\Quotes";
constexpr std::string_view kProgressWindow = "Settings\\ProgressWindowPlacement";
constexpr std::string_view kEffectsWindow = "Settings\\EffectsWindowPlacement";
constexpr std::string_view kMailMerge = "Settings\\MailMerge";
constexpr std::string_view kSelectProject = "Settings\\SelectProject";
constexpr std::string_view kSettings = "Settings";

// A bar's number less one is its position here, and the name begins the stored value names.
// Reordering the entries would give a bar the stored switches of another, and renaming one would
// leave its stored switches unread.
constexpr std::array<std::string_view, 5> kToolbarNames = {
    "WantMainBar", "WantObjectBar", "WantNavBar", "WantTextFormatBar", "WantEffectsBar"};
constexpr std::array<std::string_view, 3> kCategoryNames = {"Cat1", "Cat2", "Cat3"};

constexpr std::uint32_t kInchesNameId = 24500; // then centimetres, millimetres

// Constant-initialised, so that observers may attach from any static constructor.
constinit typ_Subject s_optionsSubject;
// Separate from the options subject, so that an observer attached to one profile gets none of the
// other's events.
constinit typ_Subject s_rulersSubject;

// Signed values travel as unsigned double words with the same bits, so a negative default or
// stored number comes back unchanged.
std::int32_t ReadLong(std::string_view key, std::string_view name, std::int32_t defaultValue) {
    return static_cast<std::int32_t>(
        reg_ReadDWord(kRegPerUser, key, name, static_cast<std::uint32_t>(defaultValue)));
}

bool WriteLong(std::string_view key, std::string_view name, std::int32_t value) {
    return reg_WriteDWord(kRegPerUser, key, name, static_cast<std::uint32_t>(value));
}

typ_String ReadText(std::string_view key, std::string_view name, std::string_view defaultText) {
    return reg_ReadString(kRegPerUser, key, name, defaultText);
}

bool WriteText(std::string_view key, std::string_view name, std::string_view text) {
    return reg_WriteString(kRegPerUser, key, name, text);
}

} // namespace

// uip_OptionsProfile

void uip_OptionsProfile::Attach(typ_Observer* observer) {
    s_optionsSubject.Attach(observer);
}

void uip_OptionsProfile::Detach(typ_Observer* observer) {
    s_optionsSubject.Detach(observer);
}

void uip_OptionsProfile::Notify(typ_AbstractEvent* event) {
    // Among the options setters only SetUnitsOfMeasure sends an event through here; the others
    // change their value without telling the observers.
    s_optionsSubject.Notify(event);
}

bool uip_OptionsProfile::GetCopyImportGraphic(bool defaultCopy) {
    return reg_ReadBool(kRegPerUser, kPreferences, "CopyImportGraphic", defaultCopy);
}

bool uip_OptionsProfile::SetCopyImportGraphic(bool copy) {
    // The running program's copy is set first and whatever the write answers, so a false result
    // means that the choice was not stored, not that it has no effect in this session.
    xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, copy);
    return reg_WriteBool(kRegPerUser, kPreferences, "CopyImportGraphic", copy);
}

typ_String uip_OptionsProfile::GetDefaultFont(std::string_view defaultFont) {
    return ReadText(kPreferences, "DefaultFont", defaultFont);
}

bool uip_OptionsProfile::SetDefaultFont(std::string_view faceName) {
    // As with the import flag, the settings group takes the new name even when the write below
    // fails.
    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kDefaultFontName, typ_String(faceName));
    return WriteText(kPreferences, "DefaultFont", faceName);
}

typ_String uip_OptionsProfile::GetImportGraphicPath(std::string_view defaultPath) {
    return ReadText(kPreferences, "ImportGraphicPath", defaultPath);
}

bool uip_OptionsProfile::SetImportGraphicPath(std::string_view path) {
    xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, typ_String(path));
    return WriteText(kPreferences, "ImportGraphicPath", path);
}

typ_String uip_OptionsProfile::GetDefaultStartDoc(std::string_view defaultPath) {
    return ReadText(kPreferences, "DefaultStartDoc", defaultPath);
}

bool uip_OptionsProfile::SetDefaultStartDoc(std::string_view path) {
    // Unlike the import path, this path has no counterpart set in the settings group; a reader
    // finds it through GetDefaultStartDoc.
    return WriteText(kPreferences, "DefaultStartDoc", path);
}

bool uip_OptionsProfile::GetFitInWindow(bool defaultFit) {
    return reg_ReadBool(kRegPerUser, kPreferences, "FitInWindow", defaultFit);
}

bool uip_OptionsProfile::SetFitInWindow(bool fit) {
    return reg_WriteBool(kRegPerUser, kPreferences, "FitInWindow", fit);
}

std::int32_t uip_OptionsProfile::GetLastZoom(std::int32_t defaultZoom) {
    return ReadLong(kPreferences, "LastZoom", defaultZoom);
}

bool uip_OptionsProfile::SetLastZoom(std::int32_t zoom) {
    // The number is stored as given, with no range check here or in the getter.
    return WriteLong(kPreferences, "LastZoom", zoom);
}

bool uip_OptionsProfile::GetDisplaySelectProjectDlg(bool defaultDisplay) {
    return reg_ReadBool(kRegPerUser, kPreferences, "DisplaySelectProjectDlg", defaultDisplay);
}

bool uip_OptionsProfile::SetDisplaySelectProjectDlg(bool display) {
    return reg_WriteBool(kRegPerUser, kPreferences, "DisplaySelectProjectDlg", display);
}

std::int32_t uip_OptionsProfile::GetMaxMRUFiles(std::int32_t defaultCount) {
    return ReadLong(kPreferences, "Max_MRU_Files", defaultCount);
}

bool uip_OptionsProfile::SetMaxMRUFiles(std::int32_t count) {
    return WriteLong(kPreferences, "Max_MRU_Files", count);
}

std::int32_t uip_OptionsProfile::GetUnitsOfMeasure() {
    // The locale's unit is only the default for a missing value. A stored 7 is present, so it ends
    // as centimetres below, even where the locale would give inches.
    const std::int32_t unit = ReadLong(kPreferences, "UnitsOfMeasure", GetLocaleUnits());
    if (unit == kInches || unit == kMillimeters)
        return unit;
    return kCentimeters;
}

bool uip_OptionsProfile::SetUnitsOfMeasure(std::int32_t unit) {
    // The unit is not checked here: writing 5 stores 5, and GetUnitsOfMeasure then answers 2.
    const bool written = WriteLong(kPreferences, "UnitsOfMeasure", unit);
    // The event goes out after the write, so an observer that reads the unit back gets the new
    // one. It is sent after a failed write too. It lives on this stack frame, so an observer must
    // not keep its address beyond the call.
    MeasurementChange event;
    Notify(&event);
    return written;
}

// The locale decides between two units only; millimetres come from a stored preference alone.
std::int32_t uip_OptionsProfile::GetLocaleUnits() {
    // The locale is read once per process (os_GetLocaleInfo keeps it).
    return os_GetLocaleInfo().measurement == os_Measurement::US ? kInches : kCentimeters;
}

typ_String uip_OptionsProfile::GetUnitsName(std::int32_t unit) {
    typ_String name;
    // The string ids follow the order of the unit constants, so unit 3 loads 24500 + 2 = 24502.
    // The range check keeps other numbers from loading an unrelated string.
    if (unit >= kInches && unit <= kMillimeters)
        typ_LoadString(name, kInchesNameId + static_cast<std::uint32_t>(unit - kInches));
    return name;
}

double uip_OptionsProfile::UnitsPerInch(std::int32_t unit) {
    // The result is also the divisor in InchesPerUnit, so no branch may give 0. The last return
    // treats unknown units as centimetres, as GetUnitsOfMeasure does.
    if (unit == kInches)
        return 1.0;
    if (unit == kMillimeters)
        return 25.4;
    return 2.54;
}

// uip_RulersProfile

void uip_RulersProfile::Attach(typ_Observer* observer) {
    s_rulersSubject.Attach(observer);
}

void uip_RulersProfile::Detach(typ_Observer* observer) {
    s_rulersSubject.Detach(observer);
}

void uip_RulersProfile::Notify(typ_AbstractEvent* event) {
    s_rulersSubject.Notify(event);
}

std::int32_t uip_RulersProfile::GetRulerWidth(std::int32_t defaultWidth) {
    return ReadLong(kRulers, "RulerWidth", defaultWidth);
}

bool uip_RulersProfile::SetRulerWidth(std::int32_t width) {
    // Writing comes before notifying, so that observers which read the width again during the
    // event find the one just written.
    const bool written = WriteLong(kRulers, "RulerWidth", width);
    RulerWidthChange event;
    Notify(&event);
    return written;
}

void uip_RulersProfile::GetRulerOrigin(float& x, float& y) {
    // The default of reg_ReadFloat is passed as the bits of a float in a double word, not as a
    // number to convert; bit_cast makes that pattern at compile time.
    constexpr std::uint32_t kZero = std::bit_cast<std::uint32_t>(0.0f);
    x = reg_ReadFloat(kRegPerUser, kRulers, "RulerOriginX", kZero);
    y = reg_ReadFloat(kRegPerUser, kRulers, "RulerOriginY", kZero);
}

bool uip_RulersProfile::SetRulerOrigin(float x, float y) {
    bool written = reg_WriteFloat(kRegPerUser, kRulers, "RulerOriginX", x);
    // Y is written even if X failed. One event follows both writes, so observers are not called
    // while only half of the new origin is stored.
    written = reg_WriteFloat(kRegPerUser, kRulers, "RulerOriginY", y) && written;
    RulerOriginChange event;
    Notify(&event);
    return written;
}

bool uip_RulersProfile::GetSnapToGuides(bool defaultSnap) {
    return reg_ReadBool(kRegPerUser, kRulers, "SnapToGuides", defaultSnap);
}

bool uip_RulersProfile::SetSnapToGuides(bool snap) {
    // The result is held until the observers have been told, so a failed write is still followed
    // by the event.
    const bool written = reg_WriteBool(kRegPerUser, kRulers, "SnapToGuides", snap);
    SnapToGuidesChange event;
    Notify(&event);
    return written;
}

// Toolbars

std::string_view prf_GetToolbarName(std::int32_t bar) {
    // Bars count from 1 and the array from 0: bar 5 takes index 4, while 0 and 6 give an empty
    // name. The size is cast to a signed type so that the comparison with bar stays signed.
    if (bar < 1 || bar > static_cast<std::int32_t>(kToolbarNames.size()))
        return {};
    return kToolbarNames[static_cast<std::size_t>(bar - 1)];
}

typ_String prf_FormatToolbarValue(std::int32_t bar, std::string_view ending) {
    // Bar 2 with the ending Text gives WantObjectBarText. For an unknown bar the ending is dropped
    // too, because callers test for an empty result.
    const std::string_view name = prf_GetToolbarName(bar);
    if (name.empty())
        return {};
    return typ_String(name) + typ_String(ending);
}

std::string_view prf_GetToolBarStateKey() {
    // Only the name is given here; the layout itself is neither read nor written by these
    // functions. The view points to a literal and so stays valid for the whole run.
    return "ToolBarState";
}

namespace {

bool ReadToolbarSwitch(std::int32_t bar, std::string_view ending, bool defaultOn) {
    const typ_String name = prf_FormatToolbarValue(bar, ending);
    // An empty name would address the key's own value, so an unknown bar gets the default without
    // a read.
    if (name.empty())
        return defaultOn;
    return reg_ReadBool(kRegPerUser, kPreferences, name, defaultOn);
}

bool WriteToolbarSwitch(std::int32_t bar, std::string_view ending, bool on) {
    const typ_String name = prf_FormatToolbarValue(bar, ending);
    if (name.empty())
        return false; // an empty name would be the key's own value
    // False from this function can mean a failed write or, from the test above, a bar number
    // outside 1 to 5.
    return reg_WriteBool(kRegPerUser, kPreferences, name, on);
}

} // namespace

bool prf_GetToolbarText(std::int32_t bar, bool defaultShow) {
    // Bar 1 reads WantMainBarText here and WantMainBarTextOnRight in prf_GetToolbarTextOnRight, so
    // the two switches of a bar are independent.
    return ReadToolbarSwitch(bar, "Text", defaultShow);
}

bool prf_SetToolbarText(std::int32_t bar, bool show) {
    return WriteToolbarSwitch(bar, "Text", show);
}

bool prf_GetToolbarTextOnRight(std::int32_t bar, bool defaultOnRight) {
    return ReadToolbarSwitch(bar, "TextOnRight", defaultOnRight);
}

bool prf_SetToolbarTextOnRight(std::int32_t bar, bool onRight) {
    return WriteToolbarSwitch(bar, "TextOnRight", onRight);
}

// Window state

void prf_GetAppWindowPlacement(prf_WindowPlacement& value, const prf_WindowPlacement* defaults) {
    // The section holds one placement, so its value names need no further prefix. Without defaults
    // a first run yields zeros, and the caller has to recognise them.
    prf_ReadWindowPlacement(kRegPerUser, kAppWindowPlacement, value, defaults);
}

bool prf_SetAppWindowPlacement(const prf_WindowPlacement& value) {
    return prf_WriteWindowPlacement(kRegPerUser, kAppWindowPlacement, value);
}

std::uint32_t prf_GetChildWindowShow(std::uint32_t defaultShow) {
    // The name showCmd also occurs in the application window's placement; the separate key keeps
    // the two values apart.
    return reg_ReadDWord(kRegPerUser, kChildWindowShow, "showCmd", defaultShow);
}

bool prf_SetChildWindowShow(std::uint32_t showCmd) {
    return reg_WriteDWord(kRegPerUser, kChildWindowShow, "showCmd", showCmd);
}

typ_String prf_GetSaveAndOpenFolder(std::string_view defaultFolder) {
    // The three folders share one key and differ by value name, so setting one leaves the others
    // as they are.
    return ReadText(kFolders, "SaveAndOpen", defaultFolder);
}

bool prf_SetSaveAndOpenFolder(std::string_view folder) {
    return WriteText(kFolders, "SaveAndOpen", folder);
}

typ_String prf_GetExportFolder(std::string_view defaultFolder) {
    return ReadText(kFolders, "Export", defaultFolder);
}

bool prf_SetExportFolder(std::string_view folder) {
    return WriteText(kFolders, "Export", folder);
}

typ_String prf_GetImportFolder(std::string_view defaultFolder) {
    return ReadText(kFolders, "Import", defaultFolder);
}

bool prf_SetImportFolder(std::string_view folder) {
    return WriteText(kFolders, "Import", folder);
}

void prf_GetGrabberRect(prf_Rect& value, const prf_Rect* defaults) {
    // With an empty prefix the parts are named by their endings alone: X0, X1, Y0 and Y1.
    prf_ReadRect(kRegPerUser, kGrabber, "", value, defaults);
}

bool prf_SetGrabberRect(const prf_Rect& value) {
    return prf_WriteRect(kRegPerUser, kGrabber, "", value);
}

void prf_GetGrabberScreenSize(prf_Size& value, const prf_Size* defaults) {
    // The size lies in the same key as the rectangle, under CX and CY. Nothing here scales the
    // rectangle to a changed screen; a caller can compare this size with the present one.
    prf_ReadSize(kRegPerUser, kGrabber, "", value, defaults);
}

bool prf_SetGrabberScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kGrabber, "", value);
}

std::int32_t prf_GetGrabberType(std::int32_t defaultType) {
    return ReadLong(kGrabber, "Type", defaultType);
}

bool prf_SetGrabberType(std::int32_t type) {
    return WriteLong(kGrabber, "Type", type);
}

typ_String prf_GetGrabberData(std::string_view defaultData) {
    return ReadText(kGrabber, "Data", defaultData);
}

bool prf_SetGrabberData(std::string_view data) {
    return WriteText(kGrabber, "Data", data);
}

void prf_GetTextGrabberRect(prf_Rect& value, const prf_Rect* defaults) {
    // The value names are the same as for the grabber above, and only the key tells the two
    // windows apart.
    prf_ReadRect(kRegPerUser, kTextGrabber, "", value, defaults);
}

bool prf_SetTextGrabberRect(const prf_Rect& value) {
    return prf_WriteRect(kRegPerUser, kTextGrabber, "", value);
}

void prf_GetTextGrabberScreenSize(prf_Size& value, const prf_Size* defaults) {
    prf_ReadSize(kRegPerUser, kTextGrabber, "", value, defaults);
}

bool prf_SetTextGrabberScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kTextGrabber, "", value);
}

void prf_GetQuotesRect(prf_Rect& value, const prf_Rect* defaults) {
    prf_ReadRect(kRegPerUser, kQuotes, "", value, defaults);
}

bool prf_SetQuotesRect(const prf_Rect& value) {
    return prf_WriteRect(kRegPerUser, kQuotes, "", value);
}

void prf_GetQuotesScreenSize(prf_Size& value, const prf_Size* defaults) {
    prf_ReadSize(kRegPerUser, kQuotes, "", value, defaults);
}

bool prf_SetQuotesScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kQuotes, "", value);
}

std::int32_t prf_GetQuotesAttrType(std::int32_t defaultType) {
    // The type and the data are written by separate calls, so a caller that changes both has to
    // make both and check each result.
    return ReadLong(kQuotes, "AttrType", defaultType);
}

bool prf_SetQuotesAttrType(std::int32_t type) {
    return WriteLong(kQuotes, "AttrType", type);
}

typ_String prf_GetQuotesAttrData(std::string_view defaultData) {
    return ReadText(kQuotes, "AttrData", defaultData);
}

bool prf_SetQuotesAttrData(std::string_view data) {
    return WriteText(kQuotes, "AttrData", data);
}

void prf_GetProgressWindowPosition(prf_Point& value, const prf_Point* defaults) {
    // Only a corner is kept, under X and Y, so no width or height of the window comes back from
    // here.
    prf_ReadPoint(kRegPerUser, kProgressWindow, "", value, defaults);
}

bool prf_SetProgressWindowPosition(const prf_Point& value) {
    return prf_WritePoint(kRegPerUser, kProgressWindow, "", value);
}

void prf_GetProgressWindowScreenSize(prf_Size& value, const prf_Size* defaults) {
    prf_ReadSize(kRegPerUser, kProgressWindow, "", value, defaults);
}

bool prf_SetProgressWindowScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kProgressWindow, "", value);
}

void prf_GetEffectsWindowPosition(prf_Point& value, const prf_Point* defaults) {
    // Uses the progress window's value names X, Y, CX and CY under its own key.
    prf_ReadPoint(kRegPerUser, kEffectsWindow, "", value, defaults);
}

bool prf_SetEffectsWindowPosition(const prf_Point& value) {
    return prf_WritePoint(kRegPerUser, kEffectsWindow, "", value);
}

void prf_GetEffectsWindowScreenSize(prf_Size& value, const prf_Size* defaults) {
    prf_ReadSize(kRegPerUser, kEffectsWindow, "", value, defaults);
}

bool prf_SetEffectsWindowScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kEffectsWindow, "", value);
}

std::int32_t prf_GetMailMergeSourceMode(std::int32_t defaultMode) {
    // The mode is returned as stored, so a caller must be ready for numbers outside the known
    // modes.
    return ReadLong(kMailMerge, "SourceMode", defaultMode);
}

bool prf_SetMailMergeSourceMode(std::int32_t mode) {
    return WriteLong(kMailMerge, "SourceMode", mode);
}

typ_String prf_GetMailMergeTextFile(std::string_view defaultFile) {
    return ReadText(kMailMerge, "TextFile", defaultFile);
}

bool prf_SetMailMergeTextFile(std::string_view file) {
    return WriteText(kMailMerge, "TextFile", file);
}

void prf_GetSelectProjectRect(prf_Rect& value, const prf_Rect* defaults) {
    prf_ReadRect(kRegPerUser, kSelectProject, "", value, defaults);
}

bool prf_SetSelectProjectRect(const prf_Rect& value) {
    return prf_WriteRect(kRegPerUser, kSelectProject, "", value);
}

void prf_GetSelectProjectScreenSize(prf_Size& value, const prf_Size* defaults) {
    prf_ReadSize(kRegPerUser, kSelectProject, "", value, defaults);
}

bool prf_SetSelectProjectScreenSize(const prf_Size& value) {
    return prf_WriteSize(kRegPerUser, kSelectProject, "", value);
}

std::int32_t prf_GetSelectProjectLastPage(std::int32_t defaultPage) {
    // A page number is not compared with the pages that exist; that is left to the caller.
    return ReadLong(kSelectProject, "LastPage", defaultPage);
}

bool prf_SetSelectProjectLastPage(std::int32_t page) {
    return WriteLong(kSelectProject, "LastPage", page);
}

typ_String prf_GetSelectProjectCategory(std::int32_t n, std::string_view defaultText) {
    // The test comes before the index is formed: 3 leads to index 2, Cat3, while 0 or 4 returns
    // the caller's default without asking the registry.
    if (n < 1 || n > static_cast<std::int32_t>(kCategoryNames.size()))
        return typ_String(defaultText);
    return ReadText(kSelectProject, kCategoryNames[static_cast<std::size_t>(n - 1)], defaultText);
}

bool prf_SetSelectProjectCategory(std::int32_t n, std::string_view text) {
    // False here means that nothing was written; the same answer comes from a failed write below.
    if (n < 1 || n > static_cast<std::int32_t>(kCategoryNames.size()))
        return false;
    return WriteText(kSelectProject, kCategoryNames[static_cast<std::size_t>(n - 1)], text);
}

typ_String prf_GetShortcutBarIcons(std::string_view defaultIcons) {
    // This is the one value here read from the machine's root, so it bypasses ReadText, which is
    // bound to the user's. It has no setter.
    return reg_ReadString(kRegMachine, kSettings, "ShortcutBarIcons", defaultIcons);
}
