// Writes small catalogue stream files, whole and damaged, into the first folder given on the
// command line and group files of builder catalogues into the second; the seed corpora of the
// catalogue fuzz targets were made with it.
#include "testdata/catalogue/builder.h"
#include "testdata/catalogue/streamwriter.h"
#include "testdata/tempfolder.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace testdata;

namespace {

// Three records of 28 bytes, the number in the header's second word: 16 for the GUID, two 32-bit
// and two 16-bit values. They begin at 8, 36 and 64.
Bytes IndexStream() {
    StreamBytes s(3, 28, 2);
    s.Guid("11111111-2222-3333-4444-555555555555").Int32(8).Int32(8).Int16(2).Int16(1);
    s.Guid("21111111-2222-3333-4444-555555555555").Int32(20).Int32(36).Int16(0).Int16(-1);
    s.Guid("31111111-2222-3333-4444-555555555555").Int32(40).Int32(64).Int16(5).Int16(0);
    return s.Data();
}

// Each record opens with a position at which a record of IndexStream begins. The last text has no
// line feed, so it ends with the stream itself. The body is 64 bytes long and exactly fills the
// one chunk that main asks for.
Bytes NameStream() {
    StreamBytes s(3, 0, 3);
    s.Int32(8).Line("apple").Line("first");
    s.Int32(36).Line("Banana").Line("second");
    s.Int32(64).Line("cherry").Text("last without a feed");
    return s.Data();
}

// A record takes 41 bytes: two 16-bit values, 36 characters and a line feed. In chunks of 24 the
// 82-byte body splits inside records, so a reader has to join chunks.
Bytes VolumeStream() {
    StreamBytes s(2, 0, 0);
    s.Int16(1).Int16(0).Line("A1B2C3D4-0000-0000-0000-000000000001");
    s.Int16(2).Int16(0).Line("A1B2C3D4-0000-0000-0000-000000000002");
    return s.Data();
}

// With such small chunks even these short streams can span several of them.
ChunkedOptions Small(std::int16_t size) {
    ChunkedOptions options;
    options.chunkSize = size;
    return options;
}

// Group files of every kind and form (the index files stay behind in a temporary folder).
void WriteGroupSeeds(const std::string& folder) {
    // One description serves all the seeds; the loop below changes just its kind, form and age
    // between writes.
    CatalogueDescription d;
    d.categories = {{"C1000000-0000-0000-0000-000000000001", "Root", {}}};
    d.keywords = {{"A1000000-0000-0000-0000-000000000001", "red", {}}};
    d.authors = {{"E1000000-0000-0000-0000-000000000001", "Ann", "1900"}};
    d.volumes = {{1, "D1000000-0000-0000-0000-000000000001"}};
    CatalogueItem item;
    item.id = "B1000000-0000-0000-0000-000000000001";
    item.name = "apple";
    d.items = {item};
    d.quotes = {{"F1000000-0000-0000-0000-000000000001", "a quote", {}, {}, {}}};
    struct Seed {
        const char* name;
        CatalogueKind kind;
        CatalogueForm form;
        bool older;
    };
    const Seed seeds[] = {
        {"graphics", CatalogueKind::Graphics, CatalogueForm::Plain, false},
        {"graphics-container", CatalogueKind::Graphics, CatalogueForm::Container, false},
        {"graphics-older", CatalogueKind::Graphics, CatalogueForm::Plain, true},
        {"graphics-older-container", CatalogueKind::Graphics, CatalogueForm::Container, true},
        {"layouts", CatalogueKind::Layouts, CatalogueForm::Chunked, false},
        {"quotes", CatalogueKind::Quotes, CatalogueForm::Plain, false},
        {"quotes-older", CatalogueKind::Quotes, CatalogueForm::Plain, true},
    };
    for (const auto& seed : seeds) {
        // A new folder for each seed keeps the files of one catalogue apart from those of the
        // next.
        TempFolder scratch;
        d.kind = seed.kind;
        d.form = seed.form;
        d.olderForm = seed.older;
        const std::string group = WriteCatalogue(d, scratch.Path().string(), seed.name);
        // Overwriting lets the tool run again over an existing corpus. copy_file does not create
        // folders, so the target folder must exist.
        std::filesystem::copy_file(group, folder + "/" + seed.name + ".mgr",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace

// Both folders are required; a wrong number of arguments returns 2 before anything is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <stream-folder> <group-folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    WriteBytes(folder + "/index-plain.bin", WritePlainStream(IndexStream()));
    WriteBytes(folder + "/index-chunked16.bin", WriteChunkedStream(IndexStream(), Small(16)));
    WriteBytes(folder + "/names-chunked64.bin", WriteChunkedStream(NameStream(), Small(64)));
    WriteBytes(folder + "/volumes-plain.bin", WritePlainStream(VolumeStream()));
    // Mixes both entry forms, with a different chunk size in each of the two chunked entries.
    WriteBytes(folder + "/container.bin",
               WriteContainer({WriteChunkedStream(IndexStream(), Small(32)),
                               WritePlainStream(NameStream()),
                               WriteChunkedStream(VolumeStream(), Small(24))}));
    ChunkedOptions badLength = Small(16);
    // Index 1 is the second chunk: its length field holds the largest positive 32-bit number while
    // its real bytes follow.
    badLength.compressedLength = StreamPatch{1, 0x7FFFFFFF};
    WriteBytes(folder + "/index-bad-length.bin", WriteChunkedStream(IndexStream(), badLength));
    ChunkedOptions badCount = Small(16);
    // The header claims this many chunks although the offset table and the data hold six.
    badCount.writtenChunkCount = 0x7FFFFFFF;
    WriteBytes(folder + "/index-bad-count.bin", WriteChunkedStream(IndexStream(), badCount));
    WriteGroupSeeds(argv[2]);
    return 0;
}
