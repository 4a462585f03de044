// The commands that set effects, colours and text formats on the selection: a special effect
// with its variations, a colour-effect preset, a custom colour effect for objects and for text,
// and the text format. Each fills the group that its base applies to the selection.
#pragma once

#include <cstdint>
#include <vector>

#include "document/doc/selectioncommands.h"

#include "effects/eff/variations.h"

// Sets "specialeffectid" and the four variations, then recomposes the stored title texts below
// the changed objects, on Do and on Undo. Undoable.
class doc_cmdSpecialEffect : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdSpecialEffect(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                         doc_CursorManager& cursor, const typ_String& effectId,
                         const eff_Variations& variations);

    void Undo() override;
    void Do() override;

private:
    void Recompose();

    xtp_PropertyGroup m_effect;        // the group the base applies, for finding its targets
    prs_PersistentObjectSet m_changed; // found on the first run
    bool m_found = false;
};

// Sets "coloreffectid" to a colour-effect preset. Undoable.
class doc_cmdSetColorEffect : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdSetColorEffect(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                          doc_CursorManager& cursor, const typ_String& colorEffectId);
};

// Gives the selection the custom colour effect with a colour table, background and border, and
// resets reversal and lightness. Colours are packed RGBA, red in the lowest byte. Undoable.
class doc_cmdCustomColorEffect : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdCustomColorEffect(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                             doc_CursorManager& cursor, std::vector<std::uint32_t> colorTable,
                             std::uint32_t background, std::uint32_t border);
};

// The custom colour effect for text objects, with the text's foreground colour. Undoable.
class doc_cmdCustomPubColorEffect : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdCustomPubColorEffect(typ_String name, doc_DocDocument& document,
                                vcw_Selection& selection, doc_CursorManager& cursor,
                                std::vector<std::uint32_t> colorTable, std::uint32_t foreground,
                                std::uint32_t background, std::uint32_t border);
};

// Sets the parts of the text format whose flags are set; with none set it changes nothing.
// The colour also goes, as entry 2 of a copy of the built-in palette, into "customcolortable"
// when the palette has that entry. Undoable.
class doc_cmdSetTextFormat : public doc_cmdSetPropertyForSelection {
public:
    doc_cmdSetTextFormat(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                         doc_CursorManager& cursor, const typ_String& fontName,
                         std::int16_t pointSize, bool bold, bool italic, bool underline,
                         std::uint32_t color, bool setColor, bool setSize, bool setFont,
                         bool setUnderline, bool setItalic, bool setBold);
};
