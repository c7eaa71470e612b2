// Frames per second of the renderer at 720 x 1280 with Mesa's software rasteriser
// (llvmpipe) in a hidden window of SDL's offscreen driver; each frame is an engine step
// and a render waited for with glFinish, so the figure is whole frames drawn.
//
// RenderLitMeshes: 2,000 lit meshes (boxes and spheres, eight materials, one
// directional light), a load far above the game's. RenderHarbour: the harbour stand-in
// (bench/HarbourStandIn.h) seen from the pier or at the workshop bench, with each look
// feature switched on or off to show its cost. Counters: fps, llvmpipe's threads and
// the machine's cores, draw calls (and those of the shadow map) and triangles.
//
// Run it as SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 build/bench/bench_render (the
// program sets both itself when they are not given). SEAFINDS_BENCH_PICTURES=DIR writes
// the first measured frame of each harbour case there as a PNG, to look at.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameLoop.h"
#include "GlWindow.h"
#include "HarbourStandIn.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "render/Renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kMeshes = 2000;

// 2,000 meshes in a block of 10 x 20 x 10 filling the portrait view.
void BuildScene(Scene& scene) {
    Node& eye = scene.CreateNode("Camera");
    const Vec3 position{0.0f, 0.0f, -16.0f};
    eye.GetTransform().SetLocalPosition(position);
    eye.AddComponent<Camera>().SetClipPlanes(0.1f, 100.0f);
    Node& sun = scene.CreateNode("Sun");
    sun.GetTransform().SetLocalRotation(LookRotation(Vec3(0.3f, -0.7f, 0.6f)));
    sun.AddComponent<Light>();

    const MeshPtr box = MeshBuilder::Box(Vec3(0.5f));
    const MeshPtr sphere = MeshBuilder::Sphere(0.3f, 16, 12);
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Material>("Colour " + std::to_string(i), ShadingKind::LitOpaque);
        m->SetColor(properties::kColor,
                    {0.3f + 0.09f * i, 0.8f - 0.07f * i, 0.4f + 0.05f * (i % 3), 1.0f});
        materials.push_back(m);
    }
    int n = 0;
    for (int z = 0; z < 10; ++z) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 10; ++x, ++n) {
                Node& node = scene.CreateNode("Mesh");
                node.GetTransform().SetLocalPosition({(static_cast<float>(x) - 4.5f) * 0.85f,
                                                      (static_cast<float>(y) - 9.5f) * 0.85f,
                                                      static_cast<float>(z) * 0.85f});
                node.GetTransform().SetLocalEulerAngles({15.0f * n, 7.0f * n, 0.0f});
                auto& renderer = node.AddComponent<MeshRenderer>();
                renderer.SetMesh(n % 2 == 0 ? box : sphere);
                renderer.SetSharedMaterial(materials[static_cast<std::size_t>(n % 8)]);
            }
        }
    }
}

// Whether the window has a context and the renderer initialised in it; if not, the
// benchmark is skipped with the reason.
bool Ready(benchmark::State& state, const bench::GlWindow& window, render::Renderer& renderer) {
    if (!window.Ready()) {
        state.SkipWithError(("no OpenGL 3.3 context: " + window.Error()).c_str());
        return false;
    }
    std::string error;
    if (!renderer.Initialise(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

void RenderLitMeshes(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    bench::GlWindow window(kWidth, kHeight, samples);
    render::Renderer renderer;
    if (!Ready(state, window, renderer)) return;
    Engine engine;
    engine.SetScreenSize(kWidth, kHeight);
    engine.BuildScene(BuildScene);
    for (int i = 0; i < 3; ++i) renderer.Render(engine, kWidth, kHeight);  // uploads, shaders
    glFinish();

    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        renderer.Render(engine, kWidth, kHeight);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["draws"] = renderer.Stats().drawCalls;
    state.counters["meshes"] = renderer.Stats().meshDraws;
    state.counters["triangles"] =
        static_cast<double>(kMeshes / 2) *
        static_cast<double>(MeshBuilder::Box()->TriangleCount() +
                            MeshBuilder::Sphere(0.3f, 16, 12)->TriangleCount());
    state.SetLabel(samples > 1 ? std::to_string(samples) + "x multisampling" : "no multisampling");
}
BENCHMARK(RenderLitMeshes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

double Threads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads != nullptr ? std::atof(threads) : 0.0;
}

void SavePicture(const render::Renderer& renderer, const std::string& name) {
    const char* folder = std::getenv("SEAFINDS_BENCH_PICTURES");
    if (folder == nullptr) return;
    std::vector<std::uint8_t> rgba;
    renderer.ReadPixels(kWidth, kHeight, rgba);
    const std::string path = std::string(folder) + "/" + name + ".png";
    stbi_write_png(path.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4);
}

// Arguments: view (0 the pier and the sea, 1 the workshop bench), shadows (0 off, 1 on),
// sky and fog (0 off, 1 on), samples per pixel (1 or 4).
void RenderHarbour(benchmark::State& state) {
    const auto view = state.range(0) == 0 ? bench::HarbourView::Sea : bench::HarbourView::Workshop;
    const bool shadows = state.range(1) != 0;
    const bool look = state.range(2) != 0;
    const int samples = static_cast<int>(state.range(3));
    bench::GlWindow window(kWidth, kHeight, samples);
    render::Renderer renderer;
    if (!Ready(state, window, renderer)) return;
    Engine engine;
    engine.SetScreenSize(kWidth, kHeight);
    engine.BuildScene([view](Scene& scene) { bench::BuildHarbourStandIn(scene, view); });
    engine.GetScene().ForEach<Light>([shadows](Light& light) { light.SetCastsShadows(shadows); });
    engine.GetScene().ForEach<RenderSettings>([look](RenderSettings& settings) {
        settings.SetSkyEnabled(look);
        settings.SetFogEnabled(look);
    });
    std::uint64_t triangles = 0;
    engine.GetScene().ForEach<MeshRenderer>([&triangles](MeshRenderer& drawer) {
        drawer.ForEachDraw([&](const MeshDraw& draw) {
            triangles += drawer.GetMesh()->Part(draw.part).indexCount / 3;
        });
    });
    for (int i = 0; i < 120; ++i) {  // uploads, shaders, the particle effects filled
        engine.Step(1.0f / 60.0f);
        renderer.Render(engine, kWidth, kHeight);
    }
    glFinish();
    SavePicture(renderer, std::string(view == bench::HarbourView::Sea ? "sea" : "workshop") +
                              (shadows ? "-shadows" : "") + (look ? "-look" : "") +
                              (samples > 1 ? "-msaa" : ""));

    const double cpuBefore = 1000.0 * bench::ProcessCpuSeconds();
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        renderer.Render(engine, kWidth, kHeight);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Processor time a frame takes over all threads: steadier than the frame rate on a
    // busy machine, and what a frame costs the four rasteriser threads together.
    state.counters["cpuMs"] =
        (1000.0 * bench::ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["threads"] = Threads();
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["draws"] = renderer.Stats().drawCalls;
    state.counters["shadowDraws"] = renderer.Stats().shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.SetLabel(std::string(view == bench::HarbourView::Sea ? "pier and sea" : "workshop") +
                   (shadows ? ", shadows" : ", no shadows") +
                   (look ? ", sky and fog" : ", no sky or fog") +
                   (samples > 1 ? ", 4x multisampling" : ""));
}
BENCHMARK(RenderHarbour)
    ->Args({0, 1, 1, 1})
    ->Args({0, 0, 1, 1})
    ->Args({0, 1, 0, 1})
    ->Args({0, 0, 0, 1})
    ->Args({0, 1, 1, 4})
    ->Args({1, 1, 1, 1})
    ->Args({1, 0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
