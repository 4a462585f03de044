// The property command: values swap on every run, so undo ends clean and redo re-applies; text
// frames take what they do not hold as text attributes; sized sites are re-wrapped and text
// objects recomposed.

#include "document/doc/propertycommands.h"

#include "document/tests/doc_commandfixture.h"

#include "text/pub/publishingobject.h"
#include "text/pub/textcommands.h"

#include "core/aim/seam.h"
#include "core/prs/textservices.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the property command on sites, groups, text objects and text frames and checks the values,
// edit counts, events and text work that follow. A plain property is swapped between object and
// command on each run, while a property that a text frame lacks goes to the text engine as an
// attribute. TestTextEngine stands in for that engine and writes each call into one log, so the
// tests compare the order of calls as a list of strings. Other effects are watched through an
// observer on the document and a replaced text-wrap action.
const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

// Counts the document's edit and dirty events.
class EventCounter : public typ_Observer {
public:
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        // An event is counted once at most: one that matched both types would count as an edit
        // only.
        if (dynamic_cast<doc_DocDocument::EditObject*>(event))
            ++edits;
        else if (dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event))
            ++dirties;
    }
    int edits = 0;
    int dirties = 0;
};

// Knows "pointsize" and "fontname" as text attributes; its commands log their runs.
class TestTextEngine : public prs_TextServices, public doc_test::NoTextCommands {
public:
    class Context : public pub_QNContext {};
    class Session : public pub_SessionToken {
    public:
        explicit Session(std::vector<std::string>& log) : m_log(log) {}
        // Logged from the destructor, so its place in the log shows when the last holder let the
        // session go.
        ~Session() override { m_log.push_back("session end"); }

    private:
        std::vector<std::string>& m_log;
    };
    class Attributes : public pub_SetAttributes {
    public:
        // Keeps a reference to the engine's log, so the engine has to outlive every command that
        // holds such an object. The tests declare the engine first for that reason to hold.
        Attributes(std::vector<std::string>& log, std::string names) : m_log(log), m_names(names) {}
        void Redo() override { m_log.push_back("redo " + m_names); }
        void Undo() override { m_log.push_back("undo " + m_names); }

    private:
        std::vector<std::string>& m_log;
        std::string m_names;
    };

    bool PropertyToAttribute(std::string_view name, const xtp_Quantity&) const override {
        // The value plays no part; any other name is refused as a text attribute.
        return name == "pointsize" || name == "fontname";
    }
    std::unique_ptr<pub_QNContext> MakeContext(vcw_Selection&) override {
        log.push_back("context");
        return std::make_unique<Context>();
    }
    std::shared_ptr<pub_SessionToken> OpenSession(pub_PublishingObject&, pub_QNContext&) override {
        log.push_back("session");
        return std::make_shared<Session>(log);
    }
    std::unique_ptr<pub_SetAttributes> MakeSetAttributes(std::vector<xtp_Property> attributes,
                                                         const prs_ObjectProxy&,
                                                         pub_QNContext&) override {
        // Names are joined without a separator. The tests pass one attribute at a time, which
        // gives entries such as "make pointsize".
        std::string names;
        for (const auto& attribute : attributes)
            names += attribute.GetName();
        log.push_back("make " + names);
        return std::make_unique<Attributes>(log, names);
    }

    std::vector<std::string> log;
};

class DocPropertyCommands : public ::testing::Test, public CommandFixture {
protected:
    DocPropertyCommands() { Document().Attach(&m_events); }
    // Detached in the destructor body, before the m_events member is destroyed.
    ~DocPropertyCommands() override { Document().Detach(&m_events); }

    EventCounter m_events;
};

TEST_F(DocPropertyCommands, RunsSwapTheValuesAndUndoEndsClean) {
    const auto site = AddSite(layer, 100, 200);
    // The command starts with 5000 and the site with 100. Do leaves 5000 on the site and 100 in
    // the command, Undo swaps them back, and the next Do swaps again.
    doc_cmdSetProperties command("Move", Document(), Selection(), cursor, site,
                                 xtp_Property(pk_xpos, xtp_Quantity(std::int32_t{5000})));
    EXPECT_EQ(command.GetType(), cmd_CommandType::ctUndoable);
    command.Do();
    EXPECT_EQ(Long(site, pk_xpos), 5000);
    EXPECT_EQ(EditCount(site), 1);
    command.Undo();
    EXPECT_EQ(Long(site, pk_xpos), 100);
    // Undo takes the edit count back to 0, so the object counts as unedited again.
    EXPECT_EQ(EditCount(site), 0);
    command.Do();
    EXPECT_EQ(Long(site, pk_xpos), 5000);
    // Undo is announced like any run: Do, Undo and Do make three events of each kind, although the
    // edit count went up and down.
    EXPECT_EQ(m_events.edits, 3);
    EXPECT_EQ(m_events.dirties, 3);
}

TEST_F(DocPropertyCommands, TheSameValueStillEditsAndAMissingPropertyIsIgnored) {
    const auto site = AddSite(layer, 100, 200);
    prs_PersistentObjectSet targets;
    targets.GetIterator().Append(site);
    xtp_PropertyGroup group;
    // The new value equals the current one. The run must not be skipped for that: each of the
    // three runs still counts as an edit.
    group.AddProperty(xtp_Property(pk_xpos, xtp_Quantity(std::int32_t{100})));
    group.AddProperty(xtp_Property("nosuchproperty", xtp_Quantity(std::int32_t{7})));
    doc_cmdSetProperties command("Set", Document(), Selection(), cursor);
    // Groups belong to targets by position, here one group for the one site.
    command.SetTargets(targets, {group});
    command.Do();
    command.Undo();
    command.Do();
    EXPECT_EQ(Long(site, pk_xpos), 100);
    // The unknown name must not be created on the object by any of the runs.
    EXPECT_FALSE(site.GetObject()->HasProperty("nosuchproperty"));
    EXPECT_EQ(m_events.edits, 3);
    EXPECT_EQ(m_events.dirties, 3);
}

TEST_F(DocPropertyCommands, SizingASiteOrGroupReWrapsItsTextsAndTextObjectsRecompose) {
    std::vector<prs_PersistentObject*> wrapped;
    // Records the sites handed to the text-wrap action, so the size of wrapped is the number of
    // wraps.
    const aim_SeamGuard wrap(doc_SetTextWrapAction,
                             [&](prs_PersistentObject& site) { wrapped.push_back(&site); });
    const auto group = tpl_CreateObject(Document(), guid_PlacementType);
    layer.GetObject()->AddChild(*group.GetObject());
    const auto text = Document().CreateObject(guid_TextType);
    auto& textObject = dynamic_cast<doc_test::TestTextObject&>(*text.GetObject());
    struct Case {
        const char* name;
        prs_ObjectProxy target;
        const typ_String* property;
        std::size_t wraps;
        bool recomposed;
    };
    // A new width or height wraps once and a new position does not. The text object is recomposed
    // even for a position and is never wrapped.
    const Case cases[] = {
        {"group width", group, &pk_width, 1, false},
        {"group xpos", group, &pk_xpos, 0, false},
        {"site height", AddSite(layer, 0, 0), &pk_height, 1, false},
        {"text object", text, &pk_xpos, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are cleared for each case, so neither a wrap nor a mark from an earlier row
        // can count in this one.
        wrapped.clear();
        textObject.marked = false;
        doc_cmdSetProperties command("Size", Document(), Selection(), cursor, c.target,
                                     xtp_Property(*c.property, xtp_Quantity(std::int32_t{9000})));
        command.Do();
        EXPECT_EQ(wrapped.size(), c.wraps);
        EXPECT_EQ(textObject.marked, c.recomposed);
    }
}

TEST_F(DocPropertyCommands, TextFramesTakeMissingPropertiesAsTextAttributes) {
    // Declared before the guards and the commands, so it is destroyed after them. The same object
    // serves as text services and as command factory.
    TestTextEngine engine;
    const aim_SeamGuard m_services{prs_TextServices::Install, &engine};
    const aim_SeamGuard m_commands{pub_TextCommandFactory::Install, &engine};
    prs_ObjectProxy story;
    const auto site = AddFrameSite(story, 0);
    const auto frame = ContentOf(site);
    // The frame must not hold the property itself; otherwise its value would be swapped and the
    // text engine not asked.
    ASSERT_FALSE(frame.GetObject()->HasProperty(pk_pointsize));
    const auto edits = EditCount(frame); // linking the frame counted too

    doc_cmdSetProperties onFrame("Size", Document(), Selection(), cursor, frame,
                                 xtp_Property(pk_pointsize, xtp_Quantity(std::int16_t{24})));
    onFrame.Do();
    onFrame.Undo();
    onFrame.Do();
    // Each of the three runs opens its own context and session and ends the session. The
    // attributes are made in the first run only; the undo and the redo use that same object again.
    EXPECT_EQ(engine.log, (std::vector<std::string>{
                              "context", "session", "make pointsize", "redo pointsize",
                              "session end", "context", "session", "undo pointsize", "session end",
                              "context", "session", "redo pointsize", "session end"}));
    // Do, Undo and Do change the count by +1, -1 and +1, which leaves it one above the start.
    EXPECT_EQ(EditCount(frame), edits + 1);

    engine.log.clear();
    doc_cmdSetProperties onSite("Size", Document(), Selection(), cursor, site,
                                xtp_Property(pk_pointsize, xtp_Quantity(std::int16_t{24})));
    onSite.Do();
    // On the site that holds the frame a session is opened, but no attributes are made and the
    // site does not gain the property.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"context", "session", "session end"}));
    EXPECT_FALSE(site.GetObject()->HasProperty(pk_pointsize));
}

TEST_F(DocPropertyCommands, AFrameWithoutTextAttributesLeavesTheOthersChangesInPlace) {
    TestTextEngine engine;
    const aim_SeamGuard m_services{prs_TextServices::Install, &engine};
    const aim_SeamGuard m_commands{pub_TextCommandFactory::Install, &engine};
    // Two empty stories, so each frame starts a chain of its own.
    prs_ObjectProxy first, second;
    const auto plain = ContentOf(AddFrameSite(first, 0));
    const auto sized = ContentOf(AddFrameSite(second, 0));
    prs_PersistentObjectSet targets;
    targets.GetIterator().Append(plain);
    targets.GetIterator().Append(sized);
    xtp_PropertyGroup notAttribute, attribute;
    notAttribute.AddProperty(xtp_Property("nosuchproperty", xtp_Quantity(std::int16_t{1})));
    attribute.AddProperty(xtp_Property(pk_fontname, xtp_Quantity("Courier New")));
    doc_cmdSetProperties command("Font", Document(), Selection(), cursor);
    // The frame without a usable attribute comes first, so the test would fail if the command
    // stopped there and never reached the second.
    command.SetTargets(targets, {notAttribute, attribute});
    command.Do();
    command.Undo();
    std::vector<std::string> runs;
    // Keeps only the attribute runs; contexts, sessions and makes are left out of the comparison.
    for (const auto& entry : engine.log)
        if (entry.starts_with("redo") || entry.starts_with("undo"))
            runs.push_back(entry);
    EXPECT_EQ(runs, (std::vector<std::string>{"redo fontname", "undo fontname"}));
}

} // namespace
