// Saving a generated project of 20, 200 and 2,000 pages with 50 sites each into a new project
// file, and opening it again with every object read, from the page cache (cold:0) and from the
// disk, the file dropped from the page cache first (cold:1). The Time column is the wall time, the
// sync of the save included; the file's size and the processor time per object (us_per_object) and
// the wall time per object (wall_us_per_object) are reported as counters. Each runs three times.
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"

#include "core/flt/structuredstorage.h"
#include "platform/os/memory.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/tempfolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory_resource>
#include <vector>

namespace {

constexpr int kSitesPerPage = 50;

// The add-in factories and classes a project needs, for the whole run.
struct World {
    World() { doc_RegisterDocumentModel(); }
    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    testdata::TempFolder folder;
    flt_QN6Filter filter;
};

// The GUIDs seen while reading, flat: open addressing in a table made for the expected count, so
// that the bench's own bookkeeping costs one probe an object at every size, with neither a node
// allocated per GUID nor a rehash while it is timed. The table lies where the system keeps its
// own big tables.
class SeenSet {
public:
    explicit SeenSet(std::size_t expected) {
        std::size_t size = 64;
        while (size < 2 * expected)
            size *= 2;
        m_slots.resize(size);
    }

    // False when guid was seen before.
    bool Insert(const typ_GUID& guid) {
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        if (!Place(guid))
            return false;
        ++m_size;
        return true;
    }
    std::size_t Size() const { return m_size; }

private:
    struct Slot {
        GUID guid;
        bool used = false;
    };

    bool Place(const typ_GUID& guid) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = typ_GUIDHash{}(guid) & mask;; at = (at + 1) & mask) {
            Slot& slot = m_slots[at];
            if (!slot.used) {
                slot = {guid.GetGUID(), true};
                return true;
            }
            if (typ_GUID(slot.guid) == guid)
                return false;
        }
    }
    void Grow() {
        std::pmr::vector<Slot> old(2 * m_slots.size(), os_LargeBufferResource());
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.used)
                Place(typ_GUID(slot.guid));
        }
    }

    std::pmr::vector<Slot> m_slots{os_LargeBufferResource()}; // a power of two, at most half used
    std::size_t m_size = 0;
};

// Reads every object reachable from the root; answers how many there are. The objects waiting
// to be read are kept in room made for the expected count as well.
std::size_t ResolveAll(const prs_ObjectProxy& root, std::size_t expected = 0) {
    SeenSet seen(expected);
    std::vector<prs_ObjectProxy> pending;
    pending.reserve(expected + 1);
    pending.push_back(root);
    while (!pending.empty()) {
        const auto handle = pending.back();
        pending.pop_back();
        const auto object = seen.Insert(handle.GetGUID()) ? prs_Resolve(handle) : nullptr;
        if (!object)
            continue;
        for (auto it = object->GetChildren(); !it.IsDone(); it.Next())
            pending.push_back(it.GetCurrent());
    }
    return seen.Size();
}

World& TheWorld() {
    static World world;
    return world;
}

// Processor time per object over all iterations (saving also waits for the disk, which the
// wall clock would count).
benchmark::Counter PerObject(std::size_t objects, benchmark::State& state) {
    return benchmark::Counter(
        static_cast<double>(objects) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Wall time per object over all iterations.
benchmark::Counter WallPerObject(std::size_t objects, double seconds, benchmark::State& state) {
    const double count = static_cast<double>(objects) * static_cast<double>(state.iterations());
    return benchmark::Counter(count > 0 ? seconds * 1e6 / count : 0.0);
}

// Drops the file's pages from the page cache (they are clean: the save synced them).
bool DropFromPageCache(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool dropped = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return dropped;
}

using Clock = std::chrono::steady_clock;

void SaveProject(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    World& world = TheWorld();
    const std::string path = world.folder.File("save.qn");
    std::size_t objects = 0, cachedAfterCommit = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        auto document = doc_test::MakeProject(world.filter, pages, kSitesPerPage);
        const std::size_t created = document->GetBrokerServer()->GetObjectCache().GetSize();
        state.ResumeTiming();
        const auto start = Clock::now();
        world.filter.Save(path, *document);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        objects = created;
        cachedAfterCommit = document->GetBrokerServer()->GetObjectCache().GetSize();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["cached_after_commit"] = static_cast<double>(cachedAfterCommit);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["us_per_object"] = PerObject(objects, state);
    state.counters["wall_us_per_object"] = WallPerObject(objects, wall, state);
}

void OpenProject(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const bool cold = state.range(1) != 0;
    World& world = TheWorld();
    const std::string path = world.folder.File("open.qn");
    {
        auto document = doc_test::MakeProject(world.filter, pages, kSitesPerPage);
        world.filter.Save(path, *document);
    }
    std::size_t objects = ResolveAll(world.filter.Open(path, kFltModeRead, nullptr, false)
                                         ->GetRootObject()); // untimed: the count to expect
    double wall = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            if (!DropFromPageCache(path)) {
                state.SkipWithError("the file cannot be dropped from the page cache");
                break;
            }
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        auto document = world.filter.Open(path, kFltModeRead, nullptr, false);
        objects = ResolveAll(document->GetRootObject(), objects);
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["us_per_object"] = PerObject(objects, state);
    state.counters["wall_us_per_object"] = WallPerObject(objects, wall, state);
}

} // namespace

BENCHMARK(SaveProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000);
BENCHMARK(OpenProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ArgNames({"pages", "cold"})
    ->ArgsProduct({{20, 200, 2000}, {0, 1}});
