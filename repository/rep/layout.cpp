/*
 * Turns a layout's GUID into an open document. The entry is located through the repository, its
 * volume-relative path is resolved to a real one, and the extension then decides the route: a
 * resource file is first unpacked to the temporary path, while another file is opened directly.
 * Extraction failures are logged and come back as false; loading turns them, and exceptions of its
 * own, into null.
 */
#include "repository/rep/layout.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/paths.h"
#include "repository/rep/repository.h"

#include "core/dia/logger.h"
#include "core/flt/storageconverter.h"
#include "core/lrf/layoutresource.h"
#include "core/mrf/resourcefile.h"
#include "core/typ/guids.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"

#include <cctype>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

namespace {

// Answers false in every case, so a caller can log the reason and leave with the failure result in
// one return statement.
bool ExtractFailed(const typ_String& resourceFile, const rep_IndexObject& entry,
                   std::string_view why) {
    dia_DiagnosticLogger::Instance().Log("Layout " + entry.GetID().GetString() +
                                             " could not be extracted from " + resourceFile + ": " +
                                             std::string(why),
                                         1);
    return false;
}

} // namespace

bool rep_IsLayoutFile(const typ_String& path) {
    // With "art/Cards.MRB" the text after the last dot is "MRB", which is lowered to "mrb" and
    // matches; a path without a dot is refused at once.
    const std::size_t dot = path.rfind('.');
    if (dot == typ_String::npos)
        return false;
    typ_String extension = path.substr(dot + 1);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold for non-ASCII bytes.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "mrb";
}

bool rep_ExtractLayoutToFile(const typ_String& resourceFile, const typ_String& target,
                             const rep_IndexObject& entry) {
    try {
        mrf_RegisterResourceTypes();
        const lrf_Initialize layouts;
        mrf_ResourceFile file(resourceFile);
        // The cast gives null both when nothing is found under the braced GUID and when the
        // resource found is of another class, so one check covers both.
        auto* resource = dynamic_cast<lrf_LayoutResource*>(
            file.FindResource(lrf_LayoutResourceTypeGuid(), entry.GetID().GetBracedString()));
        if (!resource)
            return ExtractFailed(resourceFile, entry, "the file holds no such layout");
        const std::int32_t size = resource->GetDataSize();
        if (size <= 0)
            return ExtractFailed(resourceFile, entry, "the layout is empty");
        const std::uint8_t* data = resource->GetData();
        if (!data)
            return ExtractFailed(resourceFile, entry, "the layout cannot be read");
        // The bytes are copied so that the resource's data can be freed before unpacking starts;
        // from here on only the buffer is used.
        const std::vector<std::uint8_t> buffer(data, data + size);
        resource->FreeData();
        if (!flt_StorageConverter().UnpackMemory(buffer.data(), buffer.size(), target))
            return ExtractFailed(resourceFile, entry, "the project cannot be written");
        return true;
    } catch (const std::exception& error) {
        return ExtractFailed(resourceFile, entry, error.what());
    }
}

std::unique_ptr<doc_DocDocument> rep_LoadLayoutDocument(const typ_GUID& layout,
                                                        const typ_String& temporaryPath,
                                                        flt_Filters& factory, std::int32_t mode) {
    try {
        rep_Repository* repository = rep_Repository::Get();
        if (!repository)
            return nullptr;
        const prs_ObjectProxy reference =
            repository->LocateObject(guid_IndexType.GetString(), layout.GetString());
        // Keeps the located object alive for the rest of the block: entry is a raw pointer into it
        // and is still read during extraction.
        std::shared_ptr<prs_PersistentObject> object;
        if (reference.GetBroker())
            object = reference.GetObject();
        const auto* entry = dynamic_cast<const rep_IndexObject*>(object.get());
        typ_String path;
        if (entry) {
            // The entry holds a volume and a folder rather than a full path, so the two parts are
            // joined first and then resolved against the volume, with asking the user allowed.
            typ_String relative;
            rep_Paths::JoinPath(entry->m_folder, entry->GetFileName(), relative);
            repository->ResolveVolumePath(typ_GUID(entry->m_volumeId), relative, path, true);
        }
        if (entry && rep_IsLayoutFile(path)) {
            if (!rep_ExtractLayoutToFile(path, temporaryPath, *entry))
                return nullptr;
            return factory.Open(temporaryPath, mode, nullptr, false);
        }
        return factory.Open(path, mode, nullptr, false);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void rep_SetResourceFileFolder(const typ_String& folder) {
    mrf_SetResourceDirectory(folder);
}
