/*
 * Builds the player on the pier from boxes, spheres and cylinders, and animates it with keyframes.
 * BuildPierCharacter nests body, head, arm, rod and tip so that turning one joint carries what
 * hangs from it, then puts an animator on the root, whose clips find the joints by node path. A
 * second animator moves the sea camera between a slow sway and a close-up. The returned
 * PierCharacter holds pointers to the parts made here.
 */
#include <memory>
#include <string>
#include <vector>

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

// Stand-in look of the player character on the pier, its rod and the throw camera.
namespace content::areas {
namespace {

using engine::AnimationClip;
using engine::MeshBuilder;
using engine::Quat;
using engine::QuatKey;
using engine::Vec3;
using engine::Vec3Key;
namespace L = content::layout;

// Paths from the animator's node down to the joints. They must match the node names given in
// BuildPierCharacter, or the rotation tracks find nothing to turn.
constexpr const char* kBody = "Body";
constexpr const char* kHead = "Body/Head";
constexpr const char* kArm = "Body/Arm";

// Negative degrees lift whatever points along +Z, as the arm and rod do; positive ones lower it.
Quat Pitch(float degrees) {
    return engine::EulerToQuat({degrees, 0.0f, 0.0f});
}
Quat Euler(float x, float y, float z) {
    return engine::EulerToQuat({x, y, z});
}

// The arm's pitch at rest: the rod points out over the sea at about 35 degrees.
constexpr float kArmRest = -15.0f;

// One pose of the three animated joints, as keys at `time`.
struct Pose {
    // Seconds from the start of the clip. The rotations are local to each joint's parent, so the
    // head and arm add theirs to the body's.
    float time;
    Quat body;
    Quat head;
    Quat arm;
};

// Turns a list of whole poses into one rotation track per joint. Since each pose keys all three
// joints, a state leaves none of them in the position of the state before. Poses go in rising time
// order, the last one at `seconds`; a looping clip repeats its first pose there so that the loop
// closes without a jump.
std::shared_ptr<AnimationClip> PoseClip(const char* name, float seconds, bool looping,
                                        const std::vector<Pose>& poses) {
    auto clip = std::make_shared<AnimationClip>(name, seconds, looping);
    std::vector<QuatKey> body;
    std::vector<QuatKey> head;
    std::vector<QuatKey> arm;
    for (const Pose& pose : poses) {
        body.push_back({pose.time, pose.body});
        head.push_back({pose.time, pose.head});
        arm.push_back({pose.time, pose.arm});
    }
    clip->AddRotationTrack(kBody, body);
    clip->AddRotationTrack(kHead, head);
    clip->AddRotationTrack(kArm, arm);
    return clip;
}

// Collects the character's five states. The names are the handles by which a state is played, so
// they must stay in step with the code that plays them.
engine::AnimatorControllerPtr CharacterController() {
    const Quat still = engine::kIdentityQuat;
    auto controller = std::make_shared<engine::AnimatorController>("Character");
    controller->AddState("ThrowIdle",
                         PoseClip("ThrowIdle", 2.4f, true,
                                  {{0.0f, still, still, Pitch(kArmRest)},
                                   {1.2f, Euler(0, 0, 2), Pitch(-4), Pitch(kArmRest - 3)},
                                   {2.4f, still, still, Pitch(kArmRest)}}));
    // Wind up over the shoulder, swing forward, let go at the front of the swing.
    auto throwClip = PoseClip("ThrowMagnet", 0.7f, false,
                              {{0.0f, still, still, Pitch(kArmRest)},
                               {0.25f, Euler(-8, -12, 0), Pitch(-8), Pitch(-100)},
                               {0.42f, Euler(10, 6, 0), Pitch(6), Pitch(2)},
                               {0.7f, Euler(4, 0, 0), still, Pitch(-6)}});
    // Fires at 0.4 s, just before the front of the swing: between the keys at 0.25 s (-100
    // degrees) and 0.42 s (2 degrees) the arm has come round to about -10.
    throwClip->AddEvent(0.4f, "TriggerThrow");
    controller->AddState("ThrowMagnet", throwClip);
    // Played at the pull's progress: the rod rises as the line comes in (0 to 0.75 by
    // taps, the rest by the reel), back at rest when the catch arrives.
    controller->AddState({"PullMagnet",
                          PoseClip("PullMagnet", 1.0f, false,
                                   {{0.0f, Euler(6, 0, 0), Pitch(8), Pitch(-4)},
                                    {0.75f, Euler(-10, 0, 0), Pitch(-6), Pitch(-48)},
                                    {1.0f, still, still, Pitch(kArmRest)}}),
                          1.0f, "", 0});
    // Two nods per loop: the head dips from -8 to 18 degrees and back within 0.4 s, and the arm
    // lifts 4 degrees with each dip.
    controller->AddState("NodApproval",
                         PoseClip("NodApproval", 0.8f, true,
                                  {{0.0f, still, Pitch(-8), Pitch(kArmRest - 10)},
                                   {0.2f, Euler(-3, 0, 0), Pitch(18), Pitch(kArmRest - 14)},
                                   {0.4f, still, Pitch(-8), Pitch(kArmRest - 10)},
                                   {0.6f, Euler(-3, 0, 0), Pitch(18), Pitch(kArmRest - 14)},
                                   {0.8f, still, Pitch(-8), Pitch(kArmRest - 10)}}));
    // Body and arm stay bowed on the same values while the head, tilted down 14 degrees, turns 22
    // degrees to either side: one slow shake per second.
    controller->AddState("NodDisappoint",
                         PoseClip("NodDisappoint", 1.0f, true,
                                  {{0.0f, Euler(8, 0, 0), Euler(14, 0, 0), Pitch(kArmRest + 12)},
                                   {0.25f, Euler(8, 0, 0), Euler(14, -22, 0), Pitch(kArmRest + 12)},
                                   {0.5f, Euler(8, 0, 0), Euler(14, 0, 0), Pitch(kArmRest + 12)},
                                   {0.75f, Euler(8, 0, 0), Euler(14, 22, 0), Pitch(kArmRest + 12)},
                                   {1.0f, Euler(8, 0, 0), Euler(14, 0, 0), Pitch(kArmRest + 12)}}));
    controller->SetDefaultState("ThrowIdle");
    return controller;
}

// Builds the camera's two states around the given resting pose. The keys hold full positions, not
// offsets, so the arguments must equal the pose the camera node is given, or the view jumps when
// the idle clip starts.
engine::AnimatorControllerPtr CameraController(Vec3 position, Quat rotation) {
    const Quat closeUp = engine::LookRotation(L::kCloseUpTarget - L::kCloseUpPosition);
    auto idle = std::make_shared<AnimationClip>("CameraZoomInIdle", 6.0f, true);
    // The empty path addresses the animator's own node. The sway drifts 6 cm sideways and 5 cm up,
    // and is back at the start after 6 s.
    idle->AddPositionTrack(
        "", {{0.0f, position}, {3.0f, position + Vec3(0.06f, 0.05f, 0.0f)}, {6.0f, position}});
    // Two equal keys hold the view direction still. Without this track the idle state would leave
    // the rotation to whatever the zoom had set.
    idle->AddRotationTrack("", {{0.0f, rotation}, {6.0f, rotation}});
    // From the throw view to the close-up, swinging out over the water on the way.
    auto zoom = std::make_shared<AnimationClip>("CameraZoomIn", 1.0f, false);
    // The halfway point is pushed 2.2 units to the side and 0.4 down, which bends the straight
    // path into an arc.
    const Vec3 middle = (position + L::kCloseUpPosition) * 0.5f + Vec3(2.2f, -0.4f, 0.0f);
    zoom->AddPositionTrack("", {{0.0f, position}, {0.5f, middle}, {1.0f, L::kCloseUpPosition}});
    // Rotation has no middle key: the view turns straight to the close-up while the position takes
    // the detour.
    zoom->AddRotationTrack("", {{0.0f, rotation}, {1.0f, closeUp}});
    auto controller = std::make_shared<engine::AnimatorController>("Camera");
    controller->AddState("CameraZoomInIdle", idle);
    controller->AddState({"CameraZoomIn", zoom, 1.0f, "", 0});
    controller->SetDefaultState("CameraZoomInIdle");
    return controller;
}

// Eyes and a mouth on the front of the head; `mouthTurn` 0 is a frown, 180 a smile, and
// no arc at all a straight mouth.
engine::Node& Face(engine::Scene& scene, const std::string& name, engine::Transform& head,
                   bool straight, float mouthTurn, bool happyEyes) {
    // All features go into one mesh, so a face is a single node that can be switched on or off as
    // a whole.
    kit::MeshBatch parts;
    for (const float x : {-0.07f, 0.07f}) {
        if (happyEyes) {
            parts.Add(BuildArcMesh(0.025f, 0.012f, 0.01f, 160.0f, 6), {x, 0.22f, 0.178f});
        } else {
            parts.Add(MeshBuilder::Sphere(0.024f, 8, 5), {x, 0.23f, 0.17f});
        }
    }
    if (straight) {
        parts.Add(MeshBuilder::Box({0.09f, 0.016f, 0.02f}), {0.0f, 0.12f, 0.175f});
    } else {
        // Turning the arc by 180 degrees makes it curve to the other side of its centre. The
        // centres therefore sit 0.03 above and below the straight mouth's 0.12, which keeps all
        // three mouths at about the same height.
        const float y = mouthTurn > 90.0f ? 0.15f : 0.09f;
        parts.Add(BuildArcMesh(0.05f, 0.016f, 0.02f, 120.0f, 8), {0.0f, y, 0.17f},
                  {0.0f, 0.0f, mouthTurn});
    }
    engine::MeshRenderer& face = kit::MeshNode(scene, name, &head, parts.Build(name),
                                               kit::Colour(name, kit::Hex("#2b2220")));
    return face.GetNode();
}

}  // namespace

// Creates the figure from the feet up, then its animator, then the camera. Joint nodes carry no
// shape of their own; the visible meshes are children offset from them, so each joint turns about
// its pivot and not about the middle of a box.
PierCharacter BuildPierCharacter(engine::Scene& scene) {
    PierCharacter out;
    engine::Node& root = kit::Child(scene, "Character", nullptr, L::kCharacterPosition);
    out.root = &root;
    const auto coat = kit::Colour("Raincoat", kit::Hex("#f2c230"));
    const auto trousers = kit::Colour("Trousers", kit::Hex("#33507a"));
    const auto skin = kit::Colour("Skin", kit::Hex("#f0c39c"));
    const auto boots = kit::Colour("Boots", kit::Hex("#3b3b3b"));

    kit::MeshNode(scene, "Legs", &root.GetTransform(), MeshBuilder::Box({0.36f, 0.8f, 0.26f}),
                  trousers, {0.0f, 0.4f, 0.0f});
    kit::MeshNode(scene, "Boots", &root.GetTransform(), MeshBuilder::Box({0.4f, 0.14f, 0.34f}),
                  boots, {0.0f, 0.07f, 0.03f});
    // The pivot is at the top of the legs (a box 0.8 high centred on 0.4), so the body bends at
    // the hips.
    engine::Node& body = kit::Child(scene, kBody, &root.GetTransform(), {0.0f, 0.8f, 0.0f});
    kit::MeshNode(scene, "Torso", &body.GetTransform(), MeshBuilder::Box({0.52f, 0.66f, 0.34f}),
                  coat, {0.0f, 0.33f, 0.0f});
    // Pivot of the neck, just above the torso, which ends at 0.33 + 0.33 = 0.66.
    engine::Node& head = kit::Child(scene, "Head", &body.GetTransform(), {0.0f, 0.68f, 0.0f});
    kit::MeshNode(scene, "Head shape", &head.GetTransform(), MeshBuilder::Sphere(0.19f, 14, 9),
                  skin, {0.0f, 0.2f, 0.0f});
    kit::MeshNode(scene, "Hat", &head.GetTransform(), MeshBuilder::Cylinder(0.3f, 0.04f, 14), coat,
                  {0.0f, 0.33f, 0.02f}, {-8.0f, 0.0f, 0.0f});
    kit::MeshNode(scene, "Hat top", &head.GetTransform(), MeshBuilder::Sphere(0.17f, 12, 6), coat,
                  {0.0f, 0.36f, 0.0f});
    // The index carries the meaning: 0 waiting, 1 disappointed, 2 approving. The three faces
    // overlap on the head, so one is left active and a change must switch the old one off.
    out.faces[0] = &Face(scene, "Face waiting", head.GetTransform(), true, 0.0f, false);
    out.faces[1] = &Face(scene, "Face disappointed", head.GetTransform(), false, 0.0f, false);
    out.faces[2] = &Face(scene, "Face approving", head.GetTransform(), false, 180.0f, true);
    out.faces[1]->SetActive(false);
    out.faces[2]->SetActive(false);

    kit::MeshNode(scene, "Left arm", &body.GetTransform(), MeshBuilder::Box({0.12f, 0.12f, 0.42f}),
                  coat, {-0.24f, 0.5f, 0.16f}, {25.0f, 20.0f, 0.0f});
    // Starts at the same pitch as the idle clip's first key, so nothing moves when the animation
    // begins.
    engine::Node& arm =
        kit::Child(scene, "Arm", &body.GetTransform(), {0.3f, 0.58f, 0.0f}, {kArmRest, 0.0f, 0.0f});
    // Centred at half its length, so the sleeve begins at the shoulder pivot and ends at 0.48,
    // where the hand takes over.
    kit::MeshNode(scene, "Right arm", &arm.GetTransform(), MeshBuilder::Box({0.12f, 0.12f, 0.48f}),
                  coat, {0.0f, 0.0f, 0.24f});
    kit::MeshNode(scene, "Hand", &arm.GetTransform(), MeshBuilder::Sphere(0.07f, 8, 5), skin,
                  {0.0f, 0.0f, 0.5f});
    // Held at the hand and tilted -20 degrees against the arm; with the arm's -15 at rest this
    // makes the 35 degrees above the horizon.
    engine::Node& rod =
        kit::Child(scene, "Rod", &arm.GetTransform(), {0.0f, 0.0f, 0.5f}, {-20.0f, 0.0f, 0.0f});
    // The cylinder stands along Y, so it is pitched by 90 degrees to lie along the rod's Z. Being
    // 2 long and centred on 1, it reaches from the hand to the tip node at 2.
    kit::MeshNode(scene, "Rod pole", &rod.GetTransform(), MeshBuilder::Cylinder(0.018f, 2.0f, 6),
                  kit::Colour("Rod", kit::Hex("#3a2a1e")), {0.0f, 0.0f, 1.0f}, {90.0f, 0.0f, 0.0f});
    kit::MeshNode(scene, "Reel", &rod.GetTransform(), MeshBuilder::Cylinder(0.05f, 0.05f, 10),
                  kit::Colour("Reel", kit::Hex("#c0c4c8")), {0.0f, -0.05f, 0.18f},
                  {0.0f, 0.0f, 90.0f});
    engine::Node& tip = kit::Child(scene, "Rod tip", &rod.GetTransform(), {0.0f, 0.0f, 2.0f});
    out.rodTip = &tip.GetTransform();
    // The magnet hangs half a metre under the tip at rest.
    engine::Node& rest = scene.CreateNode("Magnet rest", &tip.GetTransform());
    // Set in world space, because a local offset would follow the rod's tilt instead of pointing
    // straight down. The nodes above must already be in place when this runs. As a child of the
    // tip, the rest point then moves and turns with the rod.
    rest.GetTransform().SetPosition(tip.GetTransform().Position() + Vec3(0.0f, -0.5f, 0.0f));
    out.magnetParent = &rest.GetTransform();

    // Must sit on the root, since the clip paths begin at its child "Body".
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(CharacterController());
    out.animator = &animator;

    engine::Node& cameraNode = scene.CreateNode("Sea camera");
    const Quat look = engine::LookRotation(L::kSeaCameraTarget - L::kSeaCameraPosition);
    cameraNode.GetTransform().SetLocalPositionAndRotation(L::kSeaCameraPosition, look);
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.SetFieldOfView(L::kSeaCameraFieldOfView);
    camera.SetClipPlanes(0.2f, 400.0f);
    camera.SetClearColor({0.55f, 0.76f, 0.92f, 1.0f});
    camera.SetDepth(0.0f);
    auto& cameraAnimator = cameraNode.AddComponent<engine::Animator>();
    // Given the very pose the node has just received, so the idle clip takes over without a jump.
    cameraAnimator.SetController(CameraController(L::kSeaCameraPosition, look));
    out.cameraNode = &cameraNode;
    out.camera = &camera;
    out.cameraAnimator = &cameraAnimator;
    return out;
}

}  // namespace content::areas
