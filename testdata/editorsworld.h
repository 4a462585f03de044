// The world of the editors' dialog tests: the program's libraries registered, a generated
// project of one page (graphics, a picture and a title text), a view context on an offscreen
// window with the command controller attached, and showing a dialog on the display.
#pragma once

#include <filesystem>
#include <memory>

class doc_CommandController;
class doc_DocDocument;
class flt_QN6Filter;
class vcw_OffscreenWindow;
class vcw_ViewContextImpl;
class wxWindow;

namespace testdata {

// One per test; registers on construction and resets the add-in registry when it goes.
class EditorsWorld {
public:
    explicit EditorsWorld(int pages = 1, int sites = 3);
    ~EditorsWorld();
    EditorsWorld(const EditorsWorld&) = delete;
    EditorsWorld& operator=(const EditorsWorld&) = delete;

    doc_DocDocument& GetDocument();
    vcw_ViewContextImpl& GetView();
    doc_CommandController& GetController();
    flt_QN6Filter& GetFilter();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Places the window at the screen's top left, shows it and lets it paint.
void ShowOnScreen(wxWindow& window);
// Handles the pending events and paints.
void Pump();
// The window's picture on the screen as a PNG file.
bool WriteScreenshot(wxWindow& window, const std::filesystem::path& png);

} // namespace testdata
