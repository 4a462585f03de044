/*
 * Moves print settings between a plain record and the project's settings object, turning inches
 * into stored longs and back. Load fills the record, a changed setting is announced through
 * Commit, and Save writes the print values. lastChanged is true only while a setter is handling a
 * change, whereas pending stays true until Save, Load or SetDefaults clears it. Without a bound
 * document the setters still change the record, but nothing is read, announced or written.
 */
#include "document/doc/printsettings.h"

#include "document/doc/document.h"

#include "core/prs/accessors.h"
#include "core/typ/guid.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <cmath>
#include <limits>

namespace {

// Inches from a stored long; a unit count of 0 from a damaged file leaves the value as it was.
void ReadInches(const prs_ObjectProxy& object, std::string_view name, std::int16_t units,
                double& out) {
    std::int32_t value = 0;
    // With 300 units to the inch, a stored 2550 reads as 8.5; the cast to double keeps the
    // fraction that an integer division would drop.
    if (units != 0 && prs_GetLongByProxy(object, name, value))
        out = static_cast<double>(value) / units;
}

// A size in inches as a stored long, truncated toward zero and kept in range.
std::int32_t ToUnits(double inches, std::int16_t units) {
    // 8.5 inches at 300 units give 2550. A size between two units shrinks: 8.499 inches give
    // 2549.7, stored as 2549, which loads as about 8.497.
    const double value = std::trunc(inches * units);
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so NaN becomes 0
    // and other values are clamped before the cast.
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}

} // namespace

// Sets every field except document, so the binding survives a reset. The header gives these fields
// no initial values and the constructor relies on this method, so a new field needs a line here
// too.
void doc_PrintSettings::SetDefaults() {
    pageCount = 1;
    landscape = false;
    coloringBook = false;
    mirrorImage = false;
    rotation = false;
    printWidth = 8.5;
    printHeight = 11.0;
    fitToPage = false;
    cropMarks = true;
    tile = false;
    noOverlap = false;
    percentZoom = 100.0;
    documentUnits = 300;
    pageWidth = 8.5;
    pageHeight = 11.0;
    facesPerCanvas = 1;
    multiFaceTraversal = false;
    facesAcross = 1;
    facesDown = 1;
    sheetsAcross = 1;
    sheetsDown = 1;
    renderedSlots = 1;
    startingRow = 1;
    startingColumn = 1;
    pending = false;
    lastChanged = false;
}

// Leaves both proxies untouched when it returns false. True says only that a document is bound;
// the canvas may still lack a broker, which Load checks for itself.
bool doc_PrintSettings::GetObjects(prs_ObjectProxy& settings, prs_ObjectProxy& canvas) const {
    if (!document)
        return false;
    settings = document->GetSettingsObject();
    canvas = document->GetFirstCanvas();
    return true;
}

void doc_PrintSettings::Load() {
    prs_ObjectProxy settings;
    prs_ObjectProxy canvas;
    if (!GetObjects(settings, canvas))
        return;
    // Read first, because each size below is divided by it. If the property is missing, the unit
    // count already in the record is used.
    prs_GetShortByProxy(settings, pk_documentunits, documentUnits);
    if (canvas.GetBroker()) {
        ReadInches(canvas, pk_width, documentUnits, pageWidth);
        ReadInches(canvas, pk_height, documentUnits, pageHeight);
    }
    ReadInches(settings, pk_printwidth, documentUnits, printWidth);
    ReadInches(settings, pk_printheight, documentUnits, printHeight);
    if (float zoom = 0; prs_GetFloatByProxy(settings, pk_printpercentzoom, zoom))
        percentZoom = zoom;

    prs_GetShortByProxy(settings, pk_numpercanvas, facesPerCanvas);
    typ_String traversal;
    // Needs facesPerCanvas from the line above: at least 2 faces, and a traversal equal to one of
    // two GUIDs. Unlike the fields around it, this one turns false when its property is missing.
    multiFaceTraversal = facesPerCanvas >= 2 &&
                         xtp_GetStringProperty(settings, pk_doctraversal, traversal) &&
                         (typ_EqualsGUIDText(traversal, guid_TraversalFacesByCanvas) ||
                          typ_EqualsGUIDText(traversal, guid_TraversalFacesByTravId));
    prs_GetShortByProxy(settings, pk_numfaceacross, facesAcross);
    prs_GetShortByProxy(settings, pk_numfacedown, facesDown);

    // Stored as portrait but held as landscape, hence the negation here and in Save.
    if (bool portrait = true; prs_GetBoolByProxy(settings, pk_printorientationisportrait, portrait))
        landscape = !portrait;
    prs_GetBoolByProxy(settings, pk_printcoloringbook, coloringBook);
    prs_GetBoolByProxy(settings, pk_printmirrorimage, mirrorImage);
    prs_GetBoolByProxy(settings, pk_printrotation, rotation);
    prs_GetBoolByProxy(settings, pk_printfittopage, fitToPage);
    prs_GetBoolByProxy(settings, pk_printprintcropmarks, cropMarks);
    prs_GetBoolByProxy(settings, pk_printtile, tile);
    prs_GetBoolByProxy(settings, pk_printnooverlap, noOverlap);

    // A fresh load counts as unchanged. The sheet counts and starting position are not read from
    // the document, so they return to 1 instead of keeping values from an earlier one.
    pending = false;
    lastChanged = false;
    sheetsAcross = 1;
    sheetsDown = 1;
    startingRow = 1;
    startingColumn = 1;
}

void doc_PrintSettings::Save() {
    if (!document)
        return;
    const auto settings = document->GetSettingsObject();
    document->BeginEditObject(settings);
    prs_SetLongByProxy(settings, pk_printwidth, ToUnits(printWidth, documentUnits));
    prs_SetLongByProxy(settings, pk_printheight, ToUnits(printHeight, documentUnits));
    // The zoom is narrowed to float here, so a value such as 33.3 can come back from Load slightly
    // different.
    prs_SetFloatByProxy(settings, pk_printpercentzoom, static_cast<float>(percentZoom));
    prs_SetBoolByProxy(settings, pk_printorientationisportrait, !landscape);
    prs_SetBoolByProxy(settings, pk_printrotation, rotation);
    prs_SetBoolByProxy(settings, pk_printcoloringbook, coloringBook);
    prs_SetBoolByProxy(settings, pk_printmirrorimage, mirrorImage);
    prs_SetBoolByProxy(settings, pk_printtile, tile);
    prs_SetBoolByProxy(settings, pk_printfittopage, fitToPage);
    prs_SetBoolByProxy(settings, pk_printprintcropmarks, cropMarks);
    prs_SetBoolByProxy(settings, pk_printnooverlap, noOverlap);
    document->DirtyObject(settings);
    pending = false;
}

// Clears lastChanged even with no document bound, so a change made then is not announced by a
// later call, though pending still records it.
void doc_PrintSettings::Commit() {
    if (lastChanged && document) {
        const auto settings = document->GetSettingsObject();
        document->BeginEditObject(settings);
        document->DirtyObject(settings);
    }
    lastChanged = false;
}

template <class T>
void doc_PrintSettings::Change(T& field, T value) {
    // The comparison has to come before the assignment, or no change would ever be seen. Setting
    // pageCount from 1 to 2 announces once; setting it to 2 again announces nothing, and pending
    // stays true from the first call.
    lastChanged = field != value;
    pending = pending || lastChanged;
    field = value;
    Commit();
}

void doc_PrintSettings::SetStartingRow(int value) {
    Change(startingRow, value);
}

void doc_PrintSettings::SetStartingColumn(int value) {
    Change(startingColumn, value);
}

void doc_PrintSettings::SetRenderedSlots(int value) {
    renderedSlots = value; // a figure of the last render, not a setting: nothing to announce
}

void doc_PrintSettings::SetPageCount(int value) {
    Change(pageCount, value);
}
void doc_PrintSettings::SetPercentZoom(double value) {
    Change(percentZoom, value);
}
void doc_PrintSettings::SetSheetsAcross(int value) {
    Change(sheetsAcross, value);
}
void doc_PrintSettings::SetSheetsDown(int value) {
    Change(sheetsDown, value);
}
void doc_PrintSettings::SetLandscape(bool value) {
    Change(landscape, value);
}
void doc_PrintSettings::SetColoringBook(bool value) {
    Change(coloringBook, value);
}
void doc_PrintSettings::SetMirrorImage(bool value) {
    Change(mirrorImage, value);
}
void doc_PrintSettings::SetRotation(bool value) {
    Change(rotation, value);
}
void doc_PrintSettings::SetCropMarks(bool value) {
    Change(cropMarks, value);
}
void doc_PrintSettings::SetTile(bool value) {
    Change(tile, value);
}
void doc_PrintSettings::SetFitToPage(bool value) {
    Change(fitToPage, value);
}
void doc_PrintSettings::SetNoOverlap(bool value) {
    Change(noOverlap, value);
}

void doc_PrintSettings::SetPrintWidth(double inches) {
    fitToPage = false;
    Change(printWidth, inches);
}

void doc_PrintSettings::SetPrintHeight(double inches) {
    fitToPage = false;
    Change(printHeight, inches);
}

void doc_PrintSettings::SetPrintSize(double width, double height) {
    fitToPage = false;
    // Both sizes are compared before either is assigned, and one Commit serves both, where two
    // calls of Change could announce twice.
    lastChanged = printWidth != width || printHeight != height;
    pending = pending || lastChanged;
    printWidth = width;
    printHeight = height;
    Commit();
}
