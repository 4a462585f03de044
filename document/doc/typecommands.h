// The commands of the document types' module: letting the project's type rebuild the current
// canvas, and choosing, reordering, gathering and renaming the layers of the current page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cmd/command.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "document/doc/addlayercommands.h"
#include "document/doc/mementocommands.h"
#include "document/doc/propertycommands.h"

class doc_CursorManager;
class doc_DocDocument;
class vcw_Selection;
class vcw_ViewContext;

// Lets the project's type update the current canvas (a calendar rebuilds its page). Not
// undoable: running it empties the undo and redo lists.
class tpl_cmdChangeType : public cmd_AbstractCommand {
public:
    // view may be null (no redraw to suspend).
    tpl_cmdChangeType(typ_String name, doc_CursorManager& cursor, vcw_Selection& selection,
                      vcw_ViewContext* view);
    void Do() override;

private:
    doc_CursorManager& m_cursor;
    vcw_Selection& m_selection;
    doc_DocDocument* m_document;
    vcw_ViewContext* m_view;
};

// Makes the layer at an index of the current page the current layer. Undoable.
class tpl_cmdChangeToLayer : public doc_cmdSaveMementos {
public:
    tpl_cmdChangeToLayer(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                         vcw_Selection& selection, std::int32_t layerIndex);
    void Do() override;
    std::int32_t GetLayerIndex() const { return m_layerIndex; }
    void Undo() override;

private:
    std::int32_t m_layerIndex;
};

// Moves the selected objects to the layer below (backward) or above (forward) their layer.
// Undoable; redo repeats the moves recorded first.
class tpl_cmdChangeLayerZOrder : public doc_cmdMoveObjects {
public:
    enum Direction : std::int32_t { Forward = 0, Backward = 1 };

    // sourceIndex -1 stands for the current layer; the index found is written back. front puts
    // the moved objects first on the target layer, else last.
    tpl_cmdChangeLayerZOrder(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                             vcw_Selection& selection, std::int16_t& sourceIndex,
                             std::int32_t direction, bool front);
    // Throws exc_Exception on its first run, changing nothing, without a selection or a layer in
    // that direction.
    void Do() override;
    std::int32_t GetDirection() const { return m_direction; }

private:
    doc_CursorManager& m_cursor;
    vcw_Selection& m_selection;
    std::int32_t m_direction;
    bool m_firstRun = true;
    std::int16_t& m_sourceIndex;
    std::int16_t m_targetIndex = -1;
};

// Gathers the objects of every unlocked layer of the current page on one layer and removes the
// other unlocked layers; locked and reserved layers keep their objects and stay. Undoable.
class tpl_cmdMoveToLayer : public cmd_AbstractCommand {
public:
    tpl_cmdMoveToLayer(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                       vcw_Selection& selection, const typ_GUID& targetLayer);
    ~tpl_cmdMoveToLayer() override;
    // Throws exc_Exception on its first run, changing nothing, when the target is not a layer of
    // the current page or no unlocked layer holds an object.
    void Do() override;
    void Undo() override;

private:
    doc_CursorManager& m_cursor;
    doc_DocDocument& m_document;
    vcw_Selection& m_selection;
    bool m_firstRun = true;
    std::int16_t m_targetIndex = -1;
    typ_GUID m_targetId;
    doc_cmdSaveMementos m_mementos;
    std::unique_ptr<doc_cmdMoveObjects> m_move;
    std::vector<std::unique_ptr<tpl_cmdRemoveLayer>> m_removals; // highest index first
};

// Sets the "name" of the current page's layer at an index. Undoable; redo sets the same name on
// the same layer.
class tpl_cmdRenameLayer : public doc_cmdSetProperties {
public:
    tpl_cmdRenameLayer(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                       vcw_Selection& selection, std::int32_t layerIndex, typ_String newName);
    // A layer index outside the page's layers changes nothing.
    void Do() override;
    std::int32_t GetLayerIndex() const { return m_layerIndex; }

private:
    std::int32_t m_layerIndex;
    typ_String m_newName;
};
