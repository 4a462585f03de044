// The commands that work out new positions, sizes or texts for the selected objects and apply
// them through the property command: replacing the text of titles, centring on the page,
// filling the page and the strata text effect.
#pragma once

#include <cstdint>
#include <functional>

#include "document/doc/propertycommands.h"
#include "document/doc/selectioncommands.h"

#include "core/mat/rect.h"

// The bounding box of an object's placed outline (rotation, skew and arc shape included) in page
// coordinates, as the view's placements compute it; installed by the view layer when it starts.
// Without one the unrotated rectangle of "xpos", "ypos", "width" and "height" stands in.
using doc_PlacementBoundsAction =
    std::function<doc_RectF(vcw_ViewContext& view, const prs_ObjectProxy& object)>;
// Answers the action installed before; an empty one empties the seam.
doc_PlacementBoundsAction doc_SetPlacementBoundsAction(doc_PlacementBoundsAction action);
const doc_PlacementBoundsAction& doc_GetPlacementBoundsAction();

// Replaces the text of the title texts of the selected sites; other objects are left alone.
// Undoable.
class doc_cmdEditText : public doc_cmdSetProperties {
public:
    doc_cmdEditText(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                    vcw_Selection& selection, typ_String text);

    void Do() override;

private:
    typ_String m_text;
};

// Moves the selected objects so that the centres of their placed bounds land on the page centre,
// across, down or both. Undoable; with nothing selected or no view it changes nothing.
enum class doc_CenterMode : std::int32_t { Horizontally = 0, Vertically = 1, Both = 2 };

class doc_cmdObjectCenter : public doc_cmdSetProperties {
public:
    // view may be null.
    doc_cmdObjectCenter(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                        vcw_Selection& selection, vcw_ViewContext* view, doc_CenterMode mode);

    void Do() override;
    doc_CenterMode GetMode() const { return m_mode; }

private:
    void Prepare();

    vcw_ViewContext* m_view; // the view's; may be null
    doc_CenterMode m_mode;
};

// Makes the selected objects fill the current page: at (0, 0), of the page's size, unrotated,
// unskewed, with placement kind 0. Undoable.
class doc_cmdObjectMaximize : public doc_cmdSetProperties {
public:
    doc_cmdObjectMaximize(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                          doc_CursorManager& cursor);

    void Do() override;

private:
    void Prepare();
};

// Gives the selected objects, or the objects below them that carry special effects, the strata
// text effect with its preset variations. Undoable.
class doc_cmdStrataEffect : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdStrataEffect(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                        doc_CursorManager& cursor);
};
