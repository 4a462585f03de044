// Writes small catalogue stream files, whole and damaged, into the folder given on the command
// line; the seed corpus of the catalogue-stream fuzz target was made with it.
#include "testdata/catalogue/streamwriter.h"

#include <cstdio>
#include <string>

using namespace testdata;

namespace {

Bytes IndexStream() {
    StreamBytes s(3, 28, 2);
    s.Guid("11111111-2222-3333-4444-555555555555").Int32(8).Int32(8).Int16(2).Int16(1);
    s.Guid("21111111-2222-3333-4444-555555555555").Int32(20).Int32(36).Int16(0).Int16(-1);
    s.Guid("31111111-2222-3333-4444-555555555555").Int32(40).Int32(64).Int16(5).Int16(0);
    return s.Data();
}

Bytes NameStream() {
    StreamBytes s(3, 0, 3);
    s.Int32(8).Line("apple").Line("first");
    s.Int32(36).Line("Banana").Line("second");
    s.Int32(64).Line("cherry").Text("last without a feed");
    return s.Data();
}

Bytes VolumeStream() {
    StreamBytes s(2, 0, 0);
    s.Int16(1).Int16(0).Line("A1B2C3D4-0000-0000-0000-000000000001");
    s.Int16(2).Int16(0).Line("A1B2C3D4-0000-0000-0000-000000000002");
    return s.Data();
}

ChunkedOptions Small(std::int16_t size) {
    ChunkedOptions options;
    options.chunkSize = size;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    WriteBytes(folder + "/index-plain.bin", WritePlainStream(IndexStream()));
    WriteBytes(folder + "/index-chunked16.bin", WriteChunkedStream(IndexStream(), Small(16)));
    WriteBytes(folder + "/names-chunked64.bin", WriteChunkedStream(NameStream(), Small(64)));
    WriteBytes(folder + "/volumes-plain.bin", WritePlainStream(VolumeStream()));
    WriteBytes(folder + "/container.bin",
               WriteContainer({WriteChunkedStream(IndexStream(), Small(32)),
                               WritePlainStream(NameStream()),
                               WriteChunkedStream(VolumeStream(), Small(24))}));
    ChunkedOptions badLength = Small(16);
    badLength.compressedLength = StreamPatch{1, 0x7FFFFFFF};
    WriteBytes(folder + "/index-bad-length.bin", WriteChunkedStream(IndexStream(), badLength));
    ChunkedOptions badCount = Small(16);
    badCount.writtenChunkCount = 0x7FFFFFFF;
    WriteBytes(folder + "/index-bad-count.bin", WriteChunkedStream(IndexStream(), badCount));
    return 0;
}
