// The calendar document type on a test template: building a month page onto a new canvas,
// rebuilding it, learning the user's objects into the template and keeping dates per project.
#include "document/tpl/calendar.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_prototypes.h"

#include "core/prs/accessors.h"
#include "core/prs/broker.h"
#include "core/xtp/property.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/fonts/face.h"
#include "platform/os/locale.h"
#include "resources/resourcedll.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Drives the calendar document type through its whole cycle and reads the results back from the
// object tree. MonthProject lays out a small template, and its Open stores the dates, lets the
// type build its canvases and picks up the layer that received the generated objects. The tests
// then count that layer's children by calendar type number and compare their texts, before and
// after a rebuild, after learning the layout, or after damaging the tree. The fixture pins the
// locale around each test, since the expected titles are English. The last tests need no project
// and check the fitting of point sizes and the recognition of automatic sizes directly.
const QN_ResourceDLL s_resourceDll;

using namespace std::chrono;
using doc_test::AddPrototypeCanvas;
using doc_test::TestProject;

// Returns the children as a snapshot in tree order, so a test can index them or compare positions,
// and later changes to the tree do not disturb a loop over them. The parent must resolve to an
// object, because it is dereferenced unchecked.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
        children.push_back(list.GetCurrent());
    return children;
}

std::int16_t TypeOf(const prs_ObjectProxy& site) {
    // Starts at -1, which matches none of the type numbers used here, so a site without the
    // property is not counted as a calendar object as long as the getter leaves the value alone.
    std::int16_t type = -1;
    prs_GetShortByProxy(site, pk_calendarobjecttype, type);
    return type;
}

// The text belongs to the content object, not to the site placed on the layer, so the site's
// content is resolved first. Callers must pass a site whose content exists.
typ_String TextOf(const prs_ObjectProxy& site) {
    prs_ObjectProxy content;
    doc_GetSiteContent(site, content);
    typ_String text;
    prs_GetString(*content.GetObject(), pk_text, text);
    return text;
}

std::size_t CountOfType(const prs_ObjectProxy& layer, std::int16_t type) {
    std::size_t count = 0;
    for (const auto& child : Children(layer))
        count += TypeOf(child) == type ? 1 : 0;
    return count;
}

// Built from whole days, so the value carries no time of day and two calls with the same numbers
// give equal dates.
typ_DateTime Date(int y, unsigned m, unsigned d) {
    return typ_DateTime(sys_days(year{y} / month{m} / day{d}));
}

const os_LocaleInfo& kEnglish = testdata::EnglishLocale();

class TplCalendar : public ::testing::Test {
protected:
    // The locale override is global state. It has to be set before a page is built, and TearDown
    // withdraws it so that later tests do not inherit it.
    void SetUp() override { os_SetLocaleForTests(&kEnglish); }
    void TearDown() override { os_SetLocaleForTests(nullptr); }

    // A template text of the calendar type in the box.
    static prs_ObjectProxy AddTemplateText(doc_DocDocument& document, const prs_ObjectProxy& layer,
                                           std::int16_t type, const typ_String& text,
                                           std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h) {
        const auto content = tpl_CreateNamedObject(document, "text");
        prs_SetStringByProxy(content, pk_text, text);
        prs_SetShortByProxy(content, pk_pointsize, 24);
        const auto site = tpl_CreateSite(document, layer, content, -1);
        // Type and box go on the site, while text and point size went on the content above. TypeOf
        // and TextOf read them back from the same two places.
        prs_SetShortByProxy(site, pk_calendarobjecttype, type);
        prs_SetLongByProxy(site, pk_xpos, x);
        prs_SetLongByProxy(site, pk_ypos, y);
        prs_SetLongByProxy(site, pk_width, w);
        prs_SetLongByProxy(site, pk_height, h);
        return site;
    }

    // A month project: the template has a month name, a year, a day-number model and one grid.
    struct MonthProject {
        MonthProject(mre_ResourceBroker& resources, tpl_TemplateBroker& types)
            : project(resources, types, guid_CalendarDocType) {
            auto& document = project.document;
            // Selects the month page for these tests. It is only a default: the hour planner test
            // overwrites it with 0 before calling Open.
            prs_SetShortByProxy(project.Settings(), pk_templatedata1, 2);
            const auto prototype = AddPrototypeCanvas(document, project.Holder(), {});
            templateLayer = prototype.layers[0];
            // The month title is added before the year title, and the build test expects the
            // generated titles in that same order.
            AddTemplateText(document, templateLayer, 5, "Month", 0, 0, 40000, 8000);
            AddTemplateText(document, templateLayer, 6, "Year", 40000, 0, 20000, 8000);
            // A single day number serves as the model for the whole month: from this one "1" a
            // February page gets 29 numbers.
            AddTemplateText(document, templateLayer, 2, "1", 0, 0, 2000, 2000);
            AddTemplateText(document, templateLayer, 21, "", 0, 10000, 75000, 90000);
        }
        // Runs the steps in the order the type needs: the dates must be stored before the canvases
        // are built from them, and canvas and output can be looked up only once the build has
        // added them. Start and end are the same day.
        void Open(const typ_DateTime& start) {
            tpl_Data data;
            data.SetDates(start, start);
            EXPECT_TRUE(Type().SetTemplateData(project.document, data));
            EXPECT_TRUE(Type().AddPrototypeCanvases(project.document, nullptr));
            canvas = doc_GetFirstChild(project.Settings());
            // The generated objects sit two levels below the canvas, so its first child is passed
            // through to reach the layer.
            output = doc_GetFirstChild(doc_GetFirstChild(canvas));
        }
        // The cast to a reference throws if the project was given another document type, so a
        // wrong setup fails at once instead of working on a null pointer.
        tpl_Calendar& Type() { return dynamic_cast<tpl_Calendar&>(project.Type()); }

        // Declared before the proxies, so it is built first and destroyed last, and they never
        // outlive the document they point into.
        TestProject project;
        prs_ObjectProxy templateLayer;
        prs_ObjectProxy canvas;
        prs_ObjectProxy output;
    };

    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    tpl_TemplateBroker m_types;
};

TEST_F(TplCalendar, BuildsTheMonthPageOfANewCanvas) {
    MonthProject month(m_resources, m_types);
    month.Open(Date(2024, 2, 1));
    // Stops here if no output layer was found, because the helpers below dereference it unchecked.
    ASSERT_TRUE(month.output.GetBroker());
    // February 2024 is in a leap year, so 29 day numbers and 29 note boxes are expected, against 7
    // weekday names.
    EXPECT_EQ(CountOfType(month.output, 2), 29u);
    EXPECT_EQ(CountOfType(month.output, 1), 7u);
    EXPECT_EQ(CountOfType(month.output, 3), 29u);
    std::vector<typ_String> titles;
    for (const auto& child : Children(month.output))
        if (TypeOf(child) == 5 || TypeOf(child) == 6)
            titles.push_back(TextOf(child));
    EXPECT_EQ(titles, (std::vector<typ_String>{"February", "2024"}));

    // Generated numbers copy the model's looks and get the fitted size and their box.
    for (const auto& child : Children(month.output)) {
        if (TypeOf(child) != 2)
            continue;
        // The first number in tree order must be day 1. The loop stops after it, so the box is
        // checked for that one child only.
        EXPECT_EQ(TextOf(child), "1");
        std::int32_t width = 0;
        prs_GetLongByProxy(child, pk_width, width);
        EXPECT_GT(width, 0);
        break;
    }
}

TEST_F(TplCalendar, RebuildingReplacesGeneratedObjectsAndKeepsTheUsersOnes) {
    MonthProject month(m_resources, m_types);
    month.Open(Date(2024, 2, 1));
    auto& document = month.project.document;
    const auto note = tpl_CreateNamedObject(document, "text");
    prs_SetStringByProxy(note, pk_text, "Birthday");
    const auto user = tpl_CreateSite(document, month.output, note, -1);
    // Counted with the user's text already included, so an equal count after the rebuild means
    // that as many generated objects came back as were removed.
    const std::size_t before = Children(month.output).size();

    ASSERT_TRUE(month.Type().UpdateCanvas(&document, month.canvas, nullptr));
    EXPECT_EQ(Children(month.output).size(), before);
    EXPECT_EQ(CountOfType(month.output, 2), 29u);
    EXPECT_EQ(Children(month.output).front(), user); // generated objects follow it

    // Learnt into the template, the user's text survives a rebuild for another month as a copy.
    month.Type().CaptureLayout(document);
    // The user's text enters the template once as type 11, while the grid and the number model
    // stay single. The 29 generated numbers must not be learnt as further models.
    EXPECT_EQ(CountOfType(month.templateLayer, 11), 1u);
    EXPECT_EQ(CountOfType(month.templateLayer, 21), 1u);
    EXPECT_EQ(CountOfType(month.templateLayer, 2), 1u);
    tpl_Data data;
    data.SetDates(Date(2024, 3, 1), Date(2024, 3, 1));
    month.Type().SetTemplateData(document, data);
    ASSERT_TRUE(month.Type().UpdateCanvas(&document, month.canvas, nullptr));
    // The switch to March shows that the new dates are used: 31 numbers instead of 29.
    EXPECT_EQ(CountOfType(month.output, 2), 31u);
    std::size_t birthdays = 0;
    for (const auto& child : Children(month.output))
        birthdays += TextOf(child) == "Birthday" ? 1 : 0;
    // Exactly one: zero would mean the text was lost, two that the copy from the template was
    // added beside the original.
    EXPECT_EQ(birthdays, 1u);
}

TEST_F(TplCalendar, KeepsTheDatesOfEachProject) {
    MonthProject first(m_resources, m_types);
    MonthProject second(m_resources, m_types);
    ASSERT_EQ(&first.Type(), &second.Type()); // one type object serves both
    first.Open(Date(2024, 2, 1));
    second.Open(Date(2025, 7, 4));
    tpl_Data data;
    // Asked only after the second project was opened. Dates held in the shared type object would
    // now answer July 2025 instead of February 2024.
    ASSERT_TRUE(first.Type().GetTemplateData(first.project.document, data));
    typ_DateTime start, end;
    ASSERT_TRUE(data.GetDates(start, end));
    EXPECT_EQ(start.GetYear(), 2024);
    EXPECT_EQ(start.GetMonth(), 2);
    EXPECT_EQ(CountOfType(first.output, 2), 29u);
    // The second project starts on July 4 and still gets 31 numbers, so the page covers the whole
    // month whatever the day of the start date.
    EXPECT_EQ(CountOfType(second.output, 2), 31u);

    // Data without dates is refused.
    EXPECT_FALSE(first.Type().SetTemplateData(first.project.document, tpl_Data()));
}

TEST_F(TplCalendar, RefusesATreeThatIsNotACalendarProject) {
    MonthProject month(m_resources, m_types);
    month.Open(Date(2024, 2, 1));
    auto& document = month.project.document;
    const auto root = document.GetRootObject();
    // Takes the third child from the root, which leaves the canvas and its layer in place but
    // breaks the structure the type expects around them.
    root.GetObject()->RemoveChild(Children(root)[2]);
    const std::size_t before = Children(month.output).size();
    EXPECT_FALSE(month.Type().UpdateCanvas(&document, month.canvas, nullptr));
    EXPECT_FALSE(month.Type().Build(document, month.canvas, {}));
    // A refusal must come before the old objects are cleared, otherwise the user would be left
    // with a half-empty page.
    EXPECT_EQ(Children(month.output).size(), before);
}

} // namespace

namespace {

TEST_F(TplCalendar, FinalizingBuildsAnEmptyFirstCanvas) {
    MonthProject month(m_resources, m_types);
    auto& document = month.project.document;
    tpl_Data data;
    data.SetDates(Date(2024, 2, 1), Date(2024, 2, 1));
    // The dates are stored without building anything, so the canvas added next starts empty and
    // finalizing has to fill it.
    month.Type().SetTemplateData(document, data);
    prs_ObjectProxy layer;
    tpl_Templates::AddCanvas(document, month.project.Settings(), nullptr, &layer);
    // Without this the count of 29 below could come from objects that were there before
    // finalizing.
    ASSERT_TRUE(Children(layer).empty());
    EXPECT_TRUE(month.Type().FinalizeDocument(&document, nullptr));
    EXPECT_EQ(CountOfType(layer, 2), 29u);
    // A page that has objects already is left as it is.
    const std::size_t built = Children(layer).size();
    EXPECT_TRUE(month.Type().FinalizeDocument(&document, nullptr));
    EXPECT_EQ(Children(layer).size(), built);
}

TEST(TplCalendarMeasuring, FitsByTheMeasuredFaceAndFallsBackWithoutADevice) {
    constexpr std::int32_t units = 10000;
    // Without a device the estimate answers.
    EXPECT_EQ(tpl_Calendar::FitPointSize(units, 1667, 1000, 2, 0, "Arial"),
              tpl_FitPointSizeWithoutDevice(units, 1667, 1000, 2));
    fnt_LogicalFont probe;
    probe.height = -16;
    // The check of the estimate stands above this, so it still runs on a machine where no face can
    // be created.
    if (!fnt_Face::Create(probe))
        GTEST_SKIP() << "no installed face to measure with";
    // A box that holds the text at its full height: one below the height in points.
    EXPECT_EQ(tpl_Calendar::FitPointSize(units, 1667, 1000000, 2, 96, {}), 11);
    // Narrower boxes give smaller sizes, down to 1 for a box that holds nothing.
    const std::int32_t wide = tpl_Calendar::FitPointSize(units, 5000, 20000, 10, 96, {});
    const std::int32_t narrow = tpl_Calendar::FitPointSize(units, 5000, 5000, 10, 96, {});
    EXPECT_LT(narrow, wide);
    EXPECT_EQ(tpl_Calendar::FitPointSize(units, 5000, 0, 10, 96, {}), 1);
}

} // namespace

namespace {

TEST_F(TplCalendar, BuildsTheHourPlannerWithFilledNoteBoxes) {
    MonthProject day(m_resources, m_types);
    auto& document = day.project.document;
    // Replaces the month setting made by the MonthProject constructor, and must happen before Open
    // builds the page.
    prs_SetShortByProxy(day.project.Settings(), pk_templatedata1, 0);
    AddTemplateText(document, day.templateLayer, 22, "", 0, 10000, 60000, 65000);
    day.Open(Date(2024, 2, 29));
    std::vector<typ_String> hours;
    std::size_t notes = 0;
    for (const auto& child : Children(day.output)) {
        if (TypeOf(child) == 9)
            hours.push_back(TextOf(child));
        if (TypeOf(child) != 3)
            continue;
        ++notes;
        // Starts as false, so a note box that lacks the property fails the check.
        bool filled = false;
        prs_GetBoolByProxy(child, pk_fillbackground, filled);
        EXPECT_TRUE(filled);
        typ_String effect;
        xtp_GetStringProperty(child, pk_coloreffectid, effect);
        EXPECT_EQ(effect, guid_ColorEffect.GetString());
    }
    // The hours run from 8 to 8 on a twelve-hour clock: five up to 12, then eight more, which
    // makes 13.
    EXPECT_EQ(hours, (std::vector<typ_String>{"8", "9", "10", "11", "12", "1", "2", "3", "4", "5",
                                              "6", "7", "8"}));
    // One note box per hour. The template still holds the month grid, so a count above 13 would
    // show that it was built as well.
    EXPECT_EQ(notes, 13u);
}

} // namespace

namespace {

TEST_F(TplCalendar, LearningOrdersTheMonthGridsByTheirLabels) {
    MonthProject year(m_resources, m_types);
    auto& document = year.project.document;
    // Added out of order on purpose, so the sorted result cannot simply be the order of insertion.
    // With the unlabelled grid from the constructor there are four.
    for (const char* label : {"3", "1", "2"})
        AddTemplateText(document, year.templateLayer, 21, label, 0, 0, 20000, 20000);
    year.Open(Date(2024, 2, 1));
    year.Type().CaptureLayout(document);
    std::vector<typ_String> grids;
    std::vector<std::int16_t> types;
    for (const auto& child : Children(year.templateLayer)) {
        types.push_back(TypeOf(child));
        if (TypeOf(child) == 21)
            grids.push_back(TextOf(child));
    }
    EXPECT_EQ(grids, (std::vector<typ_String>{"", "1", "2", "3"}));
    // The grids stand together, after the models and before the titles.
    const auto first = std::ranges::find(types, 21) - types.begin();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(types[static_cast<std::size_t>(first) + i], 21);
    // The day-number model has to come before the first grid.
    EXPECT_LT(std::ranges::find(types, 2) - types.begin(), first);
}

} // namespace

namespace {

// A title text whose composition picks its chosen size when it has none; counts the instances
// alive so that a test sees its copies go.
class SizingTextObject : public doc_test::TestTextObject {
public:
    SizingTextObject(std::int16_t own, std::int16_t chosen, int& alive)
        : doc_test::TestTextObject(guid_TextType, false), m_chosen(chosen), m_alive(alive) {
        // The size is stored as a property of the object, where Compose and the test read it
        // again.
        GetPropertyGroup().AddProperty(xtp_Property(pk_pointsize, xtp_Quantity(own)));
        ++m_alive;
    }
    // A copy shares the counter of its source and adds itself to it, so a clone that is not
    // released shows up as a count above 1.
    SizingTextObject(const SizingTextObject& other)
        : doc_test::TestTextObject(other), m_chosen(other.m_chosen), m_alive(other.m_alive) {
        ++m_alive;
    }
    ~SizingTextObject() override { --m_alive; }
    std::unique_ptr<prs_PersistentObject> Clone() const override {
        return std::unique_ptr<prs_PersistentObject>(new SizingTextObject(*this));
    }
    // Picks a size only if the object is marked and its size is 0. A copy that still has its own
    // size, or was never marked, keeps what it had, which lets the test notice a skipped step.
    void Compose() override {
        std::int16_t size = -1;
        if (marked && prs_GetShort(*this, pk_pointsize, size) && size == 0)
            prs_SetShort(*this, pk_pointsize, m_chosen);
        marked = false;
    }

private:
    std::int16_t m_chosen;
    // A reference to the test's counter, which must outlive each instance because the destructor
    // writes to it.
    int& m_alive;
};

// Serves one object to whoever resolves a handle of it.
class OneObjectBroker : public prs_Broker {
public:
    explicit OneObjectBroker(std::shared_ptr<prs_PersistentObject> object)
        : prs_Broker(guid_TextType), m_object(std::move(object)) {}
    bool HookDematerializeObject(prs_PersistentObject&) override { return false; }
    // Ignores the requested id and hands out the shared object itself, not a copy, so the test can
    // inspect the very object that IsAutoSized worked from.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        return m_object;
    }
    prs_SchemaProxy GetSchema() override { return {}; }
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return false; }

private:
    std::shared_ptr<prs_PersistentObject> m_object;
};

} // namespace

TEST(TplCalendarAutoSize, ComposesACopyWithoutASizeAndComparesWithinAPoint) {
    struct Case {
        const char* name;
        std::int16_t own, chosen;
        bool automatic;
    };
    // With 24 against 22, a copy that kept its size would stay at 24 and wrongly count as
    // automatic, so this case proves that the size is cleared first. With 0 against 40 the gap is
    // far over a point, yet no size of its own counts as automatic.
    constexpr Case kCases[] = {
        {"same size", 24, 24, true},
        {"one point off", 24, 25, true},
        {"two points off", 24, 22, false},
        {"no size of its own", 0, 40, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Declared before the text and the broker, so it is still there when the last of them
        // releases the object.
        int alive = 0;
        auto text = std::make_shared<SizingTextObject>(c.own, c.chosen, alive);
        OneObjectBroker broker(text);
        EXPECT_EQ(tpl_Calendar::IsAutoSized(prs_ObjectProxy(text->GetObjectID(), &broker)),
                  c.automatic);
        EXPECT_EQ(alive, 1) << "the copy is gone";
        std::int16_t size = -1;
        prs_GetShort(*text, pk_pointsize, size);
        EXPECT_EQ(size, c.own) << "the text keeps its size";
        // Marking for composition must happen on the copy, so the original stays unmarked.
        EXPECT_FALSE(text->marked);
    }
}
