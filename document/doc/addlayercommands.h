// The undoable commands that add a named layer to the current page and remove a layer from it.
#pragma once

#include <cstdint>
#include <memory>

#include "document/doc/mementocommands.h"

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

// Adds a new layer before the page's reserved last layer, or after its last layer. The layer
// lives in a scratch document of the project's type from construction on, so that redo brings
// back the same layer object.
class tpl_cmdAddLayer : public doc_cmdSaveMementos {
public:
    // Throws exc_Exception when no scratch document can be made.
    tpl_cmdAddLayer(typ_String name, doc_DocDocument& document, doc_CursorManager& cursor,
                    vcw_Selection& selection, const typ_String& layerName);
    ~tpl_cmdAddLayer() override;

    void Undo() override;
    void Do() override;

private:
    std::unique_ptr<doc_DocDocument> m_scratch;
    prs_ObjectProxy m_scratchLayer;
    prs_ObjectProxy m_layer; // in the project between Do and Undo
    prs_ObjectProxy m_page;
};

// Removes the current page's layer at an index, keeping a copy of it and its objects for undo.
// The caller passes the index of an existing layer.
class tpl_cmdRemoveLayer : public doc_cmdSaveMementos {
public:
    tpl_cmdRemoveLayer(typ_String name, std::int16_t layerIndex, doc_DocDocument& document,
                       doc_CursorManager& cursor, vcw_Selection& selection);
    ~tpl_cmdRemoveLayer() override;

    void Undo() override;
    // Throws exc_Exception when no scratch document can be made or no layer is at the index.
    void Do() override;
    std::int16_t GetLayerIndex() const { return m_layerIndex; }

private:
    std::int16_t m_layerIndex;
    std::unique_ptr<doc_DocDocument> m_scratch; // made anew on each Do
    prs_ObjectProxy m_page;
    prs_ObjectProxy m_layer;
    prs_ObjectProxy m_copy; // in m_scratch
};
