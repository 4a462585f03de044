// Saving and reopening a project of 20,000 streams of 200 bytes, the size of a publication of 200
// pages with their sites.
#include "platform/storage/compoundfile.h"
#include "testdata/tempfolder.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStreams = 20000;
constexpr std::size_t kStreamSize = 200;

// Widening character by character is enough because the names, site0 to site19999, are plain
// ASCII.
std::u16string Numbered(int i) {
    const std::string text = "site" + std::to_string(i);
    return std::u16string(text.begin(), text.end());
}

// A temporary folder holding the project, removed at the end of the benchmark.
class Project {
public:
    // The path is built from m_folder, which must therefore stay declared before m_path.
    Project() : m_path(m_folder.Path() / "project.qnp") {}
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Stores all the streams and commits them once at the end, returning false at the first step
    // that fails. The path is fixed, so a repeated call starts where an earlier one left its file.
    bool Write() const {
        auto file = storage_File::Create(m_path);
        if (!file.object)
            return false;
        const std::vector<std::uint8_t> bytes(kStreamSize, 0x5A);
        for (int i = 0; i < kStreams; ++i) {
            // The stream is released at the end of each pass, so none is still held when the file
            // commits.
            auto stream = file.object->CreateStream(Numbered(i));
            if (!stream.object ||
                stream.object->Write(bytes.data(), bytes.size()) != storage_Status::Ok)
                return false;
        }
        return file.object->Commit() == storage_Status::Ok;
    }
    const fs::path& GetPath() const { return m_path; }

private:
    testdata::TempFolder m_folder;
    fs::path m_path;
};

void WriteNew(benchmark::State& state) {
    Project project;
    for (auto _ : state) {
        if (!project.Write())
            state.SkipWithError("write failed");
    }
    state.SetLabel("20,000 streams of 200 bytes");
}

void Reopen(benchmark::State& state) {
    Project project;
    // Writing the project is preparation and is not timed; after an error here the loop below does
    // not run.
    if (!project.Write())
        state.SkipWithError("write failed");
    for (auto _ : state) {
        auto file = storage_File::Open(project.GetPath(), storage_Access::Read);
        if (!file.object)
            state.SkipWithError("open failed");
        else
            benchmark::DoNotOptimize(file.object->Enumerate().size());
    }
    state.SetLabel("open and enumerate 20,000 streams");
}

// A save: open for writing, change one stream, commit a new file with all the others copied.
void ReopenAndCommit(benchmark::State& state) {
    Project project;
    if (!project.Write())
        state.SkipWithError("write failed");
    // A different byte from the 0x5A that Write stores, so the first commit really carries changed
    // content.
    const std::vector<std::uint8_t> bytes(kStreamSize, 0xA5);
    for (auto _ : state) {
        // Each iteration opens the file that the previous one committed, and so repeats the whole
        // cycle of a save.
        auto file = storage_File::Open(project.GetPath(), storage_Access::ReadWrite);
        if (!file.object) {
            state.SkipWithError("open failed");
            break;
        }
        // Write has already used this name, so the call concerns an existing stream and not a
        // 20,001st one.
        auto stream = file.object->CreateStream(Numbered(0));
        if (!stream.object ||
            stream.object->Write(bytes.data(), bytes.size()) != storage_Status::Ok) {
            state.SkipWithError("the stream cannot be written");
            break;
        }
        // Lets go of the stream before the commit, the same order that Write keeps through its
        // loop's scope.
        stream.object.reset();
        if (file.object->Commit() != storage_Status::Ok)
            state.SkipWithError("commit failed");
    }
    state.SetLabel("change one of 20,000 streams and commit");
}

// Reading every stream of the reopened file.
void ReadEveryStream(benchmark::State& state) {
    Project project;
    if (!project.Write())
        state.SkipWithError("write failed");
    // One buffer of exactly a stream's size serves all the reads, which keeps its allocation out
    // of the time.
    std::vector<std::uint8_t> buffer(kStreamSize);
    for (auto _ : state) {
        auto file = storage_File::Open(project.GetPath(), storage_Access::Read);
        if (!file.object) {
            state.SkipWithError("open failed");
            break;
        }
        for (int i = 0; i < kStreams; ++i) {
            // Each stream is found by its name, so the time includes 20,000 lookups besides the
            // reading.
            auto stream = file.object->OpenStream(Numbered(i), storage_Access::Read);
            std::size_t read = 0;
            if (stream.object &&
                stream.object->Read(buffer.data(), buffer.size(), read) != storage_Status::Ok)
                state.SkipWithError("the stream cannot be read");
            benchmark::DoNotOptimize(read);
        }
    }
    state.SetLabel("open and read 20,000 streams");
}

} // namespace

BENCHMARK(WriteNew)->Unit(benchmark::kMillisecond);
BENCHMARK(Reopen)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenAndCommit)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEveryStream)->Unit(benchmark::kMillisecond);
