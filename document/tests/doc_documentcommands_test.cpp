// The new-document command hands the document to the application's container and the view.

#include "document/doc/documentcommands.h"

#include "document/doc/runtimedoccontainer.h"
#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs doc_cmdSetNewDocument against a container that turns its calls into text lines, then
// compares the whole sequence, the view's documents and the number of refreshes. The table varies
// the path, the destroy flag and whether the document holds a changed object. A second test runs
// the command with a null document and expects neither container nor view to be touched.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

// Logs every call in order.
class TestContainer : public doc_test::ReportlessContainer {
public:
    void SetDocument(doc_DocDocument* document, bool destroyPrevious) override {
        held = document;
        log.push_back(destroyPrevious ? "document, destroy previous" : "document");
    }
    void SetPathName(const typ_String& path, bool addToRecentFiles) override {
        log.push_back("path " + std::string(path) + (addToRecentFiles ? ", recent" : ""));
    }
    void ClearPathName() override { log.push_back("clear path"); }
    void SetSecondName(const typ_String& text) override {
        log.push_back("second name '" + std::string(text) + "'");
    }
    void SetModifiedFlag(bool modified) override {
        log.push_back(modified ? "modified" : "unmodified");
    }

    doc_DocDocument* held = nullptr;
    std::vector<std::string> log;
};

class Refreshes : public typ_Observer {
public:
    // Counts just the notifications that carry no event, so a count of 1 means one plain update,
    // whatever else is sent.
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (!event)
            ++count;
    }
    int count = 0;
};

class DocDocumentCommands : public ::testing::Test, public CommandFixture {};

TEST_F(DocDocumentCommands, PutsTheDocumentIntoTheContainerAndTheView) {
    struct Case {
        const char* name;
        const char* path;
        bool destroyPrevious;
        bool dirty;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"named, clean",
         "/home/user/card.qnp",
         true,
         false,
         {"document, destroy previous", "path /home/user/card.qnp, recent", "second name ''",
          "unmodified"}},
        {"untitled, changed",
         "",
         false,
         true,
         {"document", "clear path", "second name ''", "modified"}},
    };
    doc_DocDocument clean; // a server holding no changed object
    clean.SetBrokerServer(std::make_unique<doc_test::DocServer>(nullptr));
    // The edit stays open and the layer dirty, which makes the fixture's document the changed one
    // for the row ending in "modified".
    Document().BeginEditObject(layer);
    Document().DirtyObject(layer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc_DocDocument& target = c.dirty ? Document() : clean;
        TestContainer container;
        Refreshes refreshes;
        target.Attach(&refreshes);
        // Still null when the command is built; the command gets the address of this pointer, not
        // the document.
        doc_DocDocument* document = nullptr;
        doc_cmdSetNewDocument command("Revert", &document, container, view, c.path,
                                      c.destroyPrevious);
        EXPECT_EQ(command.GetType(), cmd_CommandType::ctNoUndo);
        document = &target; // read when the command runs
        command.Do();
        EXPECT_EQ(container.held, &target);
        EXPECT_EQ(container.log, c.log);
        EXPECT_EQ(view.documents, (std::vector{&target}));
        EXPECT_EQ(refreshes.count, 1);
        // The document outlives this pass of the loop but the observer does not, so it has to be
        // detached here.
        target.Detach(&refreshes);
        // Both rows share the fixture's view; left uncleared, the second would find two documents.
        view.documents.clear();
    }
}

TEST_F(DocDocumentCommands, WithoutADocumentNothingHappens) {
    TestContainer container;
    doc_DocDocument* document = nullptr;
    // Path and flag are filled in, so an empty log shows that the null document alone stops the
    // work.
    doc_cmdSetNewDocument command("New", &document, container, view, "/tmp/x.qnp", true);
    command.Do();
    EXPECT_TRUE(container.log.empty());
    EXPECT_TRUE(view.documents.empty());
}

} // namespace
