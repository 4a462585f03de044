// Parses the input bytes as a catalogue group file, in both layout modes, looks up every role of
// every index kind, and opens every reader on the result over a real catalogue in the same folder.
#include "repository/mgr/fileset.h"
#include "repository/mgr/readers.h"

#include "testdata/catalogue/builder.h"
#include "testdata/tempfolder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>

namespace {

// Holds one valid catalogue in two forms, next to the file that receives the input. An input that
// names these catalogue files can therefore lead the readers to real records instead of stopping
// at a missing file.
struct Scratch {
    Scratch() {
        testdata::CatalogueDescription d;
        d.categories = {{"C1000000-0000-0000-0000-000000000001",
                         "Root",
                         {{"C2000000-0000-0000-0000-000000000002", "Leaf", {}}}}};
        d.keywords = {{"A1000000-0000-0000-0000-000000000001", "red", {}}};
        d.volumes = {{1, "D1000000-0000-0000-0000-000000000001"}};
        testdata::CatalogueItem item;
        item.id = "B1000000-0000-0000-0000-000000000001";
        item.name = "apple";
        item.file = "apple.png";
        item.thumbnail = {1, 2, 3};
        // The item hangs on the leaf category, not on the root, so the two categories give the
        // lookups below different cases.
        item.categories = {"C2000000-0000-0000-0000-000000000002"};
        item.keywords = {"A1000000-0000-0000-0000-000000000001"};
        d.items = {item};
        d.blockSize = 2;
        testdata::WriteCatalogue(d, folder.Path().string(), "sample");
        // Only the form and the name change, so both catalogues describe the same records.
        d.form = testdata::CatalogueForm::Container;
        testdata::WriteCatalogue(d, folder.Path().string(), "sample-container");
    }
    // Has to stay above path, whose initialiser calls folder.File; members are initialised in
    // declaration order, and both are ready before the constructor body runs.
    testdata::TempFolder folder;
    std::string path = folder.File("input.mgr");
};

// The results are dropped on purpose: each call only has to return, whether or not the parsed
// group names a file for that role and kind.
void LookUpEveryRole(const mgr_FileSet& files) {
    for (std::int32_t kind = 0; kind <= 10; ++kind) {
        files.GetGuidIndexPath(kind);
        files.GetGuidIndexEntry(kind);
        files.GetGuidSuperPath(kind);
        files.GetGuidSuperEntry(kind);
        files.GetNamePath(kind);
        files.GetNameEntry(kind);
        files.GetNameSuperPath(kind);
        files.GetNameSuperEntry(kind);
        files.GetNameSuperName(kind);
        files.GetDataPath(kind);
        files.GetDataEntry(kind);
    }
    files.GetThumbnailPath();
    files.GetThumbnailEntry();
    files.GetFileNamePath();
    files.GetFileNameEntry();
    files.GetHierarchyPath();
    files.GetHierarchyEntry();
    files.GetVolumePath();
    files.GetVolumeEntry();
    files.AllFilesPresent();
}

// A reader is used only after its Open succeeds, so a group that lacks one kind of file still
// exercises the others. The ids are those written by Scratch.
void OpenReaders(const mgr_FileSet& files) {
    mgr_RawGuid id;
    id.FromString("C1000000-0000-0000-0000-000000000001");
    typ_String text;
    mgr_GuidList list;
    mgr_CategoryInfo categories;
    if (categories.Open(files)) {
        categories.TopLevel(list);
        categories.SubCategories(id, list);
        categories.LoadList();
    }
    mgr_GraphicInfo graphics;
    if (graphics.Open(files)) {
        graphics.LoadList();
        id.FromString("B1000000-0000-0000-0000-000000000001");
        if (graphics.LookupGuid(id, text)) {
            std::int32_t size = 0;
            try {
                // A stream exception is an accepted answer to bad thumbnail data. It is caught
                // right here so that the volume text is still read afterwards.
                graphics.GetThumbnail(size, text);
            } catch (const mgr_ZStreamException&) {
            }
            graphics.GetVolumeText(text);
        }
    }
    mgr_KeywordInfo keywords;
    // The references are loaded only once the name is found. LookupName also receives id, so it
    // can replace the item's id used above.
    if (keywords.Open(files) && keywords.LookupName("red", id))
        keywords.LoadReferences();
    // The lookup takes id as the steps above left it: possibly the keyword's, otherwise the
    // item's, or the root category's if the graphics did not open.
    mgr_GraphicXRef xref;
    if (xref.Open(files))
        xref.Lookup(id);
    id.FromString("C2000000-0000-0000-0000-000000000002");
    mgr_KeywordsForCategory(files, id, list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept for the whole run, so the catalogues are not written again
    // for each input; only input.mgr is replaced.
    static Scratch scratch;
    {
        // The enclosing scope closes the stream, which flushes the bytes to disk before Parse
        // reads them.
        std::ofstream out(scratch.path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const bool layout : {false, true}) {
        mgr_FileSet files;
        files.SetFolder(scratch.folder.Path().string() + "/");
        files.SetName("input");
        // Both arguments share one value, so the passes are Parse(false, false) and Parse(true,
        // true). A refused parse skips only its own pass.
        if (!files.Parse(layout, layout))
            continue;
        LookUpEveryRole(files);
        OpenReaders(files);
    }
    return 0;
}
