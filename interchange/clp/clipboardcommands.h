// The clipboard commands: copying the selected objects, pasting or dropping objects (undoable,
// text frames relinked to the same stories on redo), and copying and pasting the selected text of
// a text frame. Each works through the view's transfer object.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "interchange/clp/commands.h"

#include "document/doc/mementocommands.h"
#include "text/pub/editcommands.h"

#include "core/typ/guid.h"

class clp_cmdCopyObjects final : public cmd_AbstractCommand {
public:
    clp_cmdCopyObjects(typ_String name, doc_DocDocument& document, vcw_Selection& selection,
                       clp_DataTransfer& transfer);

    // Puts the selected objects on the clipboard; nothing with an empty selection.
    void Do() override;

private:
    doc_DocDocument& m_document;
    vcw_Selection& m_selection;
    clp_DataTransfer& m_transfer;
};

class clp_cmdPasteObjects final : public doc_cmdInsertObjects {
public:
    // data may be null (the clipboard) and is used only by the first Do.
    clp_cmdPasteObjects(typ_String name, bool select, doc_DocDocument& document,
                        doc_CursorManager& cursor, vcw_Selection& selection,
                        clp_DataTransfer& transfer, clp_DataObject* data, vcw_ViewContext& view,
                        std::optional<Point2<float>> dropPoint, bool metafileAsPicture,
                        bool acceptPartial);
    ~clp_cmdPasteObjects() override;

    // The first run pastes into a temporary document and throws exc_Exception when nothing was
    // made or the transfer reports a failure; every run inserts the pasted objects.
    void Do() override;

protected:
    void OnFrameInserted(const prs_ObjectProxy& frame) override;
    void OnFrameRemoved(const prs_ObjectProxy& frame) override;

private:
    clp_DataTransfer& m_transfer;
    clp_DataObject* m_data;
    std::optional<Point2<float>> m_dropPoint;
    bool m_metafileAsPicture;
    bool m_acceptPartial;
    bool m_prepared = false;
    doc_DocDocument* m_pasted = nullptr; // the temporary document, owned by the base
    // Keeps the stories of pasted frames for redo, under the frame's object GUID.
    std::unique_ptr<doc_DocDocument> m_holding;
    std::map<typ_GUID, prs_ObjectProxy> m_stories;
};

class clp_cmdCopyPubText final : public pub_cmdEditorBase {
public:
    clp_cmdCopyPubText(typ_String name, vcw_ViewContext& view, clp_DataTransfer& transfer);

    // Puts the editor's selection on the clipboard as plain and as rich text.
    void Do() override;
    void Undo() override {}

private:
    pub_Result Change(pub_Editor& editor) override;
    clp_DataTransfer& m_transfer;
};

class clp_cmdPastePubText final : public pub_cmdEditorBase {
public:
    // data may be null (the clipboard) and is read only by the first Do.
    clp_cmdPastePubText(typ_String name, vcw_ViewContext& view, clp_DataTransfer& transfer,
                        clp_DataObject* data);

    // Replaces the editor's selection with the rich text offered, else the plain text; nothing
    // without either.
    void Do() override;
    void Undo() override { RunEdit(true); }

private:
    pub_Result Change(pub_Editor& editor) override;
    clp_DataTransfer& m_transfer;
    clp_DataObject* m_data;
    bool m_read = false;
    bool m_rich = false;
    typ_String m_text;
};
