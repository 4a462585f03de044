// Copy, paste and drop through the transfer object and the clipboard commands, on a real project
// in an offscreen view with the whole program registered. The system clipboard is a memory one
// here; the window layer's own clipboard has its tests under the display.
#include "interchange/clp/datatransfer.h"

#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "interchange/flt/filterbroker.h"
#include "interchange/wmf/file.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/registration.h"
#include "testdata/doc/projects.h"
#include "testdata/metafile/writer.h"
#include "testdata/tempfolder.h"
#include "text/pub/editcommands.h"
#include "text/pub/edittarget.h"
#include "text/pub/publishingobject.h"
#include "text/pub/textengine.h"
#include "text/pub/textrange.h"
#include "view/vcw/offscreenwindow.h"
#include "view/vcw/registration.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/settingsgroup.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testdata::Bytes;
using testdata::EmfRecord;

namespace {

// Built before main starts and alive until the program ends, so it outlasts each fixture and the
// documents in it.
const QN_ResourceDLL s_resources;

// No closing zero is added, so pasting these bytes also covers text that simply ends where its
// data ends.
Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Picture(imk_Format format, std::int32_t width, std::int32_t height,
              imk_Color color = {255, 255, 255}) {
    return imk_Encode(imk_Bitmap(width, height, color), {format, 24});
}

// The added record fills the whole bounds, so even Drawing({}) has something to convert. It comes
// last, so that records given by the caller can influence how it is drawn.
Bytes Drawing(std::vector<testdata::MetaRecord> records) {
    records.push_back(EmfRecord(43, {0, 0, 40, 20}));
    return testdata::WriteEmf(records, {.bounds = {0, 0, 40, 20}, .handles = 4});
}

// A drawing with a bitmap record, which the conversion leaves out (result 1).
Bytes DrawingWithBitmap() {
    return Drawing({EmfRecord(81, {0, 0, 10, 10, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0x00CC0020,
                                   10, 10, 40, 1, 1, 1 | 24 << 16, 0, 4, 0, 0, 0, 0,
                                   0x00FF0000})});
}

// A 32-bit bottom-up BMP with a version 5 header whose bit fields put red in the low byte,
// every pixel the colour.
Bytes BitfieldBmp(std::int32_t width, std::int32_t height, imk_Color color) {
    Bytes bytes;
    // Writes the low byte first, as BMP files want it: 'B' | 'M' << 8 in two bytes comes out as
    // "BM".
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // At four bytes a pixel the rows already end on a multiple of four, so no padding is counted
    // or written.
    const std::uint32_t pixels = std::uint32_t(width * height * 4);
    put('B' | 'M' << 8, 2);
    // The file header takes 14 bytes and the information header 124. For 9 x 5 pixels there are
    // 180 bytes of pixels, so the whole size is 318 and the pixels start at 138.
    put(14 + 124 + pixels, 4);
    put(0, 4);
    put(14 + 124, 4);
    put(124, 4); // version 5 header
    put(std::uint32_t(width), 4);
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(32, 2);
    put(3, 4); // bit fields
    put(pixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    put(0x000000FF, 4); // red
    put(0x0000FF00, 4); // green
    put(0x00FF0000, 4); // blue
    put(0xFF000000, 4); // alpha
    put(0x73524742, 4); // sRGB
    // The fields written so far come to 74 bytes; 64 zeros complete the header, so that the pixels
    // begin at the offset announced above.
    while (bytes.size() < 14 + 124)
        put(0, 1);
    // The colour {200, 40, 10} is written as the bytes 200, 40, 10, 255. A reader that ignored the
    // masks and took the usual order with blue first would swap red and blue, which the test of
    // the kept pictures would notice.
    for (std::uint32_t i = 0; i < pixels / 4; ++i)
        put(color.r | color.g << 8 | color.b << 16 | 0xFFu << 24, 4);
    return bytes;
}

// The system clipboard for the tests: copies land here and pastes without data read it.
class MemoryClipboard : public clp_DataObject, public clp_ClipboardOwner {
public:
    // Both roles share m_data: what a copy or a drag stored last is what a paste finds, and before
    // the first copy nothing is available.
    bool IsAvailable(std::uint32_t format) override {
        return m_data && m_data->IsAvailable(format);
    }
    std::optional<Bytes> GetFileData(std::uint32_t format) override {
        return m_data ? m_data->GetFileData(format) : std::nullopt;
    }
    // The shared pointer keeps the copied data alive after the transfer object has let go of it.
    bool SetClipboard(std::shared_ptr<clp_DataSource> data) override {
        m_data = std::move(data);
        return true;
    }
    // No drag loop runs; the data is stored as if copied and the answer comes at once, 2 when a
    // move is allowed and 1 otherwise.
    std::int32_t DoDragDrop(std::shared_ptr<clp_DataSource> data, bool allowMove) override {
        m_data = std::move(data);
        return allowMove ? 2 : 1;
    }
    void Flush() override {}
    std::shared_ptr<clp_DataSource> m_data;
};

// A project with one empty layer, an offscreen view on it, a command controller and the transfer
// object, made anew for each test. Helpers add objects to the layer or offer them for copying, and
// Paste works directly on the transfer object, while tests of undo go through the controller.
class ClpDataTransfer : public ::testing::Test {
protected:

    void SetUp() override {
        // Comes first because the formats must be registered before a test asks the list for their
        // ids.
        clp_RegisterClipboardFormats();
        m_document = doc_test::MakeEmptyProject(m_filter, m_layer);
        const prs_ObjectProxy face = m_layer.GetObject()->GetParents().GetCurrent();
        // The layer's parent and that parent's own parent get the same size. By the 96 dots per
        // inch of the copied pictures, 10000 units are an inch, so this is 8.5 x 11 inches.
        for (const auto& object : {face, face.GetObject()->GetParents().GetCurrent()}) {
            prs_SetLongByProxy(object, pk_width, 85000);
            prs_SetLongByProxy(object, pk_height, 110000);
        }
        m_view = std::make_unique<vcw_ViewContextImpl>(m_document.get(), &m_window, 0);
        m_controller.Attach(*m_view);
        m_view->SetCommandController(&m_controller);
        const doc_RectF& bounds = m_view->GetScrollBounds();
        // The viewport gets the size of the window, 800 x 600, around the middle of the scroll
        // bounds, so that the points the drop test uses lie inside the view.
        const float cx = (bounds.left + bounds.right) / 2, cy = (bounds.top + bounds.bottom) / 2;
        m_view->SetViewport({cx - 400, cy - 300, cx + 400, cy + 300});
        m_view->SetZoom(-1);
        m_transfer = std::make_unique<clp_DataTransferImpl>(m_document.get());
    }
    void TearDown() override {
        // The transfer object and the view were given plain pointers to the document, so they go
        // before it. The settings are reached through static functions, and without the reset a
        // folder set by KeepPicturesIn could reach the next test.
        m_transfer.reset();
        m_view.reset();
        m_document.reset();
        xtp_SettingsGroup::Reset();
    }

    prs_ObjectProxy AddTitle(const typ_String& text) {
        const auto title = m_document->CreateObject(guid_TextType);
        prs_SetStringByProxy(title, "text", text);
        const auto site = tpl_CreateSite(*m_document, m_layer, title, -1);
        prs_SetLongByProxy(site, pk_width, 20000);
        prs_SetLongByProxy(site, pk_height, 5000);
        return site;
    }
    prs_ObjectProxy AddFrame(const std::u16string& text) {
        const auto frame = m_document->CreateObject(guid_PubFrameType);
        const auto site = tpl_CreateSite(*m_document, m_layer, frame, -1);
        prs_SetLongByProxy(site, pk_width, 30000);
        prs_SetLongByProxy(site, pk_height, 20000);
        prs_ObjectProxy story;
        // The story is linked and notified before the content is fetched, since the text inserted
        // below goes into that story and not into the frame object itself.
        doc_LinkTextFrame(*m_document, nullptr, frame, story, false, 1);
        static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
        IPubContent& content = *doc_GetFrameContent(frame);
        pub_TextRange at;
        EXPECT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        EXPECT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
        return site;
    }
    prs_ObjectProxy AddPhoto() {
        prs_ObjectProxy graphic = m_document->CreateObject(guid_GraphicType);
        // Only the subtype is set and no picture is attached, which is enough for the questions
        // about the formats a photograph offers.
        prs_SetLongByProxy(graphic, pk_subtype, 4);
        return tpl_CreateRasterSite(*m_document, m_layer, graphic, -1);
    }
    // The sites in the layer's order. Tests count on new ones coming last: they take the latest
    // with back() or skip two known ones with begin() + 2.
    std::vector<prs_ObjectProxy> Sites() {
        std::vector<prs_ObjectProxy> sites;
        for (auto list = m_layer.GetObject()->GetChildren(); !list.IsDone(); list.Next())
            sites.push_back(list.GetCurrent());
        return sites;
    }
    static prs_ObjectProxy Content(const prs_ObjectProxy& site) {
        return site.GetObject()->GetChildren().GetCurrent();
    }
    static typ_String FrameText(const prs_ObjectProxy& site) {
        typ_String text;
        // A frame without content gives an empty string, so the calling expectation fails with a
        // readable difference and the remaining tests still run.
        if (IPubContent* content = doc_GetFrameContent(Content(site))) {
            EXPECT_EQ(doc_GetContentText(*content, text, false), pub_Ok);
        }
        return text;
    }
    // Pastes into a fresh layer of the document; the made objects in order.
    std::vector<prs_ObjectProxy> Paste(clp_DataObject& data, bool metafileAsPicture = false,
                                       bool acceptPartial = false) {
        // The objects land in this layer and not in m_layer, so Sites does not list them.
        const auto layer = m_document->CreateObject(guid_LayerType);
        prs_PersistentObjectSet out;
        const std::int16_t count =
            m_transfer->Paste(layer, out, &data, metafileAsPicture, acceptPartial);
        std::vector<prs_ObjectProxy> made;
        for (auto it = out.GetIterator(); !it.IsDone(); it.Next())
            made.push_back(it.GetCurrent());
        // The returned count is compared with the set on each call, so the tests need to look at
        // the vector only.
        EXPECT_EQ(count, static_cast<std::int16_t>(made.size()));
        return made;
    }
    std::shared_ptr<clp_DataSource> Copied(std::vector<prs_ObjectProxy> objects) {
        return m_transfer->MakeDataSource(prs_PersistentObjectIterator(&objects));
    }
    void Select(const std::vector<prs_ObjectProxy>& objects) {
        m_view->GetSelection().Clear();
        for (const auto& object : objects)
            m_view->GetSelection().Add(object);
    }
    // With the flag false and a folder set, a paste keeps a file of the picture in that folder. A
    // failing ASSERT leaves only this helper; the calling test goes on.
    void KeepPicturesIn(const typ_String& folder) {
        ASSERT_TRUE(xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false));
        ASSERT_TRUE(xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, folder));
    }
    // The id is looked up on each call and is there only once SetUp has registered the formats.
    static std::uint32_t Neutral() {
        return clp_FormatList::Instance()
            .FindByName(clp_FormatList::Instance().GetNeutralFormatName())
            ->GetFormatId();
    }
    std::uint32_t Rich() const { return m_transfer->GetRichTextFormat(); }

    testdata::TempFolder m_folder;
    // Declared ahead of the filter, the document and the view, so the program is registered before
    // they are made and stays so until they are gone.
    testdata::ProgramRegistration m_registration;
    flt_QN6Filter m_filter;
    prs_ObjectProxy m_layer;
    std::unique_ptr<doc_DocDocument> m_document;
    vcw_OffscreenWindow m_window{800, 600};
    std::unique_ptr<vcw_ViewContextImpl> m_view;
    doc_CommandController m_controller;
    std::unique_ptr<clp_DataTransferImpl> m_transfer;
    MemoryClipboard m_clipboard;
    // The guards come after the clipboard they point to, so they are destroyed first and no
    // installed pointer outlives it. Two are needed because copies go to the owner and pastes
    // without data read the system clipboard.
    const aim_SeamGuard m_owner{clp_ClipboardOwner::Install, &m_clipboard};
    const aim_SeamGuard m_system{clp_InstallSystemClipboard, &m_clipboard};
};

// The text "(none)" tells a format that is not offered from one offered with no bytes.
std::string TextOf(clp_DataSource& source, std::uint32_t format) {
    const auto bytes = source.GetFileData(format);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

TEST_F(ClpDataTransfer, ACopyOffersWhatItsObjectsCanBecomeElsewhere) {
    const auto title = AddTitle("Hello");
    const auto frame = AddFrame(u"Story");
    const auto photo = AddPhoto();
    auto titleCopy = Copied({title});
    // Comparing whole vectors fixes the order of the formats as well as their number, with the
    // neutral one in front.
    EXPECT_EQ(titleCopy->GetFormats(),
              (std::vector<std::uint32_t>{Neutral(), kClpFormatText, kClpFormatEnhMetafile,
                                          kClpFormatDIB}));
    // The copied text ends in a space and a zero byte. The length 7 is given because a string made
    // from the bare literal would stop before that zero.
    EXPECT_EQ(TextOf(*titleCopy, kClpFormatText), std::string("Hello \0", 7));
    // The pictures cover the title's box at 96 dots per inch, ends included: 20000 x 5000 units.
    const auto metafile = titleCopy->GetFileData(kClpFormatEnhMetafile).value();
    wmf_File reader;
    EXPECT_TRUE(reader.OpenMemory(metafile.data(), metafile.size()));
    const imk_Bitmap picture = imk_Decode(titleCopy->GetFileData(kClpFormatDIB).value());
    // 20000 units are 2 inches or 192 dots, and counting both ends makes 193; 5000 units are 48
    // dots and so 49.
    EXPECT_EQ(picture.Width(), 193);
    EXPECT_EQ(picture.Height(), 49);

    auto frameCopy = Copied({frame});
    EXPECT_EQ(frameCopy->GetFormats(),
              (std::vector<std::uint32_t>{Neutral(), kClpFormatText, Rich()}));
    EXPECT_EQ(TextOf(*frameCopy, kClpFormatText), std::string("Story \0", 7));
    // A reverse search from position 0 can match only at the start, so this tests the beginning of
    // the text.
    EXPECT_EQ(TextOf(*frameCopy, Rich()).rfind("{\\rtf", 0), 0u);

    // A photograph offers a picture but no metafile, and among texts keeps the texts off.
    EXPECT_EQ(Copied({photo})->GetFormats(),
              (std::vector<std::uint32_t>{Neutral(), kClpFormatDIB}));
    EXPECT_EQ(Copied({title, photo})->GetFormats(),
              (std::vector<std::uint32_t>{Neutral(), kClpFormatDIB}));
    // With no objects there is no source at all, rather than a source without formats.
    EXPECT_EQ(Copied({}), nullptr);
}

TEST_F(ClpDataTransfer, AnObjectOfAUniverseOffersOnlyThatUniversesFormat) {
    clp_FormatList& list = clp_FormatList::Instance();
    typ_GUID universe;
    // A newly generated id keeps the added format, which stays in the shared list, from meeting
    // one of another test.
    universe.Generate();
    list.AddFormat(std::make_unique<clp_Format_QN15Universe>(universe));
    // The list is shared by the whole program, so its current name is remembered and put back
    // right after the copy, before an expectation is checked. The source has been made by then and
    // keeps its formats.
    const typ_String neutral = list.GetCurrentFormatName();
    list.SetCurrentFormatName(clp_MakeUniverseFormatName(universe));
    const auto title = AddTitle("Hello");
    prs_SetStringByProxy(title, "universe", universe.GetString());
    const auto source = Copied({title});
    list.SetCurrentFormatName(neutral);
    EXPECT_EQ(source->GetFormats(),
              std::vector<std::uint32_t>{
                  list.FindByName(clp_MakeUniverseFormatName(universe))->GetFormatId()});
}

TEST_F(ClpDataTransfer, APasteTakesTheFirstOfObjectsRichTextTextMetafileAndPicture) {
    const auto objects = Copied({AddTitle("Hello")});
    // One offer and what must come of it. The text is compared only for the two text types; for a
    // graphic, a width above 0 expects a picture that wide and 0 expects vector data.
    struct Case {
        const char* name;
        std::function<void(clp_DataSource&)> offer;
        bool metafileAsPicture;
        // The made object's type, its content's type, and its text or picture width.
        typ_GUID site, content;
        std::string text;
        std::int32_t width;
    };
    const Case cases[] = {
        {"objects over text",
         [&](clp_DataSource& data) {
             // The format that must lose is offered first here and in the next case, so a paste
             // that simply took the first one offered would fail.
             data.SetData(kClpFormatText, TextBytes("other"));
             data.SetData(Neutral(), *objects->GetFileData(Neutral()));
         },
         false, guid_ItemType, guid_TextType, "Hello", 0},
        {"rich over plain",
         [&](clp_DataSource& data) {
             data.SetData(kClpFormatText, TextBytes("plain"));
             data.SetData(Rich(), TextBytes("{\\rtf1\\ansi rich}\0ignored"));
         },
         false, guid_ItemType, guid_PubFrameType, "rich", 0},
        {"plain text up to its zero byte",
         [](clp_DataSource& data) { data.SetData(kClpFormatText, Bytes{'A', 0xE9, 0, 'x'}); },
         false, guid_ItemType, guid_PubFrameType, "A\xE9", 0},
        {"metafile over picture",
         [](clp_DataSource& data) {
             data.SetData(kClpFormatDIB, Picture(imk_Format::Png, 30, 20));
             data.SetData(kClpFormatEnhMetafile, Drawing({}));
         },
         false, guid_ItemType, guid_GraphicType, "", 0},
        {"picture over metafile when asked",
         [](clp_DataSource& data) {
             data.SetData(kClpFormatDIB, Picture(imk_Format::Png, 30, 20));
             data.SetData(kClpFormatEnhMetafile, Drawing({}));
         },
         true, guid_RasterPlacementType, guid_GraphicType, "", 30},
        {"a metafile alone as a picture fits 640 x 480",
         [](clp_DataSource& data) { data.SetData(kClpFormatEnhMetafile, Drawing({})); }, true,
         guid_RasterPlacementType, guid_GraphicType, "", 640},
        {"a bitmap as BMP",
         [](clp_DataSource& data) {
             data.SetData(kClpFormatBitmap, Picture(imk_Format::Bmp, 12, 7));
         },
         false, guid_RasterPlacementType, guid_GraphicType, "", 12},
        {"a version 5 bitmap with bit fields",
         [](clp_DataSource& data) {
             data.SetData(kClpFormatDIB, BitfieldBmp(9, 5, {200, 40, 10}));
         },
         false, guid_RasterPlacementType, guid_GraphicType, "", 9},
    };
    // The metafile pasted alone as a picture has bounds of 40 x 20; fitted into 640 x 480 it grows
    // by min(16, 24) = 16, which gives the expected width of 640.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clp_DataSource data;
        c.offer(data);
        const auto made = Paste(data, c.metafileAsPicture);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(m_transfer->GetStatus(), 0);
        EXPECT_EQ(made[0].GetObject()->GetTypeID(), c.site);
        const auto content = Content(made[0]);
        EXPECT_EQ(content.GetObject()->GetTypeID(), c.content);
        // The flag is set for pasted text that became a frame, but not for copied objects, even
        // when the object is a title.
        EXPECT_EQ(m_transfer->GetTextFlag(), c.content == guid_PubFrameType);
        if (c.content == guid_TextType) {
            typ_String text;
            EXPECT_TRUE(xtp_GetStringProperty(content, "text", text));
            EXPECT_EQ(text, c.text);
        } else if (c.content == guid_PubFrameType) {
            EXPECT_EQ(FrameText(made[0]), c.text);
        } else if (c.width > 0) {
            std::int32_t width = 0, subtype = 0;
            EXPECT_TRUE(prs_GetLongByProxy(content, pk_originalwidth, width));
            EXPECT_TRUE(prs_GetLongByProxy(content, pk_subtype, subtype));
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(subtype, 4);
        } else {
            std::int32_t subtype = 0;
            EXPECT_TRUE(prs_GetLongByProxy(content, pk_subtype, subtype));
            EXPECT_EQ(subtype, 7); // converted vector data
        }
    }
}

// Offers a single format that cannot be used, or not alone, and checks the status together with
// the number of made objects. Statuses 1 and 3 have the values of flt_WMFResult::Raster and
// Failed, and 8 stands for picture data that could not be read. Rich text without plain text is
// passed over with status 0, and accepting partial results does not rescue a drawing whose bitmap
// was left out.
TEST_F(ClpDataTransfer, WhatCannotBePastedMakesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::uint32_t format;
        Bytes bytes;
        bool acceptPartial;
        std::int32_t status;
        std::size_t made;
    };
    // The first 40 bytes hold the PNG signature and the header chunk, 33 bytes together, so the
    // size is readable but the picture data is missing.
    const Bytes png = Picture(imk_Format::Png, 40, 80);
    // The 40 x 40 pixels take 6400 bytes. Cutting 100 of them leaves the header whole, so only a
    // check of the sizes against the data can find the fault.
    const Bytes bmp = BitfieldBmp(40, 40, {1, 2, 3});
    const Case cases[] = {
        {"a metafile with a bitmap record", kClpFormatEnhMetafile, DrawingWithBitmap(), false, 1,
         0},
        {"the same accepting partial results", kClpFormatEnhMetafile, DrawingWithBitmap(), true,
         1, 0},
        {"no metafile at all", kClpFormatEnhMetafile, TextBytes("junk"), false, 3, 0},
        {"a picture cut short", kClpFormatDIB, Bytes(png.begin(), png.begin() + 40), false, 8, 0},
        {"a bitmap shorter than its sizes", kClpFormatDIB, Bytes(bmp.begin(), bmp.end() - 100),
         false, 8, 0},
        {"rich text without plain text", Rich(), TextBytes("{\\rtf1 x}"), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clp_DataSource data;
        data.SetData(c.format, c.bytes);
        EXPECT_EQ(Paste(data, false, c.acceptPartial).size(), c.made);
        EXPECT_EQ(m_transfer->GetStatus(), c.status);
    }
    // Done last, because the transfer object has no document from here on; the helper still makes
    // its layer from m_document.
    m_transfer->SetDocument(nullptr);
    clp_DataSource text;
    text.SetData(kClpFormatText, TextBytes("x"));
    EXPECT_EQ(Paste(text).size(), 0u);
    EXPECT_EQ(m_transfer->GetStatus(), 7);
}

TEST_F(ClpDataTransfer, KeptPicturesAreNumberedInTheImportFolder) {
    KeepPicturesIn(m_folder.File("")); // the folder given with a closing separator
    clp_DataSource data;
    data.SetData(kClpFormatDIB, BitfieldBmp(16, 16, {200, 40, 10}));
    // The same data is pasted twice, so the second file has to take the next free number instead
    // of replacing the first.
    for (const char* name : {"Imported Graphic 00001.jpg", "Imported Graphic 00002.jpg"}) {
        const auto made = Paste(data);
        ASSERT_EQ(made.size(), 1u);
        const std::string expected = m_folder.File(name);
        EXPECT_EQ(m_transfer->GetKeptFilePath(), expected);
        typ_String graphicName;
        EXPECT_TRUE(xtp_GetStringProperty(Content(made[0]), "graphicname", graphicName));
        EXPECT_EQ(graphicName, expected);
        // The kept picture has the bitmap's colours: its bit fields were read, not assumed.
        const imk_Bitmap kept = imk_DecodeFile(expected);
        const imk_Color pixel = kept.GetPixel(8, 8);
        // JPEG changes colours slightly, hence the margin of 12. It is far too small to hide a
        // swap of red and blue, which would put 10 where 200 is expected.
        EXPECT_NEAR(pixel.r, 200, 12);
        EXPECT_NEAR(pixel.g, 40, 12);
        EXPECT_NEAR(pixel.b, 10, 12);
    }
    // Numbers are counted for each extension: two .jpg files exist by now, yet the scan and the
    // metafile below both start at 00001.
    typ_String scan;
    EXPECT_TRUE(m_transfer->MakeScanFileName(scan));
    EXPECT_EQ(scan, m_folder.File("Imported Graphic 00001.bmp"));
    EXPECT_TRUE(std::filesystem::exists(scan)); // taken, so no other program gets it

    clp_DataSource metafile;
    metafile.SetData(kClpFormatEnhMetafile, Drawing({}));
    ASSERT_EQ(Paste(metafile).size(), 1u);
    EXPECT_EQ(m_transfer->GetKeptFilePath(), m_folder.File("Imported Graphic 00001.wmf"));
    // The file has as many bytes as the metafile that was offered, although its name ends in .wmf.
    EXPECT_EQ(std::filesystem::file_size(m_transfer->GetKeptFilePath()), Drawing({}).size());

    // A folder that does not exist costs only the kept file: the object is still made, status 6
    // reports the failure and the path of the previous paste is cleared.
    KeepPicturesIn(m_folder.File("missing"));
    EXPECT_EQ(Paste(data).size(), 1u);
    EXPECT_EQ(m_transfer->GetStatus(), 6);
    EXPECT_TRUE(m_transfer->GetKeptFilePath().empty());
    EXPECT_FALSE(m_transfer->MakeScanFileName(scan));
}

TEST_F(ClpDataTransfer, TheQuestionsOfTheViewAndTheTextCommands) {
    // With bit 8 set the answer is 1, whether bit 4 is set or not; with no bit it is 2, the value
    // MemoryClipboard gives for a drag that may move.
    EXPECT_EQ(m_transfer->GetDragEffect(8), 1);
    EXPECT_EQ(m_transfer->GetDragEffect(8 | 4), 1);
    EXPECT_EQ(m_transfer->GetDragEffect(0), 2);
    clp_DataSource empty;
    EXPECT_FALSE(m_transfer->CanPaste(&empty));
    // One byte "x" is neither a picture nor a metafile, so CanPaste is shown to go by the offered
    // format and not by its content.
    for (const std::uint32_t format :
         {kClpFormatText, kClpFormatDIB, kClpFormatBitmap, kClpFormatEnhMetafile, Rich()}) {
        clp_DataSource data;
        data.SetData(format, TextBytes("x"));
        EXPECT_TRUE(m_transfer->CanPaste(&data)) << format;
    }
    EXPECT_FALSE(m_transfer->CanPasteInto());
    ASSERT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(), false, false), 0);
    EXPECT_EQ(m_clipboard.m_data, nullptr); // nothing to copy leaves the clipboard alone
    std::vector<prs_ObjectProxy> objects{AddTitle("Hello")};
    // The objects now lie in the memory clipboard, which is what the two calls with a null source
    // below read.
    EXPECT_EQ(m_transfer->CopyObjects(prs_PersistentObjectIterator(&objects), true, true), 2);
    EXPECT_TRUE(m_transfer->HasObjectFormat(nullptr));
    EXPECT_TRUE(m_transfer->CanPaste(nullptr));

    // Two empty texts are refused, while the copy after it replaces the objects, so the object
    // format is gone.
    EXPECT_FALSE(m_transfer->CopyText("", ""));
    ASSERT_TRUE(m_transfer->CopyText("plain", "{\\rtf1 rich}"));
    EXPECT_FALSE(m_transfer->HasObjectFormat(nullptr));
    typ_String text;
    EXPECT_TRUE(m_transfer->GetClipboardText(true, text, nullptr));
    EXPECT_EQ(text, "{\\rtf1 rich}");
    EXPECT_TRUE(m_transfer->GetClipboardText(false, text, nullptr));
    EXPECT_EQ(text, "plain");
    EXPECT_TRUE(m_transfer->GetTextFlag());
    // When a source is passed, it alone is asked: the clipboard still holds rich text, but the
    // empty source gives none.
    EXPECT_FALSE(m_transfer->GetClipboardText(true, text, &empty));
}

TEST_F(ClpDataTransfer, AnEmptyClipboardPastesNothingAndFilesNothing) {
    EXPECT_FALSE(m_controller.PasteObjects(*m_transfer, 0, 0, nullptr));
    // The transfer object alone would make the picture here and report status 6, as the test of
    // the kept pictures shows. The command treats that status as a failure and leaves neither a
    // site nor an undo entry.
    KeepPicturesIn(m_folder.File("missing"));
    clp_DataSource picture;
    picture.SetData(kClpFormatDIB, Picture(imk_Format::Png, 30, 20));
    EXPECT_FALSE(m_controller.PasteObjects(*m_transfer, 0, 0, &picture));
    EXPECT_TRUE(m_controller.GetUndoNames().empty());
    EXPECT_TRUE(Sites().empty());
}

TEST_F(ClpDataTransfer, CopyAndPasteThroughTheCommandsUndoAndRedo) {
    const auto title = AddTitle("Hello");
    const auto frame = AddFrame(u"Story text");
    Select({title, frame});
    ASSERT_TRUE(m_controller.CopyObjects(*m_transfer));
    EXPECT_TRUE(m_controller.GetUndoNames().empty()); // a copy changes nothing
    ASSERT_TRUE(m_controller.PasteObjects(*m_transfer, 0, 0, nullptr));
    EXPECT_EQ(m_controller.GetUndoNames(), std::vector<typ_String>{"Paste Objects"});
    // Not left bound to the command's temporary document.
    EXPECT_EQ(m_transfer->GetDocument(), m_document.get());
    auto sites = Sites();
    // Two originals and two pasted copies. The originals come first, so the search for the pasted
    // frame starts at the third.
    ASSERT_EQ(sites.size(), 4u);
    EXPECT_EQ(m_view->GetSelection().GetCount(), 2);
    // The pasted frame has a story of its own with the text.
    const auto pastedFrame = std::find_if(sites.begin() + 2, sites.end(), [](const auto& site) {
        return Content(site).GetObject()->GetTypeID() == guid_PubFrameType;
    });
    ASSERT_NE(pastedFrame, sites.end());
    EXPECT_EQ(FrameText(*pastedFrame), "Story text");
    // Kept as an id, because the assignment to sites after the redo makes the iterator pastedFrame
    // invalid.
    const typ_GUID story = doc_GetFramePublishingObject(Content(*pastedFrame))->GetID();
    EXPECT_NE(story, doc_GetFramePublishingObject(Content(frame))->GetID());

    m_controller.Undo();
    EXPECT_EQ(Sites().size(), 2u);
    m_controller.Redo();
    sites = Sites();
    ASSERT_EQ(sites.size(), 4u);
    const auto redone = std::find_if(sites.begin() + 2, sites.end(), [](const auto& site) {
        return Content(site).GetObject()->GetTypeID() == guid_PubFrameType;
    });
    ASSERT_NE(redone, sites.end());
    // The same id shows that the redo brings back the objects of the first paste instead of
    // pasting anew, which would make another story.
    EXPECT_EQ(doc_GetFramePublishingObject(Content(*redone))->GetID(), story);
    EXPECT_EQ(FrameText(*redone), "Story text");
}

TEST_F(ClpDataTransfer, ADropPlacesAtItsPointAndCutIsOneStep) {
    const auto title = AddTitle("Hello");
    const auto data = Copied({title});
    doc_RectF first, second;
    // Both points have the same height and differ only in x, so the second copy must lie further
    // right with its top unchanged. The exact places are not tested.
    for (const auto& [x, bounds] : {std::pair{200.0f, &first}, std::pair{500.0f, &second}}) {
        ASSERT_TRUE(m_controller.DropObjects(*m_transfer, 0, 0, data.get(), 0, {x, 300}));
        *bounds = doc_GetObjectBounds(Sites().back());
    }
    EXPECT_EQ(m_controller.GetUndoNames(), (std::vector<typ_String>{"Drop", "Drop"}));
    EXPECT_GT(second.left, first.left);
    EXPECT_FLOAT_EQ(second.top, first.top);

    Select({title});
    ASSERT_TRUE(m_controller.CutObjects(*m_transfer));
    // The title and two dropped copies make three sites. The cut adds one undo entry for copy and
    // removal together and leaves two sites; a single undo brings the third back.
    EXPECT_EQ(m_controller.GetUndoNames().size(), 3u);
    EXPECT_EQ(Sites().size(), 2u);
    EXPECT_TRUE(m_transfer->HasObjectFormat(nullptr));
    m_controller.Undo();
    EXPECT_EQ(Sites().size(), 3u);
}

TEST_F(ClpDataTransfer, PastedPicturesTextAndDrawingsShowOnThePage) {
    // The cast is needed because 0x80000005 is above the largest signed 32-bit value and braces do
    // not allow such a narrowing.
    const Bytes outline = Drawing({EmfRecord(37, {static_cast<std::int32_t>(0x80000005)})});
    const std::vector<std::pair<std::uint32_t, Bytes>> offers = {
        {kClpFormatDIB, Picture(imk_Format::Png, 160, 80, {220, 40, 40})},
        {kClpFormatText, TextBytes("Pasted text")},
        {kClpFormatEnhMetafile, outline},
    };
    for (const auto& [format, bytes] : offers) {
        clp_DataSource data;
        data.SetData(format, bytes);
        EXPECT_TRUE(m_controller.PasteObjects(*m_transfer, 0, 0, &data)) << format;
    }
    EXPECT_EQ(Sites().size(), 3u);
    // The page is drawn by a separate program from a saved file, so the pasted objects must also
    // survive being written and read again.
    const std::string project = m_folder.File("pasted.qn");
    ASSERT_TRUE(m_filter.Save(project, *m_document));
    // For a person to look at: a red picture, the text and the drawing's outline.
    const std::string picture = std::string(QN_TEST_OUTPUT_DIR) + "/clipboard_paste.png";
    // The quotes keep paths with spaces in one piece for the shell. WEXITSTATUS then takes the
    // program's exit code out of the value that std::system returns.
    const std::string command = "'" + std::string(QN_RENDER_PAGE) + "' '" + project +
                                "' --page 1 --out '" + picture + "' 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    EXPECT_EQ(imk_ReadFileInfo(picture).format, imk_Format::Png);
}

TEST_F(ClpDataTransfer, TheTextCommandsPasteRichTextBeforePlainAndCopyTheSelection) {
    const auto site = AddFrame(u"xy");
    Select({site});
    pub_EditTarget target(site);
    pub_Editor* editor = pub_ViewEditors::Shared().Get(*m_view, target);
    ASSERT_NE(editor, nullptr);
    // An empty span after the first character, so the paste goes between "x" and "y" and gives
    // "xboldy".
    pub_Span caret{1, 1};
    std::int32_t hint = 0;
    ASSERT_EQ(editor->SetSelectionSpan(caret, hint), pub_Ok);
    clp_DataSource data;
    data.SetData(kClpFormatText, TextBytes("plain"));
    data.SetData(Rich(), TextBytes("{\\rtf1\\ansi {\\b bold}}"));
    ASSERT_TRUE(m_controller.PasteText(*m_transfer, &data));
    EXPECT_EQ(FrameText(site), "xboldy");
    EXPECT_EQ(m_controller.GetUndoNames(), std::vector<typ_String>{"Paste Objects"});
    // The plain text of the frame cannot show whether the bold survived, so the content is read
    // again as rich text and searched for the bold mark.
    typ_String rich;
    ASSERT_EQ(doc_GetContentText(*doc_GetFrameContent(Content(site)), rich, true), pub_Ok);
    EXPECT_NE(rich.find("\\b"), typ_String::npos) << rich;
    m_controller.Undo();
    EXPECT_EQ(FrameText(site), "xy");
    m_controller.Redo();
    EXPECT_EQ(FrameText(site), "xboldy");

    // The end is not included: in "xboldy" the positions 1 to 4 hold "bold".
    pub_Span word{1, 5};
    ASSERT_EQ(editor->SetSelectionSpan(word, hint), pub_Ok);
    ASSERT_TRUE(m_controller.CopyText(*m_transfer));
    typ_String copied;
    EXPECT_TRUE(m_transfer->GetClipboardText(false, copied, nullptr));
    EXPECT_EQ(copied, "bold");
    EXPECT_TRUE(m_transfer->GetClipboardText(true, copied, nullptr));
    EXPECT_EQ(copied.rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(m_controller.GetUndoNames().size(), 1u); // a copy is not filed
}

} // namespace
