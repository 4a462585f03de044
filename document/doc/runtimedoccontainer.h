// The application document's face towards the document model: the shell's document class
// implements it, and the document model's commands put new documents into it and tell it about
// the project's name and state.
#pragma once

#include <memory>

#include "core/typ/guid.h"
#include "core/typ/string.h"

class doc_DocDocument;
class doc_PrintSettings;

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

    // --- the report copy: a generated document (a catalogue, merged pages, the colour swatches)
    // kept in a temporary project file and printed instead of the project ---
    // The report document, loaded from the report copy when none is held; null when there is no
    // copy or it cannot be read.
    virtual doc_DocDocument* GetReportDocument() = 0;
    virtual bool IsReportActive() const = 0;
    // The print settings bound to the report document.
    virtual doc_PrintSettings& GetReportPrintSettings() = 0;
    virtual void SetReportActive(bool active) = 0;
    // Drops the report document; with deleteFile also the report copy, and the copy is no longer
    // active.
    virtual void ReleaseReport(bool deleteFile) = 0;
    // Makes a copy of model from the creation template the report copy, loads it as the report
    // document and makes it active; model is closed in every case. False when it could not.
    virtual bool SetReportDocument(std::unique_ptr<doc_DocDocument> model,
                                   const typ_GUID& creationTemplate) = 0;
    // Writes the report print settings and the report document to the report copy, keeps it
    // active and drops the report document.
    virtual void SaveReport() = 0;
    // Makes the colour-swatch layout the report copy; when it cannot be loaded it tells the user
    // (string 319) and answers false.
    virtual bool PrintColorSwatches() = 0;
};
