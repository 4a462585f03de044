// Writes the starter content into a folder: qn_content_build <folder>.
#include "testdata/content/content.h"

#include "core/aim/addin.h"
#include "document/doc/registration.h"
#include "document/mre/documentobject.h"
#include "platform/os/uuid.h"
#include "repository/rep/graphic.h"

#include <cstdio>
#include <exception>

namespace {

// Object identifiers counted from a fixed start, so that two builds write the same bytes.
void CountedUuid(os_UuidBytes& out) {
    // Increased before use, so the first identifier starts with 00 00 00 01. The counter lasts for
    // the whole process.
    static std::uint32_t next = 0;
    const std::uint32_t n = ++next;
    // The counter fills the first four bytes, highest first; the other twelve stay the same.
    out = {static_cast<std::uint8_t>(n >> 24),
           static_cast<std::uint8_t>(n >> 16),
           static_cast<std::uint8_t>(n >> 8),
           static_cast<std::uint8_t>(n),
           0x5C,
           0x0E,
           0x40,
           0x00,
           0x80,
           0x00,
           0x51,
           0xA7,
           0x7E,
           0xC0,
           0x47,
           0xE7};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qn_content_build <folder>\n");
        return 2;
    }
    try {
        // Has to come before the first object is made, or that object's identifier would not come
        // from the counter.
        os_SetUuidSource(CountedUuid);
        doc_RegisterDocumentModel();
        // GraphicResource and BlankProject ask the document model for graphic objects and throw if
        // they do not get a rep_GraphicObject.
        mre_SetClassMaker(mre_ObjectClass::GraphicObject,
                          [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
                              return std::make_unique<rep_GraphicObjectImpl>(type, true);
                          });
        testdata::WriteStarterContent(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qn_content_build: %s\n", error.what());
        return 1;
    }
    // BlankProject looks up the template broker through this instance, so it is reset after the
    // writing is done.
    aim_addin::Instance().Reset();
    return 0;
}
