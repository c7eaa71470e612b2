// Pointer routing and user-interface layout. A frame's pointer phase with a press, a
// few drags and a release over a canvas of N buttons should stay in the microseconds
// and allocate nothing; cached rectangles should cost a few nanoseconds each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

// Counts heap allocations so the benchmarks can report them per iteration. Measurement
// only: this program is the one place that replaces the global allocator.
namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replacement pairs malloc with free on purpose; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

class Panel : public Component, public PointerHandler {
public:
    Vec2 moved{0.0f};
    int presses = 0;
    void OnPointerDown(const PointerEventData&) override { ++presses; }
    void OnDrag(const PointerEventData& e) override { moved += e.delta; }
};

// A full-screen input panel under a grid of `count` buttons, each with a label box.
void BuildGrid(Engine& engine, int count) {
    engine.SetScreenSize(1080, 1920);
    engine.BuildScene([&](Scene& scene) {
        Node& canvasNode = scene.CreateNode("canvas");
        canvasNode.AddComponent<Canvas>();
        Node& panel = scene.CreateNode("panel", &canvasNode.GetTransform());
        RectTransform& panelRect = panel.AddComponent<RectTransform>();
        panelRect.SetAnchors({0, 0}, {1, 1});
        panelRect.SetSizeDelta({0, 0});
        panel.AddComponent<Image>();
        panel.AddComponent<Panel>();
        for (int i = 0; i < count; ++i) {
            Node& node = scene.CreateNode("button", &canvasNode.GetTransform());
            RectTransform& rect = node.AddComponent<RectTransform>();
            rect.SetAnchors({0, 1}, {0, 1});
            rect.SetPivot({0, 1});
            rect.SetAnchoredPosition({10.0f + 60.0f * static_cast<float>(i % 16),
                                      -10.0f - 60.0f * static_cast<float>(i / 16)});
            rect.SetSizeDelta({50, 50});
            node.AddComponent<Image>();
            node.AddComponent<Button>().AddListener([] {});
            Node& label = scene.CreateNode("label", &node.GetTransform());
            label.AddComponent<RectTransform>().SetAnchors({0, 0}, {1, 1});
        }
    });
}

// One frame: press on the panel between the buttons (every hit test passes them all),
// drag 8 times, release.
void BM_PointerFrame(benchmark::State& state) {
    Engine engine;
    BuildGrid(engine, static_cast<int>(state.range(0)));
    const auto queueGesture = [&] {
        engine.QueuePointer({PointerInput::Kind::Down, {545, 100}, 0, -1});
        for (int i = 1; i <= 8; ++i) {
            engine.QueuePointer(
                {PointerInput::Kind::Move, {545.0f + 15.0f * static_cast<float>(i), 100}, 0, -1});
        }
        engine.QueuePointer({PointerInput::Kind::Up, {665, 100}, 0, -1});
    };
    queueGesture();
    engine.Step(1.0f / 60.0f);  // builds the draw order and the pointer buffers
    long allocated = 0;
    for (auto _ : state) {
        queueGesture();
        const long before = allocations.load(std::memory_order_relaxed);
        engine.Step(1.0f / 60.0f);
        allocated += allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.counters["events_per_frame"] = 10;
}
BENCHMARK(BM_PointerFrame)->Arg(16)->Arg(128)->Arg(512)->Unit(benchmark::kMicrosecond);

// Hit tests alone, front to back through every button to the panel.
void BM_Raycast(benchmark::State& state) {
    Engine engine;
    BuildGrid(engine, static_cast<int>(state.range(0)));
    EventSystem& events = EventSystem::Of(engine);
    benchmark::DoNotOptimize(events.Raycast({545, 100}));
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({545, 100}));
}
BENCHMARK(BM_Raycast)->Arg(16)->Arg(128)->Arg(512);

// Screen rectangles of every element: cached, and after the screen changes size.
void BM_ScreenRects(benchmark::State& state) {
    Engine engine;
    BuildGrid(engine, 128);
    std::vector<RectTransform*> rects = engine.GetScene().FindAll<RectTransform>();
    const bool resize = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        if (resize) engine.SetScreenSize(1080 + (++frame & 1), 1920);
        for (RectTransform* rect : rects) benchmark::DoNotOptimize(rect->ScreenRect());
    }
    state.counters["rects"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_ScreenRects)->ArgName("resize")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
