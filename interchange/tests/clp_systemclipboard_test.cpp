// The desktop's clipboard under the display: what another program (xclip) sees of a copy, and
// what a paste or a mail merge makes of what another program offers.
#include "interchange/clp/systemclipboard.h"

#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "interchange/flt/filterbroker.h"
#include "interchange/umm/clipboarddatasource.h"

#include "document/doc/contenttext.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/tempfolder.h"
#include "text/pub/textengine.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <thread>

namespace {

// Drives this program's clipboard against xclip, a second program on the same display, in both
// directions. The fixture registers the modules a document needs, installs the system clipboard,
// and gives each test an empty project with a transfer object. For copies, CopyObjects fills the
// clipboard and RunWhileServing lets xclip fetch from it while this thread keeps handling events.
// For pastes, Offer makes xclip the owner, and Paste or the mail merge source reads what it holds.
// The clipboard belongs to the whole display, so every test empties it at the end and two runs on
// one display would disturb each other.
const QN_ResourceDLL s_resources;

// Runs the command while this program keeps answering the display; its standard output.
std::string RunWhileServing(const std::string& command) {
    // The command asks this very process for the clipboard's data, so waiting for it on the main
    // thread would leave both sides waiting. A second thread does the blocking reads while this
    // one handles events.
    std::string output;
    std::atomic<bool> done = false;
    std::thread runner([&] {
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            size_t read = 0;
            // Appends by count, not as a C string, because pictures fetched this way contain zero
            // bytes.
            while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
                output.append(buffer, read);
            ::pclose(pipe);
        }
        // Set after the pipe is closed, and also when popen fails, so the loop below ends either
        // way; a command that could not start gives an empty string.
        done = true;
    });
    while (!done) {
        // With true, a Yield inside another Yield returns quietly instead of raising an assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // The join comes before output is read, and the lambda's references to these locals stay valid
    // until then.
    runner.join();
    return output;
}

// Strips the shell quotes from a target name, so 'a b' in quotes becomes a b. Only the opening
// quote is tested; the last character goes with it, so a quoted word must also end in a quote.
std::string Unquoted(const std::string& word) {
    return word.size() > 1 && word.front() == '\'' ? word.substr(1, word.size() - 2) : word;
}

class ClpSystemClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        flt_RegisterInterchange();
        pub_RegisterTextEngine();
        rep_RegisterRepository();
        clp_RegisterClipboardFormats();
        clp_SystemClipboard::InstallForProcess();
        m_document = doc_test::MakeEmptyProject(m_filter, m_layer);
        // The transfer works on a raw pointer to the document, which is why TearDown releases the
        // transfer first.
        m_transfer = std::make_unique<clp_DataTransferImpl>(m_document.get());
    }
    void TearDown() override {
        EmptyClipboard();
        m_transfer.reset();
        m_document.reset();
        pub_UnregisterTextEngine();
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

    // Taking the clipboard ends a program still serving it for the test.
    static void EmptyClipboard() {
        const wxClipboardLocker locker;
        // SetData takes the clipboard over from whichever program holds it, and Clear then drops
        // the text, leaving nothing on offer. The clipboard owns the data object it is given, so
        // nothing here deletes it.
        wxTheClipboard->SetData(new wxTextDataObject("done"));
        wxTheClipboard->Clear();
    }
    // Returns what tpl_CreateSite makes around the text object, not the text object itself. The
    // tests copy and size this outer object, and reach the text of a pasted one through Content.
    prs_ObjectProxy AddTitle(const typ_String& text) {
        const auto title = m_document->CreateObject(guid_TextType);
        prs_SetStringByProxy(title, "text", text);
        return tpl_CreateSite(*m_document, m_layer, title, -1);
    }
    // Pastes into a new layer on each call, so results never mix with the titles on m_layer. The
    // set is copied to a vector so that tests can check its size and index it.
    std::vector<prs_ObjectProxy> Paste() {
        const auto layer = m_document->CreateObject(guid_LayerType);
        prs_PersistentObjectSet out;
        m_transfer->Paste(layer, out, nullptr, false, false);
        std::vector<prs_ObjectProxy> made;
        for (auto it = out.GetIterator(); !it.IsDone(); it.Next())
            made.push_back(it.GetCurrent());
        return made;
    }
    // Takes the current child of a fresh child iterator without asking whether there is one, so
    // the site must have content.
    static prs_ObjectProxy Content(const prs_ObjectProxy& site) {
        return site.GetObject()->GetChildren().GetCurrent();
    }
    // Another program offers the file under the target until this one takes the clipboard.
    void Offer(const std::string& target, const std::string& path) {
        // xclip stays behind to serve the offer; its output must not hold the test's open.
        ASSERT_EQ(std::system(("xclip -selection clipboard -t " + target + " -i '" + path +
                               "' </dev/null >/dev/null 2>&1")
                                  .c_str()),
                  0);
        // The offer reaches this program's view of the clipboard once xclip owns it.
        for (int i = 0; i < 200; ++i) {
            // Handles pending events first, then asks anew under a fresh lock. With 200 tries and
            // 10 ms between them, the wait lasts at least two seconds before the test fails.
            wxTheApp->Yield(true);
            const wxClipboardLocker locker;
            // The shell needs quotes around some target names, but the clipboard knows the bare
            // name.
            if (wxTheClipboard->IsSupported(wxDataFormat(Unquoted(target))))
                return;
            wxMilliSleep(10);
        }
        // Like the assertion above, this leaves only the helper; the calling test carries on with
        // its next statement.
        FAIL() << "the clipboard never offered " << target;
    }

    testdata::TempFolder m_folder;
    flt_QN6Filter m_filter;
    prs_ObjectProxy m_layer;
    std::unique_ptr<doc_DocDocument> m_document;
    std::unique_ptr<clp_DataTransferImpl> m_transfer;
};

TEST_F(ClpSystemClipboard, AnotherProgramSeesTheCopiedObjectsAndTheirText) {
    // The literal is split because the e would otherwise be read as a further digit of the hex
    // escape.
    std::vector<prs_ObjectProxy> objects{AddTitle("Gr\xFC\xDF" "e")};
    ASSERT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(&objects), false, false), 0);
    EXPECT_EQ(m_transfer->GetStatus(), 0);
    // TARGETS asks the owner for the list of formats it offers. Error output is merged in so that
    // a failing xclip shows up in the messages below.
    const std::string targets =
        RunWhileServing("xclip -selection clipboard -t TARGETS -o 2>&1");
    EXPECT_NE(targets.find(clp_FormatList::Instance().GetNeutralFormatName()), std::string::npos)
        << targets;
    EXPECT_NE(targets.find("text/plain"), std::string::npos) << targets;
    // The document holds one byte per character and the clipboard text is UTF-8: FC becomes C3 BC
    // and DF becomes C3 9F. The expected text also has one space after the title.
    EXPECT_EQ(RunWhileServing("xclip -selection clipboard -t text/plain -o 2>&1"),
              "Gr\xC3\xBC\xC3\x9F" "e ");
    // This program reads its own copy back as objects.
    const auto made = Paste();
    ASSERT_EQ(made.size(), 1u);
    typ_String text;
    EXPECT_TRUE(xtp_GetStringProperty(Content(made[0]), "text", text));
    EXPECT_EQ(text, "Gr\xFC\xDF" "e");
}

TEST_F(ClpSystemClipboard, AnotherProgramReadsTheCopysMetafileAndPicture) {
    const auto title = AddTitle("Drawn");
    prs_SetLongByProxy(title, pk_width, 20000);
    prs_SetLongByProxy(title, pk_height, 5000);
    std::vector<prs_ObjectProxy> objects{title};
    ASSERT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(&objects), false, false), 0);
    const std::string targets =
        RunWhileServing("xclip -selection clipboard -t TARGETS -o 2>&1");
    for (const char* target : {"image/emf", "image/x-emf", "image/png", "image/bmp"})
        EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;

    const std::string emf = m_folder.File("copied.emf");
    const std::string svg = m_folder.File("copied.svg");
    // The shell writes the bytes to the file, so the returned string is empty and the call matters
    // only for serving the request.
    RunWhileServing("xclip -selection clipboard -t image/emf -o > '" + emf + "'");
    // Plain system is enough here: the converter reads a file and needs no answer from this
    // program.
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + emf + "' -o '" + svg + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::ifstream drawing(svg);
    const std::string text((std::istreambuf_iterator<char>(drawing)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);

    // Both picture targets hold the title's box, ends included, as PNG and as BMP.
    for (const auto& [target, magic] : {std::pair<std::string, std::string>{"image/png", "\x89PNG"},
                                        {"image/bmp", "BM"}}) {
        // Error output is not merged here, since it would corrupt the picture bytes.
        const std::string bytes =
            RunWhileServing("xclip -selection clipboard -t " + target + " -o");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        ASSERT_EQ(bytes.rfind(magic, 0), 0u) << target;
        const imk_Bitmap picture = imk_Decode(std::span(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // The box of 20000 by 5000 comes out as 192 by 48 steps, about 104.17 units each; counting
        // the end pixel gives 193 by 49.
        EXPECT_EQ(picture.Width(), 193) << target;
        EXPECT_EQ(picture.Height(), 49) << target;
    }
}

TEST_F(ClpSystemClipboard, WhatAnotherProgramOffersPastesAsPictureOrText) {
    // Width and height differ, so a paste that swapped them would fail below.
    const std::string png = m_folder.File("offered.png");
    const auto bytes = imk_Encode(imk_Bitmap(33, 21, {0, 128, 255}), {imk_Format::Png, 24});
    // The temporary stream is flushed and closed at the end of this statement, before xclip opens
    // the file.
    std::ofstream(png, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Offer("image/png", png);
    auto made = Paste();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(m_transfer->GetStatus(), 0);
    EXPECT_EQ(made[0].GetObject()->GetTypeID(), guid_RasterPlacementType);
    std::int32_t width = 0, height = 0;
    EXPECT_TRUE(prs_GetLongByProxy(Content(made[0]), pk_originalwidth, width));
    EXPECT_TRUE(prs_GetLongByProxy(Content(made[0]), pk_originalheight, height));
    EXPECT_EQ(width, 33);
    EXPECT_EQ(height, 21);

    const std::string text = m_folder.File("offered.txt");
    std::ofstream(text) << "Caf\xC3\xA9 au lait";
    Offer("text/plain", text);
    made = Paste();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(Content(made[0]).GetObject()->GetTypeID(), guid_PubFrameType);
    typ_String story;
    // Stops the test before the next line dereferences the content.
    ASSERT_NE(doc_GetFrameContent(Content(made[0])), nullptr);
    EXPECT_EQ(doc_GetContentText(*doc_GetFrameContent(Content(made[0])), story, false), pub_Ok);
    // The two UTF-8 bytes C3 A9 have become the single byte E9 of the document's text.
    EXPECT_EQ(story, "Caf\xE9 au lait");
    EXPECT_TRUE(m_transfer->GetTextFlag());
}

TEST_F(ClpSystemClipboard, ObjectsCopiedHereTravelThroughAnotherProgramAndPasteBack) {
    std::vector<prs_ObjectProxy> objects{AddTitle("Travelled")};
    ASSERT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(&objects), false, false), 0);
    const std::string name = clp_FormatList::Instance().GetNeutralFormatName();
    const std::string stream = m_folder.File("objects.bin");
    RunWhileServing("xclip -selection clipboard -t '" + name + "' -o > '" + stream + "'");
    // The redirection creates the file even if xclip delivers nothing, so the size is tested and
    // not mere existence.
    ASSERT_GT(std::filesystem::file_size(stream), 0u);
    // The other program now owns the clipboard with the same bytes under the same name.
    Offer("'" + name + "'", stream);
    const auto made = Paste();
    ASSERT_EQ(made.size(), 1u);
    typ_String text;
    EXPECT_TRUE(xtp_GetStringProperty(Content(made[0]), "text", text));
    EXPECT_EQ(text, "Travelled");
}

} // namespace

// The enabled state of Paste asks the last-seen offer, which never waits for another program
// and follows the clipboard within a moment.
TEST_F(ClpSystemClipboard, TheLastSeenOfferFollowsTheClipboardWithoutWaiting) {
    clp_DataObject& clipboard = *clp_GetSystemClipboard();
    // Polls for up to five seconds until the answer is the wanted one, checking before it waits,
    // so a state already reached costs no delay. Yield lets news of a clipboard change arrive.
    const auto seenWithin = [&](bool pasteable) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (m_transfer->CanPaste(&clipboard.GetLastSeen()) == pasteable)
                return true;
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return false;
    };
    EmptyClipboard();
    EXPECT_TRUE(seenWithin(false)) << "an empty clipboard";

    const std::string text = m_folder.File("offered.txt");
    std::ofstream(text) << "offered";
    Offer("text/plain", text);
    EXPECT_TRUE(seenWithin(true)) << "another program's text";
    // The last-seen offer answers which formats exist, enough for CanPaste, but hands out no
    // contents.
    EXPECT_FALSE(clipboard.GetLastSeen().GetFileData(kClpFormatText)) << "no bytes are read";

    EmptyClipboard();
    EXPECT_TRUE(seenWithin(false)) << "emptied again";
    // A copy made here is seen at once.
    std::vector<prs_ObjectProxy> objects{AddTitle("Seen")};
    ASSERT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(&objects), false, false), 0);
    EXPECT_TRUE(m_transfer->CanPaste(&clipboard.GetLastSeen()));
}

TEST_F(ClpSystemClipboard, MailMergeReadsTheTableAnotherProgramOffers) {
    const std::string text = m_folder.File("table.txt");
    // Binary mode keeps the CR LF pairs as written. The last row has no line end and must still
    // count.
    std::ofstream(text, std::ios::binary) << "Name,City\r\nRen\xC3\xA9,Li\xC3\xA8ge\r\nAnn,Oslo";
    Offer("text/plain", text);
    umm_ClipboardDataSource source;
    ASSERT_EQ(source.Load(), umm_Loaded);
    ASSERT_EQ(source.GetFieldCount(), 2u);
    // The heading row counts as record 0, so two people give three records.
    ASSERT_EQ(source.GetRecordCount(), 3u);
    const char* const expected[3][2] = {{"Name", "City"}, {"Ren\xE9", "Li\xE8ge"}, {"Ann", "Oslo"}};
    for (std::size_t r = 0; r < 3; ++r) {
        for (std::size_t f = 0; f < 2; ++f) {
            typ_String value;
            EXPECT_TRUE(source.GetValue(r, f, value));
            EXPECT_EQ(value, expected[r][f]);
        }
    }
}
