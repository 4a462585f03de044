// The copyright notice that content from the shipped catalogues carries on printed and exported
// pages: shown on the reserved layers of the sheets that need it, with its frames fitted to the
// printable part of each page, and hidden again after output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/cmd/command.h"
#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/prs/persistentobject.h"
#include "core/typ/string.h"

class doc_CursorManager;
class doc_DocDocument;

// What the output is, and so which layer flag decides what appears.
enum class doc_OutputKind : std::int16_t {
    Print = 0,  // "printable"
    Export = 1, // "visible"; shown notice layers are also unlocked
};

// Setup shows the reserved layers (subtypes 200 and 201) of every sheet on which a catalogue
// object appears on a layer that is output, hides them elsewhere, and fits the notice frames (the
// sites of subtype-200 layers) into the printable part of each page; teardown hides them again
// (and for an export locks them). Changes go through the edit protocol and are not undoable;
// never filed on the undo lists. The cursor manager's page position is left as it was.
class doc_cmdSetupCopyrightForOutput : public cmd_AbstractCommand {
public:
    // printable and paperSize (width, height) are in document units; without them the canvas
    // margins place the frames. Document and cursor manager outlive the command.
    doc_cmdSetupCopyrightForOutput(typ_String name, doc_DocDocument& document,
                                   doc_CursorManager& cursor, bool setup, doc_OutputKind kind,
                                   const doc_RectI* printable, const Point2<std::int32_t>* paper);
    // Likewise with a cursor manager the command owns (one attached to document for it).
    doc_cmdSetupCopyrightForOutput(typ_String name, doc_DocDocument& document,
                                   std::unique_ptr<doc_CursorManager> cursor, bool setup,
                                   doc_OutputKind kind, const doc_RectI* printable,
                                   const Point2<std::int32_t>* paper);
    ~doc_cmdSetupCopyrightForOutput() override;

    void Do() override;

private:
    void Setup();
    void Teardown();
    // Shows or hides a reserved layer; other layers are left alone.
    void ApplyLayerRule(const prs_ObjectProxy& layer, bool needed);
    bool PageNeedsNotice(const prs_ObjectProxy& page);
    bool ObjectNeedsNotice(const prs_ObjectProxy& object, const doc_RectF& pageRect);
    // The rectangle of the last frame placed, if any.
    std::optional<doc_RectF> ApplyPageRule(const prs_ObjectProxy& entry, bool needed,
                                           const std::optional<doc_RectF>& shared);
    doc_RectF PlaceFrame(const prs_ObjectProxy& canvas, const prs_ObjectProxy& page,
                         const prs_ObjectProxy& site, const std::optional<doc_RectF>& shared);
    void Toggle(const prs_ObjectProxy& layer, const typ_String& key);
    const typ_String& FlagKey() const;

    doc_DocDocument& m_document;
    doc_CursorManager& m_cursor;
    bool m_setup;
    doc_OutputKind m_kind;
    doc_RectF m_printable; // zeros when none was given
    float m_paperWidth = 0.0f;
    float m_paperHeight = 0.0f;
    std::unique_ptr<doc_CursorManager> m_ownedCursor; // what m_cursor refers to, when owned
};
