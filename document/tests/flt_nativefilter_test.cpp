// The native and memory filters and the document commands: new projects, a whole project saved
// and reopened object by object, the file as another compound-file reader sees it, saving with the
// repacking round trip and its failures, the steps of Save As and Revert, and blank projects.

#include "document/flt/documentcommands.h"
#include "document/flt/filters.h"
#include "document/tests/flt_testworld.h"

#include "view/vcw/selection.h"

#include "core/cmd/command.h"
#include "core/dia/capturelog.h"
#include "core/exc/exception.h"
#include "core/flt/structuredstorage.h"
#include "platform/storage/compoundfile.h"
#include "resources/resourcedll.h"
#include "testdata/olefile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

// Drives project documents end to end: a test builds a project, writes it with Save or a command,
// opens the file again and compares the maps that DescribeTree makes of the two object trees. The
// commands pass documents along in flt_DocumentSlot variables: a duplicate fills a slot, a save
// takes the document in it, and a close empties one. A duplicate fills its slot on construction,
// so it has to be built before any command that is given *duplicate. Write failures come from an
// access test that stays installed until it is replaced, which is why the fixture's destructor
// clears it. Documents are usually dropped before reopening, so that the comparison sees only what
// reached the file.
const QN_ResourceDLL s_resourceDll;

using flt_test::DescribeTree;
using flt_test::NativeFileTest;

// Gives the raw content for byte-by-byte comparison, which is stricter than comparing object
// trees. A file that cannot be opened gives an empty vector, not an error.
std::vector<char> FileBytes(const typ_String& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A selection without a view that remembers what it held.
class TestSelection : public vcw_Selection {
public:
    // Holds its own copy of the handle list, so clearing the selection afterwards does not touch
    // what was remembered.
    struct Memento : vcw_SelectionMemento {
        prs_HandleList handles;
    };
    std::unique_ptr<vcw_Selection> Clone() const override { return nullptr; }
    void Assign(const vcw_Selection&) override {}
    void GetIterator(prs_PersistentObjectIterator& out) override {
        out = prs_PersistentObjectIterator(&handles);
    }
    // The cast fits the 16-bit count of the interface; the tests here put at most one handle in
    // the list.
    std::int16_t GetCount() const override { return static_cast<std::int16_t>(handles.size()); }
    // This set is separate from the handle list: Add and Clear do not change it.
    prs_PersistentObjectSet& GetObjectSet() override { return m_set; }
    const typ_GUID& GetTypeGuid() const override { return guid_LayerType; }
    void SetTypeGuid(const typ_GUID&) override {}
    vcw_ViewContext* GetViewContext() const override { return nullptr; }
    void Clear() override {
        handles.clear();
        // Counting the calls lets a test tell a selection that was cleared and then restored from
        // one that was never touched, since both end with the same handles.
        ++clears;
    }
    const prs_ObjectProxy* Find(const prs_ObjectProxy&) const override { return nullptr; }
    void Add(const prs_ObjectProxy& handle) override { handles.push_back(handle); }
    void SelectByIdSet(prs_PersistentObjectSet&) override {}
    std::unique_ptr<vcw_SelectionMemento> CreateMemento() const override {
        auto memento = std::make_unique<Memento>();
        memento->handles = handles;
        return memento;
    }
    void RestoreMemento(const vcw_SelectionMemento& memento) override {
        // The downcast is valid only for a memento made by this class's own CreateMemento; the
        // base type carries no handles to restore.
        handles = static_cast<const Memento&>(memento).handles;
    }

    prs_HandleList handles;
    int clears = 0;

private:
    prs_PersistentObjectSet m_set;
};

// Adds the two shortcuts that nearly every test needs, opening a project for writing with embedded
// graphics and describing its whole tree, and undoes the one piece of global state the tests
// change.
class FltNativeFilter : public NativeFileTest {
protected:
    // Runs even when an ASSERT leaves the test body early. A leftover access test would refuse
    // writes in later tests, and one that captured locals by reference would read them after they
    // are gone.
    ~FltNativeFilter() override { storage_SetAccessTest({}); }

    std::unique_ptr<doc_DocDocument> Open(const typ_String& path) {
        return NativeFilter().Open(path, kFltModeWrite, nullptr, false);
    }
    // The map goes from object id to a text description, so two equal maps mean the same objects
    // with the same content.
    static std::map<std::string, std::string> Tree(doc_DocDocument& document) {
        return DescribeTree(document.GetRootObject());
    }
};

} // namespace

// Checks what Create sets up for each kind of template, that each filter refuses the other's
// template, and that a project with an unusual header type can still be saved and opened again.
TEST_F(FltNativeFilter, NewProjectsHaveTheRootOfTheirTemplate) {
    struct Case {
        const char* name;
        const typ_GUID& creation;
        bool userDocument;
    };
    const Case kCases[] = {{"embedded", guid_EmbeddedGraphicsTemplate, true},
                           {"linked", guid_LinkedGraphicsTemplate, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto document = NativeFilter().Create(c.creation);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetRootObject().GetGUID(), guid_RootObjectId);
        // Starts at the opposite of the expected value, so a getter that reports success without
        // writing anything fails the next comparison. For "embedded" it starts at false and must
        // become true.
        bool userDocument = !c.userDocument;
        EXPECT_TRUE(prs_GetBoolByProxy(document->GetRootObject(), pk_userdocument, userDocument));
        EXPECT_EQ(userDocument, c.userDocument);
        auto* server = dynamic_cast<flt_QN6DocBrokerServer*>(document->GetBrokerServer());
        ASSERT_TRUE(server);
        // Linked graphics and user documents exclude each other here: the embedded project is a
        // user document on a server that is not linked, and the linked one is the reverse.
        EXPECT_EQ(server->IsLinkedGraphics(), !c.userDocument);
        // A new project has no file behind it until its first save, so its server is not open yet.
        EXPECT_FALSE(server->IsOpen());
    }
    EXPECT_TRUE(NativeFilter().CreateDefault()->GetRootObject().GetBroker());
    // The memory template belongs to the memory filter. The native filter throws for it instead of
    // returning an empty pointer, and the memory filter does the same below for a native template.
    EXPECT_THROW(NativeFilter().Create(guid_MemoryFileTemplate), exc_Exception);

    flt_MemoryFilter memory;
    const auto scratch = memory.CreateDefault();
    ASSERT_TRUE(scratch);
    // A memory document's root has no broker, unlike that of a native one. Saving such a document
    // is answered with false, not with an exception.
    EXPECT_FALSE(scratch->GetRootObject().GetBroker());
    EXPECT_THROW(memory.Create(guid_EmbeddedGraphicsTemplate), exc_Exception);
    EXPECT_FALSE(memory.Save(PathOf("memory.qn"), *scratch));

    // A file-header type that no native broker serves by itself.
    const typ_GUID& header = guid_RootObjectId3;
    const auto withHeader = NativeFilter().CreateWithServer(guid_EmbeddedGraphicsTemplate, header);
    // The header type passed to CreateWithServer takes the place of guid_RootObjectId as the id of
    // the root object.
    EXPECT_EQ(withHeader->GetRootObject().GetGUID(), header);
    ASSERT_TRUE(prs_Resolve(withHeader->GetRootObject()));
    // The root's children are added by hand here, before the settings object is asked for and
    // given its template id.
    tpl_CreateRootChildren(*withHeader);
    prs_SetStringByProxy(withHeader->GetSettingsObject(), pk_templateid,
                         guid_SimpleDocType.GetString());
    ASSERT_TRUE(NativeFilter().Save(PathOf("header.qn"), *withHeader));
    const auto reopened = NativeFilter().OpenWithHeaderType(PathOf("header.qn"), kFltModeRead,
                                                            header, nullptr, false);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetRootObject().GetGUID(), header);
}

TEST_F(FltNativeFilter, ProjectSavedAndReopenedHoldsEveryObjectAsItWas) {
    auto document = flt_test::MakeProject(NativeFilter(), 3, 4);
    const auto before = Tree(*document);
    // Guards the comparison below: two nearly empty trees would match without proving anything.
    ASSERT_GT(before.size(), 40u);
    const typ_String path = PathOf("project.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    // Destroys the objects in memory, so that what is compared next can only have come from the
    // file.
    document.reset();

    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Tree(*reopened), before);
    EXPECT_EQ(reopened->GetTemplate().GetGUID(), guid_SimpleDocType);

    // Saving again commits into the same file; a change and a deletion survive it.
    const auto layer = [&](doc_DocDocument& doc) {
        // Walks from the settings object to its first canvas, then to that canvas's first face and
        // that face's first layer. A fresh iterator stands on the first child, so each level needs
        // at least one.
        auto canvas = doc.GetSettingsObject().GetObject()->GetChildren();
        auto face = canvas.GetCurrent().GetObject()->GetChildren();
        return face.GetCurrent().GetObject()->GetChildren().GetCurrent();
    };
    const auto firstLayer = layer(*reopened);
    // Each edit is enclosed by BeginEditObject before it and DirtyObject after it, once for the
    // changed flag and once more for the removed child.
    reopened->BeginEditObject(firstLayer);
    prs_SetBoolByProxy(firstLayer, pk_locked, true);
    reopened->DirtyObject(firstLayer);
    auto site = firstLayer.GetObject()->GetChildren().GetCurrent();
    // Copied now because the site is deleted below, while its id is still needed at the end to
    // look for its stream.
    const typ_GUID deleted = site.GetGUID();
    reopened->BeginEditObject(firstLayer);
    // The site leaves the layer's child list before it is deleted itself, so the layer is not
    // saved with a reference to an object that no longer exists.
    firstLayer.GetObject()->RemoveChild(site);
    reopened->DirtyObject(firstLayer);
    reopened->DeleteObject(site);
    const auto changed = Tree(*reopened);
    // The document is already bound to the file it was opened from, so Save commits there and
    // ignores the other path. The next check confirms that no second file appears.
    ASSERT_TRUE(NativeFilter().Save(PathOf("ignored.qn"), *reopened));
    EXPECT_FALSE(std::filesystem::exists(PathOf("ignored.qn")));
    reopened.reset();

    auto again = Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(Tree(*again), changed);
    auto* storage = static_cast<flt_QN6DocBrokerServer*>(again->GetBrokerServer())->GetStorage();
    // The tree shows only objects that can be reached from the root, so a stream left behind would
    // go unnoticed there. The storage is therefore asked directly.
    EXPECT_FALSE(storage->HasObjectStream(deleted));
}

// Reads the file with a separate compound-file reader, so that a mistake shared by the project's
// own reader and writer cannot cancel itself out.
TEST_F(FltNativeFilter, AnotherReaderFindsTheRootStreamAndOneStreamPerObject) {
    auto document = flt_test::MakeProject(NativeFilter(), 2, 3);
    const std::size_t objects = Tree(*document).size();
    const typ_String path = PathOf("olefile.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    document.reset();

    const auto streams = testdata::ReadWithOlefile(path);
    // The tree has one entry for each object, so equal counts mean that no object lacks a stream
    // and that no extra stream is in the file.
    EXPECT_EQ(streams.size(), objects);
    // The name is spelled out literally instead of being computed, so a change in how stream names
    // are formed fails here and does not pass unnoticed.
    EXPECT_TRUE(streams.contains("h41h41h41h41h41h41041000"));
}

TEST_F(FltNativeFilter, SaveRepacksThroughThePackedCopyAndKeepsTheSelection) {
    auto document = flt_test::MakeProject(NativeFilter(), 2, 2);
    const auto before = Tree(*document);
    TestSelection selection;
    selection.Add(document->GetSettingsObject());
    const typ_String path = PathOf("repack.qn");
    // The folder and the file name say where the packed copy goes. The selection is handed over
    // because the objects it refers to are read anew from the rebuilt file.
    flt_cmdDocumentSave save("Save Project", *document, Filter(), path, m_folder.string(),
                             "pack.tmp", &selection);
    EXPECT_EQ(save.GetType(), cmd_CommandType::ctNoUndo);
    save.Do();
    // One clear together with one handle afterwards shows that the selection was emptied for the
    // rebuild and then filled again from its memento.
    EXPECT_EQ(selection.clears, 1);
    ASSERT_EQ(selection.handles.size(), 1u);
    // The packed copy exists only while the command runs and must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(PathOf("pack.tmp")));
    EXPECT_EQ(Tree(*document), before); // read back from the rebuilt file
    EXPECT_THROW(save.Undo(), std::exception);
    document.reset();
    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Tree(*reopened), before);
}

TEST_F(FltNativeFilter, FailedRebuildFromThePackedCopyKeepsTheSavedFile) {
    auto document = flt_test::MakeProject(NativeFilter(), 2, 2);
    const auto before = Tree(*document);
    const typ_String path = PathOf("kept.qn");
    const typ_String packed = PathOf("pack.tmp");
    // Writing the project fails once the packed copy exists: the rebuild, not the save.
    storage_SetAccessTest([&](const std::filesystem::path& target, storage_Access access) {
        // Returning true allows the access. Reads always pass, and so does every write while
        // pack.tmp does not exist, which lets the first save through. Once it exists, only writes
        // to kept.qn are refused, so the packed copy itself can still be written.
        return access == storage_Access::Read || !std::filesystem::exists(packed) ||
               target.filename() != "kept.qn";
    });
    // The logger takes ownership of the sink, and the plain pointer is kept only to read the
    // texts. They are fetched before Reset, after which the pointer must not be used.
    auto* capture = new dia_CaptureLog(5);
    dia_DiagnosticLogger::Instance().AddSink(std::unique_ptr<dia_Log>(capture));
    flt_cmdDocumentSave save("Save Project", *document, Filter(), path, m_folder.string(),
                             "pack.tmp", nullptr);
    // The project was already saved when the rebuild fails, so the command reports the failure in
    // the log and does not throw.
    EXPECT_NO_THROW(save.Do());
    const auto texts = capture->GetTexts();
    EXPECT_TRUE(std::ranges::any_of(texts, [](const typ_String& text) {
        return text.find("the saved file stays as it is") != typ_String::npos;
    }));
    dia_DiagnosticLogger::Instance().Reset();
    storage_SetAccessTest({});
    // The packed copy is removed after a failed rebuild as well, so it does not get in the way of
    // the next save.
    EXPECT_FALSE(std::filesystem::exists(packed));
    document.reset();
    auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Tree(*reopened), before);
}

// A packed copy that a killed save left behind (a packed file older than the process, locked by
// no one) never stops repacking; a file of that name that may be in use, or is no packed file,
// is left alone and the save is not repacked.
TEST_F(FltNativeFilter, SaveReplacesOnlyAPackedCopyThatAKilledSaveLeft) {
    // One file found under the packed copy's name: its content, whether its time is set back, and
    // whether the save is expected to repack. The log text, the file's presence and its content
    // are all checked against that last flag.
    struct LeftCase {
        const char* name;
        const char* bytes;
        bool old;
        bool repacked;
    };
    constexpr LeftCase kCases[] = {
        {"StalePackedCopy", "\x59\x48\0\0\0\0\0\0", true, true},
        {"PackedCopyOfARunningSave", "\x59\x48\0\0\0\0\0\0", false, false},
        {"SomeOtherFile", "user's notes", true, false},
    };
    auto document = flt_test::MakeProject(NativeFilter(), 1, 1);
    const typ_String path = PathOf("left.qn");
    const std::filesystem::path packed = PathOf("pack.tmp");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The packed samples contain zero bytes, at which strlen would stop after two characters,
        // so a first byte of 0x59 selects the full length of 8. The plain text goes by strlen,
        // which gives 12.
        const std::string bytes(c.bytes, c.bytes[0] == 0x59 ? 8 : std::strlen(c.bytes));
        std::ofstream(packed, std::ios::binary) << bytes;
        // The file was written a moment ago and so is newer than this process. Setting it back an
        // hour makes it older, provided that the test run has not itself lasted that long.
        if (c.old)
            std::filesystem::last_write_time(packed, std::filesystem::last_write_time(packed) -
                                                         std::chrono::hours(1));
        auto* capture = new dia_CaptureLog(5);
        dia_DiagnosticLogger::Instance().AddSink(std::unique_ptr<dia_Log>(capture));
        flt_cmdDocumentSave save("Save Project", *document, Filter(), path, m_folder.string(),
                                 "pack.tmp", nullptr);
        EXPECT_NO_THROW(save.Do());
        const auto texts = capture->GetTexts();
        dia_DiagnosticLogger::Instance().Reset();
        const bool skipped = std::ranges::any_of(texts, [](const typ_String& text) {
            return text.find("is not repacked") != typ_String::npos;
        });
        EXPECT_EQ(skipped, !c.repacked);
        // After a repacked save the name is free again, because the stale file was replaced and
        // the new copy then removed. Otherwise the file that was found must still be there.
        EXPECT_EQ(std::filesystem::exists(packed), !c.repacked);
        if (!c.repacked) {
            EXPECT_EQ(std::string(FileBytes(packed.string()).data(), bytes.size()), bytes);
        }
        // Clears the name for the next case. Removing a file that is already gone is not an error,
        // so this also suits the repacked case.
        std::filesystem::remove(packed);
    }
}

// Another program overwrites the open project in place (cp, a sync tool): the objects not yet
// read still come from the file as it was opened, so Save As writes the whole project elsewhere.
TEST_F(FltNativeFilter, SaveAsOfAProjectOverwrittenInPlaceWritesItWhole) {
    const typ_String path = PathOf("overwritten.qn");
    // The project is a temporary that is destroyed at the end of this statement, so nothing holds
    // the file open when it is read next. The same goes for the document opened on the next line.
    ASSERT_TRUE(NativeFilter().Save(path, *flt_test::MakeProject(NativeFilter(), 3, 2)));
    const auto content = Tree(*Open(path));

    flt_DocumentSlot current = Open(path);
    ASSERT_TRUE(current);
    // Truncating and rewriting changes the very file that the open document uses; putting a new
    // file under the same name would not. What remains is 5000 bytes that are no compound file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
    flt_DocumentSlot duplicate;
    cmd_MacroCommand saveAs("Save As");
    // The duplicate step fills its slot while the macro is being put together, so *duplicate is
    // already valid when the save step is constructed.
    saveAs.Add(std::make_unique<flt_cmdDocumentDuplicate>("Document Duplicate", *current, duplicate,
                                                          Filter()));
    saveAs.Add(std::make_unique<flt_cmdDocumentSave>("Save Project", *duplicate, Filter(),
                                                     PathOf("rescued.qn"), "", "", nullptr));
    saveAs.Add(std::make_unique<flt_cmdDocumentClose>("Close Project", Filter(), current, nullptr));
    EXPECT_NO_THROW(saveAs.Do());
    // Releases the document that is bound to rescued.qn, so the project is opened fresh from the
    // file.
    duplicate.reset();
    const auto rescued = Open(PathOf("rescued.qn"));
    ASSERT_TRUE(rescued);
    // The copy's objects have ids of their own; everything else is as it was.
    const auto withoutIds = [](const std::map<std::string, std::string>& tree) {
        // Matches the usual 8-4-4-4-12 form of a GUID. Replacing every match with the same word
        // makes references between objects compare equal too, not only the objects' own ids.
        static const std::regex kGuid("[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}");
        std::vector<std::string> objects;
        for (const auto& [id, text] : tree)
            objects.push_back(std::regex_replace(text, kGuid, "id"));
        // The map is ordered by id, and the copy has other ids, so its descriptions come in
        // another order. Sorting the texts removes that difference.
        std::ranges::sort(objects);
        return objects;
    };
    EXPECT_EQ(withoutIds(Tree(*rescued)), withoutIds(content));
}

TEST_F(FltNativeFilter, FailedSaveThrowsAndLeavesTheFileAsItWas) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 2);
    const typ_String path = PathOf("intact.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    const auto bytes = FileBytes(path);
    // Changes something, so that the save has new content to write and a file that did get touched
    // would differ from the bytes read before.
    prs_SetStringByProxy(document->GetSettingsObject(), pk_author, "changed");
    document->BeginEditObject(document->GetSettingsObject());
    document->DirtyObject(document->GetSettingsObject());
    // Refuses every access other than reading, which makes the save fail as it would on a
    // write-protected file.
    storage_SetAccessTest([](const std::filesystem::path&, storage_Access access) {
        return access == storage_Access::Read;
    });
    flt_cmdDocumentSave save("Save Project", *document, Filter(), path, "", "", nullptr);
    EXPECT_THROW(save.Do(), flt_FileException);
    EXPECT_EQ(FileBytes(path), bytes);
    // The change is still there to be saved once the file can be written.
    storage_SetAccessTest({});
    // Runs the same command object a second time: a failed Do must leave both the command and the
    // document's unsaved change ready for another try.
    save.Do();
    EXPECT_NE(FileBytes(path), bytes);
}

TEST_F(FltNativeFilter, RepackRefusesNamesOutsideTheFolderAndTheProjectItself) {
    auto document = flt_test::MakeProject(NativeFilter(), 1, 1);
    const typ_String path = PathOf("named.qn");
    // Two names that contain a folder, the parent folder itself, and the project's own file, where
    // the packed copy would overwrite the project being saved.
    constexpr const char* kNames[] = {"../escape.tmp", "sub/pack.tmp", "..", "named.qn"};
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        flt_cmdDocumentSave save("Save Project", *document, Filter(), path, m_folder.string(), name,
                                 nullptr);
        // An unusable name costs only the repacking; the save itself goes through without an
        // exception.
        EXPECT_NO_THROW(save.Do());
        EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "escape.tmp"));
    }
    document.reset();
    // Opening the project shows that it was neither overwritten nor removed as if it were the
    // packed copy.
    EXPECT_TRUE(Open(path));
}

TEST_F(FltNativeFilter, SaveAsStepsWithTheSwitchFlagClearAndSet) {
    auto old = flt_test::MakeProject(NativeFilter(), 2, 1);
    const typ_String oldPath = PathOf("old.qn");
    ASSERT_TRUE(NativeFilter().Save(oldPath, *old));
    const auto content = Tree(*old);
    // Compares only the number of objects, because a duplicate's objects get new ids and the maps
    // as a whole could not be equal.
    const auto children = [](const std::map<std::string, std::string>& tree) {
        return tree.size();
    };

    // Switch flag clear: the duplicate is saved under the new path and dropped.
    {
        flt_DocumentSlot duplicate;
        flt_cmdDocumentDuplicate copy("Document Duplicate", *old, duplicate, Filter());
        // The slot is filled although Do has not been called: constructing the command makes the
        // duplicate.
        ASSERT_TRUE(duplicate);
        flt_cmdDocumentSave save("Save Project", *duplicate, Filter(), PathOf("copy.qn"), "", "",
                                 nullptr);
        save.Do();
        duplicate.reset();
        auto copyOpened = Open(PathOf("copy.qn"));
        ASSERT_TRUE(copyOpened);
        EXPECT_EQ(children(Tree(*copyOpened)), children(content));
        auto* storage = static_cast<flt_QN6DocBrokerServer*>(old->GetBrokerServer())->GetStorage();
        // Saving the duplicate must not rebind the original document, whose storage still points
        // to the old path.
        EXPECT_EQ(storage->GetPath(), oldPath);
    }

    // Switch flag set: the duplicate becomes the document, the old one is closed; the hook
    // reports each switch.
    flt_DocumentSlot current = std::move(old);
    flt_DocumentSlot duplicate;
    std::vector<doc_DocDocument*> switches;
    const flt_SlotChangedHook hook = [&](doc_DocDocument* now) { switches.push_back(now); };
    cmd_MacroCommand macro("Save As");
    // The hook goes to the duplicate and to the close step but not to the save, so two reports are
    // expected: the new document first, then null for the closed slot.
    macro.Add(std::make_unique<flt_cmdDocumentDuplicate>("Document Duplicate", *current, duplicate,
                                                         Filter(), hook));
    macro.Add(std::make_unique<flt_cmdDocumentSave>("Save Project", *duplicate, Filter(),
                                                    PathOf("new.qn"), "", "", nullptr));
    macro.Add(
        std::make_unique<flt_cmdDocumentClose>("Close Project", Filter(), current, nullptr, hook));
    // A macro with a member that cannot be undone cannot be undone either. The duplicate alone
    // would be ctNoChange, but the save and the close are ctNoUndo.
    EXPECT_EQ(macro.GetType(), cmd_CommandType::ctNoUndo);
    macro.Do();
    EXPECT_FALSE(current);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(switches, (std::vector<doc_DocDocument*>{duplicate.get(), nullptr}));
    auto* storage =
        static_cast<flt_QN6DocBrokerServer*>(duplicate->GetBrokerServer())->GetStorage();
    EXPECT_EQ(storage->GetPath(), PathOf("new.qn"));

    // A save that fails stops the macro before the old document is closed.
    flt_DocumentSlot kept = std::move(duplicate);
    flt_DocumentSlot second;
    cmd_MacroCommand failing("Save As");
    failing.Add(
        std::make_unique<flt_cmdDocumentDuplicate>("Document Duplicate", *kept, second, Filter()));
    // The folder "missing" is not created by any step, so this save cannot write its file and
    // throws.
    failing.Add(std::make_unique<flt_cmdDocumentSave>("Save Project", *second, Filter(),
                                                      PathOf("missing/new.qn"), "", "", nullptr));
    failing.Add(std::make_unique<flt_cmdDocumentClose>("Close Project", Filter(), kept, nullptr));
    EXPECT_THROW(failing.Do(), std::exception);
    // The close step comes after the failing save and is never reached, so the slot still holds
    // the old document with all its objects.
    ASSERT_TRUE(kept);
    EXPECT_EQ(children(Tree(*kept)), children(content));
}

// Save As onto an existing project that is not open: a save that fails on the way leaves that
// project as it was, and the same save once the fault is gone replaces it whole.
TEST_F(FltNativeFilter, FailedSaveAsOntoAnExistingProjectLeavesItIntact) {
    const typ_String path = PathOf("existing.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *flt_test::MakeProject(NativeFilter(), 2, 2)));
    const auto bytes = FileBytes(path);
    const auto content = Tree(*Open(path));

    auto current = flt_test::MakeProject(NativeFilter(), 1, 1);
    flt_DocumentSlot duplicate;
    flt_cmdDocumentDuplicate copy("Document Duplicate", *current, duplicate, Filter());
    ASSERT_TRUE(duplicate);
    auto settings = duplicate->GetSettingsObject().GetObject();
    ASSERT_TRUE(settings);
    settings->SetQuantity(pk_author, xtp_Quantity::MakeDouble(2.5)); // a kind no file can hold
    flt_cmdDocumentSave save("Save Project", *duplicate, Filter(), path, "", "", nullptr);
    // The target can be opened and written here, and it is the content that cannot be stored. The
    // save therefore fails after it has begun, which is when a half-written target would show.
    EXPECT_THROW(save.Do(), flt_FileException);
    EXPECT_EQ(FileBytes(path), bytes);
    {
        // The block closes the reopened project before the same path is saved to again.
        const auto reopened = Open(path);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(Tree(*reopened), content);
    }

    settings->SetQuantity(pk_author, xtp_Quantity("fixed"));
    const auto saved = Tree(*duplicate);
    save.Do();
    // Releases the test's own hold on the settings object before the duplicate it belongs to is
    // dropped.
    settings.reset();
    duplicate.reset();
    const auto reopened = Open(path);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Tree(*reopened), saved);
    // The new content must also differ from the old, or the check before it could pass with a file
    // that was never replaced.
    EXPECT_NE(Tree(*reopened), content);
}

TEST_F(FltNativeFilter, RevertWhoseOpenFailsLeavesTheDuplicateAsItWas) {
    auto document = flt_test::MakeProject(NativeFilter(), 2, 2);
    const typ_String path = PathOf("revert.qn");
    ASSERT_TRUE(NativeFilter().Save(path, *document));
    std::ofstream(PathOf("damaged.qn"), std::ios::binary) << "not a compound file";

    // Two ways for the open step to fail: there is no file at all, or there is one that is not a
    // compound file.
    constexpr const char* kTargets[] = {"missing.qn", "damaged.qn"};
    for (const char* target : kTargets) {
        SCOPED_TRACE(target);
        flt_DocumentSlot current = flt_test::MakeProject(NativeFilter(), 1, 2);
        const auto before = Tree(*current).size();
        flt_DocumentSlot duplicate;
        flt_DocumentSlot reopened;
        std::vector<doc_DocDocument*> switches;
        const flt_SlotChangedHook hook = [&](doc_DocDocument* now) { switches.push_back(now); };
        cmd_MacroCommand macro("Revert Document");
        // No hook is given to this step, so making the duplicate is not reported and the list
        // holds only what the close and open steps do.
        macro.Add(std::make_unique<flt_cmdDocumentDuplicate>("Document Duplicate", *current,
                                                             duplicate, Filter()));
        macro.Add(std::make_unique<flt_cmdDocumentClose>("Close Project", Filter(), current,
                                                         nullptr, hook));
        macro.Add(std::make_unique<flt_cmdDocumentOpen>("Open Document", reopened, Filter(),
                                                        PathOf(target), kFltModeWrite, nullptr,
                                                        false, hook));
        EXPECT_THROW(macro.Do(), std::exception);
        EXPECT_FALSE(current);
        EXPECT_FALSE(reopened);
        // The single null comes from the close step. An open that throws must not report a switch,
        // as it has no document to offer.
        EXPECT_EQ(switches, std::vector<doc_DocDocument*>{nullptr});
        // The current document is closed by now, so the duplicate is the only remaining copy of
        // the user's work and has to survive the failure.
        ASSERT_TRUE(duplicate);
        EXPECT_EQ(Tree(*duplicate).size(), before);
    }

    // Opening the saved file succeeds and fills the slot.
    flt_DocumentSlot slot;
    flt_cmdDocumentOpen open("Open Document", slot, Filter(), path, kFltModeRead, nullptr, false);
    // Unlike the duplicate, this command does its work in Do, so the slot is filled only after
    // this call.
    open.Do();
    ASSERT_TRUE(slot);
    EXPECT_EQ(Tree(*slot).size(), Tree(*document).size());
    open.Undo(); // nothing to undo
    EXPECT_TRUE(slot);
}

TEST_F(FltNativeFilter, CloseClearsTheDocumentAndCannotBeUndone) {
    flt_DocumentSlot slot = flt_test::MakeProject(NativeFilter(), 1, 1);
    flt_cmdDocumentClose close("Close Project", Filter(), slot, nullptr);
    EXPECT_EQ(close.GetType(), cmd_CommandType::ctNoUndo);
    close.Do();
    EXPECT_FALSE(slot);
    EXPECT_THROW(close.Undo(), std::exception);

    // Duplicates and blank projects are made at construction and undone by dropping them.
    auto source = flt_test::MakeProject(NativeFilter(), 1, 1);
    flt_DocumentSlot copy;
    flt_cmdDocumentDuplicate duplicate("Document Duplicate", *source, copy, Filter());
    EXPECT_EQ(duplicate.GetType(), cmd_CommandType::ctNoChange);
    ASSERT_TRUE(copy);
    duplicate.Undo();
    EXPECT_FALSE(copy);
    // A proxy for a filter that cannot do this job: the constructor throws, and the slot must stay
    // empty instead of holding half a document.
    const flt_FilterProxy missing(guid_ExportGif, Filter().GetFactory());
    EXPECT_THROW(flt_cmdDocumentDuplicate("Document Duplicate", *source, copy, missing),
                 std::exception);
    EXPECT_FALSE(copy);
}

TEST_F(FltNativeFilter, BlankProjectTakesTypeSettingsAndPrototypesButNoContent) {
    auto source = flt_test::MakeProject(NativeFilter(), 2, 3);
    const auto holder = tpl_GetRootChild(*source, tpl_RootChildKind::PrototypeHolder);
    prs_ObjectProxy face;
    prs_ObjectProxy layer;
    const auto prototype = tpl_Templates::AddCanvas(*source, holder, &face, &layer);
    // An unusual width marks the prototype, so the blank project's canvas can be recognised below
    // as made from it.
    prs_SetLongByProxy(prototype, pk_width, 12345);
    prs_SetStringByProxy(source->GetSettingsObject(), pk_author, "someone");

    flt_DocumentSlot blank;
    flt_cmdDocumentCreateBlank create("Create Blank Document", *source, blank, Filter());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->GetTemplate().GetGUID(), guid_SimpleDocType);
    typ_String author;
    EXPECT_TRUE(prs_GetString(*blank->GetSettingsObject().GetObject(), pk_author, author));
    EXPECT_EQ(author, "someone");
    const auto canvases = blank->GetSettingsObject().GetObject()->GetChildren();
    // The blank project starts with a single canvas whatever the source holds. Its width shows
    // that it comes from the prototype, and its different id that it is a copy.
    ASSERT_EQ(canvases.GetCount(), 1);
    std::int32_t width = 0;
    prs_GetLongByProxy(canvases.GetCurrent(), pk_width, width);
    EXPECT_EQ(width, 12345);
    EXPECT_NE(canvases.GetCurrent().GetGUID(), prototype.GetGUID());
    // The prototype is carried over as well, so the blank project has it in its own holder beside
    // the canvas made from it.
    EXPECT_EQ(tpl_GetRootChild(*blank, tpl_RootChildKind::PrototypeHolder)
                  .GetObject()
                  ->GetChildren()
                  .GetCount(),
              1);
    create.Undo();
    EXPECT_FALSE(blank);
}
