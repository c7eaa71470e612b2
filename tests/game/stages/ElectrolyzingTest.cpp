/*
 * Runs the electrolysis stage inside a fixture game and checks its progress, look, haptics, sound
 * and hand-over. `Bath` describes a scene with two finds and a wired stage, and `BathGame` steps
 * the first find there. From there a test either drags on the screen, so that physics reports the
 * contact, or calls the bath's trigger handlers to choose the exact frame. The order matters:
 * drags count only once the flash has faded, and entry, exit, rise, rating and hand-over follow
 * one another. Expected progress is summed the way the stage sums it, so exact float comparisons
 * hold.
 */
#include "game/stages/Electrolyzing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/stages/ElectrolyseCollision.h"
#include "game/util/Extensions.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using State = Electrolyzing::State;

// Serves both as the slot in `Manager::progresses` and as the entry in each find's stage list, so
// the two uses must stay equal or the find never reaches the bath.
constexpr int kBathIndex = 5;
constexpr float kRigHeight = 5.0f;  // world height of the hook's local origin
constexpr engine::Vec2 kScreenCentre{540.0f, 960.0f};
constexpr engine::Color kPatina{0.4f, 0.5f, 0.3f, 1.0f};  // the fixture's first material
// Unlike black, so a test can tell an emission that was switched on from one left dark.
constexpr engine::Color kGlow{0.2f, 0.6f, 1.0f, 1.0f};

struct BathSetup {
    // Added to the progress once per frame in the bath; at 0.05 the 20th step is the first to pass
    // 1.
    float progressSpeed = 0.05f;
    bool silent = false;  // played with the engine's silent sound service
    // Runs last, when the scene is wired and the stage registered, so it can break or add to a
    // finished setup. Left empty, it is skipped.
    std::function<void(engine::Scene&, Manager*, Electrolyzing&)> spoil;
};

// Two finds (the fixture's spheres of radius 0.3): throwing, the bath (5), a fixture
// stage (2), trading. The hook (objectParent) hangs from a rig at world height 5; the
// bath below it spans local heights -3 to -2, so the floor at -3.2 keeps a lowered
// find in it.
SceneSetup Bath(BathSetup bath = {}) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, kBathIndex, 2, 4}},
                   FindSetup{"Anchor", {0, kBathIndex, 2, 4}}};
    // Captures the options by value because the lambda runs later, when the fixture builds its
    // scene, and the parameter is gone by then.
    setup.extra = [bath](engine::Scene& scene, Manager* manager) {
        float x = 0.0f;
        // The finds stand 10 units apart. The bath reaches only from x -1 to 1, so the Anchor at x
        // 10 cannot touch it while the Amphora is being treated.
        for (const char* name : {"Amphora", "Anchor"}) {
            engine::Node& node = *scene.FindNode(name);
            node.GetComponent<engine::BoxCollider>()->SetEnabled(false);  // off once caught
            node.GetTransform().SetPosition({x, 0.0f, 0.0f});
            // Each stage parent is put exactly where its find is, so a find hung below it has no
            // offset of its own and the hook's height is the find's height.
            for (const auto& stage : node.GetComponent<CollectableObject>()->stages) {
                stage.stageParentTransform->SetPosition({x, 0.0f, 0.0f});
            }
            x += 10.0f;
        }

        engine::Node& canvas = *scene.FindNode("Canvas");
        engine::Node& stageNode = scene.CreateNode("Electrolysis");
        auto& stage = stageNode.AddComponent<Electrolyzing>();
        engine::Node& content = scene.CreateNode("Bath content");
        // Starts inactive, so that the activation test proves the stage switches it on.
        content.SetActive(false);
        stage.sceneParent = content;
        engine::Node& rig = scene.CreateNode("Bath rig", &content.GetTransform());
        // Lifting the rig keeps local and world heights apart: the floor at local -3.2 is world
        // 1.8. A mix-up of the two would go unnoticed with the rig at 0.
        rig.GetTransform().SetPosition({0.0f, kRigHeight, 0.0f});
        stage.objectParent = scene.CreateNode("Bath hook", &rig.GetTransform()).GetTransform();

        engine::Node& tank = scene.CreateNode("Bath", &rig.GetTransform());
        // A find of radius 0.3 with the hook at -3.2 reaches up to -2.9, which overlaps the bath's
        // bottom at -3. On the way up it is clear of the top at -2 once the hook is above -1.7.
        tank.GetTransform().SetLocalPosition({0.0f, -2.5f, 0.0f});
        tank.AddComponent<engine::BoxCollider>(engine::Vec3(2.0f, 1.0f, 2.0f)).SetTrigger(true);
        // Kinematic, so that gravity and contacts do not move the bath away from its place under
        // the hook.
        tank.AddComponent<engine::Rigidbody>().SetKinematic(true);
        // The trigger reports to the stage through this reference; the scene check complains when
        // no collision component has it set to the stage.
        tank.AddComponent<ElectrolyseCollision>().electrolyzing = stage;

        engine::ParticleSettings effect;
        // Effects that started by themselves would make `IsPlaying` true before the find is in the
        // bath, and the tests use it as the sign that electrolysis began.
        effect.main.playOnAwake = false;
        stage.bubbleParticle = scene.CreateNode("Bubbles", &content.GetTransform())
                                   .AddComponent<engine::ParticleSystem>(effect);
        // Two sparks, so a stage that started or stopped only the first one would be caught.
        for (const char* spark : {"Spark A", "Spark B"}) {
            stage.electricParticles.emplace_back(scene.CreateNode(spark, &content.GetTransform())
                                                     .AddComponent<engine::ParticleSystem>(effect));
        }
        stage.sideDirtRenderer = scene.CreateNode("Side dirt", &content.GetTransform())
                                     .AddComponent<engine::SpriteRenderer>();
        stage.upDirtRenderer = scene.CreateNode("Up dirt", &content.GetTransform())
                                   .AddComponent<engine::SpriteRenderer>();

        engine::Node& panel = scene.CreateNode("Electrolyse panel", &canvas.GetTransform());
        panel.AddComponent<engine::RectTransform>();
        // Hidden at first for the same reason as the content node: showing it is the stage's job
        // on activation.
        panel.SetActive(false);
        stage.electrolysePanel = panel;
        engine::Node& arrow = scene.CreateNode("Arrow", &panel.GetTransform());
        stage.arrowTransform = arrow.AddComponent<engine::RectTransform>();
        engine::Node& rating = scene.CreateNode("Rating", &panel.GetTransform());
        rating.AddComponent<engine::RectTransform>();
        stage.feedbackText = rating.AddComponent<engine::Text>();
        stage.greenIndicator = scene.CreateNode("Green", &panel.GetTransform());
        stage.redIndicator = scene.CreateNode("Red", &panel.GetTransform());

        stage.emissionColor = kGlow;
        stage.progressSpeed = bath.progressSpeed;
        // Must come before `spoil` runs and use the slot that `Stage` reads back.
        manager->progresses[kBathIndex] = stage;
        if (bath.spoil) bath.spoil(scene, manager, stage);
    };
    return setup;
}

// The cast is to a reference, so a different kind of stage in the slot throws instead of yielding
// a null pointer.
Electrolyzing& Stage(GameFixture& game) {
    return dynamic_cast<Electrolyzing&>(*game.GetManager().progresses[kBathIndex]);
}

// Finds the bath by node name, so the name given in `Bath` must stay the same. Going through the
// component lets a test report a contact without moving anything.
ElectrolyseCollision& BathOf(GameFixture& game) {
    return *game.engine.GetScene().FindNode("Bath")->GetComponent<ElectrolyseCollision>();
}

// The progress after `steps` frames in the bath, summed in single precision as the
// stage does.
float ProgressAfter(int steps, float speed) {
    float progress = 0.0f;
    // Multiplying `steps * speed` would round once, while adding rounds at each step. The results
    // can differ in the last bits, which is enough to fail an exact comparison or land on the
    // wrong side of a limit.
    for (int i = 0; i < steps; ++i) progress += speed;
    return progress;
}

// The first number of steps whose progress passes `limit`.
int StepsPast(float limit, float speed) {
    // Stops only strictly above the limit: five steps of 0.2 make exactly 1, so the answer for
    // limit 1 is 6. The speed must be positive, or the loop does not end.
    int steps = 0;
    while (ProgressAfter(steps, speed) <= limit) ++steps;
    return steps;
}

// The first number of steps whose progress reaches `limit`.
int StepsToReach(float limit, float speed) {
    // Landing on the limit is enough here: for limit 0.8 and speed 0.4 the answer is 2, where
    // `StepsPast` gives 3. The speed must be positive here too.
    int steps = 0;
    while (ProgressAfter(steps, speed) < limit) ++steps;
    return steps;
}

// Stage 2 follows the bath in both finds' lists, so its first activation shows that the bath has
// let go of the find. Tests that care about a double hand-over check the number of activations as
// well.
bool HandedOn(GameFixture& game) {
    return !game.Stage(2).activations.empty();
}

// `Extensions::lastValue` is static and outlives a game. It is set to 0 for the test and put back
// afterwards, so the result does not depend on which tests ran before.
struct Saved {
    Saved() : lastValue(Extensions::lastValue) { Extensions::lastValue = 0.0f; }
    ~Saved() { Extensions::lastValue = lastValue; }
    // A copy would write the old value back a second time, possibly in the middle of a later test.
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;
    float lastValue;
};

// A game whose first find hangs at the bath, with or without the stage taking drags.
struct BathGame {
    // Steps once, ends the throwing stage with the Amphora and waits for the bath to take it. With
    // `waitForInput` false it returns while the flash is still fading, for tests of that interval.
    explicit BathGame(BathSetup bath = {}, bool waitForInput = true)
        : game(bath.silent ? WithoutSound(Bath(bath)) : Bath(bath)) {
        game.Step();
        amphora = game.Find("Amphora");
        game.Stage(0).EndWith(amphora);
        // The frame limit turns a stage that never starts into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 60 && stage().currentObject.Get() != amphora; ++i) game.Step();
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failure here is
        // recorded and the test body still runs.
        EXPECT_EQ(stage().currentObject.Get(), amphora) << "the bath never started";
        if (waitForInput) WaitForInput();
    }
    void WaitForInput() {
        for (int i = 0; i < 60 && game.Panel().onDrag.ListenerCount() == 0; ++i) game.Step();
        // Exactly one listener: a second subscription would handle each drag twice.
        EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 1u) << "the bath never took drags";
    }
    Electrolyzing& stage() { return Stage(game); }
    // Reads the material from the renderer anew at each call, so it is usable only while the
    // Amphora still exists.
    engine::Material& look() {
        return *amphora->GetNode().GetComponent<engine::MeshRenderer>()->Materials()[0];
    }
    // Bypasses physics: the hook can stay at height 0, well above the bath, and no contact is
    // reported behind the test's back. The first step runs inside this call, so n steps take
    // `Enter` and then n - 1 frames.
    void Enter() { BathOf(game).OnTriggerEnter(*amphora->meshCollider); }
    // The stage goes to `Out` within this call, so no further step is added before the checks that
    // follow.
    void Leave() { BathOf(game).OnTriggerExit(*amphora->meshCollider); }
    // Steps until the end sequence has shown the rating.
    void StepToRating() {
        // The rise takes about 30 frames, so 120 leaves ample room while still ending if the
        // routine never starts.
        for (int i = 0; i < 120 && !stage().IsRoutineRunning("EndEquipment"); ++i) game.Step();
        // A fatal assertion in a helper leaves only the helper; the calling test carries on after
        // the failure is recorded.
        ASSERT_TRUE(stage().IsRoutineRunning("EndEquipment"));
    }

    // Declared before `game`, so it is built first and destroyed last: the static value is reset
    // before the game starts and restored only when the game is gone.
    Saved saved;
    GameFixture game;
    CollectableObject* amphora = nullptr;
};

TEST(Electrolyzing, ActivationResetsTheStageAndHangsTheFindAtHeightZero) {
    // Does not wait for input, because the first checks need the moment when the stage has the
    // find but the flash has not yet faded.
    BathGame bath({}, false);
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();

    EXPECT_EQ(stage.arrowTransform->AnchoredPosition(), engine::Vec2(-365.0f, -70.0f));
    EXPECT_EQ(stage.feedbackText->GetTransform().LocalScale(), engine::Vec3(0.0f));
    EXPECT_TRUE(stage.electrolysePanel->ActiveSelf());
    EXPECT_FALSE(stage.greenIndicator->ActiveSelf());
    EXPECT_TRUE(stage.redIndicator->ActiveSelf());
    EXPECT_EQ(stage.progress, 0.0f);
    EXPECT_EQ(stage.sideDirtRenderer->GetColor(), engine::Color::White());
    EXPECT_EQ(stage.upDirtRenderer->GetColor(), engine::Color::White());
    EXPECT_EQ(stage.currentState, State::In);
    EXPECT_TRUE(bath.amphora->meshCollider->Enabled());
    EXPECT_TRUE(game.Tutorial(4).ActiveSelf());
    EXPECT_TRUE(stage.sceneParent->ActiveSelf());

    // The find hangs indirectly: hook, then its own first stage parent, then the find. With the
    // hook at local 0 its world height is therefore the rig's 5.
    const engine::Transform* holder = bath.amphora->stages[0].stageParentTransform.Get();
    EXPECT_EQ(bath.amphora->GetTransform().Parent(), holder);
    EXPECT_EQ(holder->Parent(), stage.objectParent.Get());
    EXPECT_EQ(stage.objectParent->LocalPosition(), engine::Vec3(0.0f));
    EXPECT_NEAR(bath.amphora->GetTransform().Position().y, kRigHeight, 1e-5f);
    // One pulse comes with the find's arrival; the second, checked below, has come by the time
    // drags are accepted.
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 1);

    // Drags are taken only once the flash has faded.
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 0u);
    game.Down(kScreenCentre);
    game.Move(kScreenCentre - engine::Vec2(0.0f, 100.0f));
    game.Step();
    EXPECT_EQ(stage.objectParent->LocalPosition(), engine::Vec3(0.0f));
    // Lifts the finger before the wait, so that no half-finished drag is under way when the stage
    // starts to listen.
    game.Up(kScreenCentre);
    bath.WaitForInput();
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 2);
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
}

TEST(Electrolyzing, LoweringTheFindIntoTheBathAndRaisingItOutThroughTheFrameLoop) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();

    // Down past the floor: the hook stops at -3.2, the find well inside the bath.
    game.Down(kScreenCentre);
    game.Move(kScreenCentre - engine::Vec2(0.0f, 30.0f));
    game.Step();
    EXPECT_FLOAT_EQ(stage.objectParent->LocalPosition().y, -3.2f);
    // The bath reports it after the next physics step; the first step of electrolysis
    // runs at once.
    for (int i = 0; i < 3 && stage.progress == 0.0f; ++i) game.Step();
    // The loop above stops at the first frame with progress, so exactly one step must have run,
    // not two.
    EXPECT_EQ(stage.progress, 0.05f);
    EXPECT_TRUE(stage.greenIndicator->ActiveSelf());
    EXPECT_FALSE(stage.redIndicator->ActiveSelf());
    EXPECT_FALSE(game.Tutorial(4).ActiveSelf());
    EXPECT_TRUE(stage.bubbleParticle->IsPlaying());
    for (const auto& spark : stage.electricParticles) EXPECT_TRUE(spark->IsPlaying());

    // One step per frame while in.
    game.Step(5);
    // The first step plus five frames make six.
    EXPECT_EQ(stage.progress, ProgressAfter(6, 0.05f));
    EXPECT_GE(game.Haptics().Count(engine::HapticPulse::Light), 1);

    // Up and out: electrolysis ends once the bath reports the find gone.
    game.Move(kScreenCentre + engine::Vec2(0.0f, 30.0f));
    game.Step();
    EXPECT_GT(stage.objectParent->LocalPosition().y, -2.0f);
    for (int i = 0; i < 3 && stage.currentState == State::In; ++i) game.Step();
    ASSERT_EQ(stage.currentState, State::Out);
    const float progress = stage.progress;
    // Six steps had run before the finger moved up. The frames it takes to leave the bath and have
    // that reported may add at most three.
    EXPECT_LE(progress, ProgressAfter(9, 0.05f));
    EXPECT_FALSE(stage.greenIndicator->ActiveSelf());
    EXPECT_TRUE(stage.redIndicator->ActiveSelf());
    EXPECT_FALSE(stage.bubbleParticle->IsPlaying());
    for (const auto& spark : stage.electricParticles) EXPECT_FALSE(spark->IsPlaying());
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 0u);

    // Drags no longer reach it; it rises to 1.9 in 0.5 s by itself, then the end runs.
    game.Move(kScreenCentre - engine::Vec2(0.0f, 300.0f));
    // Slightly longer than the rise of 0.5 s, so that the last frame of the movement is included.
    game.StepSeconds(0.55f);
    EXPECT_NEAR(stage.objectParent->LocalPosition().y, 1.9f, 1e-4f);
    EXPECT_EQ(stage.progress, progress);
    EXPECT_TRUE(stage.IsRoutineRunning("EndEquipment"));
    // At most nine steps of 0.05 are about 0.45, far below the window that starts at 0.7.
    EXPECT_EQ(stage.feedbackText->GetText(), "Good Enough");
    // The finger was held down through the whole rise to show that a live drag cannot disturb it.
    game.Up(kScreenCentre);
    for (int i = 0; i < 180 && !HandedOn(game); ++i) game.Step();
    ASSERT_TRUE(HandedOn(game));
    EXPECT_FALSE(stage.electrolysePanel->ActiveSelf());
    EXPECT_FALSE(stage.sceneParent->ActiveSelf());
    // A `MoveObject` call while the find is out leaves a line in the log. Its absence shows that
    // the drags made after the exit did not get that far.
    EXPECT_FALSE(game.Log().Contains("MoveObject"));
}

TEST(Electrolyzing, EveryProgressWindowAFloatSumCanReach) {
    // With the default step of 0.05 the sums pass 0.8 without landing on it (16 steps
    // give 0.80000013), so that row takes a step of 0.4 (0.4 + 0.4 is exactly 0.8); a
    // step of 0.2 lands exactly on 1, the top of the row above the window.
    for (int steps = 1; steps <= 20; ++steps) ASSERT_NE(ProgressAfter(steps, 0.05f), 0.8f);
    // The table relies on these two sums landing exactly on the limits. If they did not, the
    // boundary rows would quietly test the values next to them.
    ASSERT_EQ(ProgressAfter(2, 0.4f), 0.8f);
    ASSERT_EQ(ProgressAfter(5, 0.2f), 1.0f);

    // The looks by progress: faded below 0.7, glowing from 0.7 up to and including 0.8, returning
    // above 0.8.
    enum class Look { Faded, Glowing, Returning };
    struct Row {
        float speed;
        int steps;
        Look look;
        const char* rating;
    };
    const int firstPerfect = StepsToReach(0.7f, 0.05f);  // 14: 0.70000011
    ASSERT_EQ(firstPerfect, 14);
    // The rows sit on both sides of each limit. The glow includes 0.8 but the rating does not: two
    // steps of 0.4 still glow and yet earn only "Good Enough".
    const std::vector<Row> rows = {
        {0.05f, 1, Look::Faded, "Good Enough"},  // a single step, then out
        {0.05f, firstPerfect - 1, Look::Faded, "Good Enough"},
        {0.05f, firstPerfect, Look::Glowing, "Perfect"},
        {0.05f, firstPerfect + 1, Look::Glowing, "Perfect"},
        {0.4f, 2, Look::Glowing, "Good Enough"},  // exactly 0.8
        {0.05f, StepsPast(0.8f, 0.05f), Look::Returning, "Good Enough"},
        {0.05f, StepsPast(1.0f, 0.05f) - 1, Look::Returning, "Good Enough"},
        {0.2f, 5, Look::Returning, "Good Enough"},  // exactly 1, still in
    };
    for (const Row& row : rows) {
        const float p = ProgressAfter(row.steps, row.speed);
        SCOPED_TRACE("speed " + std::to_string(row.speed) + ", " + std::to_string(row.steps) +
                     " steps, progress " + std::to_string(p));
        BathSetup setup;
        setup.progressSpeed = row.speed;
        // A new game for each row, because the look depends on what the material went through
        // earlier.
        BathGame bath(setup);
        Electrolyzing& stage = bath.stage();
        bath.Enter();
        // `Enter` has already made the first step, so a row of one step advances no frames here.
        bath.game.Step(row.steps - 1);
        ASSERT_EQ(stage.progress, p);
        // Still in even at exactly 1; only a progress above 1 takes the find out by itself.
        ASSERT_EQ(stage.currentState, State::In);
        bath.Leave();
        ASSERT_EQ(stage.currentState, State::Out);

        const engine::Color color = bath.look().GetColor(Electrolyzing::colorProperty);
        const engine::Color emission = bath.look().GetColor(Electrolyzing::emissionColorProperty);
        switch (row.look) {
            case Look::Faded:
                EXPECT_EQ(color.r, kPatina.r);
                EXPECT_EQ(color.g, kPatina.g);
                // Only the alpha falls, reaching 0 at the window: 13 steps give about 0.65, so 1 -
                // 0.65 / 0.7 is about 0.07.
                EXPECT_FLOAT_EQ(color.a, 1.0f - p / stage.perfectProgress);
                EXPECT_EQ(emission, engine::Color::Black());
                EXPECT_FALSE(bath.game.Tutorial(5).ActiveSelf());
                break;
            case Look::Glowing:
                EXPECT_EQ(color, engine::Color::Black());
                EXPECT_EQ(emission, kGlow);
                EXPECT_TRUE(bath.game.Tutorial(5).ActiveSelf());
                break;
            case Look::Returning:
                EXPECT_EQ(color.r, 0.0f);  // black since the window was passed through
                EXPECT_EQ(color.b, 0.0f);
                // The alpha climbs from 0 at progress 0.8 to 1 at progress 1. 19 steps give about
                // 0.95 and so an alpha of about 0.75; five steps of 0.2 give 1.
                EXPECT_FLOAT_EQ(color.a, (p - 0.8f) / 0.2f);
                EXPECT_TRUE(bath.game.Tutorial(5).ActiveSelf());
                break;
        }
        // The arrow follows the raw progress; the dirt reaches its target at the window.
        EXPECT_FLOAT_EQ(stage.arrowTransform->AnchoredPosition().x, -365.0f + 730.0f * p);
        // Capped at 1 so the dirt stays at its target after the window. At progress 0.35 it would
        // be half way, with green at about 0.96 between 1 and 235/255.
        const float t = std::min(p / stage.perfectProgress, 1.0f);
        EXPECT_FLOAT_EQ(stage.upDirtRenderer->GetColor().g, 1.0f + (235.0f / 255.0f - 1.0f) * t);
        EXPECT_EQ(stage.sideDirtRenderer->GetColor(), stage.upDirtRenderer->GetColor());

        bath.StepToRating();
        EXPECT_EQ(stage.feedbackText->GetText(), row.rating);
        // Asking again after the label is shown must give the same rating, since progress stopped
        // at the exit.
        EXPECT_EQ(stage.Evaluate(), std::string(row.rating));
        EXPECT_FALSE(bath.game.Tutorial(5).ActiveSelf());
    }
}

TEST(Electrolyzing, LeftInPastOneTheFindComesOutByItself) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    const int steps = StepsPast(1.0f, 0.05f);
    EXPECT_EQ(steps, 20);  // 1.00000012

    bath.Enter();
    // `Enter` and 18 frames make 19 steps, about 0.95; the single frame after these checks brings
    // the 20th, which passes 1.
    game.Step(steps - 2);
    EXPECT_EQ(stage.currentState, State::In);
    EXPECT_TRUE(bath.amphora->meshCollider->Enabled());
    game.Step();
    EXPECT_EQ(stage.progress, ProgressAfter(steps, 0.05f));
    EXPECT_EQ(stage.currentState, State::Out);
    EXPECT_FALSE(bath.amphora->meshCollider->Enabled());
    // Exactly the right end of the scale, although 1.00000012 lies slightly beyond it.
    EXPECT_EQ(stage.arrowTransform->AnchoredPosition(), engine::Vec2(365.0f, -70.0f));
    EXPECT_FLOAT_EQ(stage.upDirtRenderer->GetColor().b, stage.targetColor.b);
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 0u);

    // The trigger's leave (the collider went off) changes nothing more.
    bath.Leave();
    game.StepSeconds(0.55f);
    EXPECT_NEAR(stage.objectParent->LocalPosition().y, stage.completeYPosition, 1e-4f);
    EXPECT_EQ(stage.progress, ProgressAfter(steps, 0.05f));
    EXPECT_EQ(stage.feedbackText->GetText(), "Good Enough");
    for (int i = 0; i < 180 && !HandedOn(game); ++i) game.Step();
    // Waits on after the hand-over, so a second end sequence would have time to show up as another
    // activation.
    game.Step(120);
    EXPECT_EQ(game.Stage(2).activations.size(), 1u);
    EXPECT_EQ(game.Settings().GetInt("Stage"), 2);
}

TEST(Electrolyzing, TheHandOverSpotIsWhereTheFindLeavesTheBath) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    // Asked before the dip, when the hook is still at local 0, so the answer has to predict the
    // end of the rise rather than report the current place.
    const auto spot = stage.HandOverSpot(*bath.amphora);
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(spot->parent.Get(), stage.objectParent.Get());

    bath.Enter();
    game.Step(3);
    bath.Leave();
    game.StepSeconds(0.55f);
    // The hook has risen to local 1.9 on a rig at 5, so the world height compared below is about
    // 6.9.
    const engine::Vec3 actual = stage.objectParent->Position();
    EXPECT_NEAR(spot->position.x, actual.x, 1e-4f);
    EXPECT_NEAR(spot->position.y, actual.y, 1e-4f);
    EXPECT_NEAR(spot->position.z, actual.z, 1e-4f);
}

TEST(Electrolyzing, DragsMoveOnlyUpAndDownBetweenTheFloorAndTheCap) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    const engine::Transform& hook = *stage.objectParent;

    // Sideways only: nothing moves.
    game.Down(kScreenCentre);
    game.Move(kScreenCentre + engine::Vec2(200.0f, 0.0f));
    game.Step();
    EXPECT_EQ(hook.LocalPosition(), engine::Vec3(0.0f));

    // Up: a quarter of the way to the requested height, which stops at world height 20.
    const float unit = InputPanel::kReferenceWidth / 1080.0f;
    game.Move(kScreenCentre + engine::Vec2(200.0f, 20.0f));
    game.Step();
    // The cap applies to the requested height before the quarter is taken. A request held at 20
    // moves the hook from 5 to 8.75 in one frame.
    const float requested = std::min(kRigHeight + 1.9f * 20.0f * unit, 20.0f);
    EXPECT_FLOAT_EQ(hook.Position().y, kRigHeight + (requested - kRigHeight) * 0.25f);
    EXPECT_EQ(hook.Position().x, 0.0f);
    // Without the limit at 1 a factor of 3 would carry the hook far beyond the requested height.
    stage.moveLerpSpeed = 3.0f;  // counts as 1: all the way
    game.Move(kScreenCentre + engine::Vec2(200.0f, 400.0f));
    game.Step();
    EXPECT_EQ(hook.Position().y, 20.0f);
    // Dragging further once at the cap must not push the hook past it.
    game.Move(kScreenCentre + engine::Vec2(200.0f, 800.0f));
    game.Step();
    EXPECT_EQ(hook.Position().y, 20.0f);
    EXPECT_FALSE(stage.IsRoutineRunning("EndEquipment"));  // high, but still In

    // Down past the floor: held there.
    game.Move(kScreenCentre + engine::Vec2(200.0f, -800.0f));
    game.Step();
    // Compared with the stage's own floor value, in local height, whereas the cap above is a world
    // height.
    EXPECT_EQ(hook.LocalPosition().y, stage.stateChangeYPosition);
    game.Up(kScreenCentre);
    game.Step();
}

TEST(Electrolyzing, ElectrolysisStartsAndEndsOnce) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();

    // Two entries (a second collider, say) run one sequence: one step per frame.
    bath.Enter();
    bath.Enter();
    game.Step(3);
    // One step from the first entry and one in each of three frames make four. A second routine
    // would have added its own.
    EXPECT_EQ(stage.progress, ProgressAfter(4, 0.05f));

    // Taken out; halfway up, a second leave must not restart the rise.
    bath.Leave();
    // Marks the frame of the exit, so the length of the rise can be measured further down.
    const std::uint64_t out = game.engine.GetTime().frameCount;
    game.StepSeconds(0.25f);
    const float halfway = stage.objectParent->LocalPosition().y;
    EXPECT_GT(halfway, -0.1f);
    bath.Leave();
    // Calls the stage directly as well, so the guard against a second stop must sit in the stage
    // and not just in the trigger handler.
    stage.StopElectrolyze();
    bath.Enter();  // and the bath cannot start it again
    game.Step();
    EXPECT_EQ(stage.progress, ProgressAfter(4, 0.05f));
    EXPECT_GE(stage.objectParent->LocalPosition().y, halfway);
    EXPECT_FALSE(stage.greenIndicator->ActiveSelf());
    while (!stage.IsRoutineRunning("EndEquipment")) game.Step();
    // 0.5 s is 30 frames. A rise restarted at the half-way call would have taken about 45, outside
    // the tolerance of 2.
    EXPECT_NEAR(static_cast<double>(game.engine.GetTime().frameCount - out), 30.0, 2.0);

    // A drag-ending call on the way (at the top, while out) starts no second end.
    stage.MoveObject(100.0f);
    EXPECT_TRUE(game.Log().Contains("MoveObject"));
    for (int i = 0; i < 180 && !HandedOn(game); ++i) game.Step();
    // Gives a possible second end, set off by the call above, time to hand the find on again.
    game.Step(120);
    EXPECT_EQ(game.Stage(2).activations.size(), 1u);
    EXPECT_EQ(game.Settings().GetInt("Stage"), 2);

    // Idle again: the bath ignores the find.
    bath.Enter();
    bath.Leave();
    game.Step();
    EXPECT_EQ(stage.progress, ProgressAfter(4, 0.05f));
    EXPECT_FALSE(stage.IsRoutineRunning("ElectrolyseObjectRoutine"));
    EXPECT_EQ(game.Stage(2).activations.size(), 1u);
}

TEST(Electrolyzing, TheBathHearsOnlyFindsAndOnlyWhileTheStageWorks) {
    BathSetup setup;
    setup.spoil = [](engine::Scene& scene, Manager*, Electrolyzing&) {
        // A collider that belongs to no find, for the bath to ignore.
        scene.CreateNode("Buoy").AddComponent<engine::BoxCollider>();
    };
    BathGame bath(setup, false);
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    engine::Collider& buoy =
        *game.engine.GetScene().FindNode("Buoy")->GetComponent<engine::BoxCollider>();
    BathOf(game).OnTriggerEnter(buoy);
    game.Step();
    EXPECT_EQ(stage.progress, 0.0f);

    // Before the stage takes the find the bath is deaf to it.
    GameFixture idle(Bath());
    // Only the scene start has run, and no find has been sent to the bath.
    idle.Step();
    CollectableObject* find = idle.Find("Amphora");
    BathOf(idle).OnTriggerEnter(*find->meshCollider);
    idle.Step();
    EXPECT_EQ(Stage(idle).progress, 0.0f);
    EXPECT_FALSE(Stage(idle).IsRoutineRunning("ElectrolyseObjectRoutine"));
    // An exit heard too early would leave the stage in `Out` before its first find arrives.
    BathOf(idle).OnTriggerExit(*find->meshCollider);
    EXPECT_EQ(Stage(idle).currentState, State::In);
}

TEST(Electrolyzing, AFindTakenOutDuringTheFadeGetsNoDrags) {
    BathGame bath({}, false);
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    // The trigger works even though drags are not yet accepted, so a find can be in and out before
    // the fade is over.
    bath.Enter();
    game.Step();
    bath.Leave();
    ASSERT_EQ(stage.currentState, State::Out);

    // The fade ends while the find is still rising: no drag may reach it now, or one
    // could stop the rise for good or end the stage a second time.
    while (game.Flash().Alpha() > 0.0f) game.Step();
    // Guards the test itself: if the rise were already finished, the checks below would not cover
    // the overlap of fade and rise.
    ASSERT_FALSE(stage.IsRoutineRunning("EndEquipment"));
    EXPECT_EQ(game.Panel().onDrag.ListenerCount(), 0u);
    const float rising = stage.objectParent->LocalPosition().y;
    game.Down(kScreenCentre);
    game.Move(kScreenCentre - engine::Vec2(0.0f, 50.0f));
    game.Step();
    EXPECT_GE(stage.objectParent->LocalPosition().y, rising);
    game.Up(kScreenCentre);
    for (int i = 0; i < 180 && !HandedOn(game); ++i) game.Step();
    game.Step(60);
    EXPECT_EQ(game.Stage(2).activations.size(), 1u);
}

TEST(Electrolyzing, TheRatingPopsUpAndShrinksBack) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    bath.Enter();
    game.Step(13);  // 14 steps: perfect
    bath.Leave();
    bath.StepToRating();
    const engine::Transform& label = stage.feedbackText->GetTransform();
    EXPECT_EQ(stage.feedbackText->GetText(), "Perfect");
    // One pulse each for the find's arrival, the start of input and the rating.
    EXPECT_EQ(game.Haptics().Count(engine::HapticPulse::Medium), 3);
    game.StepSeconds(0.5f);
    game.Step();  // the pop shows its first frame at progress 0
    EXPECT_NEAR(label.LocalScale().x, 1.0f, 1e-3f);
    // The three scale checks fall at about 0.5, 1.4 and 2.1 s after the rating appears: full size,
    // still full size, gone.
    game.StepSeconds(0.9f);  // the shrink waits twice the pop's length
    EXPECT_NEAR(label.LocalScale().x, 1.0f, 1e-3f);
    game.StepSeconds(0.7f);
    EXPECT_NEAR(label.LocalScale().x, 0.0f, 1e-3f);
}

TEST(Electrolyzing, TheNextFindStartsAfresh) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    bath.Enter();
    game.Step(13);
    bath.Leave();
    // Holds the material itself, because the Amphora is gone by the time its look is checked
    // again.
    const engine::MaterialPtr amphoraLook =
        bath.amphora->GetNode().GetComponent<engine::MeshRenderer>()->Materials()[0];
    for (int i = 0; i < 200 && !HandedOn(game); ++i) game.Step();
    // Walks the Amphora through its remaining stages until it is removed; from then on
    // `bath.amphora` must not be used.
    game.Stage(2).End();
    while (game.Stage(4).activations.empty()) game.Step();
    game.Stage(4).End();
    while (game.Find("Amphora") != nullptr) game.Step();

    CollectableObject* anchor = game.Find("Anchor");
    game.Stage(0).EndWith(anchor);
    while (stage.currentObject.Get() != anchor) game.Step();
    EXPECT_EQ(stage.progress, 0.0f);
    EXPECT_EQ(stage.currentState, State::In);
    EXPECT_EQ(stage.arrowTransform->AnchoredPosition(), stage.arrowStartPosition);
    EXPECT_EQ(stage.feedbackText->GetTransform().LocalScale(), engine::Vec3(0.0f));
    EXPECT_FALSE(stage.greenIndicator->ActiveSelf());
    EXPECT_TRUE(stage.redIndicator->ActiveSelf());
    EXPECT_TRUE(stage.electrolysePanel->ActiveSelf());
    EXPECT_EQ(stage.upDirtRenderer->GetColor(), stage.startColor);
    EXPECT_EQ(stage.sideDirtRenderer->GetColor(), stage.startColor);
    EXPECT_TRUE(game.Tutorial(4).ActiveSelf());
    EXPECT_FALSE(game.Tutorial(5).ActiveSelf());
    // The reset for the Anchor must leave the previous find's material alone: still black and
    // glowing from its 14 steps.
    EXPECT_EQ(amphoraLook->GetColor(Electrolyzing::colorProperty), engine::Color::Black());
    EXPECT_EQ(amphoraLook->GetColor(Electrolyzing::emissionColorProperty), kGlow);

    bath.WaitForInput();
    // Reports the Anchor directly, since `bath.Enter` would use the Amphora's pointer, which is no
    // longer valid.
    BathOf(game).OnTriggerEnter(*anchor->meshCollider);
    EXPECT_EQ(stage.progress, 0.05f);
    // One step on an untouched material gives about 0.93, so nothing of the Amphora's progress has
    // carried over.
    EXPECT_EQ(anchor->GetNode()
                  .GetComponent<engine::MeshRenderer>()
                  ->Materials()[0]
                  ->GetColor(Electrolyzing::colorProperty)
                  .a,
              1.0f - 0.05f / 0.7f);
}

TEST(Electrolyzing, TheSceneCheckNamesWhatTheBathNeeds) {
    // Faults are reported with the stage's type and its node name, so the text depends on the name
    // given in `Bath`.
    const std::string prefix = "scene check: Electrolyzing 'Electrolysis': ";
    BathSetup setup;
    setup.spoil = [](engine::Scene& scene, Manager* manager, Electrolyzing& stage) {
        stage.feedbackText = nullptr;
        stage.redIndicator = nullptr;
        scene.FindNode("Bath")->GetComponent<ElectrolyseCollision>()->electrolyzing = nullptr;
        // Five entries are indices 0 to 4, so the first hint is there and only the second is
        // missing.
        manager->tutorials.resize(5);
        // Only the Anchor loses its materials, which shows that the check looks beyond the first
        // find and names the one at fault.
        scene.FindNode("Anchor")->GetComponent<engine::MeshRenderer>()->SetSharedMaterials({});
    };
    GameFixture game(Bath(setup));
    game.Step();
    // Expects these faults in this order and no others, so an extra or reordered message fails
    // too.
    EXPECT_THAT(game.GetManager().SceneFaults(),
                ElementsAre(prefix + "feedbackText is not set", prefix + "redIndicator is not set",
                            prefix + "Manager.tutorials has 5 entries; the electrolysis hints are "
                                     "entries 4 and 5",
                            prefix + "no ElectrolyseCollision in the scene reports to it",
                            prefix + "find 'Anchor': no first material on its MeshRenderer for the "
                                     "bath to change"));

    // A sound bath scene passes.
    GameFixture sound(Bath());
    sound.Step();
    EXPECT_TRUE(sound.GetManager().SceneFaults().empty());
}

// --- Sound --------------------------------------------------------------------------------

// Drags the find down into the bath, holds it there for a while, drags it up and out,
// and steps until the find has been handed on.
void DipAndRaise(BathGame& bath) {
    GameFixture& game = bath.game;
    game.Down(kScreenCentre);
    game.Move(kScreenCentre - engine::Vec2(0.0f, 30.0f));
    // Eight frames cover the report from physics and a few steps, which keeps the progress well
    // below the window.
    game.Step(8);
    game.Move(kScreenCentre + engine::Vec2(0.0f, 30.0f));
    for (int i = 0; i < 300 && !HandedOn(game); ++i) game.Step();
    // The finger stays down until the hand-over, so the rise and the end run during an unfinished
    // drag.
    game.Up(kScreenCentre);
    ASSERT_TRUE(HandedOn(game));
}

TEST(ElectrolyzingSound, TheBathIsHeardFromEntryToExitAndTheRatingChimesAsItIsShown) {
    BathGame bath;
    GameFixture& game = bath.game;
    Electrolyzing& stage = bath.stage();
    // Drops the sounds made while the find was on its way, so the first frame compared starts from
    // nothing.
    game.ClearSound();
    // These flags latch, so each event is expected in the first frame it is seen and not again.
    bool bubbling = false;
    bool out = false;
    bool rated = false;
    bool celebrating = false;
    // Compares in each frame, so a sound that comes one frame early or late fails, as does one too
    // many. The callback holds references to the locals here, so the game must not be stepped
    // after they are gone.
    game.EveryFrame([&] {
        std::vector<std::string> expected;
        if (!bubbling && stage.bubbleParticle->IsPlaying()) {
            bubbling = true;
            expected = {"loop bubbles", "loop bath-hum"};
        }
        if (!out && stage.currentState == State::Out) {
            out = true;
            // Appended rather than assigned, so that events falling in the same frame are expected
            // in this order.
            expected.insert(expected.end(), {"stop bubbles", "stop bath-hum"});
        }
        if (!rated && stage.IsRoutineRunning("EndEquipment")) {
            rated = true;
            expected.emplace_back("play chime-good-enough");
        }
        if (!celebrating && game.GetManager().confettiEffect->IsPlaying()) {
            celebrating = true;
            expected.emplace_back("play confetti");
        }
        EXPECT_EQ(game.NewSoundLines(), expected) << game.engine.GetTime().frameCount;
    });
    DipAndRaise(bath);
    EXPECT_TRUE(bubbling && out && rated && celebrating);
    EXPECT_EQ(stage.feedbackText->GetText(), "Good Enough");
    EXPECT_EQ(game.Sound().LoopsRunning(), 1) << "only the sea";

    BathSetup quiet;
    quiet.silent = true;
    // The same run without audible sound. Being destroyed first, it puts back the static value it
    // found before the outer game restores its own.
    BathGame silent(quiet);
    DipAndRaise(silent);
    // Equal outcomes show that nothing in the game waits for or depends on the sound service.
    EXPECT_EQ(game.Outcome(), silent.game.Outcome());
}

TEST(ElectrolyzingSound, EachRatingHasItsChimeAndTheBathStopsOnce) {
    struct Row {
        const char* name;
        float speed;
        int steps;  // 0: left in until it comes out by itself
        engine::SoundCue chime;
    };
    const int firstPerfect = StepsToReach(0.7f, 0.05f);
    const Row rows[] = {
        {"a single step", 0.05f, 1, engine::SoundCue::ChimeGoodEnough},
        {"the first step in the window", 0.05f, firstPerfect, engine::SoundCue::ChimePerfect},
        {"exactly 0.8", 0.4f, 2, engine::SoundCue::ChimeGoodEnough},
        {"left in past 1", 0.05f, 0, engine::SoundCue::ChimeGoodEnough},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BathSetup setup;
        setup.progressSpeed = row.speed;
        BathGame bath(setup);
        GameFixture& game = bath.game;
        Electrolyzing& stage = bath.stage();
        game.ClearSound();
        bath.Enter();
        EXPECT_EQ(game.NewSoundLines(),
                  (std::vector<std::string>{"loop bubbles", "loop bath-hum"}));
        // In the rows with a step count the steps themselves must be silent: the loops start once
        // and are not started again each frame.
        if (row.steps > 0) {
            game.Step(row.steps - 1);
            EXPECT_TRUE(game.NewSoundLines().empty());
            bath.Leave();
        } else {
            for (int i = 0; i < 60 && stage.currentState == State::In; ++i) game.Step();
            bath.Leave();  // the trigger's leave after the collider went off
        }
        // One pair of stops in either case, even where the stage had already stopped before the
        // trigger's late exit.
        EXPECT_EQ(game.NewSoundLines(),
                  (std::vector<std::string>{"stop bubbles", "stop bath-hum"}));
        bath.StepToRating();
        EXPECT_EQ(game.NewSoundLines(),
                  std::vector<std::string>{std::string("play ") + engine::ToString(row.chime)});
        for (int i = 0; i < 180 && !HandedOn(game); ++i) game.Step();
        EXPECT_EQ(game.NewSoundLines(), std::vector<std::string>{"play confetti"});
        EXPECT_EQ(game.Sound().LoopsRunning(), 1) << "only the sea";
    }
}

TEST(ElectrolyzingSound, ASceneThatGoesMidBathStopsTheBath) {
    BathGame bath;
    GameFixture& game = bath.game;
    bath.Enter();
    game.Step();
    // Without a running loop the checks after the scene change would pass for no reason.
    ASSERT_TRUE(game.Sound().LoopRunning(engine::SoundCue::Bubbles));
    game.engine.LoadScene(0);
    EXPECT_FALSE(game.Sound().LoopRunning(engine::SoundCue::Bubbles));
    EXPECT_FALSE(game.Sound().LoopRunning(engine::SoundCue::BathHum));
    // Here not even the sea remains, unlike after a normal hand-over, where one loop keeps
    // running.
    EXPECT_EQ(game.Sound().LoopsRunning(), 0);
}

}  // namespace
}  // namespace game::test
