// The library as a setup program uses it: loaded at run time, its export called on a folder of
// groups, its dialog worked through the toolkit's windows only (its own classes stay inside).
#include "fontchooser/grouplist.h"
#include "fontchooser/sample.h"
#include "testfolder.h"

#include "platform/res/module.h"
#include "platform/ui/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/vlbox.h>

#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using ShowFontChooserFunction = int (*)(const char*, std::int32_t, std::int32_t);

class ShowFontChooser : public ::testing::Test {
protected:
    // RTLD_NOW resolves all symbols here, so a missing one fails the load and not a later call;
    // RTLD_LOCAL keeps the library's symbols out of the lookups of other libraries. On failure
    // m_show stays null and Show reports it.
    ShowFontChooser() : m_library(::dlopen(QN_FONTCHOOSER_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
        if (m_library)
            m_show =
                reinterpret_cast<ShowFontChooserFunction>(::dlsym(m_library, "ShowFontChooser"));
        QN_WriteFontChooserSample(folder.Path());
    }

    // Calls the export; work runs on the dialog once its modal loop has started.
    int Show(std::int32_t availableK, std::int32_t requiredK,
             const std::function<void(wxDialog&)>& work) {
        EXPECT_NE(m_show, nullptr) << ::dlerror();
        if (!m_show)
            return -1;
        // Queued before the export is called, as that call blocks until the dialog ends. The
        // export hands out no dialog pointer, so the work finds the modal one among the toolkit's
        // top-level windows, which host and library must share.
        wxTheApp->CallAfter([work] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                    work(*dialog);
                    if (dialog->IsModal()) // a failed assertion left the work unfinished
                        dialog->Close();
                    return;
                }
            ADD_FAILURE() << "no modal dialog";
        });
        return m_show(folder.Path().c_str(), availableK, requiredK);
    }

    static wxString Label(wxDialog& dialog, int id) {
        wxWindow* window = dialog.FindWindow(id);
        // A missing control yields a readable mismatch instead of a null dereference.
        return window ? window->GetLabel() : wxString("(missing)");
    }
    // Sent straight to the button's handler and processed before returning, so labels can be read
    // right after.
    static void Press(wxDialog& dialog, int id) {
        wxWindow* button = dialog.FindWindow(id);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    static void Click(wxWindow& window, wxPoint at) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(down);
    }
    // The preview's pixels as the screen shows them.
    static wxImage Preview(wxDialog& dialog, wxWindow& preview, const std::string& path) {
        if (!ui_WriteScreenPng(path, &dialog))
            return wxImage();
        // Reading a PNG needs its handler; wxWidgets takes ownership of it, and the check keeps it
        // from being added twice.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        const wxImage shot(path, wxBITMAP_TYPE_PNG);
        // The picture starts at the dialog's top left corner, so the preview's place in it is the
        // difference of the two screen positions.
        wxRect rect(preview.GetScreenPosition() - dialog.GetScreenPosition(),
                    preview.GetClientSize());
        // Four pixels come off each side to keep the window's border out of the comparison.
        rect.Deflate(4);
        // An invalid image stands for a failed shot; callers test IsOk before using the pixels.
        return shot.IsOk() ? shot.GetSubImage(rect) : wxImage();
    }

    FontGroupFolder folder;

private:
    void* m_library; // kept loaded, as a host keeps it
    ShowFontChooserFunction m_show = nullptr;
};

TEST_F(ShowFontChooser, ChecksClicksScrollsAndContinues) {
    const std::string output = QN_FONTCHOOSER_TEST_OUTPUT_DIR;
    const int answer = Show(20000, 1000, [&](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Custom Font Options");
        // The sample's groups of 1200, 900 and 600 K on top of the 1000 K passed in.
        EXPECT_EQ(Label(dialog, 1010), "3700 K");
        auto* list = dynamic_cast<wxVListBox*>(dialog.FindWindow(1000));
        wxWindow* preview = wxWindow::FindWindowByLabel("Window Name Not Visible", &dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(list->GetItemCount(), 3u);

        // The check picture of row 2: its group of 900 K is no longer required.
        const wxRect row2 = list->GetItemRect(1);
        // Eight pixels into the picture is its middle: x = 2 + 8 = 10.
        Click(*list, wxPoint(CFontGroupList::kPictureLeft + 8, row2.GetTop() + row2.height / 2));
        EXPECT_EQ(Label(dialog, 1010), "2800 K");
        EXPECT_EQ(list->GetSelection(), 1);

        // The text of row 3: shown in the preview, not toggled.
        const wxImage before = Preview(dialog, *preview, output + "/fontchooser-before.png");
        const wxRect row3 = list->GetItemRect(2);
        // A quarter of the width falls in the left half, where the name stands, and right of the
        // picture, which ends at 18 pixels.
        Click(*list, wxPoint(list->GetClientSize().x / 4, row3.GetTop() + row3.height / 2));
        EXPECT_EQ(Label(dialog, 1010), "2800 K");
        EXPECT_EQ(list->GetSelection(), 2);
        const wxImage after = Preview(dialog, *preview, output + "/fontchooser-after.png");
        ASSERT_TRUE(before.IsOk() && after.IsOk());
        // GetData holds 3 bytes per pixel without alpha. As strings the two compare unequal on a
        // single differing byte.
        EXPECT_NE(std::string(reinterpret_cast<const char*>(before.GetData()),
                              before.GetWidth() * before.GetHeight() * 3),
                  std::string(reinterpret_cast<const char*>(after.GetData()),
                              after.GetWidth() * after.GetHeight() * 3))
            << "the preview shows the third group";

        for (int line = 0; line < 3; ++line) {
            wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
            scroll.SetEventObject(preview);
            preview->GetEventHandler()->ProcessEvent(scroll);
        }
        // Three lines down of 4 each, so the step did not take the fallback of 9, which would give
        // 27.
        EXPECT_EQ(preview->GetScrollPos(wxVERTICAL), 12);
        EXPECT_TRUE(ui_WriteScreenPng(output + "/fontchooser.png", &dialog));
        Press(dialog, 1);
    });
    EXPECT_EQ(answer, 1);
    // Just the second group was cleared; the click on the third row's name left its 1.
    EXPECT_EQ(folder.FontsSelected(), "1;0;1;");
}

TEST_F(ShowFontChooser, ShowsItsOwnTextsInAHostWhoseChainHoldsOthersAndAnswersOneOnClose) {
    std::string hostText;
    // Shows that the chain really holds another string 1; without this, a dialog that read its
    // texts along the chain could pass unnoticed.
    ASSERT_TRUE(res_FindString(1, hostText));
    EXPECT_EQ(hostText, "C") << "qnres holds string 1 of the chain";
    const int answer = Show(20000, 1000, [](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Custom Font Options");
        EXPECT_EQ(Label(dialog, 1002), "Select the font groups you want to install.  Clear the "
                                       "font groups you don't want installed.");
        EXPECT_EQ(Label(dialog, 1003), "Sub-Components");
        EXPECT_EQ(Label(dialog, 1004), "&Select All");
        EXPECT_EQ(Label(dialog, 1005), "&Clear All");
        EXPECT_EQ(Label(dialog, 1006), "Preview");
        EXPECT_EQ(Label(dialog, 1007), "Space Required:");
        EXPECT_EQ(Label(dialog, 1008), "Space Available:");
        EXPECT_EQ(Label(dialog, 1009), "20000 K");
        dialog.Close();
    });
    EXPECT_EQ(answer, 1) << "a closed dialog answers as Continue does";
    EXPECT_EQ(folder.FontsSelected(), "1;1;1;");
}

} // namespace
