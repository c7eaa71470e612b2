/*
 * Builds a camera under a rig node and bakes its two clips from views set as offsets from the
 * fisher's feet. The idle view places the camera and is the centre of a looping sway; it also
 * starts the curve that runs through a middle view to a close one and is sampled into the zoom's
 * keys. Both clips go into one controller on the rig, with the sway as its default state.
 */
#include "content/art/HarbourCamera.h"

#include <memory>
#include <vector>

#include "content/art/ArtKit.h"
#include "content/art/ClipBuilder.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/Node.h"

namespace content::art {
namespace {

using engine::Vec3;

struct View {
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    Vec3 Euler() const { return engine::QuatToEuler(engine::LookRotation(target - eye)); }
};

// A point on the quadratic curve through a (at 0), b (at 0.5) and c (at 1).
Vec3 Through(Vec3 a, Vec3 b, Vec3 c, float t) {
    // Each weight is 1 at its own point and 0 at the other two, and the three add up to 1: t =
    // 0.25 gives 0.375, 0.75 and -0.125.
    const float l0 = 2.0f * (t - 0.5f) * (t - 1.0f);
    const float l1 = -4.0f * t * (t - 1.0f);
    const float l2 = 2.0f * t * (t - 0.5f);
    return a * l0 + b * l1 + c * l2;
}

// Euler angles read back in [0, 360): unwrap each key to the one before, so the
// sampled turn takes the short way.
Vec3 Unwrapped(Vec3 euler, Vec3 previous) {
    // With the previous key at 350 and this one read as 10, the gap is -340, so 10 becomes 370 and
    // the turn is 20 degrees, not 340. Results may therefore leave [0, 360).
    for (int i = 0; i < 3; ++i) {
        while (euler[i] - previous[i] > 180.0f) euler[i] -= 360.0f;
        while (euler[i] - previous[i] < -180.0f) euler[i] += 360.0f;
    }
    return euler;
}

}  // namespace

HarbourCameraArt BuildHarbourCamera(ArtKit& kit, engine::Transform* parent, Vec3 feet,
                                    Vec3 catchAt) {
    const View idle{feet + Vec3(0.75f, 3.0f, -4.7f), feet + Vec3(1.15f, -1.8f, 14.0f)};
    const Vec3 head = feet + Vec3(0.0f, 1.6f, 0.0f);
    const Vec3 between = (head + catchAt) * 0.5f + Vec3(0.0f, -0.25f, 0.0f);
    const View middle{feet + Vec3(-3.6f, 2.8f, -0.8f), feet + Vec3(0.1f, 1.3f, 0.3f)};
    const View close{feet + Vec3(-2.3f, 2.0f, 4.6f), between};

    HarbourCameraArt art;
    engine::Node& rig = kit.Node("Harbour Camera", parent);
    // The clips below address this node by the name "Camera", so the name has to stay the same in
    // all of them.
    engine::Node& eye = kit.Node("Camera", &rig.GetTransform(), idle.eye, idle.Euler());
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClipPlanes(0.2f, 700.0f);
    art.root = rig;
    art.camera = camera;

    // A slow figure-of-eight of a few centimetres and a fraction of a degree.
    const Vec3 still = idle.Euler();
    // Sideways the sway has one cycle in 8 s and vertically two, which draws the eight. The first
    // and last keys match, so the loop has no jump.
    auto sway = ClipBuilder(camera_states::kIdle, 8.0f, true)
                    .Move("Camera", {{0.0f, idle.eye},
                                     {2.0f, idle.eye + Vec3(0.04f, 0.025f, 0.0f)},
                                     {4.0f, idle.eye},
                                     {6.0f, idle.eye + Vec3(-0.04f, 0.025f, 0.0f)},
                                     {8.0f, idle.eye}})
                    .Rotate("Camera", {{0.0f, still},
                                       {2.0f, still + Vec3(0.25f, 0.2f, 0.15f)},
                                       {4.0f, still},
                                       {6.0f, still + Vec3(0.25f, -0.2f, -0.15f)},
                                       {8.0f, still}})
                    .Build();

    // The zoom, sampled along a curve round the fisher's left side with eased timing.
    constexpr int kSamples = 24;
    std::vector<Key> positions;
    std::vector<Key> turns;
    Vec3 previous = idle.Euler();
    for (int i = 0; i <= kSamples; ++i) {
        const float t = static_cast<float>(i) / kSamples;
        const float s = CurveValue(Curve::Smooth, t);
        const View v{Through(idle.eye, middle.eye, close.eye, s),
                     Through(idle.target, middle.target, close.target, s)};
        previous = Unwrapped(v.Euler(), previous);
        // Linear between keys, as s already carries the easing; easing each of the 24 spans again
        // would make the move pulse.
        positions.push_back({t, v.eye, Curve::Linear});
        turns.push_back({t, previous, Curve::Linear});
    }
    auto zoom = ClipBuilder(camera_states::kZoomIn, 1.0f, false)
                    .Move("Camera", positions)
                    .Rotate("Camera", turns)
                    .Build();

    auto controller = std::make_shared<engine::AnimatorController>("Harbour Camera");
    controller->AddState(camera_states::kIdle, sway);
    // The clip lasts 1 s, so its key times equal normalised time.
    controller->AddState({camera_states::kZoomIn, zoom, 0.0f, "", 0});
    controller->SetDefaultState(camera_states::kIdle);
    auto& animator = rig.AddComponent<engine::Animator>();
    animator.SetController(controller);
    art.animator = animator;
    return art;
}

}  // namespace content::art
