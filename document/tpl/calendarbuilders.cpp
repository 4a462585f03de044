/*
 * Turns the objects of a calendar template into the dated texts, cells and month grids of a page,
 * for the calendar kind given to the builder. Build picks a routine by kind; that routine walks
 * the template objects in order and hands each result to the output object, which also answers the
 * point sizes. Month grids go through BuildMonthGrid, which divides its box and leaves the days to
 * PlaceDayCells; a large grid can come back to it through PlaceNeighbourMonths for two small ones.
 * Every build routine stores its start date in m_start first, because small grid titles are sized
 * from it.
 */
#include "document/tpl/calendarbuilders.h"

#include <algorithm>
#include <cctype>

#include "core/typ/format.h"
#include "platform/os/locale.h"

namespace {

using Type = tpl_CalendarObjectType;

// Template objects and the output carry their type as a 16-bit number, so every enum value passes
// through here before it is compared or placed.
std::int16_t T(Type type) {
    return static_cast<std::int16_t>(type);
}

// Drops the fraction, so a positive share of a box is never rounded up past the space it was taken
// from.
std::int32_t Trunc(double value) {
    return static_cast<std::int32_t>(value);
}

// The largest point size of a note box.
constexpr std::int32_t kMaxNoteSize = 12;

} // namespace

// Estimates a point size by arithmetic alone. It starts from the full box height in points, with
// units counting one inch, and goes down a point at a time until the characters fit the width. The
// result is one point below the size that fitted, and at least 1.
std::int32_t tpl_FitPointSizeWithoutDevice(std::int32_t units, std::int32_t height,
                                           std::int32_t width, std::int32_t characters) {
    if (units <= 0)
        return 1;
    // With units 1440, height 720, width 1440 and 5 characters, n starts at 36 and step is 15. At
    // n = 18 a character is 270 wide and 5 * 270 + 54 = 1404 fits, where n = 19 needed 1482, so
    // the answer is 17.
    std::int32_t n = Trunc(static_cast<double>(height) / units * 72.0);
    const std::int32_t step = units / 96;
    std::int16_t g = static_cast<std::int16_t>(step * n);
    // The extra fifth of a character is a margin for the whole text, not for each character. Both
    // g and n go down together, so g stays step * n.
    while (n > 1 && characters * g + g / 5 > width) {
        g = static_cast<std::int16_t>(g - step);
        --n;
    }
    return n >= 2 ? n - 1 : 1;
}

// Estimates the width of a text from a font's average and maximum character widths, given in
// device pixels and scaled here to document units.
std::int32_t tpl_EstimateTextWidth(std::int32_t units, std::int32_t aveCharWidth,
                                   std::int32_t maxCharWidth, std::int32_t dpi,
                                   std::int32_t characters) {
    // Without a resolution there is nothing to scale by, and the divisions below would divide by
    // zero.
    if (dpi <= 0)
        return 0;
    const std::int32_t a = Trunc(static_cast<double>(units) * aveCharWidth / dpi);
    const std::int32_t m = Trunc(static_cast<double>(units) * maxCharWidth / dpi);
    // The assumed width lies a tenth of the way from the average to the maximum, and the text gets
    // a third of a character extra. With units 1440, dpi 96, average 6 and maximum 16, a is 90, m
    // is 240 and w is 105, so 10 characters take 1050 + 35 = 1085.
    const std::int32_t w = Trunc((m - a) * 0.1 + a);
    return characters * w + w / 3;
}

tpl_CalendarBuilder::tpl_CalendarBuilder(
    tpl_CalendarOutput& output, std::int16_t kind, std::int32_t units,
    const std::array<std::optional<tpl_CalendarRect>, 16>& models)
    : m_output(output), m_kind(kind), m_units(units), m_models(models) {}

// A model is the box of a template object, held at the index of its type. The bounds check comes
// first, so a type beyond the array, or a negative one turned into a huge index, answers false.
bool tpl_CalendarBuilder::HasModel(Type type) const {
    const auto index = static_cast<std::size_t>(type);
    return index < m_models.size() && m_models[index].has_value();
}

// The model type tells the output which template object the size is for; Type::None is passed
// where a note has no model of its own.
std::int32_t tpl_CalendarBuilder::Fit(Type model, std::int32_t height, std::int32_t width,
                                      std::int32_t characters) {
    return m_output.FitPointSize(T(model), height, width, characters);
}

// The fallback of every build routine. Only the two free types give output, so a template object
// of another type that the current kind has no case for is left off the page.
void tpl_CalendarBuilder::CopyUnchanged(const tpl_CalendarTemplateObject& object,
                                        std::size_t index) {
    if (object.type == T(Type::FreeText))
        m_output.PlaceTemplateText(index, typ_String(), false);
    else if (object.type == T(Type::FreeGraphic))
        m_output.CopyTemplateObject(index);
}

// Only the year kinds change end; the other kinds leave the caller's value as it was. A kind
// without a case places nothing.
void tpl_CalendarBuilder::Build(std::span<const tpl_CalendarTemplateObject> objects,
                                const typ_DateTime& start, typ_DateTime& end) {
    m_start = start;
    switch (static_cast<tpl_CalendarKind>(m_kind)) {
    case tpl_CalendarKind::Day:
        BuildDay(objects, start);
        break;
    case tpl_CalendarKind::Range:
        BuildRange(objects, start, end);
        break;
    case tpl_CalendarKind::Month:
    case tpl_CalendarKind::InsetMonth:
        BuildMonth(objects, start);
        break;
    case tpl_CalendarKind::Year:
    case tpl_CalendarKind::Year2:
        BuildYear(objects, start, end);
        break;
    default:
        break;
    }
}

void tpl_CalendarBuilder::BuildDay(std::span<const tpl_CalendarTemplateObject> objects,
                                   const typ_DateTime& start) {
    m_start = start;
    // Advances by one month for each month grid met, so several grids in one template show
    // consecutive months in the order of the template objects, beginning with the month of start.
    typ_DateTime working = start;
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const tpl_CalendarTemplateObject& object = objects[index];
        const tpl_CalendarRect& b = object.box;
        switch (static_cast<Type>(object.type)) {
        case Type::Title: {
            typ_String title;
            start.Format(0, 0, title);
            m_output.PlaceTemplateText(index, title, true);
            break;
        }
        // Thirteen equal rows, from 8 to 20 on a 24-hour clock or from 8 am to 8 pm on a 12-hour
        // one. Each row has an hour on the left and an empty note box on the right.
        case Type::HourPlanner: {
            const bool clock24 = locale.clock24Hour;
            const std::int32_t r = b.height / 13;
            // A 12-hour clock gives the lower quarter of the row to the am or pm text. With a
            // 24-hour clock q is the whole row, so m is 0 and that text is skipped below.
            const std::int32_t q = clock24 ? r : Trunc(r * 0.75);
            const std::int32_t m = r - q;
            // The note box starts one m_units from the left plus a small gap: for 1440 that is
            // 1440 + 45 = 1485.
            const std::int32_t o = m_units + (m_units / 8) / 4;
            const std::int32_t hourSize = Fit(Type::Hour, q, m_units, clock24 ? 5 : 2);
            const std::int32_t ampmSize = Fit(Type::AmPm, m, m_units, 2);
            const std::int32_t noteSize =
                std::min(Fit(Type::None, r, b.width - o, 20), kMaxNoteSize);
            typ_String ampm = locale.amDesignator;
            std::int32_t hour = 8;
            std::int32_t top = b.y;
            for (int row = 0; row < 13; ++row) {
                const typ_String hourText = typ_Format("%d", {hour});
                // The hour text is already made, but the am or pm text is placed after this step.
                // On the row for 12 the count reaches 13, wraps to 1 and switches the designator,
                // so 12 itself is marked pm, as noon should be.
                ++hour;
                if (!clock24 && hour > 12) {
                    hour = 1;
                    ampm = locale.pmDesignator;
                }
                m_output.PlaceText({hourText,
                                    {b.x, top, m_units, q},
                                    T(Type::Hour),
                                    hourSize,
                                    T(Type::Hour),
                                    true,
                                    3,
                                    1,
                                    false});
                if (m != 0)
                    m_output.PlaceText({ampm,
                                        {b.x, top + q, m_units, m},
                                        T(Type::AmPm),
                                        ampmSize,
                                        T(Type::AmPm),
                                        true,
                                        3,
                                        1,
                                        false});
                m_output.PlaceText({typ_String(),
                                    {b.x + o, top, b.width - o, r},
                                    T(Type::Note),
                                    noteSize,
                                    T(Type::Note),
                                    false,
                                    1,
                                    1,
                                    true});
                top += r;
            }
            break;
        }
        case Type::MonthGrid:
            BuildMonthGrid(working, true, false, false, b);
            working.NextMonth();
            break;
        default:
            CopyUnchanged(object, index);
            break;
        }
    }
}

// Month grids here start at the month of start and move on one month per grid; end has no
// influence on them.
void tpl_CalendarBuilder::BuildRange(std::span<const tpl_CalendarTemplateObject> objects,
                                     const typ_DateTime& start, const typ_DateTime& end) {
    m_start = start;
    typ_DateTime working = start;
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const tpl_CalendarTemplateObject& object = objects[index];
        const tpl_CalendarRect& b = object.box;
        switch (static_cast<Type>(object.type)) {
        case Type::Title: {
            typ_String from, to;
            start.Format(3, 0, from);
            end.Format(3, 0, to);
            // The year comes from the end date alone and is added once, after both dates; the day
            // order of the start date decides whether a comma precedes it.
            const char* pattern = start.IsDayFirst(0) ? "%s - %s %d" : "%s - %s, %d";
            m_output.PlaceTemplateText(index, typ_Format(pattern, {from, to, end.GetYear()}), true);
            break;
        }
        case Type::DayList: {
            // Both ends count, so a range that starts and ends on the same day gives one row. The
            // check below also keeps the division by n away from zero.
            const std::int32_t n = end.DaysBetween(start) + 1;
            if (n <= 0)
                break; // an end before the start lists no days
            const std::int32_t r = b.height / n;
            // The name takes the upper quarter of the row and the number the rest. Taking d as the
            // remainder makes both add up to r exactly: a row of 150 gives 37 and 113.
            const std::int32_t a = Trunc(r * 0.25);
            const std::int32_t d = r - a;
            const std::int32_t o = m_units + (m_units / 8) / 4;
            // One size is chosen from the longest weekday name, so all rows match even when the
            // range is shorter than a week.
            const std::int32_t nameSize =
                Fit(Type::DayName, a, m_units, GetMaxDayNameLength(start));
            const std::int32_t dateSize = Fit(Type::DayNumber, d, m_units, 2);
            const std::int32_t noteSize =
                std::min(Fit(Type::None, r, b.width - o, 20), kMaxNoteSize);
            typ_DateTime day = start;
            std::int32_t top = b.y;
            for (std::int32_t i = 0; i < n; ++i) {
                typ_String name, number;
                day.GetDayName(name, 0);
                day.Format(4, 0, number);
                m_output.PlaceText({name,
                                    {b.x, top, m_units, a},
                                    T(Type::DayName),
                                    nameSize,
                                    T(Type::DayName),
                                    true,
                                    3,
                                    1,
                                    false});
                m_output.PlaceText({number,
                                    {b.x, top + a, m_units, d},
                                    T(Type::DayNumber),
                                    dateSize,
                                    T(Type::DayNumber),
                                    true,
                                    3,
                                    1,
                                    false});
                m_output.PlaceText({typ_String(),
                                    {b.x + o, top, b.width - o, r},
                                    T(Type::Note),
                                    noteSize,
                                    T(Type::Note),
                                    false,
                                    1,
                                    1,
                                    true});
                top += r;
                day.NextDay();
            }
            break;
        }
        case Type::MonthGrid:
            BuildMonthGrid(working, true, false, false, b);
            working.NextMonth();
            break;
        default:
            CopyUnchanged(object, index);
            break;
        }
    }
}

// Uses large month grids, unlike the other kinds. The month and year texts come from start, while
// further grids in the same template go on to the following months.
void tpl_CalendarBuilder::BuildMonth(std::span<const tpl_CalendarTemplateObject> objects,
                                     const typ_DateTime& start) {
    m_start = start;
    typ_DateTime working = start;
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const tpl_CalendarTemplateObject& object = objects[index];
        switch (static_cast<Type>(object.type)) {
        case Type::MonthName: {
            typ_String name;
            start.GetMonthName(name, 0);
            m_output.PlaceTemplateText(index, name, false);
            break;
        }
        case Type::YearSecond: {
            typ_String year;
            start.Format(2, 0, year);
            m_output.PlaceTemplateText(index, year, false);
            break;
        }
        case Type::MonthGrid:
            BuildMonthGrid(working, false, false, false, object.box);
            working.NextMonth();
            break;
        default:
            CopyUnchanged(object, index);
            break;
        }
    }
}

// The span is always twelve months. The end passed in is overwritten with start plus 11 months,
// and the caller sees the new value.
void tpl_CalendarBuilder::BuildYear(std::span<const tpl_CalendarTemplateObject> objects,
                                    const typ_DateTime& start, typ_DateTime& end) {
    m_start = start;
    end = start;
    end.AddMonths(11);
    // True only when start lies in January, since 11 months later any other month falls in the
    // next year.
    const bool oneYear = start.GetYear() == end.GetYear();
    typ_DateTime working = start;
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const tpl_CalendarTemplateObject& object = objects[index];
        switch (static_cast<Type>(object.type)) {
        case Type::Title: {
            typ_String from, to;
            start.Format(1, 0, from);
            end.Format(1, 0, to);
            m_output.PlaceTemplateText(index, typ_Format("%s - %s", {from, to}), true);
            break;
        }
        // YearFirst and YearSecond together make one heading. Across two years the first holds the
        // start year followed by a dash and the second holds the end year; within one year both
        // are formatted from start in different ways.
        case Type::YearFirst: {
            typ_String text;
            if (oneYear) {
                start.Format(5, 0, text);
            } else {
                start.Format(2, 0, text);
                text += " -";
            }
            m_output.PlaceTemplateText(index, text, false);
            break;
        }
        case Type::YearSecond: {
            typ_String text;
            if (oneYear)
                start.Format(2, 1, text);
            else
                end.Format(2, 0, text);
            m_output.PlaceTemplateText(index, text, false);
            break;
        }
        // The picture is placed before the grid's texts, so it precedes them in the output. Six
        // rows are asked for whatever the month needs, so months in boxes of equal size get the
        // same row height.
        case Type::MonthGrid:
            if (HasModel(Type::CellPicture))
                m_output.PlaceCellPicture(object.box);
            BuildMonthGrid(working, true, true, true, object.box);
            working.NextMonth();
            break;
        default:
            CopyUnchanged(object, index);
            break;
        }
    }
}

// Divides a width into n columns and centres what the division leaves over. The gaps together take
// at least 0.7 percent of the width, even when gap is 0.
void tpl_CalendarBuilder::SplitColumns(std::int32_t x, std::int32_t width, std::int32_t n,
                                       std::int32_t gap, std::int32_t& start,
                                       std::int32_t& columnWidth) {
    // For a width of 7200, 7 columns and a gap of 30, the gaps take 180, each column gets 7020 / 7
    // = 1002 and the remaining 6 moves start right by 3. With a gap of 0, 50 is still held back.
    const std::int32_t totalGap = std::max(gap * (n - 1), Trunc(width * 0.007));
    columnWidth = (width - totalGap) / n;
    start = x + ((width - totalGap) % n) / 2;
}

// Lays out one month in a box, working from top to bottom: each step takes its share from y or h,
// so the steps can't be reordered. A small grid has its own title, one-letter weekday names and no
// gaps or cells; a large one has cells with room for notes.
void tpl_CalendarBuilder::BuildMonthGrid(const typ_DateTime& date, bool small, bool shrink,
                                         bool sixRows, const tpl_CalendarRect& box) {
    const bool inset = m_kind == static_cast<std::int16_t>(tpl_CalendarKind::InsetMonth);
    std::int32_t x = box.x, y = box.y, w = box.width, h = box.height;
    const std::int32_t u = m_units;

    // 1. The inset of the inset month kind.
    if (inset) {
        // The left, right and top move in, the top by twice as much. Height shrinks by the same 2
        // * d as y moves, so the bottom edge stays where it was.
        const std::int32_t d = u / 3;
        x += d;
        y += 2 * d;
        w -= 2 * d;
        h -= 2 * d;
    }

    // 2. The title of a small grid.
    std::int32_t t = 0;
    if (small) {
        // The title takes a fifth of the height but at most a quarter of m_units. With m_units
        // 1440 and a height of 1500, t is 300, grows to 330 with the space beneath it, and leaves
        // 1170 for the rest.
        t = std::min(u / 4, Trunc(h * 0.2));
        typ_String title;
        date.Format(1, 0, title);
        // Sized for the longest month name plus five characters instead of this month's own title,
        // so grids with equal boxes get equal title sizes.
        const std::int32_t size = Fit(Type::SmallTitle, t, w, GetMaxMonthNameLength(m_start) + 5);
        m_output.PlaceText({title,
                            {x, y, w, t},
                            T(Type::SmallTitle),
                            size,
                            T(Type::SmallTitle),
                            false,
                            3,
                            1,
                            false});
        t += Trunc(t * 0.1);
        h -= t;
    }

    // 3. Rows and gaps.
    const std::int32_t rows = sixRows ? 6 : date.GetWeekRowCount();
    // In a large grid t is still 0, so the header starts at the top of the box, unless the inset
    // kind has a weekday name model: then the model's own vertical position is used.
    std::int32_t headerTop = y + t;
    std::int32_t gap = 0;
    if (!small) {
        if (inset) {
            gap = u / 16;
            if (HasModel(Type::DayName))
                headerTop = m_models[T(Type::DayName)]->y;
        } else {
            gap = u / 48;
        }
    }

    // 4. Columns.
    std::int32_t x0 = 0, cw = 0;
    SplitColumns(x, w, 7, gap, x0, cw);

    // 5. The weekday header.
    const std::int32_t e = small ? h / (rows + 1) : Trunc(h * 0.04);
    const Type headerModel = small ? Type::SmallDayLetter : Type::DayName;
    std::int32_t headerSize = Fit(headerModel, e, cw, small ? 1 : 9);
    if (shrink)
        headerSize = Trunc(headerSize * 0.85);
    std::int32_t weekday = date.GetFirstDayOfWeek();
    // The same shift of u / 16 is applied to the day numbers further down, which keeps each
    // weekday name in line with the numbers below it. Change both together.
    std::int32_t cellX = x0 + u / 16;
    for (int i = 0; i < 7; ++i) {
        typ_String name;
        date.GetDayName(name, 0, weekday);
        if (small) {
            name = name.substr(0, 1);
            // The casts matter: the character functions are undefined for negative values, which a
            // plain char can hold for letters outside ASCII. The empty check protects the access
            // to the first character.
            if (!name.empty() && std::islower(static_cast<unsigned char>(name[0])))
                name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        }
        m_output.PlaceText({name,
                            {cellX, headerTop, cw, e},
                            T(headerModel),
                            headerSize,
                            T(headerModel),
                            false,
                            small ? std::int16_t{1} : std::int16_t{3},
                            1,
                            false});
        cellX += cw + gap;
        weekday = (weekday + 1) % 7;
    }

    // 6. The body.
    std::int32_t top = std::max(y, headerTop + e);
    h -= e;
    std::int32_t r = e;
    if (!small) {
        // The smallest total row gap is taken from the width, as for the columns, not from the
        // height. What is left over after dividing into rows is split evenly above and below the
        // body.
        const std::int32_t totalRowGap = std::max(gap * (rows - 1), Trunc(w * 0.007));
        r = (h - totalRowGap) / rows;
        top += (h - rows * r - totalRowGap) / 2;
    }

    // 7. The size of a day number.
    std::int32_t numberWidth = cw, numberHeight = r;
    if (small && shrink) {
        numberWidth = Trunc(cw * 0.7);
        numberHeight = Trunc(r * 0.7);
    } else if (!small) {
        // In a large grid the number takes a quarter of the column, and its height follows from
        // that width, not from the row: a column of 1002 gives a number box of 250 by 187.
        numberWidth = Trunc(cw * 0.25);
        numberHeight = Trunc(numberWidth * 0.75);
    }

    // 8, 9. The cells, then the numbers.
    CellLayout layout;
    layout.columnWidth = cw;
    layout.rowHeight = r;
    layout.rows = rows;
    layout.horizontalGap = gap;
    layout.verticalGap = gap;
    layout.small = small;
    if (!small) {
        layout.x0 = x0;
        layout.y0 = top;
        // For this pass the cell size describes the note box, which starts below the strip kept
        // for the number and is a little narrower than the column.
        layout.cellWidth = cw - Trunc(cw * 0.04);
        layout.cellHeight = r - Trunc(r * 0.02) - numberHeight;
        layout.noteOffset = numberHeight;
        // All cells go out before the first number. The downward shift of top comes after this
        // call, so it moves the numbers and the neighbour months but not the cells.
        PlaceDayCells(date, CellPass::Cells, layout);
        if (!inset)
            top += u / 16;
    }
    layout.x0 = x0 + u / 16;
    // The column and row sizes stay as set for the cells; only the origin and the inner box
    // change, so both passes step through the same grid.
    layout.y0 = top;
    layout.cellWidth = numberWidth;
    layout.cellHeight = numberHeight;
    layout.noteOffset = 0;
    PlaceDayCells(date, CellPass::Numbers, layout);

    // 10. The neighbour months.
    if (!small && !inset && w > 4 * u && h > 5 * u)
        PlaceNeighbourMonths(date, x0, top, cw, r, rows);
}

// Puts small grids of the previous and next month into the cells the month leaves empty in its
// first or last row. They are built as small grids, and only a large grid asks for neighbours, so
// the recursion ends after one level.
void tpl_CalendarBuilder::PlaceNeighbourMonths(const typ_DateTime& date, std::int32_t x0,
                                               std::int32_t top, std::int32_t cw, std::int32_t r,
                                               std::int32_t rows) {
    const std::int32_t first = date.GetFirstRowDays();
    const std::int32_t last = date.GetLastRowDays();
    const std::int32_t g = Trunc(r * 0.02);
    const std::int32_t s = r - g;
    const std::int32_t firstTop = top + g;
    const std::int32_t lastTop = firstTop + (rows - 1) * r + Trunc(r * 0.04);
    const std::int32_t maxWidth = Trunc(1.5 * cw);

    typ_DateTime previous = date;
    previous.PrevMonth();
    typ_DateTime next = date;
    next.NextMonth();

    // Fits two grids into k empty columns, half a column less in all. For k = 4 and cw = 1000,
    // wide is 3500 and each width is min(1750 - 250, 1500) = 1500, so they start at 250 and 1850
    // from the left of the gap.
    const auto sideBySide = [&](std::int32_t k, std::int32_t start, std::int32_t rowTop) {
        const std::int32_t wide = k * cw - Trunc(cw * 0.5);
        const std::int32_t width = std::min(wide / 2 - Trunc(cw * 0.25), maxWidth);
        if (width <= 0)
            return;
        const std::int32_t left = start + (wide - 2 * width) / 2;
        BuildMonthGrid(previous, true, false, true, {left, rowTop, width, s});
        BuildMonthGrid(next, true, false, true, {left + width + Trunc(cw * 0.1), rowTop, width, s});
    };

    // Three or more empty columns hold both months, and the first row is preferred over the last.
    // Otherwise, if each of the two rows has one or two empty columns, the previous month goes
    // before the first day and the next one after the last. If either row is full, neither is
    // placed.
    if (first < 5) {
        sideBySide(7 - first, x0, firstTop);
    } else if (last < 5) {
        sideBySide(7 - last, x0 + last * cw, lastTop);
    } else if (first != 7 && last != 7) {
        // The narrower of the two gaps sets the width for both grids, so they match. With 5 and 6
        // days and cw = 1000, k is 1 and both are 250 wide.
        const std::int32_t k = 7 - std::max(first, last);
        const std::int32_t wide = k * cw - Trunc(cw * 0.5);
        const std::int32_t width = std::min(wide - Trunc(cw * 0.25), maxWidth);
        if (width <= 0)
            return;
        BuildMonthGrid(previous, true, false, true, {x0 + (wide - width) / 2, firstTop, width, s});
        BuildMonthGrid(next, true, false, true,
                       {x0 + last * cw + ((7 - last) * cw - width) / 2, lastTop, width, s});
    }
}

// Walks the grid row by row and places either the cells with their notes or the day numbers. Days
// beyond layout.rows are not placed, so the caller must pass enough rows for the month.
void tpl_CalendarBuilder::PlaceDayCells(const typ_DateTime& date, CellPass pass,
                                        const CellLayout& layout) {
    const bool inset = m_kind == static_cast<std::int16_t>(tpl_CalendarKind::InsetMonth);
    const std::int32_t days = date.GetDaysInMonth();
    const std::int32_t firstWeekday = date.GetFirstWeekdayOfMonth();
    std::int32_t weekday = date.GetFirstDayOfWeek();
    const Type numberModel = layout.small ? Type::SmallDayNumber : Type::DayNumber;
    // One size for two digits is used for the whole month, so single-digit days are not larger
    // than the others.
    const std::int32_t numberSize = Fit(numberModel, layout.cellHeight, layout.cellWidth, 2);

    std::int32_t day = 0;
    bool started = false;
    for (std::int32_t row = 0; row < layout.rows && day < days; ++row) {
        for (std::int32_t column = 0; column < layout.columns && day < days; ++column) {
            // Skips the columns before the first of the month. With weeks starting on weekday 1
            // and the month on weekday 3, columns 0 and 1 stay empty, day 1 lands in column 2 and
            // day 6 opens the next row. Once started is set, weekday is no longer needed and stops
            // advancing.
            if (!started && weekday != firstWeekday) {
                weekday = (weekday + 1) % 7;
                continue;
            }
            started = true;
            ++day;
            // The step is the column plus its gap, not the inner box, whose width differs between
            // the two passes.
            const std::int32_t x = layout.x0 + column * (layout.columnWidth + layout.horizontalGap);
            const std::int32_t y = layout.y0 + row * (layout.rowHeight + layout.verticalGap);
            if (pass == CellPass::Cells) {
                const tpl_CalendarRect cell{x, y, layout.columnWidth, layout.rowHeight};
                if (HasModel(Type::CellPicture))
                    m_output.PlaceCellPicture(cell);
                else
                    m_output.PlaceCellGraphic(cell);
                // In the inset kind the note fills the whole cell and the number is centred across
                // the column. Otherwise the note is centred below the number strip and the number
                // stays at the left.
                if (inset)
                    m_output.PlaceText({typ_String(), cell, T(Type::Note), 12, T(Type::DayNumber),
                                        false, 3, 3, false});
                else
                    m_output.PlaceText(
                        {typ_String(),
                         {x + (layout.columnWidth - layout.cellWidth) / 2, y + layout.noteOffset,
                          layout.cellWidth, layout.cellHeight},
                         T(Type::Note),
                         12,
                         T(Type::Note),
                         false,
                         3,
                         3,
                         false});
            } else {
                const typ_String number = typ_Format("%d", {day});
                if (inset)
                    m_output.PlaceText({number,
                                        {x + layout.columnWidth / 2 - layout.cellWidth / 2, y,
                                         layout.cellWidth, layout.cellHeight},
                                        T(numberModel),
                                        numberSize,
                                        T(numberModel),
                                        true,
                                        3,
                                        1,
                                        false});
                else
                    m_output.PlaceText({number,
                                        {x, y, layout.cellWidth, layout.cellHeight},
                                        T(numberModel),
                                        numberSize,
                                        T(numberModel),
                                        false,
                                        1,
                                        1,
                                        false});
            }
        }
    }
}

// Seven days in a row cover every weekday, so the result doesn't depend on the date passed in.
std::int32_t tpl_CalendarBuilder::GetMaxDayNameLength(const typ_DateTime& date) {
    std::size_t longest = 0;
    typ_DateTime day = date;
    for (int i = 0; i < 7; ++i) {
        typ_String name;
        day.GetDayName(name, 0);
        longest = std::max(longest, name.size());
        day.NextDay();
    }
    return static_cast<std::int32_t>(longest);
}

std::int32_t tpl_CalendarBuilder::GetMaxMonthNameLength(const typ_DateTime& date) {
    std::size_t longest = 0;
    for (int i = 0; i < 12; ++i) {
        typ_String name;
        // Counts on from the date's month and wraps after 12: from month 11 the numbers run 11,
        // 12, 1 and so on, so each month is measured once.
        date.GetMonthName(name, 0, (date.GetMonth() - 1 + i) % 12 + 1);
        longest = std::max(longest, name.size());
    }
    return static_cast<std::int32_t>(longest);
}
