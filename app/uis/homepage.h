// The Home page of the Select Project dialog: a picture centred in the page with four image
// buttons at fixed places on it, which open the Pre-Designed Projects page, two web pages and
// the tutorial.
#pragma once

#include "app/uis/selectproject.h"

#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/image.h>

// Made by the dialog's CreatePages; its window is a child of the sheet. The buttons sit on the
// picture, follow it as the page grows and are left out of the Tab order.
class uis_Home : public uis_PropertyPage {
public:
    static constexpr std::uint32_t kBanner = 26612;
    static constexpr std::uint32_t kPicture = 26613;
    static constexpr std::uint32_t kPreDesignedButton = 26614;
    static constexpr std::uint32_t kWebPageAButton = 26615;
    static constexpr std::uint32_t kBannerText = 26616;
    static constexpr std::uint32_t kWebPageBButton = 26725;
    static constexpr std::uint32_t kTutorialButton = 26726;
    // The picture's design size; the page centres it when it is larger.
    static constexpr int kPictureWidth = 700;
    static constexpr int kPictureHeight = 500;

    uis_Home(uis_Main& dialog, std::uint32_t templateId);

    void SetupAnchors() override;
    void ApplyLook() override;
    void StyleButtons() override;
    std::uint32_t GetCloseIconNormal() const override;
    std::uint32_t GetCloseIconHover() const override;
    std::uint32_t GetCloseIconPressed() const override;
    std::uint32_t GetCloseIconDisabled() const override;
    std::uint32_t GetHelpIconNormal() const override;
    std::uint32_t GetHelpIconHover() const override;
    std::uint32_t GetHelpIconPressed() const override;
    std::uint32_t GetHelpIconDisabled() const override;

    // Called at the end of ApplyLook.
    virtual void AfterLook();
    // Shows the look's Home picture in the picture control; a picture id of 0 keeps the
    // template's.
    virtual void LoadPicture();
    // Makes the Pre-Designed Projects page (page 1) active and restores its state.
    virtual void OpenPreDesignedPage();
    virtual void OpenWebPageA();
    virtual void OpenWebPageB();
    // The tutorial's contents through the dialog's Help.
    virtual void OpenTutorial();
    // Top-left corners relative to the picture's top-left corner.
    virtual wxPoint GetPreDesignedButtonPos() const;
    virtual wxPoint GetWebPageAButtonPos() const;
    virtual wxPoint GetWebPageBButtonPos() const;
    virtual wxPoint GetTutorialButtonPos() const;
    virtual wxPoint GetClosePos() const;
    virtual wxPoint GetHelpPos() const;

    // How far the picture lies from the page's top-left corner: half of what the page's first
    // size exceeds the picture by, 0 where it does not.
    int GetHorizontalOffset() const { return m_offsetX; }
    int GetVerticalOffset() const { return m_offsetY; }

protected:
    bool OnInitDialog() override;
    // Opens the web page of a kind with the desktop's browser; message 388 when none starts.
    void OpenWebPage(std::int32_t kind);

private:
    // Moves the button to its design place on the picture, at its icon's size.
    void PlaceOnPicture(std::uint32_t id, wxPoint design);

    int m_offsetX = 0;
    int m_offsetY = 0;
    wxImage m_picture; // what the picture control shows; the buttons paint its part under them
};

// The product's Home page: template 26600 on the product's wallpaper, its own web page and
// button places.
class QN_SelectHomePanel : public uis_Home {
public:
    explicit QN_SelectHomePanel(uis_Main& dialog);

    void OpenWebPageA() override;
    wxPoint GetPreDesignedButtonPos() const override { return {537, 132}; }
    wxPoint GetWebPageAButtonPos() const override { return {537, 195}; }
    wxPoint GetWebPageBButtonPos() const override { return {537, 259}; }
    wxPoint GetTutorialButtonPos() const override { return {537, 324}; }
    wxPoint GetClosePos() const override { return {545, 393}; }
    wxPoint GetHelpPos() const override { return {616, 393}; }
};
