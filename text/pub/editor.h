// The editing state of one view on one story: the selection or caret, the typing attributes,
// overwrite mode and the moving end, and the editing actions on the story's content, each with
// an undo record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/subject.h"
#include "text/pub/content.h"
#include "text/pub/textrange.h"

class IPubPresentation;

struct pub_Span {
    std::int32_t start = 0;
    std::int32_t end = 0;
};

class pub_EditorStateBase {
public:
    virtual ~pub_EditorStateBase() = default;
};

// What SaveState keeps of an editor.
class pub_EditorCurrentState final : public pub_EditorStateBase {
public:
    pub_Span selection{-1, -1};
    std::int32_t hint = 0;
    std::int32_t activeEnd = 1;
    pub_AttributeList typing;
};

class pub_EditorMementoStateBase {
public:
    virtual ~pub_EditorMementoStateBase() = default;
};

// Kinds of undo record.
constexpr std::int32_t pub_EditTyped = 1;
constexpr std::int32_t pub_EditDeleted = 2;
constexpr std::int32_t pub_EditCut = 3;
constexpr std::int32_t pub_EditReplaced = 4;
constexpr std::int32_t pub_EditFormatted = 5;

// The undo record of one editing action: its content states in the order made and the selection
// before it.
class pub_EditorMementoState final : public pub_EditorMementoStateBase {
public:
    explicit pub_EditorMementoState(std::int32_t kind) : kind(kind) {}

    std::int32_t kind;
    pub_Span selection{-1, -1};
    std::int32_t hint = 0;
    std::int32_t activeEnd = 1;
    std::optional<pub_AttributeList> typing; // only when they differed from the text's
    std::vector<pub_ContentStatePtr> states;
};

using pub_EditorRecordPtr = std::unique_ptr<pub_EditorMementoStateBase>;

// Move units of the editor's moves.
constexpr std::int32_t pub_EditUnitCharacter = 0;
constexpr std::int32_t pub_EditUnitWord = 1;
constexpr std::int32_t pub_EditUnitSentence = 2;
constexpr std::int32_t pub_EditUnitParagraph = 3;
constexpr std::int32_t pub_EditUnitLine = 4;
constexpr std::int32_t pub_EditUnitLineEdge = 5;
constexpr std::int32_t pub_EditUnitFrame = 6;
constexpr std::int32_t pub_EditUnitStory = 7;

// Results are pub_Result codes; a failing action hands out no record.
class IPubEditor {
public:
    virtual ~IPubEditor() = default;

    virtual pub_Result SaveState(std::unique_ptr<pub_EditorStateBase>& state) = 0;
    virtual pub_Result RestoreState(const pub_EditorStateBase* state) = 0;
    virtual void SetInactive(bool inactive) = 0;
    virtual bool IsInactive() const = 0;
    virtual void SetOverwrite(bool overwrite) = 0;
    virtual bool GetOverwrite() const = 0;
    virtual pub_Result InsertText(const std::u16string& text, pub_EditorRecordPtr& record) = 0;
    virtual pub_Result DeleteSelection(pub_EditorRecordPtr& record, bool keepFormat) = 0;
    // format: 0 plain text, 1 RTF.
    virtual pub_Result CutSelection(std::u16string& text, std::int32_t format,
                                    pub_EditorRecordPtr& record) = 0;
    virtual pub_Result CopySelection(std::u16string& text, std::int32_t format) = 0;
    virtual pub_Result UnsupportedOperation(std::int32_t argument) = 0;
    virtual pub_Result ReplaceSelection(const std::u16string& text, std::int32_t format,
                                        pub_EditorRecordPtr& record) = 0;
    virtual pub_Result SetAttribute(const pub_AttributeValue& attribute,
                                    pub_EditorRecordPtr& record) = 0;
    virtual pub_Result GetAttribute(pub_AttributeValue& attribute) = 0;
    virtual pub_Result SetAttributes(const pub_AttributeList& list,
                                     pub_EditorRecordPtr& record) = 0;
    virtual pub_Result GetAttributes(pub_AttributeList& list) = 0;
    virtual pub_Result SetSelectionSpan(pub_Span& span, std::int32_t& hint) = 0;
    virtual pub_Result SetSelection(pub_TextRange& range, std::int32_t& hint) = 0;
    virtual pub_Result GetSelectionSpan(pub_Span& span, std::int32_t& hint) = 0;
    virtual pub_Result GetSelection(pub_TextRange& range, std::int32_t& hint) = 0;
    virtual pub_Result MoveCaret(std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result MoveSelectionStart(std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result MoveSelectionEnd(std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result ExtendSelection(std::int32_t unit, std::int32_t count) = 0;
    virtual pub_Result SetActiveEnd(std::int32_t activeEnd) = 0;
    virtual std::int32_t GetActiveEnd() const = 0;
    // Takes the record's content states back, last first. A state that cannot be taken back is
    // logged and its result answered; the others are still applied.
    virtual pub_Result ApplyUndoRecord(const pub_EditorMementoStateBase* record) = 0;
};

// One view's editor of one story; the view context keeps it under the story's GUID.
class pub_Editor final : public IPubEditor {
public:
    class Event : public typ_AbstractEvent {
    public:
        explicit Event(pub_Editor& editor) : m_editor(editor) {}
        pub_Editor& GetEditor() const { return m_editor; }

    private:
        pub_Editor& m_editor;
    };
    // Raised at the end of the outermost change once a selection has been set.
    class PubSelectionSet final : public Event {
    public:
        using Event::Event;
    };

    // subject: the view context's, which hears PubSelectionSet; may be null.
    pub_Editor(typ_Subject* subject, const prs_ObjectProxy& story);
    // Copies the selection and modes; lists, pending notice and depth start fresh.
    pub_Editor(const pub_Editor& other);
    pub_Editor& operator=(const pub_Editor&) = delete;

    pub_Result SaveState(std::unique_ptr<pub_EditorStateBase>& state) override;
    pub_Result RestoreState(const pub_EditorStateBase* state) override;
    void SetInactive(bool inactive) override;
    bool IsInactive() const override { return m_inactive; }
    void SetOverwrite(bool overwrite) override;
    bool GetOverwrite() const override { return m_overwrite; }
    pub_Result InsertText(const std::u16string& text, pub_EditorRecordPtr& record) override;
    pub_Result DeleteSelection(pub_EditorRecordPtr& record, bool keepFormat) override;
    pub_Result CutSelection(std::u16string& text, std::int32_t format,
                            pub_EditorRecordPtr& record) override;
    pub_Result CopySelection(std::u16string& text, std::int32_t format) override;
    pub_Result UnsupportedOperation(std::int32_t) override { return pub_NotSupported; }
    pub_Result ReplaceSelection(const std::u16string& text, std::int32_t format,
                                pub_EditorRecordPtr& record) override;
    pub_Result SetAttribute(const pub_AttributeValue& attribute,
                            pub_EditorRecordPtr& record) override;
    pub_Result GetAttribute(pub_AttributeValue& attribute) override;
    pub_Result SetAttributes(const pub_AttributeList& list, pub_EditorRecordPtr& record) override;
    pub_Result GetAttributes(pub_AttributeList& list) override;
    pub_Result SetSelectionSpan(pub_Span& span, std::int32_t& hint) override;
    pub_Result SetSelection(pub_TextRange& range, std::int32_t& hint) override;
    pub_Result GetSelectionSpan(pub_Span& span, std::int32_t& hint) override;
    pub_Result GetSelection(pub_TextRange& range, std::int32_t& hint) override;
    pub_Result MoveCaret(std::int32_t unit, std::int32_t count) override;
    pub_Result MoveSelectionStart(std::int32_t unit, std::int32_t count) override;
    pub_Result MoveSelectionEnd(std::int32_t unit, std::int32_t count) override;
    pub_Result ExtendSelection(std::int32_t unit, std::int32_t count) override;
    pub_Result SetActiveEnd(std::int32_t activeEnd) override;
    std::int32_t GetActiveEnd() const override { return m_activeEnd; }
    pub_Result ApplyUndoRecord(const pub_EditorMementoStateBase* record) override;

    const pub_AttributeList& GetTypingAttributes() const { return m_typing; }

private:
    class ChangeBracket;
    class UpdateBracket;

    pub_Result Reach(IPubContent*& content, IPubPresentation*& presentation);
    // The range whose formatting applies at the caret p with hint h; p and h may be corrected.
    pub_Result TypingSource(IPubContent& content, std::int32_t& p, std::int32_t& h,
                            pub_Span& source);
    // Whether the typing attributes differ from the text's formatting at the caret p.
    pub_Result TypingDiffers(IPubContent& content, std::int32_t p, bool& differs);
    pub_Result RangeOf(IPubContent& content, const pub_Span& span, pub_TextRange& range);
    void Record(pub_EditorMementoState& record, IPubContent& content);
    // Takes back the states an action made before it failed.
    static void Undo(IPubContent& content, pub_EditorMementoState& record);
    pub_Result MoveBy(std::int32_t unit, std::int32_t count, std::int32_t which);
    void EndChange();

    typ_Subject* m_subject;
    prs_ObjectProxy m_story;
    pub_Span m_selection;
    std::int32_t m_activeEnd = 1;
    pub_AttributeList m_typing;
    pub_AttributeList m_scratch;
    bool m_inactive = true;
    bool m_overwrite = false;
    std::int32_t m_hint = 0;
    bool m_selectionSetPending = false;
    std::int32_t m_depth = 0;
};
