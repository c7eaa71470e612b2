/*
 * Builds the surroundings of the pier: sun and ambient light, sea, a ring of clouds, the pier with
 * its ropes, shore and hills. BuildEnvironment runs four helpers, and those for sea, clouds and
 * pier fill one Environment with pointers to nodes, the sea trigger and a record per rope.
 * Repeated shapes are gathered into batches, so planks, posts, puffs and hills each become one
 * mesh. Places come from loop indices and fixed lists, not random numbers, so the layout is the
 * same on each build.
 */
#include <cmath>
#include <string>

#include "content/scene/Areas.h"
#include "content/scene/Layout.h"
#include "content/scene/SceneKit.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/TextureBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stand-in geometry of the harbour's surroundings: plain shapes in the harbour's colours.
namespace content::areas {
namespace {

using engine::MeshBuilder;
using engine::Vec3;
namespace L = content::layout;

void BuildSky(engine::Scene& scene) {
    engine::Node& sun = scene.CreateNode("Sun");
    sun.GetTransform().SetLocalRotation(
        engine::LookRotation(glm::normalize(Vec3(-0.45f, -0.7f, 0.55f))));
    auto& light = sun.AddComponent<engine::Light>();
    light.SetColor({1.0f, 0.95f, 0.86f, 1.0f});
    light.SetIntensity(1.05f);
    scene.CreateNode("Render settings")
        .AddComponent<engine::RenderSettings>()
        .SetAmbientColor({0.42f, 0.47f, 0.56f, 1.0f});
}

void BuildSea(engine::Scene& scene, Environment& out) {
    // The box is centred half its depth below sea level, which puts its top face exactly at the
    // surface.
    engine::Node& sea =
        kit::Child(scene, "Sea", nullptr, {0.0f, L::kSeaLevel - L::kSeaDepth * 0.5f, 30.0f});
    sea.SetTag("Sea");
    out.seaTrigger = &sea.AddComponent<engine::BoxCollider>(Vec3(160.0f, L::kSeaDepth, 160.0f));
    // As a trigger it reports what enters the water without holding it up like a floor.
    out.seaTrigger->SetTrigger(true);
    out.sea = &sea;

    engine::NoiseTextureSettings ripples;
    ripples.width = ripples.height = 128;
    ripples.cells = 6;
    ripples.octaves = 3;
    ripples.low = {0.55f, 0.78f, 0.86f, 0.82f};
    ripples.high = {0.9f, 0.98f, 1.0f, 0.9f};
    ripples.name = "Ripples";
    auto water = std::make_shared<engine::Material>("Sea water", engine::ShadingKind::Water);
    water->SetColor(engine::properties::kColor, {0.16f, 0.5f, 0.66f, 0.8f});
    water->SetTexture(engine::properties::kMainTex, engine::TextureBuilder::Noise(ripples, 4242));
    // Thirty repeats over a plane of 260 by 200 make one tile about 8.7 by 6.7 units.
    water->SetTextureScale(engine::properties::kMainTex, {30.0f, 30.0f});
    // The visible surface is a node of its own, much larger than the trigger box, so either can
    // change without the other.
    engine::MeshRenderer& surface =
        kit::MeshNode(scene, "Sea surface", nullptr, MeshBuilder::Plane({260.0f, 200.0f}, 8, 8),
                      water, {0.0f, L::kSeaLevel, 90.0f});
    out.waterSurface = &surface.GetNode();

    kit::MeshNode(scene, "Sea floor", nullptr, MeshBuilder::Plane({260.0f, 200.0f}),
                  kit::Colour("Sea floor", kit::Hex("#1d4a5c")), {0.0f, -3.2f, 90.0f});
}

void BuildClouds(engine::Scene& scene, Environment& out) {
    engine::Node& clouds = kit::Child(scene, "Clouds", nullptr, {0.0f, 0.0f, 10.0f});
    out.clouds = &clouds;
    kit::MeshBatch puffs;
    const engine::MeshPtr puff = MeshBuilder::Sphere(1.0f, 10, 6);
    for (int i = 0; i < 14; ++i) {
        // Steps of 0.45 rad with a small wobble: the last cloud, i = 13, lands near 5.98 rad, just
        // short of a full turn of 6.28, so the ring nearly closes without doubling up. The radius
        // swings between 68 and 92.
        const float angle = static_cast<float>(i) * 0.45f + 0.3f * std::sin(static_cast<float>(i));
        const float radius = 80.0f + 12.0f * std::sin(static_cast<float>(i) * 1.7f);
        const Vec3 centre{radius * std::sin(angle), 9.0f + 2.0f * std::cos(static_cast<float>(i)),
                          radius * std::cos(angle)};
        for (int k = 0; k < 4; ++k) {
            const float f = static_cast<float>(k);
            // Four puffs side by side at -4.8, -1.6, 1.6 and 4.8. The width is 2.5 for the outer
            // two and 3.5 for the inner ones, so a cloud thins out towards its ends.
            puffs.Add(puff, centre + Vec3(3.2f * (f - 1.5f), 0.8f * std::sin(f * 2.1f), 0.6f * f),
                      Vec3(0.0f), Vec3(4.0f - std::abs(f - 1.5f), 2.2f, 3.0f));
        }
    }
    kit::MeshNode(scene, "Cloud puffs", &clouds.GetTransform(), puffs.Build("Clouds"),
                  kit::Colour("Cloud", {0.97f, 0.98f, 1.0f, 1.0f}, engine::ShadingKind::Unlit));
}

void BuildPier(engine::Scene& scene, Environment& out) {
    engine::Node& pier = scene.CreateNode("Pier");
    const float deck = L::kDeckHeight;
    kit::MeshBatch wood;
    kit::MeshBatch posts;
    for (int i = 0; i < 14; ++i) {
        // One plank per unit, each 0.92 deep, leaves gaps of 0.08. The planks are centred half
        // their thickness below the deck height, so people stand at `deck`; the roll cycles
        // through -0.6, 0 and 0.6 degrees to look uneven.
        const float z = 0.2f - static_cast<float>(i) * 1.0f;
        wood.Add(MeshBuilder::Box({2.6f, 0.1f, 0.92f}), {0.0f, deck - 0.05f, z},
                 {0.0f, 0.0f, (i % 3 - 1) * 0.6f});
    }
    for (const float z : {0.3f, -3.5f, -7.5f, -11.5f}) {
        for (const float x : {-1.2f, 1.2f}) {
            // Centred at half its length under the deck, so the top ends level with the planks.
            posts.Add(MeshBuilder::Cylinder(0.14f, 4.6f, 8), {x, deck - 2.3f, z});
        }
    }
    // The railing's posts: the hanging ropes run between them.
    const float railTop = deck + 0.85f;
    std::vector<float> railZ = {-1.6f, -5.0f, -8.4f, -11.8f};
    for (const float z : railZ) {
        for (const float x : {-1.2f, 1.2f}) {
            // Reaches from just under the deck surface to about 0.9 above it, so the ropes at 0.85
            // meet the post slightly below its top.
            posts.Add(MeshBuilder::Cylinder(0.06f, 0.95f, 8), {x, deck + 0.42f, z});
        }
    }
    kit::MeshNode(scene, "Pier deck", &pier.GetTransform(), wood.Build("Pier deck"),
                  kit::Colour("Deck wood", kit::Hex("#a0774f")));
    kit::MeshNode(scene, "Pier posts", &pier.GetTransform(), posts.Build("Pier posts"),
                  kit::Colour("Post wood", kit::Hex("#6b4a31")));

    auto ropeLook = kit::Colour("Rope", kit::Hex("#d9c49a"), engine::ShadingKind::Unlit);
    // Each rope joins post i to post i + 1, so four posts give three ropes a side. Adding to i
    // instead of subtracting from the unsigned size also keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < railZ.size(); ++i) {
        for (const float x : {-1.2f, 1.2f}) {
            const std::string name = "Pier rope " + std::to_string(i) + (x < 0.0f ? "L" : "R");
            engine::Node& start =
                kit::Child(scene, name + " start", &pier.GetTransform(), {x, railTop, railZ[i]});
            engine::Node& end =
                kit::Child(scene, name + " end", &pier.GetTransform(), {x, railTop, railZ[i + 1]});
            engine::Node& rope = scene.CreateNode(name, &pier.GetTransform());
            auto& line = rope.AddComponent<engine::LineRenderer>();
            line.SetMaterial(ropeLook);
            line.SetColor(engine::Color::White());
            const float span = std::abs(railZ[i + 1] - railZ[i]);
            const float spacing = 0.2f;
            // The cast drops any fraction: a span of 3.4 at 0.2 spacing is about 17 steps. The 3
            // added make the rope longer than its gap, so it can hang in a curve instead of
            // running taut.
            out.ropes.push_back({&rope, &start.GetTransform(), &end.GetTransform(),
                                 static_cast<int>(span / spacing) + 3, spacing});
        }
    }

    // The shore behind the pier, and far hills on the horizon.
    kit::MeshNode(scene, "Shore", nullptr, MeshBuilder::Box({80.0f, 2.0f, 30.0f}),
                  kit::Colour("Sand", kit::Hex("#d8c38f")), {0.0f, 0.4f, -27.0f});
    kit::MeshBatch hills;
    for (int i = 0; i < 5; ++i) {
        const float f = static_cast<float>(i);
        // Unit spheres stretched into flat mounds and sunk 2 below zero, so just the caps show.
        // The sines vary their tops between about 3.5 and 10.9.
        hills.Add(MeshBuilder::Sphere(1.0f, 12, 6),
                  {-70.0f + 35.0f * f, -2.0f, 150.0f + 10.0f * std::sin(f)}, Vec3(0.0f),
                  Vec3(22.0f + 6.0f * std::cos(f), 9.0f + 4.0f * std::sin(f * 1.3f), 14.0f));
    }
    kit::MeshNode(scene, "Hills", nullptr, hills.Build("Hills"),
                  kit::Colour("Hill green", kit::Hex("#6f9b63")));
}

}  // namespace

// The sky helper takes no `out`, as nothing it makes is handed back. No helper reads what another
// has built, so their order is free.
Environment BuildEnvironment(engine::Scene& scene) {
    Environment out;
    BuildSky(scene);
    BuildSea(scene, out);
    BuildClouds(scene, out);
    BuildPier(scene, out);
    return out;
}

}  // namespace content::areas
