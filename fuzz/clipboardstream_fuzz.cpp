// Reads the input bytes as each of the clipboard's object streams into a scratch document, with
// the repository's graphics and the real text engine, walks every object made and writes them
// out again through both writable streams.
#include "interchange/clp/format.h"

#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/mre/documentobject.h"
#include "interchange/flt/filterbroker.h"
#include "repository/rep/graphic.h"
#include "repository/rep/text.h"
#include "text/pub/textengine.h"

#include "core/aim/addin.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "resources/resourcedll.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

template <class Object>
mre_ClassMaker MakerOf() {
    return [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
        return std::make_unique<Object>(type, true);
    };
}

// The factories and classes a document needs, made once for the whole run.
struct World {
    World() {
        doc_RegisterDocumentModel();
        flt_RegisterInterchange();
        mre_SetClassMaker(mre_ObjectClass::GraphicObject, MakerOf<rep_GraphicObjectImpl>());
        mre_SetClassMaker(mre_ObjectClass::TextObject, MakerOf<rep_TextObjectImpl>());
        pub_RegisterTextEngine();
    }
    QN_ResourceDLL resources;
    const tpl_TemplateProxy type{
        guid_SimpleDocType, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())};
    clp_Format_QN15 qn15;
    clp_Format_QN12 qn12;
    clp_Format_QN8 qn8;
};

// Every object reachable from the handles; a cycle would never end this walk, so it is bounded
// by the objects seen.
void ResolveAll(const prs_HandleList& handles) {
    std::set<typ_GUID> seen;
    std::vector<prs_ObjectProxy> pending(handles.begin(), handles.end());
    while (!pending.empty()) {
        const auto handle = pending.back();
        pending.pop_back();
        if (!seen.insert(handle.GetGUID()).second)
            continue;
        if (const auto object = prs_Resolve(handle))
            for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
                pending.push_back(it.GetCurrent());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    for (clp_Format* format :
         {static_cast<clp_Format*>(&world.qn15), static_cast<clp_Format*>(&world.qn12),
          static_cast<clp_Format*>(&world.qn8)}) {
        const auto document = doc_CreateDocument(world.type);
        if (!document)
            std::abort();
        prs_MemoryStore input;
        if (size > 0 && !input.LoadBuffer(data, size))
            return 0;
        const auto settings = prs_Resolve(document->GetSettingsObject());
        prs_HandleList made;
        prs_PersistentObjectIterator out(&made);
        (void)format->ReadObjects(input, document.get(), settings.get(), out);
        ResolveAll(made);
        for (clp_Format* writer :
             {static_cast<clp_Format*>(&world.qn15), static_cast<clp_Format*>(&world.qn12)}) {
            prs_MemoryStore output;
            (void)writer->WriteObjects(output, prs_PersistentObjectIterator(&made));
        }
    }
    return 0;
}
