// The commands that put new content on the current page: a graphic of the content repository,
// a title, and a title on two arcs. Each wraps its content in new sites of a scratch document,
// sets the sites' placement flags from the content and leaves the insertion to its base.
#pragma once

#include <cstdint>
#include <optional>

#include "document/doc/mementocommands.h"

#include "core/mat/point.h"
#include "core/typ/guid.h"

// Inserts a site (a raster site for a raster image) holding a graphic of the content repository.
// A graphic id the repository does not hold leaves nothing to insert. Undoable.
class doc_cmdInsertGraphic : public doc_cmdInsertResource {
public:
    // parentTypeText: GUID text of the type of the object the site goes under, normally the
    // layer type. point: where to place the site, in window pixels; none keeps its made position.
    // With frame the site gets the frame placement and cannot skew. Throws exc_Exception when no
    // scratch document can be made.
    doc_cmdInsertGraphic(typ_String name, bool select, doc_DocDocument& document,
                         doc_CursorManager& cursor, vcw_Selection& selection, vcw_ViewContext* view,
                         const typ_String& parentTypeText, std::optional<Point2<float>> point,
                         const typ_String& graphicId, const typ_String& graphicName,
                         std::int16_t graphicType, bool frame);

protected:
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) override;
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                   std::int16_t index) override;

private:
    typ_GUID m_universe; // the content pack of a repository graphic, else the current universe
    bool m_frame;
};

// Inserts a site holding a new single-line title. Undoable.
class doc_cmdInsertText : public doc_cmdInsertResource {
public:
    // Arguments as for doc_cmdInsertGraphic, then the title's text and font, whether its letters
    // fit the frame and its point size.
    doc_cmdInsertText(typ_String name, bool select, doc_DocDocument& document,
                      doc_CursorManager& cursor, vcw_Selection& selection, vcw_ViewContext* view,
                      const typ_String& parentTypeText, std::optional<Point2<float>> point,
                      const typ_String& text, const typ_String& fontName, bool fit,
                      std::int16_t pointSize);

protected:
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) override;
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                   std::int16_t index) override;
};

// Inserts the same title twice, on an upper arc (placement kind 1) and a lower arc (kind 2).
// Undoable.
class doc_cmdInsertDoubleArcText : public doc_cmdInsertResource {
public:
    // Arguments as for doc_cmdInsertText.
    doc_cmdInsertDoubleArcText(typ_String name, bool select, doc_DocDocument& document,
                               doc_CursorManager& cursor, vcw_Selection& selection,
                               vcw_ViewContext* view, const typ_String& parentTypeText,
                               std::optional<Point2<float>> point, const typ_String& text,
                               const typ_String& fontName, bool fit, std::int16_t pointSize);

protected:
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) override;
    // Shapes the site for its arc from its width and height; index 0 is the upper arc, 1 the
    // lower one.
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                   std::int16_t index) override;
};
