// The in-memory page and print settings of one project that the print dialogs and the page
// renderer work on, read from and written back to the project's settings object.
#pragma once

#include <cstdint>

#include "core/prs/persistentobject.h"

class doc_DocDocument;

// A plain record owned by the shell's document, bound to its doc_DocDocument. Sizes are in
// inches; the stored form keeps them as longs in document units. Every setter that changes a
// value announces the change at once (an edit of the settings object); Save writes the values.
class doc_PrintSettings {
public:
    doc_PrintSettings() { SetDefaults(); }

    void SetDefaults();
    // Binds the record to document (or to none); nothing is read.
    void SetDocument(doc_DocDocument* bound) { document = bound; }
    // Reads every stored field from the bound document; a missing property keeps its field.
    void Load();
    // Writes the print fields back in one edit of the settings object; nothing without a document.
    void Save();
    // Announces the latest change, when there is one and a document is bound.
    void Commit();
    // The settings object and its first canvas; false without a bound document.
    bool GetObjects(prs_ObjectProxy& settings, prs_ObjectProxy& canvas) const;

    void SetPageCount(int value);
    void SetPercentZoom(double value);
    void SetSheetsAcross(int value);
    void SetSheetsDown(int value);
    void SetLandscape(bool value);
    void SetColoringBook(bool value);
    void SetMirrorImage(bool value);
    void SetRotation(bool value);
    void SetCropMarks(bool value);
    void SetTile(bool value);
    void SetFitToPage(bool value);
    void SetNoOverlap(bool value);
    // The print-size setters also switch fit to page off, whether or not the size changed.
    void SetPrintWidth(double inches);
    void SetPrintHeight(double inches);
    void SetPrintSize(double width, double height);
    // Multi-panel sheets: the row and column of the first sheet the items start at, from 1.
    void SetStartingRow(int value);
    void SetStartingColumn(int value);
    void SetRenderedSlots(int value);

    doc_DocDocument* document = nullptr; // not owned; the shell's document outlives the binding
    int pageCount;
    bool landscape;
    bool coloringBook;
    bool mirrorImage;
    bool rotation;
    double printWidth;
    double printHeight;
    bool fitToPage;
    bool cropMarks;
    bool tile;
    bool noOverlap;
    double percentZoom;
    std::int16_t documentUnits;
    double pageWidth;
    double pageHeight;
    std::int16_t facesPerCanvas;
    bool multiFaceTraversal;
    std::int16_t facesAcross;
    std::int16_t facesDown;
    int sheetsAcross;
    int sheetsDown;
    int renderedSlots; // items the last render placed; not stored
    int startingRow;   // not stored
    int startingColumn;
    bool pending;
    bool lastChanged;

private:
    template <class T>
    void Change(T& field, T value);
};
