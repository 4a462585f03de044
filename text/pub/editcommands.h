// The commands that change the text of a story through the editor a view keeps for it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "text/pub/caret.h"
#include "text/pub/editor.h"
#include "text/pub/edittarget.h"

#include "document/doc/mementocommands.h"

#include "core/cmd/command.h"
#include "core/typ/subject.h"

class vcw_ViewContext;

// The editors of the stories edited in each view: one per view and story, made on first use and
// dropped when their view goes. Editors start inactive (no caret) until text editing begins. The
// carets made for a view's frames are kept here too, from their creation until they are hidden or
// the view goes, because the editing contexts that make them live for one operation only.
class pub_ViewEditors final : public typ_Observer {
public:
    pub_ViewEditors() = default;
    ~pub_ViewEditors() override;
    pub_ViewEditors(const pub_ViewEditors&) = delete;
    pub_ViewEditors& operator=(const pub_ViewEditors&) = delete;

    // Null when the target has no story.
    pub_Editor* Get(vcw_ViewContext& view, pub_EditTarget& target);
    pub_Caret* AdoptCaret(vcw_ViewContext& view, std::unique_ptr<pub_Caret> caret);
    // Deletes a caret adopted for the view; others are left alone.
    void DropCaret(vcw_ViewContext& view, pub_Caret* caret);
    void Update(typ_Subject* source, typ_AbstractEvent* event) override;

    // The editors of the installed text engine.
    static pub_ViewEditors& Shared();

private:
    struct PerView {
        std::map<typ_GUID, std::unique_ptr<pub_Editor>> editors;
        std::map<pub_Caret*, std::unique_ptr<pub_Caret>> carets;
    };
    PerView& Of(vcw_ViewContext& view);

    std::map<typ_Subject*, PerView> m_views;
};

// A command on the frame selected in its view when it was made.
class pub_cmdBase : public cmd_AbstractCommand {
public:
    pub_cmdBase(typ_String name, cmd_CommandType type, vcw_ViewContext& view)
        : cmd_AbstractCommand(std::move(name), type), m_view(view), m_target(view) {}

protected:
    // Brings the target frame into sight as the primary selection, through the view's command
    // controller, unless it is so already.
    void ShowTarget();

    vcw_ViewContext& m_view; // not owned
    pub_EditTarget m_target;
};

// Replays its change on the editor selection saved on the first run, and takes it back with the
// editor's undo record.
class pub_cmdEditorBase : public pub_cmdBase {
public:
    using pub_cmdBase::pub_cmdBase;

    void Do() override;
    void Undo() override;

protected:
    // Null when the target has no story.
    pub_Editor* Editor();
    // Under the view's redraw lock and the story's edit bracket: undo takes the last change
    // back; otherwise, with a session of this view open on the story, the base Do and then
    // Change.
    void RunEdit(bool undo);
    virtual pub_Result Change(pub_Editor& editor) = 0;
    // Takes the last run back; by default through its undo record.
    virtual void TakeBack(pub_Editor& editor);

    pub_EditorRecordPtr m_record; // of the last run
    bool m_firstRun = true;
    std::unique_ptr<pub_EditorStateBase> m_saved;
};

// Types text at the editor's selection.
class pub_cmdInsertText final : public pub_cmdEditorBase {
public:
    pub_cmdInsertText(typ_String name, typ_String text, vcw_ViewContext& view)
        : pub_cmdEditorBase(std::move(name), cmd_CommandType::ctUndoable, view),
          m_text(std::move(text)) {}

    void Do() override { RunEdit(false); }
    void Undo() override { RunEdit(true); }

private:
    pub_Result Change(pub_Editor& editor) override;
    typ_String m_text;
};

// Deletes the editor's selection, or the character after an empty one, keeping its formats for
// undo.
class pub_cmdDeleteText final : public pub_cmdEditorBase {
public:
    pub_cmdDeleteText(typ_String name, vcw_ViewContext& view)
        : pub_cmdEditorBase(std::move(name), cmd_CommandType::ctUndoable, view) {}

    void Do() override { RunEdit(false); }
    void Undo() override { RunEdit(true); }

private:
    pub_Result Change(pub_Editor& editor) override;
};

// Enters text editing on the target frame (mode true) or leaves it: marks the item's placement
// type (low four bits 3 while edited as text), refreshes the view and wakes or quiets the
// story's editor. Changes nothing that undo would take back.
class pub_cmdSetMode final : public pub_cmdEditorBase {
public:
    pub_cmdSetMode(vcw_ViewContext& view, bool enter)
        : pub_cmdEditorBase("Edit Pub Object", cmd_CommandType::ctNoChange, view), m_enter(enter) {}

    void Do() override;
    void Undo() override {}

private:
    pub_Result Change(pub_Editor&) override { return pub_Ok; }
    // Puts the editor's selection into the target frame, filling the chain up to it first when
    // the story ends in an earlier frame.
    void PlaceCaret(pub_Editor& editor);
    bool m_enter;
};

// Appends the fill character to the story until its end reaches the target frame. It stops when
// an insertion fails, when the end cannot be located, or when the end has stayed in one frame for
// kMaxStall insertions (a frame that never receives text). Undo removes every insertion.
class pub_cmdBackfillToSite final : public pub_cmdEditorBase {
public:
    static constexpr int kMaxStall = 500;

    pub_cmdBackfillToSite(typ_String name, vcw_ViewContext& view, char16_t fill)
        : pub_cmdEditorBase(std::move(name), cmd_CommandType::ctUndoable, view), m_fill(fill) {}

    void Do() override { RunEdit(false); }
    void Undo() override { RunEdit(true); }

private:
    pub_Result Change(pub_Editor& editor) override;
    void TakeBack(pub_Editor& editor) override;
    // Collapses the editor's selection before the story's final paragraph mark.
    pub_Result SelectEnd(pub_Editor& editor);

    char16_t m_fill;
    std::vector<pub_EditorRecordPtr> m_records; // oldest first
};

// Repaints the part of a frame a rectangle (frame coordinates) covers, when the frame is in
// sight. Changes nothing that undo would take back.
class pub_cmdInvalidateRegion final : public pub_cmdBase {
public:
    pub_cmdInvalidateRegion(vcw_ViewContext& view, const prs_ObjectProxy& item,
                            const doc_RectF& rect)
        : pub_cmdBase("", cmd_CommandType::ctNoChange, view), m_item(item), m_rect(rect) {}

    void Do() override;
    void Undo() override {}

private:
    prs_ObjectProxy m_item;
    doc_RectF m_rect;
};

class doc_DocDocument;
class doc_cmdSaveMementos;
class IPubContent;

// A change to the chains of text frames: it resolves its frames and stories on the first Do, so
// redo and undo work on the same objects, and keeps what leaves the document in a scratch
// document of the document's template. Throws exc_Exception when no scratch document can be
// made. Undo brings back the cursor and selection of the first run.
class pub_cmdChainBase : public cmd_AbstractCommand {
public:
    pub_cmdChainBase(typ_String name, doc_DocDocument& document, vcw_ViewContext& view);
    ~pub_cmdChainBase() override;

    void Do() override;
    void Undo() override;

protected:
    virtual void Prepare() = 0;
    virtual void DoWork() = 0;
    virtual void UndoWork() = 0;

    doc_DocDocument& m_document;                     // not owned
    vcw_ViewContext& m_view;                         // not owned
    std::unique_ptr<doc_cmdSaveMementos> m_mementos; // none when the view has no cursor manager
    std::unique_ptr<doc_DocDocument> m_scratch;

private:
    bool m_prepared = false;
};

// Continues the first frame's story with the second frame's chain: the second story's text is
// appended to the first story and its frames follow the first frame; the emptied second story is
// kept aside until undo brings it back.
class pub_cmdLinkObjects final : public pub_cmdChainBase {
public:
    pub_cmdLinkObjects(typ_String name, doc_DocDocument& document, vcw_ViewContext& view,
                       const prs_ObjectProxy& first, const prs_ObjectProxy& second)
        : pub_cmdChainBase(std::move(name), document, view), m_firstItem(first),
          m_secondItem(second) {}

private:
    void Prepare() override;
    void DoWork() override;
    void UndoWork() override;

    prs_ObjectProxy m_firstItem;
    prs_ObjectProxy m_secondItem;
    prs_ObjectProxy m_firstFrame;
    prs_ObjectProxy m_firstStory;
    prs_ObjectProxy m_secondStory;
    std::vector<prs_ObjectProxy> m_moved; // the second story's frames in chain order
    prs_ObjectProxy m_kept;               // the second story while it is in the scratch document
    pub_ContentStatePtr m_appended;       // takes the appended text out of the first story
};

// Cuts the chain before the item's frame (before = true) or after it; the frames behind the cut
// start a new, empty story, and the text stays with the old one. Undo puts them back in order.
class pub_cmdBreakLink : public pub_cmdChainBase {
protected:
    pub_cmdBreakLink(typ_String name, doc_DocDocument& document, vcw_ViewContext& view,
                     const prs_ObjectProxy& item, bool before)
        : pub_cmdChainBase(std::move(name), document, view), m_item(item), m_before(before) {}

private:
    void Prepare() override;
    void DoWork() override;
    void UndoWork() override;

    prs_ObjectProxy m_item;
    bool m_before;
    std::int16_t m_order = 0; // the item's frame's place in the old chain
    prs_ObjectProxy m_oldStory;
    prs_ObjectProxy m_newStory; // in the scratch document
    std::vector<prs_ObjectProxy> m_moved;
};

class pub_cmdBreakPrevLink final : public pub_cmdBreakLink {
public:
    pub_cmdBreakPrevLink(typ_String name, doc_DocDocument& document, vcw_ViewContext& view,
                         const prs_ObjectProxy& item)
        : pub_cmdBreakLink(std::move(name), document, view, item, true) {}
};

class pub_cmdBreakNextLink final : public pub_cmdBreakLink {
public:
    pub_cmdBreakNextLink(typ_String name, doc_DocDocument& document, vcw_ViewContext& view,
                         const prs_ObjectProxy& item)
        : pub_cmdBreakLink(std::move(name), document, view, item, false) {}
};

// Inserts a site holding a new text frame, the first of a new story with the text, under the
// current object of the parent type, at point (view coordinates) when one is given. An empty font
// name or a point size below 1 takes the document's default. Throws exc_Exception when no scratch
// document can be made.
class pub_cmdInsert final : public doc_cmdInsertResource {
public:
    pub_cmdInsert(typ_String name, bool select, doc_DocDocument& document,
                  doc_CursorManager& cursor, vcw_Selection& selection, vcw_ViewContext& view,
                  const typ_String& parentTypeText, std::optional<Point2<float>> point,
                  typ_String text, typ_String fontName, std::int16_t pointSize);
    ~pub_cmdInsert() override;

protected:
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy& content) override;
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy& content,
                   std::int16_t index) override;
    void OnFrameInserted(const prs_ObjectProxy& frame) override;
    void OnFrameRemoved(const prs_ObjectProxy& frame) override;

private:
    typ_String m_text;
    typ_String m_fontName;
    std::int16_t m_pointSize;
    std::unique_ptr<doc_DocDocument> m_storyHolder; // holds the new story between runs
    prs_ObjectProxy m_story;
};

// Replaces the whole text of a story with rich text, and puts the old text back on undo.
// Without a story's content it does nothing.
class pub_cmdSetRichText final : public cmd_AbstractCommand {
public:
    pub_cmdSetRichText(typ_String name, vcw_ViewContext& view, doc_DocDocument& document,
                       const prs_ObjectProxy& publication, typ_String richText);

    void Do() override { Replace(m_newText, false); }
    void Undo() override { Replace(m_oldText, true); }

private:
    void Replace(const typ_String& text, bool undo);

    vcw_ViewContext& m_view;     // not owned
    doc_DocDocument& m_document; // not owned
    prs_ObjectProxy m_publication;
    typ_String m_newText;
    typ_String m_oldText;
    IPubContent* m_content = nullptr; // the story's; null when the handle is not a story
};

// Applies text attributes to the text a frame shows (Redo) and takes them back (Undo). While the
// frame is edited as text, or once it was, the change goes through the view's editor of the story
// at its selection; otherwise it covers the whole range the frame lays out.
class pub_SetAttributesImpl final : public pub_SetAttributes {
public:
    // properties: each one that pub_PropertyToAttribute accepts becomes an attribute.
    pub_SetAttributesImpl(const std::vector<xtp_Property>& properties, const prs_ObjectProxy& frame,
                          vcw_ViewContext* view);

    void Redo() override;
    void Undo() override;

private:
    vcw_ViewContext* m_view; // not owned; null without a view
    prs_ObjectProxy m_frame;
    pub_AttributeList m_attributes;
    pub_ContentStatePtr m_contentState;
    pub_EditorRecordPtr m_editorRecord;
    std::unique_ptr<pub_EditorStateBase> m_saved;
    typ_String m_before; // the story's whole text as rich text before the last change
};
