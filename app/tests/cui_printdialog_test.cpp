// The print dialog: the size comparison with the printer's paper, the percent check, and the
// rules that close it for a reopen (printer, paper, print-what) or for the preview.
#include "app/cui/printdialog.h"

#include "app/app/printpreview.h"
#include "core/reg/profiles.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"
#include "document/doc/runtimedoccontainer.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "view/print/pagerenderer.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Control ids that GetControl resolves; a wrong number shows up as a failed cast or null check in
// Choose and Click.
constexpr std::uint32_t kPrinterBox = 1139, kPrintWhat = 5741, kPreview = 5742, kIcon = 5964;
constexpr std::uint32_t kProperties = 1025, kCancel = 2;

// Each round runs queued handlers first, then lets the toolkit dispatch window events, then sleeps
// 10 ms, so Pump(20) gives a window at least 200 ms to appear and paint.
void Pump(int times) {
    for (int i = 0; i < times; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
}

// Builds a sheet with quarter-inch margins on all sides. The cast drops fractions, and the last
// two values are the printable area, so Sheet(8.5, 11, 300) is a 2550 x 3300 sheet with offsets of
// 75 and a 2400 x 3150 area.
prn_PrinterGeometry Sheet(double width, double height, int dpi) {
    const auto px = [dpi](double inches) { return static_cast<std::int32_t>(inches * dpi); };
    return {dpi, dpi, px(width), px(height), px(0.25), px(0.25), px(width - 0.5), px(height - 0.5)};
}

// Two queues as the printing layer lists them, with the small device limit of older systems.
class TwoQueues : public cui_PrinterList {
public:
    // The order matters: a new dialog starts on "office", and tests reach "plotter" as index 1 of
    // the printer box.
    std::vector<std::string> GetPrinterNames() const override { return {"office", "plotter"}; }
    std::vector<cui_PrinterChoice> GetChoices(const std::string& printer) const override {
        // Letter comes first because the size tests expect a fresh dialog to compare against 8.5 x
        // 11; Legal is the entry that the properties test picks as index 1.
        if (printer == "office")
            return {{"Letter, 300 dpi", Sheet(8.5, 11, 300)},
                    {"Legal, 300 dpi", Sheet(8.5, 14, 300)}};
        if (printer == "plotter")
            return {{"Tabloid, 600 dpi", Sheet(11, 17, 600)}};
        return {};
    }
    // At 300 dpi this leaves room for about 109 inches, which is what the percent test is built
    // around.
    std::int64_t GetLargestCoordinate(const std::string&) const override { return 32766; }
};

// The print-document operations of the project's container.
class PrintCopies : public doc_IRuntimeDocContainer {
public:
    void SetDocument(doc_DocDocument*, bool) override {}
    void SetPathName(const typ_String&, bool) override {}
    void ClearPathName() override {}
    void SetSecondName(const typ_String&) override {}
    void SetModifiedFlag(bool) override {}
    doc_DocDocument* GetReportDocument() override { return nullptr; }
    bool IsReportActive() const override { return has; }
    doc_PrintSettings& GetReportPrintSettings() override { return reportSettings; }
    void SetReportActive(bool value) override { has = value; }
    void ReleaseReport(bool remove) override {
        has = false;
        // Adds 1 only when the caller asks for removal, so a plain release clears the flag without
        // being counted as a discard.
        discarded += remove;
    }
    bool SetReportDocument(std::unique_ptr<doc_DocDocument>, const typ_GUID&) override {
        return false;
    }
    void SaveReport() override {}
    bool PrintColorSwatches() override {
        ++swatches;
        // Assigns and returns in one step: the swatch report becomes active and the call reports
        // success.
        return has = true;
    }
    doc_PrintSettings reportSettings;
    bool has = false;
    int discarded = 0;
    int swatches = 0;
};

// Each test gets its own settings, container and message list, while the swatch flag and the
// message box hook are global and must be put back by hand.
class CuiPrintDialog : public ::testing::Test {
protected:
    void SetUp() override {
        app_PrintColorSwatch = false;
        // Answers every message box with OK and records its text, so no real box can block the
        // run. The lambda holds this fixture's address, which is why TearDown has to put the
        // earlier hook back.
        m_previous = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            messages.push_back(request.text);
            return int(ui_kIdOk);
        });
        // Page, printer and the first "office" paper all agree on 8.5 x 11 at 300 dpi, so a dialog
        // opened without further changes has nothing to warn about.
        settings.pageWidth = 8.5;
        settings.pageHeight = 11;
        renderer.SetPrinterDC(Sheet(8.5, 11, 300));
    }
    void TearDown() override {
        ui_SetMessageBoxHook(m_previous);
        app_PrintColorSwatch = false;
    }
    // The deleter calls Destroy because wxWidgets top-level windows must not be deleted directly
    // while events may still be pending for them. The print kind is set before Create, so it is
    // already known when the controls are built.
    std::unique_ptr<cui_QNPrintDialog, void (*)(cui_QNPrintDialog*)> Open(int kind = 0) {
        std::unique_ptr<cui_QNPrintDialog, void (*)(cui_QNPrintDialog*)> dialog(
            new cui_QNPrintDialog(&container, &renderer, &settings, printers),
            [](cui_QNPrintDialog* d) { d->Destroy(); });
        dialog->SetPrintKind(kind);
        EXPECT_TRUE(dialog->Create(nullptr));
        return dialog;
    }
    // SetSelection alone sends no event in wxWidgets, so the choice event is built by hand and
    // handled before the call returns. A failed ASSERT leaves only this helper, not the calling
    // test.
    static void Choose(cui_QNPrintDialog& dialog, std::uint32_t id, int index) {
        auto* box = dynamic_cast<wxChoice*>(dialog.GetControl(id));
        ASSERT_NE(box, nullptr);
        box->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, box->GetId());
        event.SetEventObject(box);
        event.SetInt(index);
        box->ProcessWindowEvent(event);
    }
    // Runs the button's handler synchronously without a real mouse click, so results can be read
    // on the next line. If the handler opens a modal dialog, this call does not return until that
    // dialog ends.
    static void Click(cui_QNPrintDialog& dialog, std::uint32_t id) {
        wxWindow* button = dialog.GetControl(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    TwoQueues printers;
    PrintCopies container;
    doc_PrintSettings settings;
    // Must stay below settings, since members are initialized in declaration order and this
    // initializer uses it.
    app_PageRenderer renderer{nullptr, settings};
    std::vector<std::string> messages;

private:
    ui_MessageBoxHook m_previous;
};

// BuildSizeMessage is called without a dialog, so the rule is checked from plain values. Landscape
// and rotation each swap the page's sides: one of them makes 11 x 8.5 fit 8.5 x 11 paper, both
// together cancel out. Fit to page and multi-panel suppress the warning. The tolerance is a tenth
// of an inch, so 8.6 against 8.5 passes while 8.61, or 10.89 against 11, warns.
TEST_F(CuiPrintDialog, SizeMessageComparesTheProjectWithThePaper) {
    struct Case {
        const char* name;
        double width, height;
        bool landscape, rotation, fit, multiPanel;
        bool warning;
    };
    constexpr Case kCases[] = {
        {"letter portrait", 8.5, 11, false, false, false, false, false},
        {"crosswise in landscape", 11, 8.5, true, false, false, false, false},
        {"crosswise with rotation", 11, 8.5, false, true, false, false, false},
        {"crosswise upright", 11, 8.5, false, false, false, false, true},
        {"landscape and rotation turn back", 11, 8.5, true, true, false, false, true},
        {"fit to page", 11, 8.5, false, false, true, false, false},
        {"multi-panel", 11, 8.5, false, false, false, true, false},
        {"0.1 in wider", 8.6, 11, false, false, false, false, false},
        {"0.11 in wider", 8.61, 11, false, false, false, false, true},
        {"0.11 in shorter", 8.5, 10.89, false, false, false, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        doc_PrintSettings project;
        project.pageWidth = c.width;
        project.pageHeight = c.height;
        project.landscape = c.landscape;
        project.rotation = c.rotation;
        project.fitToPage = c.fit;
        project.multiFaceTraversal = c.multiPanel;
        const cui_SizeMessage message =
            cui_QNPrintDialog::BuildSizeMessage(project, 8.5, 11, uip_OptionsProfile::kInches);
        EXPECT_EQ(message.warning, c.warning);
        // The flag and the wording have to agree in both directions.
        EXPECT_EQ(message.text.find("do not match") != std::string::npos, c.warning);
    }
    // Uses the fixture's matching 8.5 x 11 page: 8.5 * 2.54 = 21.59 and 11 * 2.54 = 27.94. With no
    // mismatch the text is just these two lines.
    const cui_SizeMessage metric =
        cui_QNPrintDialog::BuildSizeMessage(settings, 8.5, 11, uip_OptionsProfile::kCentimeters);
    EXPECT_EQ(metric.text, "Project width and height: 21.59 x 27.94 centimeters\n"
                           "Printer paper width and height: 21.59 x 27.94 centimeters");
}

TEST_F(CuiPrintDialog, ShowsTheSizeOfTheChosenPaperWithTheIconOnlyWhenTheyDiffer) {
    auto dialog = Open();
    EXPECT_EQ(cui_QNPrintDialog::Active, dialog.get());
    EXPECT_FALSE(dialog->GetSizeMessage().warning);
    EXPECT_NE(dialog->GetSizeMessage().text.find("8.5 x 11 inches\nPrinter"), std::string::npos);
    EXPECT_FALSE(dynamic_cast<wxStaticBitmap*>(dialog->GetControl(kIcon))->GetBitmap().IsOk());
    EXPECT_FALSE(dialog->GetControl(1057)->IsShown());
    EXPECT_TRUE(messages.empty());

    // The new size is set before the second dialog opens, while the first one is still alive.
    settings.pageWidth = 11;
    settings.pageHeight = 8.5;
    auto crosswise = Open();
    EXPECT_TRUE(crosswise->GetSizeMessage().warning);
    EXPECT_TRUE(dynamic_cast<wxStaticBitmap*>(crosswise->GetControl(kIcon))->GetBitmap().IsOk());

    // The window is placed on screen and given time to paint before its picture is taken; the
    // output directory macro has to come from the build.
    crosswise->Move(0, 0);
    crosswise->Show();
    Pump(20);
    const std::filesystem::path picture =
        std::filesystem::path(QN_APP_TEST_OUTPUT_DIR) / "print_dialog.png";
    EXPECT_TRUE(ui_WriteScreenPng(picture.string(), crosswise.get()));
}

// A 100 inch page at 300 dpi is 30000 units. At 110 percent that is 33000, over the limit of
// 32766; at 109 percent it is 32700 and fits. The message already appears while the dialog opens.
TEST_F(CuiPrintDialog, WarnsWhenThePercentIsTooLargeForThePrinter) {
    settings.pageWidth = settings.pageHeight = 100;
    settings.percentZoom = 110; // the device limit allows 109
    auto dialog = Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Percent Size value chosen"), std::string::npos);
    EXPECT_TRUE(dialog->IsPercentTooLarge());
    // The open dialog sees this change because it was given a pointer to the settings and checks
    // their current values.
    settings.percentZoom = 109;
    EXPECT_FALSE(dialog->IsPercentTooLarge());
    // A page without size is never too large, even at 400 percent.
    settings.pageWidth = settings.pageHeight = 0;
    settings.percentZoom = 400;
    EXPECT_FALSE(dialog->IsPercentTooLarge());
}

// A reopen ends with wxID_OK, just as printing would, so a caller must look at the result code
// before it starts to print. Name and choice already belong to the new printer, with its first
// paper selected.
TEST_F(CuiPrintDialog, AnotherPrinterClosesTheDialogForAReopen) {
    auto dialog = Open();
    EXPECT_EQ(dialog->GetPrinterName(), "office");
    Choose(*dialog, kPrinterBox, 1);
    EXPECT_EQ(dialog->GetResultCode(), cui_QNPrintDialog::kReopen);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog->GetPrinterName(), "plotter");
    EXPECT_EQ(dialog->GetChoice()->label, "Tabloid, 600 dpi");
}

// The preview ends with wxID_CANCEL so that nothing is printed, and the result code tells it apart
// from a plain cancel. The first reason for closing wins: a printer change that arrives afterwards
// must not turn the preview into a reopen.
TEST_F(CuiPrintDialog, PreviewClosesWithoutPrintingAndALaterChangeKeepsIt) {
    auto dialog = Open();
    Click(*dialog, kPreview);
    EXPECT_EQ(dialog->GetResultCode(), cui_QNPrintDialog::kPreview);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    Choose(*dialog, kPrinterBox, 1);
    EXPECT_EQ(dialog->GetResultCode(), cui_QNPrintDialog::kPreview);
}

// The swatch choice outlives the dialog that made it: the global flag and the container's active
// report carry it to the next one, which starts with entry 1 selected and a fresh kPrint result.
TEST_F(CuiPrintDialog, ColorSwatchReopensWithItSelectedAndCancelClearsIt) {
    {
        auto dialog = Open();
        auto* what = dynamic_cast<wxChoice*>(dialog->GetControl(kPrintWhat));
        ASSERT_EQ(what->GetCount(), 2u);
        EXPECT_EQ(what->GetString(0), "Project");
        EXPECT_EQ(what->GetString(1), "Color Swatch");
        EXPECT_EQ(what->GetSelection(), 0);
        Choose(*dialog, kPrintWhat, 1);
        EXPECT_TRUE(app_PrintColorSwatch);
        EXPECT_EQ(container.swatches, 1);
        EXPECT_EQ(dialog->GetResultCode(), cui_QNPrintDialog::kReopen);
        EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    }
    {
        auto again = Open();
        EXPECT_EQ(dynamic_cast<wxChoice*>(again->GetControl(kPrintWhat))->GetSelection(), 1);
        EXPECT_EQ(again->GetResultCode(), cui_QNPrintDialog::kPrint);
        // Choosing the project again drops the swatch document.
        Choose(*again, kPrintWhat, 0);
        EXPECT_FALSE(app_PrintColorSwatch);
        // Counted only for a release with removal, so going back to the project does discard the
        // swatch report.
        EXPECT_EQ(container.discarded, 1);
        EXPECT_EQ(again->GetResultCode(), cui_QNPrintDialog::kReopen);
    }
    // Sets the flag directly, without a swatch report in the container, to check that cancelling
    // clears it by itself.
    app_PrintColorSwatch = true;
    auto last = Open();
    Click(*last, kCancel);
    EXPECT_FALSE(app_PrintColorSwatch);
    EXPECT_EQ(last->GetReturnCode(), wxID_CANCEL);
}

TEST_F(CuiPrintDialog, PrintWhatEntryFollowsThePrintKind) {
    // Indexed by print kind; kinds 0 and 5 share the same text.
    constexpr const char* kEntries[] = {
        "Project",       "Project (first side)", "Project (second side)",
        "Fonts Catalog", "Graphics Catalog",     "Project"};
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        auto dialog = Open(kind);
        EXPECT_EQ(dynamic_cast<wxChoice*>(dialog->GetControl(kPrintWhat))->GetString(0),
                  kEntries[kind]);
    }
}

TEST_F(CuiPrintDialog, SecondSideExplainsHowToPutThePaperBack) {
    auto dialog = Open(2);
    // Replaces the SetUp hook after opening, and TearDown still restores the one from before the
    // test. Ending the dialog is queued with CallAfter so that it happens in the modal loop, after
    // the message has been answered. Without a message, nothing would end ShowModal.
    ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        messages.push_back(request.text);
        wxTheApp->CallAfter([&] { dialog->EndModal(wxID_CANCEL); });
        return int(ui_kIdOk);
    });
    dialog->ShowModal();
    // Both hooks append to the same list, so a single entry also shows that opening the dialog
    // produced no message.
    ASSERT_EQ(messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(messages[0].rfind("After the first side", 0), 0u);
}

TEST_F(CuiPrintDialog, ReturnOfPropertiesTakesThePaperAndReopens) {
    auto dialog = Open();
    // Has to be queued before the click, because the click blocks in the paper list's modal loop.
    // That loop runs this handler, which finds the list among the top-level windows, picks entry 1
    // and accepts it.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* properties = dynamic_cast<wxSingleChoiceDialog*>(window)) {
                properties->SetSelection(1);
                properties->EndModal(wxID_OK);
            }
        }
    });
    Click(*dialog, kProperties);
    EXPECT_EQ(dialog->GetChoice()->label, "Legal, 300 dpi");
    EXPECT_EQ(dialog->GetResultCode(), cui_QNPrintDialog::kReopen);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
}

// Without queues only the file entry is listed, with four choices: 300 dpi Letter is at index 0
// and 300 dpi A4 at index 2. A name that is not in the list gives no choices.
TEST(CuiPrintToFile, OffersLetterAndA4) {
    const cui_PrintToFileList list;
    ASSERT_EQ(list.GetPrinterNames(), std::vector<std::string>{"Print to File"});
    const auto choices = list.GetChoices("Print to File");
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].geometry, Sheet(8.5, 11, 300));
    // 210 / 25.4 * 300 is 2480.3, and the fraction is dropped.
    EXPECT_EQ(choices[2].geometry.sheetWidth, 2480); // 210 mm at 300 dpi
    EXPECT_TRUE(list.GetChoices("office").empty());
}

// Two papers at two resolutions make four choices per queue. The default paper at the default
// resolution moves to the front, here legal at 600 dpi, although letter and 300 come first in the
// input.
TEST(CuiPrintToFile, OffersTheSchedulersQueuesWithEachPaperAtEachResolution) {
    prn_PrinterInfo raw;
    raw.name = "raw-a";
    // The measurements are left at their defaults, and the expected geometry is still a letter
    // sheet with quarter-inch margins.
    prn_Media letter{"na_letter_8.5x11in", {}};
    prn_Media legal{"na_legal_8.5x14in", {8.5, 14, 0.125, 0.125, 0.125, 0.125}};
    raw.media = {letter, legal};
    raw.defaultMedia = legal;
    raw.resolutions = {300, 600};
    raw.defaultResolution = 600;
    prn_PrinterInfo other = raw;
    other.name = "raw-b";
    // The file entry stays last behind the queues and keeps its own four choices.
    const cui_PrintToFileList list({raw, other});
    EXPECT_EQ(list.GetPrinterNames(),
              (std::vector<std::string>{"raw-a", "raw-b", "Print to File"}));
    const auto choices = list.GetChoices("raw-a");
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].label, "na_legal_8.5x14in, 600 dpi");
    // Margins of 0.125 inch at 600 dpi give offsets of 75, and the printable area is 8.25 * 600 =
    // 4950 by 13.75 * 600 = 8250.
    EXPECT_EQ(choices[0].geometry, (prn_PrinterGeometry{600, 600, 5100, 8400, 75, 75, 4950, 8250}));
    EXPECT_EQ(choices[1].label, "na_letter_8.5x11in, 300 dpi");
    EXPECT_EQ(choices[1].geometry, Sheet(8.5, 11, 300));
    EXPECT_EQ(list.GetChoices("Print to File").size(), 4u);
}

} // namespace

TEST_F(CuiPrintDialog, OkReadsTheCopiesTyped) {
    // Surrounding blanks are ignored, and whatever is not a positive number, including an empty
    // field, falls back to one copy.
    const std::pair<const char*, int> cases[] = {{"3", 3},  {" 12 ", 12}, {"0", 1},
                                                 {"-2", 1}, {"two", 1},   {"", 1}};
    for (const auto& [typed, copies] : cases) {
        // Each case needs its own dialog, since the click closes it.
        auto dialog = Open();
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog->GetControl(1154));
        ASSERT_NE(edit, nullptr);
        edit->ChangeValue(typed);
        Click(*dialog, 1);
        EXPECT_EQ(dialog->GetCopies(), copies) << typed;
    }
}
