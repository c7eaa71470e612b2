/*
 * Assembles a customer out of boxes, arcs and spheres, with four heads, four pairs of eyes and
 * four sweaters all built at once and the first of each left showing. The mesh functions take a
 * variant number and keep no state; BuildCustomer hangs their results in a node tree and returns
 * the variant nodes in order, so a look is changed by switching nodes on and off.
 * CustomerController makes the idle clips that move this tree. Clips find joints by path, so node
 * names and the paths in the clips have to change together.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/ClipBuilder.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "content/art/Shop.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vec3;
namespace pal = palette;

// Heads, eyes and sweaters all use this count. Raising it needs a new row in kSweaters and new
// switch cases, as a number without its own case falls through to the default look.
constexpr int kVariants = 4;
// The head's front is at z = 0.14, half its depth of 0.28. A feature kDepth thick and centred here
// runs from 0.140 to 0.152, so its back meets the skin and its front stands clear of it.
constexpr float kFace = 0.146f;  // z of the features, just proud of the head's front
constexpr float kDepth = 0.012f;

// The head's shape, the same under every hair style so the eyes fit every head.
void HeadShape(PropMesh& m, Color skin) {
    m.Box({0.0f, 0.02f, 0.0f}, {0.13f, 0.08f, 0.13f}, skin);
    m.Box({0.0f, 0.17f, 0.0f}, {0.3f, 0.3f, 0.28f}, skin);
    for (const float x : {-0.155f, 0.155f}) m.Box({x, 0.16f, 0.0f}, {0.03f, 0.07f, 0.06f}, skin);
    m.Box({0.0f, 0.15f, 0.158f}, {0.045f, 0.06f, 0.04f}, pal::Shade(skin, 0.9f));
}

engine::MeshPtr HeadVariant(int v) {
    PropMesh m;
    switch (v) {
        case 0: {  // a brown bob and a smile
            HeadShape(m, pal::kSkinLight);
            const Color hair{0.42f, 0.26f, 0.16f, 1.0f};
            m.Box({0.0f, 0.33f, -0.01f}, {0.34f, 0.07f, 0.32f}, hair);
            m.Box({0.0f, 0.2f, -0.15f}, {0.34f, 0.32f, 0.04f}, hair);
            for (const float x : {-0.165f, 0.165f})
                m.Box({x, 0.2f, -0.02f}, {0.04f, 0.3f, 0.28f}, hair);
            m.Box({0.0f, 0.3f, 0.145f}, {0.3f, 0.05f, 0.02f}, hair);
            // Angles run counter-clockwise from the right, so 205 to 335 passes the lowest point
            // at 270 and curves up at both ends into a smile.
            m.Arc({0.0f, 0.11f, kFace}, 0.045f, 205.0f, 335.0f, 4, 0.015f, kDepth, pal::kRedDark);
            break;
        }
        case 1: {  // bald with grey sides, a big grey beard and moustache
            HeadShape(m, pal::kSkinMid);
            m.Box({0.0f, 0.2f, -0.13f}, {0.31f, 0.14f, 0.05f}, pal::kHairGrey);
            for (const float x : {-0.15f, 0.15f})
                m.Box({x, 0.18f, -0.03f}, {0.03f, 0.12f, 0.2f}, pal::kHairGrey);
            m.Box({0.0f, 0.05f, 0.12f}, {0.31f, 0.12f, 0.08f}, pal::kHairGrey);
            m.Box({0.0f, 0.0f, 0.1f}, {0.2f, 0.08f, 0.08f}, pal::kHairGrey);
            // The moustache's front is at z = 0.166 and the beard's at 0.16, so it stays visible
            // where the two overlap.
            m.Box({0.0f, 0.108f, kFace + 0.01f}, {0.14f, 0.03f, 0.02f}, pal::kHairGrey);
            break;
        }
        case 2: {  // a round cloud of curls
            HeadShape(m, pal::kSkinDark);
            const Color hair = pal::kHairDark;
            for (int i = 0; i < 9; ++i) {
                // Nine angles from -0.9 to 0.9 radians spread the curls across the top. The middle
                // one, i = 4, has a = 0 and sits at (0, 0.36, -0.08); the outer ones end lower, at
                // about x = -0.13 and 0.13, y = 0.30.
                const float a = -0.9f + 0.225f * i;
                m.Sphere({0.17f * std::sin(a), 0.3f + 0.06f * std::cos(a * 1.7f),
                          -0.03f - 0.05f * std::cos(a)},
                         0.09f, 6, 4, hair);
            }
            m.Sphere({0.0f, 0.36f, -0.02f}, 0.16f, 7, 5, hair, {1.1f, 0.75f, 1.0f});
            m.Arc({0.0f, 0.11f, kFace}, 0.04f, 210.0f, 330.0f, 3, 0.015f, kDepth, pal::kRedDark);
            break;
        }
        default: {  // a ginger ponytail with a bow, and freckles
            HeadShape(m, pal::kSkinLight);
            const Color hair = pal::kHairGinger;
            m.Box({0.0f, 0.33f, -0.01f}, {0.32f, 0.06f, 0.31f}, hair);
            m.Box({0.0f, 0.22f, -0.145f}, {0.32f, 0.24f, 0.03f}, hair);
            m.Sphere({0.0f, 0.34f, -0.2f}, 0.07f, 6, 4, hair);
            m.Sphere({0.0f, 0.24f, -0.26f}, 0.06f, 6, 4, hair, {0.9f, 1.5f, 0.9f});
            m.Box({-0.04f, 0.35f, -0.17f}, {0.06f, 0.05f, 0.03f}, pal::kPink, {0.0f, 0.0f, 20.0f});
            m.Box({0.04f, 0.35f, -0.17f}, {0.06f, 0.05f, 0.03f}, pal::kPink, {0.0f, 0.0f, -20.0f});
            for (const float x : {-0.1f, -0.085f, 0.085f, 0.1f}) {
                m.Box({x, 0.135f + (x < 0.0f ? 0.0f : 0.01f), kFace}, {0.012f, 0.012f, kDepth},
                      pal::kOrange);
            }
            m.Box({0.0f, 0.095f, kFace}, {0.05f, 0.02f, kDepth}, pal::kRedDark);
            break;
        }
    }
    return m.Build("Customer Head " + std::to_string(v + 1));
}

engine::MeshPtr EyeVariant(int v) {
    PropMesh m;
    const Color ink = pal::kCharcoal;
    for (const float x : {-0.07f, 0.07f}) {
        switch (v) {
            case 0:  // little dots under arched brows
                m.Box({x, 0.19f, kFace}, {0.04f, 0.045f, kDepth}, ink);
                m.Arc({x, 0.225f, kFace}, 0.035f, 40.0f, 140.0f, 3, 0.012f, kDepth, ink);
                break;
            case 1:  // round spectacles
                m.Box({x, 0.19f, kFace}, {0.03f, 0.03f, kDepth}, ink);
                m.Arc({x, 0.19f, kFace + 0.006f}, 0.048f, 0.0f, 360.0f, 10, 0.012f, kDepth,
                      pal::kBrass);
                break;
            case 2:  // content, half-shut eyes with lashes
                m.Box({x, 0.185f, kFace}, {0.06f, 0.014f, kDepth}, ink);
                m.Box({x + (x < 0.0f ? -0.034f : 0.034f), 0.19f, kFace}, {0.014f, 0.02f, kDepth},
                      ink, {0.0f, 0.0f, x < 0.0f ? -35.0f : 35.0f});
                m.Box({x, 0.235f, kFace}, {0.06f, 0.014f, kDepth}, ink,
                      {0.0f, 0.0f, x < 0.0f ? 10.0f : -10.0f});
                break;
            default:  // big bright eyes
                m.Box({x, 0.19f, kFace}, {0.07f, 0.08f, kDepth}, pal::kWhite);
                // Each layer is as thick as the one behind but set 0.004 further forward, so the
                // fronts never share a plane and flicker. The shifts in x have the same sign for
                // both eyes, so both glints sit on the same side.
                m.Box({x + 0.005f, 0.185f, kFace + 0.004f}, {0.04f, 0.05f, kDepth}, ink);
                m.Box({x + 0.016f, 0.2f, kFace + 0.008f}, {0.014f, 0.014f, kDepth}, pal::kWhite);
                break;
        }
    }
    // The bridge belongs to neither eye, so it is added once after the loop. Its half-width of
    // 0.0225 just meets the rings, whose centre line comes in to 0.07 - 0.048 = 0.022.
    if (v == 1) m.Box({0.0f, 0.195f, kFace + 0.006f}, {0.045f, 0.01f, kDepth}, pal::kBrass);
    return m.Build("Customer Eyes " + std::to_string(v + 1));
}

struct SweaterLook {
    Color body;
    Color trim;
};

// Indexed directly by variant in SweaterBody and Sleeve, without a fallback: the number must be 0
// to kVariants - 1.
constexpr SweaterLook kSweaters[kVariants] = {{pal::kRed, pal::kWhite},
                                              {pal::kGreen, pal::kCream},
                                              {pal::kNavy, pal::kWhite},
                                              {{0.84f, 0.64f, 0.22f, 1.0f}, pal::kWoodDark}};

engine::MeshPtr SweaterBody(int v) {
    const SweaterLook look = kSweaters[v];
    PropMesh m;
    m.Box({0.0f, 0.3f, 0.0f}, {0.44f, 0.56f, 0.27f}, look.body);
    m.Box({0.0f, 0.04f, 0.0f}, {0.46f, 0.08f, 0.29f}, pal::Shade(look.body, 0.8f));
    switch (v) {
        case 0:  // stripes all round
            // At 0.448 by 0.278 the stripes are 0.008 larger than the body each way, so they stand
            // out 0.004 on all four sides.
            for (const float y : {0.18f, 0.32f, 0.46f})
                m.Box({0.0f, y, 0.0f}, {0.448f, 0.05f, 0.278f}, look.trim);
            break;
        case 1:  // a V-neck and a diamond
            m.Box({-0.05f, 0.52f, 0.136f}, {0.1f, 0.03f, 0.01f}, look.trim, {0.0f, 0.0f, -40.0f});
            m.Box({0.05f, 0.52f, 0.136f}, {0.1f, 0.03f, 0.01f}, look.trim, {0.0f, 0.0f, 40.0f});
            m.Box({0.0f, 0.3f, 0.137f}, {0.1f, 0.1f, 0.01f}, look.trim, {0.0f, 0.0f, 45.0f});
            m.Box({0.0f, 0.3f, 0.139f}, {0.05f, 0.05f, 0.01f}, pal::kYellow, {0.0f, 0.0f, 45.0f});
            break;
        case 2:  // an anchor on the chest
            m.Box({0.0f, 0.33f, 0.137f}, {0.025f, 0.18f, 0.01f}, look.trim);
            m.Box({0.0f, 0.4f, 0.137f}, {0.09f, 0.022f, 0.01f}, look.trim);
            m.Arc({0.0f, 0.29f, 0.137f}, 0.06f, 190.0f, 350.0f, 4, 0.022f, 0.01f, look.trim);
            break;
        default:  // a rolled neck and elbow patches
            m.Box({0.0f, 0.6f, 0.0f}, {0.24f, 0.09f, 0.2f}, look.body);
            m.Box({0.0f, 0.58f, 0.0f}, {0.26f, 0.04f, 0.22f}, pal::Shade(look.body, 0.85f));
            break;
    }
    return m.Build("Customer Sweater " + std::to_string(v + 1));
}

engine::MeshPtr Sleeve(int v) {
    const SweaterLook look = kSweaters[v];
    PropMesh m;
    // The sleeve hangs down from the origin, so turning its node swings the arm from the shoulder.
    m.Box({0.0f, -0.2f, 0.0f}, {0.12f, 0.42f, 0.13f}, look.body);
    // Variant 3 keeps its cuff in the body colour and uses the trim for the patch behind the
    // elbow.
    m.Box({0.0f, -0.4f, 0.0f}, {0.13f, 0.05f, 0.14f}, v == 3 ? look.body : look.trim);
    if (v == 3) m.Box({0.0f, -0.2f, -0.066f}, {0.08f, 0.1f, 0.01f}, look.trim);
    m.Box({0.0f, -0.46f, 0.01f}, {0.1f, 0.09f, 0.11f}, pal::kCream);
    return m.Build("Customer Sleeve " + std::to_string(v + 1));
}

// Both the node tree and the clip paths get the name here, so they stay in step.
std::string SweaterName(int v) {
    return "Sweater " + std::to_string(v + 1);
}

// Both idles key the same joints: the body, the head and every sweater's arms.
engine::AnimatorControllerPtr CustomerController(int seed) {
    // Gives 0, 0.15 or 0.3 s by seed, so customers drift out of step: seed 4 makes the idles 3.15
    // s and 4.35 s long.
    const float jitter = 0.15f * static_cast<float>(seed % 3);
    const auto arms = [](ClipBuilder& clip, std::vector<Key> left, std::vector<Key> right) {
        // Hidden sweaters are keyed too, so a sweater switched on later has its arms in the same
        // pose.
        for (int v = 0; v < kVariants; ++v) {
            clip.Rotate("Body/" + SweaterName(v) + "/Arm L", left);
            clip.Rotate("Body/" + SweaterName(v) + "/Arm R", right);
        }
    };
    const float a = 3.0f + jitter;
    ClipBuilder idle1("Idle1", a, true, static_cast<std::uint32_t>(seed));
    // The last key repeats the first, so the loop closes without a jump; the other joints follow
    // the same rule.
    idle1.Rotate("Body", {{0.0f, {0, 0, 2}}, {a * 0.5f, {-2, 0, -2}}, {a, {0, 0, 2}}});
    idle1.Rotate("Body/Head", {{0.0f, {0, 0, -3}}, {a * 0.5f, {3, 4, 4}}, {a, {0, 0, -3}}});
    // A position track sets the whole local position, so the keys carry the hip height of 0.75
    // that BuildCustomer uses.
    idle1.Move("Body", {{0.0f, {0, 0.75f, 0}}, {a * 0.5f, {0, 0.762f, 0}}, {a, {0, 0.75f, 0}}});
    arms(idle1, {{0.0f, {-4, 0, -6}}, {a * 0.5f, {4, 0, -9}}, {a, {-4, 0, -6}}},
         {{0.0f, {4, 0, 6}}, {a * 0.5f, {-4, 0, 9}}, {a, {4, 0, 6}}});
    idle1.Rotate("Leg L", {{0.0f, {0, 0, 0}}, {a, {0, 0, 0}}});
    idle1.Rotate("Leg R", {{0.0f, {0, 0, 0}}, {a, {0, 0, 0}}});

    // The beats below are fractions of this length and stretch with it. At 4.2 s the hand reaches
    // the chin at 1.89 s and stays near it until 2.94 s.
    const float b = 4.2f + jitter;
    ClipBuilder idle2("Idle2", b, true, static_cast<std::uint32_t>(seed + 10));
    idle2.Rotate(
        "Body",
        {{0.0f, {0, -6, -3}}, {b * 0.3f, {0, 4, 3}}, {b * 0.65f, {-3, 8, 2}}, {b, {0, -6, -3}}});
    idle2.Rotate(
        "Body/Head",
        {{0.0f, {0, -14, 0}}, {b * 0.3f, {-4, 16, 3}}, {b * 0.65f, {6, 10, -6}}, {b, {0, -14, 0}}});
    idle2.Move("Body", {{0.0f, {-0.02f, 0.75f, 0}},
                        {b * 0.3f, {0.02f, 0.745f, 0}},
                        {b * 0.65f, {0.02f, 0.75f, 0}},
                        {b, {-0.02f, 0.75f, 0}}});
    // The right hand comes up to the chin while the head tips, thinking it over.
    arms(idle2, {{0.0f, {-2, 0, -6}}, {b * 0.5f, {2, 0, -8}}, {b, {-2, 0, -6}}},
         {{0.0f, {2, 0, 6}},
          {b * 0.3f, {-20, 0, 8}},
          {b * 0.45f, {-128, -20, 28}},
          {b * 0.7f, {-125, -22, 30}},
          {b * 0.85f, {-12, 0, 6}},
          {b, {2, 0, 6}}});
    idle2.Rotate("Leg L", {{0.0f, {0, 0, 2}}, {b * 0.5f, {0, 0, -1}}, {b, {0, 0, 2}}});
    idle2.Rotate("Leg R", {{0.0f, {0, 0, 2}}, {b * 0.5f, {0, 0, -1}}, {b, {0, 0, 2}}});

    auto controller = std::make_shared<engine::AnimatorController>("Customer");
    controller->AddState(customer_states::kIdle1, idle1.Build());
    controller->AddState(customer_states::kIdle2, idle2.Build());
    // Even seeds start in Idle1 and get the brown-grey trousers in BuildCustomer. With the three
    // lengths this repeats after six seeds.
    controller->SetDefaultState(seed % 2 == 0 ? customer_states::kIdle1 : customer_states::kIdle2);
    return controller;
}

}  // namespace

CustomerArt BuildCustomer(ArtKit& kit, engine::Transform* parent, const char* name, Vec3 position,
                          int seed) {
    CustomerArt art;
    // Faces are modelled towards +z, so the half turn makes the customer look along the parent's
    // -z.
    engine::Node& root = kit.Node(name, parent, position, {0.0f, 180.0f, 0.0f});
    art.root = root;
    const Color trousers =
        seed % 2 == 0 ? Color{0.36f, 0.33f, 0.3f, 1.0f} : Color{0.3f, 0.34f, 0.46f, 1.0f};
    // The leg node is the hip joint, and the shoe ends 0.69 + 0.06 = 0.75 below it, which puts the
    // sole at the root's own height.
    for (const bool right : {false, true}) {
        engine::Node& leg = kit.Node(right ? "Leg R" : "Leg L", &root.GetTransform(),
                                     {right ? 0.1f : -0.1f, 0.75f, 0.0f});
        PropMesh m;
        m.Box({0.0f, -0.33f, 0.0f}, {0.16f, 0.66f, 0.18f}, trousers);
        m.Box({0.0f, -0.69f, 0.04f}, {0.17f, 0.12f, 0.27f}, pal::kWoodDark);
        kit.Mesh("Leg", &leg.GetTransform(), m.Build("Customer Leg"), kit.figure);
    }
    engine::Node& body = kit.Node("Body", &root.GetTransform(), {0.0f, 0.75f, 0.0f});
    PropMesh pelvis;
    pelvis.Box({0.0f, 0.0f, 0.0f}, {0.36f, 0.16f, 0.22f}, trousers);
    kit.Mesh("Hips", &body.GetTransform(), pelvis.Build("Customer Hips"), kit.figure);
    for (int v = 0; v < kVariants; ++v) {
        // Arms belong to the sweater node, so hiding a sweater hides its sleeves as well.
        engine::Node& sweater = kit.Node(SweaterName(v), &body.GetTransform());
        kit.Mesh("Knit", &sweater.GetTransform(), SweaterBody(v), kit.figure);
        const engine::MeshPtr sleeve = Sleeve(v);
        for (const bool right : {false, true}) {
            engine::Node& arm = kit.Node(right ? "Arm R" : "Arm L", &sweater.GetTransform(),
                                         {right ? 0.27f : -0.27f, 0.52f, 0.0f});
            kit.Mesh("Sleeve", &arm.GetTransform(), sleeve, kit.figure);
        }
        art.sweaterObjects.emplace_back(sweater);
    }
    engine::Node& head = kit.Node("Head", &body.GetTransform(), {0.0f, 0.6f, 0.0f});
    for (int v = 0; v < kVariants; ++v) {
        engine::MeshRenderer& h = kit.Mesh("Head " + std::to_string(v + 1), &head.GetTransform(),
                                           HeadVariant(v), kit.figure);
        art.headObjects.emplace_back(h.GetNode());
    }
    for (int v = 0; v < kVariants; ++v) {
        engine::MeshRenderer& e = kit.Mesh("Eyes " + std::to_string(v + 1), &head.GetTransform(),
                                           EyeVariant(v), kit.figure);
        e.SetCastsShadows(false);
        art.eyeObjects.emplace_back(e.GetNode());
    }
    // The inner loop starts at 1, so index 0 stays on in all three lists and the figure is
    // complete as built.
    for (auto* list : {&art.headObjects, &art.eyeObjects, &art.sweaterObjects}) {
        for (std::size_t i = 1; i < list->size(); ++i) (*list)[i]->SetActive(false);
    }
    // The Animator belongs on the root because paths such as "Body/Head" start at the root's
    // children.
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(CustomerController(seed));
    art.animator = animator;
    return art;
}

}  // namespace content::art
