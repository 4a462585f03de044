/*
 * Drives the structured storage from both ends: brokers write objects through it into a compound
 * file in a temporary folder, and the tests then compare raw bytes, values read back, or the code,
 * text and location of the thrown exception. Writing goes through BeginTransaction, WriteObject
 * and then EndTransaction or RevertTransaction, and WriteObject calls back into a broker that
 * fills the object's stream value by value. StoreBroker under StoreServer covers whole objects and
 * commits, while ScriptBroker lets a test choose the exact body of one stream. Values carry no
 * names in the stream, so reads have to follow the order of the writes.
 */
#include "core/flt/structuredstorage.h"
#include "testdata/filecontents.h"
#include "testdata/tempfolder.h"
#include "platform/storage/compoundfile.h"

#include "testdata/olefile.h"

#include <gtest/gtest.h>

#include <map>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "core/dia/capturelog.h"
#include "core/tests/prs_testdoubles.h"
#include "core/typ/variant.h"

namespace fs = std::filesystem;
using namespace prs_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

using testdata::FileBytes;

// Gives the 16 bytes in which a GUID stands in a stream: the three leading fields low byte first,
// the last eight bytes in their own order. 8cdb4951-4772-11d2-a9e0-00104b369074 becomes 51 49 db
// 8c, 72 47, d2 11, a9 e0 00 10 4b 36 90 74. The shifts make the result independent of the
// machine's byte order.
Bytes GuidBytes(const typ_GUID& id) {
    const GUID& g = id.GetGUID();
    Bytes bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(g.Data1 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        bytes.push_back(static_cast<std::uint8_t>(g.Data2 >> (8 * i)));
    for (int i = 0; i < 2; ++i)
        bytes.push_back(static_cast<std::uint8_t>(g.Data3 >> (8 * i)));
    bytes.insert(bytes.end(), g.Data4, g.Data4 + 8);
    return bytes;
}

// The cast is unchecked. It holds because StoreServer's constructor installs an
// flt_StructuredStorage, so pass only servers that were set up that way.
flt_StructuredStorage& StoreOf(const prs_BrokerServer& server) {
    return static_cast<flt_StructuredStorage&>(*server.GetStore());
}

// Writes and reads an object as the document brokers do: object GUID, type GUID, the property
// values without names, then the child, parent and link lists.
class StoreBroker : public prs_Broker {
public:
    explicit StoreBroker(TestFactory& factory) : prs_Broker(kBrokerId), m_factory(factory) {}

    // Runs while the store has this object's stream open for writing. The order here is the layout
    // that HookMaterializeObject expects, so a change to one needs the same change in the other.
    // The three lists are joined by &&, so a list that reports false stops the ones after it and
    // becomes the result.
    bool HookDematerializeObject(prs_PersistentObject& object) override {
        auto& store = StoreOf(*GetServer());
        const Bytes id = GuidBytes(object.GetID());
        const Bytes type = GuidBytes(object.GetTypeID());
        store.WriteBinary(id.data(), id.size());
        store.WriteBinary(type.data(), type.size());
        auto it = object.GetPropertyGroup().GetIterator();
        // The property count takes two bytes in the stream, hence the narrowing to 16 bits.
        store.WriteShort(static_cast<std::int16_t>(it.GetCount()));
        for (it.First(); !it.IsDone(); it.Next())
            store.WriteQuantity(it.GetCurrent()->GetQuantity());
        return store.WriteObjectList(object.GetChildren()) &&
               store.WriteObjectList(object.GetParents()) &&
               store.WriteObjectList(object.GetLinks());
    }
    // Reads back what HookDematerializeObject wrote. The 32 leading bytes must match the requested
    // GUID and this broker's own type, so a page broker refuses an item's stream, and a stream
    // shared by a similar GUID is not taken for the wanted object. Both cases answer null before
    // an object is created.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override {
        auto& store = StoreOf(*GetServer());
        Bytes stored(16);
        Bytes type(16);
        store.ReadBinary(stored.data(), stored.size());
        store.ReadBinary(type.data(), type.size());
        if (stored != GuidBytes(id) || type != GuidBytes(GetTypeID()))
            return nullptr;
        // The object has to exist before its values are read, because the stream holds no property
        // names: they come from the new object's property group, and the values are matched to
        // them by position.
        auto object = CreateObjectWithID(id);
        std::int16_t count = 0;
        // Moves past the two count bytes so that the first quantity starts at the right place.
        store.ReadShort(count);
        auto& group = object->GetPropertyGroup();
        // The names are collected first so that no iterator is walking the group while SetQuantity
        // changes it.
        std::vector<typ_String> names;
        for (auto it = group.GetIterator(); !it.IsDone(); it.Next())
            names.push_back(it.GetCurrent()->GetName());
        for (const auto& name : names) {
            xtp_Quantity value;
            store.ReadQuantity(value);
            group.SetQuantity(name, value);
        }
        // The iterators are copies, but they refer to the object's own lists, so ReadObjectList
        // fills the object through them. Children, parents and links come in the order in which
        // they were written.
        auto children = object->GetChildren();
        auto parents = object->GetParents();
        auto links = object->GetLinks();
        store.ReadObjectList(children, this);
        store.ReadObjectList(parents, this);
        store.ReadObjectList(links, this);
        return object;
    }
    prs_SchemaProxy GetSchema() override { return prs_SchemaProxy(kSchemaId, &m_factory); }
    void DeleteFromStore(const typ_GUID& id) override {
        StoreOf(*GetServer()).DeleteObject(id.GetString());
    }
    // An update writes the whole object again, the same way as a first write, instead of changing
    // single values inside the stream.
    bool UpdateToStore(prs_PersistentObject& object) override {
        return DematerializeObject(object);
    }

private:
    TestFactory& m_factory;
};

// A broker server over a compound-file store, as the native server is; new object GUIDs are
// drawn again while their stream name is in use in the file.
class StoreServer : public prs_BrokerServer {
public:
    // The store has to be in place before a broker does any work, since the brokers reach it
    // through StoreOf. One broker serves each of the two types, and FindBroker picks between them
    // by type GUID.
    explicit StoreServer(TestFactory& factory) : prs_BrokerServer(100000, 5, false) {
        SetStore(std::make_unique<flt_StructuredStorage>());
        AddBroker(std::make_unique<StoreBroker>(factory), kPageType);
        AddBroker(std::make_unique<StoreBroker>(factory), kItemType);
    }
    bool Create(const typ_String& path) override {
        SetOpen(StoreOf(*this).Create(path));
        return IsOpen();
    }
    // Opens an existing project for reading. When OpenDocument throws instead of answering false,
    // SetOpen is not reached and the open state stays as it was.
    bool Open(const typ_String& path) {
        SetOpen(StoreOf(*this).OpenDocument(path, kFltModeRead));
        return IsOpen();
    }
    void Close() override {
        SetOpen(false);
        StoreOf(*this).Close();
    }
    void AddToolServerBroker(typ_GUID) override {}
    // Asking the objects known to the server is not enough: a stream name keeps only part of the
    // GUID, so a GUID nobody uses can still map to a stream that exists. Without the second test a
    // new object could be given a name that WriteObject then refuses.
    bool IsObjectIDTaken(const typ_GUID& id) const override {
        return prs_BrokerServer::IsObjectIDTaken(id) || StoreOf(*this).HasObjectStream(id);
    }
};

// Runs given functions inside the store's WriteObject and ReadObject of one object.
class ScriptBroker : public prs_Broker {
public:
    // Keeps references to the factory and the store, so both have to outlive the broker.
    ScriptBroker(TestFactory& factory, flt_StructuredStorage& store)
        : prs_Broker(kBrokerId), m_factory(factory), m_store(store) {}
    bool HookDematerializeObject(prs_PersistentObject&) override { return write(m_store); }
    // The object returned is a bare one with the requested GUID. What counts is what the read
    // script saw; a non-null result lets ReadObject report success.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override {
        read(m_store);
        return std::make_shared<prs_PersistentObject>(id, kPageType, false);
    }
    prs_SchemaProxy GetSchema() override { return prs_SchemaProxy(kSchemaId, &m_factory); }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return false; }

    // Set the matching function before WriteObject or ReadObject reaches the broker, since calling
    // an empty std::function throws std::bad_function_call.
    std::function<bool(flt_StructuredStorage&)> write;
    std::function<void(flt_StructuredStorage&)> read;

private:
    TestFactory& m_factory;
    flt_StructuredStorage& m_store;
};

// Each test gets a fresh folder, server and script broker. The path is only chosen here; a test
// creates the file itself, through Create or by writing it directly.
class FltStructuredStorage : public ::testing::Test {
protected:
    void SetUp() override { m_path = (m_folder / "project.qnp").string(); }
    // The access test and the logger belong to the whole process, not to the fixture. Left in
    // place, a test's replacement would go on acting in the tests that run after it.
    void TearDown() override {
        storage_SetAccessTest(nullptr);
        dia_DiagnosticLogger::Instance().Reset();
    }

    // The bytes of the object's stream in the file on disk.
    Bytes StreamBytes(const typ_GUID& id) const {
        // Opens the file separately from the store, so it sees only what has been committed. The
        // result is empty when the file cannot be opened, when there is no such stream and when
        // the stream has no bytes; tests that expect a deleted stream rely on the second case.
        auto file = storage_File::Open(m_path, storage_Access::Read);
        if (!file.object)
            return {};
        auto stream =
            file.object->OpenStream(flt_StructuredStorage::GetStreamName(id), storage_Access::Read);
        if (!stream.object)
            return {};
        Bytes bytes(stream.object->GetSize());
        std::size_t read = 0;
        EXPECT_EQ(stream.object->Read(bytes.data(), bytes.size(), read), storage_Status::Ok);
        return bytes;
    }
    // Writes one object of the given GUID whose body the script writes, and commits.
    void WriteScripted(const typ_GUID& id, std::function<bool(flt_StructuredStorage&)> script) {
        // A complete transaction around one object. The script has to be in place before
        // WriteObject, which calls it through the broker.
        flt_StructuredStorage& store = StoreOf(m_server);
        store.BeginTransaction();
        prs_PersistentObject object(id, kPageType, false);
        m_script.write = std::move(script);
        ASSERT_TRUE(store.WriteObject(object, m_script));
        store.EndTransaction();
    }
    // Needs no transaction around it. Each call starts at the beginning of the stream, so several
    // scripts can read the same bytes in different ways.
    void ReadScripted(const typ_GUID& id, std::function<void(flt_StructuredStorage&)> script) {
        m_script.read = std::move(script);
        EXPECT_TRUE(StoreOf(m_server).ReadObject(id.GetString(), m_script));
    }

    // Declaration order matters from here on: m_folder is initialised from m_temp, m_server takes
    // m_factory, and m_script takes the store inside m_server. Destruction runs the other way, so
    // the server is gone before the temporary folder object.
    testdata::TempFolder m_temp;
    const fs::path m_folder = m_temp.Path();
    typ_String m_path;
    TestFactory m_factory;
    StoreServer m_server{m_factory};
    ScriptBroker m_script{m_factory, StoreOf(m_server)};
};

const typ_GUID kRoot("11111111-1111-1111-1111-000000000006");
// Its first 25 digits end in 00104, which leaves b369074 without influence on the stream name. The
// collision test builds its second GUID from that.
const typ_GUID kObject("8cdb4951-4772-11d2-a9e0-00104b369074");

} // namespace

// The first two cases differ only in their last digit and share a name, and upper-case digits give
// the same name as lower-case ones. These names locate objects in existing files, so a changed
// result would make stored objects unreachable.
TEST(FltStreamName, TakesTheFirst25HexadecimalDigits) {
    struct Case {
        const char* guid;
        const char16_t* name;
    };
    constexpr Case kCases[] = {
        {"11111111-1111-1111-1111-000000000001", u"h41h41h41h41h41h41041000"},
        {"11111111-1111-1111-1111-000000000006", u"h41h41h41h41h41h41041000"},
        {"00000000-0000-0000-0000-000000000000", u"000000000000000000000000"},
        {"8cdb4951-4772-11d2-a9e0-00104b369074", u"rP8lib755xs7i71uG200e440"},
        {"8CDB4951-4772-11D2-A9E0-00104B369074", u"rP8lib755xs7i71uG200e440"},
        // The last seven digits take no part.
        {"8cdb4951-4772-11d2-a9e0-00104fffffff", u"rP8lib755xs7i71uG200e440"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.guid);
        EXPECT_EQ(flt_StructuredStorage::GetStreamName(c.guid), c.name);
        // The text form and the typ_GUID form must agree, as callers hold GUIDs in either shape.
        EXPECT_EQ(flt_StructuredStorage::GetStreamName(typ_GUID(c.guid)), c.name);
    }
}

// A round trip of an object tree through two servers. The second server has its own factory and
// has created nothing, so what it returns can only come from the file.
TEST_F(FltStructuredStorage, RootAndThreeChildrenReadBackAfterReopening) {
    ASSERT_TRUE(m_server.Create(m_path));
    prs_Broker* pages = m_server.FindBroker(kPageType);
    prs_Broker* items = m_server.FindBroker(kItemType);
    auto root = pages->CreateObjectWithID(kRoot);
    ASSERT_TRUE(root);
    root->SetQuantity("name", xtp_Quantity("root"));
    std::vector<typ_GUID> children;
    for (int i = 0; i < 3; ++i) {
        auto child = items->CreateObject();
        ASSERT_TRUE(child);
        // The children are named "child 1" to "child 3" and have widths 100, 101 and 102, so a
        // child out of order or a value given to the wrong property shows up.
        child->SetQuantity("name", xtp_Quantity(typ_String("child ") + char('1' + i)));
        child->SetQuantity("width", xtp_Quantity(std::int32_t{100 + i}));
        ASSERT_TRUE(root->AddChild(*child));
        children.push_back(child->GetID());
    }
    ASSERT_TRUE(m_server.Commit());
    // Lets go of the last handle the test holds on the root before the server closes.
    root.reset();
    m_server.Close();

    TestFactory factory;
    StoreServer reader(factory);
    ASSERT_TRUE(reader.Open(m_path));
    auto read = reader.FindBroker(kPageType)->GetObject(
        prs_ObjectProxy(kRoot, reader.FindBroker(kPageType)));
    ASSERT_TRUE(read);
    xtp_Quantity name;
    ASSERT_TRUE(read->GetQuantity("name", name));
    EXPECT_EQ(name, xtp_Quantity("root"));
    auto it = read->GetChildren();
    ASSERT_EQ(it.GetCount(), 3);
    // The list comes back in the order of the AddChild calls. It holds handles only; prs_Resolve
    // loads the child behind each one, which exercises the item broker as well as the page broker.
    for (int i = 0; !it.IsDone(); it.Next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(it.GetCurrent().GetGUID(), children[i]);
        auto child = prs_Resolve(it.GetCurrent());
        ASSERT_TRUE(child);
        xtp_Quantity width;
        ASSERT_TRUE(child->GetQuantity("width", width));
        EXPECT_EQ(width, xtp_Quantity(std::int32_t{100 + i}));
        EXPECT_EQ(child->GetTypeID(), kItemType);
    }
}

// The stored bytes are the file format; each value reads back as written, and the reads stay in
// step after every kind.
TEST_F(FltStructuredStorage, EncodesEveryValueAndReadsItBack) {
    ASSERT_TRUE(m_server.Create(m_path));
    // The handle is given a GUID and a broker but no type. The type GUID at the end of the
    // expected bytes is that of the broker, kItemType.
    prs_HandleList handles = {prs_ObjectProxy(kObject, m_server.FindBroker(kItemType))};
    // The && chain evaluates from left to right and stops at the first write that reports false,
    // so the stream order is the source order and a failed write makes the script answer false.
    WriteScripted(kObject, [&](flt_StructuredStorage& s) {
        return s.WriteFloat(1.5f) && s.WriteDouble(-2.0) && s.WriteLong(-2) &&
               s.WriteShort(0x1234) && s.WriteBinary("xy", 2) && s.WriteBinary("z", 0) &&
               s.WriteBool(true) && s.WriteString("ab") && s.WriteString("") && s.WriteUnit(9) &&
               s.WriteColor(0x04030201) && s.WriteColorTable({0x0A0B0C0D}) &&
               s.WriteULongList(typ_ULongList{7, 8}) &&
               s.WriteQuantity(xtp_Quantity::MakeUnknown()) &&
               s.WriteQuantity(xtp_Quantity(true)) && s.WriteQuantity(xtp_Quantity("q")) &&
               s.WriteQuantity(xtp_Quantity::MakeRGBA(0x11223344)) &&
               s.WriteVariant(typ_Variant(std::int16_t{-1})) && s.WriteVariant(typ_Variant("v")) &&
               s.WriteObjectList(prs_PersistentObjectIterator(&handles));
    });
    // Numbers are stored low byte first: 1.5f is 0x3FC00000 and gives 00 00 C0 3F, and -2 gives FE
    // FF FF FF. Strings and tables start with a four-byte count, and strings have no terminator:
    // "ab" is 2, 0, 0, 0, 'a', 'b'. Quantities and variants start with a four-byte kind, and the
    // value follows in its plain encoding. The object list differs in having a two-byte count.
    Bytes expected = {
        0x00, 0x00, 0xC0, 0x3F,                         // float
        0,    0,    0,    0,    0,    0,    0x00, 0xC0, // double
        0xFE, 0xFF, 0xFF, 0xFF,                         // long
        0x34, 0x12,                                     // short
        'x',  'y',                                      // binary; the empty one writes nothing
        1,                                              // bool
        2,    0,    0,    0,    'a',  'b',              // string
        0,    0,    0,    0,                            // empty string
        9,                                              // unit
        1,    2,    3,    4,                            // colour
        1,    0,    0,    0,    0x0D, 0x0C, 0x0B, 0x0A, // colour table
        2,    0,    0,    0,    7,    0,    0,    0,    8,   0, 0, 0, // unsigned-long list
        2,    0,    0,    0,    0,    0,                     // quantity kind 2: empty block
        7,    0,    0,    0,    1,                           // quantity bool
        8,    0,    0,    0,    1,    0,    0,    0,    'q', // quantity string
        11,   0,    0,    0,    0x44, 0x33, 0x22, 0x11,      // quantity colour
        5,    0,    0,    0,    0xFF, 0xFF,                  // variant short
        8,    0,    0,    0,    1,    0,    0,    0,    'v', // variant string
        1,    0,                                             // object list
    };
    const Bytes object = GuidBytes(kObject);
    const Bytes type = GuidBytes(kItemType);
    // One list entry takes 32 bytes, the object GUID followed by the type GUID.
    expected.insert(expected.end(), object.begin(), object.end());
    expected.insert(expected.end(), type.begin(), type.end());
    EXPECT_EQ(StreamBytes(kObject), expected);

    ReadScripted(kObject, [&](flt_StructuredStorage& s) {
        float f = 0;
        double d = 0;
        std::int32_t l = 0;
        std::int16_t sh = 0;
        char binary[2] = {};
        bool b = false;
        typ_String text;
        // Starts with old text so that the check proves a stored length of zero empties the target
        // instead of leaving it alone.
        typ_String empty = "stale";
        std::uint8_t unit = 0;
        std::uint32_t color = 0;
        std::vector<std::uint32_t> table;
        typ_ULongList list;
        xtp_Quantity unknown, flag, string, rgba;
        typ_Variant shortVariant, stringVariant;
        prs_HandleList readHandles;
        prs_PersistentObjectIterator it(&readHandles);
        // The commas are comma operators, which guarantee evaluation from left to right. That is
        // needed here, because one read out of turn would shift all the later ones. The binary
        // value of length zero left no bytes, so no read stands for it.
        s.ReadFloat(f), s.ReadDouble(d), s.ReadLong(l), s.ReadShort(sh);
        s.ReadBinary(binary, 2), s.ReadBool(b), s.ReadString(text), s.ReadString(empty);
        s.ReadUnit(unit), s.ReadColor(color), s.ReadColorTable(table), s.ReadULongList(list);
        s.ReadQuantity(unknown), s.ReadQuantity(flag), s.ReadQuantity(string);
        s.ReadQuantity(rgba), s.ReadVariant(shortVariant), s.ReadVariant(stringVariant);
        // The list behind the iterator starts empty and receives the handle; the broker passed in
        // becomes the broker of that handle.
        s.ReadObjectList(it, m_server.FindBroker(kItemType));
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, -2.0);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(sh, 0x1234);
        EXPECT_EQ(std::string(binary, 2), "xy");
        EXPECT_TRUE(b);
        EXPECT_EQ(text, "ab");
        EXPECT_EQ(empty, "");
        EXPECT_EQ(unit, 9);
        EXPECT_EQ(color, 0x04030201u);
        EXPECT_EQ(table, std::vector<std::uint32_t>{0x0A0B0C0D});
        EXPECT_EQ(list, (typ_ULongList{7, 8}));
        EXPECT_EQ(unknown.GetType(), xtp_QuantityType::Unknown);
        EXPECT_EQ(flag, xtp_Quantity(true));
        EXPECT_EQ(string, xtp_Quantity("q"));
        EXPECT_EQ(rgba, xtp_Quantity::MakeRGBA(0x11223344));
        EXPECT_EQ(shortVariant.GetShort(), -1);
        EXPECT_EQ(stringVariant.GetString(), "v");
        // Stops the script when the list is empty, before the element is accessed.
        ASSERT_EQ(readHandles.size(), 1u);
        EXPECT_EQ(readHandles[0].GetGUID(), kObject);
        EXPECT_EQ(readHandles[0].GetBroker(), m_server.FindBroker(kItemType));
    });
}

// Counts and lengths from the file are checked against the bytes left before anything is read.
TEST_F(FltStructuredStorage, ReadsPastTheStreamFailWithCodeSix) {
    ASSERT_TRUE(m_server.Create(m_path));
    // The whole stream is these four bytes. Read as a string length or a list count they promise a
    // thousand million entries, and nothing is left after them.
    WriteScripted(kObject, [](flt_StructuredStorage& s) { return s.WriteLong(1000000000); });
    using Read = std::function<void(flt_StructuredStorage&)>;
    // The first part of each pair is also the method name expected in the exception's location.
    // For ReadDouble the script first uses up the four bytes with ReadLong, so the double finds
    // none of its eight.
    const std::pair<const char*, Read> kReads[] = {
        {"ReadString",
         [](auto& s) {
             typ_String t;
             s.ReadString(t);
         }},
        {"ReadULongList",
         [](auto& s) {
             typ_ULongList l;
             s.ReadULongList(l);
         }},
        {"ReadDouble",
         [](auto& s) {
             std::int32_t l;
             double d;
             s.ReadLong(l);
             s.ReadDouble(d);
         }},
    };
    for (const auto& [operation, read] : kReads) {
        SCOPED_TRACE(operation);
        ReadScripted(kObject, [&](flt_StructuredStorage& s) {
            // The exception is caught inside the script, so the broker hook returns normally and
            // ReadScripted can still expect ReadObject to succeed.
            try {
                read(s);
                ADD_FAILURE() << "no exception";
            } catch (const flt_FileException& e) {
                EXPECT_EQ(e.GetCode(), kFltReadFailed);
                EXPECT_STREQ(e.GetMessage(), "Unknown Error Structured Storage Error");
                EXPECT_EQ(std::string(e.GetLocation()),
                          std::string("flt_StructuredStorage::") + operation);
            }
        });
    }
    // A colour table that cannot be read answers false and stays empty.
    ReadScripted(kObject, [](flt_StructuredStorage& s) {
        // Filled beforehand, so an empty table afterwards proves that the failed read cleared it.
        std::vector<std::uint32_t> table = {1, 2};
        EXPECT_FALSE(s.ReadColorTable(table));
        EXPECT_TRUE(table.empty());
    });
}

// The first body has 16 + 4 + 15 = 35 bytes, the second 16 + 2 = 18. If the stream kept its old
// length, 17 bytes of the old string would follow the new body. Both bodies start with the
// object's own GUID, by which the store tells whose stream it is.
TEST_F(FltStructuredStorage, AShorterRewriteCutsTheStream) {
    ASSERT_TRUE(m_server.Create(m_path));
    const Bytes object = GuidBytes(kObject);
    WriteScripted(kObject, [&](flt_StructuredStorage& s) {
        return s.WriteBinary(object.data(), 16) && s.WriteString("a long old body");
    });
    WriteScripted(kObject, [&](flt_StructuredStorage& s) {
        return s.WriteBinary(object.data(), 16) && s.WriteShort(1);
    });
    Bytes expected = object;
    expected.insert(expected.end(), {1, 0});
    EXPECT_EQ(StreamBytes(kObject), expected);
}

// Two GUIDs that agree in their first 25 digits share a stream name: the second object is
// refused instead of overwriting the first, and the server draws new GUIDs around the name.
TEST_F(FltStructuredStorage, AStreamHoldingAnotherObjectIsNeverOverwritten) {
    ASSERT_TRUE(m_server.Create(m_path));
    // Differs from kObject only in its last five digits, which are among the seven that play no
    // part in the name.
    const typ_GUID other("8cdb4951-4772-11d2-a9e0-00104b3fffff");
    const Bytes first = GuidBytes(kObject);
    WriteScripted(kObject,
                  [&](flt_StructuredStorage& s) { return s.WriteBinary(first.data(), 16); });
    const Bytes before = FileBytes(m_path);

    flt_StructuredStorage& store = StoreOf(m_server);
    store.BeginTransaction();
    prs_PersistentObject object(other, kPageType, false);
    m_script.write = [](flt_StructuredStorage& s) { return s.WriteLong(1); };
    try {
        store.WriteObject(object, m_script);
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltWriteFailed);
        EXPECT_STREQ(e.GetLocation(), "flt_StructuredStorage::WriteObject");
    }
    // Deleting through the colliding GUID answers false and leaves the other object's stream
    // alone. That differs from deleting a stream that is not there, which throws during a
    // transaction.
    EXPECT_FALSE(store.DeleteObject(other.GetString()));
    store.RevertTransaction();
    EXPECT_EQ(FileBytes(m_path), before);
    // No object has this GUID, yet it counts as taken because its stream name is in use. kRoot
    // maps to a different name and stays free.
    EXPECT_TRUE(m_server.IsObjectIDTaken(other));
    EXPECT_FALSE(m_server.IsObjectIDTaken(kRoot));
}

// Covers both directions in one transaction, a stream added and a stream removed. Comparing the
// entire file also catches leftover sectors or directory changes that reading the streams would
// not show.
TEST_F(FltStructuredStorage, RevertAfterWritesLeavesTheFileByteIdentical) {
    ASSERT_TRUE(m_server.Create(m_path));
    WriteScripted(kObject, [](flt_StructuredStorage& s) { return s.WriteLong(1); });
    const Bytes before = FileBytes(m_path);
    flt_StructuredStorage& store = StoreOf(m_server);
    store.BeginTransaction();
    prs_PersistentObject object(kRoot, kPageType, false);
    m_script.write = [](flt_StructuredStorage& s) { return s.WriteString("new"); };
    EXPECT_TRUE(store.WriteObject(object, m_script));
    EXPECT_TRUE(store.DeleteObject(kObject.GetString()));
    store.RevertTransaction();
    EXPECT_EQ(FileBytes(m_path), before);
}

TEST_F(FltStructuredStorage, DeletedObjectsLoseTheirStream) {
    ASSERT_TRUE(m_server.Create(m_path));
    WriteScripted(kObject, [](flt_StructuredStorage& s) { return s.WriteLong(1); });
    flt_StructuredStorage& store = StoreOf(m_server);
    EXPECT_FALSE(store.DeleteObject(kObject.GetString())); // no file open after the commit
    store.BeginTransaction();
    EXPECT_TRUE(store.DeleteObject(kObject.GetString()));
    // The first deletion already counts inside the transaction, before EndTransaction, so the
    // second one finds no stream and throws.
    EXPECT_THROW(store.DeleteObject(kObject.GetString()), flt_FileException);
    store.EndTransaction();
    EXPECT_TRUE(StreamBytes(kObject).empty());
    EXPECT_FALSE(store.HasObjectStream(kObject));
}

TEST_F(FltStructuredStorage, APlainFileIsRefusedWithCodeFive) {
    // The temporary stream is destroyed at the end of this statement, so the text is written and
    // the file closed before OpenDocument looks at it.
    std::ofstream(m_path) << "not a compound file";
    flt_StructuredStorage store;
    try {
        store.OpenDocument(m_path, kFltModeRead);
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltOpenFailed);
        EXPECT_STREQ(e.GetMessage(),
                     "STG_E_FILEALREADYEXISTS:  Indicates the file exists but is not a storage "
                     "object.");
        // The location is the inner step that opens the storage, not the OpenDocument call made
        // here.
        EXPECT_STREQ(e.GetLocation(), "flt_StructuredStorage::OpenStorage");
    }
    // A missing file fails the access test, which answers false without throwing.
    EXPECT_FALSE(store.OpenDocument((m_folder / "missing.qnp").string(), kFltModeRead));
}

TEST_F(FltStructuredStorage, AKindNineQuantityFailsTheCommitAndLeavesTheFile) {
    // The logger takes ownership of the sink; the pointer is kept only to look at the recorded
    // lines, and has to be used before TearDown resets the logger. The sink is added first so that
    // it sees the commits below.
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    ASSERT_TRUE(m_server.Create(m_path));
    // A first commit that succeeds puts a valid project on disk, so the later comparison shows
    // that the failing commit changed nothing in it.
    ASSERT_TRUE(m_server.FindBroker(kPageType)->CreateObject());
    ASSERT_TRUE(m_server.Commit());
    const Bytes before = FileBytes(m_path);

    auto edited = m_server.FindBroker(kPageType)->CreateObject();
    // MakeDouble gives a quantity of a kind that WriteQuantity does not store. Setting it works;
    // the refusal comes only when the commit reaches this value.
    edited->SetQuantity("width", xtp_Quantity::MakeDouble(2.5));
    try {
        m_server.Commit();
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltWriteFailed);
        // The text is that of S_OK because the quantity's kind is refused, not a storage call that
        // failed.
        EXPECT_STREQ(e.GetMessage(), "S_OK:  Indicates the storage object was successfully opened");
        EXPECT_STREQ(e.GetLocation(), "flt_StructuredStorage::WriteQuantity");
    }
    EXPECT_EQ(FileBytes(m_path), before);
    const auto& lines = capture->GetLines();
    EXPECT_NE(
        std::ranges::find(
            lines, dia_CaptureLog::Line{"**ERROR** Attempt to write unidentified quantity", 2}),
        lines.end());
    EXPECT_NE(std::ranges::find(lines, dia_CaptureLog::Line{"m_pStorage->CreateStream", 7}),
              lines.end());
}

// Create over an existing project replaces it only by a whole successful commit: a failed commit
// leaves the old file byte for byte, holds the write lock meanwhile, and the next commit starts
// from the empty new file again instead of writing into the old one.
TEST_F(FltStructuredStorage, CreateOverAFileKeepsItUntilACommitSucceeds) {
    ASSERT_TRUE(m_server.Create(m_path));
    WriteScripted(kObject, [](flt_StructuredStorage& s) { return s.WriteLong(1); });
    // Releases the project, so that the second server is the only one to hold it from here on.
    m_server.Close();
    const Bytes before = FileBytes(m_path);

    TestFactory factory;
    StoreServer replacing(factory);
    ASSERT_TRUE(replacing.Create(m_path));
    // Create has succeeded, but the bytes on disk are still the old ones. FileBytes can read them
    // even though the next step shows that opening the file as a storage is refused.
    EXPECT_EQ(FileBytes(m_path), before);
    EXPECT_FALSE(replacing.IsObjectIDTaken(kObject)); // the old file's names are not the new one's
    flt_StructuredStorage other;
    try {
        other.OpenDocument(m_path, kFltModeRead);
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltOpenFailed);
        EXPECT_STREQ(e.GetMessage(), "STG_E_SHAREVIOLATION:  Access denied because another "
                                     "caller has the file open and locked.");
    }

    auto root = replacing.FindBroker(kPageType)->CreateObjectWithID(kRoot);
    root->SetQuantity("width", xtp_Quantity::MakeDouble(2.5));
    // The double cannot be stored, so this commit fails partway. The checks after it show that the
    // old file is intact and that its stream names still do not count for the new project.
    EXPECT_THROW(replacing.Commit(), flt_FileException);
    EXPECT_EQ(FileBytes(m_path), before);
    EXPECT_FALSE(replacing.IsObjectIDTaken(kObject));

    // The root is still alive after the failed commit. Replacing the value with an integer is
    // enough for the next commit to write it.
    root->SetQuantity("width", xtp_Quantity(std::int32_t{3}));
    ASSERT_TRUE(replacing.Commit());
    EXPECT_NE(FileBytes(m_path), before);
    // The old object is gone and the root is there, so the file was replaced as a whole and not
    // merged. Both reads also show that the finished commit no longer keeps readers out.
    EXPECT_TRUE(StreamBytes(kObject).empty());
    EXPECT_FALSE(StreamBytes(kRoot).empty());
}

// Deny-write sharing: while one program has the project open, another cannot commit into it.
TEST_F(FltStructuredStorage, ASecondWriterFailsWithTheSharingText) {
    ASSERT_TRUE(m_server.Create(m_path));
    m_server.Close();
    flt_StructuredStorage first;
    flt_StructuredStorage second;
    // Two readers can hold the file together. The conflict starts only when one of them needs to
    // write, which is why the refusal comes from BeginTransaction and not from OpenDocument.
    ASSERT_TRUE(first.OpenDocument(m_path, kFltModeRead));
    ASSERT_TRUE(second.OpenDocument(m_path, kFltModeRead));
    try {
        second.BeginTransaction();
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltOpenFailed);
        EXPECT_STREQ(e.GetMessage(), "STG_E_SHAREVIOLATION:  Access denied because another "
                                     "caller has the file open and locked.");
    }
    first.Close();
    // The refused attempt leaves the second store usable: once the other reader is gone the same
    // call succeeds, and its own opening for reading is no obstacle.
    second.BeginTransaction();
    second.EndTransaction();
}

// Opening for editing checks the right to write, then leaves the file read as it was and only
// shared for reading: another reader opens it, and the editor commits once that reader is gone.
TEST_F(FltStructuredStorage, OpeningForEditingLeavesTheFileSharedForReading) {
    ASSERT_TRUE(m_server.Create(m_path));
    m_server.Close();
    flt_StructuredStorage editor;
    ASSERT_TRUE(editor.OpenDocument(m_path, kFltModeWrite));
    ASSERT_NE(editor.GetStorage(), nullptr);
    // Although it was opened with kFltModeWrite, the storage held afterwards is read-only. Write
    // access is taken by BeginTransaction, so an idle editor does not shut out readers.
    EXPECT_FALSE(editor.GetStorage()->IsWritable());
    flt_StructuredStorage reader;
    ASSERT_TRUE(reader.OpenDocument(m_path, kFltModeRead));
    EXPECT_THROW(editor.BeginTransaction(), flt_FileException);
    reader.Close();
    editor.BeginTransaction();
    editor.EndTransaction();
}

// A file that cannot be opened for writing ends the commit at once, and later writes find no
// storage instead of touching a missing one.
TEST_F(FltStructuredStorage, BeginTransactionOnAReadOnlyFileThrowsCodeFive) {
    ASSERT_TRUE(m_server.Create(m_path));
    m_server.Close();
    // Stands in for a file without write permission by allowing read access only, so the test does
    // not depend on the permissions of the real file or on the user running it. TearDown removes
    // it.
    storage_SetAccessTest(
        [](const fs::path&, storage_Access access) { return access == storage_Access::Read; });
    flt_StructuredStorage store;
    ASSERT_TRUE(store.OpenDocument(m_path, kFltModeRead));
    EXPECT_FALSE(store.OpenDocument(m_path, kFltModeWrite));
    try {
        store.BeginTransaction();
        ADD_FAILURE() << "no exception";
    } catch (const flt_FileException& e) {
        EXPECT_EQ(e.GetCode(), kFltOpenFailed);
        // The missing right is reported by BeginTransaction itself, with the same code as a
        // sharing conflict.
        EXPECT_STREQ(e.GetLocation(), "flt_StructuredStorage::BeginTransaction");
    }
    prs_PersistentObject object(kObject, kPageType, false);
    // No write script has been set, so the store must throw before it calls the broker; an empty
    // function would raise a different exception type and fail this check.
    EXPECT_THROW(store.WriteObject(object, m_script), flt_FileException);
    EXPECT_THROW(store.WriteLong(1), flt_FileException);
    EXPECT_THROW(store.EndTransaction(), flt_FileException);
}

// Another program reads every stream with its bytes: the files are real compound files.
TEST_F(FltStructuredStorage, OtherProgramsReadTheFile) {
    ASSERT_TRUE(m_server.Create(m_path));
    auto root = m_server.FindBroker(kPageType)->CreateObjectWithID(kRoot);
    for (int i = 0; i < 3; ++i) {
        auto child = m_server.FindBroker(kItemType)->CreateObject();
        // The names have 0, 5000 and 10000 characters. Compound files normally keep streams below
        // 4096 bytes in the mini stream and larger ones in regular sectors, so both kinds of
        // storage are exercised.
        child->SetQuantity("name", xtp_Quantity(typ_String(5000 * i, 'n')));
        root->AddChild(*child);
    }
    ASSERT_TRUE(m_server.Commit());
    root.reset();

    const auto read = testdata::ReadWithOlefile(m_path);

    auto file = storage_File::Open(m_path, storage_Access::Read);
    ASSERT_TRUE(file.object);
    // The same streams read by the project's own storage code. Both results are maps from name to
    // bytes, so the order in which either reader lists the streams does not matter.
    std::map<std::string, std::vector<std::uint8_t>> expected;
    for (const auto& element : file.object->Enumerate()) {
        auto stream = file.object->OpenStream(element.name, storage_Access::Read);
        std::vector<std::uint8_t> bytes(stream.object->GetSize());
        std::size_t count = 0;
        EXPECT_EQ(stream.object->Read(bytes.data(), bytes.size(), count), storage_Status::Ok);
        // Narrows the UTF-16 name character by character, which is enough for the ASCII letters
        // and digits of stream names.
        expected[std::string(element.name.begin(), element.name.end())] = bytes;
    }
    // One stream for the root and one for each of the three children, with nothing else in the
    // file.
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_EQ(read, expected);
}
