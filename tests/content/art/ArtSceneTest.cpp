// The harbour art built into a headless engine: its meshes are sound, every animation
// state the game plays exists and animates nodes that exist, the throw's release event
// fires once per cast, the handles are set and the pieces are placed so the game's rules
// meet: tools reach the bench spot, triggers meet what they must meet, cameras see what
// their stage shows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ArtViews.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"

namespace content::art::test {
namespace {

using engine::Vec2;
using engine::Vec3;

// The fixed step of these tests, which turns frame counts into seconds: Step(120) is 2 s of play.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// Each test gets an engine and a scene of its own, so a test may move nodes, play states and show
// areas without putting them back for the next one. The member `engine` shares its name with the
// namespace; `engine::` still finds the namespace, because lookup before `::` skips variables.
class ArtSceneTest : public ::testing::Test {
protected:
    ArtSceneTest() {
        // The members are initialised before this body runs, so the art is already built when the
        // screen gets its size.
        engine.SetScreenSize(kWidth, kHeight);
        engine.Log().SetMinimumLevel(engine::LogLevel::Warning);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    // Where a world point lands on the phone's screen through a camera, in pixels from
    // the lower-left corner (z: metres ahead).
    static Vec3 OnScreen(const engine::Camera& camera, Vec3 world) {
        return camera.WorldToScreenPoint(world, kWidth, kHeight);
    }
    // The margin is a share of the screen kept free along each edge: the default 0.05 accepts x
    // between 36 and 684 and y between 64 and 1216, while 0 accepts anything up to the edges. The
    // depth test is needed because a point behind the camera can also project to pixels inside the
    // screen.
    static bool InView(const engine::Camera& camera, Vec3 world, float margin = 0.05f) {
        const Vec3 p = OnScreen(camera, world);
        return p.z > 0.0f && p.x > margin * kWidth && p.x < (1.0f - margin) * kWidth &&
               p.y > margin * kHeight && p.y < (1.0f - margin) * kHeight;
    }

    // The order matters: the scene is built into the engine, so the engine comes first and is
    // destroyed last, and `art` refers into the scene, so it follows it.
    engine::Engine engine;
    ArtScene scene{engine};
    HarbourSceneArt& art = scene.art;
};

// Counts the animation events its node's animator sends.
class EventRecorder final : public engine::Component, public engine::AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view name) override {
        // The name arrives as a view, so it is copied into a string that can be read after the
        // call. Both lists grow together: frames[i] is the frame in which events[i] came.
        events.emplace_back(name);
        frames.push_back(GetEngine().GetTime().frameCount);
    }
    std::vector<std::string> events;
    std::vector<std::uint64_t> frames;
};

// Records the colliders that enter and leave its node's triggers.
class TriggerRecorder final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        // Names are kept rather than pointers, so the lists can still be read once a node that was
        // met has been destroyed.
        entered.push_back(other.GetNode().Name());
    }
    void OnTriggerExit(engine::Collider& other) override { left.push_back(other.GetNode().Name()); }
    std::vector<std::string> entered;
    std::vector<std::string> left;
};

TEST_F(ArtSceneTest, EveryMeshIsSoundAndModest) {
    std::size_t triangles = 0;
    int renderers = 0;
    // The `true` takes in inactive nodes as well, which is needed because the areas and most of
    // the customers' variants start hidden.
    for (engine::MeshRenderer* r : engine.GetScene().FindAll<engine::MeshRenderer>(true)) {
        ++renderers;
        // A missing mesh ends the test here, since the lines below look inside it.
        ASSERT_TRUE(r->GetMesh()) << r->GetNode().Name() << " has no mesh";
        EXPECT_EQ(r->GetMesh()->FindProblem(), std::nullopt) << r->GetMesh()->name;
        EXPECT_GT(r->GetMesh()->TriangleCount(), 0u) << r->GetMesh()->name;
        for (const engine::MaterialPtr& m : r->SharedMaterials()) {
            EXPECT_TRUE(m) << r->GetNode().Name() << " has an empty material slot";
        }
        // Counted per renderer, so a mesh that two renderers share adds its triangles twice, as it
        // would when both are drawn.
        triangles += r->GetMesh()->TriangleCount();
    }
    // A collision mesh need not be one that is drawn, so these are checked on their own; they add
    // nothing to the triangle count.
    for (engine::MeshCollider* c : engine.GetScene().FindAll<engine::MeshCollider>(true)) {
        ASSERT_TRUE(c->GetMesh()) << c->GetNode().Name();
        EXPECT_EQ(c->GetMesh()->FindProblem(), std::nullopt) << c->GetNode().Name();
    }
    // A floor on the count, because the loop above would pass without a single check if the scene
    // came out empty.
    EXPECT_GT(renderers, 50);
    // The software renderer's budget: a low-poly scene stays well under 100,000
    // triangles even counting every hidden variant and area.
    EXPECT_LT(triangles, 100000u);
}

TEST_F(ArtSceneTest, EveryStateTheGamePlaysExists) {
    struct Case {
        const char* what;
        engine::Animator* animator;
        std::vector<const char*> states;
    };
    // The state names are the exact strings that the animators are asked to play, so renaming a
    // state in the art has to be matched here.
    const std::vector<Case> cases{
        {"fisher",
         art.fisher.animator.Get(),
         {"ThrowIdle", "ThrowMagnet", "PullMagnet", "NodApproval", "NodDisappoint"}},
        {"camera", art.camera.animator.Get(), {"CameraZoomInIdle", "CameraZoomIn"}},
        {"chisel",
         art.workshop.chisel.chiselAnimator.Get(),
         {"ChiselHitAnimation", "ChiselIdleAnimation"}},
        {"customer A", art.shop.customers[0].animator.Get(), {"Idle1", "Idle2"}},
        {"customer B", art.shop.customers[1].animator.Get(), {"Idle1", "Idle2"}},
    };
    for (const Case& c : cases) {
        // Ends the test on a missing animator, as both the loop below and the clip checks after it
        // dereference these handles.
        ASSERT_NE(c.animator, nullptr) << c.what;
        for (const char* state : c.states)
            EXPECT_TRUE(c.animator->HasState(state)) << c.what << ": " << state;
    }
    // The looping states loop; the cast and the reactions play once.
    const auto clipOf = [](engine::Animator& a, std::string_view state) {
        // The index from FindState goes straight into States(), so this is meant only for the
        // names already looked up in the table above.
        const auto& controller = *a.Controller();
        return controller.States()[static_cast<std::size_t>(controller.FindState(state))].clip;
    };
    EXPECT_TRUE(clipOf(*art.fisher.animator, "ThrowIdle")->Looping());
    EXPECT_FALSE(clipOf(*art.fisher.animator, "ThrowMagnet")->Looping());
    EXPECT_FALSE(clipOf(*art.fisher.animator, "NodApproval")->Looping());
    EXPECT_TRUE(clipOf(*art.workshop.chisel.chiselAnimator, "ChiselHitAnimation")->Looping());
    EXPECT_TRUE(clipOf(*art.shop.customers[0].animator, "Idle2")->Looping());
}

TEST_F(ArtSceneTest, EveryTrackOfEveryAnimatorMovesANodeThatExists) {
    int tracks = 0;
    for (engine::Animator* animator : engine.GetScene().FindAll<engine::Animator>(true)) {
        ASSERT_TRUE(animator->Controller()) << animator->GetNode().Name();
        EXPECT_TRUE(animator->Controller()->Problems().empty()) << animator->GetNode().Name();
        for (const engine::AnimationClipPtr& clip : animator->Controller()->Clips()) {
            // The message is built only when the check fails, so front() is not reached for a clip
            // with an empty problem list.
            EXPECT_TRUE(clip->Problems().empty())
                << clip->Name() << ": " << clip->Problems().front();
            for (const engine::AnimationTrack& track : clip->Tracks()) {
                ++tracks;
                // A track names its node by a path from the animator's own node. Renaming or
                // reparenting a node in the art breaks the path without any compile error, and
                // this lookup is what reports it.
                EXPECT_NE(animator->GetTransform().Find(track.Path()), nullptr)
                    << animator->GetNode().Name() << " / " << clip->Name() << ": no node at \""
                    << track.Path() << "\"";
                // Nothing animates the animated node itself where the game moves it.
                if (animator == art.fisher.animator.Get() ||
                    animator->GetNode().Name().rfind("Customer", 0) == 0) {
                    // Searching backwards from position 0 can match only at the very start, so the
                    // condition takes the fisher and each animator whose node's name begins with
                    // "Customer". An empty path stands for the animator's own node; a track on it
                    // would compete with the game for the same transform.
                    EXPECT_FALSE(track.Path().empty()) << clip->Name() << " moves its own root";
                }
            }
        }
    }
    // Shows that the loops found something to check, as a scene without animators would pass them
    // untouched.
    EXPECT_GT(tracks, 60);
}

TEST_F(ArtSceneTest, TheCastReleasesTheMagnetOncePerPlayAtTheWhip) {
    // Added before anything is played, so the lists hold the whole history. They are not cleared
    // between the casts below, which is why the expected count grows from 1 to 2 and then stays
    // there.
    auto& recorder = art.fisher.root->AddComponent<EventRecorder>();
    Step(30);
    EXPECT_TRUE(recorder.events.empty()) << "waiting sends nothing";

    // Read before the play, so the difference to the recorded frame is the number of frames the
    // cast took to reach its release.
    const std::uint64_t start = engine.GetTime().frameCount;
    art.fisher.animator->Play("ThrowMagnet");
    // Two seconds of play, so an event sent again after the release would show up as a second
    // entry.
    Step(120);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], "TriggerThrow");
    // The state shows its start in the frame it is played and advances from the next, so
    // the release comes kReleaseSeconds of play later.
    const double released = static_cast<double>(recorder.frames[0] - start) * kFrame;
    // The event can come only on a whole frame, so it may be up to one frame away from the exact
    // time; half a frame more allows for rounding. That makes the tolerance 1.5 / 60 = 0.025 s.
    EXPECT_NEAR(released, FisherArt::kReleaseSeconds, 1.5 * kFrame);

    // Going through the waiting state makes the second cast a fresh entry into the throw, as it is
    // in the game, and not a restart of a state still playing.
    art.fisher.animator->Play("ThrowIdle");
    Step(10);
    art.fisher.animator->Play("ThrowMagnet");
    Step(120);
    EXPECT_EQ(recorder.events.size(), 2u) << "every cast releases once";

    // Played from past the release (as a cross-fade into the pull would), nothing fires.
    art.fisher.animator->Play("ThrowMagnet", 0.6f);
    // The second argument of Play is where in the state to start, from 0 to 1. The full two
    // seconds pass again, so an event that was only delayed would still be caught.
    Step(120);
    EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(ArtSceneTest, TheReelInEndsWhereTheMagnetRestsAndTheZoomStartsFromTheIdleView) {
    // The end of the pull is the rest pose: the holder is where the reel-in delivers the
    // magnet, so nothing jumps when the next throw starts.
    art.fisher.animator->Play("PullMagnet", 0.5f);
    // A pose is read only after a Step, since the played state is shown in the frame that follows
    // the call.
    Step();
    // Halfway through the pull the holder must be clearly elsewhere. Without this check, a clip
    // that left the holder at rest throughout would pass the ones below.
    EXPECT_GT(glm::distance(art.fisher.magnetHolder->Position(), art.fisher.magnetRestPosition),
              0.1f);
    art.fisher.animator->Play("PullMagnet", 1.0f);
    Step();
    EXPECT_LT(glm::distance(art.fisher.magnetHolder->Position(), art.fisher.magnetRestPosition),
              0.01f);
    // Driven states stand still between the frames the stage plays them.
    Step(10);
    EXPECT_LT(glm::distance(art.fisher.magnetHolder->Position(), art.fisher.magnetRestPosition),
              0.01f);

    engine::Transform& eye = art.camera.camera->GetTransform();
    art.camera.animator->Play("CameraZoomInIdle", 0.0f);
    Step();
    // Position and rotation are copied here because the eye itself moves when the next state is
    // played.
    const Vec3 idle = eye.Position();
    const engine::Quat idleTurn = eye.Rotation();
    art.camera.animator->Play("CameraZoomIn", 0.0f);
    Step();
    // The zoom's first frame has to match the idle view in place and in direction, or the picture
    // would jump at the moment the camera changes state.
    EXPECT_LT(glm::distance(eye.Position(), idle), 0.01f);
    EXPECT_LT(engine::Angle(eye.Rotation(), idleTurn), 0.5f);
    art.camera.animator->Play("CameraZoomIn", 1.0f);
    Step();
    // Only the direction of the move is checked: the distance from the camera to the stand spot
    // must shrink, by whatever amount the clip chooses.
    EXPECT_LT(glm::distance(eye.Position(), art.harbour.standSpot),
              glm::distance(idle, art.harbour.standSpot))
        << "the zoom ends closer to the fisher";
}

TEST_F(ArtSceneTest, HandlesAreSetAndStartAsTheStagesExpect) {
    // Each handle is paired with a label, since the check sees nothing but a bool and could not
    // say which one is missing. A handle added to the art is covered only once it has a row here.
    const std::vector<std::pair<const char*, bool>> set{
        {"sea", static_cast<bool>(art.harbour.sea)},
        {"sea renderer", static_cast<bool>(art.harbour.seaRenderer)},
        {"sea collider", static_cast<bool>(art.harbour.seaCollider)},
        {"cloud layer", static_cast<bool>(art.harbour.cloudLayer)},
        {"rope start", static_cast<bool>(art.harbour.ropeStart)},
        {"rope end", static_cast<bool>(art.harbour.ropeEnd)},
        {"rope line", static_cast<bool>(art.harbour.ropeLine)},
        {"fisher rod tip", static_cast<bool>(art.fisher.rodTip)},
        {"magnet holder", static_cast<bool>(art.fisher.magnetHolder)},
        {"magnet body", static_cast<bool>(art.magnet.body)},
        {"magnet mesh collider", static_cast<bool>(art.magnet.meshCollider)},
        {"magnet trigger", static_cast<bool>(art.magnet.trigger)},
        {"magnet trail", static_cast<bool>(art.magnet.trail)},
        {"catch hook", static_cast<bool>(art.magnet.objectPullParent)},
        {"splash", static_cast<bool>(art.splash)},
        {"input image", static_cast<bool>(art.hud.inputImage)},
        {"money holder", static_cast<bool>(art.hud.moneyHolder)},
        {"money text", static_cast<bool>(art.hud.moneyText)},
        {"throw panel", static_cast<bool>(art.hud.throwPanel)},
        {"fps text", static_cast<bool>(art.hud.fpsText)},
        {"flash", static_cast<bool>(art.hud.flashImage)},
        {"chisel", static_cast<bool>(art.workshop.chisel.chiselTransform)},
        {"spatula collider", static_cast<bool>(art.workshop.scrape.spatulaCollider)},
        {"spray", static_cast<bool>(art.workshop.wash.waterParticle)},
        {"bath trigger", static_cast<bool>(art.workshop.bath.bathTrigger)},
        {"bubbles", static_cast<bool>(art.workshop.bath.bubbleParticle)},
        {"side dirt", static_cast<bool>(art.workshop.bath.sideDirtRenderer)},
        {"up dirt", static_cast<bool>(art.workshop.bath.upDirtRenderer)},
        {"arrow", static_cast<bool>(art.workshop.bath.arrowTransform)},
        {"rating", static_cast<bool>(art.workshop.bath.feedbackText)},
        {"platform", static_cast<bool>(art.shop.platformTransform)},
        {"trade panel", static_cast<bool>(art.shop.tradePanel)},
        {"price line", static_cast<bool>(art.shop.valueText)},
        {"bubble text", static_cast<bool>(art.shop.speechBubble.text)},
        {"confetti", static_cast<bool>(art.celebration.confettiEffect)},
        {"shine", static_cast<bool>(art.celebration.shineEffect)},
    };
    // These checks do not stop the test, so one run lists all the missing handles together.
    for (const auto& [what, isSet] : set) EXPECT_TRUE(isSet) << what;
    for (const auto& n : art.fisher.faces) EXPECT_TRUE(n);
    // The hints end the test when one is missing, because the loop over them further down
    // dereferences each.
    for (const auto& n : art.hud.tutorials) ASSERT_TRUE(n);
    for (const auto& n : art.line.ropePoints) EXPECT_TRUE(n);
    EXPECT_EQ(art.line.ropePoints.size(), 8u);
    EXPECT_EQ(art.workshop.bath.electricParticles.size(), 2u);

    // How things start.
    EXPECT_EQ(art.harbour.sea->Tag(), "Sea");
    EXPECT_TRUE(art.harbour.seaCollider->IsTrigger());
    EXPECT_TRUE(art.magnet.body->IsKinematic());
    EXPECT_TRUE(art.magnet.trigger->IsTrigger());
    EXPECT_FALSE(art.magnet.trail->ActiveSelf());
    // Of the three faces only the first is on, so a change of expression has to switch one off as
    // well as another on.
    EXPECT_TRUE(art.fisher.faces[0]->ActiveSelf());
    EXPECT_FALSE(art.fisher.faces[1]->ActiveSelf());
    EXPECT_FALSE(art.fisher.faces[2]->ActiveSelf());
    // Both full-screen images start fully transparent but differ in raycasts: the flash is no
    // target and lets touches through to what lies below, while the input image is invisible and
    // still has to receive them.
    EXPECT_FLOAT_EQ(art.hud.flashImage->Alpha(), 0.0f);
    EXPECT_FALSE(art.hud.flashImage->RaycastTarget());
    EXPECT_FLOAT_EQ(art.hud.inputImage->Alpha(), 0.0f);
    EXPECT_TRUE(art.hud.inputImage->RaycastTarget());
    for (const auto& hint : art.hud.tutorials) EXPECT_FALSE(hint->ActiveSelf()) << hint->Name();
    for (const auto& thumb : art.hud.thumbs) EXPECT_FALSE(thumb->ActiveSelf());
    EXPECT_FALSE(art.hud.throwPanel->ActiveSelf());
    EXPECT_TRUE(art.hud.pullButtons[0]->ActiveSelf());
    EXPECT_FALSE(art.hud.pullButtons[1]->ActiveSelf());
    EXPECT_FALSE(art.hud.fpsText->GetNode().ActiveSelf());
    // The four areas have different types with a common base. The casts give the braced list one
    // element type, without which the loop could not deduce it.
    for (const WorkshopArt::Area* area :
         {static_cast<const WorkshopArt::Area*>(&art.workshop.chisel),
          static_cast<const WorkshopArt::Area*>(&art.workshop.scrape),
          static_cast<const WorkshopArt::Area*>(&art.workshop.wash),
          static_cast<const WorkshopArt::Area*>(&art.workshop.bath)}) {
        EXPECT_FALSE(area->sceneParent->ActiveSelf()) << area->sceneParent->Name();
        ASSERT_TRUE(area->objectParent);
        // Find holders stay in view when their stage hides its area.
        EXPECT_FALSE(area->objectParent->IsChildOf(area->sceneParent->GetTransform()))
            << area->objectParent->GetNode().Name();
        // The greater depth lets an area's camera take over from the harbour's as soon as the area
        // is shown, with no need to switch the harbour's camera off.
        EXPECT_GT(area->camera->Depth(), art.camera.camera->Depth());
    }
    EXPECT_FALSE(art.shop.sceneParent->ActiveSelf());
    EXPECT_FALSE(art.shop.tradePanel->ActiveSelf());
    EXPECT_FALSE(art.workshop.bath.electrolysePanel->ActiveSelf());
    // The rating is hidden by a zero scale and not by an inactive node, so showing it means
    // scaling it up.
    EXPECT_EQ(art.workshop.bath.feedbackText->GetTransform().LocalScale(), Vec3(0.0f));
    EXPECT_TRUE(art.workshop.bath.redIndicator->ActiveSelf());
    EXPECT_FALSE(art.workshop.bath.greenIndicator->ActiveSelf());
    EXPECT_EQ(engine::Camera::Main(engine.GetScene()), art.camera.camera.Get())
        << "the harbour is what shows first";
}

TEST_F(ArtSceneTest, TheSpeechBubbleAndTheCustomersStartHiddenAndVaried) {
    const SpeechBubbleArt& bubble = art.shop.speechBubble;
    // Like the bath's rating, the bubble is hidden by its scale, while its buttons are inactive
    // nodes: both have to change before a button can be seen.
    EXPECT_EQ(bubble.root->GetTransform().LocalScale(), Vec3(0.0f));
    const char* labels[] = {"SELL", "ACCEPT", "NEXT"};
    for (int i = 0; i < 3; ++i) {
        const engine::Node& button = *bubble.buttons[static_cast<std::size_t>(i)];
        EXPECT_FALSE(button.ActiveSelf());
        ASSERT_NE(button.GetComponent<engine::Button>(), nullptr);
        // The art keeps the buttons twice, as nodes and as components, in two arrays that must
        // stay in the same order. The labels above fix that order too, so index 1 is the "ACCEPT"
        // button in all three.
        EXPECT_EQ(bubble.buttonComponents[static_cast<std::size_t>(i)].Get(),
                  button.GetComponent<engine::Button>());
        ASSERT_NE(button.GetComponent<engine::Image>(), nullptr);
        EXPECT_TRUE(button.GetComponent<engine::Image>()->RaycastTarget()) << labels[i];
        // The `true` is needed because the button is inactive at this point, and its label with
        // it.
        const engine::Text* label = button.GetComponentInChildren<engine::Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), labels[i]);
    }
    for (const CustomerArt& customer : art.shop.customers) {
        for (const auto* list :
             {&customer.headObjects, &customer.eyeObjects, &customer.sweaterObjects}) {
            EXPECT_GE(list->size(), 3u);
            int shown = 0;
            // Adds up the variants that are on: a sum of 0 would leave the customer without a
            // head, eyes or sweater, and a sum of 2 would draw two in the same place.
            for (const auto& n : *list) shown += n->ActiveSelf() ? 1 : 0;
            EXPECT_EQ(shown, 1) << customer.root->Name();
            // Clearly different: no two variants share a mesh.
            std::vector<const engine::Mesh*> meshes;
            for (const auto& n : *list) {
                const auto* r = n->GetComponentInChildren<engine::MeshRenderer>(true);
                ASSERT_NE(r, nullptr);
                // Each mesh is compared by address with those before it, so three variants take
                // three comparisons. The raw pointers stay valid because the renderers go on
                // holding their meshes.
                for (const engine::Mesh* m : meshes) EXPECT_NE(m, r->GetMesh().get());
                meshes.push_back(r->GetMesh().get());
            }
        }
        EXPECT_EQ(customer.root->GetTransform().LocalEulerAngles().y, 180.0f);
    }
}

TEST_F(ArtSceneTest, ThePerfectZoneLiesBetweenTheArrowsPlacesForItsBounds) {
    WorkshopArt::Bath& bath = art.workshop.bath;
    // The panel starts inactive, so it is shown and given a frame before any rectangle on it is
    // read.
    bath.electrolysePanel->SetActive(true);
    Step();
    engine::Node* zone =
        bath.electrolysePanel->GetTransform().Find("Perfect Zone") != nullptr
            ? &bath.electrolysePanel->GetTransform().Find("Perfect Zone")->GetNode()
            : nullptr;
    ASSERT_NE(zone, nullptr);
    const engine::Rect zoneRect = zone->GetComponent<engine::RectTransform>()->ScreenRect();
    // Moves the arrow itself and returns the middle of its rectangle in screen pixels, so both
    // sides of the comparison have gone through the same canvas scaling. With the ends at -365 and
    // 365, a progress of 0.8 puts the arrow at -365 + 730 * 0.8 = 219 in the panel's units.
    const auto arrowXAt = [&](float progress) {
        bath.arrowTransform->SetAnchoredPosition(
            bath.arrowStartPosition + (bath.arrowEndPosition - bath.arrowStartPosition) * progress);
        const engine::Rect r = bath.arrowTransform->ScreenRect();
        return (r.min.x + r.max.x) * 0.5f;
    };
    // The zone's left edge must follow perfectProgress and its right edge 0.8, each within a
    // pixel. If either limit changes without the drawn zone, the player would see a zone other
    // than the one that counts.
    EXPECT_NEAR(zoneRect.min.x, arrowXAt(bath.perfectProgress), 1.0f);
    EXPECT_NEAR(zoneRect.max.x, arrowXAt(0.8f), 1.0f);
    // The arrow sits under the bar, pointing up at it.
    const engine::Rect bar = bath.electrolysePanel->GetTransform()
                                 .Find("Bar")
                                 ->GetNode()
                                 .GetComponent<engine::RectTransform>()
                                 ->ScreenRect();
    // The arrow is still where the last call put it, at 0.8. That does not matter for its height,
    // as both ends of its path share the same y.
    EXPECT_LT(bath.arrowTransform->ScreenRect().max.y, bar.min.y + 1.0f);
    EXPECT_EQ(bath.arrowStartPosition, Vec2(-365.0f, -70.0f));
    EXPECT_EQ(bath.arrowEndPosition, Vec2(365.0f, -70.0f));
}

TEST_F(ArtSceneTest, EveryAreaCameraFramesTheBenchSpotAndItsTool) {
    struct Case {
        WorkshopArt::Area* area;
        engine::Transform* tool;
    };
    WorkshopArt& w = art.workshop;
    for (const Case& c :
         {Case{&w.chisel, w.chisel.chiselTransform.Get()},
          Case{&w.scrape, w.scrape.spatula->GetTransform().Find("")},
          Case{&w.wash, w.wash.equipment.Get()}, Case{&w.bath, w.bath.objectParent.Get()}}) {
        // One area is shown at a time and hidden again at the end of its round, so that two area
        // cameras do not compete to be the main one.
        c.area->sceneParent->SetActive(true);
        const engine::Camera& camera = *c.area->camera;
        EXPECT_EQ(engine::Camera::Main(engine.GetScene()), &camera)
            << "a shown area's camera is the one drawn";
        const Vec3 spot = OnScreen(camera, w.benchSpot);
        // The spot may lie up to a fifth of the screen from the centre: x from 216 to 504 and y
        // from 384 to 896.
        EXPECT_NEAR(spot.x, 0.5f * kWidth, 0.2f * kWidth) << c.area->sceneParent->Name();
        EXPECT_NEAR(spot.y, 0.5f * kHeight, 0.2f * kHeight) << c.area->sceneParent->Name();
        EXPECT_TRUE(InView(camera, c.tool->Position()))
            << c.area->sceneParent->Name() << ": its tool is off screen";
        // Every part of the tool is in the picture, the far end too.
        for (const engine::MeshRenderer* part :
             c.tool->GetNode().GetComponentsInChildren<engine::MeshRenderer>()) {
            // Measured at each part's own origin and with no margin, so a part may come right up
            // to the edge of the screen; only the tool's main node has to keep the wider border.
            EXPECT_TRUE(InView(camera, part->GetTransform().Position(), 0.0f))
                << c.area->sceneParent->Name() << ": " << part->GetNode().Name()
                << " is off screen";
        }
        c.area->sceneParent->SetActive(false);
    }
    // The chisel starts each find at its range's lower corner and can be pushed to the
    // upper one: both in the picture.
    w.chisel.sceneParent->SetActive(true);
    // In each range x is the lower limit and y the upper one, so the two corners are (lower,
    // lower) and (upper, upper).
    for (const Vec2 corner : {Vec2(w.chisel.horizontalMovement.x, w.chisel.verticalMovement.x),
                              Vec2(w.chisel.horizontalMovement.y, w.chisel.verticalMovement.y)}) {
        w.chisel.equipmentParent->SetLocalPosition({corner.x, corner.y, 0.0f});
        for (const engine::MeshRenderer* part :
             w.chisel.chiselTransform->GetNode().GetComponentsInChildren<engine::MeshRenderer>()) {
            EXPECT_TRUE(InView(*w.chisel.camera, part->GetTransform().Position(), 0.0f))
                << part->GetNode().Name() << " with the carrier at " << corner.x << ", "
                << corner.y;
        }
    }
    w.chisel.sceneParent->SetActive(false);
    // The shop frames the turntable, the customer at the counter and the waiting spot's
    // customer is not in the way.
    art.shop.sceneParent->SetActive(true);
    EXPECT_EQ(engine::Camera::Main(engine.GetScene()), art.shop.camera.Get());
    EXPECT_TRUE(InView(*art.shop.camera, art.shop.objectParent->Position()));
    // A point 1.6 m above the customer's root, so the upper body has to be in the picture and not
    // just the feet.
    EXPECT_TRUE(InView(*art.shop.camera, art.shop.customers[0].root->GetTransform().Position() +
                                             Vec3(0.0f, 1.6f, 0.0f)));
    // A customer who walks 4.5 m away leaves the picture.
    const Vec3 counter = art.shop.customers[0].root->GetTransform().Position();
    // Checked to both sides with no margin, so the point must be off the screen altogether. A
    // customer still in view at that distance would be seen to vanish or appear.
    EXPECT_FALSE(InView(*art.shop.camera, counter + Vec3(4.5f, 1.2f, 0.0f), 0.0f));
    EXPECT_FALSE(InView(*art.shop.camera, counter + Vec3(-4.5f, 1.2f, 0.0f), 0.0f));
}

// The rooms' cameras see 8 m, which keeps the sun's shadow map on the room: every corner of
// everything in a room lies nearer than that along each of its cameras' views. And the
// harbour's scenery ends at most 8 m under the water (the see-through sea is drawn over
// whatever lies under it).
TEST_F(ArtSceneTest, TheRoomsFitTheirCamerasAndTheHarbourEndsNearTheSurface) {
    // The corners of the renderer's world box.
    const auto worldCorners = [](const engine::MeshRenderer& r) {
        // The mesh's own bounds are carried into the world by the node's matrix. A box can be
        // larger than the mesh inside it, so the limits below err on the strict side.
        const engine::Bounds box =
            r.GetMesh()->bounds.Transformed(r.GetTransform().LocalToWorldMatrix());
        std::array<Vec3, 8> corners;
        for (int k = 0; k < 8; ++k) corners[static_cast<std::size_t>(k)] = box.Corner(k);
        return corners;
    };
    WorkshopArt& w = art.workshop;
    // The four workshop cameras share one room, so each is tested against the whole workshop,
    // including the parts of the other areas that are hidden while it is in use.
    const struct {
        const engine::Camera* camera;
        engine::Node* room;
    } views[] = {{w.chisel.camera.Get(), w.root.Get()},
                 {w.scrape.camera.Get(), w.root.Get()},
                 {w.wash.camera.Get(), w.root.Get()},
                 {w.bath.camera.Get(), w.root.Get()},
                 {art.shop.camera.Get(), art.shop.sceneParent.Get()}};
    for (const auto& v : views) {
        const engine::Mat4 view = v.camera->ViewMatrix();
        for (const engine::MeshRenderer* r :
             v.room->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            for (const Vec3& corner : worldCorners(*r)) {
                // Depth is measured along the view direction, not as a straight distance to the
                // camera, because that is what the far plane cuts by. Corners behind the camera
                // come out negative and pass.
                const float depth = (view * engine::Vec4(corner, 1.0f)).z;  // ahead
                EXPECT_LT(depth, v.camera->FarClip())
                    << r->GetNode().Name() << " from " << v.camera->GetNode().Name();
            }
        }
    }
    for (const engine::MeshRenderer* r :
         art.harbour.root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        for (const Vec3& corner : worldCorners(*r)) {
            // The extra centimetre leaves room for rounding in pieces that reach down exactly 8 m.
            EXPECT_GE(corner.y, HarbourArt::kSeaLevel - 8.01f) << r->GetNode().Name();
        }
    }
}

TEST_F(ArtSceneTest, TheHarbourCamerasSeeTheThrowAndTheCatch) {
    const engine::Camera& camera = *art.camera.camera;
    // One frame lets the animators pose the camera and the fisher before anything is measured.
    Step();
    EXPECT_TRUE(InView(camera, art.harbour.standSpot + Vec3(0.0f, 1.0f, 0.0f))) << "the fisher";
    EXPECT_TRUE(InView(camera, art.magnetMidPosition)) << "where the pull ends";
    // Samples the water straight out from the fisher, from near to far, so a camera tilted too low
    // or too high loses one of the ends.
    for (const float z : {6.0f, 12.0f, 20.0f, 30.0f}) {
        EXPECT_TRUE(InView(camera, {art.harbour.standSpot.x, 0.0f, z}))
            << "the water " << z << " m out";
    }
    art.camera.animator->Play("CameraZoomIn", 1.0f);
    art.fisher.animator->Play("NodApproval", FisherArt::kReactionStart);
    // A single step shows both states together, so the catch and the face are judged from the
    // zoomed camera and in the fisher's reaction pose at once.
    Step();
    EXPECT_TRUE(InView(camera, art.fisher.magnetRestPosition)) << "the catch at the rod";
    EXPECT_TRUE(
        InView(camera, art.fisher.faces[0]->GetTransform().Position() + Vec3(0.0f, 0.17f, 0.0f)))
        << "the fisher's face";
}

TEST_F(ArtSceneTest, TheMagnetMeetsTheSeaAndTheBathMeetsALoweredFind) {
    // The magnet dropped onto the water: its trigger meets the sea's.
    auto& magnetEars = art.magnet.root->AddComponent<TriggerRecorder>();
    // Detached first, so that no animated parent carries the magnet along while the test places
    // it. Its body is kinematic, so it stays where it is put instead of falling between the steps.
    art.magnet.root->GetTransform().SetParent(nullptr);
    art.magnet.root->GetTransform().SetPosition({0.5f, 0.4f, 12.0f});
    // Trigger contacts are reported as the engine steps, so a few frames follow each move before
    // the lists are read.
    Step(3);
    EXPECT_TRUE(magnetEars.entered.empty());
    art.magnet.root->GetTransform().SetPosition({0.5f, -0.1f, 12.0f});
    Step(3);
    ASSERT_FALSE(magnetEars.entered.empty());
    // Only the first contact has to be the sea; the magnet may touch other things below the
    // surface.
    EXPECT_EQ(magnetEars.entered.front(), "Sea");

    // A find's box trigger lowered on the bath's holder to the lowest a drag may take it
    // enters the bath's volume, and leaves it when it rises to where it comes out.
    WorkshopArt::Bath& bath = art.workshop.bath;
    bath.sceneParent->SetActive(true);
    auto& volumeEars = bath.bathVolume->AddComponent<TriggerRecorder>();
    // The find is a child of the holder, so moving the holder below carries its collider through
    // the bath as a drag does.
    engine::Node& find = engine.GetScene().CreateNode("Find", bath.objectParent.Get());
    find.SetTag("Object");
    find.AddComponent<engine::BoxCollider>(Vec3(0.4f, 0.5f, 0.4f)).SetTrigger(true);
    Step(3);
    EXPECT_TRUE(volumeEars.entered.empty()) << "hanging over the bath, the find is out of it";
    bath.objectParent->SetLocalPosition({0.0f, bath.stateChangeYPosition, 0.0f});
    Step(3);
    // Comparing the whole list also demands that the find enters once and that nothing else does.
    EXPECT_EQ(volumeEars.entered, std::vector<std::string>{"Find"});
    bath.objectParent->SetLocalPosition({0.0f, bath.completeYPosition, 0.0f});
    Step(3);
    EXPECT_EQ(volumeEars.left, std::vector<std::string>{"Find"});
    EXPECT_LT(glm::distance(bath.objectParent->Position(), art.workshop.benchSpot), 0.01f)
        << "out of the bath, the find is back at the bench spot for the next stage";
}

TEST_F(ArtSceneTest, TheToolsReachAFindAtTheBenchSpot) {
    WorkshopArt& w = art.workshop;
    // A find-sized ball at the bench spot.
    engine::Node& find = engine.GetScene().CreateNode("Find");
    find.GetTransform().SetPosition(w.benchSpot);
    // A solid ball of 0.22 m, the first thing that each cast below is expected to hit. A collider
    // of the tool or the bench lying in the way would be returned in its place and fail the test.
    find.AddComponent<engine::SphereCollider>(0.22f);
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(engine);

    // The chisel strikes along its carrier's forward from the tool: over the whole
    // range of the carrier's centre, the cast meets the find.
    w.chisel.sceneParent->SetActive(true);
    Step();
    // The middle and two opposite corners. A ball of 0.1 m cast at one of 0.22 m meets it if its
    // path passes within 0.32 m of the centre, and a shift of (0.15, 0.12) moves the path by only
    // about 0.19 m.
    for (const Vec2 at : {Vec2(0.0f, 0.0f), Vec2(0.15f, 0.12f), Vec2(-0.15f, -0.12f)}) {
        w.chisel.equipmentParent->SetLocalPosition({at.x, at.y, 0.0f});
        const auto hit = physics.SphereCast(w.chisel.equipment->Position(), 0.1f,
                                            w.chisel.equipmentParent->Forward(), 100.0f);
        ASSERT_TRUE(hit) << "carrier at " << at.x << ", " << at.y;
        EXPECT_EQ(&hit->collider->GetNode(), &find);
    }
    // Each tool's area is hidden again before the next is shown, so the tools are tested one by
    // one.
    w.chisel.sceneParent->SetActive(false);

    // The spray aims from the gun at the pivot, at every yaw and height of its range.
    w.wash.sceneParent->SetActive(true);
    Step();
    // Both ends of the yaw range, the middle and one place between, each at three heights: twelve
    // aims in all.
    for (const float yaw : {-w.wash.horizontalRotation, 0.0f, 25.0f, w.wash.horizontalRotation}) {
        for (const float height : {w.wash.verticalMovement.x, 0.5f, w.wash.verticalMovement.y}) {
            w.wash.equipmentParent->SetLocalEulerAngles({0.0f, yaw, 0.0f});
            w.wash.equipmentParent->SetLocalPosition({0.0f, height, 0.0f});
            // Read after the pivot has been turned and raised, because the gun moves with it; the
            // ray then runs from the gun's new place back to the pivot.
            const Vec3 from = w.wash.equipment->Position();
            const auto hit =
                physics.Raycast(from, w.wash.equipmentParent->Position() - from, 100.0f);
            ASSERT_TRUE(hit) << "yaw " << yaw << ", height " << height;
            EXPECT_EQ(&hit->collider->GetNode(), &find);
        }
    }
    w.wash.sceneParent->SetActive(false);

    // The spatula's blade, swept across the find's face, meets a flake of crust there,
    // on the front of a round find and on the face of a flat one (at the spot's depth);
    // where it starts, it touches nothing.
    auto& knifeEars = w.scrape.spatula->AddComponent<TriggerRecorder>();
    for (const float depth : {-0.2f, 0.0f}) {
        // Adds the depth to the message of any failure in this round, as both rounds run through
        // the same lines.
        SCOPED_TRACE("a flake " + std::to_string(depth) + " m out from the spot");
        engine::Node& flake = engine.GetScene().CreateNode("Flake");
        flake.GetTransform().SetPosition(w.benchSpot + Vec3(0.05f, 0.04f, depth));
        flake.AddComponent<engine::BoxCollider>(Vec3(0.05f, 0.05f, 0.02f));
        // The round before leaves the spatula where it made contact, so it goes back to its start
        // before the area is shown and the first frames are stepped.
        w.scrape.equipmentParent->SetLocalPosition(
            {w.scrape.startPosition.x, w.scrape.startPosition.y, 0.0f});
        // The recorder serves both rounds, so what it noted in the first must not count in the
        // second.
        knifeEars.entered.clear();
        w.scrape.sceneParent->SetActive(true);
        Step(3);
        EXPECT_TRUE(knifeEars.entered.empty()) << "the spatula starts clear of the find";
        // Sweeps from the upper end of the horizontal range to the lower in up to 21 places, two
        // frames at each, and stops at the first contact. The places are close together because
        // the carrier is set down at each one and could otherwise jump over a thin collider.
        for (int i = 0; i <= 20 && knifeEars.entered.empty(); ++i) {
            const float t = static_cast<float>(i) / 20.0f;
            w.scrape.equipmentParent->SetLocalPosition(
                {engine::Lerp(w.scrape.horizontalMovement.y, w.scrape.horizontalMovement.x, t),
                 0.04f, 0.0f});
            Step(2);
        }
        EXPECT_FALSE(knifeEars.entered.empty());
        w.scrape.sceneParent->SetActive(false);
        // The flake is removed and a frame passes before the next round makes its own, so the two
        // depths are not tested with both flakes present.
        flake.Destroy();
        Step();
    }
}

}  // namespace
}  // namespace content::art::test
