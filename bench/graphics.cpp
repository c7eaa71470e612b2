// The washing stage's per-frame texture work on its 256 x 256 dirt copy: read the
// source pixels once, then every frame write the buffer back and upload it (8-bit
// conversion and the mip chain). Target: an upload well under a frame (16.7 ms), a few
// milliseconds at most, with no allocation.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureBuilder.h"

namespace {

using namespace engine;

void TextureGetPixels(benchmark::State& state) {
    NoiseTextureSettings settings;
    settings.octaves = 4;
    const TexturePtr dirt = TextureBuilder::Noise(settings, 3u);
    std::vector<Color> buffer(dirt->PixelCount());
    for (auto _ : state) {
        dirt->GetPixels(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(TextureGetPixels)->Unit(benchmark::kMicrosecond);

// One washing frame: a disc of radius 12 marked, the buffer written and uploaded.
void TextureWashFrame(benchmark::State& state) {
    Texture2D target(256, 256);
    std::vector<Color> buffer(target.PixelCount(), Color{0.4f, 0.3f, 0.2f, 1.0f});
    int frame = 0;
    for (auto _ : state) {
        const int cx = (frame * 7) % 256;
        const int cy = (frame * 3) % 256;
        for (int x = cx - 12; x <= cx + 12; ++x) {
            for (int y = cy - 12; y <= cy + 12; ++y) {
                if (x < 0 || y < 0 || x > 255 || y > 255) continue;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 144) {
                    buffer[static_cast<std::size_t>(x + 256 * y)].a = 0.001f;
                }
            }
        }
        target.SetPixels(buffer);
        target.Apply();
        ++frame;
    }
}
BENCHMARK(TextureWashFrame)->Unit(benchmark::kMicrosecond);

void TextureApplyWithoutMips(benchmark::State& state) {
    Texture2D target(256, 256);
    for (auto _ : state) target.Apply(false);
}
BENCHMARK(TextureApplyWithoutMips)->Unit(benchmark::kMicrosecond);

void BuildSphere(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(MeshBuilder::Sphere(0.5f, 32, 24));
}
BENCHMARK(BuildSphere)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
