// The stored form of project files: the bytes of an object stream and of both graphic data
// blocks, reading files of older versions into today's defaults (fewer values, other kinds,
// surplus values, the oldest root, no publishing container), and linked graphics read from the
// repository or its placeholder.

#include "document/flt/graphicbrokers.h"
#include "document/flt/nativeserver.h"
#include "document/flt/serializer.h"
#include "document/tests/flt_testworld.h"

#include "core/flt/structuredstorage.h"
#include "core/prs/memorystore.h"
#include "platform/storage/compoundfile.h"
#include "resources/resourcedll.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using ::testing::ElementsAreArray;

namespace {

// Checks the stored form of projects byte by byte, with helpers that encode an object on their own
// so the result can be compared with what Save wrote. The usual path is to build a project, take
// ids and expected bytes while the objects are alive, save and drop the document, and then read
// the raw stream by object id. Tests for old or damaged files also replace a stream in the closed
// file and open the project again. The document has to be dropped first, because ReadStream and
// WriteStream open the same file themselves.
const QN_ResourceDLL s_resourceDll;

using Bytes = std::vector<std::uint8_t>;
using flt_test::NativeFileTest;

// Writes the lowest byte first and keeps only the given number of bytes: 0x1234 with size 2
// becomes 34 12, and anything above the size is cut off.
void PutLE(Bytes& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Gives 16 bytes: the first three fields are numbers and go low byte first, while the last eight
// are a plain byte array and keep their order.
Bytes GuidBytes(const typ_GUID& id) {
    const GUID& g = id.GetGUID();
    Bytes out;
    PutLE(out, g.Data1, 4);
    PutLE(out, g.Data2, 2);
    PutLE(out, g.Data3, 2);
    out.insert(out.end(), g.Data4, g.Data4 + 8);
    return out;
}

// A quantity as the compound-file store encodes it, written out independently of the store.
Bytes EncodeQuantity(const xtp_Quantity& q) {
    Bytes out;
    // Every value starts with its kind in four bytes, which is how a reader knows how many bytes
    // follow and can step over a value it does not want.
    PutLE(out, static_cast<std::uint32_t>(q.GetType()), 4);
    switch (q.GetType()) {
    case xtp_QuantityType::Float: {
        float v = 0;
        q.GetFloat(v);
        // Stores the bit pattern of the float, not its value turned into an integer: 1.0f becomes
        // 00 00 80 3F.
        PutLE(out, std::bit_cast<std::uint32_t>(v), 4);
        break;
    }
    case xtp_QuantityType::Short: {
        std::int16_t v = 0;
        q.GetShort(v);
        PutLE(out, static_cast<std::uint16_t>(v), 2);
        break;
    }
    case xtp_QuantityType::Bool: {
        bool v = false;
        q.GetBool(v);
        out.push_back(v ? 1 : 0);
        break;
    }
    case xtp_QuantityType::String: {
        typ_String v;
        q.GetString(v);
        // A string is its length in four bytes and then its characters, without a closing zero:
        // "x" gives 01 00 00 00 78 after the kind.
        PutLE(out, v.size(), 4);
        out.insert(out.end(), v.begin(), v.end());
        break;
    }
    case xtp_QuantityType::RGBA: {
        std::uint32_t v = 0;
        q.GetRGBA(v);
        PutLE(out, v, 4);
        break;
    }
    case xtp_QuantityType::ColorList: {
        std::vector<std::uint32_t> v;
        q.GetColorList(v);
        // Both list kinds are a four-byte count followed by four bytes for each entry, so an empty
        // list is just a zero count.
        PutLE(out, v.size(), 4);
        for (const auto color : v)
            PutLE(out, color, 4);
        break;
    }
    case xtp_QuantityType::ULongList: {
        typ_ULongList v;
        q.GetULongList(v);
        PutLE(out, v.size(), 4);
        for (const auto value : v)
            PutLE(out, value, 4);
        break;
    }
    // All other kinds are written as a 32-bit long, so the test objects must hold only kinds that
    // GetLong can deliver.
    default: {
        std::int32_t v = 0;
        q.GetLong(v);
        PutLE(out, static_cast<std::uint32_t>(v), 4);
        break;
    }
    }
    return out;
}

// Encodes one relation list as a 16-bit count and then 32 bytes per entry, the object's id
// followed by its type id. The type comes from the handle's broker, so every handle in the list
// needs one. The iterator is taken by value, and the caller's own position does not move.
Bytes EncodeList(prs_PersistentObjectIterator it) {
    Bytes out;
    PutLE(out, static_cast<std::uint16_t>(it.GetCount()), 2);
    for (; !it.IsDone(); it.Next()) {
        const auto guid = GuidBytes(it.GetCurrent().GetGUID());
        const auto type = GuidBytes(it.GetCurrent().GetBroker()->GetTypeID());
        out.insert(out.end(), guid.begin(), guid.end());
        out.insert(out.end(), type.begin(), type.end());
    }
    return out;
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// Fetches an object's stream straight from the compound file, past the filter and its brokers. It
// returns a value, so it cannot use ASSERT; a failure is recorded with EXPECT and gives an empty
// result.
Bytes ReadStream(const typ_String& path, const typ_GUID& id) {
    auto file = storage_File::Open(path, storage_Access::Read);
    EXPECT_TRUE(file.object);
    if (!file.object)
        return {};
    auto stream =
        file.object->OpenStream(flt_StructuredStorage::GetStreamName(id), storage_Access::Read);
    EXPECT_TRUE(stream.object) << id.GetString();
    if (!stream.object)
        return {};
    Bytes bytes(stream.object->GetSize());
    std::size_t read = 0;
    EXPECT_EQ(stream.object->Read(bytes.data(), bytes.size(), read), storage_Status::Ok);
    return bytes;
}

// Replaces an object's stream in a project file that nobody has open. A failing ASSERT ends only
// this function and not the test that called it.
void WriteStream(const typ_String& path, const typ_GUID& id, const Bytes& bytes) {
    auto file = storage_File::Open(path, storage_Access::ReadWrite);
    ASSERT_TRUE(file.object);
    {
        // The inner block releases the stream before the file is committed.
        auto stream = file.object->CreateStream(flt_StructuredStorage::GetStreamName(id));
        ASSERT_TRUE(stream.object);
        ASSERT_FALSE(storage_Failed(stream.object->Write(bytes.data(), bytes.size())));
    }
    ASSERT_FALSE(storage_Failed(file.object->Commit()));
}

// The stream an object would have: GUIDs, count, values of its group in order, lists.
Bytes ExpectedStream(prs_PersistentObject& object) {
    // The two GUIDs and the count take 16 + 16 + 2 = 34 bytes, so the count stands at offset 32
    // and the values begin at 34. Call this while the document is alive, because it reads the live
    // object.
    Bytes out = GuidBytes(object.GetID());
    Append(out, GuidBytes(object.GetTypeID()));
    const auto it = object.GetPropertyGroup().GetIterator();
    PutLE(out, it.GetCount(), 2);
    for (auto p = object.GetPropertyGroup().GetIterator(); !p.IsDone(); p.Next())
        Append(out, EncodeQuantity(p.GetCurrent()->GetQuantity()));
    Append(out, EncodeList(object.GetChildren()));
    Append(out, EncodeList(object.GetParents()));
    Append(out, EncodeList(object.GetLinks()));
    return out;
}

// Uses the real element writer on a memory store. Comparisons built on it check where the element
// records stand in the stream, not how a single element is encoded.
Bytes ElementRecord(gel_GraphicElement& element) {
    prs_MemoryStore store;
    gel_visWriter writer(store);
    writer.VisitElement(element);
    return store.GetBuffer();
}

// Adds saving with release of the file, and opening with a choice between embedded and linked
// graphics.
class FltObjectStream : public NativeFileTest {
protected:
    // Saves the project and drops it, so that the file is closed.
    void SaveAndDrop(std::unique_ptr<doc_DocDocument>& document, const typ_String& path) {
        // A failed save ends this helper early and leaves the caller's document in place; after a
        // successful one the caller's pointer is empty.
        ASSERT_TRUE(NativeFilter().Save(path, *document));
        document.reset();
    }
    std::unique_ptr<doc_DocDocument> Open(const typ_String& path, bool linked = false) {
        return NativeFilter().Open(path, kFltModeWrite, nullptr, linked);
    }
};

// Resolves the parent and picks the child at a zero-based position. The parent has to resolve and
// the position has to exist.
prs_ObjectProxy ChildAt(const prs_ObjectProxy& parent, std::int16_t index) {
    auto children = parent.GetObject()->GetChildren();
    children.MoveTo(index);
    return children.GetCurrent();
}

// The first face's first layer and its n-th site.
prs_ObjectProxy FirstLayer(doc_DocDocument& document) {
    const auto canvas = ChildAt(document.GetSettingsObject(), 0);
    return ChildAt(ChildAt(canvas, 0), 0);
}

} // namespace

// Compares two whole streams with independently encoded ones: a layer that has parents, a link and
// a changed value, and a page that is related to nothing.
TEST_F(FltObjectStream, WritesGuidsCountValuesInNameOrderAndTheThreeLists) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 1);
    const auto layer = FirstLayer(*document);
    const auto face = layer.GetObject()->GetParents().GetCurrent();
    // A second layer on the same face gives the first one something to link to, so its link list
    // is not empty in the stream.
    const auto other = tpl_Templates::AddLayer(*document, face);
    ASSERT_TRUE(layer.GetObject()->InsertLink(*other.GetObject(), 0));
    const auto lonely = document->CreateObject(guid_PageType);
    prs_SetLongByProxy(layer, pk_subtype, 5);
    // The expected bytes and the ids are taken now, because the save below drops the document and
    // its objects with it.
    const Bytes expectedLayer = ExpectedStream(*layer.GetObject());
    const Bytes expectedLonely = ExpectedStream(*lonely.GetObject());
    const typ_GUID layerId = layer.GetGUID();
    const typ_GUID lonelyId = lonely.GetGUID();
    const typ_String path = PathOf("stream.qn");
    SaveAndDrop(document, path);

    const Bytes stored = ReadStream(path, layerId);
    EXPECT_THAT(stored, ElementsAreArray(expectedLayer));
    // The layer's count is that of its seven defaults.
    ASSERT_GE(stored.size(), 34u);
    EXPECT_EQ(stored[32], 7);
    EXPECT_EQ(stored[33], 0);
    // An object without relations ends with three zero counts.
    const Bytes lonelyStored = ReadStream(path, lonelyId);
    EXPECT_THAT(lonelyStored, ElementsAreArray(expectedLonely));
    ASSERT_GE(lonelyStored.size(), 6u);
    // Children, parents and links each have a 16-bit count, so three empty lists make up the last
    // 3 x 2 = 6 bytes.
    EXPECT_THAT(Bytes(lonelyStored.end() - 6, lonelyStored.end()), ElementsAreArray(Bytes(6, 0)));
}

TEST_F(FltObjectStream, GraphicDataBlockHasTheShortFormWithoutTableAndTheExtendedFormWithOne) {
    struct Case {
        const char* name;
        bool table;
    };
    constexpr Case kCases[] = {{"no table", false}, {"table", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto document = NativeFilter().CreateDefault();
        const auto handle = document->CreateObject(guid_GraphicType);
        auto& graphic = static_cast<rep_GraphicObject&>(*handle.GetObject());
        // The two elements are filled differently, so records that are swapped or written twice
        // would not match.
        flt_test::FillElement(*graphic.AddElement(), false, 0);
        flt_test::FillElement(*graphic.AddElement(), true, 5);
        const std::vector<std::uint32_t> colors = {0x11223344u, 0xAABBCCDDu, 0x01020304u};
        if (c.table)
            graphic.SetRasterData(colors);
        Bytes expected = ExpectedStream(graphic);
        // The graphic data follows directly after the object's ordinary stream and starts with
        // this byte in both forms.
        expected.push_back(101);
        if (c.table) {
            // The extended form has 0xFFFF where the short form has its element count, and that is
            // how the two can be told apart.
            PutLE(expected, 0xFFFF, 2);
            Append(expected, GuidBytes(typ_GUID("12345678-9012-3456-7890-123456789012")));
            PutLE(expected, 2, 2);
            // The length covers the colour count and the colours themselves: with three colours it
            // is 4 + 4 x 3 = 16 bytes.
            PutLE(expected, 4 + 4 * colors.size(), 4);
            PutLE(expected, colors.size(), 4);
            for (const auto color : colors)
                PutLE(expected, color, 4);
        } else {
            PutLE(expected, 2, 2);
        }
        // Collects the records in the order in which Accept visits the elements, which is the
        // order expected in the file.
        struct Records : rep_GraphicObjectVisitor {
            void VisitGraphicElement(gel_GraphicElement& element) override {
                Append(bytes, ElementRecord(element));
            }
            Bytes bytes;
        } records;
        graphic.Accept(records);
        Append(expected, records.bytes);

        const typ_GUID id = handle.GetGUID();
        const typ_String path = PathOf(c.table ? "table.qn" : "plain.qn");
        ASSERT_TRUE(NativeFilter().Save(path, *document));
        document.reset();
        EXPECT_THAT(ReadStream(path, id), ElementsAreArray(expected));
    }
}

TEST_F(FltObjectStream, GraphicDataBlockReadsBackAndRejectsAnOversizedTable) {
    auto document = NativeFilter().CreateDefault();
    const auto handle = document->CreateObject(guid_GraphicType);
    auto& graphic = static_cast<rep_GraphicObject&>(*handle.GetObject());
    flt_test::FillElement(*graphic.AddElement(), true, 1);
    graphic.SetRasterData(std::vector<std::uint32_t>{7, 8});
    const std::string before = flt_test::Describe(graphic);
    const typ_GUID id = handle.GetGUID();
    const typ_String path = PathOf("graphic.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    // Goes through a new proxy with the same id and broker, not through the handle that already
    // holds the object.
    EXPECT_EQ(flt_test::Describe(*prs_Resolve(prs_ObjectProxy(id, handle.GetBroker()))), before);

    // A table length beyond any colour table reads as no object, without allocating it.
    document.reset();
    Bytes stream = ReadStream(path, id);
    // The block's first byte together with the mark of the extended form makes a pattern that can
    // be searched for, so the test need not work out how long the values and lists before it are.
    const Bytes tag = {101, 0xFF, 0xFF};
    const auto at = std::search(stream.begin(), stream.end(), tag.begin(), tag.end());
    ASSERT_NE(at, stream.end());
    // From the start of the block, 3 bytes of pattern, a 16-byte GUID and a two-byte number come
    // before the table length, so it begins 21 bytes further on.
    const std::size_t lengthAt = static_cast<std::size_t>(at - stream.begin()) + 3 + 16 + 2;
    // Changes the highest byte of the length. With two colours it was 4 + 4 x 2 = 12, and it now
    // reads 0x7F00000C, more than two thousand million bytes.
    stream[lengthAt + 3] = 0x7F;
    WriteStream(path, id, stream);
    // Uses a server of its own, without a document, so the broker's answer for the damaged object
    // can be checked directly.
    flt_QN6DocBrokerServer server(false);
    ASSERT_TRUE(server.OpenStore(path, kFltModeRead));
    EXPECT_EQ(server.FindBroker(guid_GraphicType)->GetObject(prs_ObjectProxy(id, nullptr)),
              nullptr);
}

TEST_F(FltObjectStream, OldRasterSiteWith27ValuesReadsTheRestAtTheirDefaults) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 0);
    const auto layer = FirstLayer(*document);
    const auto raster = tpl_CreateRasterSite(*document, layer, prs_ObjectProxy(), -1);
    const typ_GUID id = raster.GetGUID();
    const typ_String path = PathOf("old.qn");
    auto& site = *raster.GetObject();

    // The stream of an old file: every value but the four newer ones, each changed.
    Bytes old = GuidBytes(id);
    Append(old, GuidBytes(guid_RasterPlacementType));
    // The count says 27 although the object has 31 properties today, so the reader must stop after
    // 27 values and go on with the lists.
    PutLE(old, 27, 2);
    std::map<std::string, xtp_Quantity> written;
    for (auto it = site.GetPropertyGroup().GetIterator(); !it.IsDone(); it.Next()) {
        const auto& name = it.GetCurrent()->GetName();
        // These four are left out by name, and the others keep the order in which the property
        // group lists them.
        if (name == pk_universe || name == pk_copyrightRequired || name == pk_importedGraphic ||
            name == pk_calendarobjecttype)
            continue;
        xtp_Quantity value = it.GetCurrent()->GetQuantity();
        // Each value is replaced by one of its own kind, so nothing has to be converted on
        // reading. Kinds without a case here become a string.
        switch (value.GetType()) {
        case xtp_QuantityType::Short:
            value = xtp_Quantity(std::int16_t{11});
            break;
        case xtp_QuantityType::Long:
            value = xtp_Quantity(std::int32_t{1234});
            break;
        case xtp_QuantityType::Bool:
            value = xtp_Quantity(true);
            break;
        case xtp_QuantityType::Float:
            value = xtp_Quantity(2.5f);
            break;
        default:
            value = xtp_Quantity("x");
            break;
        }
        written[name] = value;
        Append(old, EncodeQuantity(value));
    }
    // Fails at once if the set of properties changes; otherwise the stored count would no longer
    // fit the values that follow it.
    ASSERT_EQ(written.size(), 27u);
    // The real lists are used so that the site keeps its place under the layer and can be reached
    // again after reopening.
    Append(old, EncodeList(site.GetChildren()));
    Append(old, EncodeList(site.GetParents()));
    Append(old, EncodeList(site.GetLinks()));
    xtp_Quantity universe;
    // The default is taken from the live object before the document is dropped, to be compared
    // with what the reader leaves in place.
    site.GetQuantity(pk_universe, universe);
    SaveAndDrop(document, path);
    WriteStream(path, id, old);

    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    const auto read = prs_Resolve(ChildAt(FirstLayer(*reopened), 0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetID(), id);
    for (const auto& [name, value] : written) {
        xtp_Quantity got;
        read->GetQuantity(name, got);
        EXPECT_TRUE(got == value) << name;
    }
    xtp_Quantity got;
    read->GetQuantity(pk_universe, got);
    EXPECT_TRUE(got == universe);
    // Starts at -1, and the flag below at true, so a getter that leaves its argument alone cannot
    // pass for the right default.
    std::int16_t calendar = -1;
    prs_GetShort(*read, pk_calendarobjecttype, calendar);
    EXPECT_EQ(calendar, 0);
    bool imported = true;
    prs_GetBool(*read, pk_importedGraphic, imported);
    EXPECT_FALSE(imported);
}

TEST_F(FltObjectStream, ReaderDropsSurplusValuesAndConvertsOrRefusesOtherKinds) {
    // A layer (seven values) stored with "locked" as a short, "name" as a long, two surplus
    // values and then its lists.
    prs_MemoryStore store;
    auto layer = mre_DocumentObject().CreateObject(guid_LayerType);
    // Nine values are announced for an object with seven properties, so the last two have nowhere
    // to go and must be read past.
    store.WriteShort(9);
    store.WriteQuantity(xtp_Quantity(false));            // deleteable
    store.WriteQuantity(xtp_Quantity(std::int16_t{1}));  // locked: converted to true
    store.WriteQuantity(xtp_Quantity(std::int32_t{42})); // name: refused, stays "layer"
    store.WriteQuantity(xtp_Quantity(false));            // printable
    store.WriteQuantity(xtp_Quantity(70000.0f));         // subtype: float to long
    store.WriteQuantity(xtp_Quantity(false));            // unlockable
    store.WriteQuantity(xtp_Quantity(false));            // visible
    store.WriteQuantity(xtp_Quantity("surplus"));
    store.WriteQuantity(xtp_Quantity(std::int32_t{5}));
    store.WriteShort(0x1234); // what follows the values: must not have been read

    flt_PersistentObjectSerializer serializer(&store);
    ASSERT_TRUE(serializer.ReadProperties(*layer));
    bool flag = false;
    // The short 1 was converted to true. The layer's other stored flags are all false, so this
    // cannot be a value from a neighbouring position.
    EXPECT_TRUE(prs_GetBool(*layer, pk_locked, flag) && flag);
    EXPECT_TRUE(prs_GetBool(*layer, pk_visible, flag) && !flag);
    typ_String name;
    EXPECT_TRUE(prs_GetString(*layer, pk_name, name));
    EXPECT_EQ(name, "layer");
    std::int32_t subtype = 0;
    EXPECT_TRUE(prs_GetLong(*layer, pk_subtype, subtype));
    EXPECT_EQ(subtype, 70000);
    std::int16_t next = 0;
    // Finding the marker next shows that the reader consumed exactly the nine values. Stopping
    // after seven would leave the surplus string here, and the lists of a real file would be
    // misread.
    EXPECT_TRUE(store.ReadShort(next));
    EXPECT_EQ(next, 0x1234);

    // Fewer values than properties: the rest keep their defaults; a negative count fails.
    prs_MemoryStore shortStore;
    auto fresh = mre_DocumentObject().CreateObject(guid_LayerType);
    // Only the first value is given and set to false. "visible" comes later in the order and keeps
    // its default of true.
    shortStore.WriteShort(1);
    shortStore.WriteQuantity(xtp_Quantity(false));
    ASSERT_TRUE(flt_PersistentObjectSerializer(&shortStore).ReadProperties(*fresh));
    EXPECT_TRUE(prs_GetBool(*fresh, pk_deleteable, flag) && !flag);
    EXPECT_TRUE(prs_GetBool(*fresh, pk_visible, flag) && flag);
    prs_MemoryStore negative;
    negative.WriteShort(-3);
    EXPECT_FALSE(flt_PersistentObjectSerializer(&negative).ReadProperties(*fresh));
}

TEST_F(FltObjectStream, RootStoredOnlyAsTheOldestKindOpens) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 1);
    const typ_String path = PathOf("oldroot.qn");
    SaveAndDrop(document, path);
    // The root is stored under the stream name of the current root id, and that name stays the
    // same while the content is changed.
    Bytes root = ReadStream(path, guid_RootObjectId);
    ASSERT_GE(root.size(), 32u);
    const Bytes oldest = GuidBytes(guid_RootObjectId2);
    // The first 16 bytes are the object's own id and the next 16 its type. Both are set to the
    // oldest root's GUID, since the two are the same for a root object.
    std::copy(oldest.begin(), oldest.end(), root.begin());
    std::copy(oldest.begin(), oldest.end(), root.begin() + 16);
    WriteStream(path, guid_RootObjectId, root);

    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetRootObject().GetGUID(), guid_RootObjectId2);
    // The root's lists were not changed, so the whole way down to the first layer must still
    // resolve under the older root.
    EXPECT_TRUE(FirstLayer(*reopened).GetBroker());
}

TEST_F(FltObjectStream, OpeningAFileWithoutPublishingContainerCreatesOneThatIsSaved) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 1);
    auto container = tpl_GetRootChild(*document, tpl_RootChildKind::PublishingContainer);
    // Takes the container out of the root's children before deleting it, so the saved root does
    // not refer to an object without a stream.
    document->GetRootObject().GetObject()->RemoveChild(container);
    document->DeleteObject(container);
    const typ_String path = PathOf("nocontainer.qn");
    SaveAndDrop(document, path);

    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    const auto created = reopened->GetPublishingContainer();
    // The container is missing from the file, so this one was made during opening; a broker shows
    // that it is a usable object.
    ASSERT_TRUE(created.GetBroker());
    std::int32_t subtype = 0;
    EXPECT_TRUE(prs_GetLongByProxy(created, pk_subtype, subtype));
    EXPECT_EQ(subtype, 102);
    SaveAndDrop(reopened, path);
    auto again = Open(path);
    ASSERT_TRUE(again);
    // The same id after a save and another open means that the container was stored. One that was
    // made anew at every opening would have a new id each time.
    EXPECT_EQ(again->GetPublishingContainer().GetGUID(), created.GetGUID());
}

// Reads the summary of a saved file without opening it as a document. A project with linked
// graphics counts as a template, one with embedded graphics as a user document.
TEST_F(FltObjectStream, DocInfoTellsTemplatesFromUserDocuments) {
    struct Case {
        const char* name;
        const typ_GUID& creation;
        bool isTemplate;
    };
    const Case kCases[] = {{"embedded", guid_EmbeddedGraphicsTemplate, false},
                           {"linked", guid_LinkedGraphicsTemplate, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto document = flt_test::MakeProject(NativeFilter(), 1, 0, c.creation);
        const typ_String path = PathOf(c.name);
        SaveAndDrop(document, path);
        flt_DocInfo info;
        ASSERT_TRUE(NativeFilter().GetDocInfo(path, info));
        EXPECT_EQ(info.isTemplate, c.isTemplate);
        EXPECT_EQ(info.templateId, guid_SimpleDocType.GetString());
        EXPECT_EQ(info.templateData, 7);
    }
    flt_DocInfo info;
    // A missing file is answered with false, not with an exception.
    EXPECT_FALSE(NativeFilter().GetDocInfo(PathOf("missing.qn"), info));
}

TEST_F(FltObjectStream, LinkedGraphicReadsTheCatalogueCopyOrACopyOfThePlaceholder) {
    flt_test::TestRepository repository(Resources());
    // The placeholder stands in for graphics the catalogue does not know. The pointer is kept to
    // check at the end that the shared object was not changed.
    const auto placeholder = repository.Add(guid_PlaceholderGraphic, "Placeholder");
    const typ_GUID catalogued("0a0b0c0d-1111-2222-3333-444455556666");
    repository.Add(catalogued, "From the catalogue");

    auto document = flt_test::MakeProject(NativeFilter(), 1, 0, guid_LinkedGraphicsTemplate);
    const auto layer = FirstLayer(*document);
    std::vector<typ_GUID> ids;
    for (const bool inCatalogue : {true, false}) {
        // The first graphic has an id that the repository knows, the second one that it does not,
        // so the two take different ways when they are read.
        const auto graphic = document->CreateObjectWithId(
            guid_GraphicType,
            inCatalogue ? catalogued : typ_GUID("99998888-1111-2222-3333-444455556666"));
        // The position belongs to the project and must survive. The name belongs to the catalogue,
        // so the stored one must be replaced on reading.
        prs_SetLongByProxy(graphic, pk_xpos, 77);
        prs_SetStringByProxy(graphic, pk_graphicname, "stored name");
        // The sites are added in this order, so site 0 leads to the catalogued graphic and site 1
        // to the unknown one.
        tpl_CreateSite(*document, layer, graphic, -1);
        ids.push_back(graphic.GetGUID());
    }
    const typ_String path = PathOf("linked.qn");
    SaveAndDrop(document, path);

    auto reopened = Open(path, true);
    ASSERT_TRUE(reopened);
    const auto site = [&](std::int16_t index) { return ChildAt(FirstLayer(*reopened), index); };
    const char* const kNames[] = {"From the catalogue", "Placeholder"};
    for (std::int16_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(kNames[i]);
        const auto graphic = prs_Resolve(ChildAt(site(i), 0));
        ASSERT_TRUE(graphic);
        // Whichever source the content comes from, the object must carry the id stored in the
        // project, or references to it would no longer fit.
        EXPECT_EQ(graphic->GetID(), ids[static_cast<std::size_t>(i)]);
        typ_String name;
        prs_GetString(*graphic, pk_graphicname, name);
        EXPECT_EQ(name, kNames[i]);
        std::int32_t x = 0;
        prs_GetLong(*graphic, pk_xpos, x);
        EXPECT_EQ(x, 77);
        // No element was added to either graphic in the project, so this one can only have come
        // from the repository.
        EXPECT_EQ(static_cast<rep_GraphicObject&>(*graphic).GetElementCount(), 1);
    }
    // The catalogue's placeholder is shared: it keeps its own GUID.
    EXPECT_EQ(placeholder->GetID(), guid_PlaceholderGraphic);
    EXPECT_TRUE(prs_Resolve(repository.LocateObject("", guid_PlaceholderGraphic.GetString())));
}

TEST_F(FltObjectStream, LinkedGraphicWithoutCatalogueOrPlaceholderDoesNotResolve) {
    // The repository stays empty: it has neither the graphic nor a placeholder to put in its
    // place.
    flt_test::TestRepository repository(Resources());
    auto document = flt_test::MakeProject(NativeFilter(), 1, 0, guid_LinkedGraphicsTemplate);
    const auto graphic = document->CreateObject(guid_GraphicType);
    tpl_CreateSite(*document, FirstLayer(*document), graphic, -1);
    const typ_String path = PathOf("lost.qn");
    SaveAndDrop(document, path);

    auto reopened = Open(path, true);
    // One graphic that cannot be found does not stop the project from opening. The site is still
    // there, and only the graphic below it fails to resolve.
    ASSERT_TRUE(reopened);
    const auto site = ChildAt(FirstLayer(*reopened), 0);
    EXPECT_FALSE(prs_Resolve(ChildAt(site, 0)));
}
