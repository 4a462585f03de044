// The repository's queries through its facade over a large clip-art catalogue: 50,000 graphics
// in 500 categories on two levels, 5,000 keywords with four per graphic, chunked streams.
#include "repository/cph/contentpack.h"
#include "repository/rep/objectset.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"

#include "testdata/catalogue/builder.h"
#include "testdata/tempfolder.h"

#include "core/aim/addin.h"
#include "core/reg/registry.h"
#include "document/doc/registration.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The answers the benchmarks expect follow from these sizes: 50,000 graphics over 500 categories
// make 100 each, and 50,000 x 4 / 5,000 keywords make 40 each. Change them together with the
// expected counts.
constexpr int kGraphics = 50000;
constexpr int kRoots = 20;
constexpr int kChildren = 24; // 20 + 20 x 24 = 500 categories
constexpr int kManyChildren = 249; // 20 + 20 x 249 = 5,000 categories
constexpr int kKeywords = 5000;
constexpr const char* kVolume = "D1000000-0000-0000-0000-000000000001";

// The kind fills the first group and the number the last, both in hexadecimal: kind 0xA0000000
// with 1234 gives A0000000-0000-0000-0000-0000000004D2. The 36 characters and the terminator fit
// the buffer.
std::string Guid(unsigned kind, unsigned number) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-0000-0000-%012X", kind, number);
    return text;
}

// The catalogue and its pack with children categories under each of the 20 groups; the
// repository stays registered while the world lives.
class World {
public:
    explicit World(int children) : m_children(children) {
        ::setenv("XDG_CONFIG_HOME", (m_temp.Path() / "config").c_str(), 1);
        ::setenv("QN_MACHINE_ROOT", (m_temp.Path() / "machine").c_str(), 1);
        // The folders and root keys are set before the fork, so that the child writes the registry
        // under the same settings the parent later reads it with.
        reg_SetRootKey(kRegMachine, "Software\\Halvorn\\Quillan 2003\\");
        reg_SetRootKey(kRegPerUser, "Software\\Halvorn\\Quillan 2003\\");
        // A child process writes the catalogue, so that this process stays as small as the
        // program's own and the children FirstQueryOfAProcess forks from it start as cheaply.
        const pid_t maker = ::fork();
        // The child shares no memory with the parent, so its work reaches the parent through what
        // it stores outside itself. Leaving through _exit runs no destructors, so the child's copy
        // of m_temp does not clean up the folder the parent goes on using.
        if (maker == 0) {
            MakeCatalogue();
            ::_exit(0);
        }
        // Registration and the queries after it need the finished catalogue, so the parent waits
        // for the child first.
        int status = 0;
        ::waitpid(maker, &status, 0);
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
    }
    // The body runs before the members are destroyed, so the repository is unregistered while its
    // catalogue's folder still exists.
    ~World() {
        rep_UnregisterRepository();
        aim_addin::Instance().Reset();
    }

private:
    void MakeCatalogue() {
        testdata::CatalogueDescription d;
        d.form = testdata::CatalogueForm::Chunked;
        d.chunkSize = 4096;
        d.blockSize = 64;
        d.volumes = {{1, kVolume}};
        std::vector<std::string> leaves;
        for (int root = 0; root < kRoots; ++root) {
            testdata::CatalogueCategory category{
                Guid(0xC0000000u, root), "Group " + std::to_string(root), {}};
            for (int child = 0; child < m_children; ++child) {
                // Numbers continue after the groups' 0 to 19 and do not repeat: with 24 children,
                // group 2 and child 3 give 20 + 48 + 3 = 71. The entry at index i of leaves
                // therefore has the number kRoots + i.
                const int n = kRoots + root * m_children + child;
                category.children.push_back(
                    {Guid(0xC0000000u, n), "Topic " + std::to_string(n), {}});
                leaves.push_back(category.children.back().id);
            }
            // The category is copied in here, so its children have to be complete by now.
            d.categories.push_back(category);
        }
        for (int k = 0; k < kKeywords; ++k)
            d.keywords.push_back({Guid(0xA0000000u, k), "keyword " + std::to_string(k), ""});
        for (int g = 0; g < kGraphics; ++g) {
            testdata::CatalogueItem item;
            item.id = Guid(0xB0000000u, g);
            item.name = "graphic " + std::to_string(g);
            item.file = "clip/" + std::to_string(g) + ".wmf";
            // With 500 categories 100 graphics in each, the 480 leaves and the 20 groups.
            const int leafCount = static_cast<int>(leaves.size());
            // The remainder runs through the leaves first and then the groups: with 480 leaves,
            // graphic 479 goes to the last leaf and graphic 480 to group 0. With 4,980 leaves each
            // category gets 10 graphics.
            const int category = g % (leafCount + kRoots);
            item.categories = {category < leafCount ? leaves[category]
                                                    : d.categories[category - leafCount].id};
            // Graphic 0 takes keywords 0 to 3, graphic 1 takes 4 to 7, and graphic 1250 starts at
            // 0 again; 50,000 / 1,250 = 40 rounds.
            for (int j = 0; j < 4; ++j) // every keyword has 40 graphics
                item.keywords.push_back(d.keywords[(g * 4 + j) % kKeywords].id);
            d.items.push_back(std::move(item));
        }
        testdata::WriteCatalogue(d, m_temp.Path().string());

        // kVolume ties the parts together: the catalogue's volume, the pack's volume, its
        // datastore and the registry key that holds the folder's location all carry this id.
        cph_ContentPack pack;
        pack.id = "{A1000000-0000-0000-0000-00000000000A}";
        pack.name = "bench";
        pack.volumes = {{kVolume, "Disc", ""}};
        pack.datastores = {{"E1000000-0000-0000-0000-000000000001", "CoreDatastore", "",
                            "615C3251-2524-11d4-B675-00105AAA78C9", "catalogue.mgr", kVolume}};
        const auto bytes = pack.Write();
        const std::string file = (m_temp.Path() / "bench.cp").string();
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        // Closing flushes the buffered bytes, which the child's _exit would otherwise discard.
        std::fclose(out);
        auto* registry = reg_Registry::Instance();
        // The key holds the pack's id without the braces that pack.id has, while the volume
        // subkeys below are written with them.
        const std::string key = "ContentPacks\\A1000000-0000-0000-0000-00000000000A";
        registry->WriteString(key, "CPData", file, true, kRegMachine);
        registry->WriteDWord(key + "\\{" + kVolume + "}", "InstallFlag", 1, true, kRegMachine);
        registry->WriteString(key + "\\{" + kVolume + "}", "Location", m_temp.Path().string(), true,
                              kRegMachine);
    }

    int m_children;
    testdata::TempFolder m_temp;
};

// The world of that many children per group, replacing another.
World& TheWorld(int children = kChildren) {
    static std::unique_ptr<World> world;
    static int made = 0;
    if (!world || made != children) {
        // The old world goes before the new one is made. Assigning directly would construct the
        // new one first, and the old destructor would then unregister the repository the new one
        // had just registered.
        world.reset();
        world = std::make_unique<World>(children);
        made = children;
    }
    return *world;
}

// Runs one query with the same parameter in each iteration and stops at the first answer of
// another size, so that a wrong or empty result is not reported as a time. The world is built
// before the loop and is not timed; an empty parameter sends an empty list.
void RunQuery(benchmark::State& state, const char* name, const std::string& parameter,
              std::size_t expected, int children = kChildren) {
    TheWorld(children);
    typ_TNamedList<typ_Variant> parameters;
    if (!parameter.empty())
        parameters.Set("p0", typ_Variant(parameter.c_str()));
    for (auto _ : state) {
        auto set = rep_Repository::Get()->ExecuteQuery(name, &parameters);
        if (!set || set->Count() != expected) {
            state.SkipWithError("unexpected answer");
            return;
        }
        benchmark::DoNotOptimize(set);
    }
}

// The first query of a process, which opens the catalogue: each iteration forks a child from
// a process that has queried nothing, and the child times its one query.
void FirstQueryOfAProcess(benchmark::State& state) {
    // The parent registers the repository but runs no query itself, so each child starts from the
    // same unqueried state.
    TheWorld();
    for (auto _ : state) {
        int answer[2];
        if (::pipe(answer) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(answer[0]);
            typ_TNamedList<typ_Variant> parameters;
            parameters.Set("p0", typ_Variant(Guid(0xA0000000u, 1234).c_str()));
            // The parameters are built before the clock starts, and the clock is read again before
            // the answer is counted, so the time covers the query alone.
            const auto start = std::chrono::steady_clock::now();
            auto set = rep_Repository::Get()->ExecuteQuery("GraphicsByKeyword", &parameters);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                 .count();
            // A negative time cannot be measured, so it tells the parent that the query failed or
            // gave the wrong count.
            if (!set || set->Count() != 40)
                seconds = -1.0;
            const bool sent = ::write(answer[1], &seconds, sizeof seconds) == sizeof seconds;
            ::_exit(sent ? 0 : 1);
        }
        ::close(answer[1]);
        // The parent has closed its writing end, so a child that dies without an answer ends the
        // read with no bytes instead of blocking it.
        double seconds = -1.0;
        const bool received = ::read(answer[0], &seconds, sizeof seconds) == sizeof seconds;
        ::close(answer[0]);
        // Collecting the child keeps finished processes from piling up and ends this one before
        // the next is forked.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!received || seconds < 0.0) {
            state.SkipWithError("unexpected answer");
            return;
        }
        // Paired with UseManualTime in the registration: the reported time is the child's own,
        // without the fork, the pipe and the wait.
        state.SetIterationTime(seconds);
    }
}

void GraphicsByKeyword(benchmark::State& state) {
    RunQuery(state, "GraphicsByKeyword", Guid(0xA0000000u, 1234), 40);
}
void GraphicsByCategory(benchmark::State& state) {
    // Number 300 is a leaf, the 280th counted from zero: group 11, child 16.
    RunQuery(state, "GraphicsByCategory", Guid(0xC0000000u, 300), 100);
}
// A different category each time, as a person browsing them does: 100 graphics each.
void GraphicsByEachCategory(benchmark::State& state) {
    TheWorld();
    int category = 0;
    for (auto _ : state) {
        typ_TNamedList<typ_Variant> parameters;
        parameters.Set("p0", typ_Variant(Guid(0xC0000000u, kRoots + category).c_str()));
        // Steps through the 480 leaves, numbers 20 to 499, and then starts over; the groups are
        // left out.
        category = (category + 1) % (kRoots * kChildren);
        auto set = rep_Repository::Get()->ExecuteQuery("GraphicsByCategory", &parameters);
        if (!set || set->Count() != 100) {
            state.SkipWithError("unexpected answer");
            return;
        }
        benchmark::DoNotOptimize(set);
    }
}
// All categories, at 500 and at 5,000 of them.
void GetCategories(benchmark::State& state) {
    const int children = static_cast<int>(state.range(0));
    // Groups and leaves both count: 20 + 20 x 24 = 500, or 20 + 20 x 249 = 5,000. A number of
    // children other than the current world's rebuilds the catalogue before the timing starts.
    RunQuery(state, "GetCategories", "", kRoots + kRoots * children, children);
    state.counters["categories"] = kRoots + kRoots * children;
}

// Registered first, so that no other query has run in the process it forks from.
BENCHMARK(FirstQueryOfAProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(GraphicsByKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphicsByCategory)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphicsByEachCategory)->Unit(benchmark::kMillisecond);
// The larger catalogue comes last, so the benchmarks before it share one world of 500 categories.
BENCHMARK(GetCategories)->Unit(benchmark::kMillisecond)->Arg(kChildren)->Arg(kManyChildren);

} // namespace
