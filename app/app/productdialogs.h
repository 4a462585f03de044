// The product's small dialogs: the splash screen of start-up, the About box with its Credits
// box, and the closing screen shown in one edition when the program ends.
#pragma once

#include <cstdint>
#include <filesystem>

#include <wx/bitmap.h>
#include <wx/timer.h>

#include "platform/ui/dialog.h"

// The picture file of a string (a name without folder or extension, recognised by content) in
// the program's folder; an invalid image when it is missing or cannot be read.
wxImage QN_LoadProgramPicture(std::uint32_t nameId, const std::filesystem::path& programFolder);

// A popup that shows a picture, sized to it and centred on the screen: the template's own size
// and nothing drawn when the picture is missing.
class QN_PictureDialog : public ui_Dialog {
public:
    bool CreatePicture(wxWindow* parent, std::uint32_t templateId, std::uint32_t nameId,
                       const std::filesystem::path& programFolder);
    bool HasPicture() const { return m_picture.IsOk(); }

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_picture;
};

// Stays above the other windows without taking the activation, until start-up deletes it.
class QN_SplashDialog : public QN_PictureDialog {
public:
    ~QN_SplashDialog() override;
    bool Create(const std::filesystem::path& programFolder);

private:
    wxTimer m_timer; // id 101, 3 s; nothing waits for it
};

// Modal; any key closes it.
class QN_SellupDialog : public QN_PictureDialog {
public:
    bool Create(wxWindow* parent, const std::filesystem::path& programFolder);
};

// The product title, version text and legal notice; Credits... opens the Credits box.
class QN_AboutDialog : public ui_Dialog {
public:
    bool Create(wxWindow* parent);
};

// The credits text from the top, the caret at its start.
class QN_CreditsDialog : public ui_Dialog {
public:
    bool Create(wxWindow* parent);
};

// The version text the About box shows.
inline constexpr const char* kQnVersionText = "18,0,00,35";
