// The calendar page builders on the test locales: month grids, hour planners, day lists and
// year pages, recorded through an output that keeps what the builders place.
#include "document/tpl/calendarbuilders.h"

#include "platform/os/locale.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// Units per inch for the whole test: the builder, the width estimate and the expected boxes share
// this scale, so a box of 75000 x 90000 is 7.5 by 9 inches.
constexpr std::int32_t kUnits = 10000; // 1/10000 inch

using testdata::EnglishLocale;

// The builders' hour planners are drawn on a 24-hour clock here.
os_LocaleInfo GermanLocale() {
    // Works on a copy, so the shared test locale keeps its own clock. The call has to be
    // qualified: an unqualified GermanLocale() would find this function and recurse.
    os_LocaleInfo info = testdata::GermanLocale();
    info.clock24Hour = true;
    return info;
}

// Use() passes the address of a locale on, and the hour planner test compares locale pointers, so
// both locales are namespace-scope objects that outlive the fixtures.
const os_LocaleInfo kEnglish = EnglishLocale();
const os_LocaleInfo kGerman = GermanLocale();

// Keeps every object the builders place, in order.
class RecordingOutput : public tpl_CalendarOutput {
public:
    // The arguments of one PlaceTemplateText call. The index is the position of the object in the
    // vector given to Build, not a position in this record.
    struct TemplateText {
        std::size_t index;
        typ_String text;
        bool shrink;
    };
    // Placement order is part of what the tests check: day numbers are expected as 1, 2, 3 and so
    // on, and the title of the previous month before that of the next.
    std::vector<tpl_CalendarText> texts;
    std::vector<TemplateText> templateTexts;
    std::vector<std::size_t> copies;
    std::vector<tpl_CalendarRect> pictures;
    std::vector<tpl_CalendarRect> graphics;

    void PlaceText(const tpl_CalendarText& text) override { texts.push_back(text); }
    void PlaceTemplateText(std::size_t index, const typ_String& text, bool shrink) override {
        templateTexts.push_back({index, text, shrink});
    }
    void CopyTemplateObject(std::size_t index) override { copies.push_back(index); }
    void PlaceCellPicture(const tpl_CalendarRect& box) override { pictures.push_back(box); }
    void PlaceCellGraphic(const tpl_CalendarRect& box) override { graphics.push_back(box); }
    // Ignores the first argument and answers from the estimate alone, so recorded point sizes
    // follow from box and character count and not from a font or device.
    std::int32_t FitPointSize(std::int16_t, std::int32_t height, std::int32_t width,
                              std::int32_t characters) override {
        return tpl_FitPointSizeWithoutDevice(kUnits, height, width, characters);
    }

    // The pointers lead into texts, in placement order. They dangle once another text is placed or
    // output is assigned anew, so fetch them after the page is built and use them before the next
    // one.
    std::vector<const tpl_CalendarText*> OfType(tpl_CalendarObjectType type) const {
        std::vector<const tpl_CalendarText*> out;
        for (const auto& text : texts)
            if (text.type == static_cast<std::int16_t>(type))
                out.push_back(&text);
        return out;
    }
    // Returns copies, so a whole sequence can be compared with an expected vector in one check,
    // order and length included.
    std::vector<typ_String> TextsOf(tpl_CalendarObjectType type) const {
        std::vector<typ_String> out;
        for (const auto* text : OfType(type))
            out.push_back(text->text);
        return out;
    }
    // Gives the first match in placement order, or null. The type keeps "1" of the main grid apart
    // from "1" in a neighbour month, which is recorded as a SmallDayNumber.
    const tpl_CalendarText* Find(tpl_CalendarObjectType type, std::string_view value) const {
        for (const auto* text : OfType(type))
            if (text->text == value)
                return text;
        return nullptr;
    }
};

// Going through sys_days gives a whole day count, so no time of day or time zone enters the
// expected dates.
typ_DateTime Date(int y, unsigned m, unsigned d) {
    return typ_DateTime(sys_days(year{y} / month{m} / day{d}));
}

// Leave the box out for objects whose position a test does not look at, such as titles; it is then
// value-initialised.
tpl_CalendarTemplateObject Object(tpl_CalendarObjectType type, tpl_CalendarRect box = {}) {
    return {static_cast<std::int16_t>(type), box};
}

using Models = std::array<std::optional<tpl_CalendarRect>, 16>;

// The locale set through Use() lives outside the fixture, while output belongs to it. A test
// selects a locale, builds a page and then reads what output recorded.
class TplCalendarBuilders : public ::testing::Test {
protected:
    // Takes the test locale back so that it does not leak into the next test. GoogleTest runs this
    // after a failed ASSERT as well.
    void TearDown() override { os_SetLocaleForTests(nullptr); }
    void Use(const os_LocaleInfo& locale) { os_SetLocaleForTests(&locale); }

    // Builds one page of the kind from the template objects.
    void Build(tpl_CalendarKind kind, const std::vector<tpl_CalendarTemplateObject>& objects,
               typ_DateTime start, typ_DateTime& end, const Models& models = {}) {
        // The builder lives for one page, so output is all that carries over between calls. A test
        // that builds several pages assigns a new RecordingOutput first, or the counts would add
        // up. The end date is passed by reference, and a year page writes its last month into it.
        tpl_CalendarBuilder builder(output, static_cast<std::int16_t>(kind), kUnits, models);
        builder.Build(objects, start, end);
    }
    // The default box exceeds both limits below which a grid gets no neighbour months, so those
    // appear unless a test passes a smaller box. The end date is a local that is dropped
    // afterwards.
    void BuildMonth(typ_DateTime month, tpl_CalendarRect box = {0, 0, 75000, 90000}) {
        typ_DateTime end = month;
        Build(tpl_CalendarKind::Month, {Object(tpl_CalendarObjectType::MonthGrid, box)}, month,
              end);
    }

    RecordingOutput output;
};

// Distinct tops of the numbers of a full grid: its week rows.
std::set<std::int32_t> RowTops(const RecordingOutput& output) {
    std::set<std::int32_t> tops;
    for (const auto* text : output.OfType(tpl_CalendarObjectType::DayNumber))
        tops.insert(text->box.y);
    return tops;
}

TEST_F(TplCalendarBuilders, BuildsTheMonthGridOfALeapFebruaryOnEachLocale) {
    struct Case {
        const os_LocaleInfo* locale;
        std::vector<typ_String> header;
        // 1 February 2024 is a Thursday: four cells stay empty in a week from Sunday, three in a
        // week from Monday.
        std::size_t leadingCells; // empty cells before the 1st
    };
    const Case cases[] = {
        {&kEnglish,
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
         4},
        {&kGerman,
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale->name);
        Use(*c.locale);
        // Both locales run in one fixture, so the record of the previous pass has to go.
        output = RecordingOutput();
        // A day in the middle of the month on purpose: the grid still has to start at the 1st.
        BuildMonth(Date(2024, 2, 10));

        EXPECT_EQ(output.TextsOf(tpl_CalendarObjectType::DayName), c.header);
        const auto numbers = output.OfType(tpl_CalendarObjectType::DayNumber);
        // Stops the test here on a wrong count, because the lines below index into the vector.
        ASSERT_EQ(numbers.size(), 29u);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i]->text, std::to_string(i + 1));
        // 4 + 29 = 33 cells from a Sunday and 3 + 29 = 32 from a Monday both need five rows of
        // seven.
        EXPECT_EQ(RowTops(output).size(), 5u);
        // Without a cell-picture model every day gets the built-in cell graphic and a note.
        EXPECT_EQ(output.graphics.size(), 29u);
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::Note).size(), 29u);

        // The 1st sits in the column after the leading empty cells.
        const auto headers = output.OfType(tpl_CalendarObjectType::DayName);
        // A header and the numbers below it share their left edge, so the header at index
        // leadingCells marks the expected column of the 1st.
        EXPECT_EQ(numbers[0]->box.x, headers[c.leadingCells]->box.x);

        // Fewer than five days in the first row: both neighbours side by side in it.
        const auto titles = output.TextsOf(tpl_CalendarObjectType::SmallTitle);
        ASSERT_EQ(titles.size(), 2u);
        // The previous month is placed first, so index 0 is January and index 1 is March.
        const auto* january = output.OfType(tpl_CalendarObjectType::SmallTitle)[0];
        const auto* march = output.OfType(tpl_CalendarObjectType::SmallTitle)[1];
        EXPECT_EQ(january->box.y, march->box.y);
        EXPECT_LT(january->box.x + january->box.width, march->box.x);
        // Together with the check before it, this keeps both small months inside the empty cells
        // left of the 1st, without overlap.
        EXPECT_LT(march->box.x + march->box.width, numbers[0]->box.x);
        // January and March have 31 days each, and each small month has seven weekday letters.
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::SmallDayNumber).size(), 31u + 31u);
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::SmallDayLetter).size(), 14u);
    }
}

TEST_F(TplCalendarBuilders, CountsWeekRowsAndLeadingCellsByTheFirstWeekday) {
    struct Case {
        const os_LocaleInfo* locale;
        int year;
        unsigned month;
        // The rows are the leading cells plus the days, divided by seven and rounded up. March
        // 2024 gives 5 + 31 = 36 cells and six rows from a Sunday, but 4 + 31 = 35 and five rows
        // from a Monday. September 2024 under Monday gives 6 + 30 = 36, again six.
        std::size_t rows;
        std::size_t leadingCells;
    };
    const Case cases[] = {
        {&kEnglish, 2024, 3, 6, 5}, // starts on a Friday
        {&kGerman, 2024, 3, 5, 4},
        {&kEnglish, 2024, 9, 5, 0}, // starts on the first weekday, Sunday
        {&kGerman, 2024, 9, 6, 6},  // a Sunday under Monday first
        {&kGerman, 2021, 2, 4, 0},  // 28 days from a Monday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale->name << " " << c.year << "-" << c.month);
        Use(*c.locale);
        output = RecordingOutput();
        BuildMonth(Date(c.year, c.month, 1));
        EXPECT_EQ(RowTops(output).size(), c.rows);
        const auto numbers = output.OfType(tpl_CalendarObjectType::DayNumber);
        const auto headers = output.OfType(tpl_CalendarObjectType::DayName);
        // Guards the access to the first number below.
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers[0]->box.x, headers[c.leadingCells]->box.x);
    }
}

TEST_F(TplCalendarBuilders, SplitsTheNeighbourMonthsWhenBothOuterRowsAreNearlyFull) {
    // October 2024 from a Sunday: five days in its first and in its last row.
    Use(kEnglish);
    // 1 October 2024 is a Tuesday, so two cells are empty before it. 2 + 31 = 33 cells fill five
    // rows and leave two empty at the end. Neither gap holds two small months side by side, so one
    // goes to each.
    BuildMonth(Date(2024, 10, 1));
    const auto titles = output.OfType(tpl_CalendarObjectType::SmallTitle);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->text, "September 2024");
    EXPECT_EQ(titles[1]->text, "November 2024");
    const auto* first = output.Find(tpl_CalendarObjectType::DayNumber, "1");
    const auto* last = output.Find(tpl_CalendarObjectType::DayNumber, "31");
    // The 6th is the first Sunday, so its top marks the start of the second row and separates the
    // two neighbours.
    const auto* second = output.Find(tpl_CalendarObjectType::DayNumber, "6");
    EXPECT_LT(titles[0]->box.y, second->box.y);
    EXPECT_LT(titles[0]->box.x, first->box.x);
    EXPECT_GT(titles[1]->box.y, second->box.y);
    // The title may start level with the last row or lower within it, hence no strict comparison.
    EXPECT_GE(titles[1]->box.y, last->box.y);
    EXPECT_GT(titles[1]->box.x, last->box.x);
}

TEST_F(TplCalendarBuilders, GivesSmallOrLowGridsNoNeighbourMonths) {
    Use(kEnglish);
    // Each box fails one limit and passes the other: the first is 9 units tall, the second 7.5
    // wide. The second is exactly 5 units tall, and the header takes its share of that.
    const tpl_CalendarRect boxes[] = {
        {0, 0, 4 * kUnits, 90000}, // not wider than 4 units
        {0, 0, 75000, 5 * kUnits}, // not taller than 5 units after the header
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.width);
        output = RecordingOutput();
        BuildMonth(Date(2024, 2, 1), box);
        // The main grid is still complete; just the small months are dropped.
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::DayNumber).size(), 29u);
        EXPECT_TRUE(output.OfType(tpl_CalendarObjectType::SmallTitle).empty());
    }
}

TEST_F(TplCalendarBuilders, ReadsTheHourPlannerOnTheLocaleClock) {
    struct Case {
        const os_LocaleInfo* locale;
        // Thirteen rows, from 8 in the morning to 8 in the evening. On the 12-hour clock noon
        // already counts as PM; on the 24-hour clock there are no AM or PM texts at all.
        std::vector<typ_String> hours;
        std::vector<typ_String> ampm;
    };
    const Case cases[] = {
        {&kEnglish,
         {"8", "9", "10", "11", "12", "1", "2", "3", "4", "5", "6", "7", "8"},
         {"AM", "AM", "AM", "AM", "PM", "PM", "PM", "PM", "PM", "PM", "PM", "PM", "PM"}},
        {&kGerman,
         {"8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale->name);
        Use(*c.locale);
        output = RecordingOutput();
        typ_DateTime end = Date(2024, 2, 29);
        Build(tpl_CalendarKind::Day,
              {Object(tpl_CalendarObjectType::Title),
               Object(tpl_CalendarObjectType::HourPlanner, {1000, 2000, 60000, 65000})},
              Date(2024, 2, 29), end);
        EXPECT_EQ(output.TextsOf(tpl_CalendarObjectType::Hour), c.hours);
        EXPECT_EQ(output.TextsOf(tpl_CalendarObjectType::AmPm), c.ampm);

        const auto notes = output.OfType(tpl_CalendarObjectType::Note);
        ASSERT_EQ(notes.size(), 13u);
        // 65000 / 13 is exactly 5000, so the rows fill the box without a remainder.
        const std::int32_t rowHeight = 65000 / 13;
        // Integer arithmetic: 10000 + 1250 / 4 = 10312. The first note therefore lies at 11312,
        // 2000 and is 49688 wide.
        const std::int32_t offset = kUnits + (kUnits / 8) / 4;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(
                notes[i]->box,
                (tpl_CalendarRect{1000 + offset, 2000 + static_cast<std::int32_t>(i) * rowHeight,
                                  60000 - offset, rowHeight}));
            EXPECT_TRUE(notes[i]->fill);
            // A row of 5000 units is 36 points high, so the size is limited by a cap and not by
            // the box.
            EXPECT_LE(notes[i]->pointSize, 12);
        }
        ASSERT_EQ(output.templateTexts.size(), 1u);
        EXPECT_EQ(output.templateTexts[0].text, c.locale == &kEnglish
                                                    ? "Thursday, February 29, 2024"
                                                    : "Donnerstag, 29. Februar 2024");
        EXPECT_TRUE(output.templateTexts[0].shrink);
    }
}

TEST_F(TplCalendarBuilders, ListsTheDaysOfARange) {
    struct Case {
        const os_LocaleInfo* locale;
        typ_DateTime start, end;
        // Both ends count: 27, 28 and 29 February and 1 and 2 March make five rows. A range whose
        // end lies before its start gives no rows, yet still a title.
        std::size_t rows;
        const char* title;
    };
    // The year appears once, after the second date, even if both dates are the same. In the German
    // title the escape \xE4 ends before the r because that is no hexadecimal digit; a following a
    // to f would be swallowed.
    const Case cases[] = {
        {&kEnglish, Date(2024, 2, 27), Date(2024, 3, 2), 5, "February 27 - March 2, 2024"},
        {&kGerman, Date(2024, 2, 27), Date(2024, 3, 2), 5, "27. Februar - 2. M\xE4rz 2024"},
        {&kEnglish, Date(2024, 2, 27), Date(2024, 2, 27), 1, "February 27 - February 27, 2024"},
        {&kEnglish, Date(2024, 3, 2), Date(2024, 2, 27), 0, "March 2 - February 27, 2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Use(*c.locale);
        output = RecordingOutput();
        // Build takes the end by non-const reference, so the constant case needs a copy.
        typ_DateTime end = c.end;
        Build(tpl_CalendarKind::Range,
              {Object(tpl_CalendarObjectType::Title),
               Object(tpl_CalendarObjectType::DayList, {0, 0, 60000, 50000}),
               Object(tpl_CalendarObjectType::FreeGraphic)},
              c.start, end);
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::DayName).size(), c.rows);
        EXPECT_EQ(output.OfType(tpl_CalendarObjectType::Note).size(), c.rows);
        ASSERT_EQ(output.templateTexts.size(), 1u);
        EXPECT_EQ(output.templateTexts[0].text, c.title);
        // The free graphic is third in the vector. It is handed back by its index for copying, not
        // built.
        EXPECT_EQ(output.copies, std::vector<std::size_t>{2});
    }
    // The rows name each day and number it.
    Use(kEnglish);
    output = RecordingOutput();
    // Crosses the leap day, so the numbers have to run 28, 29 and start again at 1.
    typ_DateTime end = Date(2024, 3, 1);
    Build(tpl_CalendarKind::Range, {Object(tpl_CalendarObjectType::DayList, {0, 0, 60000, 30000})},
          Date(2024, 2, 28), end);
    EXPECT_EQ(output.TextsOf(tpl_CalendarObjectType::DayName),
              (std::vector<typ_String>{"Wednesday", "Thursday", "Friday"}));
    EXPECT_EQ(output.TextsOf(tpl_CalendarObjectType::DayNumber),
              (std::vector<typ_String>{"28", "29", "1"}));
}

TEST_F(TplCalendarBuilders, BuildsTheTwelveMonthsOfAYear) {
    struct Case {
        typ_DateTime start;
        // The two year objects share one label. Months from two calendar years show "2024 -" and
        // "2025"; a page within one year splits its number into "20" and "24".
        const char* first;
        const char* second;
        const char* title;
        const char* lastMonth;
    };
    const Case cases[] = {
        {Date(2024, 3, 1), "2024 -", "2025", "March 2024 - February 2025", "February 2025"},
        {Date(2024, 1, 1), "20", "24", "January 2024 - December 2024", "December 2024"},
    };
    Use(kEnglish);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        output = RecordingOutput();
        std::vector<tpl_CalendarTemplateObject> objects = {
            Object(tpl_CalendarObjectType::Title), Object(tpl_CalendarObjectType::YearFirst),
            Object(tpl_CalendarObjectType::YearSecond)};
        // Four grids across and three down, 20000 apart and 18000 wide, so the boxes do not touch.
        // The first grid can then be picked out below by coordinates under 18000.
        for (int i = 0; i < 12; ++i)
            objects.push_back(Object(tpl_CalendarObjectType::MonthGrid,
                                     {(i % 4) * 20000, (i / 4) * 20000, 18000, 18000}));
        // Starts out equal to the first month, so the check of endText passes just if the builder
        // has moved it eleven months on.
        typ_DateTime end = c.start;
        Models models;
        models[4] = tpl_CalendarRect{0, 0, 100, 100};
        Build(tpl_CalendarKind::Year, objects, c.start, end, models);

        ASSERT_EQ(output.templateTexts.size(), 3u);
        EXPECT_EQ(output.templateTexts[0].text, c.title);
        EXPECT_EQ(output.templateTexts[1].text, c.first);
        EXPECT_EQ(output.templateTexts[2].text, c.second);
        typ_String endText;
        end.Format(1, 0, endText);
        EXPECT_EQ(endText, c.lastMonth);

        const auto titles = output.TextsOf(tpl_CalendarObjectType::SmallTitle);
        ASSERT_EQ(titles.size(), 12u);
        EXPECT_EQ(titles.back(), c.lastMonth);
        // One model picture behind each grid; small grids always have six rows of numbers.
        EXPECT_EQ(output.pictures.size(), 12u);
        // Collects the number rows of the first grid alone. From a Sunday, January 2024 fills 1 +
        // 31 = 32 cells and five rows, March 2024 fills 36 cells and six, which gives the two
        // bounds below.
        std::set<std::int32_t> tops;
        for (const auto* text : output.OfType(tpl_CalendarObjectType::SmallDayNumber))
            if (text->box.x < 18000 && text->box.y < 18000)
                tops.insert(text->box.y);
        EXPECT_LE(tops.size(), 6u);
        EXPECT_GE(tops.size(), 5u);
    }
}

TEST(TplCalendarFitting, FitsWithoutADeviceByTheEstimatedWidth) {
    struct Case {
        // The expected size is one less than the size that fits: 12 points give 11, and 4 points
        // give 3. In the second case 5 points would need about 2 x 520 + 104 = 1144 units, more
        // than the 1000 available. Where nothing fits the result is 1, not 0.
        std::int32_t height, width, characters, size;
    };
    // 1667 units are 12 points; each size is 104 units wide per character plus a fifth.
    constexpr Case cases[] = {
        {1667, 100000, 2, 11}, // fits at once: one below the box height in points
        {1667, 1000, 2, 3},    // 2 x 416 + 83 fits, at 4 points
        {1667, 0, 2, 1},       // nothing fits
        {100, 100000, 2, 1},   // below 2 points
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.width);
        EXPECT_EQ(tpl_FitPointSizeWithoutDevice(kUnits, c.height, c.width, c.characters), c.size);
    }
    // a = 729, m = 2083, w = 864: three characters and a third.
    EXPECT_EQ(tpl_EstimateTextWidth(kUnits, 7, 20, 96, 3), 3 * 864 + 864 / 3);
}

TEST(TplCalendarFitting, SplitsColumnsWithTheRemainderCentred) {
    // Both are output parameters; each call overwrites them.
    std::int32_t start = 0, width = 0;
    tpl_CalendarBuilder::SplitColumns(100, 70010, 7, 10, start, width);
    // The total gap is the larger of 60 and 490.
    EXPECT_EQ(width, (70010 - 490) / 7);
    // 70010 - 490 = 69520 leaves 3 after seven columns of 9931, and half of that, rounded down,
    // moves the start from 100 to 101.
    EXPECT_EQ(start, 100 + ((70010 - 490) % 7) / 2);
    // Here the requested gap decides: six gaps of 100 between seven columns take 600. The other
    // 400 give columns of 57 with a remainder of 1, whose half rounds down to 0.
    tpl_CalendarBuilder::SplitColumns(0, 1000, 7, 100, start, width);
    EXPECT_EQ(width, (1000 - 600) / 7);
    EXPECT_EQ(start, ((1000 - 600) % 7) / 2);
}

} // namespace
