#include "content/art/Workshop.h"

#include <array>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/Variation.h"
#include "content/art/WorkshopParts.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace content::art {
namespace workshop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

namespace {

constexpr float kBackWall = 1.5f;   // z of the back wall's face
constexpr float kRightWall = 2.6f;  // x of the right wall's face
constexpr float kTop = WorkshopArt::kBenchTop;

void Floor(PropMesh& m) {
    int i = 0;
    for (float z = -4.0f; z < kBackWall; z += 0.22f, ++i) {
        m.Box({-0.7f + Variation(i, 201, -0.3f, 0.3f), -0.03f, z + 0.11f}, {6.8f, 0.06f, 0.205f},
              Vary(pal::kFloor, i, 202, 0.1f));
    }
}

void Walls(PropMesh& m, PropMesh& shell) {
    // Plaster above a planked dado, on the back wall and the right wall.
    shell.Box({-0.7f, 2.05f, kBackWall + 0.05f}, {6.8f, 2.3f, 0.1f}, pal::kWallWarm);
    shell.Box({kRightWall + 0.05f, 2.05f, -1.25f}, {0.1f, 2.3f, 5.5f},
              pal::Shade(pal::kWallWarm, 0.97f));
    int i = 0;
    for (float x = -4.1f; x < kRightWall; x += 0.2f, ++i) {
        m.Box({x + 0.1f, 0.45f, kBackWall + 0.01f}, {0.19f, 0.9f, 0.04f},
              Vary(pal::kPlankDark, i, 203, 0.1f));
    }
    for (float z = -4.0f; z < kBackWall; z += 0.2f, ++i) {
        m.Box({kRightWall - 0.01f, 0.45f, z + 0.1f}, {0.04f, 0.9f, 0.19f},
              Vary(pal::kPlankDark, i, 203, 0.1f));
    }
    m.Box({-0.7f, 0.92f, kBackWall - 0.02f}, {6.8f, 0.05f, 0.06f}, pal::kWoodDark);
    m.Box({kRightWall - 0.03f, 0.92f, -1.25f}, {0.06f, 0.05f, 5.5f}, pal::kWoodDark);
    m.Box({-0.7f, 3.25f, kBackWall - 0.04f}, {6.8f, 0.12f, 0.1f}, pal::kWoodDark);
}

// The window left of the bench: morning sky in the panes, a sill with a potted plant.
void Window(PropMesh& frame, PropMesh& panes) {
    const Vec3 c{-1.75f, 2.0f, kBackWall - 0.03f};
    panes.Box(c, {1.1f, 1.0f, 0.02f}, pal::kWindowGlow);
    panes.Box(c + Vec3(0.0f, -0.3f, -0.001f), {1.1f, 0.4f, 0.02f}, {0.62f, 0.82f, 0.92f, 1.0f});
    for (const float x : {-0.57f, 0.0f, 0.57f})
        frame.Box(c + Vec3(x, 0.0f, -0.02f), {0.07f, 1.12f, 0.06f}, pal::kWhite);
    for (const float y : {-0.53f, 0.0f, 0.53f})
        frame.Box(c + Vec3(0.0f, y, -0.02f), {1.2f, 0.07f, 0.06f}, pal::kWhite);
    frame.Box(c + Vec3(0.0f, -0.58f, -0.08f), {1.3f, 0.05f, 0.18f}, pal::kWhite);
    const std::array<Vec2, 4> pot{Vec2(0.0f, 0.0f), Vec2(0.07f, 0.0f), Vec2(0.09f, 0.13f),
                                  Vec2(0.0f, 0.13f)};
    const Vec3 potAt = c + Vec3(0.32f, -0.555f, -0.1f);
    frame.Lathe(potAt, pot, 7, pal::kOrange);
    for (int leaf = 0; leaf < 5; ++leaf) {
        frame.Sphere(potAt + Vec3(0.03f * (leaf - 2), 0.2f + 0.03f * (leaf % 2), 0.0f), 0.06f, 5, 3,
                     Vary(pal::kGreen, leaf, 204, 0.15f), {0.7f, 1.3f, 0.5f},
                     {0.0f, 0.0f, 25.0f * (leaf - 2)});
    }
}

void Pegboard(PropMesh& m) {
    const Vec3 c{0.35f, 1.85f, kBackWall - 0.02f};
    const Vec2 size{2.3f, 1.15f};
    m.Box(c, {size.x, size.y, 0.03f}, pal::kPegboard);
    m.Box(c + Vec3(0.0f, 0.0f, 0.01f), {size.x + 0.08f, size.y + 0.08f, 0.02f}, pal::kWoodDark);
    for (int ix = 0; ix < 15; ++ix) {
        for (int iy = 0; iy < 7; ++iy) {
            m.Box(c + Vec3(-1.05f + 0.15f * ix, -0.5f + 0.16f * iy, -0.016f),
                  {0.018f, 0.018f, 0.004f}, pal::Shade(pal::kPegboard, 0.6f));
        }
    }
    const float z = kBackWall - 0.06f;
    // Hammer.
    m.Box({-0.55f, 1.75f, z}, {0.035f, 0.42f, 0.03f}, pal::kPlankLight, {0.0f, 0.0f, 8.0f});
    m.Box({-0.52f, 1.97f, z}, {0.18f, 0.06f, 0.05f}, pal::kIron, {0.0f, 0.0f, 8.0f});
    // Spanners, large to small.
    for (int i = 0; i < 3; ++i) {
        const float x = -0.25f + 0.11f * i;
        const float h = 0.34f - 0.06f * i;
        m.Box({x, 1.8f, z}, {0.03f, h, 0.015f}, pal::kSteel);
        m.Torus({x, 1.8f + h * 0.5f + 0.02f, z}, 0.03f, 0.01f, 8, 4, pal::kSteel,
                {90.0f, 0.0f, 0.0f});
    }
    // A spirit level and a try square.
    m.Box({0.38f, 1.58f, z}, {0.62f, 0.07f, 0.04f}, pal::kYellow);
    m.Box({0.38f, 1.58f, z - 0.022f}, {0.1f, 0.035f, 0.01f}, pal::kUiGreen);
    for (const float x : {0.12f, 0.64f})
        m.Box({x, 1.58f, z - 0.021f}, {0.03f, 0.05f, 0.01f}, pal::kCharcoal);
    m.Box({0.6f, 1.86f, z}, {0.03f, 0.3f, 0.015f}, pal::kSteel);
    m.Box({0.52f, 1.72f, z}, {0.2f, 0.04f, 0.03f}, pal::kWoodDark);
    // Screwdrivers.
    const Color handles[] = {pal::kYellow, pal::kBlue, pal::kRed, pal::kGreen};
    for (int i = 0; i < 4; ++i) {
        const float x = 0.85f + 0.08f * i;
        m.Cylinder({x, 2.06f, z}, 0.018f, 0.11f, 6, handles[i]);
        m.Cylinder({x, 1.94f, z}, 0.006f, 0.14f, 4, pal::kSteel);
    }
    // Pliers (steel jaws, red grips), a tape measure and a coil of wire.
    for (const float side : {-1.0f, 1.0f}) {
        m.Box({0.13f + 0.025f * side, 2.05f, z}, {0.026f, 0.16f, 0.02f}, pal::kRed,
              {0.0f, 0.0f, 10.0f * side});
        m.Box({0.13f - 0.004f * side, 2.19f, z}, {0.022f, 0.1f, 0.02f}, pal::kSteel,
              {0.0f, 0.0f, -6.0f * side});
    }
    m.Cylinder({0.13f, 2.14f, z - 0.012f}, 0.016f, 0.01f, 6, pal::kIron, {90.0f, 0.0f, 0.0f});
    m.Cylinder({1.3f, 1.65f, z}, 0.07f, 0.045f, 10, pal::kYellow, {90.0f, 0.0f, 0.0f});
    m.Torus({-0.85f, 2.12f, z}, 0.12f, 0.018f, 12, 4, pal::kCopper, {90.0f, 0.0f, 0.0f});
    m.Torus({-0.85f, 2.12f, z - 0.01f}, 0.1f, 0.018f, 12, 4, pal::kCopper, {90.0f, 0.0f, 0.0f});
}

void Shelves(PropMesh& m) {
    // A shelf of jars and tins on the right, and a cabinet on the right wall.
    const float y = 2.55f;
    m.Box({1.75f, y, kBackWall - 0.13f}, {1.3f, 0.04f, 0.26f}, pal::kPlank);
    for (const float x : {1.25f, 2.25f})
        m.Box({x, y - 0.09f, kBackWall - 0.06f}, {0.04f, 0.16f, 0.12f}, pal::kWoodDark);
    const Color jars[] = {pal::kTeal, pal::kYellow, pal::kRed, pal::kCream, pal::kBlue};
    for (int i = 0; i < 5; ++i) {
        const float h = Variation(i, 205, 0.14f, 0.24f);
        const float r = Variation(i, 206, 0.05f, 0.08f);
        m.Cylinder({1.2f + 0.24f * i, y + 0.02f + h * 0.5f, kBackWall - 0.14f}, r, h, 8, jars[i]);
        m.Cylinder({1.2f + 0.24f * i, y + 0.03f + h, kBackWall - 0.14f}, r * 0.9f, 0.03f, 8,
                   pal::kIron);
    }
    m.Box({kRightWall - 0.22f, 1.55f, -0.8f}, {0.4f, 0.9f, 0.9f}, pal::kTeal);
    m.Box({kRightWall - 0.43f, 1.55f, -0.8f}, {0.02f, 0.84f, 0.01f}, pal::Shade(pal::kTeal, 0.7f));
    m.Box({kRightWall - 0.44f, 1.58f, -0.74f}, {0.03f, 0.1f, 0.03f}, pal::kBrass);
    m.Box({kRightWall - 0.44f, 1.58f, -0.86f}, {0.03f, 0.1f, 0.03f}, pal::kBrass);
    // A poster of a fish on the right wall.
    m.Box({kRightWall - 0.02f, 2.4f, 0.2f}, {0.02f, 0.6f, 0.45f}, pal::kCream);
    m.Sphere({kRightWall - 0.03f, 2.42f, 0.18f}, 0.12f, 6, 4, pal::kBlue, {0.1f, 0.8f, 1.5f});
    m.Wedge({kRightWall - 0.03f, 2.42f, 0.4f}, {0.01f, 0.1f, 0.14f}, pal::kBlue,
            {90.0f, 90.0f, 0.0f});
}

void Bench(PropMesh& m) {
    const float depth = 1.3f;
    const float z = 0.2f;
    m.Box({0.0f, kTop - 0.04f, z}, {3.4f, 0.08f, depth}, pal::kPlankLight);
    for (int i = 0; i < 7; ++i) {
        m.Box({0.0f, kTop - 0.001f, z - depth * 0.5f + 0.09f + 0.185f * i}, {3.4f, 0.002f, 0.005f},
              pal::Shade(pal::kPlankLight, 0.85f));
    }
    m.Box({0.0f, kTop - 0.14f, z - depth * 0.5f + 0.03f}, {3.3f, 0.12f, 0.05f}, pal::kPlankDark);
    for (const float x : {-1.6f, 1.6f}) {
        for (const float dz : {-0.55f, 0.55f}) {
            m.Box({x, (kTop - 0.08f) * 0.5f, z + dz}, {0.1f, kTop - 0.08f, 0.1f}, pal::kPlankDark);
        }
    }
    m.Box({0.0f, 0.2f, z}, {3.3f, 0.04f, depth - 0.1f}, pal::kPlank);
    // On the lower shelf: a toolbox and a bucket of rags.
    m.Box({-0.9f, 0.36f, z}, {0.55f, 0.28f, 0.3f}, pal::kRed);
    m.Box({-0.9f, 0.53f, z}, {0.2f, 0.05f, 0.04f}, pal::kCharcoal);
    const std::array<Vec2, 4> pail{Vec2(0.0f, 0.0f), Vec2(0.14f, 0.0f), Vec2(0.18f, 0.28f),
                                   Vec2(0.0f, 0.28f)};
    m.Lathe({0.8f, 0.22f, z}, pail, 8, pal::kSteel);
    m.Sphere({0.8f, 0.52f, z}, 0.14f, 6, 3, pal::kCream, {1.0f, 0.5f, 1.0f});
    // A vice at the left end, and small things at the sides of the top.
    m.Box({-1.45f, kTop + 0.08f, z - 0.4f}, {0.2f, 0.16f, 0.22f}, pal::kNavy);
    m.Box({-1.45f, kTop + 0.2f, z - 0.42f}, {0.24f, 0.08f, 0.08f}, pal::kNavy);
    m.Cylinder({-1.45f, kTop + 0.2f, z - 0.6f}, 0.015f, 0.32f, 5, pal::kSteel, {90.0f, 0.0f, 0.0f});
    m.Cylinder({-1.05f, kTop + 0.07f, z + 0.35f}, 0.06f, 0.14f, 8, pal::kGlass);
    m.Cylinder({-1.05f, kTop + 0.15f, z + 0.35f}, 0.062f, 0.025f, 8, pal::kRed);
    const std::array<Vec2, 5> oiler{Vec2(0.0f, 0.0f), Vec2(0.07f, 0.0f), Vec2(0.07f, 0.07f),
                                    Vec2(0.015f, 0.16f), Vec2(0.0f, 0.16f)};
    m.Lathe({1.15f, kTop, z + 0.4f}, oiler, 8, pal::kGreen);
    m.Box({1.3f, kTop + 0.01f, z - 0.2f}, {0.25f, 0.02f, 0.16f}, pal::kOrange, {0.0f, 18.0f, 0.0f});
    m.Box({1.05f, kTop + 0.025f, z - 0.35f}, {0.04f, 0.05f, 0.22f}, pal::kPlank,
          {0.0f, -30.0f, 0.0f});
    m.Box({1.05f, kTop + 0.04f, z - 0.24f}, {0.05f, 0.03f, 0.05f}, pal::kCharcoal,
          {0.0f, -30.0f, 0.0f});
}

// The lamps hang from the ceiling out of view; they cast no shadow (their light would
// hide it), so they are a mesh of their own.
void Lamp(PropMesh& body, PropMesh& bulbs) {
    for (const float x : {-0.45f, 0.75f}) {
        const Vec3 c{x, 2.45f, 0.25f};
        body.Cylinder(c + Vec3(0.0f, 0.45f, 0.0f), 0.008f, 0.9f, 4, pal::kCharcoal);
        body.Cone(c, 0.2f, 0.16f, 10, pal::kGreen);
        body.Cylinder(c + Vec3(0.0f, 0.09f, 0.0f), 0.03f, 0.05f, 6, pal::kBrass);
        bulbs.Sphere(c + Vec3(0.0f, -0.08f, 0.0f), 0.06f, 8, 5, pal::kLampGlow);
        bulbs.Cylinder(c + Vec3(0.0f, -0.079f, 0.0f), 0.19f, 0.002f, 10,
                       pal::WithAlpha(pal::kLampGlow, 1.0f));
    }
}

}  // namespace

void BuildRoom(ArtKit& kit, engine::Node& root) {
    PropMesh room;
    PropMesh lamps;
    PropMesh glowing;
    // Nearest first: the renderer draws one mesh's triangles in order, and what is drawn
    // first hides what lies behind it from the (costly) shading.
    Lamp(lamps, glowing);
    Bench(room);
    Shelves(room);
    Pegboard(room);
    Window(room, glowing);
    // The floor and the plaster take shadows but cast none anyone sees (the sun comes in
    // from the open side): out of the shadow map, which they would fill.
    PropMesh shell;
    Walls(room, shell);
    Floor(shell);
    kit.Mesh("Room", &root.GetTransform(), room.Build("Workshop Room"), kit.paint);
    kit.Mesh("Room Shell", &root.GetTransform(), shell.Build("Workshop Shell"), kit.paint)
        .SetCastsShadows(false);
    kit.Mesh("Lamps", &root.GetTransform(), lamps.Build("Workshop Lamps"), kit.paint)
        .SetCastsShadows(false);
    kit.Mesh("Room Lights", &root.GetTransform(), glowing.Build("Workshop Lights"), kit.glow)
        .SetCastsShadows(false);
}

engine::Node& AreaRoot(ArtKit& kit, engine::Node& root, const char* name, Vec3 eye, Vec3 target,
                       float fieldOfView, WorkshopArt::Area& art) {
    engine::Node& area = kit.Node(name, &root.GetTransform());
    engine::Node& cameraNode = kit.Node("Camera", &area.GetTransform(), eye,
                                        engine::QuatToEuler(engine::LookRotation(target - eye)));
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    // The room is 4 m deep and 7 m wide: nothing lies beyond 8 m, and the sun's shadow
    // map, fitted to what the camera sees, covers the room alone (texels of a centimetre).
    camera.SetClipPlanes(0.1f, 8.0f);
    camera.SetDepth(WorkshopArt::kCameraDepth);
    art.sceneParent = area;
    art.camera = camera;
    return area;
}

}  // namespace workshop

WorkshopArt BuildWorkshop(ArtKit& kit, engine::Vec3 origin, engine::Transform& canvas,
                          float perfectProgress) {
    WorkshopArt art;
    engine::Node& root = kit.Node("Workshop", nullptr, origin);
    art.root = root;
    workshop::BuildRoom(kit, root);
    engine::Node& spot = kit.Node("Bench Spot", &root.GetTransform(), workshop::kBenchSpot);
    art.benchSpot = spot.GetTransform().Position();
    workshop::BuildChiselArea(kit, root, spot, art.chisel);
    workshop::BuildScrapeArea(kit, root, spot, art.scrape);
    workshop::BuildWashArea(kit, root, spot, art.wash);
    workshop::BuildBathArea(kit, root, spot, canvas, perfectProgress, art.bath);
    for (WorkshopArt::Area* area :
         {static_cast<WorkshopArt::Area*>(&art.chisel),
          static_cast<WorkshopArt::Area*>(&art.scrape), static_cast<WorkshopArt::Area*>(&art.wash),
          static_cast<WorkshopArt::Area*>(&art.bath)}) {
        area->sceneParent->SetActive(false);
    }
    return art;
}

}  // namespace content::art
