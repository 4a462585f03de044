// The user's preferences and the remembered state of windows and dialogs: per-user settings with
// a reader (taking the caller's default) and a writer (answering success) each. The options and
// rulers profiles announce their changes to observers.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/reg/compound.h"
#include "core/typ/string.h"
#include "core/typ/subject.h"

// The family of preference-change events.
class prf_NotifyProfile {
public:
    class Event : public typ_AbstractEvent {};

    prf_NotifyProfile() = delete;
};

// The per-user "Preferences". Its subject is process-wide: it exists before any static object of
// the program is built and, at exit, sends typ_Subject::DestroyEvent to the observers still
// attached. Used on the user-interface thread only.
class uip_OptionsProfile {
public:
    // Sent after "UnitsOfMeasure" was written, whether or not the value changed.
    class MeasurementChange : public prf_NotifyProfile::Event {};

    // Units of measure.
    static constexpr std::int32_t kInches = 1;
    static constexpr std::int32_t kCentimeters = 2;
    static constexpr std::int32_t kMillimeters = 3;

    uip_OptionsProfile() = delete;

    static void Attach(typ_Observer* observer);
    static void Detach(typ_Observer* observer);
    static void Notify(typ_AbstractEvent* event);

    // The setters of the three values that the settings group (xtp_SettingsGroup) mirrors also
    // set its member, so that the running program follows them.
    static bool GetCopyImportGraphic(bool defaultCopy);             // "CopyImportGraphic"
    static bool SetCopyImportGraphic(bool copy);                    // and IMPORT_COPY_FLAG
    static typ_String GetDefaultFont(std::string_view defaultFont); // "DefaultFont"
    static bool SetDefaultFont(std::string_view faceName);          // and DEFAULT_FONT_NAME
    static typ_String GetImportGraphicPath(std::string_view defaultPath = {});
    static bool SetImportGraphicPath(std::string_view path); // and IMPORT_PATH

    static typ_String GetDefaultStartDoc(std::string_view defaultPath = {});
    static bool SetDefaultStartDoc(std::string_view path);
    static bool GetFitInWindow(bool defaultFit);
    static bool SetFitInWindow(bool fit);
    static std::int32_t GetLastZoom(std::int32_t defaultZoom); // per cent
    static bool SetLastZoom(std::int32_t zoom);
    static bool GetDisplaySelectProjectDlg(bool defaultDisplay);
    static bool SetDisplaySelectProjectDlg(bool display);

    // "Max_MRU_Files" as stored; prf_LoadStartupPreferences keeps it within 0..16.
    static std::int32_t GetMaxMRUFiles(std::int32_t defaultCount);
    static bool SetMaxMRUFiles(std::int32_t count);

    // "UnitsOfMeasure": a stored 1 or 3 as it is, any other stored value as 2; GetLocaleUnits
    // while nothing is stored.
    static std::int32_t GetUnitsOfMeasure();
    // Writes the unit, then sends MeasurementChange; answers whether the write succeeded.
    static bool SetUnitsOfMeasure(std::int32_t unit);
    // Inches where the locale measures in the U.S. system, centimetres elsewhere.
    static std::int32_t GetLocaleUnits();

    // "inches", "centimeters" or "millimeters" from the string table; empty for other units.
    static typ_String GetUnitsName(std::int32_t unit);
    static bool IsMetric(std::int32_t unit) { return unit != kInches; }
    // 1.0 for inches, 25.4 for millimetres, 2.54 for any other unit.
    static double UnitsPerInch(std::int32_t unit);
    static double InchesPerUnit(std::int32_t unit) { return 1.0 / UnitsPerInch(unit); }
};

// The per-user "Settings\RulersAndGuidelines", with a process-wide subject like the options
// profile's. Each setter writes, then notifies (also when the value is unchanged), and answers
// whether the write succeeded.
class uip_RulersProfile {
public:
    class RulerWidthChange : public prf_NotifyProfile::Event {};
    class RulerOriginChange : public prf_NotifyProfile::Event {};
    class SnapToGuidesChange : public prf_NotifyProfile::Event {};

    uip_RulersProfile() = delete;

    static void Attach(typ_Observer* observer);
    static void Detach(typ_Observer* observer);
    static void Notify(typ_AbstractEvent* event);

    static std::int32_t GetRulerWidth(std::int32_t defaultWidth); // "RulerWidth"; 0: no rulers
    static bool SetRulerWidth(std::int32_t width);
    // "RulerOriginX" and "RulerOriginY", in inches; 0 each while missing.
    static void GetRulerOrigin(float& x, float& y);
    // True only when both values were written.
    static bool SetRulerOrigin(float x, float y);
    static bool GetSnapToGuides(bool defaultSnap); // "SnapToGuides"
    static bool SetSnapToGuides(bool snap);
};

// Toolbars 1 to 5 and the value names of their label switches.

// "WantMainBar", "WantObjectBar", "WantNavBar", "WantTextFormatBar" or "WantEffectsBar"; empty
// for any other number.
std::string_view prf_GetToolbarName(std::int32_t bar);
// The bar's name followed by ending; empty when the bar has no name.
typ_String prf_FormatToolbarValue(std::int32_t bar, std::string_view ending);
// The section under which the main frame keeps the layout of its docking toolbars.
std::string_view prf_GetToolBarStateKey();
// "Preferences" name + "Text" (button texts shown) and name + "TextOnRight" (texts right of the
// icons). A bar without a name reads as the default and is never written.
bool prf_GetToolbarText(std::int32_t bar, bool defaultShow);
bool prf_SetToolbarText(std::int32_t bar, bool show);
bool prf_GetToolbarTextOnRight(std::int32_t bar, bool defaultOnRight);
bool prf_SetToolbarTextOnRight(std::int32_t bar, bool onRight);

// Remembered window state, per user under "Settings\...". Compound values are read into value
// with the caller's defaults, 0 for every part without them (see compound.h).

// "ApplicationWindowPlacement": the main frame's placement.
void prf_GetAppWindowPlacement(prf_WindowPlacement& value,
                               const prf_WindowPlacement* defaults = nullptr);
bool prf_SetAppWindowPlacement(const prf_WindowPlacement& value);
// "ChildWindowShow" "showCmd": how project windows are shown.
std::uint32_t prf_GetChildWindowShow(std::uint32_t defaultShow);
bool prf_SetChildWindowShow(std::uint32_t showCmd);

// "Folders": the folders the file dialogs last used.
typ_String prf_GetSaveAndOpenFolder(std::string_view defaultFolder = {});
bool prf_SetSaveAndOpenFolder(std::string_view folder);
typ_String prf_GetExportFolder(std::string_view defaultFolder = {});
bool prf_SetExportFolder(std::string_view folder);
typ_String prf_GetImportFolder(std::string_view defaultFolder = {});
bool prf_SetImportFolder(std::string_view folder);

// "Grabber": the Graphics Grabber's window rectangle, the screen size it was saved at, its
// search mode "Type" and its keyword text "Data".
void prf_GetGrabberRect(prf_Rect& value, const prf_Rect* defaults = nullptr);
bool prf_SetGrabberRect(const prf_Rect& value);
void prf_GetGrabberScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetGrabberScreenSize(const prf_Size& value);
std::int32_t prf_GetGrabberType(std::int32_t defaultType);
bool prf_SetGrabberType(std::int32_t type);
typ_String prf_GetGrabberData(std::string_view defaultData = {});
bool prf_SetGrabberData(std::string_view data);

// "TextGrabber": the text picker's window rectangle and the screen size it was saved at.
void prf_GetTextGrabberRect(prf_Rect& value, const prf_Rect* defaults = nullptr);
bool prf_SetTextGrabberRect(const prf_Rect& value);
void prf_GetTextGrabberScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetTextGrabberScreenSize(const prf_Size& value);

// "Quotes": the quote picker's window rectangle, screen size, search mode "AttrType" and last
// selected item "AttrData".
void prf_GetQuotesRect(prf_Rect& value, const prf_Rect* defaults = nullptr);
bool prf_SetQuotesRect(const prf_Rect& value);
void prf_GetQuotesScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetQuotesScreenSize(const prf_Size& value);
std::int32_t prf_GetQuotesAttrType(std::int32_t defaultType);
bool prf_SetQuotesAttrType(std::int32_t type);
typ_String prf_GetQuotesAttrData(std::string_view defaultData = {});
bool prf_SetQuotesAttrData(std::string_view data);

// "ProgressWindowPlacement": the progress window's top-left corner and the screen size it was
// saved at.
void prf_GetProgressWindowPosition(prf_Point& value, const prf_Point* defaults = nullptr);
bool prf_SetProgressWindowPosition(const prf_Point& value);
void prf_GetProgressWindowScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetProgressWindowScreenSize(const prf_Size& value);

// "EffectsWindowPlacement": the same for the Effects window.
void prf_GetEffectsWindowPosition(prf_Point& value, const prf_Point* defaults = nullptr);
bool prf_SetEffectsWindowPosition(const prf_Point& value);
void prf_GetEffectsWindowScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetEffectsWindowScreenSize(const prf_Size& value);

// "MailMerge": the source mode (1 clipboard, 2 text file, 3 address book) and the text file.
std::int32_t prf_GetMailMergeSourceMode(std::int32_t defaultMode);
bool prf_SetMailMergeSourceMode(std::int32_t mode);
typ_String prf_GetMailMergeTextFile(std::string_view defaultFile = {});
bool prf_SetMailMergeTextFile(std::string_view file);

// "SelectProject": the Select Project dialog's window rectangle, screen size, active page and
// the categories "Cat1" to "Cat3" its search pages remember.
void prf_GetSelectProjectRect(prf_Rect& value, const prf_Rect* defaults = nullptr);
bool prf_SetSelectProjectRect(const prf_Rect& value);
void prf_GetSelectProjectScreenSize(prf_Size& value, const prf_Size* defaults = nullptr);
bool prf_SetSelectProjectScreenSize(const prf_Size& value);
std::int32_t prf_GetSelectProjectLastPage(std::int32_t defaultPage);
bool prf_SetSelectProjectLastPage(std::int32_t page);
// n is 1 to 3; other numbers read as the default and are never written.
typ_String prf_GetSelectProjectCategory(std::int32_t n, std::string_view defaultText = {});
bool prf_SetSelectProjectCategory(std::int32_t n, std::string_view text);

// Machine-wide "Settings" "ShortcutBarIcons", which the installation writes.
typ_String prf_GetShortcutBarIcons(std::string_view defaultIcons = {});
