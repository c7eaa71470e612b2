/*
 * Builds the shop stage: a counter with a turntable, a room with customers, a camera, and the
 * trade interface on the shared canvas. The static helpers fill PropMesh collections in the shop's
 * local space, and BuildShop turns those into nodes grouped by material and shadow setting. The
 * handles that later code needs, such as the turntable, customers, buttons and price text, are
 * collected in the returned ShopArt. The scene root and the trade panel hang under different
 * parents and both end up inactive, so each has to be activated to show the whole stage.
 */
#include "content/art/Shop.h"

#include <array>
#include <cmath>
#include <string>

#include "content/art/ArtKit.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/Variation.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
namespace pal = palette;

// Depths along z start at the camera, at -1.6, and grow through the counter and the customers to
// the back wall, so a smaller z is nearer the viewer. This is why details on a front face are
// offset by small negative amounts.
constexpr float kCounterTop = 1.0f;
constexpr float kCounterFront = 0.55f;  // z of the counter's front face
constexpr float kCounterBack = 1.25f;
constexpr float kBackWall = 3.4f;
// The turntable's foot stands here, on the counter's top surface and midway between its front and
// back.
constexpr Vec3 kPlatform{0.0f, kCounterTop, 0.9f};

void Counter(PropMesh& m) {
    const float mid = (kCounterFront + kCounterBack) * 0.5f;
    const float depth = kCounterBack - kCounterFront;
    // The slab is 0.06 thick and centred 0.03 below kCounterTop, so its upper face lies exactly at
    // that height and things can be stood on it without an offset.
    m.Box({0.0f, kCounterTop - 0.03f, mid}, {2.9f, 0.06f, depth + 0.1f}, pal::kWoodDark);
    m.Box({0.0f, (kCounterTop - 0.06f) * 0.5f, mid}, {2.7f, kCounterTop - 0.06f, depth - 0.05f},
          pal::kPlank);
    for (int i = 0; i < 5; ++i) {
        // Five panels centred from -1.08 to 1.08. At 0.42 wide on a 0.54 pitch they leave gaps of
        // 0.12, and the outer edges at 1.29 stay within the body's half width of 1.35.
        const float x = -1.08f + 0.54f * i;
        m.Box({x, 0.5f, kCounterFront - 0.01f}, {0.42f, 0.62f, 0.03f}, pal::kPlankLight);
        // The inset's front lies 5 mm nearer the viewer than the panel's, which keeps the two
        // faces from sharing a plane and flickering.
        m.Box({x, 0.5f, kCounterFront - 0.025f}, {0.34f, 0.54f, 0.01f},
              pal::Shade(pal::kPlankLight, 0.92f));
    }
    m.Box({0.0f, 0.06f, kCounterFront - 0.01f}, {2.72f, 0.12f, 0.04f}, pal::kWoodDark);
    // A till on the left, a bell and a jar of sweets on the right.
    m.Box({-1.05f, kCounterTop + 0.14f, 0.95f}, {0.44f, 0.28f, 0.34f}, pal::kBrass,
          {-8.0f, 12.0f, 0.0f});
    m.Box({-1.05f, kCounterTop + 0.3f, 1.02f}, {0.3f, 0.1f, 0.06f}, pal::kCharcoal,
          {0.0f, 12.0f, 0.0f});
    for (int k = 0; k < 6; ++k) {
        // Three keys across and two rows deep, with integer division picking the row: k = 4 is
        // column 1, row 1, at x = -1.08 and z = 0.90. The 12 degree turn matches the till's.
        m.Box({-1.15f + 0.07f * (k % 3), kCounterTop + 0.25f, 0.84f + 0.06f * (k / 3)},
              {0.05f, 0.02f, 0.04f}, pal::kCream, {-20.0f, 12.0f, 0.0f});
    }
    // Each point is a radius and a height. The profile starts and ends at radius 0, which closes
    // the bell at the bottom and the top.
    const std::array<Vec2, 5> bell{Vec2(0.0f, 0.0f), Vec2(0.09f, 0.0f), Vec2(0.08f, 0.02f),
                                   Vec2(0.02f, 0.08f), Vec2(0.0f, 0.09f)};
    m.Lathe({0.95f, kCounterTop, 0.75f}, bell, 10, pal::kBrass);
    m.Cylinder({1.18f, kCounterTop + 0.11f, 1.0f}, 0.09f, 0.22f, 10, pal::kGlass);
    // The lid spans 0.215 to 0.245 above the counter, overlapping the 0.22 tall jar by 5 mm so no
    // gap shows.
    m.Cylinder({1.18f, kCounterTop + 0.23f, 1.0f}, 0.095f, 0.03f, 10, pal::kRed);
    for (int k = 0; k < 7; ++k) {
        // Layers of three, with the seventh sweet alone on top. The centres lie at most 0.05 from
        // the jar's axis, so with a radius of 0.028 the sweets reach 0.078 and stay inside the
        // glass at 0.09.
        m.Sphere({1.14f + 0.025f * (k % 3), kCounterTop + 0.05f + 0.04f * (k / 3),
                  0.97f + 0.02f * (k % 2)},
                 0.028f, 5, 3, k % 2 == 0 ? pal::kPink : pal::kYellow);
    }
}

// The floor and the back wall (`shell`) take shadows but cast none anyone sees: the sun
// comes in from the camera's side.
void Room(PropMesh& m, PropMesh& shell) {
    int i = 0;
    // Planks are 0.29 deep on a 0.3 pitch, leaving a 1 cm seam. The last of the 22 starts near z =
    // 3.3 and runs on under the wall, so the floor shows no gap there.
    for (float z = -3.0f; z < kBackWall; z += 0.3f, ++i) {
        shell.Box({0.0f, -0.03f, z + 0.15f}, {9.0f, 0.06f, 0.29f},
                  Vary(pal::kFloor, i, 301, 0.08f));
    }
    // Centred half its thickness behind kBackWall, so the visible face lies exactly at that depth.
    shell.Box({0.0f, 1.9f, kBackWall + 0.05f}, {9.0f, 3.8f, 0.1f}, pal::kWallShop);
    m.Box({0.0f, 0.5f, kBackWall - 0.01f}, {9.0f, 1.0f, 0.04f}, pal::Shade(pal::kWallShop, 0.8f));
    m.Box({0.0f, 1.02f, kBackWall - 0.04f}, {9.0f, 0.05f, 0.06f}, pal::kWoodDark);
    // Shelves of curios behind the customers.
    const Color curios[] = {pal::kTeal, pal::kOrange, pal::kCream,
                            pal::kBlue, pal::kRed,    pal::kBrass};
    for (int row = 0; row < 3; ++row) {
        const float y = 1.45f + 0.5f * row;
        m.Box({0.0f, y, kBackWall - 0.16f}, {4.6f, 0.04f, 0.3f}, pal::kPlankDark);
        for (int k = 0; k < 9; ++k) {
            // One running number picks both colour and shape, and the pairing repeats only after
            // 12 curios. For row 1, k = 4 it is 13: colour 1 (orange) and shape 1 (a box), at x =
            // -0.05 before the random shift.
            const int n = row * 9 + k;
            const float x = -2.05f + 0.5f * k + Variation(n, 302, -0.08f, 0.08f);
            const Color c = curios[n % 6];
            const float h = Variation(n, 303, 0.14f, 0.3f);
            switch (n % 4) {
                case 0: {
                    // Heights follow h while the radii stay fixed, so a taller vase is also a
                    // slimmer one.
                    const std::array<Vec2, 6> vase{Vec2(0.0f, 0.0f),     Vec2(0.07f, 0.0f),
                                                   Vec2(0.1f, h * 0.4f), Vec2(0.05f, h * 0.8f),
                                                   Vec2(0.06f, h),       Vec2(0.0f, h)};
                    m.Lathe({x, y + 0.02f, kBackWall - 0.16f}, vase, 8, c);
                    break;
                }
                case 1:
                    // The shelf is 0.04 thick, so its top is at y + 0.02. Each shape is raised
                    // from there by half its own height to stand on the board; here the height is
                    // 0.6 h and the lift 0.3 h.
                    m.Box({x, y + 0.02f + h * 0.3f, kBackWall - 0.18f}, {0.16f, h * 0.6f, 0.12f}, c,
                          {0.0f, Variation(n, 304, -20.0f, 20.0f), 0.0f});
                    break;
                case 2:
                    m.Sphere({x, y + 0.1f, kBackWall - 0.16f}, 0.08f, 7, 5, c);
                    break;
                default:
                    m.Cylinder({x, y + 0.02f + h * 0.35f, kBackWall - 0.16f}, 0.05f, h * 0.7f, 8,
                               c);
                    break;
            }
        }
    }
    // A ship's wheel on the wall and a round window onto the sea.
    const Vec3 wheel{-2.9f, 2.3f, kBackWall - 0.06f};
    // Quarter turns about x bring the axis of the rim and the hub from y to z, so the wheel faces
    // the room.
    m.Torus(wheel, 0.34f, 0.04f, 14, 5, pal::kPlankDark, {90.0f, 0.0f, 0.0f});
    m.Cylinder(wheel, 0.08f, 0.06f, 8, pal::kBrass, {90.0f, 0.0f, 0.0f});
    for (int k = 0; k < 8; ++k) {
        const float a = glm::radians(45.0f * k);
        // Spokes run to 0.46, past the rim's outer edge at 0.38, and the last 0.08 forms the
        // handles.
        m.Rod(wheel, wheel + Vec3(0.46f * std::cos(a), 0.46f * std::sin(a), 0.0f), 0.02f, 4,
              pal::kPlankDark);
    }
    m.Torus({2.9f, 2.3f, kBackWall - 0.04f}, 0.42f, 0.06f, 16, 5, pal::kBrass, {90.0f, 0.0f, 0.0f});
}

// The circular window's view: sky over sea.
void Porthole(PropMesh& m) {
    // Shares its x and y with the brass ring that Room adds, so move both together. The ring
    // covers radii from 0.36 to 0.48, which hides the edge of the 0.4 disc and the square corners
    // of the strips.
    const Vec3 c{2.9f, 2.3f, kBackWall - 0.01f};
    m.Cylinder(c + Vec3(0.0f, 0.0f, 0.0f), 0.4f, 0.01f, 16, pal::kWindowGlow, {90.0f, 0.0f, 0.0f});
    // Each layer sits a little nearer the viewer than the one before, so the sea covers the sky
    // and the haze covers the sea. The sea ends at 0.07 below the centre, just where the haze
    // strip begins.
    m.Box(c + Vec3(0.0f, -0.2f, -0.006f), {0.56f, 0.26f, 0.005f}, {0.35f, 0.62f, 0.8f, 1.0f});
    m.Box(c + Vec3(0.0f, -0.05f, -0.008f), {0.7f, 0.04f, 0.005f}, pal::kFog);
}

void Sign(PropMesh& m) {
    const Vec3 c{0.0f, 3.15f, kBackWall - 0.05f};
    m.Box(c, {2.0f, 0.42f, 0.05f}, pal::kNavy);
    m.Box(c + Vec3(0.0f, 0.0f, -0.01f), {1.9f, 0.34f, 0.04f}, pal::Shade(pal::kNavy, 1.3f));
    // Two gold fish swimming towards an anchor.
    for (const float side : {-1.0f, 1.0f}) {
        // The side factor mirrors the fish about the sign's centre. The tail is further out, at
        // 0.82, and the eye further in, at 0.47, so both face the anchor.
        m.Sphere(c + Vec3(0.55f * side, 0.0f, -0.04f), 0.1f, 6, 4, pal::kYellow,
                 {1.7f, 0.9f, 0.4f});
        m.Wedge(c + Vec3(0.82f * side, 0.0f, -0.04f), {0.02f, 0.12f, 0.16f}, pal::kYellow,
                {90.0f, side < 0.0f ? 90.0f : -90.0f, 0.0f});
        m.Box(c + Vec3(0.47f * side, 0.03f, -0.075f), {0.025f, 0.025f, 0.01f}, pal::kCharcoal);
    }
    m.Box(c + Vec3(0.0f, 0.02f, -0.04f), {0.035f, 0.22f, 0.02f}, pal::kCream);
    m.Box(c + Vec3(0.0f, 0.08f, -0.04f), {0.14f, 0.03f, 0.02f}, pal::kCream);
    // An arc from 200 to 340 degrees is the lower part of a circle, which gives the anchor its
    // curved arms.
    m.Arc(c + Vec3(0.0f, -0.03f, -0.04f), 0.09f, 200.0f, 340.0f, 4, 0.03f, 0.02f, pal::kCream);
    m.Torus(c + Vec3(0.0f, 0.15f, -0.04f), 0.03f, 0.01f, 8, 4, pal::kCream, {90.0f, 0.0f, 0.0f});
}

// The bubble: a rounded panel with a tail pointing down at the counter, the words at the
// top, and the answer buttons along the bottom.
SpeechBubbleArt Bubble(ArtKit& kit, engine::Transform& parent) {
    engine::Scene& scene = kit.scene;
    SpeechBubbleArt art;
    engine::Node& bubble = ui::Rect(scene, "Speech Bubble", parent, {0.5f, 1.0f}, {0.5f, 1.0f},
                                    {0.5f, 0.0f}, {-40.0f, -640.0f}, {900.0f, 420.0f});
    art.root = bubble;
    ui::Panel(kit, ui::Fill(scene, "Shadow", bubble.GetTransform()), {0.0f, 0.0f, 0.0f, 0.25f});
    // Made before the paper so that the paper is drawn over the tail's upper edge and hides the
    // join.
    engine::Node& tail = ui::Rect(scene, "Tail", bubble.GetTransform(), {0.5f, 0.0f}, {0.5f, 0.0f},
                                  {0.5f, 1.0f}, {150.0f, 6.0f}, {90.0f, 90.0f});
    ui::Picture(tail, kit.ui.bubbleTail, pal::kUiPaper);
    ui::Panel(kit, ui::Fill(scene, "Paper", bubble.GetTransform()), pal::kUiPaper);
    engine::Node& words = ui::Rect(scene, "Words", bubble.GetTransform(), {0.0f, 0.0f},
                                   {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {-90.0f, -180.0f});
    art.text = ui::Label(words, "", 52.0f, pal::kUiInk, engine::HorizontalAlignment::Center,
                         engine::VerticalAlignment::Middle);

    const char* labels[] = {"SELL", "ACCEPT", "NEXT"};
    const Color colors[] = {pal::kUiGreen, pal::kUiButton, pal::kBlue};
    // The index is the contract with the caller: 0 is SELL, 1 ACCEPT and 2 NEXT, in both buttons
    // and buttonComponents. All three occupy the same place and start inactive, so show one at a
    // time.
    for (int i = 0; i < 3; ++i) {
        engine::Node& button =
            ui::Rect(scene, std::string("Button ") + labels[i], bubble.GetTransform(), {0.5f, 0.0f},
                     {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 90.0f}, {420.0f, 120.0f});
        engine::Image& face = ui::Panel(kit, button, colors[i]);
        // The button's face has to be switched on as a pointer target; the shine and the label
        // drawn over it are left as they are.
        face.SetRaycastTarget(true);
        art.buttonComponents[static_cast<std::size_t>(i)] = button.AddComponent<engine::Button>();
        ui::Panel(kit,
                  ui::Rect(scene, "Shine", button.GetTransform(), {0.0f, 0.5f}, {1.0f, 1.0f},
                           {0.5f, 0.5f}, {0.0f, -6.0f}, {-24.0f, -18.0f}),
                  {1.0f, 1.0f, 1.0f, 0.18f});
        ui::Label(ui::Fill(scene, "Label", button.GetTransform()), labels[i], 64.0f, pal::kUiPaper);
        button.SetActive(false);
        art.buttons[static_cast<std::size_t>(i)] = button;
    }
    // The bubble stays active but has no size, so it appears only once something scales it up.
    bubble.GetTransform().SetLocalScale(Vec3(0.0f));
    return art;
}

}  // namespace

ShopArt BuildShop(ArtKit& kit, Vec3 origin, engine::Transform& canvas) {
    ShopArt art;
    engine::Node& root = kit.Node("Shop", nullptr, origin);
    art.sceneParent = root;

    PropMesh room;
    Counter(room);  // nearest first (see the workshop's room)
    Sign(room);
    // The shell is a separate mesh because shadow casting is set for a whole renderer, not for
    // part of a mesh.
    PropMesh shell;
    Room(room, shell);
    kit.Mesh("Shop Room", &root.GetTransform(), room.Build("Shop Room"), kit.paint);
    kit.Mesh("Shop Shell", &root.GetTransform(), shell.Build("Shop Shell"), kit.paint)
        .SetCastsShadows(false);
    PropMesh glowing;
    Porthole(glowing);
    kit.Mesh("Shop Window", &root.GetTransform(), glowing.Build("Shop Window"), kit.glow)
        .SetCastsShadows(false);

    // The turntable: a brass foot and a velvet top that spins.
    PropMesh foot;
    foot.Cylinder({0.0f, 0.03f, 0.0f}, 0.3f, 0.06f, 14, pal::kBrass);
    kit.Mesh("Turntable Foot", &root.GetTransform(), foot.Build("Turntable Foot"), kit.gloss,
             kPlatform);
    // The foot is 0.06 tall, so the spinning part starts on top of it. The foot is a sibling, not
    // the parent, and stays still when this node turns.
    engine::Node& platform =
        kit.Node("Platform", &root.GetTransform(), kPlatform + Vec3(0.0f, 0.06f, 0.0f));
    PropMesh top;
    top.Cylinder({0.0f, 0.025f, 0.0f}, 0.27f, 0.05f, 14, pal::kVelvet);
    top.Cylinder({0.0f, 0.051f, 0.0f}, 0.2f, 0.004f, 14, pal::Shade(pal::kVelvet, 1.25f));
    for (int k = 0; k < 6; ++k) {
        const float a = glm::radians(60.0f * k);
        // Studs at 0.255 with a half width of 0.015 reach the velvet's 0.27 rim. The turn is
        // negative because a positive turn about y carries +x towards -z, while these positions
        // advance towards +z.
        top.Box({0.255f * std::cos(a), 0.025f, 0.255f * std::sin(a)}, {0.03f, 0.03f, 0.03f},
                pal::kBrass, {0.0f, -60.0f * k, 0.0f});
    }
    kit.Mesh("Top", &platform.GetTransform(), top.Build("Turntable Top"), kit.paint);
    // Turn this transform to spin the table. The holder is its child, placed on the velvet's upper
    // face, so whatever is put there turns along; its height in the shop is 1.0 + 0.06 + 0.05 =
    // 1.11.
    art.platformTransform = platform.GetTransform();
    art.objectParent =
        kit.Node("Shop Holder", &platform.GetTransform(), {0.0f, 0.05f, 0.0f}).GetTransform();

    engine::Node& crowd = kit.Node("Customers", &root.GetTransform());
    art.customers[0] =
        BuildCustomer(kit, &crowd.GetTransform(), "Customer A", {0.42f, 0.0f, 1.8f}, 0);
    art.customers[1] =
        BuildCustomer(kit, &crowd.GetTransform(), "Customer B", {-1.75f, 0.0f, 2.7f}, 1);
    // The waiting customer starts in another outfit.
    for (auto* list : {&art.customers[1].headObjects, &art.customers[1].eyeObjects,
                       &art.customers[1].sweaterObjects}) {
        (*list)[0]->SetActive(false);
        (*list)[2]->SetActive(true);
    }

    // The view goes from here to a point above the turntable, 0.22 down over 2.9 forward, a tilt
    // of about 4 degrees. The rotation is converted to Euler angles because that is what the node
    // builder is given.
    const Vec3 eye{0.05f, 1.72f, -1.6f};
    engine::Node& cameraNode =
        kit.Node("Camera", &root.GetTransform(), eye,
                 engine::QuatToEuler(engine::LookRotation(Vec3(0.12f, 1.5f, 1.3f) - eye)));
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetFieldOfView(50.0f);
    // The back wall is 5 m away: nothing lies beyond 8 m, and the sun's shadow map,
    // fitted to what the camera sees, covers the shop alone (texels of a centimetre).
    camera.SetClipPlanes(0.1f, 8.0f);
    camera.SetDepth(10.0f);
    art.camera = camera;

    // The trade interface: the bubble up top and the price line on a slate below.
    engine::Scene& scene = kit.scene;
    // Attached to the shared canvas, not the shop's root, so hiding the root leaves this panel as
    // it is.
    engine::Node& panel = ui::Fill(scene, "Trade Panel", canvas);
    art.tradePanel = panel;
    engine::Node& slate = ui::Rect(scene, "Price Slate", panel.GetTransform(), {0.5f, 0.0f},
                                   {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 120.0f}, {820.0f, 230.0f});
    ui::Panel(kit, slate, pal::kUiPanel);
    ui::Label(ui::Rect(scene, "Caption", slate.GetTransform(), {0.0f, 1.0f}, {1.0f, 1.0f},
                       {0.5f, 1.0f}, {0.0f, -14.0f}, {0.0f, 44.0f}),
              "OFFER", 34.0f, pal::WithAlpha(pal::kUiPaper, 0.7f));
    engine::Node& price = ui::Rect(scene, "Price", slate.GetTransform(), {0.0f, 0.0f}, {1.0f, 1.0f},
                                   {0.5f, 0.5f}, {0.0f, -18.0f}, {-40.0f, -60.0f});
    // Empty until a price is written through the returned handle.
    art.valueText = ui::Label(price, "", 58.0f, pal::kUiGreen);
    art.speechBubble = Bubble(kit, panel.GetTransform());
    // Switched off last, once everything beneath them has been built and the handles stored.
    panel.SetActive(false);
    root.SetActive(false);
    return art;
}

}  // namespace content::art
