// Catalogue graphics whose drawing is a picture file or a picture resource, materialised by the
// repository through the installed graphic importer.
#include "interchange/flt/filterbroker.h"

#include "repository/rep/brokers.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphic.h"
#include "repository/rep/register.h"
#include "repository/tests/rep_testdoubles.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"
#include "platform/imaging/codec.h"
#include "testdata/mrf/catalogue.h"
#include "testdata/mrf/fixturewriter.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

namespace {

const typ_GUID kVolume("{00000000-0000-0000-0000-00000000f00d}");
const char* const kPng = "{20000000-0000-0000-0000-000000000001}";
const char* const kJpeg = "{20000000-0000-0000-0000-000000000002}";

// Places the files of the test volume under one folder.
class Volume : public reptest::Repository {
public:
    // The path is put together for an unknown volume too; the return value alone tells whether the
    // volume is the test one.
    bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative, typ_String& full,
                           bool) override {
        full = root + "/" + relative;
        return volume == kVolume;
    }
    // The return value says that the question was answered, and the out parameter carries the
    // answer.
    bool IsVolumeInstalled(const typ_GUID& volume, bool& out) override {
        out = volume == kVolume;
        return true;
    }
    std::string root;
};

// The store Populate uses for the user's own catalogue. It reports itself open without any real
// file behind it.
class WritableDatastore : public reptest::QuietDatastore {
public:
    using QuietDatastore::QuietDatastore;
    bool IsOpen() const override { return true; }
};

// Puts the process-wide state in place that the import needs: the resource factory, the registered
// brokers and importer, the installed repository and a log sink. Anything kept here as a raw
// pointer is only borrowed.
class RepImportedPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The add-in registry outlives a single test and TearDown leaves this factory in it, so a
        // later SetUp must not register it a second time.
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
        flt_RegisterInterchange();
        // Install hands back the repository that was active before; TearDown puts it back, because
        // m_volume goes away with the fixture.
        m_previous = rep_Repository::Install(&m_volume);
        m_volume.root = m_folder.Path().string();
        // The logger takes ownership of the sink, and m_log only points to it for reading. It must
        // not be used once TearDown has reset the logger.
        m_log = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    }
    void TearDown() override {
        dia_DiagnosticLogger::Instance().Reset();
        rep_Repository::Install(m_previous);
        rep_UnregisterRepository();
    }

    // The graphic of the entry, as its catalogue (the user's own, or a read-only one) makes it.
    std::unique_ptr<rep_GraphicObjectImpl> Populate(const char* id, const char* file,
                                                    std::uint8_t kind, bool own) {
        // The server and its store live only for this call, while the graphic is handed to the
        // caller and outlives them.
        rep_BrokerServer server(20, 5, true);
        if (own)
            server.SetStore(std::make_unique<WritableDatastore>("", true));
        else
            server.SetStore(std::make_unique<reptest::QuietDatastore>("", true));
        server.AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
        server.AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
        rep_IndexObject entry(typ_GUID(id), guid_IndexType, false);
        entry.m_fileName = file;
        // The user's own entry names its folder directly. The read-only entry gives no folder, so
        // its file has to be found through the volume, which maps to the same temporary folder.
        entry.m_folder = own ? m_folder.Path().string() : "";
        entry.m_graphicKind = kind;
        entry.m_objectName = "Shown";
        entry.m_volumeId = kVolume.GetString();
        auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
        // CreateObject returns a base pointer; ownership moves to the concrete type that the
        // broker fills.
        std::unique_ptr<rep_GraphicObjectImpl> graphic(
            dynamic_cast<rep_GraphicObjectImpl*>(made.release()));
        auto* broker = dynamic_cast<rep_GraphicObjectBroker*>(server.FindBroker(guid_GraphicType));
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(broker->PopulateGraphicObject(entry, *graphic));
        return graphic;
    }

    testdata::TempFolder m_folder;
    Volume m_volume;
    rep_Repository* m_previous = nullptr;
    dia_CaptureLog* m_log = nullptr;
};

TEST_F(RepImportedPictures, PictureFilesAndResourcesBecomeOneBitmapEach) {
    // The encoded bytes are kept for an exact comparison later. The two pictures differ in width,
    // 16 against 12, so the width also tells which of them was loaded.
    const testdata::Bytes png = imk_Encode(imk_Bitmap(16, 8), {imk_Format::Png, 24});
    const testdata::Bytes jpeg = imk_Encode(imk_Bitmap(12, 6), {imk_Format::Jpeg, 24});
    testdata::WriteBytes(m_folder.File("own.png"), png);
    testdata::MrfFile catalogue;
    // Both pictures lie in one resource file, under different types and ids. An entry therefore
    // has to pick its picture by kind and id, as the file name alone does not settle it.
    catalogue.types.push_back(
        {testdata::kMrfJpegType, "JPEG pictures", 24, {{kJpeg, jpeg, {}, {}}}, false, {}});
    catalogue.types.push_back(
        {testdata::kMrfPngType, "PNG pictures", 24, {{kPng, png, {}, {}}}, false, {}});
    testdata::WriteBytes(m_folder.File("clip.mrb"), testdata::WriteMrfVersion1(catalogue));

    struct Case {
        const char* name;
        const char* id;
        const char* file;
        std::uint8_t kind;
        bool own;
        const testdata::Bytes* bytes;
        std::int32_t width;
    };
    const Case cases[] = {
        {"a PNG file of the user's catalogue", kPng, "own.png", 7, true, &png, 16},
        {"a PNG resource", kPng, "clip.mrb", 7, false, &png, 16},
        {"a JPEG resource", kJpeg, "clip.mrb", 2, false, &jpeg, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto graphic = Populate(c.id, c.file, c.kind, c.own);
        ASSERT_EQ(graphic->GetElementCount(), 1);
        const auto* bitmap =
            dynamic_cast<const gel_pcBitBlt*>(graphic->GetElement(0)->GetPrimitives());
        ASSERT_NE(bitmap, nullptr);
        const auto stored = bitmap->GetImageFile().GetBytes();
        // The picture must be kept byte for byte as it was encoded. A picture decoded and encoded
        // again could look the same and still fail here.
        EXPECT_EQ(testdata::Bytes(stored.begin(), stored.end()), *c.bytes);
        std::int32_t value = 0;
        EXPECT_TRUE(prs_GetLong(*graphic, pk_originalwidth, value));
        EXPECT_EQ(value, c.width);
        EXPECT_TRUE(prs_GetLong(*graphic, pk_subtype, value));
        // All three cases expect the same subtype, whether the picture came from a file or from a
        // resource, and whether it is PNG or JPEG.
        EXPECT_EQ(value, 4);
        typ_String name;
        EXPECT_TRUE(prs_GetString(*graphic, pk_graphicname, name));
        EXPECT_EQ(name, "Shown");
    }
    // A load failure that was only logged would not show in the checks above, so the captured
    // lines are searched once all cases have run.
    for (const auto& line : m_log->GetLines())
        EXPECT_EQ(line.text.find("failed to load"), typ_String::npos) << line.text;
}

} // namespace
