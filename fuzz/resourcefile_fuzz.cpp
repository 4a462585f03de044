// Opens a typed resource file made of the input bytes and reads everything it offers: every
// type, every record, every data run, and lookups of the catalogue's GUIDs.
#include "core/grf/graphicresource.h"
#include "core/lrf/layoutresource.h"
#include "core/mrf/header.h"
#include "core/mrf/resourcefile.h"
#include "core/mrf/resourcetype.h"

#include "testdata/mrf/catalogue.h"
#include "testdata/tempfolder.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr const char* kTypes[] = {testdata::kMrfGraphicType, testdata::kMrfGrobType,
                                  testdata::kMrfJpegType,    testdata::kMrfPngType,
                                  testdata::kMrfLayoutType,  testdata::kMrfUnknownType};
constexpr const char* kResources[] = {testdata::kMrfGraphicA, testdata::kMrfGraphicWide,
                                      testdata::kMrfGrobLast, testdata::kMrfJpegEmpty,
                                      testdata::kMrfPngIcon,  testdata::kMrfLayoutCard};

// One input file for the whole run, in a folder removed at exit.
struct Scratch {
    testdata::TempFolder folder;
    std::string path = folder.File("input.mrf");
};

void ReadData(mrf_Resource* resource) {
    if (!resource)
        return;
    resource->GetData();
    resource->FreeData();
}

// Shared blocks let a small input announce millions of records; the harness reads a bounded
// number of them so that one input stays fast.
constexpr std::int32_t kMaxEnumerated = 1024;

void ReadResources(mrf_ResourceSet& resources) {
    const std::int32_t count = resources.GetRecordCount();
    if (count <= kMaxEnumerated) {
        for (auto r = resources.CreateIterator(); !r.IsDone(); r.Next())
            ReadData(dynamic_cast<mrf_Resource*>(r.Current()));
        return;
    }
    for (std::int32_t index = 0; index < kMaxEnumerated; ++index)
        ReadData(resources.GetAt(index));
    ReadData(resources.GetAt(count - 1));
}

void ReadEverything(mrf_ResourceFile& file) {
    mrf_ResourceTypeSet* types = file.GetTypeSet();
    if (!types)
        return;
    for (auto t = types->CreateIterator(); !t.IsDone(); t.Next()) {
        auto* type = dynamic_cast<mrf_ResourceType*>(t.Current());
        if (mrf_ResourceSet* resources = type ? type->GetResourceSet() : nullptr)
            ReadResources(*resources);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        mrf_RegisterResourceTypes();
        grf_RegisterResourceTypes();
        const lrf_Initialize layouts;
        return true;
    }();
    static Scratch scratch;
    (void)registered;

    testdata::WriteBytes(scratch.path, testdata::Bytes(data, data + size));
    {
        mrf_ResourceFile file(scratch.path);
        for (const char* type : kTypes) {
            for (const char* resource : kResources)
                ReadData(file.FindResource(type, resource));
        }
    }
    mrf_ResourceFile file(scratch.path);
    ReadEverything(file);
    return 0;
}
