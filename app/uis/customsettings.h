// The look of the Select Project dialog: every colour, font, icon and picture, each read afresh
// from the machine-wide settings with a default that a class may override, and the rule that
// turns a font setting into a font.
#pragma once

#include "core/typ/string.h"
#include "platform/gfx/types.h"
#include "platform/ui/font.h"

#include <cstdint>
#include <string_view>

// A colour setting's text "R,G,B": each part a decimal number (leading blanks skipped, digits up
// to the first other character, none gives 0) of which the low 8 bits count; missing parts are 0.
gfx_Color uis_ParseColor(std::string_view text);

// A font from a setting: the dialogs' stock font, bold (700) or normal (400), the face when one
// is given (its first 31 characters), at the point size; a size below 1 keeps the stock height.
ui_FontSpec uis_CreateFont(std::string_view face, std::int32_t pointSize, bool bold);

// A whole font setting: face, point size and weight.
struct uis_FontSetting {
    typ_String face;
    std::int32_t pointSize = 0;
    bool bold = false;
    friend bool operator==(const uis_FontSetting&, const uis_FontSetting&) = default;
};

// The framework's look. Stateless: each Get reads its value below the machine-wide
// "Settings\CustomUI\Select Project" + section on every call, so a change shows the next time
// a page applies its look; a missing or empty value, or no registry, gives the default. Text
// defaults are string ids.
class uis_CustomSettings {
public:
    uis_CustomSettings() = default;
    virtual ~uis_CustomSettings() = default;
    uis_CustomSettings(const uis_CustomSettings&) = delete;
    uis_CustomSettings& operator=(const uis_CustomSettings&) = delete;

    // --- defaults of the settings read from the registry ---
    virtual gfx_Color DefaultSheetBackground() const;
    virtual gfx_Color DefaultTabSelected() const;
    virtual gfx_Color DefaultTabUnselected() const;
    virtual gfx_Color DefaultTabBackground() const;
    virtual gfx_Color DefaultTabSelectedText() const;
    virtual gfx_Color DefaultTabUnselectedText() const;
    virtual std::uint32_t DefaultTabFontName() const;
    virtual std::int32_t DefaultTabPointSize() const;
    virtual bool DefaultTabBold() const;
    virtual gfx_Color DefaultPageBackground() const;
    virtual gfx_Color DefaultPageButtonBackground() const;
    virtual gfx_Color DefaultPageText() const;
    virtual gfx_Color DefaultPageButtonText() const;
    virtual std::uint32_t DefaultPageFontName() const;
    virtual std::int32_t DefaultPagePointSize() const;
    virtual bool DefaultPageBold() const;
    virtual std::uint32_t DefaultPageButtonFontName() const;
    virtual std::int32_t DefaultPageButtonPointSize() const;
    virtual bool DefaultPageButtonBold() const;
    virtual gfx_Color DefaultStatusBackground() const;
    virtual gfx_Color DefaultStatusCategoryText() const;
    virtual gfx_Color DefaultStatusNumberText() const;
    virtual gfx_Color DefaultStatusPathText() const;
    virtual gfx_Color DefaultStatusLocationText() const;
    virtual std::uint32_t DefaultStatusFontName() const;
    virtual std::int32_t DefaultStatusPointSize() const;
    virtual bool DefaultStatusCategoryBold() const;
    virtual bool DefaultStatusNumberBold() const;
    virtual bool DefaultStatusPathBold() const;
    virtual bool DefaultStatusLocationBold() const;
    virtual gfx_Color DefaultProjectWindowBackground() const;
    virtual gfx_Color DefaultProjectWindowText() const;
    virtual std::uint32_t DefaultProjectWindowFontName() const;
    virtual std::int32_t DefaultProjectWindowPointSize() const;
    virtual bool DefaultProjectWindowBold() const;
    virtual gfx_Color DefaultCategoryWindowBackground() const;
    virtual gfx_Color DefaultCategoryWindowText() const;
    virtual std::uint32_t DefaultCategoryWindowFontName() const;
    virtual std::int32_t DefaultCategoryWindowPointSize() const;
    virtual bool DefaultCategoryWindowBold() const;
    virtual gfx_Color DefaultHomeBannerBackground() const;
    virtual gfx_Color DefaultThumbnailBackground() const;
    virtual gfx_Color DefaultThumbnailText() const;
    virtual gfx_Color DefaultThumbnailMask() const;
    virtual gfx_Color DefaultContentPackBackground() const;
    virtual gfx_Color DefaultContentPackText() const;
    virtual std::uint32_t DefaultThumbnailFontName() const;
    virtual std::int32_t DefaultThumbnailPointSize() const;
    virtual bool DefaultThumbnailBold() const;
    virtual std::uint32_t DefaultContentPackFontName() const;
    virtual std::int32_t DefaultContentPackPointSize() const;
    virtual bool DefaultContentPackBold() const;
    virtual gfx_Color DefaultLayoutWindowBackground() const;
    virtual gfx_Color DefaultLayoutWindowText() const;
    virtual std::uint32_t DefaultLayoutFontName() const;
    virtual std::int32_t DefaultLayoutPointSize() const;
    virtual bool DefaultLayoutBold() const;
    virtual gfx_Color DefaultFileListBackground() const;
    virtual gfx_Color DefaultFileListText() const;
    virtual gfx_Color DefaultPreviewBackground() const;
    virtual gfx_Color DefaultOpenMessageBackground() const;
    virtual gfx_Color DefaultOpenMessageText() const;
    virtual std::uint32_t DefaultFileListFontName() const;
    virtual std::int32_t DefaultFileListPointSize() const;
    virtual bool DefaultFileListBold() const;
    virtual std::uint32_t DefaultOpenMessageFontName() const;
    virtual std::int32_t DefaultOpenMessagePointSize() const;
    virtual bool DefaultOpenMessageBold() const;

    // --- settings without a registry value ---
    // The size grip of every page, a group icon.
    virtual std::uint32_t GetSizeGripIcon() const;
    // 0 icon buttons, 1 coloured buttons, anything else leaves the buttons as made.
    virtual std::int32_t GetButtonStyle() const;
    // Two switches the dialog does not use.
    virtual bool GetReservedSwitch1() const;
    virtual bool GetReservedSwitch2() const;
    // Whether coloured buttons are flat.
    virtual bool GetFlatButtons() const;
    // The state icons of the buttons, group icons: normal, hover, pressed, disabled. Where a
    // button has no disabled icon of its own, the disabled one is its normal icon.
    // "Open Project" (26623)
    virtual std::uint32_t GetOpenProjectIconNormal() const;
    virtual std::uint32_t GetOpenProjectIconHover() const;
    virtual std::uint32_t GetOpenProjectIconPressed() const;
    virtual std::uint32_t GetOpenProjectIconDisabled() const;
    // "&Browse..." (26625)
    virtual std::uint32_t GetBrowseIconNormal() const;
    virtual std::uint32_t GetBrowseIconHover() const;
    virtual std::uint32_t GetBrowseIconPressed() const;
    virtual std::uint32_t GetBrowseIconDisabled() const;
    // Close (2) of the pages other than Home
    virtual std::uint32_t GetCloseIconNormal() const;
    virtual std::uint32_t GetCloseIconHover() const;
    virtual std::uint32_t GetCloseIconPressed() const;
    virtual std::uint32_t GetCloseIconDisabled() const;
    // Help (9) of the pages other than Home
    virtual std::uint32_t GetHelpIconNormal() const;
    virtual std::uint32_t GetHelpIconHover() const;
    virtual std::uint32_t GetHelpIconPressed() const;
    virtual std::uint32_t GetHelpIconDisabled() const;
    // Close of the Home page
    virtual std::uint32_t GetHomeCloseIconNormal() const;
    virtual std::uint32_t GetHomeCloseIconHover() const;
    virtual std::uint32_t GetHomeCloseIconPressed() const;
    virtual std::uint32_t GetHomeCloseIconDisabled() const;
    // Help of the Home page
    virtual std::uint32_t GetHomeHelpIconNormal() const;
    virtual std::uint32_t GetHomeHelpIconHover() const;
    virtual std::uint32_t GetHomeHelpIconPressed() const;
    virtual std::uint32_t GetHomeHelpIconDisabled() const;
    // "&Download Stuff..." (26804)
    virtual std::uint32_t GetDownloadIconNormal() const;
    virtual std::uint32_t GetDownloadIconHover() const;
    virtual std::uint32_t GetDownloadIconPressed() const;
    virtual std::uint32_t GetDownloadIconDisabled() const;
    // Home button 26614
    virtual std::uint32_t GetHomeDesignedIconNormal() const;
    virtual std::uint32_t GetHomeDesignedIconHover() const;
    virtual std::uint32_t GetHomeDesignedIconPressed() const;
    virtual std::uint32_t GetHomeDesignedIconDisabled() const;
    // Home button 26615
    virtual std::uint32_t GetHomeBlankIconNormal() const;
    virtual std::uint32_t GetHomeBlankIconHover() const;
    virtual std::uint32_t GetHomeBlankIconPressed() const;
    virtual std::uint32_t GetHomeBlankIconDisabled() const;
    // Home button 26726
    virtual std::uint32_t GetHomeSavedIconNormal() const;
    virtual std::uint32_t GetHomeSavedIconHover() const;
    virtual std::uint32_t GetHomeSavedIconPressed() const;
    virtual std::uint32_t GetHomeSavedIconDisabled() const;
    // Home button 26725
    virtual std::uint32_t GetHomeWebIconNormal() const;
    virtual std::uint32_t GetHomeWebIconHover() const;
    virtual std::uint32_t GetHomeWebIconPressed() const;
    virtual std::uint32_t GetHomeWebIconDisabled() const;
    // The Home page picture, a bitmap of 700 x 500 pixels.
    virtual std::uint32_t GetHomePicture() const;

    // --- the settings: the registry value, else the default ---
    gfx_Color GetSheetBackground() const;
    gfx_Color GetTabSelected() const;
    gfx_Color GetTabUnselected() const;
    gfx_Color GetTabBackground() const;
    gfx_Color GetTabSelectedText() const;
    gfx_Color GetTabUnselectedText() const;
    typ_String GetTabFontName() const;
    std::int32_t GetTabPointSize() const;
    bool GetTabBold() const;
    gfx_Color GetPageBackground() const;
    gfx_Color GetPageButtonBackground() const;
    gfx_Color GetPageText() const;
    gfx_Color GetPageButtonText() const;
    typ_String GetPageFontName() const;
    std::int32_t GetPagePointSize() const;
    bool GetPageBold() const;
    typ_String GetPageButtonFontName() const;
    std::int32_t GetPageButtonPointSize() const;
    bool GetPageButtonBold() const;
    gfx_Color GetStatusBackground() const;
    gfx_Color GetStatusCategoryText() const;
    gfx_Color GetStatusNumberText() const;
    gfx_Color GetStatusPathText() const;
    gfx_Color GetStatusLocationText() const;
    typ_String GetStatusFontName() const;
    std::int32_t GetStatusPointSize() const;
    bool GetStatusCategoryBold() const;
    bool GetStatusNumberBold() const;
    bool GetStatusPathBold() const;
    bool GetStatusLocationBold() const;
    gfx_Color GetProjectWindowBackground() const;
    gfx_Color GetProjectWindowText() const;
    typ_String GetProjectWindowFontName() const;
    std::int32_t GetProjectWindowPointSize() const;
    bool GetProjectWindowBold() const;
    gfx_Color GetCategoryWindowBackground() const;
    gfx_Color GetCategoryWindowText() const;
    typ_String GetCategoryWindowFontName() const;
    std::int32_t GetCategoryWindowPointSize() const;
    bool GetCategoryWindowBold() const;
    gfx_Color GetHomeBannerBackground() const;
    gfx_Color GetThumbnailBackground() const;
    gfx_Color GetThumbnailText() const;
    gfx_Color GetThumbnailMask() const;
    gfx_Color GetContentPackBackground() const;
    gfx_Color GetContentPackText() const;
    typ_String GetThumbnailFontName() const;
    std::int32_t GetThumbnailPointSize() const;
    bool GetThumbnailBold() const;
    typ_String GetContentPackFontName() const;
    std::int32_t GetContentPackPointSize() const;
    bool GetContentPackBold() const;
    gfx_Color GetLayoutWindowBackground() const;
    gfx_Color GetLayoutWindowText() const;
    typ_String GetLayoutFontName() const;
    std::int32_t GetLayoutPointSize() const;
    bool GetLayoutBold() const;
    gfx_Color GetFileListBackground() const;
    gfx_Color GetFileListText() const;
    gfx_Color GetPreviewBackground() const;
    gfx_Color GetOpenMessageBackground() const;
    gfx_Color GetOpenMessageText() const;
    typ_String GetFileListFontName() const;
    std::int32_t GetFileListPointSize() const;
    bool GetFileListBold() const;
    typ_String GetOpenMessageFontName() const;
    std::int32_t GetOpenMessagePointSize() const;
    bool GetOpenMessageBold() const;

    // The Saved Projects page's file-list font and open-message font.
    uis_FontSetting GetFileListFont() const;
    uis_FontSetting GetOpenMessageFont() const;
};

// The product's look: its colours, fonts, icons and pictures.
class QN_CustomSettings : public uis_CustomSettings {
public:
    gfx_Color DefaultSheetBackground() const override;
    gfx_Color DefaultTabSelected() const override;
    gfx_Color DefaultTabUnselected() const override;
    gfx_Color DefaultTabBackground() const override;
    std::uint32_t DefaultTabFontName() const override;
    std::int32_t DefaultTabPointSize() const override;
    gfx_Color DefaultPageBackground() const override;
    std::uint32_t DefaultPageFontName() const override;
    std::int32_t DefaultPagePointSize() const override;
    std::uint32_t DefaultPageButtonFontName() const override;
    gfx_Color DefaultStatusBackground() const override;
    std::uint32_t DefaultStatusFontName() const override;
    std::int32_t DefaultStatusPointSize() const override;
    gfx_Color DefaultProjectWindowBackground() const override;
    std::uint32_t DefaultProjectWindowFontName() const override;
    std::uint32_t DefaultCategoryWindowFontName() const override;
    std::int32_t DefaultCategoryWindowPointSize() const override;
    std::uint32_t DefaultThumbnailFontName() const override;
    std::int32_t DefaultThumbnailPointSize() const override;
    std::uint32_t DefaultContentPackFontName() const override;
    std::int32_t DefaultContentPackPointSize() const override;
    std::uint32_t DefaultLayoutFontName() const override;
    std::int32_t DefaultLayoutPointSize() const override;
    gfx_Color DefaultOpenMessageBackground() const override;
    std::uint32_t DefaultFileListFontName() const override;
    std::int32_t DefaultFileListPointSize() const override;
    std::uint32_t DefaultOpenMessageFontName() const override;
    std::uint32_t GetSizeGripIcon() const override;
    std::uint32_t GetOpenProjectIconNormal() const override;
    std::uint32_t GetOpenProjectIconHover() const override;
    std::uint32_t GetOpenProjectIconPressed() const override;
    std::uint32_t GetOpenProjectIconDisabled() const override;
    std::uint32_t GetBrowseIconNormal() const override;
    std::uint32_t GetBrowseIconHover() const override;
    std::uint32_t GetBrowseIconPressed() const override;
    std::uint32_t GetCloseIconNormal() const override;
    std::uint32_t GetCloseIconHover() const override;
    std::uint32_t GetCloseIconPressed() const override;
    std::uint32_t GetHelpIconNormal() const override;
    std::uint32_t GetHelpIconHover() const override;
    std::uint32_t GetHelpIconPressed() const override;
    std::uint32_t GetHomeCloseIconNormal() const override;
    std::uint32_t GetHomeCloseIconHover() const override;
    std::uint32_t GetHomeCloseIconPressed() const override;
    std::uint32_t GetHomeHelpIconNormal() const override;
    std::uint32_t GetHomeHelpIconHover() const override;
    std::uint32_t GetHomeHelpIconPressed() const override;
    std::uint32_t GetDownloadIconNormal() const override;
    std::uint32_t GetDownloadIconHover() const override;
    std::uint32_t GetDownloadIconPressed() const override;
    std::uint32_t GetHomeDesignedIconNormal() const override;
    std::uint32_t GetHomeDesignedIconHover() const override;
    std::uint32_t GetHomeDesignedIconPressed() const override;
    std::uint32_t GetHomeBlankIconNormal() const override;
    std::uint32_t GetHomeBlankIconHover() const override;
    std::uint32_t GetHomeBlankIconPressed() const override;
    std::uint32_t GetHomeSavedIconNormal() const override;
    std::uint32_t GetHomeSavedIconHover() const override;
    std::uint32_t GetHomeSavedIconPressed() const override;
    std::uint32_t GetHomeWebIconNormal() const override;
    std::uint32_t GetHomeWebIconHover() const override;
    std::uint32_t GetHomeWebIconPressed() const override;
    std::uint32_t GetHomePicture() const override;
};
