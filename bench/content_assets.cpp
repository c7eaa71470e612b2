// What the finds' procedural assets cost at start: reading the shipped catalogue, and
// building every find's blueprint (look mesh, texture atlas, base and dirt textures, mud
// shell, crust), all of them and one at a time. Counters: finds, and the triangles and
// texels made.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/FindBlueprint.h"
#include "content/FindsCatalogue.h"

namespace {

using namespace content;

const FindsCatalogue& Catalogue() {
    static const FindsCatalogue catalogue = [] {
        const CatalogueResult loaded =
            LoadFindsCatalogue(std::string(SEAFINDS_BENCH_ASSETS) + "/finds.json");
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            std::exit(1);
        }
        return *loaded.catalogue;
    }();
    return catalogue;
}

void BM_LoadCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        const CatalogueResult loaded =
            LoadFindsCatalogue(std::string(SEAFINDS_BENCH_ASSETS) + "/finds.json");
        benchmark::DoNotOptimize(loaded.catalogue);
    }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMicrosecond);

void BM_BuildAllBlueprints(benchmark::State& state) {
    const FindsCatalogue& catalogue = Catalogue();
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::vector<FindBlueprint> blueprints = BuildFindBlueprints(catalogue);
        triangles = 0;
        for (const FindBlueprint& b : blueprints) {
            triangles += b.mesh->TriangleCount();
            for (const PieceMesh& p : b.mudPieces) triangles += p.mesh->TriangleCount();
            for (const PieceMesh& p : b.crustPieces) triangles += p.mesh->TriangleCount();
        }
        benchmark::DoNotOptimize(blueprints.data());
    }
    state.counters["finds"] = static_cast<double>(catalogue.finds.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildAllBlueprints)->Unit(benchmark::kMillisecond);

void BM_BuildOneBlueprint(benchmark::State& state) {
    const FindDefinition& find = Catalogue().finds.at(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const FindBlueprint blueprint = BuildFindBlueprint(find);
        benchmark::DoNotOptimize(blueprint.mesh);
    }
    state.SetLabel(find.name);
}
BENCHMARK(BM_BuildOneBlueprint)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
