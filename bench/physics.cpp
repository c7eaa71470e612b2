// One engine physics step with 200 dynamic pieces, 50 triggers and 20 casts (10 rays and
// 10 sphere casts), as the workshop stages can have them at their busiest. Target: under
// 0.5 ms per step. Counters: bodies and colliders taking part, trigger overlaps and cast
// hits per step, heap allocations per step (the target is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

#include "BenchContent.h"

// Allocation counter for the measured loop only (benchmark instrumentation): counts the
// program's operator new and the simulation library's own allocator, which it lets
// programs replace through this function of its maths library.
void btAlignedAllocSetCustom(void* (*allocFunc)(std::size_t), void (*freeFunc)(void*));

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    return std::malloc(size);
}
// Out of line, so the compiler does not pair the replaced delete below with malloc.
[[gnu::noinline]] void CountedFree(void* p) {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}

namespace {

using namespace engine;
using bench::Spread;

constexpr int kPieces = 200;
constexpr int kTriggers = 50;
constexpr int kRays = 10;
constexpr int kSphereCasts = 10;
constexpr float kFixed = 0.02f;

MeshPtr MakeChunk() {
    // A lumpy eight-corner piece of mud.
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "chunk";
    for (int i = 0; i < 8; ++i) {
        const float s = 0.06f + 0.02f * Spread(i + 1, 0.618034f);
        mesh->positions.push_back({(i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s});
    }
    mesh->indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return mesh;
}

void AddBox(Scene& scene, Vec3 position, Vec3 size) {
    Node& box = scene.CreateNode("floor");
    box.GetTransform().SetPosition(position);
    box.AddComponent<BoxCollider>(size);
}

// Where piece `i` sits on the shell around the find, and how it flies off.
Vec3 ShellPoint(int i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kPieces);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float angle = 2.3999632f * static_cast<float>(i);  // golden angle
    return {ring * std::cos(angle), y, ring * std::sin(angle)};
}

constexpr Vec3 kFind(0.0f, 1.5f, 0.0f);

enum class Layout { Flight, Burst, Pile };

// Puts every piece back on its shell and sends it flying outwards.
void Launch(const std::vector<Rigidbody*>& pieces, float shellRadius) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Vec3 out = ShellPoint(static_cast<int>(i));
        pieces[i]->GetTransform().SetPosition(kFind + out * shellRadius);
        const float speed = 2.0f + 2.0f * Spread(static_cast<int>(i), 0.7548777f);
        pieces[i]->SetVelocity(out * speed + Vec3(0, 1, 0));
    }
}

// Layouts. Flight: pieces leave a wide shell and fly apart without touching, relaunched
// every second as new ones break off (the chiselling stage's last strike, at its
// biggest). Burst: the same from a tight shell whose pieces touch their neighbours, falling
// onto a floor (contacts in every step). Pile: every piece resting in a heap in a bin (the
// most contacts at once; a worst case the stages never reach).
float ShellRadius(Layout layout) {
    return layout == Layout::Flight ? 1.6f : 0.8f;
}

std::vector<Rigidbody*> Build(Engine& engine, Layout layout) {
    const bool pile = layout == Layout::Pile;
    const MeshPtr chunk = MakeChunk();
    std::vector<Rigidbody*> pieces;
    engine.BuildScene([&](Scene& scene) {
        if (layout != Layout::Flight) AddBox(scene, {0, -1.5f, 0}, {20, 1, 20});
        if (pile) {  // a bin to heap them in
            AddBox(scene, {-1.5f, 0, 0}, {1, 2, 4});
            AddBox(scene, {1.5f, 0, 0}, {1, 2, 4});
            AddBox(scene, {0, 0, -1.5f}, {4, 2, 1});
            AddBox(scene, {0, 0, 1.5f}, {4, 2, 1});
        }
        for (int i = 0; i < kPieces; ++i) {
            Node& piece = scene.CreateNode("piece");
            piece.SetLayer(8);
            if (pile) {
                piece.GetTransform().SetPosition({(Spread(i, 0.7548777f) - 0.5f) * 1.8f,
                                                  0.2f + 4.0f * Spread(i, 0.5698403f),
                                                  (Spread(i, 0.3247180f) - 0.5f) * 1.8f});
            }
            switch (i % 3) {
                case 0:
                    piece.AddComponent<BoxCollider>(Vec3(0.15f));
                    break;
                case 1:
                    piece.AddComponent<SphereCollider>(0.08f);
                    break;
                default:
                    piece.AddComponent<MeshCollider>(chunk);
                    break;
            }
            pieces.push_back(&piece.AddComponent<Rigidbody>());
        }
        for (int i = 0; i < kTriggers; ++i) {
            Node& zone = scene.CreateNode("zone");
            zone.GetTransform().SetPosition({-2.0f + 4.0f * Spread(i, 0.1234567f),
                                             -0.8f + 3.5f * Spread(i, 0.7654321f),
                                             -2.0f + 4.0f * Spread(i, 0.4142136f)});
            zone.AddComponent<BoxCollider>(Vec3(0.5f)).SetTrigger(true);
        }
    });
    if (!pile) Launch(pieces, ShellRadius(layout));
    return pieces;
}

// The tools' casts: from a ring around the find towards it, rays against the pieces'
// layer, sphere casts against everything.
void Casts(PhysicsWorld& world, int& hits) {
    for (int i = 0; i < kRays + kSphereCasts; ++i) {
        const float angle = 0.6283185f * static_cast<float>(i);
        const Vec3 origin = kFind + Vec3(3.0f * std::cos(angle), 0.5f, 3.0f * std::sin(angle));
        const Vec3 toward = kFind - origin;
        const bool hit = i < kRays ? world.Raycast(origin, toward, 100.0f, 1u << 8).has_value()
                                   : world.SphereCast(origin, 0.1f, toward, 100.0f).has_value();
        if (hit) ++hits;
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    const auto layout = static_cast<Layout>(state.range(0));
    const bool pile = layout == Layout::Pile;
    const float shell = ShellRadius(layout);
    Engine engine;
    const std::vector<Rigidbody*> pieces = Build(engine, layout);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    int hits = 0;
    for (int i = 0; i < (pile ? 400 : 100); ++i) {  // settle, and let every buffer grow
        if (!pile && i % 50 == 0) Launch(pieces, shell);
        Casts(world, hits);
        world.OnPhysicsStep(engine);
    }
    hits = 0;
    long steps = 0;
    long overlaps = 0;
    gAllocations = 0;
    gCounting = true;
    for (auto _ : state) {
        if (!pile && steps % 50 == 0) Launch(pieces, shell);
        Casts(world, hits);
        world.OnPhysicsStep(engine);
        overlaps += static_cast<long>(world.OverlapCount());
        ++steps;
    }
    gCounting = false;
    state.counters["bodies"] = static_cast<double>(world.BodyCount());
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["overlaps"] = static_cast<double>(overlaps) / static_cast<double>(steps);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(steps);
    state.counters["allocs"] =
        static_cast<double>(gAllocations.load()) / static_cast<double>(steps);
}
// Argument: 0 flight, 1 burst, 2 pile.
BENCHMARK(BM_PhysicsStep)->ArgName("layout")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The burst through the whole engine frame, at one physics step per frame.
void BM_EngineFrameWithPhysics(benchmark::State& state) {
    Engine engine;
    const std::vector<Rigidbody*> pieces = Build(engine, Layout::Burst);
    PhysicsWorld& world = PhysicsWorld::Of(engine);
    int hits = 0;
    long frames = 0;
    for (auto _ : state) {
        if (frames++ % 50 == 0) Launch(pieces, ShellRadius(Layout::Burst));
        Casts(world, hits);
        engine.Step(kFixed);
    }
}
BENCHMARK(BM_EngineFrameWithPhysics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
