// The clipboard's object streams over real documents with the repository's graphics and the real
// text engine: round trips, the sharing of graphics, property kinds, the oldest layout, damaged
// and hostile data, and the choice of the format to paste.
#include "interchange/clp/format.h"

#include "interchange/clp/commands.h"
#include "interchange/clp/formatlist.h"

#include "document/doc/contenttext.h"
#include "document/doc/treehelpers.h"
#include "document/flt/graphicbrokers.h"
#include "document/tests/flt_testworld.h"
#include "repository/rep/graphic.h"
#include "repository/rep/text.h"
#include "text/pub/attributevalue.h"
#include "text/pub/publishingobject.h"
#include "text/pub/textengine.h"
#include "text/pub/textrange.h"

#include "core/aim/seam.h"
#include "core/prs/memorystore.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// At namespace scope the object is constructed before a fixture runs and lives until the program
// exits. Nothing below refers to it by name, so its construction is its whole use here.
const QN_ResourceDLL s_resourceDll;

using Bytes = std::vector<std::uint8_t>;

// Data offered under some format ids, as a drop or another program's clipboard offers it.
class MemoryData : public clp_DataObject {
public:
    // A format counts as offered when its id is a key, even if its bytes are empty. The paste
    // choice test relies on this and stores an empty vector under each id.
    bool IsAvailable(std::uint32_t format) override { return offered.contains(format); }
    // An id that was not offered gives no value, while an offered id with no bytes gives a value
    // holding an empty vector. Callers can tell the two apart.
    std::optional<Bytes> GetFileData(std::uint32_t format) override {
        const auto found = offered.find(format);
        return found == offered.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }
    std::map<std::uint32_t, Bytes> offered;
};

// Little-endian bytes written by hand, for the oldest layout and for damaged data.
struct ByteWriter {
    // Each writer returns the object itself, so a layout reads as one chain in stream order.
    // Taking bytes at the end of a chain on a temporary copies the vector before the temporary
    // goes away.
    ByteWriter& Byte(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // The low byte goes first and the casts keep eight bits each, so 5 becomes 05 00 and -2
    // becomes FE FF.
    ByteWriter& Short(std::int16_t value) {
        return Byte(static_cast<std::uint8_t>(value)).Byte(static_cast<std::uint8_t>(value >> 8));
    }
    // Shifts by 0, 8, 16 and 24 bits put the lowest byte first: 0x80000000 is written as 00 00 00
    // 80.
    ByteWriter& Long(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Writes 16 bytes: the first three fields as little-endian numbers of four, two and two bytes,
    // then the last eight bytes in their stored order. The casts to a signed short change only the
    // type, not the bits written.
    ByteWriter& Guid(const typ_GUID& id) {
        const GUID& g = id.GetGUID();
        Long(g.Data1)
            .Short(static_cast<std::int16_t>(g.Data2))
            .Short(static_cast<std::int16_t>(g.Data3));
        for (const auto byte : g.Data4)
            Byte(byte);
        return *this;
    }
    // A four-byte count comes before the characters and no terminator follows. The count is that
    // of the view, so a zero byte inside the text is counted and written like any other.
    ByteWriter& String(std::string_view text) {
        Long(static_cast<std::uint32_t>(text.size()));
        for (const char c : text)
            Byte(static_cast<std::uint8_t>(c));
        return *this;
    }
    // Adds the bytes without a length in front, so a layout that needs one must write it first, as
    // the graphic block in Fixture does.
    ByteWriter& Raw(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes bytes;
};

// The GUID is passed on to the constructor rather than fixed here, so one maker serves whichever
// type it is asked for.
template <class Object>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
        return std::make_unique<Object>(type, true);
    };
}

// Googletest builds a new fixture for each test, so the makers, the text engine registration and
// the three formats are set up anew every time. Tests that use the format list share it all the
// same, because that is one instance for the process.
class ClpFormat : public flt_test::NativeFileTest {
public:
    // Members are built before this body runs, so the class makers are already in place when the
    // text engine is registered. Teardown mirrors it: the destructor body unregisters the engine
    // before the members are destroyed.
    ClpFormat() { pub_RegisterTextEngine(); }
    ~ClpFormat() override { pub_UnregisterTextEngine(); }

    // The repository's own graphics and title texts.
    const aim_SeamGuard m_graphics{mre_SetClassMaker, mre_ObjectClass::GraphicObject,
                                   MakerOf<rep_GraphicObjectImpl>()};
    const aim_SeamGuard m_titles{mre_SetClassMaker, mre_ObjectClass::TextObject,
                                 MakerOf<rep_TextObjectImpl>()};

    // The layer proxy is an output: callers pass an empty one and then use it as the parent for
    // what they build. The returned pointer owns the document and must outlive the use of handles
    // into it.
    std::unique_ptr<doc_DocDocument> NewDocument(prs_ObjectProxy& layer) {
        return doc_test::MakeEmptyProject(NativeFilter(), layer);
    }

    // Makes a graphic but does not place it; callers hand the result to a site function for that.
    // The last argument of FillElement is 0, 10, 20 and so on, so the elements are not all filled
    // alike.
    prs_ObjectProxy AddGraphic(doc_DocDocument& document, int elements, bool table) {
        const auto graphic = document.CreateObject(guid_GraphicType);
        auto& object = static_cast<rep_GraphicObject&>(*graphic.GetObject());
        for (int i = 0; i < elements; ++i)
            doc_test::FillElement(*object.AddElement(), false, static_cast<float>(10 * i));
        if (table)
            object.SetRasterData(std::vector<std::uint32_t>{0xFF0000FFu, 0x8000FF00u});
        prs_SetStringByProxy(graphic, "graphicname", "shape");
        return graphic;
    }

    // A frame site whose story holds text, its first four characters bold.
    prs_ObjectProxy AddFrame(doc_DocDocument& document, const prs_ObjectProxy& layer,
                             prs_ObjectProxy& story, std::int16_t order, std::int32_t height) {
        const auto frame = document.CreateObject(guid_PubFrameType);
        const auto site = tpl_CreateSite(document, layer, frame, -1);
        prs_SetLongByProxy(site, "width", 30000);
        prs_SetLongByProxy(site, "height", height);
        // The story proxy goes in and out. It is empty for the first frame and refers to a story
        // after the link; passing it back with order 1, then 2, puts further frames on the same
        // story.
        doc_LinkTextFrame(document, nullptr, frame, story, false, order);
        // Comes after the size is set and the frame is linked. The story is dereferenced without a
        // check, so the link above must have filled it in.
        static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
        return site;
    }

    // The return type must be void because the ASSERT macros leave by a plain return. Such a
    // failure ends only this helper; the calling test carries on. The site's first child must be
    // its frame.
    static void SetStoryText(const prs_ObjectProxy& site, const std::u16string& text) {
        IPubContent& content = *doc_GetFrameContent(doc_GetFirstChild(site));
        pub_TextRange at;
        ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
        // The range used for the insertion is narrowed to the first four characters, so the text
        // must have at least four. In "Bold then plain" it covers "Bold", which leaves two
        // differently formatted runs in the story.
        at.SetStart(0);
        at.SetEnd(4);
        pub_AttributeValue bold;
        ASSERT_TRUE(bold.SetBold(pub_TriOn));
        ASSERT_EQ(content.SetAttribute(at, bold, state), pub_Ok);
    }

    // The handles are taken by value because the iterator works on a pointer to the vector. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value. Writing
    // no objects counts as success and gives no bytes.
    static Bytes Write(clp_Format& format, std::vector<prs_ObjectProxy> objects) {
        prs_MemoryStore stream;
        EXPECT_TRUE(format.WriteObjects(stream, prs_PersistentObjectIterator(&objects)));
        return stream.GetBuffer();
    }

    // Reads bytes into document under parent; answers whether the whole stream read.
    static bool Read(clp_Format& format, const Bytes& bytes, doc_DocDocument* document,
                     prs_PersistentObject* parent, prs_HandleList& made) {
        prs_MemoryStore stream;
        // An empty vector may have a null data pointer, so nothing is loaded for it and the format
        // reads from a store left as it was constructed.
        if (!bytes.empty()) {
            EXPECT_TRUE(stream.LoadBuffer(bytes.data(), bytes.size()));
        }
        // Handles are collected in the caller's list as objects are made, so after a failed read
        // the list still shows how far it came.
        prs_PersistentObjectIterator out(&made);
        return format.ReadObjects(stream, document, parent, out);
    }

    static prs_PersistentObject& Layer(const prs_ObjectProxy& layer) { return *layer.GetObject(); }

    // Tests write and read through the 15 and 12 formats. The 8 format is only read here, from
    // streams that Fixture or a ByteWriter puts together by hand.
    clp_Format_QN15 m_qn15;
    clp_Format_QN12 m_qn12;
    clp_Format_QN8 m_qn8;
};

// What a paste must keep of an object and its subtree, without object GUIDs (only graphics keep
// theirs): types, properties, graphic drawings and colour tables, and the rich text of stories.
std::string Describe(const prs_ObjectProxy& handle) {
    // A handle that does not resolve gives a fixed word instead of ending the test, so a lost
    // object shows up as a difference between two descriptions.
    const auto object = prs_Resolve(handle);
    if (!object)
        return "unresolved";
    std::string text = object->GetTypeID().GetString() + " {";
    for (auto it = object->GetPropertyGroup().GetIterator(); !it.IsDone(); it.Next()) {
        typ_String value;
        it.GetCurrent()->GetQuantity().ToString(value);
        // The type number is part of the text so that a value that comes back under another type,
        // such as a long 5 read as a short 5, still counts as a difference. Properties appear in
        // the group's own order, so a changed order counts too.
        text += it.GetCurrent()->GetName() + "=" +
                std::to_string(static_cast<int>(it.GetCurrent()->GetQuantity().GetType())) + ":" +
                value + ";";
    }
    text += "}";
    if (object->GetTypeID() == guid_GraphicType) {
        // Only the part from " elements " onward is kept. The marker has to be there: without it
        // find gives npos and substr throws.
        const std::string full = flt_test::Describe(*object);
        text += full.substr(full.find(" elements "));
    }
    if (object->GetTypeID() == guid_PubFrameType) {
        typ_String rich;
        if (IPubContent* content = doc_GetFrameContent(handle)) {
            EXPECT_EQ(doc_GetContentText(*content, rich, true), pub_Ok);
        }
        text += " story " + rich;
    }
    text += " [";
    // Recursion covers the whole subtree with children in their order, and the brackets keep
    // nesting visible, so a child that moved to another parent changes the text.
    for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
        text += Describe(it.GetCurrent()) + ", ";
    return text + "]";
}

// The builder runs once for each format on a new source document, so the two streams are never
// made from the same objects.
struct RoundTripCase {
    const char* name;
    // Builds the object to copy on the layer of a document.
    std::function<prs_ObjectProxy(ClpFormat&, doc_DocDocument&, const prs_ObjectProxy&)> build;
    bool readsAsItemFrom12; // the version 12 layout knows placements and items only
};

class ClpFormatRoundTrip : public ClpFormat {
public:
    static std::vector<RoundTripCase> Cases() {
        return {
            {"title item",
             [](ClpFormat&, doc_DocDocument& document, const prs_ObjectProxy& layer) {
                 const auto text = tpl_CreateNamedObject(document, "text");
                 prs_SetStringByProxy(text, "text", "Party at noon");
                 return tpl_CreateSite(document, layer, text, -1);
             },
             false},
            {"frame with two formats",
             [](ClpFormat& self, doc_DocDocument& document, const prs_ObjectProxy& layer) {
                 prs_ObjectProxy story;
                 // The frame has to be tall enough to show all of its text. A paste keeps only the
                 // text the site showed, while the comparison covers the whole story.
                 const auto site = self.AddFrame(document, layer, story, 0, 20000);
                 // The last two characters are beyond ASCII, and U+03A9 does not fit in one byte,
                 // so a stream that kept one byte for each character would fail the comparison.
                 SetStoryText(site, u"Bold then plain: \u03A9\u00E9");
                 return site;
             },
             false},
            {"graphic with a colour table",
             [](ClpFormat& self, doc_DocDocument& document, const prs_ObjectProxy& layer) {
                 return tpl_CreateSite(document, layer, self.AddGraphic(document, 2, true), -1);
             },
             false},
            {"group of two items",
             [](ClpFormat& self, doc_DocDocument& document, const prs_ObjectProxy& layer) {
                 const auto group = tpl_CreateObject(document, guid_PlacementType);
                 // The group is created without a parent, unlike the sites, so it has to be added
                 // to the layer by hand.
                 Layer(layer).AddChild(*group.GetObject());
                 const auto text = tpl_CreateNamedObject(document, "text");
                 prs_SetStringByProxy(text, "text", "Inside");
                 tpl_CreateSite(document, group, text, -1);
                 tpl_CreateSite(document, group, self.AddGraphic(document, 1, false), -1);
                 // Gives the group a property of its own, so the comparison also covers the
                 // placement's values and not just its children.
                 prs_SetLongByProxy(group, "xpos", 1234);
                 return group;
             },
             false},
            {"raster site",
             [](ClpFormat& self, doc_DocDocument& document, const prs_ObjectProxy& layer) {
                 return tpl_CreateRasterSite(document, layer, self.AddGraphic(document, 1, true),
                                             -1);
             },
             true},
        };
    }
};

TEST_F(ClpFormatRoundTrip, BothWritableStreamsBringTheObjectsIntoASecondDocument) {
    for (const auto& c : Cases()) {
        // The casts give the braced list one element type; pointers to two different derived
        // classes would not deduce a common one.
        for (clp_Format* format :
             {static_cast<clp_Format*>(&m_qn15), static_cast<clp_Format*>(&m_qn12)}) {
            SCOPED_TRACE(std::string(c.name) + " through " + format->GetName());
            prs_ObjectProxy sourceLayer;
            // The source document stays alive to the end of the pass because the copied objects
            // are described after the read, not before it.
            auto source = NewDocument(sourceLayer);
            const auto copied = c.build(*this, *source, sourceLayer);
            const Bytes bytes = Write(*format, {copied});
            ASSERT_FALSE(bytes.empty());

            prs_ObjectProxy targetLayer;
            auto target = NewDocument(targetLayer);
            prs_HandleList made;
            ASSERT_TRUE(Read(*format, bytes, target.get(), &Layer(targetLayer), made));
            ASSERT_EQ(made.size(), 1u);
            // The list of made objects must match the layer's children exactly, so the read
            // attached each top-level object and left nothing else on the layer.
            EXPECT_EQ(prs_GetChildHandles(targetLayer), made);
            std::string expected = Describe(copied);
            // A raster site read from the 12 stream becomes a plain item, so the sites themselves
            // cannot match. Only their contents are compared, and the checks below are skipped.
            if (format == &m_qn12 && c.readsAsItemFrom12) {
                const auto item = prs_Resolve(made[0]);
                ASSERT_EQ(item->GetTypeID(), guid_ItemType);
                expected = Describe(doc_GetFirstChild(copied));
                EXPECT_EQ(Describe(doc_GetFirstChild(made[0])), expected);
                continue;
            }
            EXPECT_EQ(Describe(made[0]), expected);
            // A graphic keeps its GUID; everything else gets a new one.
            const auto content = doc_GetFirstChild(made[0]);
            // This looks at the first child only. For the group that child is a site and not a
            // graphic, so a new GUID is expected there, as for titles and frames.
            const bool graphic =
                prs_Resolve(content) && prs_Resolve(content)->GetTypeID() == guid_GraphicType;
            EXPECT_EQ(content.GetGUID() == doc_GetFirstChild(copied).GetGUID(), graphic);
            EXPECT_NE(made[0].GetGUID(), copied.GetGUID());
        }
    }
}

TEST_F(ClpFormat, APastedFrameKeepsOnlyTheTextItsSiteShowed) {
    prs_ObjectProxy layer;
    auto source = NewDocument(layer);
    prs_ObjectProxy story;
    AddFrame(*source, layer, story, 0, 3000);
    // The copied frame is the middle one of three on a single story, with orders 0, 1 and 2, so
    // the paste has to part it from a neighbour on either side.
    const auto second = AddFrame(*source, layer, story, 1, 3000);
    AddFrame(*source, layer, story, 2, 3000);
    std::u16string text;
    // Each round adds six characters, such as "worda ", which makes 240 in all. The changing
    // letter tells neighbouring words apart; it starts again at a after 26 words.
    for (int i = 0; i < 40; ++i)
        text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    SetStoryText(second, text);
    typ_String shown;
    IPubContent& content = *doc_GetFrameContent(doc_GetFirstChild(second));
    // The expected text comes from the source's own layout of this site, so the test does not
    // depend on how many words fit into the frame.
    ASSERT_EQ(doc_GetRangeText(content, *doc_GetFramePresentation(doc_GetFirstChild(second)),
                               second, shown, false),
              pub_Ok);
    ASSERT_FALSE(shown.empty());
    // Makes sure the frame really cuts the story: fewer than 120 of the 240 characters may show.
    // If all of it were visible, a paste of the whole story would pass as well.
    ASSERT_LT(shown.size(), text.size() / 2);

    for (clp_Format* format :
         {static_cast<clp_Format*>(&m_qn15), static_cast<clp_Format*>(&m_qn12)}) {
        SCOPED_TRACE(format->GetName());
        prs_ObjectProxy targetLayer;
        auto target = NewDocument(targetLayer);
        prs_HandleList made;
        ASSERT_TRUE(
            Read(*format, Write(*format, {second}), target.get(), &Layer(targetLayer), made));
        ASSERT_EQ(made.size(), 1u);
        const auto frame = doc_GetFirstChild(made[0]);
        IPubContent* pasted = doc_GetFrameContent(frame);
        ASSERT_NE(pasted, nullptr);
        typ_String copied;
        ASSERT_EQ(doc_GetContentText(*pasted, copied, false), pub_Ok);
        EXPECT_EQ(copied, shown);
        // A story of its own, the first in the target's container.
        EXPECT_EQ(prs_GetChildHandles(target->GetPublishingContainer()).size(), 1u);
        // The source story links three frames. The pasted one must link only its own, with no
        // trace of the two that were not copied.
        EXPECT_EQ(doc_GetFramePublishingObject(frame)->GetLinks().GetCount(), 1);
    }
}

TEST_F(ClpFormat, NoObjectsGiveAnEmptyStreamWhoseReadingFailsAtTheHeader) {
    prs_ObjectProxy layer;
    auto document = NewDocument(layer);
    // The GUID belongs to no object in the document, so the handle has a broker but nothing to
    // resolve to.
    const prs_ObjectProxy gone(typ_GUID("11111111-2222-3333-4444-555555555555"), layer.GetBroker());
    // Writing nothing succeeds, as Write itself checks, and leaves zero bytes rather than a header
    // with a count of zero. Reading that result back therefore fails.
    EXPECT_TRUE(Write(m_qn15, {}).empty());
    EXPECT_TRUE(Write(m_qn15, {gone}).empty()); // handles that do not resolve are skipped
    for (clp_Format* format : {static_cast<clp_Format*>(&m_qn15), static_cast<clp_Format*>(&m_qn12),
                               static_cast<clp_Format*>(&m_qn8)}) {
        SCOPED_TRACE(format->GetName());
        prs_HandleList made;
        EXPECT_FALSE(Read(*format, {}, document.get(), &Layer(layer), made));
        EXPECT_TRUE(made.empty());
    }
    prs_HandleList made;
    EXPECT_FALSE(Read(m_qn15, {}, nullptr, nullptr, made)); // the header is read without a document
}

TEST_F(ClpFormat, TwoItemsSharingAGraphicNeverDrawItTwice) {
    prs_ObjectProxy sourceLayer;
    auto source = NewDocument(sourceLayer);
    const auto graphic = AddGraphic(*source, 1, false);
    const auto first = tpl_CreateSite(*source, sourceLayer, graphic, -1);
    const auto second = tpl_CreateSite(*source, sourceLayer, graphic, -1);
    // Both items are written in one stream, so the single graphic is met twice when it is read.
    const Bytes bytes = Write(m_qn15, {first, second});

    struct Case {
        const char* name;
        int placedElements; // the target's own graphic of that GUID; -1: the target has none
        int expected;
    };
    // The copied graphic has one element. If the target already has three elements under that
    // GUID, the count must stay 3, so the stream's drawing is not added. If the target has none,
    // the result must be 1; drawing it again for the second item would give 2.
    constexpr Case kCases[] = {
        {"the graphic is placed in the target", 3, 3},
        {"the target has no such graphic", -1, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        prs_ObjectProxy layer;
        auto target = NewDocument(layer);
        if (c.placedElements >= 0) {
            // The target's graphic is created with the source's GUID on purpose, so that the paste
            // meets an object it already has.
            const auto own = tpl_CreateObjectWithId(*target, guid_GraphicType, graphic.GetGUID());
            auto& object = static_cast<rep_GraphicObject&>(*own.GetObject());
            for (int i = 0; i < c.placedElements; ++i)
                doc_test::FillElement(*object.AddElement(), true, 0);
            tpl_CreateSite(*target, layer, own, -1);
        }
        prs_HandleList made;
        ASSERT_TRUE(Read(m_qn15, bytes, target.get(), &Layer(layer), made));
        ASSERT_EQ(made.size(), 2u);
        for (const auto& item : made) {
            const auto pasted = prs_Resolve(doc_GetFirstChild(item));
            ASSERT_NE(pasted, nullptr);
            EXPECT_EQ(static_cast<rep_GraphicObject&>(*pasted).GetElementCount(), c.expected);
        }
    }
}

TEST_F(ClpFormat, PropertyKindsKeepTheirValuesAndUnstorableOnesComeBackInvalid) {
    struct Case {
        const char* name;
        xtp_Quantity value;
        xtp_QuantityType readType;
    };
    // The values are chosen to show losses: negative numbers for the sign, 0xFFFFFFFF and
    // 4000000000 for the top bit, and a string byte above 127. The last two kinds cannot be stored
    // and are expected back as Invalid.
    const Case kCases[] = {
        {"float", xtp_Quantity(2.5f), xtp_QuantityType::Float},
        {"long", xtp_Quantity(std::int32_t{-70000}), xtp_QuantityType::Long},
        {"short", xtp_Quantity(std::int16_t{-2}), xtp_QuantityType::Short},
        {"int", xtp_Quantity::MakeInt(7), xtp_QuantityType::Int},
        {"bool", xtp_Quantity(true), xtp_QuantityType::Bool},
        {"string", xtp_Quantity("caf\xE9"), xtp_QuantityType::String},
        {"colour list", xtp_Quantity(std::vector<std::uint32_t>{1u, 0xFFFFFFFFu}),
         xtp_QuantityType::ColorList},
        {"colour", xtp_Quantity::MakeRGBA(0x80402010u), xtp_QuantityType::RGBA},
        {"unsigned longs", xtp_Quantity(typ_ULongList{3u, 4000000000u}),
         xtp_QuantityType::ULongList},
        {"double", xtp_Quantity::MakeDouble(1.25), xtp_QuantityType::Invalid},
        {"unknown", xtp_Quantity::MakeUnknown(), xtp_QuantityType::Invalid},
    };
    prs_PersistentObject written(guid_ItemType, false);
    for (const auto& c : kCases)
        prs_PutQuantity(written, c.name, c.value);
    prs_MemoryStore stream;
    ASSERT_TRUE(m_qn15.WritePropertyGroup(stream, written));
    prs_PersistentObject read(guid_ItemType, false);
    prs_PutQuantity(read, "double", xtp_Quantity(std::int32_t{5})); // replaced by the stored one
    ASSERT_TRUE(m_qn15.ReadPropertyGroup(stream, read));
    // The read must use up the stream exactly. A kind whose value is read with the wrong size
    // would leave bytes over or run short.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        xtp_Quantity value;
        // A kind that cannot be stored is still present under its name, with an Invalid value. It
        // is not skipped, which is why the earlier "double" of 5 does not survive.
        ASSERT_TRUE(read.GetQuantity(c.name, value));
        EXPECT_EQ(value.GetType(), c.readType);
        if (c.readType != xtp_QuantityType::Invalid) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(ClpFormat, APropertyGroupHasTheByteLayoutOtherProgramsRead) {
    prs_PersistentObject object(guid_ItemType, false);
    prs_PutQuantity(object, "a", xtp_Quantity(std::int16_t{5}));
    prs_PutQuantity(object, "d", xtp_Quantity::MakeDouble(2.0));
    prs_MemoryStore stream;
    ASSERT_TRUE(m_qn15.WritePropertyGroup(stream, object));
    // After a two-byte count, each property is its name, a four-byte kind and its value. The short
    // has kind 5 and happens to hold 5, written in two bytes. The double is stored as kind 9 with
    // no value after it, so 2.0 is lost. That makes 22 bytes in all.
    const Bytes expected =
        ByteWriter().Short(2).String("a").Long(5).Short(5).String("d").Long(9).bytes;
    EXPECT_EQ(stream.GetBuffer(), expected);
}

TEST_F(ClpFormat, AStringReadsUpToItsFirstZeroByte) {
    // The view is given its length of 5 because a plain literal would stop at the zero byte. The
    // closing short is not part of the group; it is there to show where the reader stopped.
    const Bytes bytes = ByteWriter()
                            .Short(1)
                            .String("text")
                            .Long(8)
                            .String(std::string_view("ab\0cd", 5))
                            .Short(0)
                            .bytes;
    prs_MemoryStore stream;
    ASSERT_TRUE(stream.LoadBuffer(bytes.data(), bytes.size()));
    prs_PersistentObject object(guid_ItemType, false);
    ASSERT_TRUE(m_qn15.ReadPropertyGroup(stream, object));
    typ_String text;
    ASSERT_TRUE(prs_GetString(object, "text", text));
    EXPECT_EQ(text, "ab");
    // The stream has 25 bytes and the read must end at 23. A reader that stopped at the zero byte
    // would stand three bytes earlier and take "\0cd" for whatever comes next.
    EXPECT_EQ(stream.GetReadPosition(), bytes.size() - 2); // the whole length was consumed
}

// The oldest layout written by hand: a placement holding a title item, then a graphic item.
class ClpFormatOldest : public ClpFormat {
protected:
    // The GUID is passed as text because this layout stores it as a string, and callers choose how
    // it is spelled. The drawing is described into m_drawing during the call, since the source
    // document is gone once it returns.
    Bytes Fixture(std::string_view idText) {
        prs_ObjectProxy layer;
        auto source = NewDocument(layer);
        const auto graphic = AddGraphic(*source, 2, false);
        // The graphic goes into a store of its own first, because its length has to be written
        // ahead of its bytes.
        prs_MemoryStore block;
        flt_QN6WriteGraphicObjectVisitor writer(block);
        static_cast<rep_GraphicObject&>(*graphic.GetObject()).Accept(writer);
        m_drawing = flt_test::Describe(*graphic.GetObject());
        m_drawing = m_drawing.substr(m_drawing.find(" elements "));
        ByteWriter w;
        w.Long(2);                                           // two top-level records
        // A leading 1 marks a placement and 0 an item. A placement gives its property group first,
        // then its child count and children. An item gives its content first, where a second byte
        // of 1 means a title and 0 a graphic, and its own group last.
        w.Byte(1).Short(1).String("xpos").Long(4).Long(500); // a placement and its group
        w.Long(1);                                           // with one child:
        w.Byte(0).Byte(1).Short(1).String("text").Long(8).String("Old"); // an item's title
        w.Short(1).String("ypos").Long(4).Long(9);                       // and the item's group
        w.Byte(0).Byte(0).String(idText);                                // an item with a graphic
        w.Short(1).String("graphicname").Long(8).String("old shape");
        w.Long(static_cast<std::uint32_t>(block.GetLength())).Raw(block.GetBuffer());
        w.Short(0); // the item's empty group
        return w.bytes;
    }
    std::string m_drawing;
};

TEST_F(ClpFormatOldest, ItsPlacementsTitlesAndGraphicsAreRead) {
    const typ_GUID id("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    // The GUID text must be understood both with and without braces, and lead to the same graphic.
    for (const std::string& text : {id.GetString(), id.GetBracedString()}) {
        SCOPED_TRACE(text);
        prs_ObjectProxy layer;
        auto target = NewDocument(layer);
        prs_HandleList made;
        ASSERT_TRUE(Read(m_qn8, Fixture(text), target.get(), &Layer(layer), made));
        ASSERT_EQ(made.size(), 2u);
        const auto placement = prs_Resolve(made[0]);
        EXPECT_EQ(placement->GetTypeID(), guid_PlacementType);
        std::int32_t x = 0;
        EXPECT_TRUE(prs_GetLong(*placement, "xpos", x));
        EXPECT_EQ(x, 500);
        const auto item = prs_GetChildAt(made[0], 0);
        const auto title = prs_Resolve(doc_GetFirstChild(item));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetTypeID(), guid_TextType);
        typ_String words;
        EXPECT_TRUE(prs_GetString(*title, "text", words));
        EXPECT_EQ(words, "Old");
        const auto graphic = doc_GetFirstChild(made[1]);
        EXPECT_EQ(graphic.GetGUID(), id);
        const std::string full = flt_test::Describe(*prs_Resolve(graphic));
        // This relies on the Fixture call in the read above, which set m_drawing for this round.
        EXPECT_EQ(full.substr(full.find(" elements ")), m_drawing);
        EXPECT_EQ(prs_GetChildHandles(layer), made);
    }
}

TEST_F(ClpFormatOldest, ContainsTypeFindsOnlyTopLevelTypes) {
    const typ_GUID id("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    prs_ObjectProxy sourceLayer;
    auto source = NewDocument(sourceLayer);
    const auto group = tpl_CreateObject(*source, guid_PlacementType);
    Layer(sourceLayer).AddChild(*group.GetObject());
    tpl_CreateSite(*source, group, AddGraphic(*source, 1, false), -1);
    MemoryData data;
    // Each stream is stored under its own format's id, so every format finds its own data in the
    // one object.
    data.offered[m_qn15.GetFormatId()] = Write(m_qn15, {group});
    data.offered[m_qn12.GetFormatId()] = Write(m_qn12, {group});
    data.offered[m_qn8.GetFormatId()] = Fixture(id.GetString());
    MemoryData nothing;

    struct Case {
        clp_Format* format;
        const typ_GUID* type;
        bool expected;
    };
    // The copied group holds an item with a graphic, so for 15 and 12 only the placement is at the
    // top. The hand-written stream has a placement and an item at the top, so both are found,
    // while its title lies deeper and is not.
    const Case kCases[] = {
        {&m_qn15, &guid_PlacementType, true}, {&m_qn15, &guid_ItemType, false},
        {&m_qn12, &guid_PlacementType, true}, {&m_qn12, &guid_GraphicType, false},
        {&m_qn8, &guid_PlacementType, true},  {&m_qn8, &guid_ItemType, true},
        {&m_qn8, &guid_TextType, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.format->GetName() + " " + c.type->GetString());
        EXPECT_EQ(c.format->ContainsType(*c.type, source.get(), &data), c.expected);
        EXPECT_FALSE(c.format->ContainsType(*c.type, source.get(), &nothing));
    }
    // The 12 format needs a document to answer, so a null one gives false even though the
    // placement is in the data.
    EXPECT_FALSE(m_qn12.ContainsType(guid_PlacementType, nullptr, &data));
    EXPECT_TRUE(m_qn15.ContainsType(guid_PlacementType, nullptr, &data)); // the header suffices
}

// Damaged and hostile data: every cut of each stream, and counts and lengths far beyond the
// bytes present. Each read fails without throwing; what was made stays in the document.
TEST_F(ClpFormatOldest, EveryCutOfEachStreamFailsCleanly) {
    const typ_GUID id("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    prs_ObjectProxy sourceLayer;
    auto source = NewDocument(sourceLayer);
    const auto group = tpl_CreateObject(*source, guid_PlacementType);
    Layer(sourceLayer).AddChild(*group.GetObject());
    tpl_CreateSite(*source, group, AddGraphic(*source, 1, true), -1);
    prs_ObjectProxy story;
    SetStoryText(AddFrame(*source, sourceLayer, story, 0, 20000), u"cut \u03A9");
    // One property per object keeps the streams short; every field kind is still there.
    const std::vector<prs_ObjectProxy> all = prs_GetChildHandles(sourceLayer);
    // A work list visits every object below the layer, so the trimming reaches the contents and
    // stories' frames as well as the sites.
    std::vector<prs_ObjectProxy> pending = all;
    while (!pending.empty()) {
        const auto object = prs_Resolve(pending.back());
        pending.pop_back();
        // The names are collected first because removing a property while iterating would change
        // the group under the iterator. The loop starts at 1 and so keeps the first property.
        std::vector<typ_String> names;
        for (auto it = object->GetPropertyGroup().GetIterator(); !it.IsDone(); it.Next())
            names.push_back(it.GetCurrent()->GetName());
        for (std::size_t i = 1; i < names.size(); ++i)
            object->GetPropertyGroup().RemoveProperty(names[i]);
        for (const auto& child : prs_GetChildHandles(object->GetProxy()))
            pending.push_back(child);
    }
    const std::pair<clp_Format*, Bytes> kStreams[] = {
        {&m_qn15, Write(m_qn15, all)},
        {&m_qn12, Write(m_qn12, all)},
        {&m_qn8, Fixture(id.GetString())},
    };
    for (const auto& [format, bytes] : kStreams) {
        SCOPED_TRACE(format->GetName());
        prs_ObjectProxy layer;
        auto target = NewDocument(layer);
        prs_HandleList whole;
        // The uncut stream has to read completely. Otherwise the failures below would show nothing
        // about the cuts.
        ASSERT_TRUE(Read(*format, bytes, target.get(), &Layer(layer), whole));
        // Each prefix is read, from no bytes up to one byte short of the whole. The work grows
        // with the square of the length: 1,000 bytes mean 1,000 reads of about 500 bytes on
        // average.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            // Every cut gets a new document on the same template, so objects left by one failed
            // read cannot affect the next.
            const auto scratch = doc_CreateDocument(target->GetTemplate());
            ASSERT_NE(scratch, nullptr);
            prs_HandleList made;
            EXPECT_FALSE(Read(*format, Bytes(bytes.begin(), bytes.begin() + size), scratch.get(),
                              nullptr, made))
                << size;
        }
    }
}

TEST_F(ClpFormat, HostileCountsAndLengthsEndTheReadCleanly) {
    // Builds a chain in which each level promises one child. The stream ends after the last level,
    // so the read fails even without a limit on depth; only the depth check shows that the limit
    // worked. At 10,000 levels the 15 form takes 38 bytes a level and the 12 form 7.
    const auto nested = [](std::size_t levels, bool version15) {
        ByteWriter w;
        if (version15)
            w.Long(1).Guid(guid_PlacementType);
        w.Long(1);
        for (std::size_t i = 0; i < levels; ++i) {
            if (version15)
                w.Guid(typ_GUID()).Guid(guid_PlacementType).Short(0).Long(1);
            else
                w.Byte(1).Short(0).Long(1);
        }
        return w.bytes;
    };
    struct Case {
        const char* name;
        clp_Format* format;
        Bytes bytes;
        std::size_t made; // top-level objects made before the read stopped
        bool deep = false;
    };
    // The counts lie on both sides of the sign boundary: 0x80000000 is negative as a signed 32-bit
    // number, 0x7FFFFFFF is the largest positive one. The expected number is 1 where an object's
    // type was already read before the bad value, as with a huge child count, and 0 where the read
    // stops earlier.
    const Case kCases[] = {
        {"2^31 types", &m_qn15, ByteWriter().Long(0x80000000u).bytes, 0},
        {"2^31 objects", &m_qn15, ByteWriter().Long(0).Long(0x80000000u).bytes, 0},
        {"2^31 children", &m_qn15,
         ByteWriter()
             .Long(0)
             .Long(1)
             .Guid(typ_GUID())
             .Guid(guid_PlacementType)
             .Short(0)
             .Long(0x80000000u)
             .bytes,
         1},
        {"a 4 GB string", &m_qn15,
         ByteWriter()
             .Long(0)
             .Long(1)
             .Guid(typ_GUID())
             .Guid(guid_ItemType)
             .Short(1)
             .Long(0xFFFFFFFFu)
             .bytes,
         1},
        {"a 4 GB graphic", &m_qn15,
         ByteWriter()
             .Long(0)
             .Long(1)
             .Guid(typ_GUID())
             .Guid(guid_GraphicType)
             .Short(0)
             .Long(0xFFFFFFFFu)
             .bytes,
         1},
        {"a type the document cannot hold", &m_qn15,
         ByteWriter()
             .Long(0)
             .Long(1)
             .Guid(typ_GUID())
             .Guid(typ_GUID("12345678-0000-0000-0000-000000000001"))
             .Short(0)
             .Long(0)
             .bytes,
         0},
        {"10,000 levels", &m_qn15, nested(10000, true), 1, true},
        {"2^31 trees", &m_qn12, ByteWriter().Long(0x80000000u).bytes, 0},
        {"2^31 children of a placement", &m_qn12,
         ByteWriter().Long(1).Byte(1).Short(0).Long(0x7FFFFFFFu).bytes, 1},
        {"a 4 GB frame text", &m_qn12,
         ByteWriter().Long(1).Byte(0).Long(1).Short(0).Short(0).Long(0xFFFFFFFFu).bytes, 1},
        {"10,000 levels of placements", &m_qn12, nested(10000, false), 1, true},
        {"a 4 GB GUID text", &m_qn8, ByteWriter().Long(1).Byte(0).Byte(0).Long(0xFFFFFFF0u).bytes,
         1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        prs_ObjectProxy layer;
        auto target = NewDocument(layer);
        prs_HandleList made;
        EXPECT_FALSE(Read(*c.format, c.bytes, target.get(), &Layer(layer), made));
        EXPECT_EQ(made.size(), c.made);
        // Nesting stops at its limit: the deepest object made is kClpMaxNesting levels down.
        if (c.deep) {
            int depth = 0;
            // Each level has a single child, so following first children passes through the whole
            // chain, with the top object counted as level 1. If nothing was made, the walk starts
            // from an empty proxy and the depth stays 0.
            for (auto handle = made.empty() ? prs_ObjectProxy() : made[0]; prs_Resolve(handle);
                 handle = doc_GetFirstChild(handle))
                ++depth;
            EXPECT_EQ(depth, kClpMaxNesting);
        }
    }
}

TEST_F(ClpFormat, FormatIdsAreOnePerNameForTheProcess) {
    const std::uint32_t first = clp_RegisterClipboardFormat("Test Format One");
    const std::uint32_t second = clp_RegisterClipboardFormat("Test Format Two");
    // Windows gives registered formats ids from 0xC000 to 0xFFFF, so they cannot collide with the
    // predefined ones. The id 7 further down lies below that range and has no registered name.
    EXPECT_GE(first, 0xC000u);
    EXPECT_NE(first, second);
    EXPECT_EQ(clp_RegisterClipboardFormat("Test Format One"), first);
    EXPECT_EQ(clp_GetClipboardFormatName(second), "Test Format Two");
    EXPECT_EQ(clp_GetClipboardFormatName(7), "");
    // A second instance of the format gets the same id, because the id belongs to the name and not
    // to the object.
    EXPECT_EQ(m_qn15.GetFormatId(), clp_Format_QN15().GetFormatId());
    // The expected name has a lower-case c in its third group although the GUID is given as 4C73.
    // The spelling matters because the format list compares names exactly.
    EXPECT_EQ(clp_MakeUniverseFormatName(typ_GUID("78A414FD-89E7-4C73-BAF0-C64D639CB82A")),
              "Quillan 15 Object (78A414FD-89E7-4c73-BAF0-C64D639CB82A)");
}

TEST_F(ClpFormat, TheListKeepsOneFormatPerNameInRegistrationOrder) {
    clp_RegisterClipboardFormats();
    clp_RegisterClipboardFormats(); // a second registration adds nothing
    clp_FormatList& list = clp_FormatList::Instance();
    // The list is shared by the whole process and may already hold formats added by another test,
    // so the checks use a lower bound and this saved count instead of a fixed number.
    const std::int32_t count = list.GetCount();
    ASSERT_GE(count, 4);
    EXPECT_FALSE(list.AddFormat(nullptr));
    // A new object of a known format is refused by its name, and the count below confirms that
    // nothing was added.
    EXPECT_FALSE(list.AddFormat(std::make_unique<clp_Format_QN12>()));
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(list.GetAt(1), list.FindByName(kClpQN12FormatName));
    EXPECT_EQ(list.GetAt(-1), nullptr);
    EXPECT_EQ(list.GetAt(count), nullptr);
    EXPECT_EQ(list.FindByName("quillan 12 object"), nullptr); // names compare exactly
}

TEST_F(ClpFormat, PasteTakesTheCurrentUniverseOrTheNeutralOneAndNothingElse) {
    clp_RegisterClipboardFormats();
    clp_FormatList& list = clp_FormatList::Instance();
    const typ_GUID universe("78A414FD-89E7-4C73-BAF0-C64D639CB82A");
    const typ_String universeName = clp_MakeUniverseFormatName(universe);
    // The result is ignored because the list outlives the test: on a repeated run in the same
    // process the name is already there and the addition is refused, which suits the test equally
    // well.
    list.AddFormat(std::make_unique<clp_Format_QN15Universe>(universe));
    const typ_String neutralName = list.GetNeutralFormatName();
    // Saved so that the end of the test can put it back; the current name belongs to the shared
    // list.
    const typ_String current = list.GetCurrentFormatName();
    const std::uint32_t x = list.FindByName(universeName)->GetFormatId();
    const std::uint32_t neutral = list.FindByName(neutralName)->GetFormatId();
    const std::uint32_t v15 = m_qn15.GetFormatId();
    const std::uint32_t v12 = m_qn12.GetFormatId();

    struct Case {
        const char* name;
        typ_String currentName;
        std::vector<std::uint32_t> offered;
        const typ_String* expected; // null: no format
    };
    // The cases hold pointers to these strings, so they must stay alive for as long as the table
    // is used.
    const typ_String plain(kClpQN15FormatName);
    const typ_String v12Name(kClpQN12FormatName);
    // With a universe current, the plain 15 and the 12 format are passed over even when nothing
    // else is offered, and the universe's own format wins over the neutral one. With the plain 15
    // name current, the 12 format is taken although 15 is offered too, because it was registered
    // earlier.
    const Case kCases[] = {
        {"only the plain 15 format", universeName, {v15}, nullptr},
        {"only the 12 format", universeName, {v12}, nullptr},
        {"the universe's format", universeName, {v15, x}, &universeName},
        {"the null universe's format", universeName, {v12, neutral}, &neutralName},
        {"both universe formats", universeName, {neutral, x}, &universeName},
        {"a plain current format takes the first registered", plain, {v15, v12}, &v12Name},
        {"nothing offered", plain, {}, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        list.SetCurrentFormatName(c.currentName);
        MemoryData data;
        // Only the ids matter for the choice, so the data behind them is left empty. The map sorts
        // the ids, so the order in a case's list has no effect.
        for (const auto id : c.offered)
            data.offered[id] = {};
        const clp_Format* found = clp_FindPasteFormat(&data);
        if (!c.expected)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_TRUE(found && found->GetName() == *c.expected);
    }
    list.SetCurrentFormatName(current);
    // Without a data object the system clipboard answers, and none is installed here.
    EXPECT_EQ(clp_GetSystemClipboard(), nullptr);
    EXPECT_FALSE(m_qn15.IsAvailable(nullptr));
}

} // namespace
