/*
 * Builds the fisher as a tree of joint nodes with simple meshes and makes the clips that move
 * them. A Pose holds the whole figure's joint values; the clip functions list poses over time, and
 * AddPose splits them into a track per joint through ClipBuilder. FisherController collects the
 * clips as states. BuildFisher sets the torso, head, arms and rod to the kRest angles first and
 * then measures where the magnet hangs, so the measured spot fits the pose in which the idle, pull
 * and reaction clips start or end. Node names have to match the paths in AddPose.
 */
#include "content/art/Fisher.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/ClipBuilder.h"
#include "content/art/Palette.h"
#include "content/art/PropMesh.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace content::art {
namespace {

using engine::Vec3;
namespace pal = palette;

// The boots reach 0.745 + 0.075 = 0.82 below the hips, so this height puts the soles at the root's
// own y.
constexpr Vec3 kHipsAt{0.0f, 0.82f, 0.0f};
constexpr float kArmLength = 0.46f;
constexpr float kRodLength = 2.2f;
constexpr float kLineHang = 0.45f;  // metres of line between the rod tip and the magnet

// Where every joint is: the hips' offset from their rest spot and each joint's local
// Euler angles in degrees.
struct Pose {
    // A field that is not set is zero, not its rest value. Poses therefore start as a copy of
    // kRest, kWaiting or another pose, or set all eight fields as windUp and release do.
    Vec3 hips{0.0f};
    Vec3 torso{0.0f};
    Vec3 head{0.0f};
    Vec3 armL{0.0f};
    Vec3 armR{0.0f};
    Vec3 rod{0.0f};
    Vec3 legL{0.0f};
    Vec3 legR{0.0f};
};

struct PoseKey {
    float time = 0.0f;
    Pose pose;
    Curve curve = Curve::Smooth;
};

// Standing with the rod raised in front at 60 degrees, the left hand near the reel: the
// catch hangs in front of the fisher, above the head.
constexpr Pose kRest{{0.0f, 0.0f, 0.0f},     {-3.0f, 0.0f, 0.0f},   {3.0f, 0.0f, 0.0f},
                     {-52.0f, 18.0f, -2.0f}, {-58.0f, 12.0f, 6.0f}, {-2.0f, -8.0f, 0.0f},
                     {0.0f, 0.0f, 0.0f},     {0.0f, 0.0f, 0.0f}};
// After the cast: leaning in a little, the rod lower, watching the water.
constexpr Pose kWaiting{{0.0f, -0.01f, 0.02f},  {-6.0f, 0.0f, 0.0f},  {8.0f, 0.0f, 0.0f},
                        {-56.0f, 20.0f, -2.0f}, {-48.0f, 8.0f, 6.0f}, {22.0f, -6.0f, 0.0f},
                        {0.0f, 0.0f, 0.0f},     {0.0f, 0.0f, 0.0f}};

// Every joint keyed at every pose key, so whichever state plays sets the whole figure.
ClipBuilder& AddPose(ClipBuilder& clip, const std::vector<PoseKey>& keys) {
    const auto track = [&](auto field) {
        std::vector<Key> out;
        out.reserve(keys.size());
        for (const PoseKey& k : keys) out.push_back({k.time, field(k.pose), k.curve});
        return out;
    };
    // hips is an offset, while a position track sets the whole local position, so the rest spot is
    // added here.
    clip.Move("Hips", track([](const Pose& p) { return kHipsAt + p.hips; }));
    clip.Rotate("Hips/Torso", track([](const Pose& p) { return p.torso; }));
    clip.Rotate("Hips/Torso/Head", track([](const Pose& p) { return p.head; }));
    clip.Rotate("Hips/Torso/Arm L", track([](const Pose& p) { return p.armL; }));
    clip.Rotate("Hips/Torso/Arm R", track([](const Pose& p) { return p.armR; }));
    clip.Rotate("Hips/Torso/Arm R/Hand/Rod", track([](const Pose& p) { return p.rod; }));
    // The legs hang from the root, not the hips, so a dip of the hips leaves the feet where they
    // are.
    clip.Rotate("Leg L", track([](const Pose& p) { return p.legL; }));
    clip.Rotate("Leg R", track([](const Pose& p) { return p.legR; }));
    return clip;
}

// The pose comes in by value, so the caller's stays unchanged and calls can be nested, as Reaction
// does for two fields.
Pose With(Pose p, Vec3 Pose::*field, Vec3 value) {
    p.*field = value;
    return p;
}

engine::AnimationClipPtr ThrowIdle() {
    Pose a = kRest;
    a.torso = {-2.0f, 3.0f, 0.0f};
    a.head = {1.0f, -7.0f, 1.5f};
    a.armR = {-60.0f, 12.0f, 6.0f};
    Pose b = kRest;
    b.hips = {0.0f, -0.012f, 0.0f};
    b.torso = {-4.5f, 0.0f, 0.0f};
    b.head = {5.0f, 3.0f, -1.5f};
    b.armR = {-57.0f, 13.0f, 6.0f};
    Pose c = kRest;
    c.torso = {-2.0f, -3.0f, 0.0f};
    c.head = {2.0f, 9.0f, 0.0f};
    c.armL = {-54.0f, 16.0f, -3.0f};
    ClipBuilder clip(fisher_states::kThrowIdle, 3.6f, true);
    return AddPose(clip, {{0.0f, kRest}, {0.9f, a}, {1.8f, b}, {2.7f, c}, {3.6f, kRest}}).Build();
}

// Begins in kRest and ends in kWaiting, the pose that PullMagnet starts from, so the two can
// follow each other without a jump.
engine::AnimationClipPtr ThrowMagnet() {
    // Wind-up: rod back over the shoulder, body twisted and leaning back, eyes on the sea.
    Pose windUp;
    windUp.hips = {0.0f, -0.03f, -0.06f};
    windUp.torso = {7.0f, 20.0f, 0.0f};
    windUp.head = {-8.0f, -16.0f, 0.0f};
    windUp.armL = {-85.0f, -30.0f, -18.0f};
    // Pitches along the chain roughly add up, leaving the sideways turns aside: torso 7, arm -172
    // and rod 28 make -137. The rod lies along +z, so a pitch of -137 points it up and back, 43
    // degrees above the horizon behind the fisher.
    windUp.armR = {-172.0f, 18.0f, 14.0f};
    windUp.rod = {28.0f, 0.0f, 0.0f};
    windUp.legL = {-12.0f, 0.0f, 0.0f};
    windUp.legR = {8.0f, 0.0f, 0.0f};
    // A little further back: the last moment of the wind-up before the whip.
    Pose loaded = windUp;
    loaded.torso = {9.0f, 24.0f, 0.0f};
    // Written as -182 and not 178 because the angles themselves are blended: from -172 this is 10
    // degrees further, whereas 178 would swing the arm through 350.
    loaded.armR = {-182.0f, 18.0f, 14.0f};
    loaded.rod = {34.0f, 0.0f, 0.0f};
    // Release: the rod whipping through 60 degrees above the horizon.
    Pose release;
    release.hips = {0.0f, -0.02f, 0.03f};
    release.torso = {-10.0f, -6.0f, 0.0f};
    release.head = {-4.0f, 0.0f, 0.0f};
    release.armL = {-60.0f, 10.0f, -6.0f};
    release.armR = {-88.0f, 6.0f, 6.0f};
    release.rod = {28.0f, 0.0f, 0.0f};
    release.legL = {-14.0f, 0.0f, 0.0f};
    release.legR = {10.0f, 0.0f, 0.0f};
    // Follow-through: leaning into the cast, the rod pointing down the line.
    Pose through = release;
    through.hips = {0.0f, -0.05f, 0.07f};
    through.torso = {-17.0f, -5.0f, 0.0f};
    through.head = {8.0f, 0.0f, 0.0f};
    through.armR = {-30.0f, 4.0f, 4.0f};
    through.rod = {18.0f, 0.0f, 0.0f};
    ClipBuilder clip(fisher_states::kThrowMagnet, 1.5f, false);
    // EaseIn is fastest at its end and EaseOut at its start, so the rod is at full speed as it
    // passes the release pose. The release time has to lie between 0.42 and 0.66 s, since keys are
    // sorted by time. The two kWaiting keys at the end hold the figure still.
    AddPose(clip, {{0.0f, kRest},
                   {0.3f, windUp, Curve::Smooth},
                   {0.42f, loaded, Curve::EaseOut},
                   {FisherArt::kReleaseSeconds, release, Curve::EaseIn},
                   {0.66f, through, Curve::EaseOut},
                   {1.05f, kWaiting, Curve::Smooth},
                   {1.5f, kWaiting, Curve::Linear}});
    // Uses the same constant as the release key, so the event comes just as the rod reaches that
    // pose.
    clip.Event(FisherArt::kReleaseSeconds, fisher_states::kReleaseEvent);
    return clip.Build();
}

engine::AnimationClipPtr PullMagnet() {
    constexpr float kLength = 4.0f;
    // Gives 3.0 s for six turns, so a turn lasts 0.5 s and a quarter 0.125 s.
    constexpr float kReel = 0.75f * kLength;  // cranking ends here
    constexpr int kTurns = 6;
    std::vector<PoseKey> keys{{0.0f, kWaiting}};
    // Each turn of the crank: the left hand goes round the reel while the rod rises a
    // little further and the body tugs back at the top of the turn.
    for (int turn = 0; turn < kTurns; ++turn) {
        for (int quarter = 1; quarter <= 4; ++quarter) {
            // Share of the cranking done, from 1/24 to 1. Turn 2, quarter 3 gives 2.75 / 6 =
            // 0.458, and its key falls at 1.375 s.
            const float share = (static_cast<float>(turn) + quarter / 4.0f) / kTurns;
            const float angle = glm::radians(90.0f * static_cast<float>(quarter));
            Pose p = kWaiting;
            // The fixed parts here and below repeat kWaiting's numbers, so that the motion grows
            // out of that pose; a change to kWaiting has to be made here too.
            p.armR = {-48.0f - 16.0f * share, 8.0f, 6.0f};
            p.rod = {22.0f - 2.0f * share, -6.0f, 0.0f};
            // The extra 2.5 degrees appear at the second quarter alone, one tug per turn.
            p.torso = {-6.0f + 11.0f * share + (quarter == 2 ? 2.5f : 0.0f), 0.0f, 0.0f};
            p.hips = {0.0f, -0.01f, 0.02f - 0.06f * share};
            p.head = {8.0f - 6.0f * share, 0.0f, 0.0f};
            // Sine on the pitch and cosine on the roll make the hand circle. Quarters 1 to 4 give
            // (-42, -2), (-56, -12), (-70, -2) and (-56, 8).
            p.armL = {-56.0f + 14.0f * std::sin(angle), 20.0f, -2.0f + 10.0f * std::cos(angle)};
            // Linear keeps the crank turning evenly; Smooth would bring it to a stop at each
            // quarter.
            keys.push_back({kReel * share, p, Curve::Linear});
        }
    }
    // Lifting the catch: the rod swings up, then settles into the rest pose.
    Pose lift = kRest;
    // Goes past the rest angle of -58, so the last 0.45 s lower the rod into kRest.
    lift.armR = {-80.0f, 12.0f, 6.0f};
    lift.torso = {4.0f, 0.0f, 0.0f};
    lift.head = {-6.0f, 0.0f, 0.0f};
    keys.push_back({kReel + 0.55f, lift, Curve::EaseOut});
    keys.push_back({kLength, kRest, Curve::Smooth});
    ClipBuilder clip(fisher_states::kPullMagnet, kLength, false);
    return AddPose(clip, keys).Build();
}

// The last quarter of a 4.8 s clip: turn towards the camera (front left) and react.
engine::AnimationClipPtr Reaction(bool happy) {
    constexpr float kLength = 4.8f;
    // The keys below reach start + 0.96 s and the clip ends at 4.8 s, so start must stay below
    // 3.84 s to keep them in order.
    const float start = FisherArt::kReactionStart * kLength;
    std::vector<PoseKey> keys{{0.0f, kRest}, {start, kRest, Curve::Linear}};
    Pose face = kRest;
    face.torso = {-2.0f, -18.0f, 0.0f};
    if (happy) {
        face.head = {-8.0f, -28.0f, 0.0f};
        face.armL = {-150.0f, 0.0f, -14.0f};
        face.hips = {0.0f, 0.02f, 0.0f};
        const Pose down =
            With(With(face, &Pose::head, {14.0f, -28.0f, 0.0f}), &Pose::hips, {0.0f, -0.03f, 0.0f});
        const Pose up = With(face, &Pose::armL, {-168.0f, 0.0f, -14.0f});
        // OutBack carries the turn about a tenth too far, to nearly -20 degrees for a torso target
        // of -18, before it settles.
        keys.push_back({start + 0.22f, face, Curve::OutBack});
        keys.push_back({start + 0.4f, down, Curve::Smooth});
        keys.push_back({start + 0.58f, up, Curve::Smooth});
        keys.push_back({start + 0.76f, down, Curve::Smooth});
        keys.push_back({start + 0.96f, up, Curve::Smooth});
        keys.push_back({kLength, With(up, &Pose::head, {-4.0f, -26.0f, 0.0f}), Curve::Smooth});
    } else {
        face.torso = {-12.0f, -16.0f, 0.0f};
        face.head = {18.0f, -20.0f, 0.0f};
        face.armL = {-8.0f, 0.0f, -6.0f};
        face.armR = {-40.0f, 10.0f, 6.0f};
        face.rod = {12.0f, -8.0f, 0.0f};
        face.hips = {0.0f, -0.03f, 0.0f};
        keys.push_back({start + 0.25f, face, Curve::Smooth});
        // The head shakes about its yaw of -20: to -2, -38, -6 and -26, with swings of 18, 18, 14
        // and 6 degrees that die away.
        keys.push_back(
            {start + 0.42f, With(face, &Pose::head, {18.0f, -2.0f, 0.0f}), Curve::Smooth});
        keys.push_back(
            {start + 0.6f, With(face, &Pose::head, {18.0f, -38.0f, 0.0f}), Curve::Smooth});
        keys.push_back(
            {start + 0.78f, With(face, &Pose::head, {18.0f, -6.0f, 0.0f}), Curve::Smooth});
        keys.push_back(
            {start + 0.96f, With(face, &Pose::head, {20.0f, -26.0f, 0.0f}), Curve::Smooth});
        keys.push_back({kLength, With(face, &Pose::head, {22.0f, -20.0f, 0.0f}), Curve::Smooth});
    }
    ClipBuilder clip(happy ? fisher_states::kNodApproval : fisher_states::kNodDisappoint, kLength,
                     false);
    return AddPose(clip, keys).Build();
}

// Each state is named by the same constant as its clip. ThrowIdle is the one looping clip and the
// default state.
engine::AnimatorControllerPtr FisherController() {
    auto controller = std::make_shared<engine::AnimatorController>("Fisher");
    controller->AddState(fisher_states::kThrowIdle, ThrowIdle());
    controller->AddState(fisher_states::kThrowMagnet, ThrowMagnet());
    // Driven by the pull's progress: it never runs on by itself.
    controller->AddState({fisher_states::kPullMagnet, PullMagnet(), 0.0f, "", 0});
    controller->AddState(fisher_states::kNodApproval, Reaction(true));
    controller->AddState(fisher_states::kNodDisappoint, Reaction(false));
    controller->SetDefaultState(fisher_states::kThrowIdle);
    return controller;
}

void Part(const ArtKit& kit, engine::Node& joint, const PropMesh& mesh, const std::string& name) {
    kit.Mesh(name, &joint.GetTransform(), mesh.Build("Fisher " + name), kit.figure);
}

// The node is created at its rest angle, and the sleeve hangs down from it, so turning the node
// swings the arm from the shoulder. The empty Hand at its end is where the rod is later attached
// on the right side.
engine::Node& Arm(const ArtKit& kit, engine::Node& torso, bool right) {
    engine::Node& arm =
        kit.Node(right ? "Arm R" : "Arm L", &torso.GetTransform(),
                 {right ? 0.27f : -0.27f, 0.44f, 0.0f}, right ? kRest.armR : kRest.armL);
    PropMesh sleeve;
    sleeve.Box({0.0f, -0.19f, 0.0f}, {0.135f, 0.4f, 0.145f}, pal::kYellow);
    sleeve.Box({0.0f, -0.39f, 0.0f}, {0.145f, 0.05f, 0.155f}, pal::Shade(pal::kYellow, 0.82f));
    sleeve.Box({0.0f, -0.455f, 0.01f}, {0.11f, 0.1f, 0.12f}, pal::kSkinLight);
    Part(kit, arm, sleeve, right ? "Arm R" : "Arm L");
    kit.Node("Hand", &arm.GetTransform(), {0.0f, -kArmLength, 0.0f});
    return arm;
}

// Builds one expression as a single mesh, so a mood is shown by switching nodes. Mood 0 is waiting
// and 1 disappointed; other values give the approving face.
engine::Node& Face(const ArtKit& kit, engine::Node& head, const char* name, int mood) {
    // Features stand just proud of the head's front face (z = 0.14).
    constexpr float z = 0.146f;
    constexpr float d = 0.012f;
    PropMesh f;
    const engine::Color eye = pal::kCharcoal;
    const engine::Color mouth = pal::kRedDark;
    const engine::Color brow = pal::kHairGinger;
    if (mood == 0) {  // waiting: open eyes, calm brows, a small straight mouth
        for (const float x : {-0.07f, 0.07f}) {
            f.Box({x, 0.19f, z}, {0.045f, 0.058f, d}, eye);
            f.Box({x + 0.01f, 0.205f, z + 0.002f}, {0.015f, 0.015f, d}, pal::kWhite);
            f.Box({x, 0.248f, z}, {0.075f, 0.018f, d}, brow);
        }
        f.Box({0.0f, 0.085f, z}, {0.075f, 0.018f, d}, mouth);
    } else if (mood == 1) {  // disappointed: drooping eyes and brows, a frown, a bead of sweat
        for (const float x : {-0.07f, 0.07f}) {
            f.Box({x, 0.18f, z}, {0.05f, 0.028f, d}, eye);
            // At negative x a turn of +22 lifts the end nearer the nose, and the other brow
            // mirrors it, which makes the sad slant.
            f.Box({x, 0.235f, z}, {0.075f, 0.018f, d}, brow,
                  {0.0f, 0.0f, x < 0.0f ? 22.0f : -22.0f});
        }
        f.Arc({0.0f, 0.045f, z}, 0.055f, 35.0f, 145.0f, 4, 0.018f, d, mouth);
        f.Sphere({0.135f, 0.25f, z}, 0.022f, 6, 4, pal::kBlue, {0.8f, 1.2f, 0.5f});
    } else {  // approving: eyes closed in a grin, a wide smile, rosy cheeks
        for (const float x : {-0.07f, 0.07f}) {
            f.Arc({x, 0.17f, z}, 0.03f, 20.0f, 160.0f, 3, 0.016f, d, eye);
            f.Box({x * 1.55f, 0.125f, z}, {0.045f, 0.026f, d}, pal::kCheek);
            f.Box({x, 0.255f, z}, {0.075f, 0.018f, d}, brow);
        }
        f.Arc({0.0f, 0.125f, z}, 0.065f, 200.0f, 340.0f, 5, 0.022f, d, mouth);
        f.Box({0.0f, 0.085f, z - 0.002f}, {0.07f, 0.025f, d}, pal::kWhite);
    }
    engine::MeshRenderer& face =
        kit.Mesh(name, &head.GetTransform(), f.Build(std::string("Fisher ") + name), kit.figure);
    face.SetCastsShadows(false);
    return face.GetNode();
}

}  // namespace

FisherArt BuildFisher(ArtKit& kit, engine::Transform* parent, Vec3 feet) {
    FisherArt art;
    engine::Node& root = kit.Node("Fisher", parent, feet);
    art.root = root;

    for (const bool right : {false, true}) {
        engine::Node& leg = kit.Node(right ? "Leg R" : "Leg L", &root.GetTransform(),
                                     {right ? 0.11f : -0.11f, 0.82f, 0.0f});
        PropMesh m;
        m.Box({0.0f, -0.35f, 0.0f}, {0.17f, 0.7f, 0.19f}, pal::kNavy);
        m.Box({0.0f, -0.745f, 0.035f}, {0.19f, 0.15f, 0.29f}, pal::kCharcoal);
        m.Box({0.0f, -0.66f, 0.0f}, {0.2f, 0.05f, 0.21f}, pal::kYellow);
        Part(kit, leg, m, right ? "Leg R" : "Leg L");
    }

    engine::Node& hips = kit.Node("Hips", &root.GetTransform(), kHipsAt);
    PropMesh pelvis;
    pelvis.Box({0.0f, 0.0f, 0.0f}, {0.38f, 0.18f, 0.23f}, pal::kNavy);
    Part(kit, hips, pelvis, "Hips");

    engine::Node& torso = kit.Node("Torso", &hips.GetTransform(), {0.0f, 0.08f, 0.0f}, kRest.torso);
    PropMesh coat;
    const engine::Color shade = pal::Shade(pal::kYellow, 0.85f);
    coat.Box({0.0f, 0.24f, 0.0f}, {0.44f, 0.54f, 0.28f}, pal::kYellow);
    coat.Box({0.0f, -0.03f, 0.0f}, {0.47f, 0.18f, 0.3f}, shade);
    coat.Box({0.0f, 0.5f, 0.0f}, {0.34f, 0.08f, 0.3f}, shade);
    coat.Box({0.0f, 0.22f, 0.142f}, {0.018f, 0.5f, 0.01f}, pal::kOrange);
    for (const float x : {-0.12f, 0.12f}) {
        coat.Box({x, 0.06f, 0.145f}, {0.11f, 0.09f, 0.01f}, shade);
        coat.Box({x * 0.85f, 0.25f, -0.142f}, {0.035f, 0.5f, 0.01f}, pal::kOrange);
    }
    coat.Box({0.0f, 0.38f, -0.145f}, {0.3f, 0.025f, 0.01f}, pal::kOrange);
    Part(kit, torso, coat, "Torso");

    engine::Node& head = kit.Node("Head", &torso.GetTransform(), {0.0f, 0.52f, 0.0f}, kRest.head);
    PropMesh h;
    h.Box({0.0f, 0.02f, 0.0f}, {0.14f, 0.08f, 0.14f}, pal::kSkinLight);
    h.Box({0.0f, 0.16f, 0.0f}, {0.3f, 0.3f, 0.28f}, pal::kSkinLight);
    for (const float x : {-0.155f, 0.155f})
        h.Box({x, 0.16f, 0.0f}, {0.03f, 0.07f, 0.06f}, pal::kSkinMid);
    h.Box({0.0f, 0.15f, 0.158f}, {0.05f, 0.065f, 0.04f}, pal::kSkinMid);
    h.Box({0.0f, 0.19f, -0.13f}, {0.31f, 0.16f, 0.05f}, pal::kHairGinger);
    h.Box({0.0f, 0.32f, 0.0f}, {0.32f, 0.13f, 0.3f}, pal::kRed);
    h.Box({0.0f, 0.265f, 0.0f}, {0.335f, 0.06f, 0.315f}, pal::kRedDark);
    h.Sphere({0.0f, 0.41f, 0.0f}, 0.055f, 6, 4, pal::kCream);
    Part(kit, head, h, "Head");
    art.faces[0] = Face(kit, head, "Face Waiting", 0);
    art.faces[1] = Face(kit, head, "Face Disappointed", 1);
    art.faces[2] = Face(kit, head, "Face Approving", 2);
    art.faces[1]->SetActive(false);
    art.faces[2]->SetActive(false);

    Arm(kit, torso, false);
    engine::Node& armR = Arm(kit, torso, true);
    engine::Node& hand = armR.GetTransform().Find("Hand")->GetNode();

    engine::Node& rod = kit.Node("Rod", &hand.GetTransform(), {0.0f, -0.01f, 0.02f}, kRest.rod);
    PropMesh r;
    // Cylinders stand along y, and the quarter turn about x lays them along the rod's +z.
    r.Cylinder({0.0f, 0.0f, -0.12f}, 0.026f, 0.34f, 6, pal::kPlankLight, {90.0f, 0.0f, 0.0f});
    r.Cylinder({0.0f, 0.0f, 0.07f}, 0.03f, 0.04f, 6, pal::kIron, {90.0f, 0.0f, 0.0f});
    r.Cylinder({0.0f, -0.07f, 0.1f}, 0.055f, 0.05f, 8, pal::kSteel, {0.0f, 0.0f, 90.0f});
    r.Box({-0.045f, -0.07f, 0.12f}, {0.02f, 0.02f, 0.07f}, pal::kCharcoal);
    // The cone is placed by its centre: it is 2.11 long and centred at z = 1.145, so it runs from
    // 0.09 to the tip at 2.2.
    r.Cone({0.0f, 0.0f, 0.09f + 0.5f * (kRodLength - 0.09f)}, 0.016f, kRodLength - 0.09f, 5,
           pal::kCharcoal, {90.0f, 0.0f, 0.0f});
    for (const float z : {0.7f, 1.3f, 1.8f}) {
        r.Box({0.0f, -0.02f, z}, {0.01f, 0.03f, 0.01f}, pal::kSteel);
    }
    Part(kit, rod, r, "Rod");
    engine::Node& tip = kit.Node("Tip", &rod.GetTransform(), {0.0f, 0.0f, kRodLength});
    art.rodTip = tip.GetTransform();
    // The holder hangs straight below the tip in the rest pose.
    const engine::Quat tipTurn = tip.GetTransform().Rotation();
    engine::Node& holder = kit.Node("Magnet Holder", &tip.GetTransform(),
                                    glm::inverse(tipTurn) * Vec3(0.0f, -kLineHang, 0.0f));
    holder.GetTransform().SetRotation(engine::kIdentityQuat);
    art.magnetHolder = holder.GetTransform();
    // Read before the Animator is added, while the joints are still at the kRest angles they were
    // built with.
    art.magnetRestPosition = holder.GetTransform().Position();

    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(FisherController());
    art.animator = animator;
    return art;
}

}  // namespace content::art
