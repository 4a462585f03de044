// The property commands with rules of their own for lining up and sizing: aligning the selected
// objects on one centre line, text justification and vertical position, the tab stops of every
// story, and the natural size of photographs.
#pragma once

#include <cstdint>

#include "document/doc/propertycommands.h"

#include "core/typ/ulonglist.h"

// How doc_cmdAlignObject lines objects up: on one horizontal line ("ypos" changes) or on one
// vertical line ("xpos" changes).
enum class doc_AlignMode : std::int32_t { Horizontally = 0, Vertically = 1 };

// The justification codes of doc_cmdSetJustify: the horizontal justification (0 to 4) and the
// vertical position (5 to 8) of the text.
enum class doc_Justification : std::int32_t {
    Left = 0,
    Right = 1,
    Center = 2,
    Letter = 3,
    Word = 4,
    Top = 5,
    Bottom = 6,
    Middle = 7,
    VerticalJustify = 8,
};

// Gives the selected objects the centre line of the first one. Undoable.
class doc_cmdAlignObject : public doc_cmdSetProperties {
public:
    doc_cmdAlignObject(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                       vcw_Selection& selection, doc_AlignMode mode);

    void Do() override;
    doc_AlignMode GetMode() const { return m_mode; }

private:
    void Prepare();

    doc_AlignMode m_mode;
};

// Sets the justification or the vertical position of the text within the selection; a code
// outside doc_Justification sets nothing. Undoable.
class doc_cmdSetJustify : public doc_cmdSetProperties {
public:
    doc_cmdSetJustify(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                      vcw_Selection& selection, doc_Justification justification);

    void Do() override;
    doc_Justification GetJustification() const { return m_justification; }

private:
    void Prepare();

    doc_Justification m_justification;
};

// Sets the tab stops of the story container and of every story of the project, whatever is
// selected. Undoable.
class doc_cmdSetTabStops : public doc_cmdSetProperties {
public:
    // view may be null (nothing is repainted).
    doc_cmdSetTabStops(typ_String name, vcw_ViewContext* view, doc_DocDocument& document,
                       vcw_Selection& selection, doc_CursorManager& cursor, std::int32_t tabRepeat,
                       typ_ULongList tabList);

    void Do() override;

private:
    void Prepare();

    vcw_ViewContext* m_view; // the view's; may be null
    std::int32_t m_tabRepeat;
    typ_ULongList m_tabList;
};

// Gives the selected sites of raster graphics the size of their pixels at their resolution.
// Graphics without a positive resolution are left as they are. Undoable.
class doc_cmdMakeOriginalSize : public doc_cmdSetProperties {
public:
    doc_cmdMakeOriginalSize(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                            vcw_Selection& selection);

    void Do() override;

private:
    void Prepare();
};
