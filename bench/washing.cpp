// One painted frame of the washing stage against one plain pass that converts its
// 65,536-pixel buffer to 8 bits, in the same run. A painted frame is Clean with a
// radius of 12 pixels (the disc marked, the texture brought up to date with the whole
// buffer) followed by the completion test. Target: a painted frame at most twice the
// plain pass. For scale, the frame as a whole upload would do it (every pixel written
// and converted, the mip chain rebuilt, the buffer scanned) is measured too.
//
// Every frame washes a disc of fresh dirt (discs on a grid, the dirt renewed outside
// the timing once the grid is used up), so no frame is cheap for having nothing to do.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "game/stages/Cleaning.h"

namespace {

using namespace engine;
using game::Cleaning;

constexpr int kRadius = 12;
constexpr int kSpacing = 2 * kRadius + 1;
constexpr int kDiscsPerSide = Cleaning::kTextureSize / kSpacing;  // 10
constexpr int kDiscs = kDiscsPerSide * kDiscsPerSide;

// A find with a noisy dirt texture on its second material, and the washing stage with
// that find's dirt taken (SetData).
struct WashingScene {
    Engine engine;
    game::Cleaning* cleaning = nullptr;

    WashingScene() {
        engine.RegisterScene(0, [this](Scene& scene) {
            Node& findNode = scene.CreateNode("Amphora");
            auto& renderer = findNode.AddComponent<MeshRenderer>();
            renderer.SetMesh(MeshBuilder::Sphere(0.3f, 16, 12));
            NoiseTextureSettings dirt;
            dirt.octaves = 4;
            dirt.low = Color{0.3f, 0.2f, 0.1f, 0.4f};
            dirt.high = Color{0.5f, 0.4f, 0.2f, 1.0f};
            auto dirtMaterial = std::make_shared<Material>("Dirt", ShadingKind::LitTransparent);
            dirtMaterial->SetTexture(properties::kMainTex, TextureBuilder::Noise(dirt, 5u));
            renderer.SetSharedMaterials({std::make_shared<Material>("Patina"), dirtMaterial});
            auto& find = findNode.AddComponent<game::CollectableObject>();
            cleaning = &scene.CreateNode("Washing").AddComponent<game::Cleaning>();
            cleaning->currentObject = find;
        });
        engine.LoadScene(0);
        cleaning->SetData();
    }
};

// The centres of the discs on their grid, one a frame; once the grid is used up the
// dirt is taken afresh, outside the timing.
struct DiscGrid {
    int disc = 0;
    std::pair<int, int> Next(benchmark::State& state, Cleaning& cleaning) {
        if (disc == kDiscs) {
            state.PauseTiming();
            cleaning.SetData();
            disc = 0;
            state.ResumeTiming();
        }
        const int cx = kRadius + kSpacing * (disc % kDiscsPerSide);
        const int cy = kRadius + kSpacing * (disc / kDiscsPerSide);
        ++disc;
        return {cx, cy};
    }
};

void WashingPaintedFrame(benchmark::State& state) {
    WashingScene scene;
    Cleaning& cleaning = *scene.cleaning;
    DiscGrid grid;
    for (auto _ : state) {
        const auto [cx, cy] = grid.Next(state, cleaning);
        cleaning.Clean(cx, cy, kRadius);
        bool completed = cleaning.Completed();
        benchmark::DoNotOptimize(completed);
    }
    state.counters["washed"] = static_cast<double>(cleaning.WashedPixelCount());
}
BENCHMARK(WashingPaintedFrame)->Unit(benchmark::kMicrosecond);

// The plain pass: every colour of the buffer to four bytes, by the engine's own
// conversion (the top level of an upload, no mip levels).
void PlainConversionPass(benchmark::State& state) {
    WashingScene scene;
    Texture2D plain(Cleaning::kTextureSize, Cleaning::kTextureSize);
    plain.SetPixels(scene.cleaning->textureData.color);
    for (auto _ : state) {
        plain.Apply(false);
        benchmark::DoNotOptimize(plain.MipData(0).data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainConversionPass)->Unit(benchmark::kMicrosecond);

// For scale: the same frame through a whole upload and a scan of the buffer.
void WashingFrameAsAWholeUpload(benchmark::State& state) {
    WashingScene scene;
    Cleaning& cleaning = *scene.cleaning;
    DiscGrid grid;
    for (auto _ : state) {
        const auto [cx, cy] = grid.Next(state, cleaning);
        for (int x = cx - kRadius; x <= cx + kRadius; ++x) {
            for (int y = cy - kRadius; y <= cy + kRadius; ++y) {
                const auto dx = static_cast<float>(x - cx);
                const auto dy = static_cast<float>(y - cy);
                if (std::sqrt(dx * dx + dy * dy) <= static_cast<float>(kRadius)) {
                    Color& c = cleaning.textureData.color[static_cast<std::size_t>(x + 256 * y)];
                    if (c.a != 0.0f) c.a = Cleaning::kWashedMark;
                }
            }
        }
        Texture2D& target = *cleaning.textureData.targetTexture;  // new with every SetData
        target.SetPixels(cleaning.textureData.color);
        target.Apply();
        int total = 0;
        int washed = 0;
        for (const Color& c : cleaning.textureData.color) {
            if (c.a == 0.0f) continue;
            ++total;
            if (c.a == Cleaning::kWashedMark) ++washed;
        }
        bool completed = static_cast<float>(washed) / static_cast<float>(total) >= 0.7f;
        benchmark::DoNotOptimize(completed);
    }
}
BENCHMARK(WashingFrameAsAWholeUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
