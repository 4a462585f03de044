// The file filters through which projects are created, opened, saved and closed: the native
// project filter, which keeps a project in a compound file, and the memory filter, which keeps one
// in memory only.
#pragma once

#include <cstdint>
#include <memory>

#include "document/flt/nativeserver.h"

#include "core/aim/base.h"
#include "core/aim/factorybase.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class doc_DocDocument;
class flt_Filters;
class tpl_Data;

// The handle through which commands reach a filter: its GUID and the filter factory.
using flt_FilterProxy = chm_virtualproxy<flt_Filters, aim_factorybase>;

// The base of the file filters, an add-in of the kind "file" that the filter factory keeps. The
// documents it makes belong to the caller.
class flt_Filters : public aim_filter {
public:
    flt_Filters(const typ_GUID& id, typ_String name, typ_String description);
    ~flt_Filters() override = default;

    // A new project made from a creation template; throws exc_Exception for a template the filter
    // does not make.
    virtual std::unique_ptr<doc_DocDocument> Create(const typ_GUID& creationTemplate) = 0;
    virtual std::unique_ptr<doc_DocDocument> CreateDefault() = 0;
    // The project of the file; null when it cannot be opened. The base answers null.
    virtual std::unique_ptr<doc_DocDocument> Open(const typ_String& fileName, std::int32_t mode,
                                                  const tpl_Data* options, bool linkedGraphics);
    // Stores the project; false when it has nowhere to go. Store failures throw. The base answers
    // false.
    virtual bool Save(const typ_String& fileName, doc_DocDocument& document);
    // Lets go of the project's file. The base does nothing.
    virtual void Close(doc_DocDocument* document);
    // What the file's root tells; false when the file cannot be read. The base answers false.
    virtual bool GetDocInfo(const typ_String& fileName, flt_DocInfo& info);
    // The base answers null.
    virtual std::unique_ptr<doc_DocDocument> CreateWithServer(const typ_GUID& creationTemplate,
                                                              const typ_GUID& headerType);
    virtual std::unique_ptr<doc_DocDocument>
    OpenWithHeaderType(const typ_String& fileName, std::int32_t mode, const typ_GUID& headerType,
                       const tpl_Data* options, bool linkedGraphics);
};

// Projects in native project files (7bed4460-4440-11d2-a9df-00104b369074). A new project's root
// is 11111111-1111-1111-1111-000000000006 and has no children yet.
class flt_QN6Filter : public flt_Filters {
public:
    flt_QN6Filter();

    // 6B036AB1-3973-11d3-9E59-00105AAA0672 keeps the graphics inside the file,
    // 6B036AB2-3973-11d3-9E59-00105AAA0672 links them to the content repository.
    std::unique_ptr<doc_DocDocument> Create(const typ_GUID& creationTemplate) override;
    // Graphics inside the file.
    std::unique_ptr<doc_DocDocument> CreateDefault() override;
    std::unique_ptr<doc_DocDocument> Open(const typ_String& fileName, std::int32_t mode,
                                          const tpl_Data* options, bool linkedGraphics) override;
    // A project never stored gets its file created at fileName; otherwise the change is committed
    // into the file the project came from, which a failed commit leaves as it was.
    bool Save(const typ_String& fileName, doc_DocDocument& document) override;
    void Close(doc_DocDocument* document) override;
    bool GetDocInfo(const typ_String& fileName, flt_DocInfo& info) override;
    // As Create, with a document-object broker for headerType and the root made through it under
    // headerType as its GUID.
    std::unique_ptr<doc_DocDocument> CreateWithServer(const typ_GUID& creationTemplate,
                                                      const typ_GUID& headerType) override;
    // Opens a file whose root is of headerType. Standard exceptions propagate.
    std::unique_ptr<doc_DocDocument>
    OpenWithHeaderType(const typ_String& fileName, std::int32_t mode, const typ_GUID& headerType,
                       const tpl_Data* options, bool linkedGraphics) override;

private:
    std::unique_ptr<doc_DocDocument> MakeDocument(const typ_GUID& creationTemplate,
                                                  const typ_GUID* headerType);
};

// Projects kept in memory only (0e193721-edce-11d2-9e41-00105aaa0672): scratch documents.
class flt_MemoryFilter : public flt_Filters {
public:
    flt_MemoryFilter();

    // Only 6B036AB3-3973-11d3-9E59-00105AAA0672: a document over a native broker server without
    // a file and without a root.
    std::unique_ptr<doc_DocDocument> Create(const typ_GUID& creationTemplate) override;
    std::unique_ptr<doc_DocDocument> CreateDefault() override;
};
