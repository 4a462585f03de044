// Mail merge over projects made through the document model, with the whole program registered:
// the placeholders, the fields a page names, their substitution and the merged project.
#include "interchange/umm/mailmerge.h"

#include "interchange/tests/umm_mergeworld.h"

#include "document/doc/contenttext.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"
#include "text/pub/pubobject.h"

#include "core/flt/structuredstorage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// At namespace scope it is constructed before the tests below run and lives until the program
// ends, so no test has to set it up.
const QN_ResourceDLL s_resources;

TEST(UmmPlaceholder, FindsTrimmedNamesAndLeavesIncompleteOrEmptyMarkersAlone) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Each case lists the names in the order they are found, so a wrong count, order or trimming
    // shows up in one comparison.
    const Case cases[] = {
        {"Dear << First Name >>,", {"First Name"}},
        {"<<a>><<b>>", {"a", "b"}},
        {"<<a<<b>>", {"a<<b"}}, // no nesting: the first ">>" closes
        {"<<a>>b>>", {"a"}},
        {"price << 5", {}},     // no closing marker
        {"<< >> and <<>>", {}}, // empty names are plain text
        {"<< >><<x>>", {"x"}},
        {"<<\tTab >>", {"\tTab"}}, // only spaces are trimmed
        {"<<City>> <<city>>", {"City", "city"}},
        {">> <<", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> names;
        const std::string text = c.text;
        umm_Placeholder found;
        // Each search resumes at the end of the marker before it, so markers never overlap. In
        // "<<a>><<b>>" the first spans 0 to 5 and the second 5 to 10. The loop relies on a failed
        // search returning false to stop.
        for (std::size_t at = 0; umm_FindPlaceholder(text, at, found); at = found.end) {
            EXPECT_EQ(text.compare(found.start, 2, "<<"), 0);
            // The end is one past the last ">", so the closing marker sits in the two bytes before
            // it.
            EXPECT_EQ(text.compare(found.end - 2, 2, ">>"), 0);
            names.push_back(found.name);
        }
        EXPECT_EQ(names, c.names);
    }
}

// Braces and backslashes would otherwise be read as RTF groups and control words, so each gets a
// backslash in front.
TEST(UmmPlaceholder, ValuesAreEscapedForRtf) {
    EXPECT_EQ(umm_EscapeRtfValue("plain"), "plain");
    EXPECT_EQ(umm_EscapeRtfValue("{\\b x}\\par"), "\\{\\\\b x\\}\\\\par");
    // The space after \par ends the control word and is not part of the text; without it a reader
    // would see the word "\partwo".
    EXPECT_EQ(umm_EscapeRtfValue("one\ntwo"), "one\\par two");
    // Bytes from 0x80 up are written as \' and two lower-case hex digits, which keeps the RTF in
    // plain ASCII.
    EXPECT_EQ(umm_EscapeRtfValue("K\xF8ln \x80"), "K\\'f8ln \\'80");
}

// The replacement is the name of the source field, not a value from a record. Markers are compared
// by their trimmed name, so "<< First >>" matches "First", while other fields keep their markers.
TEST(UmmPlaceholder, ThePreviewShowsTheChosenSourceFieldInPlaceOfTheField) {
    EXPECT_EQ(umm_PreviewSubstitution("Dear << First >>, <<City>> <<First>>", "First", "Given"),
              "Dear Given, <<City>> Given");
    EXPECT_EQ(umm_PreviewSubstitution("<<First>>\r\n<< >> << First", "First", "Given"),
              "Given\r\n<< >> << First");
    // The comparison is case-sensitive, so "first" is a different field and its marker stays.
    EXPECT_EQ(umm_PreviewSubstitution("<<first>>", "First", "Given"), "<<first>>");
}

TEST(UmmSourceChoice, TheSettingsValuesReadBackAndOthersMeanTheAddressBook) {
    for (const auto choice :
         {umm_SourceChoice::Clipboard, umm_SourceChoice::TextFile, umm_SourceChoice::AddressBook})
        EXPECT_EQ(umm_SourceChoiceOf(umm_SourceModeOf(choice)), choice);
    // The numbers are pinned apart from the round trip above: renumbering both functions together
    // would pass the loop yet change the meaning of values already stored.
    EXPECT_EQ(umm_SourceModeOf(umm_SourceChoice::Clipboard), 1);
    EXPECT_EQ(umm_SourceModeOf(umm_SourceChoice::TextFile), 2);
    EXPECT_EQ(umm_SourceModeOf(umm_SourceChoice::AddressBook), 3);
    // 0 and 4 lie just outside the range 1 to 3, and -1 stands for negative values.
    for (const std::int32_t other : {0, 4, -1})
        EXPECT_EQ(umm_SourceChoiceOf(other), umm_SourceChoice::AddressBook) << other;
}

// A source with the cells it is given.
class TableSource : public umm_DataSource {
public:
    // Fills the base class's tables directly, without a parse. The names stay apart from the
    // records, so record 0 is the first data row here, whereas a file's header line is itself
    // record 0.
    TableSource(std::vector<typ_String> names, std::vector<std::vector<typ_String>> records) {
        m_fieldNames = std::move(names);
        m_records = std::move(records);
    }
    std::int32_t Load() override { return umm_Loaded; }
};

// A project whose page has four layers: "letter" (printable) with a text frame and two titles,
// "hidden" (not printable), "bare" (without "printable") and a reserved layer with a title. Its
// prototype canvas has a reserved layer before a plain one.
class UmmMailMerge : public ::testing::Test {
protected:
    void SetUp() override {
        auto& doc = *m_document;
        // The page that holds the letter layer; the three layers below are added to this same
        // page.
        const prs_ObjectProxy face = doc_GetFirstParent(m_letter);
        m_hidden = tpl_Templates::AddLayer(doc, face);
        prs_SetBoolByProxy(m_hidden, pk_printable, false);
        m_bare = tpl_Templates::AddLayer(doc, face);
        // Removes the property instead of setting it to false, so that a missing value is tested
        // as a case of its own. The merge leaves out this layer's text just as it does the hidden
        // one's.
        m_bare.GetObject()->GetPropertyGroup().RemoveProperty(pk_printable);
        m_reserved = tpl_Templates::AddLayer(doc, face);
        // Subtype 200 is what marks a layer as reserved in these tests; the prototype's caption
        // layer below gets the same value so that the two correspond.
        prs_SetLongByProxy(m_reserved, pk_subtype, 200);

        const auto holder = tpl_GetRootChild(doc, tpl_RootChildKind::PrototypeHolder);
        prs_ObjectProxy prototypeFace, prototypeLayer;
        tpl_Templates::AddCanvas(doc, holder, &prototypeFace, &prototypeLayer);
        const auto caption = doc.CreateObject(guid_LayerType);
        prs_SetLongByProxy(caption, pk_subtype, 200);
        // Inserted at index 0, ahead of the plain layer that came with the canvas. On a merged
        // page the reserved texts are therefore in layer 0 and the letter's texts in layer 1,
        // although the letter is the first layer of the source page.
        prototypeFace.GetObject()->InsertChild(caption, 0);
    }

    prs_ObjectProxy AddTitle(const prs_ObjectProxy& layer, const typ_String& text) {
        return m_world.AddTitle(layer, text);
    }
    // A frame with a story of its own holding the RTF.
    prs_ObjectProxy AddFrame(const prs_ObjectProxy& layer, const typ_String& rtf) {
        const auto frame = m_document->CreateObject(guid_PubFrameType);
        const auto site = tpl_CreateSite(*m_document, layer, frame, -1);
        prs_SetLongByProxy(site, pk_width, 40000);
        prs_SetLongByProxy(site, pk_height, 20000);
        prs_ObjectProxy story;
        // The story proxy goes in empty and is dereferenced on the next line, so this call must
        // have filled it. Only then does the frame have content to receive the RTF.
        doc_LinkTextFrame(*m_document, nullptr, frame, story, false, 0);
        static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(doc_SetContentText(*doc_GetFrameContent(frame), rtf, true), pub_Ok);
        return site;
    }

    // Titles keep their text as a property and frames keep it in a story, so the content type
    // decides how to read it. The rich flag matters for frames only. Other content reads as
    // "<other>", so that it stands out in a comparison instead of passing for an empty text.
    static std::string TextOf(const prs_ObjectProxy& site, bool rich = false) {
        prs_ObjectProxy content;
        const typ_GUID type = doc_GetSiteContent(site, content);
        typ_String text;
        if (type == guid_TextType)
            xtp_GetStringProperty(content, pk_text, text);
        else if (type == guid_PubFrameType)
            EXPECT_EQ(doc_GetContentText(*doc_GetFrameContent(content), text, rich), pub_Ok);
        else
            text = "<other>";
        return text;
    }
    // Per page of a project (the faces of its canvases), per layer, the texts of its sites.
    static std::vector<std::vector<std::vector<std::string>>> Pages(doc_DocDocument& document) {
        // Walks canvas, face, layer and site in child order, so a result is indexed as page,
        // layer, site. Layers without sites still add an empty list, which keeps the layer indexes
        // true.
        std::vector<std::vector<std::vector<std::string>>> pages;
        for (const auto& canvas :
             prs_GetChildHandles(tpl_GetRootChild(document, tpl_RootChildKind::Settings)))
            for (const auto& face : prs_GetChildHandles(canvas)) {
                auto& page = pages.emplace_back();
                for (const auto& layer : prs_GetChildHandles(face)) {
                    auto& texts = page.emplace_back();
                    for (const auto& site : prs_GetChildHandles(layer))
                        texts.push_back(TextOf(site));
                }
            }
        return pages;
    }

    std::unique_ptr<umm_MailMerge> MakeMerge() {
        // Texts have to be on the page before this call: the tests read the fields straight
        // afterwards, with no separate scan step.
        return std::make_unique<umm_MailMerge>(m_controller, *m_document, m_container, *m_view);
    }
    // The file source loaded from a file of those lines, chosen.
    void UseFile(umm_MailMerge& merge, const std::string& text) {
        const std::string path = m_folder.File("records.csv");
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before the load below.
        std::ofstream(path, std::ios::binary) << text;
        merge.GetFileSource().SetPath(path);
        // A failed ASSERT leaves this helper but not the calling test, which would go on without
        // the file source chosen.
        ASSERT_EQ(merge.GetFileSource().Load(), umm_Loaded);
        merge.SetSourceChoice(umm_SourceChoice::TextFile);
    }
    void UseTable(umm_MailMerge& merge, const TableSource& table) {
        // Puts the table into the file source without a file, for cells and names that need no
        // parse.
        merge.GetFileSource().Assign(table);
        merge.SetSourceChoice(umm_SourceChoice::TextFile);
    }

    // Declared before the world, so it is destroyed after it, and files saved here outlast the
    // documents.
    testdata::TempFolder m_folder;
    umm_test::MergeWorld m_world;
    // The references in this block bind to members of m_world and must stay declared below it,
    // since members are initialised in order of declaration.
    flt_QN6Filter& m_filter = m_world.filter;
    prs_ObjectProxy& m_letter = m_world.letter;
    prs_ObjectProxy m_hidden, m_bare, m_reserved;
    std::unique_ptr<doc_DocDocument>& m_document = m_world.document;
    std::unique_ptr<vcw_ViewContextImpl>& m_view = m_world.view;
    doc_CommandController& m_controller = m_world.controller;
    umm_test::Container& m_container = m_world.container;
};

TEST_F(UmmMailMerge, TheScanCollectsFieldsInOrderWithTheirDistinctTexts) {
    AddFrame(m_letter, "{\\rtf1 Dear << First Name >>, from <<City>>}");
    AddTitle(m_letter, "<<City>>");
    AddTitle(m_hidden, "<<City>>"); // equal to the one before: one sample
    // Gives no field at all: the first marker is empty and "<<Zip" is never closed.
    AddTitle(m_bare, "<< >> and <<Zip");
    AddTitle(m_reserved, "<<Zip>> <<First Name>>");
    const auto merge = MakeMerge();

    // The first text to name a field fixes its place. The frame supplies First Name and City, and
    // the title on the reserved layer then adds just Zip, which shows that reserved layers are
    // scanned too.
    EXPECT_EQ(merge->GetFieldOrder(), (std::vector<typ_String>{"First Name", "City", "Zip"}));
    const auto& fields = merge->GetFieldMap();
    ASSERT_EQ(fields.size(), 3u);
    for (const auto& [name, mapping] : fields)
        EXPECT_EQ(mapping.column, -1) << name;
    // A new text goes in front of those already collected, joined by \r\n. City is met in the
    // frame first and in the title next, so the title leads.
    EXPECT_EQ(fields.at("City").sample, "<<City>>\r\nDear << First Name >>, from <<City>>");
    EXPECT_EQ(fields.at("First Name").sample,
              "<<Zip>> <<First Name>>\r\nDear << First Name >>, from <<City>>");
    EXPECT_EQ(fields.at("Zip").sample, "<<Zip>> <<First Name>>");
}

TEST_F(UmmMailMerge, SubstitutionFillsMappedFieldsAndDropsTheOthers) {
    AddTitle(m_letter, "<<Name>>");
    auto merge = MakeMerge();
    UseTable(*merge, TableSource({"name", "note"}, {{"Ann", "one\ntwo"}, {"{\\b x}", ""}}));
    // Columns are set by number, so it does not matter that the source spells its names in lower
    // case.
    merge->GetFieldMap()["Name"].column = 0;
    // The page does not name this field; operator[] creates the entry, and substitution then
    // treats it like one that was scanned.
    merge->GetFieldMap()["Note"].column = 1;
    merge->GetFieldMap()["Wide"].column = 5; // no such column

    struct Case {
        const char* text;
        std::int32_t record;
        bool rich;
        const char* out;
        bool found;
    };
    // The returned flag says whether the text held a complete, named marker, not whether a value
    // was found: "[<<Unknown>>]" gives "[]" and true, while "price << 5 >" comes back unchanged
    // with false. With rich set the value is escaped for RTF, so record 1's "{\b x}" becomes
    // "\{\\b x\}".
    const Case cases[] = {
        {"Dear << Name >>,", 0, false, "Dear Ann,", true},
        {"<<Name>> and <<Name>>", 0, false, "Ann and Ann", true},
        {"[<<Unknown>>]", 0, false, "[]", true},
        {"[<<Wide>>]", 0, false, "[]", true},
        {"[<<Name>>]", 7, false, "[]", true}, // no such record
        {"[<<Name>>]", -1, false, "[]", true},
        {"price << 5 >", 0, false, "price << 5 >", false},
        {"<< >>", 0, false, "<< >>", false},
        {"", 0, false, "", false},
        {"<<Note>>", 0, false, "one\ntwo", true}, // plain text takes the value as it is
        {"<<Note>>", 0, true, "one\\par two", true},
        {"<<Name>>", 1, true, "\\{\\\\b x\\}", true},
        {"<<Name>>", 1, false, "{\\b x}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with other content to show that the output is replaced in every case, even when
        // no field is found or the text is empty.
        typ_String out = "old";
        EXPECT_EQ(merge->SubstituteFields(c.text, out, c.record, c.rich), c.found);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(UmmMailMerge, TheActiveSourceCopiesTheChosenSource) {
    auto merge = MakeMerge();
    UseTable(*merge, TableSource({"a"}, {{"from the file"}}));
    typ_String value;
    ASSERT_TRUE(merge->GetActiveSource().GetValue(0, 0, value));
    EXPECT_EQ(value, "from the file");
    // The address book and the clipboard sources are empty here: choosing one empties the
    // working source.
    for (const auto choice : {umm_SourceChoice::AddressBook, umm_SourceChoice::Clipboard}) {
        // The table is given again in each pass, because the choice made in the pass before has
        // emptied the source.
        UseTable(*merge, TableSource({"a"}, {{"x"}}));
        merge->SetSourceChoice(choice);
        // The working source is the file source object itself, so choosing another source
        // overwrites the rows it held.
        EXPECT_EQ(&merge->GetActiveSource(), &merge->GetFileSource());
        EXPECT_EQ(merge->GetActiveSource().GetRecordCount(), 0u);
    }
}

TEST_F(UmmMailMerge, FieldsMatchSourceNamesByBytesAndRecordsReadAsTwoValues) {
    AddTitle(m_letter, "<<Last>> <<First>> <<City>> <<Zip>>");
    auto merge = MakeMerge();
    const TableSource source({"First", "city", "Last", "Zip", "First"},
                             {{"Ann", "Oslo", "", "0150", "Anna"}, {"", "", "", "", ""}});
    // Counts matched fields, not columns: four of the five columns have a matching name, but the
    // two called "First" serve one field.
    EXPECT_EQ(merge->MatchFields(source), 3u); // "city" is not "City"
    const auto& fields = merge->GetFieldMap();
    EXPECT_EQ(fields.at("First").column, 4); // the last equal name wins
    EXPECT_EQ(fields.at("Last").column, 2);
    EXPECT_EQ(fields.at("Zip").column, 3);
    EXPECT_EQ(fields.at("City").column, -1);
    // Field order Last, First, City, Zip: Last is empty, City unmapped.
    EXPECT_EQ(merge->GetRecordText(source, 0), "Anna, 0150");
    EXPECT_EQ(merge->GetRecordText(source, 1), "");
    // The source has two records, so 9 is out of range and reads as an empty text, the same as a
    // record of empty cells.
    EXPECT_EQ(merge->GetRecordText(source, 9), "");
    merge->ResetMapping();
    // The reference taken above is to the live map, so it shows the reset without being fetched
    // again.
    for (const auto& [name, mapping] : fields)
        EXPECT_EQ(mapping.column, -1) << name;
    EXPECT_EQ(merge->MatchFields(TableSource({}, {})), 0u);
}

TEST_F(UmmMailMerge, EachSelectedRecordGetsItsPageInSelectionOrder) {
    AddFrame(m_letter, "{\\rtf1 {\\b Dear} << First Name >>, <<Missing>>ok {\\i end}}");
    AddTitle(m_letter, "<<City>> <<City>>");
    AddTitle(m_letter, "price << 5");
    AddTitle(m_letter, "<< >>");
    // A title whose only field has no column ends up empty, yet its site is still copied; the
    // expected page lists it as "".
    AddTitle(m_letter, "<<Missing>>");
    AddTitle(m_hidden, "hidden <<City>>");
    AddTitle(m_bare, "bare");
    AddTitle(m_reserved, "caption <<City>>");
    auto merge = MakeMerge();
    UseFile(*merge, "First Name,City\r\nAnn,Oslo\r\nBob,Rome\r\n");
    // Using at() instead of operator[] makes the test throw if the scan did not find the field.
    merge->GetFieldMap().at("First Name").column = 0;
    merge->GetFieldMap().at("City").column = 1;
    // With the header as record 0, Ann is 1 and Bob is 2, so the pages come out as Bob, the header
    // names, then Ann.
    merge->GetSelectedRecords() = {2, 0, 1}; // the header row is record 0

    const auto merged = merge->Merge();
    ASSERT_TRUE(merged);
    // Builds the texts expected for one record. There are two layers only: the texts on the hidden
    // layer and on the one without "printable" do not reach the merged project.
    const auto page = [](const char* name, const char* city) {
        const std::string first = name, town = city;
        return std::vector<std::vector<std::string>>{
            {"caption " + town}, // the reserved first layer of the prototype
            {"Dear " + first + ", ok end", town + " " + town, "price << 5", "<< >>", ""}};
    };
    const auto expected =
        std::vector{page("Bob", "Rome"), page("First Name", "City"), page("Ann", "Oslo")};
    EXPECT_EQ(Pages(*merged), expected);

    // The formats around the placeholder stay.
    const auto firstPage = doc_GetFirstChild(
        prs_GetChildAt(tpl_GetRootChild(*merged, tpl_RootChildKind::Settings), 0));
    // Index 1 is the plain layer, behind the reserved one. Its first site is the frame, because
    // the frame was added to the letter before the titles.
    const auto sites = prs_GetChildHandles(prs_GetChildAt(firstPage, 1));
    ASSERT_FALSE(sites.empty());
    const auto frameSite = sites[0];
    // Read as RTF, since the plain text compared above cannot show whether the bold and italic
    // runs survived the substitution.
    const std::string rich = TextOf(frameSite, true);
    EXPECT_NE(rich.find("\\b"), std::string::npos) << rich;
    EXPECT_NE(rich.find("\\i"), std::string::npos) << rich;
    // The source project is unchanged.
    EXPECT_EQ(Pages(*m_document)[0][0][1], "<<City>> <<City>>");

    // Saved and opened again, the merged project keeps its pages and texts.
    const typ_String path = m_folder.File("merged.qn");
    ASSERT_TRUE(m_filter.Save(path, *merged));
    // Reading the file back checks what was really stored, not just the objects built in memory.
    const auto reopened = m_filter.Open(path, kFltModeRead, nullptr, false);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(Pages(*reopened), expected);
    m_filter.Close(reopened.get());
}

TEST_F(UmmMailMerge, ValuesArriveAsLiteralTextAndLineFeedsAsParagraphs) {
    // The same marker is placed in a frame and in a title, because a value passes through RTF in
    // the first and is stored as plain text in the second.
    AddFrame(m_letter, "{\\rtf1 [<<Value>>]}");
    AddTitle(m_letter, "[<<Value>>]");
    auto merge = MakeMerge();
    UseTable(*merge,
             TableSource({"value"}, {{"{\\b x}\\par"}, {"line one\nline two"}, {"K\xF8ln"}}));
    merge->GetFieldMap().at("Value").column = 0;
    merge->GetSelectedRecords() = {0, 1, 2};
    const auto merged = merge->Merge();
    ASSERT_TRUE(merged);
    const auto pages = Pages(*merged);
    ASSERT_EQ(pages.size(), 3u);
    // Layer 1 holds the frame's text and then the title's. The value looks like RTF but must read
    // back literally from both.
    EXPECT_EQ(pages[0][1], (std::vector<std::string>{"[{\\b x}\\par]", "[{\\b x}\\par]"}));
    // The line feed became a paragraph in the frame, which reads back as \r; the title keeps the
    // \n of the value.
    EXPECT_EQ(pages[1][1],
              (std::vector<std::string>{"[line one\rline two]", "[line one\nline two]"}));
    EXPECT_EQ(pages[2][1], (std::vector<std::string>{"[K\xF8ln]", "[K\xF8ln]"}));
}

TEST_F(UmmMailMerge, WithoutABlankProjectOrItsPagesThereIsNoMergedProject) {
    AddTitle(m_letter, "<<City>>");
    auto merge = MakeMerge();
    // No column is mapped and no source is loaded. That does not stop a merge, as the successful
    // one below shows, so the null results come from the project alone.
    merge->GetSelectedRecords() = {0, 1};
    // The blank project has no page prototypes: its pages run out.
    const auto holder = tpl_GetRootChild(*m_document, tpl_RootChildKind::PrototypeHolder);
    // Kept in a local because the same canvas is put back after the first check.
    const auto prototype = doc_GetFirstChild(holder);
    holder.GetObject()->RemoveChild(prototype);
    // Running out of pages gives null, not a project with some of the records.
    EXPECT_EQ(merge->Merge(), nullptr);
    // A project without a document type gives no blank project.
    holder.GetObject()->AddChild(*prototype.GetObject());
    // A control step: with the canvas back the merge works again, so the null that follows can
    // only be due to the missing document type.
    ASSERT_NE(merge->Merge(), nullptr);
    m_document->SetTemplate(tpl_TemplateProxy());
    EXPECT_EQ(merge->Merge(), nullptr);
}

} // namespace
