// The application document's face towards the document model: the shell's document class
// implements it, and the document model's commands put new documents into it and tell it about
// the project's name and state.
#pragma once

#include "core/typ/string.h"

class doc_DocDocument;

// Owned by the shell; it outlives the commands that hold it.
class doc_IRuntimeDocContainer {
public:
    virtual ~doc_IRuntimeDocContainer() = default;

    // Stops observing the document held so far and, with destroyPrevious, destroys it; then
    // holds and observes document. Which documents the container destroys is the shell's rule:
    // a document handed over with the flag set later is destroyed when it is replaced.
    virtual void SetDocument(doc_DocDocument* document, bool destroyPrevious) = 0;
    virtual void SetPathName(const typ_String& path, bool addToRecentFiles) = 0;
    // Empties the path and resets the title from it.
    virtual void ClearPathName() = 0;
    // The text kept beside the path.
    virtual void SetSecondName(const typ_String& text) = 0;
    virtual void SetModifiedFlag(bool modified) = 0;

    // --- the separate print document (a temporary copy used for printing) ---
    virtual bool HasPrintDocument() const = 0;
    virtual void SetHasPrintDocument(bool has) = 0;
    // Drops the print document, its temporary file removed with remove, and clears the flag.
    virtual void DiscardPrintDocument(bool remove) = 0;
    // Writes the print settings into the print document and keeps it.
    virtual void SavePrintDocument() = 0;
    // Builds the colour-swatch document from the linked-graphics template and makes it the print
    // document; when that fails it tells the user (string 319) and answers false.
    virtual bool MakeColorSwatchDocument() = 0;
};
