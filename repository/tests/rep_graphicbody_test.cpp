/*
 * Runs index entries through the graphic broker and checks what comes out: a drawing read from a
 * resource file, a picture given to the importer, a placeholder or a failure. Before each test the
 * fixture writes clip.mrb, with sound and odd entries, into a temporary folder, and Volumes leads
 * path lookups there. Populate then builds a server, an entry and an empty graphic and calls
 * PopulateGraphicObject, while Importer and the capture log record what happened on the way. The
 * last two tests look at universe objects and at the pixels of drawn graphics.
 */
#include "repository/rep/brokers.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/graphic.h"
#include "repository/rep/register.h"
#include "repository/rep/specialgraphics.h"

#include "rep_testdoubles.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/flt/graphicbrokers.h"
#include "document/mre/documentobject.h"
#include "document/mre/resourcebroker.h"
#include "interchange/clp/graphicimport.h"
#include "platform/gfx/cairodevice.h"
#include "testdata/mrf/catalogue.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The one volume that Volumes can turn into a path; an entry with another volume id cannot be
// placed.
const typ_GUID kVolume("{00000000-0000-0000-0000-00000000f00d}");
// The ids up to kOddTable name graphic resources by the shape of their bytes, which WriteCatalogue
// gives them; kPhoto is stored among the JPEG pictures.
const char* const kWithTable = "{10000000-0000-0000-0000-000000000001}";
const char* const kPlain = "{10000000-0000-0000-0000-000000000002}";
const char* const kTiny = "{10000000-0000-0000-0000-000000000003}";
const char* const kLongStream = "{10000000-0000-0000-0000-000000000004}";
const char* const kOddTable = "{10000000-0000-0000-0000-000000000005}";
const char* const kPhoto = "{10000000-0000-0000-0000-000000000006}";
// Red in the lowest byte: white, orange, dark blue.
const std::vector<std::uint32_t> kTable = {0x00ffffff, 0x002080f0, 0x00802010};

// Places files of the test volume under one folder; knows which volumes are installed.
class Volumes : public reptest::Repository {
public:
    bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative, typ_String& full,
                           bool) override {
        if (volume != kVolume)
            return false;
        // The path is put together without looking for the file, so a missing file is noticed only
        // when the broker wants it.
        full = root + "/" + relative;
        return true;
    }
    // Two answers in one: the return value says whether the volume is known, out whether it is
    // installed. A volume not in the map gives false and leaves out alone; one stored as false
    // gives true with out set to false.
    bool IsVolumeInstalled(const typ_GUID& volume, bool& out) override {
        const auto found = installed.find(volume.GetString());
        if (found == installed.end())
            return false;
        out = found->second;
        return true;
    }
    bool GetUniverseData(const typ_GUID& id, rep_UniverseData& data) override {
        if (id != universe.m_universeId)
            return false;
        data = universe;
        return true;
    }
    std::string root;
    std::map<std::string, bool> installed;
    rep_UniverseData universe;
};

// Records what it is asked to import; an import adds one element.
class Importer : public flt_GraphicObjectImport {
public:
    // Takes the place of the installed importer for as long as this object lives; the destructor
    // puts the earlier one back. Objects of this class must therefore end in the reverse order of
    // their creation.
    Importer() { m_previous = Install(this); }
    ~Importer() override { Install(m_previous); }
    std::int32_t ImportFile(const typ_String& path, rep_GraphicObject& graphic, bool&, bool, bool,
                            std::int32_t) override {
        files.push_back(path);
        // The element is added whatever result says, so a failed import shows in the returned code
        // and not in the element count.
        graphic.AddElement();
        return result;
    }
    std::int32_t ImportIntoItem(const typ_String&, const prs_ObjectProxy&, bool&, bool,
                                bool) override {
        // The same code that a test below puts in result to make an import fail; nothing is
        // recorded here.
        return 3;
    }
    std::int32_t ImportMemory(std::span<const std::uint8_t> data,
                              rep_GraphicObject& graphic) override {
        // The bytes are copied because the span only views the caller's buffer, which may be gone
        // when the test looks.
        memory.emplace_back(data.begin(), data.end());
        graphic.AddElement();
        return result;
    }
    std::vector<std::string> files;
    std::vector<testdata::Bytes> memory;
    // Returned by both recording imports: 0 lets the graphic succeed, and the value 3 used below
    // makes it fail.
    std::int32_t result = 0;

private:
    flt_GraphicObjectImport* m_previous;
};

class WritableDatastore : public reptest::QuietDatastore {
public:
    using QuietDatastore::QuietDatastore;
    // An open store marks the user's own, writable catalogue, for which the broker imports the
    // file instead of reading resources from it.
    bool IsOpen() const override { return true; }
};

// Lowest byte first: 258, which is 0x0102, gives 2, 1, 0, 0. The value is made unsigned before it
// is shifted, so that a negative one is cut into its plain bit pattern.
testdata::Bytes LongBytes(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// The embedded element stream of a graphic of two elements; it names the graphic's GUID.
testdata::Bytes ElementStream(const char* id) {
    // The maker for this type comes from rep_RegisterRepository, so SetUp has to register before
    // it calls WriteCatalogue.
    auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
    auto& graphic = dynamic_cast<rep_GraphicObjectImpl&>(*made);
    graphic.SetObjectID(typ_GUID(id));
    // A filled triangle and its outline, in the colours 1 and 2 of the graphic's own table.
    for (std::uint8_t fill : {1, 0}) {
        std::vector<std::unique_ptr<gel_PrimitiveCommand>> path;
        path.push_back(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{600, 600}}));
        // The path returns to its first point to close the triangle. In a square of 4096 units the
        // middle, at 2048, lies well inside it, and the drawing test relies on that when it
        // samples the fill.
        path.push_back(std::make_unique<gel_pcLineTo>(
            std::vector<Point2<float>>{{3500, 600}, {2048, 3500}, {600, 600}}));
        auto record = std::make_unique<gel_ElementRecord>();
        record->penWidth = 120;
        // The first pass fills and the second does not, so the outline is drawn over the filled
        // shape.
        record->fill = fill;
        record->stroke = 1;
        record->colors = {{1, 2}};
        graphic.AddElement(std::make_unique<gel_pcComplex>(std::move(path)), std::move(record));
    }
    prs_MemoryStore store;
    EXPECT_TRUE(flt_GraphicObjectSerializer(&store, true).Write(graphic));
    return store.GetBuffer();
}

// The sizes are passed apart from the data so that a caller can write a header that does not agree
// with what follows it.
testdata::Bytes WithHeader(const testdata::Bytes& stream, const testdata::Bytes& table,
                           std::int32_t streamSize, std::int32_t tableSize) {
    // Sixteen fixed bytes, then two sizes of four bytes each: the stream begins at offset 24 and
    // the table follows it directly.
    testdata::Bytes data = {0x78, 0x56, 0x34, 0x12, 0x12, 0x90, 0x56, 0x34,
                            0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
    for (const testdata::Bytes& part : {LongBytes(streamSize), LongBytes(tableSize), stream, table})
        data.insert(data.end(), part.begin(), part.end());
    return data;
}

class RepGraphicBody : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory list belongs to the whole process and TearDown does not take this entry out,
        // so a later test finds it already registered.
        if (!aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()))
            aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
        rep_RegisterRepository();
        // The registration installs the real facade; these bodies ask the test's volumes.
        rep_Repository::Install(&m_volumes);
        // The logger owns the sink; m_log may be used until TearDown resets the logger.
        m_log = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
        m_volumes.root = m_folder.Path().string();
        WriteCatalogue();
    }
    void TearDown() override {
        dia_DiagnosticLogger::Instance().Reset();
        rep_UnregisterRepository();
    }

    void WriteCatalogue() {
        prs_MemoryStore tableStore;
        tableStore.WriteColorTable(kTable);
        const testdata::Bytes table = tableStore.GetBuffer();
        const auto size = [](const testdata::Bytes& b) {
            return static_cast<std::int32_t>(b.size());
        };
        // The size of this stream is also written into the headers of kWithTable and kOddTable,
        // which hold streams of their own. That works because the streams differ only in the id
        // they name and so have the same length; a change that made the length depend on the id
        // would break those headers.
        const testdata::Bytes stream = ElementStream(kLongStream);
        testdata::MrfFile file;
        // kWithTable has correct sizes and kPlain is a bare stream with no header. kLongStream
        // claims size(stream) + size(table) + 1 bytes for its stream, one more than there are
        // after the header. kOddTable claims two bytes less than its table has.
        file.types.push_back(
            {testdata::kMrfGraphicType,
             "Graphic objects",
             28,
             {{kWithTable,
               WithHeader(ElementStream(kWithTable), table, size(stream), size(table)),
               testdata::MrfGraphicFields(1, 1),
               {}},
              {kPlain, ElementStream(kPlain), testdata::MrfGraphicFields(1, 1), {}},
              {kTiny, testdata::MrfSampleData(9, 10), testdata::MrfGraphicFields(1, 1), {}},
              {kLongStream,
               WithHeader(stream, table, size(stream) + size(table) + 1, 0),
               testdata::MrfGraphicFields(1, 1),
               {}},
              {kOddTable,
               WithHeader(ElementStream(kOddTable), table, size(stream), size(table) - 2),
               testdata::MrfGraphicFields(1, 1),
               {}}},
             false,
             {}});
        file.types.push_back({testdata::kMrfJpegType,
                              "JPEG pictures",
                              24,
                              {{kPhoto, testdata::MrfSampleData(7, 100), {}, {}}},
                              false,
                              {}});
        testdata::WriteBytes(m_folder.File("clip.mrb"), testdata::WriteMrfVersion1(file));
    }

    // A server of a read-only catalogue (or of the user's own) with the two graphic brokers.
    std::unique_ptr<rep_BrokerServer> MakeServer(bool writable) {
        // The server owns the store and both brokers, so a broker fetched from it must not be used
        // after the server is gone.
        auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
        if (writable)
            server->SetStore(std::make_unique<WritableDatastore>("", true));
        else
            server->SetStore(std::make_unique<reptest::QuietDatastore>("", true));
        server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
        server->AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
        return server;
    }

    struct Outcome {
        bool result = false;
        std::unique_ptr<rep_GraphicObjectImpl> graphic;
    };
    // The kind decides where the broker looks. In these tests 1 and 6 read graphic resources, 2 a
    // JPEG and 7 a PNG, while 4 and 5 have no resources; 0 goes with the built-in graphics, which
    // are found by id with no file name.
    Outcome Populate(const char* id, const char* file, std::uint8_t kind, bool writable = false,
                     const char* folder = "") {
        // Lives until the call ends, as the broker used below belongs to it; the graphic alone
        // leaves, in outcome.
        auto server = MakeServer(writable);
        rep_IndexObject entry(typ_GUID(id), guid_IndexType, false);
        entry.m_fileName = file;
        entry.m_folder = folder;
        entry.m_graphicKind = kind;
        entry.m_objectName = "Shown";
        entry.m_volumeId = kVolume.GetString();
        auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
        Outcome outcome;
        outcome.graphic.reset(dynamic_cast<rep_GraphicObjectImpl*>(made.release()));
        auto* broker = dynamic_cast<rep_GraphicObjectBroker*>(server->FindBroker(guid_GraphicType));
        outcome.result = broker->PopulateGraphicObject(entry, *outcome.graphic);
        return outcome;
    }
    std::int32_t Subtype(const rep_GraphicObjectImpl& graphic) {
        // Zero is a subtype that no test here expects, so a graphic without the property does not
        // pass by chance.
        std::int32_t subtype = 0;
        prs_GetLong(graphic, pk_subtype, subtype);
        return subtype;
    }
    // The whole line must match. Lines pile up during a test until Clear is called, so this tells
    // that the text was logged at some point, not by which call.
    bool Logged(const std::string& text) {
        for (const auto& line : m_log->GetLines())
            if (line.text == text)
                return true;
        return false;
    }
    bool IsPlaceholder(const rep_GraphicObjectImpl& graphic) {
        // Subtype 5 alone does not settle it, as a plain resource graphic has it too, but with two
        // elements. The placeholder has one, a group, which is compared with a freshly made one by
        // its number of primitives and not by their points.
        if (graphic.GetElementCount() != 1)
            return false;
        auto* points = dynamic_cast<const gel_pcComplex*>(graphic.GetElement(0)->GetPrimitives());
        auto expected = rep_MakePlaceholderElement(rep_DefaultElementRecord());
        auto* wanted = dynamic_cast<const gel_pcComplex*>(expected->GetPrimitives());
        return points && wanted && points->GetCount() == wanted->GetCount() &&
               Subtype(graphic) == 5;
    }

    testdata::TempFolder m_folder;
    Volumes m_volumes;
    Importer m_importer;
    dia_CaptureLog* m_log = nullptr;
};

TEST_F(RepGraphicBody, GraphicResourcesGiveTheirDrawingAndColourTable) {
    struct Case {
        const char* id;
        bool result;
        std::int32_t elements;
        std::int32_t subtype;
        bool table;
    };
    // The subtype follows the colour table: 7 when the resource brings its own, 5 when it does
    // not. The unreadable resource ends with 5 as well.
    const Case cases[] = {
        {kWithTable, true, 2, 7, true},
        {kPlain, true, 2, 5, false},
        // Too short for a header: read as a stream, which it is not.
        {kTiny, false, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Outcome outcome = Populate(c.id, "clip.mrb", 1);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.graphic->GetElementCount(), c.elements);
        EXPECT_EQ(Subtype(*outcome.graphic), c.subtype);
        // This check stops the test on a mismatch, because the next step reads through the
        // pointer.
        ASSERT_EQ(outcome.graphic->GetRasterData() != nullptr, c.table);
        if (c.table) {
            EXPECT_EQ(*outcome.graphic->GetRasterData(), kTable);
        }
        typ_String name;
        // The name is set from the entry even when the drawing could not be read.
        EXPECT_TRUE(prs_GetString(*outcome.graphic, pk_graphicname, name));
        EXPECT_EQ(name, "Shown");
        // A resource that is there but cannot be read is a failure and not a missing one, so kTiny
        // must not leave this line either.
        EXPECT_FALSE(Logged(std::string("Resource not found in MRB file. GUID: ") + c.id));
    }
    // Kind 6 reads graphic resources too.
    EXPECT_TRUE(Populate(kPlain, "clip.mrb", 6).result);
    EXPECT_TRUE(m_importer.files.empty());
}

TEST_F(RepGraphicBody, UnusableOrMissingResourcesGiveThePlaceholder) {
    struct Case {
        const char* id;
        std::uint8_t kind;
    };
    const Case cases[] = {
        {kLongStream, 1},                              // the stream passes the end
        {kOddTable, 1},                                // a table length no colour count fits
        {kPlain, 4},                                   // a kind that has no resources
        {kPlain, 5},                                   //
        {kPlain, 7},                                   // no such PNG
        {"{10000000-0000-0000-0000-0000000000ff}", 1}, // no such graphic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " kind " + std::to_string(c.kind));
        const Outcome outcome = Populate(c.id, "clip.mrb", c.kind);
        // The placeholder counts as success: the caller gets a graphic it can show, and the log
        // alone tells what went wrong.
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(IsPlaceholder(*outcome.graphic));
        // GetString gives the id without braces and the message has them, so they are put back
        // around it.
        EXPECT_TRUE(Logged("Resource not found in MRB file. GUID: " +
                           typ_GUID(c.id).GetString().insert(0, "{") + "}"));
    }
}

TEST_F(RepGraphicBody, PicturesAndFilesGoToTheImporter) {
    // A JPEG resource hands its bytes over.
    Outcome outcome = Populate(kPhoto, "clip.mrb", 2);
    EXPECT_TRUE(outcome.result);
    ASSERT_EQ(m_importer.memory.size(), 1u);
    // The bytes reach the importer exactly as they were stored, with nothing added or cut off.
    EXPECT_EQ(m_importer.memory[0], testdata::MrfSampleData(7, 100));

    // A name without "." is a file, not a resource file.
    std::ofstream(m_folder.File("art")) << "picture";
    // The id does exist in clip.mrb, so a broker that looked there first would leave the
    // importer's list empty.
    outcome = Populate(kPlain, "art", 1);
    EXPECT_TRUE(outcome.result);
    ASSERT_EQ(m_importer.files.size(), 1u);
    EXPECT_EQ(m_importer.files[0], m_folder.File("art"));

    // The user's own catalogue imports whatever the file is, from its own folder.
    std::filesystem::create_directory(m_folder.Path() / "own");
    // These three bytes are no resource file, so success means that nobody tried to read them as
    // one. A real clip.mrb lies in the volume's folder, and the path checked below shows that it
    // was not taken.
    testdata::WriteBytes(m_folder.File("own/clip.mrb"), testdata::Bytes{1, 2, 3});
    outcome = Populate(kPlain, "clip.mrb", 1, true, m_folder.File("own").c_str());
    EXPECT_TRUE(outcome.result);
    ASSERT_EQ(m_importer.files.size(), 2u);
    EXPECT_EQ(m_importer.files[1], m_folder.File("own/clip.mrb"));

    // A failed import fails the graphic.
    m_importer.result = 3;
    EXPECT_FALSE(Populate(kPlain, "art", 1).result);
    EXPECT_TRUE(Logged("'rep_GraphicObjectBroker::PopulateGraphicObject' failed to load file art"));
}

TEST_F(RepGraphicBody, MissingFilesDependOnTheVolume) {
    // Not known, or known and not installed: the placeholder.
    for (bool known : {false, true}) {
        SCOPED_TRACE(known);
        // The first pass leaves the map empty, so the volume is unknown; the second lists it as
        // not installed.
        if (known)
            m_volumes.installed[kVolume.GetString()] = false;
        const Outcome outcome = Populate(kPlain, "gone.png", 7);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(IsPlaceholder(*outcome.graphic));
        EXPECT_TRUE(Logged("File not found : gone.png"));
    }
    m_volumes.installed[kVolume.GetString()] = true;
    // With the volume installed its files ought to be there, so a missing one is a failure and
    // gets no placeholder.
    EXPECT_FALSE(Populate(kPlain, "gone.png", 7).result);
    // A volume the repository cannot place gives the placeholder at once.
    m_log->Clear();
    // Built by hand because Populate gives its entries kVolume, and this case needs a volume that
    // cannot be resolved.
    auto server = MakeServer(false);
    rep_IndexObject entry(typ_GUID(kPlain), guid_IndexType, false);
    entry.m_fileName = "clip.mrb";
    entry.m_volumeId = typ_GUID("{00000000-0000-0000-0000-00000000beef}").GetString();
    auto made = mre_DocumentObject().CreateObject(guid_GraphicType);
    auto& graphic = dynamic_cast<rep_GraphicObjectImpl&>(*made);
    auto* broker = dynamic_cast<rep_GraphicObjectBroker*>(server->FindBroker(guid_GraphicType));
    EXPECT_TRUE(broker->PopulateGraphicObject(entry, graphic));
    EXPECT_TRUE(IsPlaceholder(graphic));
}

TEST_F(RepGraphicBody, UniversesSwapTheirLastTwoTexts) {
    m_volumes.universe.m_universeId = typ_GUID("{00000000-0000-0000-0000-0000000000a1}");
    m_volumes.universe.m_text1 = "a";
    m_volumes.universe.m_text2 = "b";
    m_volumes.universe.m_text3 = "c";
    m_volumes.universe.m_text4 = "d";
    rep_BrokerServer server(20, 5, true);
    server.SetStore(std::make_unique<reptest::QuietDatastore>("", true));
    server.AddBroker(std::make_unique<rep_UniverseObjectBroker>(), guid_UniverseType);
    prs_Broker* broker = server.FindBroker(guid_UniverseType);
    // The broker gets the data from Volumes::GetUniverseData by the proxy's id. The texts a, b, c,
    // d arrive as a, b, d, c: the third and fourth change places between the data and the object.
    const auto universe = std::dynamic_pointer_cast<rep_UniverseObject>(
        broker->GetObject(prs_ObjectProxy(m_volumes.universe.m_universeId, broker)));
    ASSERT_TRUE(universe);
    EXPECT_EQ((std::vector<std::string>{universe->m_text1, universe->m_text2, universe->m_text3,
                                        universe->m_text4}),
              (std::vector<std::string>{"a", "b", "d", "c"}));
    // An id for which the repository has no data gives null, not an empty universe.
    EXPECT_FALSE(broker->GetObject(
        prs_ObjectProxy(typ_GUID("{00000000-0000-0000-0000-0000000000a2}"), broker)));
}

// A sheet to look at: the five built-in graphics, then a resource graphic in its own colours.
TEST_F(RepGraphicBody, DrawsTheBuiltInGraphicsAndAResourceGraphic) {
    // Less an inset of 16 on both sides, a cell of 160 leaves 128 pixels for the drawing.
    constexpr int kCell = 160;
    constexpr int kInset = 16;
    std::vector<std::unique_ptr<rep_GraphicObjectImpl>> graphics;
    for (const typ_GUID* id :
         {&guid_PlaceholderGraphic, &guid_CutLineGraphic, &guid_RectangleGraphic,
          &guid_WideInsetSquareGraphic, &guid_NarrowInsetSquareGraphic}) {
        Outcome outcome = Populate(id->GetString().c_str(), "", 0);
        ASSERT_TRUE(outcome.result);
        graphics.push_back(std::move(outcome.graphic));
    }
    Outcome resource = Populate(kWithTable, "clip.mrb", 1);
    ASSERT_TRUE(resource.result);
    // Added last, so it gets cell 5, where the pixel is sampled below.
    graphics.push_back(std::move(resource.graphic));

    auto device = gfx_CairoDevice::CreateImage(static_cast<int>(graphics.size()) * kCell, kCell);
    rta_rtGdiPlus target(device.get());
    target.SetFillColor({255, 255, 255, 255});
    target.Rectangle(
        doc_RectF{0, 0, static_cast<float>(graphics.size() * kCell), static_cast<float>(kCell)});
    // The program's colours for the built-ins: 8 a grey pen, 17 a pale fill.
    std::vector<typ_RGBA> stock(18, typ_RGBA{0, 0, 0, 255});
    stock[8] = {90, 90, 90, 255};
    stock[17] = {200, 220, 255, 255};
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        std::vector<typ_RGBA> own;
        if (const auto* table = graphics[i]->GetRasterData())
            for (std::uint32_t color : *table)
                own.push_back({static_cast<std::uint8_t>(color),
                               static_cast<std::uint8_t>(color >> 8),
                               static_cast<std::uint8_t>(color >> 16), 255});
        // The target is given a pointer, and own ends with this pass. The table is therefore set
        // again in each pass before anything is drawn, and taken away after the loop.
        target.SetColorTable(own.empty() ? &stock : &own);
        mat_Matrix2d place;
        // 128 pixels over 4096 units make 32 units to a pixel. The drawing's middle, 2048, is 64
        // pixels in, which puts it at x = 800 + 16 + 64 = 880 and y = 80 for cell 5.
        const double scale = (kCell - 2.0 * kInset) / 4096.0;
        place.SetScale(scale, scale);
        place.SetTranslation(static_cast<double>(i * kCell + kInset), kInset);
        rta_rtTransform placed(&target);
        placed.PushTransform(&place);
        gel_RenderVisitor renderer(placed);
        for (std::int32_t e = 0; e < graphics[i]->GetElementCount(); ++e)
            renderer.VisitElement(*graphics[i]->GetElement(e));
        // Taken off before place, to which the push was given a pointer, goes out of scope.
        placed.PopTransform();
    }
    target.SetColorTable(nullptr);
    // The resource graphic's fill is its own orange, in the middle of its cell.
    const gfx_Pixel fill = device->GetPixel(5 * kCell + kCell / 2, kCell / 2);
    // The sampled pixel is (880, 80), the middle of the triangle. Colour 1 of kTable is
    // 0x002080f0, and read from the lowest byte up it gives f0, 80 and 20.
    EXPECT_EQ(fill.r, 0xf0);
    EXPECT_EQ(fill.g, 0x80);
    EXPECT_EQ(fill.b, 0x20);
    EXPECT_TRUE(
        device->WritePng(std::string(QN_REPOSITORY_TEST_OUTPUT) + "/rep_builtin_graphics.png"));
}

} // namespace
