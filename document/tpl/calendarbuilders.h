// The page builders of calendar projects: the day page with its hour planner, the list of a
// range of days, the month grid and the twelve small months of a year. They work from the
// template layer's objects and the dates alone and hand every object they make to an output,
// which places it in the document (or records it, in tests).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/typ/datetime.h"
#include "core/typ/string.h"

// The calendar kinds (the settings object's "templatedata1").
enum class tpl_CalendarKind : std::int16_t {
    Day = 0,
    Range = 1,
    Month = 2,
    Year = 3,
    InsetMonth = 4, // a month grid inset, with the numbers centred in the cells
    Year2 = 5,
};

// The calendar role of a site ("calendarobjecttype").
enum class tpl_CalendarObjectType : std::int16_t {
    None = 0,
    DayName = 1,
    DayNumber = 2,
    Note = 3,
    CellPicture = 4,
    MonthName = 5,
    YearSecond = 6,
    YearFirst = 7,
    Title = 8,
    Hour = 9,
    AmPm = 10,
    FreeText = 11,
    FreeGraphic = 12,
    SmallTitle = 13,
    SmallDayLetter = 14,
    SmallDayNumber = 15,
    MonthGrid = 21,
    HourPlanner = 22,
    DayList = 23,
};

// Generated objects carry the types 1 to 23.
inline constexpr std::int16_t tpl_kFirstCalendarType = 1;
inline constexpr std::int16_t tpl_kLastCalendarType = 23;

struct tpl_CalendarRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const tpl_CalendarRect&, const tpl_CalendarRect&) = default;
};

// One object of the template layer as the builders see it.
struct tpl_CalendarTemplateObject {
    std::int16_t type = 0;
    tpl_CalendarRect box;
};

// A generated text. model is the calendar type of the template model whose looks it copies
// (0: none); alignments are "horizontalalignment" (1 left, 2 right, 3 centre) and
// "verticalalignment" (1 top, 2 bottom, 3 middle).
struct tpl_CalendarText {
    typ_String text;
    tpl_CalendarRect box;
    std::int16_t type = 0;
    std::int32_t pointSize = 0;
    std::int16_t model = 0;
    bool keepModelSize = false;
    std::int16_t horizontalAlignment = 1;
    std::int16_t verticalAlignment = 1;
    bool fill = false;
};

// Where the builders put what they make; every object is appended to the page's output layer.
class tpl_CalendarOutput {
public:
    virtual ~tpl_CalendarOutput() = default;
    virtual void PlaceText(const tpl_CalendarText& text) = 0;
    // A copy of the template text at index of the template objects, showing text (an empty text
    // keeps the model's), with its point size fitted to its box (only ever smaller with shrink).
    virtual void PlaceTemplateText(std::size_t index, const typ_String& text, bool shrink) = 0;
    // A copy of the template object at index sharing its content.
    virtual void CopyTemplateObject(std::size_t index) = 0;
    // A copy of the cell-picture model over the box.
    virtual void PlaceCellPicture(const tpl_CalendarRect& box) = 0;
    // The built-in cell graphic over the box.
    virtual void PlaceCellGraphic(const tpl_CalendarRect& box) = 0;
    // The largest point size at which characters of the model's font (0: the document's default
    // font) fit a box of width by height.
    virtual std::int32_t FitPointSize(std::int16_t model, std::int32_t height, std::int32_t width,
                                      std::int32_t characters) = 0;
};

// The point size fitted without a measuring device, at 96 dots per inch: from the box height in
// points down, one step for each size whose estimated width exceeds the box; one below the
// last size tried, at least 1.
std::int32_t tpl_FitPointSizeWithoutDevice(std::int32_t units, std::int32_t height,
                                           std::int32_t width, std::int32_t characters);
// The width in document units that characters of a font take, from its average and maximum
// character widths in device pixels at dpi.
std::int32_t tpl_EstimateTextWidth(std::int32_t units, std::int32_t aveCharWidth,
                                   std::int32_t maxCharWidth, std::int32_t dpi,
                                   std::int32_t characters);

// Runs the builder of one calendar kind over the template objects. Names and formats come from
// the locale through typ_DateTime; the clock and AM/PM designators from os_GetLocaleInfo.
class tpl_CalendarBuilder {
public:
    // models holds, by calendar type, the box of the template's model of that type, where there
    // is one. units is the document units (per inch).
    tpl_CalendarBuilder(tpl_CalendarOutput& output, std::int16_t kind, std::int32_t units,
                        const std::array<std::optional<tpl_CalendarRect>, 16>& models);

    // Builds the page of the kind from start to end. The year kinds set end to start plus
    // eleven months. Other kinds build nothing.
    void Build(std::span<const tpl_CalendarTemplateObject> objects, const typ_DateTime& start,
               typ_DateTime& end);

    void BuildDay(std::span<const tpl_CalendarTemplateObject> objects, const typ_DateTime& start);
    void BuildRange(std::span<const tpl_CalendarTemplateObject> objects, const typ_DateTime& start,
                    const typ_DateTime& end);
    void BuildMonth(std::span<const tpl_CalendarTemplateObject> objects, const typ_DateTime& start);
    void BuildYear(std::span<const tpl_CalendarTemplateObject> objects, const typ_DateTime& start,
                   typ_DateTime& end);

    // Splits width from x into n columns with gaps, centring the remainder.
    static void SplitColumns(std::int32_t x, std::int32_t width, std::int32_t n, std::int32_t gap,
                             std::int32_t& start, std::int32_t& columnWidth);
    // The grid of the date's month in the box: small grids with a title and one-letter weekdays,
    // full ones with weekday names, cells, notes and the neighbour months.
    void BuildMonthGrid(const typ_DateTime& date, bool small, bool shrink, bool sixRows,
                        const tpl_CalendarRect& box);

    enum class CellPass { Cells, Numbers };
    struct CellLayout {
        std::int32_t x0 = 0, y0 = 0; // the first cell's corner
        std::int32_t columnWidth = 0, rowHeight = 0;
        std::int32_t cellWidth = 0, cellHeight = 0; // of the note (cells) or the number
        std::int32_t rows = 0, columns = 7;
        std::int32_t horizontalGap = 0, verticalGap = 0;
        bool small = false;
        std::int32_t noteOffset = 0;
    };
    // One pass over the days of the date's month laid out in week rows.
    void PlaceDayCells(const typ_DateTime& date, CellPass pass, const CellLayout& layout);

    // The longest full weekday name over the seven days from date, and month name over the
    // twelve months from date.
    static std::int32_t GetMaxDayNameLength(const typ_DateTime& date);
    static std::int32_t GetMaxMonthNameLength(const typ_DateTime& date);

private:
    bool HasModel(tpl_CalendarObjectType type) const;
    std::int32_t Fit(tpl_CalendarObjectType model, std::int32_t height, std::int32_t width,
                     std::int32_t characters);
    void CopyUnchanged(const tpl_CalendarTemplateObject& object, std::size_t index);
    void PlaceNeighbourMonths(const typ_DateTime& date, std::int32_t x0, std::int32_t top,
                              std::int32_t columnWidth, std::int32_t rowHeight, std::int32_t rows);

    tpl_CalendarOutput& m_output;
    std::int16_t m_kind;
    std::int32_t m_units;
    std::array<std::optional<tpl_CalendarRect>, 16> m_models;
    typ_DateTime m_start; // the date the longest names are counted from
};
