// The commands on the layers of the current page (their order and their "visible", "printable"
// and "locked" flags), the switch between editing every layer and the current one only, and the
// command that makes the hidden objects of the current page visible again.
#pragma once

#include <cstdint>

#include "document/doc/propertycommands.h"

#include "core/typ/guid.h"

// Moves the layer at one index of the current page's layers to another index. Each run swaps the
// two indexes, so the next run moves the layer back. Indexes must lie within the page's layers.
// Undoable.
class doc_cmdMoveLayer : public doc_cmdSaveMementos {
public:
    doc_cmdMoveLayer(typ_String name, std::int16_t source, std::int16_t target,
                     doc_DocDocument& document, doc_CursorManager& cursor,
                     vcw_Selection& selection);
    ~doc_cmdMoveLayer() override;

    void Undo() override;
    void Do() override;
    std::int16_t GetSource() const { return m_source; }
    std::int16_t GetTarget() const { return m_target; }

private:
    void MoveLayer(const prs_ObjectProxy& page);

    std::int16_t m_target;
    std::int16_t m_source;
};

// The flag a layer toggle changes.
enum class doc_LayerProperty : std::int16_t {
    Printable = 0,
    Locked = 1,
    Visible = 2,
};

// Negates one flag of the layer at an index of the current page (a missing flag counts as false).
// Hiding or locking a layer clears the selection first. Undoable.
class doc_cmdToggleLayerProperty : public doc_cmdSetProperties {
public:
    doc_cmdToggleLayerProperty(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                               doc_CursorManager& cursor, std::int16_t layerIndex,
                               doc_LayerProperty property);
    ~doc_cmdToggleLayerProperty() override;

    void Do() override;
    std::int16_t GetLayerIndex() const { return m_layerIndex; }
    doc_LayerProperty GetProperty() const { return m_property; }

private:
    std::int16_t m_layerIndex;
    doc_LayerProperty m_property;
    bool m_clearSelection = false;
};

// Switches the selection between working on every layer of the page (the page type) and on the
// current layer only (the layer type). Going to the current layer only clears the selection.
// Never filed on the undo list; Undo serves inside a macro.
class doc_cmdToggleEditAllLayers : public cmd_AbstractCommand {
public:
    doc_cmdToggleEditAllLayers(typ_String name, vcw_Selection& selection);
    ~doc_cmdToggleEditAllLayers() override;

    void Undo() override;
    void Do() override;

private:
    vcw_Selection& m_selection;
    bool m_firstRun = true;
    bool m_clearSelection = false;
    typ_GUID m_previousType;
    typ_GUID m_newType;
};

// Which hidden objects show-all makes visible.
enum class doc_ShowAllMode : std::int16_t {
    All = 1,
    TextFrames = 2,
    TitleTexts = 3,
    Graphics = 4,
    Lines = 5,
    Shapes = 6,
};

// Sets "visible" on the sites, groups and raster sites of every layer of the current page whose
// content is of the mode's kind (every one for All). Undo hides exactly those that were hidden.
// Undoable.
class doc_cmdShowAll : public doc_cmdSetProperties {
public:
    doc_cmdShowAll(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                   vcw_Selection& selection, doc_ShowAllMode mode);
    ~doc_cmdShowAll() override;

    void Do() override;
    doc_ShowAllMode GetMode() const { return m_mode; }

private:
    bool Matches(prs_PersistentObject& child) const;

    doc_ShowAllMode m_mode;
};
