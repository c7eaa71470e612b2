/*
 * Builds the shop as one node tree that starts switched off: a camera, the room, the counter with
 * its turning platform, and two customers. BuildShop places everything in coordinates local to the
 * shop's root, so moving that root moves the whole shop. Each customer is a node to be walked
 * about, with an animated figure inside it that carries the interchangeable sweaters, heads and
 * eyes. The returned Shop gathers the nodes and transforms that are switched, turned or used as
 * anchors later.
 */
#include <memory>
#include <string>

#include "content/LookMesh.h"
#include "content/scene/Areas.h"
#include "content/scene/Layout.h"
#include "content/scene/SceneKit.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

// Stand-in look of the shop: the counter with its spinning platform, and two customers
// who can change their head, eyes and sweater.
namespace content::areas {
namespace {

using engine::MeshBuilder;
using engine::Vec3;
namespace L = content::layout;

// Both clips key the rotation and the position of "Figure", so neither state depends on a pose the
// other left behind. Each clip ends on the key it starts with, which closes its loop without a
// jump.
engine::AnimatorControllerPtr CustomerController() {
    // Both idles move the figure inside the customer's node, so the node itself stays
    // where the trading stage walks it.
    auto sway = std::make_shared<engine::AnimationClip>("Idle1", 2.4f, true);
    sway->AddRotationTrack("Figure", {{0.0f, engine::EulerToQuat({0.0f, 0.0f, -2.5f})},
                                      {1.2f, engine::EulerToQuat({0.0f, 0.0f, 2.5f})},
                                      {2.4f, engine::EulerToQuat({0.0f, 0.0f, -2.5f})}});
    // Constant zero on purpose: it brings the figure back down if Idle2 was stopped partway
    // through its 0.04 rise.
    sway->AddPositionTrack("Figure", {{0.0f, Vec3(0.0f)}, {2.4f, Vec3(0.0f)}});
    auto bob = std::make_shared<engine::AnimationClip>("Idle2", 1.6f, true);
    bob->AddPositionTrack(
        "Figure", {{0.0f, Vec3(0.0f)}, {0.8f, Vec3(0.0f, 0.04f, 0.0f)}, {1.6f, Vec3(0.0f)}});
    bob->AddRotationTrack("Figure", {{0.0f, engine::EulerToQuat({0.0f, -6.0f, 0.0f})},
                                     {0.8f, engine::EulerToQuat({0.0f, 6.0f, 0.0f})},
                                     {1.6f, engine::EulerToQuat({0.0f, -6.0f, 0.0f})}});
    auto controller = std::make_shared<engine::AnimatorController>("Customer");
    controller->AddState("Idle1", sway);
    controller->AddState("Idle2", bob);
    return controller;
}

// Stacks the figure from the ground up: legs from 0 to 0.8, sweater from 0.8 to 1.42, head from
// 1.42 to 1.82. Changing one height means shifting the parts above it. The half turn points the
// face, modelled on +Z, at the camera on the -Z side.
ShopCustomer MakeCustomer(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                          Vec3 position) {
    ShopCustomer out;
    engine::Node& node = kit::Child(scene, name, &parent, position, {0.0f, 180.0f, 0.0f});
    out.node = &node;
    // The idle clips find this node by the name "Figure". All visible parts hang under it, so they
    // sway as one.
    engine::Node& figure = scene.CreateNode("Figure", &node.GetTransform());
    engine::Transform& f = figure.GetTransform();
    kit::MeshNode(scene, name + " legs", &f, MeshBuilder::Box({0.34f, 0.8f, 0.24f}),
                  kit::Colour("Customer trousers", kit::Hex("#3d3a4a")), {0.0f, 0.4f, 0.0f});

    const char* sweaterColours[] = {"#d9534f", "#4f8fd9", "#5cb85c", "#9b59b6"};
    // The four sweaters occupy the same place and all stay active here; the list lets one be
    // picked and the others hidden. The index also chooses the colour, so the loop count must
    // match the array's length.
    for (int i = 0; i < 4; ++i) {
        kit::MeshBatch sweater;
        sweater.Add(MeshBuilder::Box({0.5f, 0.62f, 0.3f}), {0.0f, 1.11f, 0.0f});
        // The sleeves tilt by 6 degrees in opposite directions, which brings their tops in to the
        // shoulders and lets the lower ends stand away from the body.
        sweater.Add(MeshBuilder::Box({0.12f, 0.5f, 0.12f}), {-0.31f, 1.12f, 0.0f}, {0, 0, -6});
        sweater.Add(MeshBuilder::Box({0.12f, 0.5f, 0.12f}), {0.31f, 1.12f, 0.0f}, {0, 0, 6});
        // Sweaters 1 and 3 get a band. It is 0.02 wider and deeper than the body, so it stands out
        // by 0.01 on each side instead of lying in the same plane and flickering.
        if (i % 2 == 1) sweater.Add(MeshBuilder::Box({0.52f, 0.07f, 0.32f}), {0.0f, 1.18f, 0.0f});
        auto& look = kit::MeshNode(scene, name + " sweater " + std::to_string(i), &f,
                                   sweater.Build("Sweater"),
                                   kit::Colour("Sweater", kit::Hex(sweaterColours[i])));
        out.sweaters.push_back(&look.GetNode());
    }
    const char* skins[] = {"#f1c8a5", "#c58c62", "#8d5a3b"};
    const char* hairs[] = {"#4a2f1d", "#d9b44a", "#222222"};
    // A head is a node with skin and hair below it, so switching that one node changes both. Its
    // origin is the centre of the skull, and the hair offsets are measured from there.
    for (int i = 0; i < 3; ++i) {
        engine::Node& head =
            kit::Child(scene, name + " head " + std::to_string(i), &f, {0.0f, 1.62f, 0.0f});
        kit::MeshNode(scene, "Skin", &head.GetTransform(), MeshBuilder::Sphere(0.2f, 12, 8),
                      kit::Colour("Skin", kit::Hex(skins[i])));
        kit::MeshBatch hair;
        // Each index has its own shape, so the batch is not empty for any of the three: a cap of
        // hair, a hat made of a crown and a wider brim, or a flat block.
        if (i == 0) hair.Add(MeshBuilder::Sphere(0.21f, 12, 6), {0.0f, 0.07f, -0.03f});
        if (i == 1) hair.Add(MeshBuilder::Cylinder(0.22f, 0.1f, 12), {0.0f, 0.17f, 0.0f});
        if (i == 1) hair.Add(MeshBuilder::Cylinder(0.3f, 0.02f, 12), {0.0f, 0.12f, 0.0f});
        if (i == 2) hair.Add(MeshBuilder::Box({0.36f, 0.14f, 0.36f}), {0.0f, 0.16f, -0.02f});
        kit::MeshNode(scene, "Hair", &head.GetTransform(), hair.Build("Hair"),
                      kit::Colour("Hair", kit::Hex(hairs[i])));
        out.heads.push_back(&head);
    }
    // Eyes hang under the figure, not under a head, so any eye set goes with any head. That works
    // because all heads share one centre and radius.
    for (int i = 0; i < 3; ++i) {
        kit::MeshBatch eyes;
        for (const float x : {-0.075f, 0.075f}) {
            // At this x and y the skin's surface lies at about z 0.183 (radius 0.2, centre height
            // 1.62), so an eye of radius 0.028 centred at 0.18 shows as a small bulge. A larger
            // head would swallow it.
            if (i == 0) eyes.Add(MeshBuilder::Sphere(0.028f, 8, 5), {x, 1.65f, 0.18f});
            if (i == 1)
                eyes.Add(MeshBuilder::Torus(0.045f, 0.01f, 12, 4), {x, 1.65f, 0.19f}, {90, 0, 0});
            if (i == 1) eyes.Add(MeshBuilder::Sphere(0.02f, 8, 5), {x, 1.65f, 0.18f});
            if (i == 2) eyes.Add(BuildArcMesh(0.03f, 0.012f, 0.01f, 150.0f, 6), {x, 1.63f, 0.195f});
        }
        // The mouth is part of each eye set and is added once, outside the loop over the two
        // sides. Hiding a set hides its mouth too.
        eyes.Add(BuildArcMesh(0.06f, 0.016f, 0.02f, 110.0f, 8), {0.0f, 1.6f, 0.185f}, {0, 0, 180});
        auto& look = kit::MeshNode(scene, name + " eyes " + std::to_string(i), &f,
                                   eyes.Build("Eyes"), kit::Colour("Eyes", kit::Hex("#1f1b1a")));
        out.eyes.push_back(&look.GetNode());
    }
    // The controller and its clips are made anew for each customer, so the two do not share them.
    node.AddComponent<engine::Animator>().SetController(CustomerController());
    return out;
}

}  // namespace

// Returns the shop hidden; its content node has to be activated before the camera or the customers
// show.
Shop BuildShop(engine::Scene& scene) {
    Shop out;
    const Vec3 o = L::kShopOrigin;
    engine::Node& content = kit::Child(scene, "Shop", nullptr, o);
    content.SetActive(false);
    out.content = &content;
    engine::Transform& c = content.GetTransform();

    engine::Node& cameraNode = scene.CreateNode("Shop camera", &c);
    // From behind the counter: the customer's face just under the speech bubble, the find
    // on its platform below.
    const Vec3 eye{0.0f, 2.4f, -1.6f};
    // The aim point shares z 2.3 with Customer A, so move both together. The view tilts down by
    // about 16 degrees, which puts that customer's face about 5 degrees above the centre and the
    // find's spot about 9 degrees below it.
    cameraNode.GetTransform().SetLocalPositionAndRotation(
        eye, engine::LookRotation(Vec3(0.0f, 1.26f, 2.3f) - eye));
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClipPlanes(0.1f, 60.0f);
    camera.SetClearColor({0.86f, 0.8f, 0.7f, 1.0f});
    camera.SetDepth(1.0f);
    out.camera = &camera;

    kit::MeshNode(scene, "Shop floor", &c, MeshBuilder::Box({8.0f, 0.1f, 8.0f}),
                  kit::Colour("Shop floor", kit::Hex("#b98f62")), {0.0f, -0.05f, 1.5f});
    // A back wall and two side walls; the side behind the camera stays open.
    kit::MeshBatch walls;
    walls.Add(MeshBuilder::Box({8.0f, 3.4f, 0.1f}), {0.0f, 1.7f, 4.4f});
    walls.Add(MeshBuilder::Box({0.1f, 3.4f, 8.0f}), {-3.6f, 1.7f, 1.5f});
    walls.Add(MeshBuilder::Box({0.1f, 3.4f, 8.0f}), {3.6f, 1.7f, 1.5f});
    kit::MeshNode(scene, "Shop walls", &c, walls.Build("Shop walls"),
                  kit::Colour("Shop wall", kit::Hex("#7fb3a5")));
    kit::MeshBatch shelves;
    for (int row = 0; row < 3; ++row) {
        // Boards at 1.1, 1.65 and 2.2. The boxes run from x -1.1 to 1.1, and their undersides sink
        // 0.005 into the board so no gap shows.
        const float y = 1.1f + 0.55f * static_cast<float>(row);
        shelves.Add(MeshBuilder::Box({2.8f, 0.05f, 0.35f}), {0.0f, y, 4.2f});
        for (int k = 0; k < 6; ++k) {
            shelves.Add(MeshBuilder::Box({0.18f, 0.24f, 0.18f}),
                        {-1.1f + 0.44f * static_cast<float>(k), y + 0.14f, 4.18f},
                        {0.0f, 15.0f * static_cast<float>((k + row) % 3), 0.0f});
        }
    }
    kit::MeshNode(scene, "Shop shelves", &c, shelves.Build("Shop shelves"),
                  kit::Colour("Shelf wood", kit::Hex("#8a5a36")));
    kit::MeshBatch counter;
    counter.Add(MeshBuilder::Box({2.6f, 0.08f, 0.7f}), {0.0f, 0.98f, 0.55f});
    counter.Add(MeshBuilder::Box({2.5f, 0.94f, 0.6f}), {0.0f, 0.47f, 0.55f});
    kit::MeshNode(scene, "Counter", &c, counter.Build("Counter"),
                  kit::Colour("Counter", kit::Hex("#9c6b43")));

    // The disc, stripe, mount and spot are children of this node, so turning it turns the find as
    // well. The disc's underside is at 1.025, just clear of the counter's top at 1.02.
    engine::Node& platform = kit::Child(scene, "Platform", &c, {0.0f, 1.05f, 0.45f});
    kit::MeshNode(scene, "Platform disc", &platform.GetTransform(),
                  MeshBuilder::Cylinder(0.3f, 0.05f, 20),
                  kit::Colour("Platform", kit::Hex("#e8e2d4")));
    // Without the stripe a plain round disc would look the same at every angle. It is 0.002
    // thicker than the disc, so it shows by 0.001 above and below.
    kit::MeshNode(scene, "Platform stripe", &platform.GetTransform(),
                  MeshBuilder::Box({0.56f, 0.052f, 0.05f}),
                  kit::Colour("Platform stripe", kit::Hex("#c9463d")));
    // The rod is 0.37 long and centred at half of that, so it ends exactly at the spot below.
    // Change the three numbers together.
    kit::MeshNode(scene, "Platform mount", &platform.GetTransform(),
                  MeshBuilder::Cylinder(0.012f, 0.37f, 6),
                  kit::Colour("Turntable", kit::Hex("#5d6670")), {0.0f, 0.185f, 0.0f});
    engine::Node& spot =
        kit::Child(scene, "Platform spot", &platform.GetTransform(), {0.0f, 0.37f, 0.0f});
    out.platform = &platform.GetTransform();
    out.findSpot = &spot.GetTransform();

    out.customers[0] = MakeCustomer(scene, "Customer A", c, {0.0f, 0.0f, 2.3f});
    out.customers[1] = MakeCustomer(scene, "Customer B", c, {1.7f, 0.0f, 3.5f});
    return out;
}

}  // namespace content::areas
