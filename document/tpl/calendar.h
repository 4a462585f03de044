// The calendar document type, whose pages are generated from a template layout and a date range.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/prs/persistentobject.h"
#include "document/tpl/calendarbuilders.h"
#include "document/tpl/templates.h"

// A site or raster site whose "calendarobjecttype" is 1 to 23: an object a calendar build made.
bool tpl_IsCalendarObject(const prs_PersistentObject& object);
// A site or raster site of type 11 or 12: an object the user added, learnt into the template.
bool tpl_IsFreeTemplateObject(const prs_PersistentObject& object);

// Converts a site's colour list from the entry layout of its colour effect into that of the custom
// colour effect, region by region; installed by the special effects when they start. Without one
// the list is taken as it stands and the empty seam is logged. Setting answers the conversion it
// replaces.
using tpl_ColorListConversion = std::function<std::vector<std::uint32_t>(
    prs_PersistentObject& site, std::vector<std::uint32_t> colors)>;
tpl_ColorListConversion tpl_SetColorListConversion(tpl_ColorListConversion conversion);
const tpl_ColorListConversion& tpl_GetColorListConversion();

// Made by the template factory for the calendar id and shared by every calendar project. The
// layout designer draws one page in the first prototype canvas (the template layer); a build
// writes the generated texts, cells and month grids for the project's dates onto a canvas's
// output layer. Each project keeps its own dates here; everything else is read again by every
// operation.
class tpl_Calendar : public tpl_Templates {
public:
    tpl_Calendar();
    ~tpl_Calendar() override = default;

    // Takes the record's dates for the document's project; false for a record that is not set.
    bool SetTemplateData(doc_DocDocument& document, const tpl_Data& data) override;
    // Writes the project's dates into the record; true.
    bool GetTemplateData(doc_DocDocument& document, tpl_Data& data) override;
    // Finishes a new project as every type does, then builds its first canvas when that has no
    // objects yet. False when the base fails or the tree is not a calendar project's.
    bool FinalizeDocument(doc_DocDocument* document, vcw_ViewContext* view) override;
    // Builds the first canvas for the project's dates when it has no objects yet. False when
    // there is no document or the tree is not a calendar project's.
    bool AttachDocument(doc_DocDocument* document, vcw_ViewContext* view) override;
    // Rebuilds the canvas (the first one for an empty handle) inside one edit of it, measuring
    // texts on the view's window when a view is given. False when the document's tree is not a
    // calendar project's.
    bool UpdateCanvas(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                      vcw_ViewContext* view) override;
    // Builds the new canvas from the prototype (the first one for an empty handle), then adds
    // the page-number frame as every type does.
    bool AddDefaultTextFrame(doc_DocDocument* document, const prs_ObjectProxy& canvas,
                             bool addFrame, const prs_ObjectProxy& prototype) override;
    // Learns the first page into the template: the first generated object of each model type,
    // every placeholder, and the texts and graphics the user added, in the template's order.
    void CaptureLayout(doc_DocDocument& document) override;
    // Builds every canvas of the project again for the stored dates; false when none could be.
    bool RebuildCalendar(doc_DocDocument& document, std::int32_t dpi) override;

    // Removes the canvas's generated objects and builds them again from the template. False,
    // with nothing changed, when the tree is not a calendar project's.
    // dpi is the measuring device's horizontal resolution; 0 fits without a device.
    bool Build(doc_DocDocument& document, const prs_ObjectProxy& canvas,
               const prs_ObjectProxy& prototype, std::int32_t dpi = 0);

    // The project's dates: the current day for both until they are set.
    void GetDates(const doc_DocDocument& document, typ_DateTime& start, typ_DateTime& end) const;

    // The point size at which characters fit the box: measured with the installed face of the
    // font at dpi, trying smaller sizes from the box height down; without a device (dpi 0) or a
    // face, by the estimate at 96 dpi.
    static std::int32_t FitPointSize(std::int32_t units, std::int32_t height, std::int32_t width,
                                     std::int32_t characters, std::int32_t dpi = 0,
                                     const typ_String& fontName = {});
    // The site's colours in the custom colour effect's entry layout: its own table, or the
    // built-in one when it has none, converted from the layout of its colour effect.
    static std::vector<std::uint32_t> GetColorList(prs_PersistentObject& site);
    // Whether a text picks its own size: it is no title text, has no point size, or a copy of
    // it composed without one picks a size within 1 point of its own. The copy is discarded.
    static bool IsAutoSized(const prs_ObjectProxy& text);

private:
    struct Dates {
        typ_DateTime start;
        typ_DateTime end;
    };
    Dates& DatesOf(const doc_DocDocument& document);

    // By the project's settings object, so that two open projects never share their dates.
    std::map<typ_String, Dates> m_dates;
};
