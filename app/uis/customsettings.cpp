/*
 * Supplies the colours, fonts, switches and icon numbers that the pages draw with. Getters for
 * colours, font names, sizes and bold flags read the registry under a key joined from two text
 * resources and fall back on the matching Default method. Icon and picture getters return fixed
 * resource numbers without reading the registry. Nothing read is kept here, so each call reads
 * again. QN_CustomSettings gives other defaults and icons for part of the set, while
 * uis_ParseColor and uis_CreateFont turn settings into colours and fonts.
 */
#include "app/uis/customsettings.h"

#include "core/reg/registry.h"
#include "platform/ui/text.h"

#include <cstdio>
#include <string>

namespace {

// The key below which every look setting lives, and the sections below it.
constexpr std::uint32_t kLookKey = 26668;
// These are numbers of text resources, not the key names themselves. Sections ending in C are read
// only as colours; those ending in F hold font names, sizes and bold flags.
constexpr std::uint32_t kSheetC = 26653;
constexpr std::uint32_t kSheetF = 26654;
constexpr std::uint32_t kPageC = 26655;
// The numbers do not run in step with the order of the sections, so one cannot be worked out from
// its neighbour.
constexpr std::uint32_t kPageF = 26713;
constexpr std::uint32_t kStatC = 26656;
constexpr std::uint32_t kStatF = 26657;
constexpr std::uint32_t kProjC = 26658;
constexpr std::uint32_t kProjF = 26659;
constexpr std::uint32_t kCatC = 26660;
constexpr std::uint32_t kCatF = 26661;
// Has no font section beside it: the home banner's background is the one value read from here.
constexpr std::uint32_t kHomeC = 26719;
constexpr std::uint32_t kDesC = 26662;
constexpr std::uint32_t kDesF = 26663;
constexpr std::uint32_t kBlC = 26664;
constexpr std::uint32_t kBlF = 26665;
constexpr std::uint32_t kSavC = 26666;
constexpr std::uint32_t kSavF = 26667;
// The letters that a yes-or-no setting counts as yes.
constexpr std::uint32_t kYesLetters = 26702;

// The two texts are joined as they are, so any separator between them has to be part of the texts.
typ_String Key(std::uint32_t section) {
    return ui_LoadText(kLookKey) + ui_LoadText(section);
}

// A decimal number as the colour parts are read: blanks skipped, digits to the first other
// character; only the low 8 bits are kept.
std::uint8_t ColorPart(std::string_view text) {
    // For empty or blank text this is npos, the loop does not run and the result is 0. " 12x"
    // gives 12, and "-5" gives 0 because the sign is not a digit.
    std::size_t at = text.find_first_not_of(" \t");
    std::uint32_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = value * 10 + std::uint32_t(text[at] - '0');
    // 300 becomes 44, as 300 - 256 = 44. Very long numbers wrap in 32 bits, which leaves the low 8
    // bits correct.
    return std::uint8_t(value & 0xFF);
}

// The default goes to the registry call as text in the stored form, for example "129,39,26", so a
// default handed back passes through the same parser as a stored colour. An empty answer takes the
// default directly.
gfx_Color ReadColor(std::uint32_t section, std::uint32_t value, gfx_Color defaultColor) {
    // Three parts of at most 255 with two commas need 11 characters and a terminator, so 16 are
    // enough.
    char defaultText[16];
    std::snprintf(defaultText, sizeof defaultText, "%d,%d,%d", defaultColor.r, defaultColor.g,
                  defaultColor.b);
    const typ_String text =
        reg_ReadString(kRegMachine, Key(section), ui_LoadText(value), defaultText);
    return text.empty() ? defaultColor : uis_ParseColor(text);
}

// The default is a text resource number and is loaded only when needed. A value stored as empty
// text counts the same as no value.
typ_String ReadText(std::uint32_t section, std::uint32_t value, std::uint32_t defaultText) {
    typ_String text = reg_ReadString(kRegMachine, Key(section), ui_LoadText(value));
    return text.empty() ? ui_LoadText(defaultText) : text;
}

// The default passes through the unsigned registry type and back, which keeps a negative number
// intact. No range is enforced: a size of 0 or less reaches the caller, and uis_CreateFont then
// keeps the standard height.
std::int32_t ReadNumber(std::uint32_t section, std::uint32_t value, std::int32_t defaultNumber) {
    return std::int32_t(
        reg_ReadDWord(kRegMachine, Key(section), ui_LoadText(value), std::uint32_t(defaultNumber)));
}

bool ReadYesNo(std::uint32_t section, std::uint32_t value, bool defaultAnswer) {
    const typ_String text = reg_ReadString(kRegMachine, Key(section), ui_LoadText(value), "");
    // Only an empty answer gives the default. Any other text that does not match means no, even
    // where the default is yes.
    if (text.empty())
        return defaultAnswer;
    // The stored text must occur as a whole within the letters. If the letters were "Yy", then "Y"
    // would mean yes and "Yes" would mean no.
    return ui_LoadText(kYesLetters).find(text) != typ_String::npos;
}

} // namespace

// Reads "red,green,blue". Parts that are left out become 0, so "10,20" gives 10, 20, 0 and empty
// text gives black. In "1,2,3,4" the blue part is "3,4", which ColorPart ends at the comma, giving
// 3.
gfx_Color uis_ParseColor(std::string_view text) {
    const std::size_t first = text.find(',');
    // Without a comma the length is npos, so the whole text is taken as red.
    const std::string_view red = text.substr(0, first);
    std::string_view rest = first == std::string_view::npos ? "" : text.substr(first + 1);
    const std::size_t second = rest.find(',');
    const std::string_view green = rest.substr(0, second);
    const std::string_view blue = second == std::string_view::npos ? "" : rest.substr(second + 1);
    return gfx_Color{ColorPart(red), ColorPart(green), ColorPart(blue)};
}

// Starts from the standard GUI font and replaces only what the settings give, so an empty face or
// a size below 1 still yields a usable font.
ui_FontSpec uis_CreateFont(std::string_view face, std::int32_t pointSize, bool bold) {
    ui_FontSpec font = ui_FontSpec::DefaultGui();
    font.weight = bold ? fnt_kWeightBold : fnt_kWeightNormal;
    // A face name is cut to its first 31 characters.
    if (!face.empty())
        font.face = std::string(face.substr(0, 31));
    // Face and weight are already applied here; only the height stays the standard one.
    if (pointSize < 1)
        return font;
    // FromPoints is given ten times the point size, so 8 points are passed as 80. Only the height
    // is taken from its result, which leaves the other fields as the standard font has them.
    const ui_FontSpec sized = ui_FontSpec::FromPoints(font.face, pointSize * 10, font.weight);
    font.height = sized.height;
    return font;
}

// uis_CustomSettings

gfx_Color uis_CustomSettings::DefaultSheetBackground() const {
    // The same colour as the unselected tabs and the strip behind them, so by default these three
    // run together. Change them as a group to keep that.
    return gfx_Color{129, 39, 26};
}

gfx_Color uis_CustomSettings::DefaultTabSelected() const {
    // Equal to the default page background, so the selected tab matches the page it belongs to.
    return gfx_Color{9, 61, 118};
}

gfx_Color uis_CustomSettings::DefaultTabUnselected() const {
    return gfx_Color{129, 39, 26};
}

gfx_Color uis_CustomSettings::DefaultTabBackground() const {
    return gfx_Color{129, 39, 26};
}

gfx_Color uis_CustomSettings::DefaultTabSelectedText() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultTabUnselectedText() const {
    return gfx_Color{255, 255, 255};
}

std::uint32_t uis_CustomSettings::DefaultTabFontName() const {
    // A font name default is the number of a text resource. ReadText loads the name only when the
    // registry gives none.
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultTabPointSize() const {
    // Sizes are in whole points; uis_CreateFont does the scaling.
    return 8;
}

bool uis_CustomSettings::DefaultTabBold() const {
    // The one bold default that is true; the other bold defaults here are false.
    return true;
}

gfx_Color uis_CustomSettings::DefaultPageBackground() const {
    return gfx_Color{9, 61, 118};
}

gfx_Color uis_CustomSettings::DefaultPageButtonBackground() const {
    // A light face, which is why the button text defaults to black while the page text defaults to
    // white.
    return gfx_Color{246, 237, 184};
}

gfx_Color uis_CustomSettings::DefaultPageText() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultPageButtonText() const {
    return gfx_Color{0, 0, 0};
}

std::uint32_t uis_CustomSettings::DefaultPageFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultPagePointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultPageBold() const {
    return false;
}

std::uint32_t uis_CustomSettings::DefaultPageButtonFontName() const {
    // Page buttons have a face, size and weight of their own, so they can be changed without
    // touching the page text, although the defaults are equal.
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultPageButtonPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultPageButtonBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultStatusBackground() const {
    return gfx_Color{0, 12, 27};
}

gfx_Color uis_CustomSettings::DefaultStatusCategoryText() const {
    // The four parts of the status area each have a colour and a bold flag of their own.
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultStatusNumberText() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultStatusPathText() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultStatusLocationText() const {
    return gfx_Color{255, 255, 255};
}

std::uint32_t uis_CustomSettings::DefaultStatusFontName() const {
    // One face and one size serve all four status parts; only colour and weight can tell them
    // apart.
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultStatusPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultStatusCategoryBold() const {
    return false;
}

bool uis_CustomSettings::DefaultStatusNumberBold() const {
    return false;
}

bool uis_CustomSettings::DefaultStatusPathBold() const {
    return false;
}

bool uis_CustomSettings::DefaultStatusLocationBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultProjectWindowBackground() const {
    return gfx_Color{233, 241, 255};
}

gfx_Color uis_CustomSettings::DefaultProjectWindowText() const {
    return gfx_Color{0, 0, 0};
}

std::uint32_t uis_CustomSettings::DefaultProjectWindowFontName() const {
    // Differs from the other font name defaults of this class, which all use 26803.
    return 26802;
}

std::int32_t uis_CustomSettings::DefaultProjectWindowPointSize() const {
    // Two points larger than the other size defaults of this class, which are all 8.
    return 10;
}

bool uis_CustomSettings::DefaultProjectWindowBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultCategoryWindowBackground() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultCategoryWindowText() const {
    return gfx_Color{0, 0, 0};
}

std::uint32_t uis_CustomSettings::DefaultCategoryWindowFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultCategoryWindowPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultCategoryWindowBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultHomeBannerBackground() const {
    return gfx_Color{0, 0, 0};
}

gfx_Color uis_CustomSettings::DefaultThumbnailBackground() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultThumbnailText() const {
    return gfx_Color{0, 0, 0};
}

gfx_Color uis_CustomSettings::DefaultThumbnailMask() const {
    // Distinct from the white background and the black text that thumbnails have by default.
    return gfx_Color{255, 0, 255};
}

gfx_Color uis_CustomSettings::DefaultContentPackBackground() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultContentPackText() const {
    return gfx_Color{0, 0, 0};
}

std::uint32_t uis_CustomSettings::DefaultThumbnailFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultThumbnailPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultThumbnailBold() const {
    return false;
}

std::uint32_t uis_CustomSettings::DefaultContentPackFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultContentPackPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultContentPackBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultLayoutWindowBackground() const {
    // The layout window defaults are what the list of the Blank Projects page shows when the
    // registry holds nothing for it.
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultLayoutWindowText() const {
    return gfx_Color{0, 0, 0};
}

std::uint32_t uis_CustomSettings::DefaultLayoutFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultLayoutPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultLayoutBold() const {
    return false;
}

gfx_Color uis_CustomSettings::DefaultFileListBackground() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultFileListText() const {
    return gfx_Color{0, 0, 0};
}

gfx_Color uis_CustomSettings::DefaultPreviewBackground() const {
    return gfx_Color{255, 255, 255};
}

gfx_Color uis_CustomSettings::DefaultOpenMessageBackground() const {
    // Equal to the default page background, so the message does not stand out as a box unless one
    // of the two is changed.
    return gfx_Color{9, 61, 118};
}

gfx_Color uis_CustomSettings::DefaultOpenMessageText() const {
    return gfx_Color{255, 255, 255};
}

std::uint32_t uis_CustomSettings::DefaultFileListFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultFileListPointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultFileListBold() const {
    return false;
}

std::uint32_t uis_CustomSettings::DefaultOpenMessageFontName() const {
    return 26803;
}

std::int32_t uis_CustomSettings::DefaultOpenMessagePointSize() const {
    return 8;
}

bool uis_CustomSettings::DefaultOpenMessageBold() const {
    return false;
}

std::uint32_t uis_CustomSettings::GetSizeGripIcon() const {
    // A fixed number: the registry has no say in the icons, and another icon needs another class
    // or a change here.
    return 26727;
}

std::int32_t uis_CustomSettings::GetButtonStyle() const {
    // This and the switches that follow are constants, not settings read from the registry.
    return 0;
}

bool uis_CustomSettings::GetReservedSwitch1() const {
    return false;
}

bool uis_CustomSettings::GetReservedSwitch2() const {
    return true;
}

bool uis_CustomSettings::GetFlatButtons() const {
    return false;
}

std::uint32_t uis_CustomSettings::GetOpenProjectIconNormal() const {
    // The numbers do not follow the order of the states: normal is 26763, hover 26761, pressed
    // 26764 and disabled 26762. Adding an offset to the normal icon would pick the wrong one.
    return 26763;
}

std::uint32_t uis_CustomSettings::GetOpenProjectIconHover() const {
    return 26761;
}

std::uint32_t uis_CustomSettings::GetOpenProjectIconPressed() const {
    return 26764;
}

std::uint32_t uis_CustomSettings::GetOpenProjectIconDisabled() const {
    // Open Project is the only button with a separate picture for its disabled state; the others
    // reuse their normal icon.
    return 26762;
}

std::uint32_t uis_CustomSettings::GetBrowseIconNormal() const {
    return 26759;
}

std::uint32_t uis_CustomSettings::GetBrowseIconHover() const {
    return 26758;
}

std::uint32_t uis_CustomSettings::GetBrowseIconPressed() const {
    return 26760;
}

std::uint32_t uis_CustomSettings::GetBrowseIconDisabled() const {
    // Asks the normal getter instead of repeating its number, so the two cannot drift apart when
    // the number changes.
    return GetBrowseIconNormal();
}

std::uint32_t uis_CustomSettings::GetCloseIconNormal() const {
    return 26747;
}

std::uint32_t uis_CustomSettings::GetCloseIconHover() const {
    return 26748;
}

std::uint32_t uis_CustomSettings::GetCloseIconPressed() const {
    return 26754;
}

std::uint32_t uis_CustomSettings::GetCloseIconDisabled() const {
    return GetCloseIconNormal();
}

std::uint32_t uis_CustomSettings::GetHelpIconNormal() const {
    return 26753;
}

std::uint32_t uis_CustomSettings::GetHelpIconHover() const {
    return 26746;
}

std::uint32_t uis_CustomSettings::GetHelpIconPressed() const {
    return 26752;
}

std::uint32_t uis_CustomSettings::GetHelpIconDisabled() const {
    return GetHelpIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeCloseIconNormal() const {
    // The home page has its own close and help icons, separate from the ones above, so a change to
    // one set does not reach the other.
    return 26729;
}

std::uint32_t uis_CustomSettings::GetHomeCloseIconHover() const {
    return 26730;
}

std::uint32_t uis_CustomSettings::GetHomeCloseIconPressed() const {
    return 26745;
}

std::uint32_t uis_CustomSettings::GetHomeCloseIconDisabled() const {
    return GetHomeCloseIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeHelpIconNormal() const {
    return 26735;
}

std::uint32_t uis_CustomSettings::GetHomeHelpIconHover() const {
    return 26736;
}

std::uint32_t uis_CustomSettings::GetHomeHelpIconPressed() const {
    return 26734;
}

std::uint32_t uis_CustomSettings::GetHomeHelpIconDisabled() const {
    return GetHomeHelpIconNormal();
}

std::uint32_t uis_CustomSettings::GetDownloadIconNormal() const {
    // The three pictures are 26750, 26751 and 26749 for normal, hover and pressed, so the pressed
    // one comes before the normal one in number.
    return 26750;
}

std::uint32_t uis_CustomSettings::GetDownloadIconHover() const {
    return 26751;
}

std::uint32_t uis_CustomSettings::GetDownloadIconPressed() const {
    return 26749;
}

std::uint32_t uis_CustomSettings::GetDownloadIconDisabled() const {
    return GetDownloadIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeDesignedIconNormal() const {
    // The designed, blank, saved and web buttons of the home page follow one pattern: three
    // numbers of their own, with the disabled state borrowed from the normal one.
    return 26732;
}

std::uint32_t uis_CustomSettings::GetHomeDesignedIconHover() const {
    return 26733;
}

std::uint32_t uis_CustomSettings::GetHomeDesignedIconPressed() const {
    return 26731;
}

std::uint32_t uis_CustomSettings::GetHomeDesignedIconDisabled() const {
    return GetHomeDesignedIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeBlankIconNormal() const {
    return 26742;
}

std::uint32_t uis_CustomSettings::GetHomeBlankIconHover() const {
    return 26743;
}

std::uint32_t uis_CustomSettings::GetHomeBlankIconPressed() const {
    return 26741;
}

std::uint32_t uis_CustomSettings::GetHomeBlankIconDisabled() const {
    return GetHomeBlankIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeSavedIconNormal() const {
    return 26738;
}

std::uint32_t uis_CustomSettings::GetHomeSavedIconHover() const {
    return 26728;
}

std::uint32_t uis_CustomSettings::GetHomeSavedIconPressed() const {
    return 26744;
}

std::uint32_t uis_CustomSettings::GetHomeSavedIconDisabled() const {
    return GetHomeSavedIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomeWebIconNormal() const {
    return 26739;
}

std::uint32_t uis_CustomSettings::GetHomeWebIconHover() const {
    return 26740;
}

std::uint32_t uis_CustomSettings::GetHomeWebIconPressed() const {
    return 26737;
}

std::uint32_t uis_CustomSettings::GetHomeWebIconDisabled() const {
    return GetHomeWebIconNormal();
}

std::uint32_t uis_CustomSettings::GetHomePicture() const {
    return 26610;
}

gfx_Color uis_CustomSettings::GetSheetBackground() const {
    // The value name 26669 is also used for the page, status, project and category backgrounds.
    // The section alone tells them apart, so a wrong section would silently read another area's
    // colour.
    return ReadColor(kSheetC, 26669, DefaultSheetBackground());
}

gfx_Color uis_CustomSettings::GetTabSelected() const {
    return ReadColor(kSheetC, 26674, DefaultTabSelected());
}

gfx_Color uis_CustomSettings::GetTabUnselected() const {
    return ReadColor(kSheetC, 26675, DefaultTabUnselected());
}

gfx_Color uis_CustomSettings::GetTabBackground() const {
    return ReadColor(kSheetC, 26676, DefaultTabBackground());
}

gfx_Color uis_CustomSettings::GetTabSelectedText() const {
    return ReadColor(kSheetC, 26677, DefaultTabSelectedText());
}

gfx_Color uis_CustomSettings::GetTabUnselectedText() const {
    return ReadColor(kSheetC, 26677, DefaultTabUnselectedText());
}

typ_String uis_CustomSettings::GetTabFontName() const {
    // Name, size and weight are read separately, so a registry that holds only one of them keeps
    // the defaults for the other two.
    return ReadText(kSheetF, 26678, DefaultTabFontName());
}

std::int32_t uis_CustomSettings::GetTabPointSize() const {
    return ReadNumber(kSheetF, 26679, DefaultTabPointSize());
}

bool uis_CustomSettings::GetTabBold() const {
    // As the default is yes, the tabs lose their bold only when the registry holds a non-empty
    // text that is not one of the yes letters.
    return ReadYesNo(kSheetF, 26680, DefaultTabBold());
}

gfx_Color uis_CustomSettings::GetPageBackground() const {
    return ReadColor(kPageC, 26669, DefaultPageBackground());
}

gfx_Color uis_CustomSettings::GetPageButtonBackground() const {
    // Button settings lie in the same section as those of the page, so they need value names of
    // their own: 26720 here against 26669 for the page.
    return ReadColor(kPageC, 26720, DefaultPageButtonBackground());
}

gfx_Color uis_CustomSettings::GetPageText() const {
    return ReadColor(kPageC, 26670, DefaultPageText());
}

gfx_Color uis_CustomSettings::GetPageButtonText() const {
    return ReadColor(kPageC, 26724, DefaultPageButtonText());
}

typ_String uis_CustomSettings::GetPageFontName() const {
    // The names 26671 to 26673 for face, size and bold are used again in the project and category
    // sections.
    return ReadText(kPageF, 26671, DefaultPageFontName());
}

std::int32_t uis_CustomSettings::GetPagePointSize() const {
    return ReadNumber(kPageF, 26672, DefaultPagePointSize());
}

bool uis_CustomSettings::GetPageBold() const {
    return ReadYesNo(kPageF, 26673, DefaultPageBold());
}

typ_String uis_CustomSettings::GetPageButtonFontName() const {
    // Uses 26721 to 26723, because 26671 to 26673 already belong to the page's own font in this
    // section.
    return ReadText(kPageF, 26721, DefaultPageButtonFontName());
}

std::int32_t uis_CustomSettings::GetPageButtonPointSize() const {
    return ReadNumber(kPageF, 26722, DefaultPageButtonPointSize());
}

bool uis_CustomSettings::GetPageButtonBold() const {
    return ReadYesNo(kPageF, 26723, DefaultPageButtonBold());
}

gfx_Color uis_CustomSettings::GetStatusBackground() const {
    return ReadColor(kStatC, 26669, DefaultStatusBackground());
}

gfx_Color uis_CustomSettings::GetStatusCategoryText() const {
    // The colours of the four status parts have the names 26709 to 26712, in the order category,
    // number, path, location.
    return ReadColor(kStatC, 26709, DefaultStatusCategoryText());
}

gfx_Color uis_CustomSettings::GetStatusNumberText() const {
    return ReadColor(kStatC, 26710, DefaultStatusNumberText());
}

gfx_Color uis_CustomSettings::GetStatusPathText() const {
    return ReadColor(kStatC, 26711, DefaultStatusPathText());
}

gfx_Color uis_CustomSettings::GetStatusLocationText() const {
    return ReadColor(kStatC, 26712, DefaultStatusLocationText());
}

typ_String uis_CustomSettings::GetStatusFontName() const {
    // Face and size use the common names 26671 and 26672, but there is no common bold flag: each
    // status part has its own.
    return ReadText(kStatF, 26671, DefaultStatusFontName());
}

std::int32_t uis_CustomSettings::GetStatusPointSize() const {
    return ReadNumber(kStatF, 26672, DefaultStatusPointSize());
}

bool uis_CustomSettings::GetStatusCategoryBold() const {
    // The bold flags run from 26705 to 26708 in the same order of parts as the colours.
    return ReadYesNo(kStatF, 26705, DefaultStatusCategoryBold());
}

bool uis_CustomSettings::GetStatusNumberBold() const {
    return ReadYesNo(kStatF, 26706, DefaultStatusNumberBold());
}

bool uis_CustomSettings::GetStatusPathBold() const {
    return ReadYesNo(kStatF, 26707, DefaultStatusPathBold());
}

bool uis_CustomSettings::GetStatusLocationBold() const {
    return ReadYesNo(kStatF, 26708, DefaultStatusLocationBold());
}

gfx_Color uis_CustomSettings::GetProjectWindowBackground() const {
    // The project and category windows use the same value names throughout and differ only in the
    // section, so a getter copied from one to the other must change its section as well.
    return ReadColor(kProjC, 26669, DefaultProjectWindowBackground());
}

gfx_Color uis_CustomSettings::GetProjectWindowText() const {
    return ReadColor(kProjC, 26670, DefaultProjectWindowText());
}

typ_String uis_CustomSettings::GetProjectWindowFontName() const {
    return ReadText(kProjF, 26671, DefaultProjectWindowFontName());
}

std::int32_t uis_CustomSettings::GetProjectWindowPointSize() const {
    return ReadNumber(kProjF, 26672, DefaultProjectWindowPointSize());
}

bool uis_CustomSettings::GetProjectWindowBold() const {
    return ReadYesNo(kProjF, 26673, DefaultProjectWindowBold());
}

gfx_Color uis_CustomSettings::GetCategoryWindowBackground() const {
    return ReadColor(kCatC, 26669, DefaultCategoryWindowBackground());
}

gfx_Color uis_CustomSettings::GetCategoryWindowText() const {
    return ReadColor(kCatC, 26670, DefaultCategoryWindowText());
}

typ_String uis_CustomSettings::GetCategoryWindowFontName() const {
    return ReadText(kCatF, 26671, DefaultCategoryWindowFontName());
}

std::int32_t uis_CustomSettings::GetCategoryWindowPointSize() const {
    return ReadNumber(kCatF, 26672, DefaultCategoryWindowPointSize());
}

bool uis_CustomSettings::GetCategoryWindowBold() const {
    return ReadYesNo(kCatF, 26673, DefaultCategoryWindowBold());
}

gfx_Color uis_CustomSettings::GetHomeBannerBackground() const {
    // Uses a value name of its own and not the common background name 26669.
    return ReadColor(kHomeC, 26718, DefaultHomeBannerBackground());
}

gfx_Color uis_CustomSettings::GetThumbnailBackground() const {
    // Thumbnails and content packs share the sections kDesC and kDesF. Only the value names keep
    // them apart: 26681 to 26686 for thumbnails, 26765 to 26769 for content packs.
    return ReadColor(kDesC, 26681, DefaultThumbnailBackground());
}

gfx_Color uis_CustomSettings::GetThumbnailText() const {
    return ReadColor(kDesC, 26682, DefaultThumbnailText());
}

gfx_Color uis_CustomSettings::GetThumbnailMask() const {
    return ReadColor(kDesC, 26683, DefaultThumbnailMask());
}

gfx_Color uis_CustomSettings::GetContentPackBackground() const {
    return ReadColor(kDesC, 26765, DefaultContentPackBackground());
}

gfx_Color uis_CustomSettings::GetContentPackText() const {
    return ReadColor(kDesC, 26766, DefaultContentPackText());
}

typ_String uis_CustomSettings::GetThumbnailFontName() const {
    return ReadText(kDesF, 26684, DefaultThumbnailFontName());
}

std::int32_t uis_CustomSettings::GetThumbnailPointSize() const {
    return ReadNumber(kDesF, 26685, DefaultThumbnailPointSize());
}

bool uis_CustomSettings::GetThumbnailBold() const {
    return ReadYesNo(kDesF, 26686, DefaultThumbnailBold());
}

typ_String uis_CustomSettings::GetContentPackFontName() const {
    // Falls back on the content pack default and not on the thumbnail font, even if a thumbnail
    // font is stored.
    return ReadText(kDesF, 26767, DefaultContentPackFontName());
}

std::int32_t uis_CustomSettings::GetContentPackPointSize() const {
    return ReadNumber(kDesF, 26768, DefaultContentPackPointSize());
}

bool uis_CustomSettings::GetContentPackBold() const {
    return ReadYesNo(kDesF, 26769, DefaultContentPackBold());
}

gfx_Color uis_CustomSettings::GetLayoutWindowBackground() const {
    // uis_Blanks::PrepareList reads this and the other layout settings when it makes its list, so
    // a later change in the registry shows only once a list is made again.
    return ReadColor(kBlC, 26687, DefaultLayoutWindowBackground());
}

gfx_Color uis_CustomSettings::GetLayoutWindowText() const {
    return ReadColor(kBlC, 26688, DefaultLayoutWindowText());
}

typ_String uis_CustomSettings::GetLayoutFontName() const {
    // Passed with the size and the bold flag to uis_CreateFont, which uses at most 31 characters
    // of it.
    return ReadText(kBlF, 26690, DefaultLayoutFontName());
}

std::int32_t uis_CustomSettings::GetLayoutPointSize() const {
    // A stored size below 1 is returned as it is; uis_CreateFont then leaves the standard height
    // in place.
    return ReadNumber(kBlF, 26691, DefaultLayoutPointSize());
}

bool uis_CustomSettings::GetLayoutBold() const {
    return ReadYesNo(kBlF, 26692, DefaultLayoutBold());
}

gfx_Color uis_CustomSettings::GetFileListBackground() const {
    // The file list, the preview and the open message share the section kSavC, each with value
    // names of its own.
    return ReadColor(kSavC, 26693, DefaultFileListBackground());
}

gfx_Color uis_CustomSettings::GetFileListText() const {
    return ReadColor(kSavC, 26694, DefaultFileListText());
}

gfx_Color uis_CustomSettings::GetPreviewBackground() const {
    // The preview has only a background; no text colour or font is read for it.
    return ReadColor(kSavC, 26696, DefaultPreviewBackground());
}

gfx_Color uis_CustomSettings::GetOpenMessageBackground() const {
    return ReadColor(kSavC, 26697, DefaultOpenMessageBackground());
}

gfx_Color uis_CustomSettings::GetOpenMessageText() const {
    return ReadColor(kSavC, 26698, DefaultOpenMessageText());
}

typ_String uis_CustomSettings::GetFileListFontName() const {
    return ReadText(kSavF, 26699, DefaultFileListFontName());
}

std::int32_t uis_CustomSettings::GetFileListPointSize() const {
    return ReadNumber(kSavF, 26700, DefaultFileListPointSize());
}

bool uis_CustomSettings::GetFileListBold() const {
    return ReadYesNo(kSavF, 26701, DefaultFileListBold());
}

typ_String uis_CustomSettings::GetOpenMessageFontName() const {
    // The names 26714 to 26716 keep this font apart from the file list's 26699 to 26701 in the
    // same section.
    return ReadText(kSavF, 26714, DefaultOpenMessageFontName());
}

std::int32_t uis_CustomSettings::GetOpenMessagePointSize() const {
    return ReadNumber(kSavF, 26715, DefaultOpenMessagePointSize());
}

bool uis_CustomSettings::GetOpenMessageBold() const {
    return ReadYesNo(kSavF, 26716, DefaultOpenMessageBold());
}

uis_FontSetting uis_CustomSettings::GetFileListFont() const {
    // Bundles three separate reads. Each falls back by itself, so a stored size with no stored
    // face gives that size in the default face.
    return uis_FontSetting{GetFileListFontName(), GetFileListPointSize(), GetFileListBold()};
}

uis_FontSetting uis_CustomSettings::GetOpenMessageFont() const {
    return uis_FontSetting{GetOpenMessageFontName(), GetOpenMessagePointSize(),
                           GetOpenMessageBold()};
}

// QN_CustomSettings

gfx_Color QN_CustomSettings::DefaultSheetBackground() const {
    // As in the base set, the sheet, the unselected tabs and the strip behind them share one
    // colour; all three are replaced together to keep them matching.
    return gfx_Color{32, 120, 94};
}

gfx_Color QN_CustomSettings::DefaultTabSelected() const {
    // The same as this class's page background, which keeps the selected tab and its page in one
    // colour.
    return gfx_Color{100, 181, 159};
}

gfx_Color QN_CustomSettings::DefaultTabUnselected() const {
    return gfx_Color{32, 120, 94};
}

gfx_Color QN_CustomSettings::DefaultTabBackground() const {
    return gfx_Color{32, 120, 94};
}

std::uint32_t QN_CustomSettings::DefaultTabFontName() const {
    // Also a text resource number, like the defaults it stands in for; the name itself is loaded
    // by ReadText.
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultTabPointSize() const {
    // One point more than the 8 of uis_CustomSettings, as for the other sizes given in this class.
    return 9;
}

gfx_Color QN_CustomSettings::DefaultPageBackground() const {
    // The selected tab and the open message use this colour too; change the three together to keep
    // them alike.
    return gfx_Color{100, 181, 159};
}

std::uint32_t QN_CustomSettings::DefaultPageFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultPagePointSize() const {
    return 9;
}

std::uint32_t QN_CustomSettings::DefaultPageButtonFontName() const {
    // Only the face of the button font is given here, not a size, whereas the page font above gets
    // both.
    return 28021;
}

gfx_Color QN_CustomSettings::DefaultStatusBackground() const {
    // Only the background of the status area changes here; no status text colours are given beside
    // it.
    return gfx_Color{37, 81, 130};
}

std::uint32_t QN_CustomSettings::DefaultStatusFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultStatusPointSize() const {
    return 9;
}

gfx_Color QN_CustomSettings::DefaultProjectWindowBackground() const {
    return gfx_Color{218, 232, 232};
}

std::uint32_t QN_CustomSettings::DefaultProjectWindowFontName() const {
    // The one face in this class that is not 28021, just as the project window's face is the
    // exception in uis_CustomSettings. No size is given beside it.
    return 28020;
}

std::uint32_t QN_CustomSettings::DefaultCategoryWindowFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultCategoryWindowPointSize() const {
    return 9;
}

std::uint32_t QN_CustomSettings::DefaultThumbnailFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultThumbnailPointSize() const {
    return 9;
}

std::uint32_t QN_CustomSettings::DefaultContentPackFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultContentPackPointSize() const {
    return 9;
}

std::uint32_t QN_CustomSettings::DefaultLayoutFontName() const {
    // With the size below, this is the font of the Blank Projects list when the registry names
    // none.
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultLayoutPointSize() const {
    return 9;
}

gfx_Color QN_CustomSettings::DefaultOpenMessageBackground() const {
    // Follows this class's page background, as the two defaults of uis_CustomSettings also match
    // each other.
    return gfx_Color{100, 181, 159};
}

std::uint32_t QN_CustomSettings::DefaultFileListFontName() const {
    return 28021;
}

std::int32_t QN_CustomSettings::DefaultFileListPointSize() const {
    return 9;
}

std::uint32_t QN_CustomSettings::DefaultOpenMessageFontName() const {
    // Gives the face alone; unlike the file list's font, no size is set here for the open message.
    return 28021;
}

std::uint32_t QN_CustomSettings::GetSizeGripIcon() const {
    return 28138;
}

std::uint32_t QN_CustomSettings::GetOpenProjectIconNormal() const {
    // Here the numbers do run on from normal to hover to pressed, but the disabled icon 28139
    // comes before them.
    return 28140;
}

std::uint32_t QN_CustomSettings::GetOpenProjectIconHover() const {
    return 28141;
}

std::uint32_t QN_CustomSettings::GetOpenProjectIconPressed() const {
    return 28142;
}

std::uint32_t QN_CustomSettings::GetOpenProjectIconDisabled() const {
    // The only disabled icon in this class. The other buttons get just three numbers each, in line
    // with uis_CustomSettings, where their disabled state uses the normal icon.
    return 28139;
}

std::uint32_t QN_CustomSettings::GetBrowseIconNormal() const {
    // Normal, hover and pressed are 28115, 28116 and 28119; the two numbers between belong to the
    // close button.
    return 28115;
}

std::uint32_t QN_CustomSettings::GetBrowseIconHover() const {
    return 28116;
}

std::uint32_t QN_CustomSettings::GetBrowseIconPressed() const {
    return 28119;
}

std::uint32_t QN_CustomSettings::GetCloseIconNormal() const {
    // The close button's numbers are 28118, 28114 and 28117, mixed in with those of Browse, so a
    // number must be checked against both buttons before it is changed.
    return 28118;
}

std::uint32_t QN_CustomSettings::GetCloseIconHover() const {
    return 28114;
}

std::uint32_t QN_CustomSettings::GetCloseIconPressed() const {
    return 28117;
}

std::uint32_t QN_CustomSettings::GetHelpIconNormal() const {
    return 28121;
}

std::uint32_t QN_CustomSettings::GetHelpIconHover() const {
    return 28122;
}

std::uint32_t QN_CustomSettings::GetHelpIconPressed() const {
    return 28128;
}

std::uint32_t QN_CustomSettings::GetHomeCloseIconNormal() const {
    // The home page's close button again has pictures of its own, not those of the other close
    // button.
    return 28124;
}

std::uint32_t QN_CustomSettings::GetHomeCloseIconHover() const {
    return 28125;
}

std::uint32_t QN_CustomSettings::GetHomeCloseIconPressed() const {
    return 28123;
}

std::uint32_t QN_CustomSettings::GetHomeHelpIconNormal() const {
    return 28130;
}

std::uint32_t QN_CustomSettings::GetHomeHelpIconHover() const {
    return 28131;
}

std::uint32_t QN_CustomSettings::GetHomeHelpIconPressed() const {
    return 28137;
}

std::uint32_t QN_CustomSettings::GetDownloadIconNormal() const {
    // The normal icon 28146 lies between the hover icon 28145 and the pressed icon 28147.
    return 28146;
}

std::uint32_t QN_CustomSettings::GetDownloadIconHover() const {
    return 28145;
}

std::uint32_t QN_CustomSettings::GetDownloadIconPressed() const {
    return 28147;
}

std::uint32_t QN_CustomSettings::GetHomeDesignedIconNormal() const {
    // Hover is 28120, well apart from the normal 28127 and the pressed 28126.
    return 28127;
}

std::uint32_t QN_CustomSettings::GetHomeDesignedIconHover() const {
    return 28120;
}

std::uint32_t QN_CustomSettings::GetHomeDesignedIconPressed() const {
    return 28126;
}

std::uint32_t QN_CustomSettings::GetHomeBlankIconNormal() const {
    // Pressed comes first in number here: 28151, then normal 28152 and hover 28153.
    return 28152;
}

std::uint32_t QN_CustomSettings::GetHomeBlankIconHover() const {
    return 28153;
}

std::uint32_t QN_CustomSettings::GetHomeBlankIconPressed() const {
    return 28151;
}

std::uint32_t QN_CustomSettings::GetHomeSavedIconNormal() const {
    return 28136;
}

std::uint32_t QN_CustomSettings::GetHomeSavedIconHover() const {
    return 28129;
}

std::uint32_t QN_CustomSettings::GetHomeSavedIconPressed() const {
    return 28135;
}

std::uint32_t QN_CustomSettings::GetHomeWebIconNormal() const {
    return 28133;
}

std::uint32_t QN_CustomSettings::GetHomeWebIconHover() const {
    return 28134;
}

std::uint32_t QN_CustomSettings::GetHomeWebIconPressed() const {
    return 28132;
}

std::uint32_t QN_CustomSettings::GetHomePicture() const {
    // Like the icons, a fixed resource number that no registry value can replace.
    return 28144;
}
