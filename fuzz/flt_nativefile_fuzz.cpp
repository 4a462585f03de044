// Opens a project file made of the input bytes through the native filter, as the shell opens a
// file, and resolves every object reachable from its root.
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"

#include "core/flt/structuredstorage.h"
#include "resources/resourcedll.h"
#include "testdata/doc/standins.h"
#include "testdata/tempfolder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <set>
#include <vector>

namespace {

// The factories and classes a project needs, made once for the whole run.
struct World {
    World() { doc_RegisterDocumentModel(); }
    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    testdata::TempFolder folder;
};

void ResolveAll(const prs_ObjectProxy& root) {
    std::set<typ_GUID> seen;
    std::vector<prs_ObjectProxy> pending{root};
    while (!pending.empty()) {
        const auto handle = pending.back();
        pending.pop_back();
        if (!seen.insert(handle.GetGUID()).second)
            continue;
        const auto object = prs_Resolve(handle);
        if (!object)
            continue;
        for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
        for (auto it = object->GetLinks(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    static const std::string path = world.folder.File("input.qn");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    flt_QN6Filter filter;
    flt_DocInfo info;
    filter.GetDocInfo(path, info);
    for (const bool linked : {false, true}) {
        if (auto document = filter.Open(path, kFltModeRead, nullptr, linked))
            ResolveAll(document->GetRootObject());
    }
    return 0;
}
