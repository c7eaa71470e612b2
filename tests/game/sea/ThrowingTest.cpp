#include "game/sea/Throwing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/sea/Magnet.h"
#include "game/sea/SeaScene.h"
#include "game/trading/Trading.h"

namespace game::test {
namespace {

using Phase = Throwing::Phase;

constexpr engine::Vec2 kPress{700.0f, 500.0f};  // reference units: where the finger goes down

// Records the stage's pull speed and progress at every physics step, before the pull
// routine's step of it (fixed-update hooks run before the routines that wait for it).
class StepProbe final : public engine::Component {
public:
    engine::Ref<Throwing> stage;
    std::vector<float> speeds;
    std::vector<float> progress;
    void OnFixedUpdate() override {
        if (const Throwing* s = stage.Get()) {
            speeds.push_back(s->currentPullSpeed);
            progress.push_back(s->progress);
        }
    }
};

// Every collider that meets one of the magnet's colliders, with the physics step.
class ContactLog final : public engine::Component {
public:
    struct Contact {
        std::string other;
        std::uint64_t step;
    };
    std::vector<Contact> contacts;
    void OnTriggerEnter(engine::Collider& other) override {
        contacts.push_back({other.GetNode().Name(), GetTime().fixedStepCount});
    }
    int Count(const std::string& name) const {
        int count = 0;
        for (const Contact& c : contacts) count += c.other == name ? 1 : 0;
        return count;
    }
};

StepProbe& AddProbe(GameFixture& game) {
    auto& probe = game.engine.GetScene().CreateNode("Probe").AddComponent<StepProbe>();
    probe.stage = ThrowingOf(game);
    return probe;
}

// The sea setup with a ContactLog on the magnet and the finds moved by `tuning`.
SceneSetup LoggedSea(SeaTuning tuning = {}) {
    return WithExtra(SeaSetup(tuning), [](engine::Scene& scene, Manager*) {
        scene.FindNode("Magnet")->AddComponent<ContactLog>();
    });
}

ContactLog& ContactsOf(GameFixture& game) {
    return *MagnetOf(game).GetNode().GetComponent<ContactLog>();
}

// Finds moved out of the magnet's way: only direct calls catch them.
SeaTuning FindsAside() {
    SeaTuning tuning;
    tuning.amphoraPosition = {30.0f, -0.2f, 6.0f};
    tuning.anchorPosition = {-30.0f, -0.2f, 6.0f};
    return tuning;
}

// A finger down and up at one place in one frame.
void Tap(GameFixture& game, engine::Vec2 units = kPress) {
    game.Down(Pixels(units));
    game.Up(Pixels(units));
    game.Step();
}

// A finger down at kPress in one frame and up `swipe` reference units away in the next.
void Swipe(GameFixture& game, engine::Vec2 swipe) {
    game.Down(Pixels(kPress));
    game.Step();
    game.Up(Pixels(kPress + swipe));
    game.Step();
}

// Steps frames until `done` holds, at most `limit`; returns the frames stepped.
int StepUntil(GameFixture& game, const std::function<bool()>& done, int limit = 1200) {
    for (int frames = 0; frames < limit; ++frames) {
        if (done()) return frames;
        game.Step();
    }
    ADD_FAILURE() << "the awaited state never came";
    return limit;
}

int StepUntilPhase(GameFixture& game, Phase phase, int limit = 1200) {
    Throwing& stage = ThrowingOf(game);
    return StepUntil(
        game, [&] { return stage.CurrentPhase() == phase; }, limit);
}

// Taps once a frame until the pull is over.
void PullIn(GameFixture& game) {
    Throwing& stage = ThrowingOf(game);
    StepUntilPhase(game, Phase::Pulling);
    for (int i = 0; i < 600 && stage.CurrentPhase() == Phase::Pulling; ++i) Tap(game);
    ASSERT_EQ(stage.CurrentPhase(), Phase::ReelingIn);
}

// From aiming to the start of the pull through the stage's own calls: a tap releases,
// the release moment comes at once, `find` (if any) is caught, and the sea is touched
// where the magnet is.
void ThrowInto(GameFixture& game, CollectableObject* find) {
    Throwing& stage = ThrowingOf(game);
    Tap(game);
    ASSERT_EQ(stage.CurrentPhase(), Phase::Releasing);
    stage.MagnetThrow();
    game.Step();
    if (find != nullptr) stage.MagnetCaughtObject(*find);
    stage.MagnetTouchedWater(MagnetOf(game).GetTransform().Position());
    StepUntilPhase(game, Phase::Pulling);
}

engine::Node& NodeOf(GameFixture& game, const char* name) {
    engine::Node* node = game.engine.GetScene().FindNode(name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
}

bool Shown(const engine::Ref<engine::Node>& node) {
    return node && node->ActiveSelf();
}

engine::Animator& CharacterOf(GameFixture& game) {
    return *game.GetManager().characterAnimator;
}

engine::Animator& CameraOf(GameFixture& game) {
    return *game.GetManager().cameraAnimator;
}

TEST(Throwing, ActivationPreparesTheThrow) {
    GameFixture game(SeaSetup());
    game.Step();
    ASSERT_TRUE(game.GetManager().PlayStarted())
        << ::testing::PrintToString(game.GetManager().SceneFaults());
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);

    EXPECT_EQ(stage.CurrentPhase(), Phase::Aiming);
    EXPECT_TRUE(Shown(stage.faceObjects[0]));
    EXPECT_FALSE(Shown(stage.faceObjects[1]));
    EXPECT_FALSE(Shown(stage.faceObjects[2]));
    EXPECT_TRUE(game.Tutorial(0).ActiveSelf());
    EXPECT_TRUE(stage.seaCollider->Enabled());
    EXPECT_EQ(magnet.GetTransform().Parent(), stage.magnetParent.Get());
    EXPECT_EQ(magnet.GetTransform().LocalPosition(), engine::Vec3(0.0f));
    EXPECT_TRUE(magnet.GetNode().GetComponent<engine::MeshCollider>()->Enabled());
    EXPECT_EQ(CharacterOf(game).CurrentStateName(), Throwing::kThrowIdle);
    EXPECT_EQ(CameraOf(game).CurrentStateName(), Throwing::kCameraZoomInIdle);
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 1u);
    EXPECT_EQ(game.Panel().onTouchEnd.ListenerCount(), 1u);
    EXPECT_EQ(magnet.rigidbody.Get(), magnet.GetNode().GetComponent<engine::Rigidbody>());
}

TEST(Throwing, ReleaseTurnsTheSwipeIntoAClampedThrowValue) {
    struct Case {
        const char* name;
        engine::Vec2 swipe;  // reference units
        engine::Vec2 limiter;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {"tap", {0, 0}, {400, 1600}, {0, 800}},
        {"downward swipe", {30, -300}, {400, 1600}, {60, 800}},
        {"moderate swipe", {100, 500}, {400, 1600}, {200, 1000}},
        {"over-long upwards", {0, 1200}, {400, 1600}, {0, 1600}},
        {"over-long to the right", {500, 600}, {400, 1600}, {400, 1200}},
        {"over-long to the left", {-500, 600}, {400, 1600}, {-400, 1200}},
        // The lower bound is tested first: below 800 gives 800 whatever the limit.
        {"tap, limit below 800", {0, 0}, {400, 500}, {0, 800}},
        {"swipe, limit below 800", {0, 600}, {400, 500}, {0, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeaTuning tuning;
        tuning.positionLimiter = c.limiter;
        GameFixture game(SeaSetup(tuning));
        game.Step();
        Throwing& stage = ThrowingOf(game);
        if (c.swipe == engine::Vec2(0.0f)) {
            Tap(game);
        } else {
            Swipe(game, c.swipe);
        }
        EXPECT_EQ(stage.CurrentPhase(), Phase::Releasing);
        EXPECT_NEAR(stage.throwPosition.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(stage.throwPosition.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(stage.lastPosition.x, kPress.x, 1e-3f);
        EXPECT_NEAR(stage.lastPosition.y, kPress.y, 1e-3f);
        EXPECT_EQ(CharacterOf(game).CurrentStateName(), Throwing::kThrowMagnet);
        EXPECT_FALSE(game.Tutorial(0).ActiveSelf());
        EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
        EXPECT_EQ(game.Panel().onTouchEnd.ListenerCount(), 0u);
    }
}

TEST(Throwing, OneActivationThrowsOnce) {
    GameFixture game(LoggedSea(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    Swipe(game, {0, 500});
    const engine::Vec2 thrown = stage.throwPosition;

    // Another swipe before the release moment changes nothing: aiming has ended.
    Swipe(game, {200, 1000});
    EXPECT_EQ(stage.throwPosition, thrown);

    // The animation's event comes 0.25 s into "ThrowMagnet" and launches the magnet.
    StepUntilPhase(game, Phase::Flying, 30);
    EXPECT_EQ(magnet.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(magnet.trailObject->ActiveSelf());
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 1);
    game.Step(2);
    const engine::Vec3 velocity = magnet.rigidbody->Velocity();
    EXPECT_GT(velocity.z, 1.0f);

    // The same event again (the clip played once more) launches nothing.
    CharacterOf(game).Play(Throwing::kThrowMagnet, 0.0f);
    game.StepSeconds(0.5f);
    stage.MagnetThrow();
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 1);
    EXPECT_EQ(stage.CurrentPhase(), Phase::Flying);
    game.Step(2);
    EXPECT_LT(magnet.rigidbody->Velocity().z, velocity.z + 1e-3f) << "pushed a second time";
}

TEST(Throwing, SeaContactSplashesHidesTheTrailAndStartsThePullAfterAFifthOfASecond) {
    GameFixture game(LoggedSea(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    ContactLog& log = ContactsOf(game);
    Tap(game);
    StepUntil(game, [&] { return stage.CurrentPhase() == Phase::InWater; });
    const engine::Vec3 landing = magnet.GetTransform().Position();

    // Both colliders of the magnet met the sea in the same physics step; the stage
    // counted the sea once.
    ASSERT_EQ(log.Count("Sea"), 2);
    EXPECT_EQ(log.contacts[0].step, log.contacts[1].step);
    EXPECT_FALSE(stage.seaCollider->Enabled());
    const engine::Vec3 splash = stage.splashParticle->GetTransform().Position();
    EXPECT_FLOAT_EQ(splash.x, landing.x);
    EXPECT_FLOAT_EQ(splash.y, 0.05f);
    EXPECT_FLOAT_EQ(splash.z, landing.z);
    EXPECT_TRUE(stage.splashParticle->IsPlaying());
    EXPECT_FALSE(magnet.trailObject->ActiveSelf());
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Heavy), 1);
    // A contact reported again is ignored.
    stage.MagnetTouchedWater(landing);
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Heavy), 1);

    // 0.2 s: 12 frames at 60 per second. The magnet sinks on under physics meanwhile.
    game.Step(11);
    EXPECT_EQ(stage.CurrentPhase(), Phase::InWater);
    EXPECT_FALSE(stage.throwPanel->ActiveSelf());
    EXPECT_FALSE(magnet.rigidbody->IsKinematic());
    game.Step();
    EXPECT_EQ(stage.CurrentPhase(), Phase::Pulling);
    EXPECT_TRUE(stage.throwPanel->ActiveSelf());
    EXPECT_TRUE(Shown(stage.pullButtons[0]));
    EXPECT_FALSE(Shown(stage.pullButtons[1]));
    EXPECT_TRUE(game.Tutorial(1).ActiveSelf());
    EXPECT_TRUE(magnet.rigidbody->IsKinematic());
    EXPECT_EQ(CharacterOf(game).CurrentStateName(), Throwing::kPullMagnet);
    ASSERT_EQ(magnet.movePositions.size(), 3u);
    EXPECT_LT(magnet.movePositions[0].y, landing.y) << "the pull starts where the magnet sank to";
    EXPECT_EQ(magnet.movePositions[1], magnet.midPosition);
    EXPECT_EQ(magnet.movePositions[2], magnet.startPosition);
    // One launch, one change of camera, one start of the pull: three medium pulses.
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 3);
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 1u);
}

TEST(Throwing, CaughtFindHangsFromTheMagnetAndASecondFindIsIgnored) {
    // A node tagged "Object" that is no find, in the path of the flight.
    const SceneSetup setup = WithExtra(LoggedSea(), [](engine::Scene& scene, Manager*) {
        engine::Node& crate = scene.CreateNode("Crate");
        crate.SetTag("Object");
        crate.GetTransform().SetPosition({0.3f, 2.6f, 3.0f});
        crate.AddComponent<engine::BoxCollider>(engine::Vec3(1.0f, 3.0f, 1.0f)).SetTrigger(true);
    });
    GameFixture game(setup);
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    CollectableObject& amphora = *game.Find("Amphora");
    CollectableObject& anchor = *game.Find("Anchor");

    // No catch before the magnet flies.
    stage.MagnetCaughtObject(anchor);
    EXPECT_FALSE(magnet.currentObject);

    Tap(game);  // a tap lands the magnet on the amphora, through the crate
    StepUntil(game, [&] { return static_cast<bool>(magnet.currentObject); });
    EXPECT_EQ(ContactsOf(game).Count("Crate"), 2);
    EXPECT_EQ(magnet.currentObject.Get(), &amphora);
    EXPECT_FALSE(amphora.boxCollider->Enabled());
    EXPECT_FALSE(amphora.meshCollider->Enabled());
    engine::Transform& holder = *amphora.stages[0].stageParentTransform;
    EXPECT_EQ(amphora.GetTransform().Parent(), &holder);
    EXPECT_EQ(holder.Parent(), magnet.objectPullParent.Get());
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Heavy), 1);

    // Over 0.25 s the holder moves onto the hanger.
    game.StepSeconds(0.25f);
    EXPECT_NEAR(glm::length(holder.LocalPosition()), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Angle(holder.LocalRotation(), engine::kIdentityQuat), 0.0f, 1e-2f);
    EXPECT_NEAR(
        glm::length(amphora.GetTransform().Position() - magnet.objectPullParent->Position()), 0.0f,
        1e-4f);

    // A second find touched while one is held changes nothing.
    const engine::Transform* anchorParent = anchor.GetTransform().Parent();
    stage.MagnetCaughtObject(anchor);
    EXPECT_EQ(magnet.currentObject.Get(), &amphora);
    EXPECT_TRUE(anchor.boxCollider->Enabled());
    EXPECT_EQ(anchor.GetTransform().Parent(), anchorParent);
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Heavy), 2) << "only the sea since";
}

TEST(Throwing, OneTapFromRestPullsFor31StepsInSinglePrecision) {
    GameFixture game(SeaSetup(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    ThrowInto(game, nullptr);
    const engine::Vec3 landing = magnet.movePositions[0];
    game.Step(3);
    EXPECT_EQ(stage.progress, 0.0f);
    EXPECT_TRUE(Shown(stage.pullButtons[0])) << "no tap has taken effect yet";
    StepProbe& probe = AddProbe(game);

    Tap(game);
    EXPECT_FLOAT_EQ(stage.currentPullSpeed, 0.3f);
    game.StepSeconds(1.0f);
    int moving = 0;
    for (float speed : probe.speeds) moving += speed > 0.0f ? 1 : 0;
    // 0.3 - 30 x 0.01 is still a little above 0 in single precision: 31 steps.
    EXPECT_EQ(moving, 31);
    EXPECT_EQ(stage.currentPullSpeed, 0.0f);
    EXPECT_NEAR(stage.progress, 0.01 * (0.3 + 0.01) * 30 / 2, 1e-6);
    EXPECT_FALSE(Shown(stage.pullButtons[0]));
    EXPECT_TRUE(Shown(stage.pullButtons[1]));
    const float p = stage.progress;
    const engine::Vec3 expected = landing * (1.0f - p) + magnet.midPosition * p;
    EXPECT_NEAR(glm::length(magnet.GetTransform().Position() - expected), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(CharacterOf(game).NormalizedTime(), p * 0.75f);
    EXPECT_EQ(stage.CurrentPhase(), Phase::Pulling);
}

TEST(Throwing, HeldTapsCapTheSpeedAndTheProgressReachesExactlyOne) {
    GameFixture game(SeaSetup(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    ThrowInto(game, nullptr);
    StepProbe& probe = AddProbe(game);
    for (int i = 0; i < 600 && stage.CurrentPhase() == Phase::Pulling; ++i) {
        Tap(game);
        EXPECT_LE(stage.currentPullSpeed, 1.0f);
    }
    ASSERT_EQ(stage.CurrentPhase(), Phase::ReelingIn);
    EXPECT_EQ(stage.progress, 1.0f);
    // Once at full speed every step adds 0.01; the progress never passes 1.
    for (std::size_t i = 1; i < probe.progress.size(); ++i) {
        EXPECT_LE(probe.progress[i] - probe.progress[i - 1], 0.01f + 1e-6f);
    }
    EXPECT_FALSE(stage.IsRoutineRunning("PullRoutine"));
    EXPECT_TRUE(stage.IsRoutineRunning("EndEquipment"));
    EXPECT_FALSE(stage.throwPanel->ActiveSelf());
    EXPECT_FALSE(game.Tutorial(1).ActiveSelf());
    // Taps no longer pull.
    const float speed = stage.currentPullSpeed;
    Tap(game);
    EXPECT_EQ(stage.currentPullSpeed, speed);
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 0u);
}

TEST(Throwing, EveryPullStartsWithTheFirstPullButton) {
    GameFixture game(SeaSetup(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    ThrowInto(game, nullptr);
    PullIn(game);
    ASSERT_TRUE(Shown(stage.pullButtons[1]));
    // Nothing caught: the stage starts again; the next pull shows the first button.
    StepUntilPhase(game, Phase::Aiming);
    ThrowInto(game, nullptr);
    EXPECT_TRUE(Shown(stage.pullButtons[0]));
    EXPECT_FALSE(Shown(stage.pullButtons[1]));
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 1u) << "one tap listener, not two";
}

TEST(Throwing, ReelInBringsTheMagnetHomeInFiftyOneFramesEndingJustBelowOne) {
    GameFixture game(SeaSetup(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    ThrowInto(game, nullptr);
    PullIn(game);
    // The first reel-in frame ran where the pull ended, at the middle of the path.
    EXPECT_EQ(magnet.GetTransform().Position(), magnet.midPosition);

    int frames = 0;
    float lastZoom = 0.0f;
    float lastPull = 0.0f;
    while (stage.CurrentPhase() == Phase::ReelingIn && frames < 100) {
        ++frames;
        lastZoom = CameraOf(game).NormalizedTime();
        lastPull = CharacterOf(game).NormalizedTime();
        game.Step();
    }
    EXPECT_EQ(frames, 51);
    EXPECT_EQ(stage.CurrentPhase(), Phase::Reacting);
    // 0.02 added 50 times in single precision: the last reel-in step is just below 1.
    EXPECT_FLOAT_EQ(lastZoom, 0.99999964f);
    EXPECT_LT(lastZoom, 1.0f);
    EXPECT_FLOAT_EQ(lastPull, 0.75f + 0.99999964f * 0.25f);
    EXPECT_NEAR(glm::length(magnet.GetTransform().Position() - magnet.startPosition), 0.0f, 1e-5f);
}

TEST(Throwing, ReactionFollowsTheCatchAndTheWantedFind) {
    enum class Target { None, ThisFind, OtherFind };
    struct Case {
        const char* name;
        bool caught;
        int value;
        Target target;
        bool approval;
    };
    const Case cases[] = {
        {"worth the minimum, another find wanted", true, 10, Target::OtherFind, true},
        {"cheap, nothing wanted yet", true, 3, Target::None, true},
        {"cheap, but the wanted find", true, 3, Target::ThisFind, true},
        {"cheap, another find wanted", true, 3, Target::OtherFind, false},
        {"nothing caught", false, 0, Target::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture game(SeaSetup(FindsAside()));
        game.Step();
        Throwing& stage = ThrowingOf(game);
        CollectableObject& amphora = *game.Find("Amphora");
        amphora.value = c.value;
        Trading* trading = dynamic_cast<Trading*>(game.GetManager().progresses[4].Get());
        ASSERT_NE(trading, nullptr);
        if (c.target == Target::ThisFind) trading->targetObject = amphora;
        if (c.target == Target::OtherFind) trading->targetObject = *game.Find("Anchor");
        game.Analytics().Clear();

        ThrowInto(game, c.caught ? &amphora : nullptr);
        PullIn(game);
        StepUntilPhase(game, Phase::Reacting);
        EXPECT_FALSE(Shown(stage.faceObjects[0]));
        EXPECT_EQ(Shown(stage.faceObjects[2]), c.approval);
        EXPECT_EQ(Shown(stage.faceObjects[1]), !c.approval);
        engine::Node& thumb = *stage.thumbs[c.approval ? 0 : 1];
        EXPECT_TRUE(thumb.ActiveSelf());
        EXPECT_FALSE(stage.thumbs[c.approval ? 1 : 0]->ActiveSelf());
        EXPECT_EQ(CharacterOf(game).CurrentStateName(),
                  c.approval ? Throwing::kNodApproval : Throwing::kNodDisappoint);
        game.StepSeconds(0.55f);
        EXPECT_FLOAT_EQ(thumb.GetTransform().LocalScale().x, 1.0f);

        if (!c.caught) {
            // A finger that goes down now and stays down across the restart.
            game.Down(Pixels(kPress));
        }
        // 1 s after the reaction the flash fades in over 0.4 s, then the hand-over.
        game.StepSeconds(0.4f);
        EXPECT_EQ(stage.CurrentPhase(), Phase::Reacting);
        const int frames =
            57 + StepUntil(game, [&] { return stage.CurrentPhase() != Phase::Reacting; });
        EXPECT_NEAR(frames, 84, 2);
        EXPECT_FALSE(thumb.ActiveSelf());
        if (c.caught) {
            ASSERT_EQ(game.Stage(2).activations.size(), 1u);
            EXPECT_EQ(game.Stage(2).activations[0].findName, "Amphora");
            EXPECT_EQ(game.AnalyticsLines(), (std::vector<std::string>{"Stage Completed Stage=1",
                                                                       "Stage Started Stage=2"}));
            EXPECT_EQ(stage.CurrentPhase(), Phase::Idle);
        } else {
            EXPECT_EQ(game.AnalyticsLines(),
                      (std::vector<std::string>{"Stage Failed Stage=1", "level_failed Level=1"}));
            // The throwing stage starts again behind the flash, which fades out.
            EXPECT_EQ(stage.CurrentPhase(), Phase::Aiming);
            EXPECT_TRUE(stage.seaCollider->Enabled());
            EXPECT_EQ(MagnetOf(game).GetTransform().Parent(), stage.magnetParent.Get());
            EXPECT_EQ(MagnetOf(game).GetTransform().LocalPosition(), engine::Vec3(0.0f));
            game.StepSeconds(0.4f);
            game.Step();  // the fade shows its first frame at progress 0
            EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
            // The finger held across the restart comes up: no throw.
            game.Up(Pixels(kPress + engine::Vec2(0, 900)));
            game.Step();
            EXPECT_EQ(stage.CurrentPhase(), Phase::Aiming);
            EXPECT_TRUE(game.Tutorial(0).ActiveSelf());
            // A new press and release throws, from the new press.
            Swipe(game, {0, 450});
            EXPECT_EQ(stage.CurrentPhase(), Phase::Releasing);
            EXPECT_NEAR(stage.throwPosition.y, 900.0f, 1e-3f);
        }
    }
}

TEST(Throwing, WholeThrowWithRealPhysicsFromSwipeToNextScene) {
    GameFixture game(LoggedSea());
    game.Step();
    Throwing& stage = ThrowingOf(game);
    Magnet& magnet = MagnetOf(game);
    const auto* line =
        game.engine.GetScene().FindNode("Line")->GetComponent<engine::LineRenderer>();
    const engine::Transform& rodTip = NodeOf(game, "Rod tip").GetTransform();
    const engine::Transform& eye = NodeOf(game, "Magnet eye").GetTransform();
    game.Analytics().Clear();

    // An upward swipe of 600 units throws 1200: the magnet lands on the anchor, 12 m out.
    game.Down(Pixels(kPress));
    game.Step();
    game.Move(Pixels(kPress + engine::Vec2(0, 300)));
    game.Step();
    game.Up(Pixels(kPress + engine::Vec2(0, 600)));
    game.Step();
    EXPECT_NEAR(stage.throwPosition.y, 1200.0f, 1e-3f);
    StepUntilPhase(game, Phase::Pulling);
    EXPECT_EQ(magnet.currentObject.Get(), game.Find("Anchor"));
    const ContactLog& log = ContactsOf(game);
    ASSERT_GE(log.contacts.size(), 2u);
    EXPECT_EQ(log.contacts[0].other, "Anchor");
    EXPECT_GT(magnet.movePositions[0].z, 11.0f);
    // The line runs from the rod tip to the magnet, far out now.
    EXPECT_EQ(line->GetPosition(0), rodTip.Position());
    EXPECT_EQ(line->GetPosition(line->PositionCount() - 1), eye.Position());

    PullIn(game);
    StepUntil(game, [&] { return game.Stage(2).activations.size() == 1; });
    EXPECT_EQ(game.Stage(2).activations[0].findName, "Anchor");
    EXPECT_TRUE(Shown(stage.faceObjects[2])) << "nothing was wanted yet: approval";
    EXPECT_EQ(game.AnalyticsLines(),
              (std::vector<std::string>{"Stage Completed Stage=1", "Stage Started Stage=2"}));
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Heavy), 2);  // the catch, the sea
    CollectableObject& anchor = *game.Find("Anchor");
    EXPECT_EQ(anchor.GetTransform().Parent()->Parent(), magnet.objectPullParent.Get());
    EXPECT_NEAR(glm::length(magnet.GetTransform().Position() - magnet.startPosition), 0.0f, 1e-5f);
    EXPECT_EQ(line->GetPosition(line->PositionCount() - 1), eye.Position());
    EXPECT_TRUE(game.Find("Amphora")->boxCollider->Enabled());
}

// --- Sound --------------------------------------------------------------------------------

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A tap throws; once the pull starts the player taps every frame; the run ends when the
// stage has handed on (to the next stage with a find, or back to aiming without one).
// `frameDone` runs after every frame.
void PlayOneThrow(GameFixture& game, const std::function<void()>& frameDone = {}) {
    Throwing& stage = ThrowingOf(game);
    game.Step();
    bool handedOn = false;
    bool tapped = false;
    for (int frame = 0; frame < 1200 && !handedOn; ++frame) {
        const bool pulling = stage.CurrentPhase() == Phase::Pulling;
        if (!tapped || pulling) {
            game.Down(Pixels(kPress));
            game.Up(Pixels(kPress));
            tapped = true;
        }
        game.Step();
        if (frameDone) frameDone();
        handedOn = game.Stage(2).activations.size() == 1 ||
                   (frame > 10 && stage.CurrentPhase() == Phase::Aiming);
    }
    ASSERT_TRUE(handedOn);
}

TEST(ThrowingSound, EachCueFiresInTheFrameOfItsMomentAndTheRunPlaysTheSameWithoutSound) {
    struct Case {
        const char* name;
        SeaTuning tuning;
        int catches;
    };
    const Case cases[] = {{"a tap lands on the amphora", SeaTuning{}, 1},
                          {"nothing in the way", FindsAside(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture game(SeaSetup(c.tuning));
        Throwing& stage = ThrowingOf(game);
        Magnet& magnet = MagnetOf(game);
        // Milestones seen so far; a cue belongs to the frame in which its milestone falls.
        bool flying = false;
        bool inWater = false;
        bool caught = false;
        int notches = 0;
        int frames = 0;
        const auto frameDone = [&] {
            ++frames;
            const std::vector<std::string> now = game.NewSoundLines();
            const Phase phase = stage.CurrentPhase();
            const bool nowFlying = flying || phase >= Phase::Flying;
            const bool nowInWater = inWater || phase >= Phase::InWater;
            const bool nowCaught = caught || static_cast<bool>(magnet.currentObject);
            const bool pulling = phase == Phase::Pulling || phase == Phase::ReelingIn;
            const int nowNotches = pulling ? static_cast<int>(stage.progress * 10.0f) : notches;
            EXPECT_EQ(Count(now, "play throw"), nowFlying && !flying ? 1 : 0) << frames;
            EXPECT_EQ(Count(now, "play splash"), nowInWater && !inWater ? 1 : 0) << frames;
            EXPECT_EQ(Count(now, "play catch"), nowCaught && !caught ? 1 : 0) << frames;
            EXPECT_EQ(Count(now, "play reel-click"), nowNotches - notches) << frames;
            flying = nowFlying;
            inWater = nowInWater;
            caught = nowCaught;
            notches = nowNotches;
        };
        game.Step();
        ASSERT_EQ(game.NewSoundLines(), std::vector<std::string>{"loop sea-ambience"});
        PlayOneThrow(game, frameDone);

        const std::vector<std::string> lines = game.SoundLines();
        EXPECT_EQ(Count(lines, "play throw"), 1);
        EXPECT_EQ(Count(lines, "play splash"), 1);
        EXPECT_EQ(Count(lines, "play catch"), c.catches);
        // One click per tenth of the line: ten over the pull, none from the reel-in.
        EXPECT_EQ(Count(lines, "play reel-click"), 10);
        EXPECT_EQ(lines.size(), 1u + 2u + static_cast<std::size_t>(c.catches) + 10u)
            << ::testing::PrintToString(lines);
        // Tapping every frame keeps the line at full speed: the clicks come 0.2 s apart.
        const std::vector<double> clicks = game.PlayTimes(engine::SoundCue::ReelClick);
        for (std::size_t i = 1; i < clicks.size(); ++i) {
            EXPECT_NEAR(clicks[i] - clicks[i - 1], 0.2, 0.021) << i;
        }
        EXPECT_TRUE(game.Sound().LoopRunning(engine::SoundCue::SeaAmbience));
        EXPECT_EQ(game.Sound().LoopsRunning(), 1);

        GameFixture silent(WithoutSound(SeaSetup(c.tuning)));
        silent.Step();
        PlayOneThrow(silent);
        EXPECT_EQ(game.Outcome(), silent.Outcome());
    }
}

TEST(ThrowingSound, ATapThatPullsLessThanATenthOfTheLineMakesNoClick) {
    GameFixture game(SeaSetup(FindsAside()));
    game.Step();
    Throwing& stage = ThrowingOf(game);
    ThrowInto(game, nullptr);
    game.ClearSound();
    Tap(game);
    game.StepSeconds(1.0f);
    ASSERT_GT(stage.progress, 0.04f);
    ASSERT_LT(stage.progress, 0.1f);
    EXPECT_TRUE(game.SoundLines().empty()) << ::testing::PrintToString(game.SoundLines());
    // More taps carry the line past the first tenth: one click.
    for (int i = 0; i < 5 && stage.progress < 0.1f; ++i) {
        Tap(game);
        game.StepSeconds(0.5f);
    }
    ASSERT_GE(stage.progress, 0.1f);
    ASSERT_LT(stage.progress, 0.2f);
    EXPECT_EQ(game.SoundLines(), std::vector<std::string>{"play reel-click"});
}

}  // namespace
}  // namespace game::test
