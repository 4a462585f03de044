// Printing the book on a printer of a private print scheduler: the set-up dialog, the job it
// sends, and the cases that send nothing. Skipped where cupsd is not installed.
#include "abtestbook.h"

#include "addressbook/module.h"
#include "addressbook/printdevice.h"
#include "addressbook/printsetup.h"
#include "platform/ui/screenshot.h"
#include "testdata/printscheduler.h"
#include "testdata/program.h"

#include <wx/app.h>
#include <wx/stopwatch.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using abtest::AddressBookTest;

// Forwards to the device the set-up made and counts its pages.
class CountingDevice : public ab_PrintDevice {
public:
    // Owns the wrapped device but only refers to the counter, which must outlive it; the fixture's
    // m_pages does. The count is thus still there after printing has destroyed the device.
    CountingDevice(std::unique_ptr<ab_PrintDevice> device, int& pages)
        : m_device(std::move(device)), m_pages(pages) {}
    bool StartDocument(const std::string& name) override { return m_device->StartDocument(name); }
    bool StartPage() override {
        // Counted before the call is forwarded, so a page that the device refuses would count as
        // well.
        ++m_pages;
        return m_device->StartPage();
    }
    bool EndPage() override { return m_device->EndPage(); }
    bool EndDocument() override { return m_device->EndDocument(); }
    void AbortDocument() override { m_device->AbortDocument(); }
    std::int32_t GetDpiY() const override { return m_device->GetDpiY(); }
    std::int32_t GetPrintableWidth() const override { return m_device->GetPrintableWidth(); }
    std::int32_t GetPrintableHeight() const override { return m_device->GetPrintableHeight(); }
    std::unique_ptr<ab_PrintFont> CreateFont(const std::string& face, std::int32_t height,
                                             std::int32_t weight) override {
        // Fonts come from the wrapped device and go back to it in SelectFont, so it sees only
        // fonts of its own making.
        return m_device->CreateFont(face, height, weight);
    }
    const ab_PrintFont* SelectFont(const ab_PrintFont* font) override {
        return m_device->SelectFont(font);
    }
    bool GetTextMetrics(std::int32_t& height, std::int32_t& aveCharWidth) override {
        return m_device->GetTextMetrics(height, aveCharWidth);
    }
    ab_TextSize GetTextExtent(std::string_view text) override {
        return m_device->GetTextExtent(text);
    }
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override {
        m_device->TextOut(x, y, text);
    }

private:
    std::unique_ptr<ab_PrintDevice> m_device;
    int& m_pages;
};

// Runs the event loop for about 300 milliseconds so that pending paint events are handled before a
// picture is taken. The short sleep keeps the wait from using a whole processor.
void LetDraw() {
    const wxStopWatch watch;
    while (watch.Time() < 300) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string Output(const std::vector<std::string>& arguments) {
    // The scratch folder lasts only for this call, so a result that is needed later must be
    // written elsewhere, as pdftoppm does below.
    testdata::TempFolder scratch;
    return testdata::RunProgram(scratch, arguments).output;
}

int PdfPages(const fs::path& path) {
    const std::string info = Output({"/usr/bin/pdfinfo", path.string()});
    const auto at = info.find("Pages:");
    // Skips the six characters of "Pages:"; stoi passes over the blanks that follow. The -1 for
    // output without that line can never equal a count of printed pages, so the comparison fails
    // as it should.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

class AbPrinter : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        // An unset TMPDIR leaves m_oldTmp empty, which lets TearDown tell it from one set to an
        // empty string.
        if (const char* tmp = std::getenv("TMPDIR"))
            m_oldTmp = tmp;
        m_tmp = m_folder.Path() / "tmp";
        fs::create_directories(m_tmp);
        // Sends temporary files into a folder of this test's own, so that Leftovers() finds what
        // printing forgot to delete and nothing from other programs.
        setenv("TMPDIR", m_tmp.c_str(), 1);
        ab_EntryDialogs dialogs;
        dialogs.printSetup = [this](wxWindow& parent) {
            ab_PrinterChoice choice = ab_RunPrintSetup(parent);
            // Wrapped only when there is a device: a cancelled or failed set-up must reach OnPrint
            // with its null device, or it would look like a chosen printer.
            if (choice.device)
                choice.device = std::make_unique<CountingDevice>(std::move(choice.device), m_pages);
            return choice;
        };
        ab_SetEntryDialogs(std::move(dialogs));
    }
    void TearDown() override {
        ab_SetEntryDialogs({});
        if (m_oldTmp)
            setenv("TMPDIR", m_oldTmp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        AddressBookTest::TearDown();
    }
    // Returns false only where the programs are not installed. A scheduler that is installed but
    // does not start fails the test instead of skipping it.
    bool StartScheduler() {
        if (!testdata::PrintScheduler::IsInstalled())
            return false;
        std::string error;
        EXPECT_TRUE(m_scheduler.Start(m_folder.Path() / "cups", error)) << error;
        // Makes the test queue the default printer, which the set-up dialog is then expected to
        // have selected.
        EXPECT_EQ(m_scheduler.Run({testdata::PrintScheduler::kLpadmin, "-d",
                                   testdata::PrintScheduler::kQueue}),
                  0);
        return true;
    }
    // The files the print jobs left in the spool.
    std::vector<fs::path> Jobs() const {
        std::vector<fs::path> jobs;
        // The spool may not exist when no scheduler was started; iterating over it would then
        // throw, so the result is simply empty. In a CUPS spool the names of document files begin
        // with "d" and those of control files with "c".
        if (fs::exists(m_scheduler.Spool()))
            for (const auto& file : fs::directory_iterator(m_scheduler.Spool()))
                if (file.path().filename().string().starts_with("d"))
                    jobs.push_back(file.path());
        return jobs;
    }
    // Files left in the temporary folder.
    std::vector<fs::path> Leftovers() const {
        std::vector<fs::path> files;
        for (const auto& file : fs::recursive_directory_iterator(m_tmp))
            if (!file.is_directory())
                files.push_back(file.path());
        return files;
    }

    fs::path m_tmp;
    std::optional<std::string> m_oldTmp;
    testdata::PrintScheduler m_scheduler;
    int m_pages = 0;
};

TEST_F(AbPrinter, PrintsTheBookAsOneJobWithTheLayoutsPages) {
    if (!StartScheduler())
        GTEST_SKIP() << "cupsd or the CUPS client programs are not installed";
    // Sixty entries with an address and a phone each are enough to need more than one page, which
    // is checked below.
    for (int i = 0; i < 60; ++i) {
        const std::int32_t id = Add({"Name " + std::to_string(100 + i), "First", {},
                                     std::to_string(i) + " Long Street\r\nSpringfield"});
        AddRecord(id, "Telephone",
                  {{"TelephoneNumber", "555 01" + std::to_string(i)},
                   {"TelephoneDescriptionID", "1"}});
    }
    const auto dialog = Open();
    const std::string picture = std::string(QN_ADDRESSBOOK_TEST_OUTPUT_DIR) + "/print_setup.png";
    // A picture from an earlier run would satisfy the check for its existence, so it is removed
    // first.
    fs::remove(picture);
    // Has to be set up before OnPrint(), which does not return until the modal dialog is closed;
    // the callback inspects the dialog and closes it.
    WhenModal<CPrintSetupDlg>([&](CPrintSetupDlg& setup) {
        // Brought to the front and given time to draw, so that the picture shows the finished
        // dialog.
        setup.Raise();
        LetDraw();
        EXPECT_TRUE(ui_WriteScreenPng(picture, &setup));
        EXPECT_EQ(setup.GetPrinter().name, testdata::PrintScheduler::kQueue);
        setup.EndModal(wxID_OK);
    });
    dialog->OnPrint();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(fs::exists(picture));
    const std::vector<fs::path> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u) << m_scheduler.Log();
    EXPECT_GE(m_pages, 2);
    // The file in the spool must have as many pages as the layout started, so none was dropped or
    // added on the way to the scheduler.
    EXPECT_EQ(PdfPages(jobs.front()), m_pages);
    const std::string page = std::string(QN_ADDRESSBOOK_TEST_OUTPUT_DIR) + "/print_page1";
    fs::remove(page + ".png");
    // Renders the first page alone. With -singlefile the program adds ".png" but no page number,
    // which is why the name is passed without an extension.
    Output({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile",
            jobs.front().string(), page});
    EXPECT_TRUE(fs::exists(page + ".png"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(AbPrinter, CancelOrNoSchedulerSendsNothing) {
    Add({"Adams", "Al", {}, ""});
    // Without cupsd only this part is left out; the case of an unreachable scheduler below needs
    // none and is still tested.
    if (StartScheduler()) {
        const auto dialog = Open();
        WhenModal<CPrintSetupDlg>([](CPrintSetupDlg& setup) { setup.EndModal(wxID_CANCEL); });
        dialog->OnPrint();
        // Cancelling gives text 363, while a scheduler that cannot be reached gives 364 below.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(363)});
        EXPECT_TRUE(Jobs().empty());
    }
    {
        // Nothing answers on this port.
        const testdata::SchedulerAddress nowhere(testdata::FreePort());
        Open()->OnPrint();
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(364)});
    }
    EXPECT_TRUE(Jobs().empty());
    // No page may be started in either case, not even on a device whose job is later thrown away.
    EXPECT_EQ(m_pages, 0);
    EXPECT_TRUE(Leftovers().empty());
}

} // namespace
