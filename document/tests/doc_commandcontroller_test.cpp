// The command controller: command names from the string table, submitting safely, Save As and
// Revert with their failure paths on real project files, closing and saving through the facade,
// and the clipboard entry points with their choice between the text and the object variant.

#include "document/doc/commandcontroller.h"

#include "document/doc/runtimedoccontainer.h"
#include "document/flt/nativeserver.h"
#include "document/tests/doc_commandfixture.h"
#include "document/tests/flt_testworld.h"

#include "core/aim/seam.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include "interchange/clp/commands.h"
#include "text/pub/textcommands.h"

#include "core/flt/structuredstorage.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::TestView;
using flt_test::DescribeTree;

// Logs every call in order.
class TestContainer : public doc_test::ReportlessContainer {
public:
    // Keeps a bare pointer and records the flag, so a test can see whether the container was asked
    // to destroy the document it held before.
    void SetDocument(doc_DocDocument* document, bool destroyPrevious) override {
        held = document;
        log.push_back(destroyPrevious ? "document, destroy previous" : "document");
    }
    void SetPathName(const typ_String& path, bool) override {
        log.push_back("path " + std::string(path));
    }
    void ClearPathName() override { log.push_back("clear path"); }
    void SetSecondName(const typ_String&) override {}
    void SetModifiedFlag(bool) override {}

    doc_DocDocument* held = nullptr;
    std::vector<std::string> log;
};

// A command that logs its name when it runs, and throws there when asked to.
class LoggedCommand : public cmd_AbstractCommand {
public:
    // The log is held by reference because a filed command can run again on redo; it has to
    // outlive any such run.
    LoggedCommand(typ_String name, cmd_CommandType type, std::vector<std::string>& log,
                  bool fails = false)
        : cmd_AbstractCommand(std::move(name), type), m_log(log), m_fails(fails) {}
    void Do() override {
        // Logged before the throw, so a failing run still leaves its line.
        m_log.push_back("run " + GetName());
        if (m_fails)
            throw std::runtime_error("the command fails");
    }

private:
    std::vector<std::string>& m_log;
    bool m_fails;
};

// Turns the controller's names into plain strings, so they compare with the literal lists the
// tests write.
std::vector<std::string> Names(const std::vector<typ_String>& names) {
    return {names.begin(), names.end()};
}

// --- names and submitting ---

class ThrowingController : public doc_CommandController {
public:
    // Fails before any command runs, which sets this apart from a command that throws in Do():
    // SubmitSafely has to turn both into false.
    bool Submit(std::unique_ptr<cmd_AbstractCommand>) override {
        throw std::runtime_error("the framework fails");
    }
};

TEST(DocCommandController, LoadsNamesAndSubmitsSafely) {
    EXPECT_EQ(doc_LoadCommandName(20127), "Save As");
    EXPECT_EQ(doc_LoadCommandName(20178), "Fill Site");
    // An id with no string gives an empty name instead of an error; the next step shows that such
    // a name does not stop a command.
    EXPECT_EQ(doc_LoadCommandName(4000000000u), "");

    // A command without a name still runs and is filed.
    doc_CommandController controller;
    std::vector<std::string> log;
    EXPECT_TRUE(controller.SubmitSafely(std::make_unique<LoggedCommand>(
        doc_LoadCommandName(4000000000u), cmd_CommandType::ctUndoable, log)));
    EXPECT_EQ(log, std::vector<std::string>{"run "});
    EXPECT_EQ(Names(controller.GetUndoNames()), std::vector<std::string>{""});

    // The exception from Do() stops inside SubmitSafely and comes out as false.
    EXPECT_FALSE(controller.SubmitSafely(
        std::make_unique<LoggedCommand>("Broken", cmd_CommandType::ctUndoable, log, true)));
    ThrowingController throwing;
    EXPECT_FALSE(throwing.SubmitSafely(
        std::make_unique<LoggedCommand>("Any", cmd_CommandType::ctUndoable, log)));
}

// --- documents and files ---

class DocCommandControllerFiles : public flt_test::NativeFileTest {
protected:
    // Sets up an open project with its file on disk, which the later tests save over, reopen or
    // open beside it. EXPECT is used because googletest's fatal checks do not work in a
    // constructor.
    DocCommandControllerFiles() {
        current = flt_test::MakeProject(NativeFilter(), 2, 1);
        EXPECT_TRUE(NativeFilter().Save(PathOf("old.qn"), *current));
        view.documents.push_back(current.get());
        controller.Attach(view);
    }

    std::unique_ptr<doc_DocDocument> Open(const typ_String& path) {
        return NativeFilter().Open(path, kFltModeWrite, nullptr, false);
    }
    static typ_String StoragePath(doc_DocDocument& document) {
        // The cast is unchecked and relies on the document coming from the native filter; one with
        // another kind of broker server must not be passed.
        return static_cast<flt_QN6DocBrokerServer*>(document.GetBrokerServer())
            ->GetStorage()
            ->GetPath();
    }
    std::map<std::string, std::string> Tree(doc_DocDocument& document) {
        return DescribeTree(document.GetRootObject());
    }
    // An undoable command on the undo list, to see what a step does to the lists.
    void SubmitUndoable() {
        controller.SubmitSafely(
            std::make_unique<LoggedCommand>("Edit", cmd_CommandType::ctUndoable, log));
    }

    // Declared first, so it is destroyed last: the view holds only a bare pointer to the document.
    flt_DocumentSlot current;
    TestView view;
    TestContainer container;
    doc_CommandController controller;
    std::vector<std::string> log;
};

TEST_F(DocCommandControllerFiles, SaveAsWithTheSwitchFlagSetAndClear) {
    struct Case {
        const char* name;
        bool switchDocument;
        const char* target;
        bool saved;
    };
    // The missing directory in the last two targets makes the save itself fail. A case that
    // switches leaves its new document in current, and the next case starts from that.
    constexpr Case kCases[] = {
        {"copy saved, view kept", false, "copy.qn", true},
        {"copy saved and switched to", true, "new.qn", true},
        {"switched copy fails to save", true, "missing/new.qn", false},
        {"kept copy fails to save", false, "missing/copy.qn", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Kept for comparing addresses. After a successful switch it may point to a destroyed
        // document, so that branch never reads through it.
        doc_DocDocument* old = current.get();
        const auto oldTree = Tree(*old);
        container = {};
        // Back to a single entry, so the counts of 1 and 3 below measure this case alone.
        view.documents = {old};
        controller.Attach(view);

        EXPECT_EQ(controller.SaveDocumentAs(container, current, Filter(), PathOf(c.target),
                                            c.switchDocument),
                  c.saved);
        ASSERT_TRUE(current);
        EXPECT_EQ(view.GetDocument(), current.get());
        EXPECT_EQ(controller.GetDocument(), current.get());
        // The file exists exactly when the save was reported as done, so a failure leaves nothing
        // at the target.
        EXPECT_EQ(std::ifstream(PathOf(c.target)).good(), c.saved);
        EXPECT_EQ(Tree(*current).size(), oldTree.size());
        // Neither a finished nor a failed Save As may leave an entry that could be undone or
        // redone.
        for (const auto& names : {controller.GetUndoNames(), controller.GetRedoNames()})
            EXPECT_EQ(std::ranges::count(names, typ_String("Save As")), 0);

        if (c.switchDocument && c.saved) {
            EXPECT_NE(current.get(), old);
            EXPECT_EQ(StoragePath(*current), PathOf(c.target));
            EXPECT_EQ(container.held, current.get());
            // The entry without "destroy previous" means the container was not asked to destroy
            // the old document.
            EXPECT_EQ(container.log.front(), "document");
            continue;
        }
        // Otherwise the old document stays the view's, with its own file.
        EXPECT_EQ(current.get(), old);
        EXPECT_FALSE(StoragePath(*old).empty());
        if (!c.switchDocument) {
            EXPECT_TRUE(container.log.empty());
            EXPECT_EQ(view.documents.size(), 1U);
        } else {
            // The copy was shown while the macro ran; the old document was put back.
            EXPECT_EQ(container.held, old);
            // The three entries are the old document set above, the copy, and the old document
            // again.
            EXPECT_EQ(view.documents.size(), 3U);
        }
    }
}

// The revert makes a copy, closes the old document and then opens the file. If the file cannot be
// opened, the copy takes the old one's place, so current still holds a document.
TEST_F(DocCommandControllerFiles, RevertReopensTheFileOrFallsBackToACopy) {
    // The open project differs from its file: one page and three sites.
    current = flt_test::MakeProject(NativeFilter(), 1, 3);
    view.documents = {current.get()};
    controller.Attach(view);
    auto saved = Open(PathOf("old.qn"));
    const auto fileTree = Tree(*saved);
    // Closed here because the last case opens the same file for writing.
    saved.reset();
    std::ofstream(PathOf("damaged.qn"), std::ios::binary) << "not a compound file";

    struct Case {
        const char* name;
        const char* target;
        bool reverted;
    };
    // The success comes last. Each failure leaves a copy with the same tree size, so when old.qn
    // is reopened the project in memory still differs from the file.
    constexpr Case kCases[] = {
        {"file missing", "missing.qn", false},
        {"file damaged", "damaged.qn", false},
        {"file reopened", "old.qn", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        doc_DocDocument* old = current.get();
        // Measured now, as the call destroys the old document.
        const auto before = Tree(*old).size();
        container = {};
        EXPECT_EQ(controller.RevertDocument(container, current, Filter(), PathOf(c.target),
                                            kFltModeWrite, false),
                  c.reverted);
        ASSERT_TRUE(current);
        // The reopened document is made after the old one is gone and may take its address;
        // its tree tells it apart instead.
        if (!c.reverted) {
            // The copy is made while the old document still exists, so their addresses must
            // differ.
            EXPECT_NE(current.get(), old);
        }
        EXPECT_EQ(view.GetDocument(), current.get());
        EXPECT_EQ(controller.GetDocument(), current.get());
        EXPECT_EQ(container.held, current.get());
        ASSERT_FALSE(container.log.empty());
        EXPECT_EQ(container.log.front(), "document"); // the closed one is not destroyed again
        if (c.reverted) {
            // If both trees had the same size, the next check could not tell the reopened file
            // from the copy.
            ASSERT_NE(fileTree.size(), before);
            EXPECT_EQ(Tree(*current).size(), fileTree.size());
            EXPECT_EQ(container.log[1], "path " + std::string(PathOf(c.target)));
        } else {
            EXPECT_EQ(Tree(*current).size(), before);
            // The copy was not read from the target file, so the container's path is cleared
            // instead of being set to it.
            EXPECT_EQ(container.log[1], "clear path");
        }
    }
}

TEST_F(DocCommandControllerFiles, RevertThatCannotCopyLeavesEverythingAsItWas) {
    doc_DocDocument* old = current.get();
    // This filter cannot make the copy, and the revert gives up at that point, before the old
    // document is closed or the container is told.
    const flt_FilterProxy missing(guid_ExportGif, Filter().GetFactory());
    EXPECT_FALSE(controller.RevertDocument(container, current, missing, PathOf("old.qn"),
                                           kFltModeWrite, false));
    EXPECT_EQ(current.get(), old);
    EXPECT_EQ(controller.GetDocument(), old);
    EXPECT_EQ(view.documents.size(), 1U);
    EXPECT_TRUE(container.log.empty());
}

TEST_F(DocCommandControllerFiles, CloseAndSaveCannotBeUndone) {
    // Puts an entry on the list so that emptying it can be seen.
    SubmitUndoable();
    EXPECT_TRUE(controller.SaveDocument(*current, Filter(), PathOf("old.qn"), "", ""));
    EXPECT_TRUE(controller.GetUndoNames().empty()); // filing it emptied the lists

    SubmitUndoable();
    // Takes the slot itself, since closing destroys the document and empties it.
    EXPECT_TRUE(controller.CloseDocument(current, Filter()));
    EXPECT_FALSE(current);
    EXPECT_EQ(controller.GetDocument(), nullptr); // its own document is forgotten
    EXPECT_TRUE(controller.GetUndoNames().empty());
    EXPECT_EQ(view.clearings.back(), true); // the close empties the view's selection
}

TEST_F(DocCommandControllerFiles, DuplicatesOpensAndHandsOverDocuments) {
    flt_DocumentSlot copy;
    EXPECT_TRUE(controller.DuplicateDocument(*current, Filter(), copy));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Tree(*copy).size(), Tree(*current).size());
    flt_DocumentSlot blank;
    EXPECT_TRUE(controller.CreateBlankDocument(*current, Filter(), blank));
    EXPECT_TRUE(blank);

    flt_DocumentSlot opened;
    // A failed open returns false and leaves the slot empty, so the second open can use the same
    // slot.
    EXPECT_FALSE(controller.OpenDocument(opened, Filter(), PathOf("missing.qn"), kFltModeRead,
                                         nullptr, false));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(
        controller.OpenDocument(opened, Filter(), PathOf("old.qn"), kFltModeRead, nullptr, false));
    ASSERT_TRUE(opened);

    doc_DocDocument* next = opened.get();
    EXPECT_TRUE(controller.SetNewDocument(container, &next, PathOf("old.qn"), false));
    EXPECT_EQ(view.GetDocument(), next);
    EXPECT_EQ(controller.GetDocument(), next);
    EXPECT_EQ(container.held, next);

    // Without a view there is nothing to hand the document to.
    doc_CommandController detached;
    EXPECT_FALSE(detached.SetNewDocument(container, &next, "", false));
}

// --- the clipboard ---

// An import whose work the test gives.
class ImportCommand : public cmd_AbstractCommand {
public:
    // Selection and result are kept as reference and pointer because the work happens in Do(),
    // after the maker has returned; both have to be alive then.
    ImportCommand(const typ_String& name, std::function<void(vcw_Selection&, std::int32_t*)> run,
                  vcw_Selection& selection, std::int32_t* result)
        : cmd_AbstractCommand(name, cmd_CommandType::ctUndoable), m_run(std::move(run)),
          m_selection(selection), m_result(result) {}
    void Do() override { m_run(m_selection, m_result); }

private:
    std::function<void(vcw_Selection&, std::int32_t*)> m_run;
    vcw_Selection& m_selection;
    std::int32_t* m_result;
};

// Makes logged commands and records what each maker was given.
class TestClipboardCommands : public clp_CommandFactory {
public:
    explicit TestClipboardCommands(std::vector<std::string>& log) : m_log(log) {}

    clp_CommandPtr MakeCopyObjects(const typ_String& name, doc_DocDocument&, vcw_Selection&,
                                   clp_DataTransfer&) override {
        return Make(name, "copy objects", cmd_CommandType::ctNoChange);
    }
    clp_CommandPtr MakePasteObjects(const typ_String& name, bool select, doc_DocDocument&,
                                    doc_CursorManager&, vcw_Selection&, clp_DataTransfer&,
                                    clp_DataObject* data, vcw_ViewContext&,
                                    std::optional<Point2<float>> dropPoint, std::int32_t option1,
                                    std::int32_t option2) override {
        // The text names just what was passed, so one string shows whether the data object, the
        // drop point and both options got through. A point is cut to whole numbers: 120.5 becomes
        // 120.
        std::string made = "paste objects";
        made += select ? " select" : "";
        made += data ? " data" : " clipboard";
        if (dropPoint)
            made += " at " + std::to_string(int(dropPoint->x)) + "," +
                    std::to_string(int(dropPoint->y));
        made += " options " + std::to_string(option1) + "," + std::to_string(option2);
        return Make(name, made, cmd_CommandType::ctUndoable);
    }
    clp_CommandPtr MakeCopyPubText(const typ_String& name, vcw_ViewContext&,
                                   clp_DataTransfer&) override {
        return Make(name, "copy text", cmd_CommandType::ctNoChange);
    }
    clp_CommandPtr MakePastePubText(const typ_String& name, vcw_ViewContext&, clp_DataTransfer&,
                                    clp_DataObject*) override {
        return Make(name, "paste text", cmd_CommandType::ctUndoable);
    }
    // Runs importing; without it nothing can be imported.
    std::function<void(vcw_Selection&, std::int32_t*)> importing;
    clp_CommandPtr MakeImportGraphic(const typ_String& name, bool, doc_DocDocument&,
                                     doc_CursorManager&, vcw_Selection& selection, vcw_ViewContext&,
                                     const typ_String& path, std::int32_t, std::int32_t, bool,
                                     std::int32_t* result) override {
        if (!importing)
            return nullptr;
        m_log.push_back("make import " + std::string(path));
        return std::make_unique<ImportCommand>(name, importing, selection, result);
    }
    clp_CommandPtr MakeExportGraphic(const typ_String& name, const typ_String& path,
                                     vcw_ViewContext&, std::int32_t, std::int32_t,
                                     std::int32_t) override {
        return Make(name, "export graphic " + path, cmd_CommandType::ctNoChange);
    }
    clp_CommandPtr MakeExportHtml(const typ_String& name, doc_DocDocument&, const flt_FilterProxy&,
                                  const typ_String& path, const typ_String&,
                                  vcw_ViewContext&) override {
        return Make(name, "export html " + path, cmd_CommandType::ctNoChange);
    }
    clp_CommandPtr MakeExportDocumentAsGif(const typ_String& name, const typ_String& path,
                                           doc_DocDocument&) override {
        // ctNoUndo, unlike the ctNoChange of the other exports, makes the controller empty its
        // undo list when this is submitted.
        return Make(name, "export gif " + path, cmd_CommandType::ctNoUndo);
    }

    bool failCopy = false; // the copy commands throw when they run

private:
    // Each command leaves two lines, "make" with its kind at once and "run" with its name when it
    // executes, so the log also shows whether building and running were interleaved.
    clp_CommandPtr Make(const typ_String& name, const std::string& made, cmd_CommandType type) {
        m_log.push_back("make " + made);
        // Decided when the command is made, so failCopy has to be set before the controller is
        // called. The prefix covers copying objects and copying text.
        const bool fails = failCopy && made.starts_with("copy");
        return std::make_unique<LoggedCommand>(name, type, m_log, fails);
    }

    std::vector<std::string>& m_log;
    // Last member, so the factory is installed when the rest of the object is ready, and the guard
    // is the first to go on destruction.
    const aim_SeamGuard m_installed{clp_CommandFactory::Install, this};
};

// The controller only passes the transfer object on; nothing here is ever asked of it.
class TestTransfer : public clp_DataTransfer {
public:
    void SetDocument(doc_DocDocument*) override {}
    doc_DocDocument* GetDocument() const override { return nullptr; }
    std::int32_t GetStatus() const override { return 0; }
    bool GetTextFlag() const override { return false; }
    const typ_String& GetKeptFilePath() const override { return m_none; }
    bool HasObjectFormat(clp_DataObject*) override { return false; }
    bool CanPaste(clp_DataObject*) override { return false; }
    bool CanPasteInto() override { return false; }
    std::int32_t GetDragEffect(std::uint32_t) override { return 0; }
    std::int32_t CopyObjects(prs_PersistentObjectIterator, bool, bool) override { return 0; }
    std::int16_t Paste(const prs_ObjectProxy&, prs_PersistentObjectSet&, clp_DataObject*, bool,
                       bool) override {
        return 0;
    }
    std::unique_ptr<doc_DocDocument>
    PasteToTemporaryDocument(doc_DocDocument&, clp_DataObject*, doc_CursorManager&,
                             vcw_ViewContext&, prs_PersistentObjectSet&, std::int16_t&, bool,
                             bool) override {
        return nullptr;
    }
    bool CopyText(const typ_String&, const typ_String&) override { return false; }
    bool GetClipboardText(bool, typ_String&, clp_DataObject*) override { return false; }
    bool MakeScanFileName(typ_String&) override { return false; }

private:
    // GetKeptFilePath returns a reference, which needs a string that lives as long as the object.
    typ_String m_none;
};
// Offers no format at all; the tests need just a non-null data object to see it passed on to the
// maker.
class TestData : public clp_DataObject {
    bool IsAvailable(std::uint32_t) override { return false; }
    std::optional<std::vector<std::uint8_t>> GetFileData(std::uint32_t) override { return {}; }
};

class DocCommandControllerClipboard : public ::testing::Test, public doc_test::CommandFixture {
protected:
    DocCommandControllerClipboard() {
        view.documents.push_back(&Document());
        controller.Attach(view);
    }

    std::vector<std::string> log;
    // Comes after log, whose reference it takes, and before the controller, which is therefore
    // destroyed while the factory still exists.
    TestClipboardCommands commands{log};
    TestTransfer transfer;
    doc_CommandController controller;
};

TEST_F(DocCommandControllerClipboard, CopyAndPasteChooseTextOnlyForAFrameBeingEdited) {
    prs_ObjectProxy story;
    const auto frame = AddFrameSite(story, 0);
    const auto shape = AddSite(layer, 0, 0);
    // The frame counts as being edited with 0x13 and as an ordinary object with 0x12, which the
    // end of the test sets.
    prs_SetShortByProxy(frame, pk_placementtype, 0x13);

    struct Case {
        const char* name;
        std::vector<prs_ObjectProxy> selected;
        bool textMode;
        bool hasTextFrame;
    };
    // The return value tells whether a text frame is selected, the output whether its text is
    // being edited. They part in the last row: the frame is in the selection, but a shape comes
    // before it, so copy and paste work on objects.
    const Case kCases[] = {
        {"nothing selected", {}, false, false},
        {"shapes only", {shape}, false, false},
        {"frame being edited", {frame}, true, true},
        {"frame behind a shape", {shape, frame}, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        view.selection.Select(c.selected);
        // Starts as the opposite of the expected value, so a call that never writes it fails the
        // check.
        bool textMode = !c.textMode;
        EXPECT_EQ(controller.IsTextModeSelection(textMode), c.hasTextFrame);
        EXPECT_EQ(textMode, c.textMode);

        log.clear();
        TestData data;
        EXPECT_TRUE(controller.Copy(transfer));
        EXPECT_TRUE(controller.Paste(transfer, 1, 2, &data));
        // The "make" lines tell the variants apart; the "run" lines carry the command names, which
        // are the same for text and objects. Data and options appear for objects alone, because
        // the text maker does not log them.
        const std::vector<std::string> expected =
            c.textMode ? std::vector<std::string>{"make copy text", "run Copy Objects",
                                                  "make paste text", "run Paste Objects"}
                       : std::vector<std::string>{"make copy objects", "run Copy Objects",
                                                  "make paste objects select data options 1,2",
                                                  "run Paste Objects"};
        EXPECT_EQ(log, expected);
    }

    // Outside text editing the frame is an object like any other.
    prs_SetShortByProxy(frame, pk_placementtype, 0x12);
    view.selection.Select({frame});
    log.clear();
    EXPECT_TRUE(controller.Copy(transfer));
    EXPECT_EQ(log.front(), "make copy objects");
}

TEST_F(DocCommandControllerClipboard, DropPlacesAtThePointAndPasteTakesTheClipboard) {
    // Drop and paste make the same kind of command; the point and the command name are what tells
    // them apart.
    EXPECT_TRUE(controller.DropObjects(transfer, 0, 1, nullptr, 99, {120.5F, 40.0F}));
    EXPECT_TRUE(controller.PasteObjects(transfer, 0, 0, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "make paste objects select clipboard at 120,40 options 0,1", "run Drop",
                       "make paste objects select clipboard options 0,0", "run Paste Objects"}));
    // The names come oldest first.
    EXPECT_EQ(Names(controller.GetUndoNames()),
              (std::vector<std::string>{"Drop", "Paste Objects"}));
}

TEST_F(DocCommandControllerClipboard, CutCopiesThenDeletesAsOneUndoableStep) {
    const auto site = AddSite(layer, 0, 0);
    view.selection.Select({site});
    // The copy and the delete run inside one macro, so the undo list gets a single entry. The
    // delete does not come from the clipboard factory, hence only the copy appears in the log.
    EXPECT_TRUE(controller.CutObjects(transfer));
    EXPECT_EQ(log, (std::vector<std::string>{"make copy objects", "run Copy Objects"}));
    EXPECT_TRUE(Children(layer).empty());
    EXPECT_EQ(Names(controller.GetUndoNames()), std::vector<std::string>{"Cut Objects"});
    controller.Undo();
    EXPECT_EQ(Children(layer), std::vector<prs_ObjectProxy>{site});

    // A copy that fails while the macro runs leaves the objects in place and files nothing.
    commands.failCopy = true;
    view.selection.Select({site});
    EXPECT_FALSE(controller.CutObjects(transfer));
    EXPECT_EQ(Children(layer), std::vector<prs_ObjectProxy>{site});
    // The undo above moved the first cut to the redo list; the failed one neither adds an undo
    // entry nor drops that redo entry.
    EXPECT_TRUE(controller.GetUndoNames().empty());
    EXPECT_EQ(Names(controller.GetRedoNames()), std::vector<std::string>{"Cut Objects"});
}

TEST_F(DocCommandControllerClipboard, AFailingSubmitIsLoggedWithTheCommandsName) {
    // The logger is a shared instance, so the test resets it on both sides and leaves no sink of
    // its own behind.
    auto& logger = dia_DiagnosticLogger::Instance();
    logger.Reset();
    // The logger takes ownership of the sink, so capture is a bare pointer and is read before the
    // final Reset.
    auto* capture =
        static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(9)));
    commands.failCopy = true;
    view.selection.Select({AddSite(layer, 0, 0)});
    EXPECT_FALSE(controller.CopyObjects(transfer));
    const auto texts = capture->GetTexts();
    // Other messages may be logged as well, so one match is enough; a failure prints all of them.
    EXPECT_TRUE(std::ranges::any_of(texts, [](const typ_String& text) {
        return text.find("Copy Objects failed") != typ_String::npos;
    })) << ::testing::PrintToString(texts);
    logger.Reset();
}

// The text engine's delete command, logged like the clipboard's commands.
class TestDeleteText : public doc_test::NoTextCommands {
public:
    explicit TestDeleteText(std::vector<std::string>& log) : m_log(log) {}
    CommandPtr MakeDeleteText(const typ_String& name, vcw_ViewContext&) override {
        m_log.push_back("make delete text");
        return std::make_unique<LoggedCommand>(name, cmd_CommandType::ctUndoable, m_log);
    }

private:
    std::vector<std::string>& m_log;
    // Tied to the life of this object, so the test that creates it is the one that gets these text
    // commands.
    const aim_SeamGuard m_installed{pub_TextCommandFactory::Install, this};
};

TEST_F(DocCommandControllerClipboard, CutChoosesTextOnlyForAFrameBeingEdited) {
    TestDeleteText deleteText(log);
    prs_ObjectProxy story;
    const auto frame = AddFrameSite(story, 0);
    prs_SetShortByProxy(frame, pk_placementtype, 0x13);
    view.selection.Select({frame});

    EXPECT_TRUE(controller.Cut(transfer));
    // Both steps are built while the macro is open and run when it ends.
    EXPECT_EQ(log, (std::vector<std::string>{"make copy text", "make delete text",
                                             "run Copy Objects", "run Delete Text"}));
    // Two commands, one entry: the macro is filed under the cut's name.
    EXPECT_EQ(Names(controller.GetUndoNames()), std::vector<std::string>{"Cut Objects"});
    EXPECT_EQ(Children(layer), std::vector<prs_ObjectProxy>{frame}); // the frame stays

    // Outside text editing the frame itself is cut.
    prs_SetShortByProxy(frame, pk_placementtype, 0x12);
    log.clear();
    EXPECT_TRUE(controller.Cut(transfer));
    EXPECT_EQ(log, (std::vector<std::string>{"make copy objects", "run Copy Objects"}));
    EXPECT_TRUE(Children(layer).empty());
}

TEST_F(DocCommandControllerClipboard, ImportInPlaceTakesTheOldObjectsPlace) {
    // The neighbours on both sides put old at index 1, so taking its place differs from landing at
    // the front or the back.
    AddSite(layer, 0, 0);
    const auto old = AddSite(layer, 1000, 1500);
    AddSite(layer, 0, 0);
    prs_SetFloatByProxy(old, pk_rotationangle, 30.0f);
    view.selection.Select({old});
    prs_ObjectProxy imported;
    // Leaves what the controller works from after an import: a new object in front, selected
    // alone, and a result code of 0. The controller then has to give that object the old one's
    // stacking place, position and angle, and remove the old one.
    commands.importing = [&](vcw_Selection& selection, std::int32_t* result) {
        imported = AddSite(layer, 0, 0); // inserted in front, as an import does
        selection.Clear();
        selection.Add(imported);
        *result = 0;
    };

    // Neither import function here reports -7, so the 0 below must have been written by the call.
    std::int32_t result = -7;
    ASSERT_TRUE(controller.ImportGraphicAt("Import Picture", "/tmp/none.png", true, &result));
    EXPECT_EQ(result, 0);
    const auto children = Children(layer);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1], imported); // the old object's stacking place
    EXPECT_EQ(Long(imported, "xpos"), 1000);
    EXPECT_EQ(Long(imported, "ypos"), 1500);
    EXPECT_EQ(Long(imported, "height"), 2000);
    float angle = 0.0f;
    prs_GetFloatByProxy(imported, pk_rotationangle, angle);
    EXPECT_EQ(angle, 30.0f);
    // Importing, placing and removing the old object count as one step to undo.
    EXPECT_EQ(Names(controller.GetUndoNames()), std::vector<std::string>{"Import Picture"});

    // Into a frame: a file whose size cannot be read keeps the frame as it is.
    view.selection.Select({imported});
    ASSERT_TRUE(controller.ImportGraphicInto("Import Picture", "/tmp/none.png", true, &result));
    EXPECT_EQ(Long(imported, "xpos"), 1000);
    EXPECT_EQ(Long(imported, "width"), 1000);

    // A failing import puts everything back and hands out its code.
    const auto before = Children(layer);
    view.selection.Select({imported});
    // The code is written before the throw, so it reaches the caller although the command fails.
    commands.importing = [](vcw_Selection&, std::int32_t* code) {
        *code = 5;
        throw std::runtime_error("not a picture");
    };
    EXPECT_FALSE(controller.ImportGraphicAt("Import Picture", "/tmp/a.txt", true, &result));
    EXPECT_EQ(result, 5);
    EXPECT_EQ(Children(layer), before);
    // This entry point returns the code itself, where ImportGraphicAt returns false and writes it
    // through the pointer.
    EXPECT_EQ(controller.ImportGraphic("Import Picture", 0, "/tmp/a.txt", 1, 1), 5);
    // An empty function makes the maker return null: no command runs, so there is no code to pass
    // on and the answer is -1.
    commands.importing = {};
    EXPECT_EQ(controller.ImportGraphic("Import Picture", 0, "/tmp/a.txt", 1, 1), -1);
}

TEST_F(DocCommandControllerClipboard, ExportsThroughTheInstalledCommands) {
    EXPECT_TRUE(controller.ExportGraphic("Export Picture", "/tmp/a.png", 1, 2, 3));
    EXPECT_TRUE(controller.ExportAsHtml(Document(), flt_FilterProxy(), "/tmp/a.htm", ""));
    // Filed after the first two exports so that the list has an entry for the GIF export to clear.
    controller.SubmitSafely(
        std::make_unique<LoggedCommand>("Edit", cmd_CommandType::ctUndoable, log));
    EXPECT_TRUE(controller.ExportAsGif(Document(), "/tmp/a.gif"));
    EXPECT_TRUE(controller.GetUndoNames().empty()); // the GIF export cannot be undone
    EXPECT_EQ(log, (std::vector<std::string>{"make export graphic /tmp/a.png", "run Export Picture",
                                             "make export html /tmp/a.htm", "run Export As Html",
                                             "run Edit", "make export gif /tmp/a.gif",
                                             "run Export As GIF"}));
}

// The test attaches no view and installs no command factory, so each call has to notice what it
// lacks and return false.
TEST(DocCommandControllerUnattached, EntryPointsNeedTheViewOrTheFactory) {
    doc_CommandController controller;
    TestTransfer transfer;
    EXPECT_FALSE(controller.DeleteSelection());
    EXPECT_FALSE(controller.CopyObjects(transfer));
    EXPECT_FALSE(controller.Paste(transfer, 0, 0, nullptr));
    EXPECT_FALSE(controller.CutObjects(transfer));
    EXPECT_FALSE(controller.CutText(transfer));
    EXPECT_FALSE(controller.ExportGraphic("Export", "/tmp/a.png", 0, 0, 0));
    // Starts as true: the output has to be set to false even when there is no selection to look
    // at.
    bool textMode = true;
    EXPECT_FALSE(controller.IsTextModeSelection(textMode));
    EXPECT_FALSE(textMode);
}

// --- layers and output through a controller that runs its commands ---

class DocCommandControllerRuns : public ::testing::Test, public doc_test::CommandFixture {
protected:
    DocCommandControllerRuns() {
        view.documents.push_back(&Document());
        controller.Attach(view);
    }

    static typ_String Name(const prs_ObjectProxy& layer) {
        typ_String name;
        xtp_GetStringProperty(layer, pk_name, name);
        return name;
    }
    static bool Flag(const prs_ObjectProxy& object, std::string_view key) {
        bool value = false;
        prs_GetBoolByProxy(object, key, value);
        return value;
    }

    doc_CommandController controller;
};

TEST_F(DocCommandControllerRuns, RenameLayerIsUndoneAndRedone) {
    // Set directly and not through the controller, so the rename is the one entry on the undo
    // list.
    prs_SetStringByProxy(otherLayer, pk_name, "Old");
    ASSERT_TRUE(controller.RenameLayer(1, "New"));
    EXPECT_EQ(Name(otherLayer), "New");
    EXPECT_EQ(Names(controller.GetUndoNames()),
              (std::vector<std::string>{std::string(doc_LoadCommandName(20051))}));
    controller.Undo();
    EXPECT_EQ(Name(otherLayer), "Old");
    controller.Redo();
    EXPECT_EQ(Name(otherLayer), "New");
}

TEST_F(DocCommandControllerRuns, CopyrightTeardownQueuedInAMacroRunsWhenTheMacroEnds) {
    // The entry point's cursor manager must outlive the call: the macro runs the command later.
    doc_test::PrototypeCanvas layout;
    layout.reserved = doc_test::ReservedLayer::Last;
    const auto sheet = doc_test::AddPrototypeCanvas(Document(), m_world.settings, layout);
    // With no reserved layer on the page, at() throws here, before any flag is touched.
    const auto notice = sheet.reservedLayers.at(0);
    // The opposite of what the teardown sets, so each flag has to change for the checks to pass.
    prs_SetBoolByProxy(notice, pk_visible, true);
    prs_SetBoolByProxy(notice, pk_locked, false);

    controller.BeginMacro("Output");
    // True here means accepted: the command waits in the open macro, and the layer changes at
    // EndMacro.
    ASSERT_TRUE(controller.SetupCopyrightForOutput(false, Document(), doc_OutputKind::Export,
                                                   nullptr, nullptr));
    EXPECT_TRUE(Flag(notice, pk_visible)) << "queued, not run yet";
    ASSERT_TRUE(controller.EndMacro());
    EXPECT_FALSE(Flag(notice, pk_visible));
    EXPECT_TRUE(Flag(notice, pk_locked));
}

} // namespace
