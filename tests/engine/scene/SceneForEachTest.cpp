/*
 * Checks which components Scene::ForEach visits, in what order, and that the walk is not extended
 * by components its own callback adds. Results are compared with FindAll, which must pick the same
 * components by default.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Engine.h"

namespace engine {
namespace {

class Marker : public Component {
public:
    explicit Marker(int value) : id(value) {}
    int id;
};

// Adds another marker from inside the walk, as a spawner reacting to what it finds.
class Spawner : public Marker {
public:
    // Derives from Marker so that a walk over Marker finds it by its base type.
    Spawner() : Marker(100) {}
};

TEST(SceneForEach, VisitsActiveEnabledComponentsInCreationOrderLikeFindAll) {
    Engine engine;
    Scene& scene = engine.GetScene();
    scene.CreateNode("a").AddComponent<Marker>(1);
    Node& hidden = scene.CreateNode("hidden");
    hidden.AddComponent<Marker>(2);
    hidden.SetActive(false);
    scene.CreateNode("c").AddComponent<Marker>(3).SetEnabled(false);
    scene.CreateNode("d").AddComponent<Marker>(4);

    std::vector<int> seen;
    // Marker 2 is left out because its node is inactive, marker 3 because it is disabled itself.
    scene.ForEach<Marker>([&](Marker& m) { seen.push_back(m.id); });
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));

    std::vector<int> all;
    scene.ForEach<Marker>([&](Marker& m) { all.push_back(m.id); }, true);
    EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4}));

    std::vector<int> found;
    for (Marker* m : scene.FindAll<Marker>()) found.push_back(m->id);
    EXPECT_EQ(found, seen);
}

TEST(SceneForEach, ComponentsAddedDuringTheWalkWaitForTheNextWalk) {
    Engine engine;
    Scene& scene = engine.GetScene();
    Node& node = scene.CreateNode("n");
    node.AddComponent<Spawner>();
    int visits = 0;
    scene.ForEach<Marker>([&](Marker&) {
        ++visits;
        // If the walk took in new markers, each visit would add 64 more and it would never end.
        for (int i = 0; i < 64; ++i) scene.CreateNode("late").AddComponent<Marker>(i);
    });
    EXPECT_EQ(visits, 1);
    int next = 0;
    scene.ForEach<Marker>([&](Marker&) { ++next; });
    // The one from the start plus the 64 added: 65.
    EXPECT_EQ(next, 65);
}

}  // namespace
}  // namespace engine
