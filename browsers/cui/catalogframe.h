// The pages of the printed catalogues: a title with a rule under it, a page number and text
// entries placed on a layer of the catalogue document, in inches of the page.
#pragma once

#include <cstdint>

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class doc_DocDocument;

// Where a page is built: the document, the layer receiving the sites and the document units per
// inch. Every value stored is inches times units, truncated toward zero.
class cui_CatalogPage {
public:
    cui_CatalogPage(doc_DocDocument& document, prs_ObjectProxy layer, std::int32_t units)
        : m_document(document), m_layer(std::move(layer)), m_units(units) {}

    // A text object in its own site at (x, y) of the size. Alignments are vertical then
    // horizontal; the text object wraps to the same box.
    bool AddText(const typ_String& text, const typ_String& font, std::int32_t points, bool wrap,
                 double x, double y, double width, double height, std::int16_t horizontal);
    // The title in 28 points and the line graphic of the content repository under it. A title
    // that does not wrap takes the upper two thirds of the band and the rule half of the rest; a
    // wrapping title takes nine tenths and the rule the rest. False when the line graphic cannot
    // be had.
    bool AddHeader(double x, double y, double width, double height, const typ_String& title,
                   bool wrap);
    // A site for content at (x, y) of the size, unrotated, naming the universe of its pack.
    bool AddPicture(const prs_ObjectProxy& content, const typ_String& universe, double x,
                    double y, double width, double height);
    // "Page %d" in 10 points, centred in the band.
    bool AddFooter(double x, double y, double width, double height, int page);

    std::int32_t Units() const { return m_units; }

private:
    std::int32_t Scaled(double inches) const;
    prs_ObjectProxy MakeText(const typ_String& text, const typ_String& font, std::int32_t points,
                             bool wrap, double width, double height, std::int16_t horizontal);
    prs_ObjectProxy AddSite(const prs_ObjectProxy& content, double x, double y, double width,
                            double height, bool stretch, std::int16_t horizontal);

    doc_DocDocument& m_document;
    prs_ObjectProxy m_layer;
    std::int32_t m_units;
};

// The catalogue's string entry id, or fallback when the string table has none.
typ_String cui_CatalogString(std::uint32_t id, const char* fallback);
