// An 80 x 80 thumbnail of generated 4000 x 3000 photographs (JPEG, 24-bit PNG, uncompressed TIFF)
// through the bitmap wrapper, against GraphicsMagick's own command line (`gm convert -size 80x80
// IN -thumbnail 80x80 OUT`, given the same size hint as the wrapper) in the same run. Both sides
// run as whole processes (the wrapper's in qn_bench_thumbnail_child, which links only the
// wrapper's libraries, next to this program) with OMP_NUM_THREADS (4 unless set); each side runs 15
// times, alternating, and the medians of the elapsed and of the processor time (the child's own,
// all threads) and their ratios are printed. Then the thumbnail generator in this process on the
// same files and on a metafile of 2,000 drawing records, each run 15 times. Without the `gm`
// command (Debian's graphicsmagick package) the comparison is left out with a message.
#include "interchange/cnv/thumbnailgenerator.h"
#include "platform/imaging/codec.h"
#include "testdata/metafile/writer.h"
#include "testdata/photo.h"
#include "testdata/tempfolder.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 15; // a process's time spreads by several per cent on a busy machine

struct Times {
    double elapsed = 0;   // ms
    double processor = 0; // ms
};

double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Milliseconds(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// The work's times; `child` is the processor time of a child process it reports, if any.
Times Measure(const std::function<void(double& child)>& work) {
    const auto start = std::chrono::steady_clock::now();
    const double processor = ProcessorMilliseconds();
    double child = 0;
    work(child);
    return {
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
        ProcessorMilliseconds() - processor + child};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the command as a child process; its processor time goes to processor.
void RunChild(std::vector<std::string> arguments, double& processor) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        std::abort();
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    processor = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
}

void ThumbnailThroughGm(const std::string& in, const std::string& out, double& processor) {
    RunChild({"gm", "convert", "-size", "80x80", in, "-thumbnail", "80x80", out}, processor);
}

void ThumbnailThroughTheChild(const std::string& child, const std::string& in, double& processor) {
    RunChild({child, in}, processor);
}

void ThumbnailThroughTheGenerator(const std::string& path) {
    typ_Variant thumbnail;
    if (!cnv_ThumbnailGenerator::GenerateThumbnail(path, thumbnail))
        std::abort();
}

// 2,000 drawing records: rectangles, ellipses and lines in changing brushes.
std::string WriteMetafile(const testdata::TempFolder& folder) {
    std::vector<testdata::MetaRecord> records;
    for (std::int32_t i = 0; records.size() < 2000; ++i) {
        const std::int32_t x = (i * 37) % 3900, y = (i * 53) % 2900;
        records.push_back(testdata::EmfRecord(39, {1, 0, (i * 0x10305) & 0xFFFFFF, 0}));
        records.push_back(testdata::EmfRecord(37, {1}));
        records.push_back(testdata::EmfRecord(i % 2 ? 43 : 42, {x, y, x + 100, y + 80}));
        records.push_back(testdata::EmfRecord(54, {y, x}));
    }
    const testdata::Bytes bytes = testdata::WriteEmf(records, {.bounds = {0, 0, 4000, 3000}, .handles = 2});
    const std::string path = folder.File("drawing.emf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

struct Case {
    const char* name;
    const char* file;
    imk_EncodeOptions options;
};

} // namespace

int main() {
    setenv("OMP_NUM_THREADS", "4", 0);
    const testdata::TempFolder folder;
    const bool haveGm = std::system("gm version >/dev/null 2>&1") == 0;
    const std::string child =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qn_bench_thumbnail_child")
            .string();
    const imk_Bitmap photo = testdata::MakePhotograph(4000, 3000);
    const Case cases[] = {
        {"JPEG", "photo.jpg", {imk_Format::Jpeg, 24, 85}},
        {"PNG 24-bit", "photo.png", {imk_Format::Png, 24}},
        {"TIFF uncompressed", "photo.tif", {imk_Format::Tiff, 24, 75, imk_Compression::None}}};
    if (haveGm) {
        std::printf("80 x 80 thumbnail of a 4000 x 3000 photograph, median of %d alternating runs, "
                    "OMP_NUM_THREADS=%s\n",
                    kRuns, std::getenv("OMP_NUM_THREADS"));
        std::printf("%-18s %26s %26s\n", "", "elapsed ms", "processor ms");
        std::printf("%-18s %9s %9s %6s %9s %9s %6s\n", "format", "core/img", "gm", "ratio",
                    "core/img", "gm", "ratio");
    } else {
        std::printf("The gm command is missing (Debian package graphicsmagick): the comparison "
                    "with it is left out.\n");
    }
    for (const Case& c : cases) {
        const std::string path = folder.File(c.file);
        imk_EncodeFile(photo, path, c.options);
        if (!haveGm)
            continue;
        const std::string out = folder.File(std::string("thumb-") + c.file);
        double warm = 0;
        ThumbnailThroughTheChild(child, path, warm);
        std::vector<double> ours, theirs, oursProcessor, theirsProcessor;
        for (int run = 0; run < kRuns; ++run) {
            const Times a = Measure(
                [&](double& processor) { ThumbnailThroughTheChild(child, path, processor); });
            const Times b =
                Measure([&](double& processor) { ThumbnailThroughGm(path, out, processor); });
            ours.push_back(a.elapsed);
            oursProcessor.push_back(a.processor);
            theirs.push_back(b.elapsed);
            theirsProcessor.push_back(b.processor);
        }
        std::printf("%-18s %9.1f %9.1f %6.2f %9.1f %9.1f %6.2f\n", c.name, Median(ours),
                    Median(theirs), Median(ours) / Median(theirs), Median(oursProcessor),
                    Median(theirsProcessor), Median(oursProcessor) / Median(theirsProcessor));
    }
    std::printf("\ncnv_ThumbnailGenerator, median of %d runs\n", kRuns);
    std::printf("%-18s %10s %12s\n", "file", "elapsed ms", "processor ms");
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases)
        files.emplace_back(c.name, folder.File(c.file));
    files.emplace_back("EMF, 2000 records", WriteMetafile(folder));
    for (const auto& [name, path] : files) {
        ThumbnailThroughTheGenerator(path);
        std::vector<double> elapsed, processor;
        for (int run = 0; run < kRuns; ++run) {
            const Times t = Measure([&](double&) { ThumbnailThroughTheGenerator(path); });
            elapsed.push_back(t.elapsed);
            processor.push_back(t.processor);
        }
        std::printf("%-18s %10.1f %12.1f\n", name.c_str(), Median(elapsed), Median(processor));
    }
    return 0;
}
