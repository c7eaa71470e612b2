// Frames per second of the renderer drawing 2,000 lit meshes (boxes and spheres, eight
// materials, one directional light) at 720 x 1280, with Mesa's software rasteriser
// (llvmpipe) in a hidden window of SDL's offscreen driver; each frame is waited for
// with glFinish, so the figure is whole frames drawn. Counters: fps, the machine's
// cores (what llvmpipe spreads over), draw calls and triangles per frame.
//
// Run it as SDL_VIDEODRIVER=offscreen build/bench/bench_render (the program sets that
// driver itself when none is given).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlWindow.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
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

void RenderLitMeshes(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    bench::GlWindow window(kWidth, kHeight, samples);
    if (!window.Ready()) {
        state.SkipWithError(("no OpenGL 3.3 context: " + window.Error()).c_str());
        return;
    }
    render::Renderer renderer;
    std::string error;
    if (!renderer.Initialise(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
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

}  // namespace

BENCHMARK_MAIN();
