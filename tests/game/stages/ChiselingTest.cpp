#include "game/stages/Chiseling.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/WorkshopScene.h"

namespace game::test {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kPress{540.0f, 960.0f};
constexpr int kChiselIndex = 2;
constexpr int kStrikeFrames = 18;  // 0.3 s at 60 fps

// Amphora at the origin and Anchor 5 m along x, each with a mud shell, both going
// throwing, chiselling, another stage, trading.
SceneSetup ChiselSetup(int amphoraPieces, int anchorPieces = 3,
                       std::function<void(engine::Scene&, Manager&)> more = {}) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, kChiselIndex, 3, 4}},
                   FindSetup{"Anchor", {0, kChiselIndex, 3, 4}}};
    setup.extra = [=](engine::Scene& scene, Manager* manager) {
        scene.FindNode("Anchor")->GetTransform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
        AddMud(scene, *scene.FindNode("Amphora"), amphoraPieces);
        AddMud(scene, *scene.FindNode("Anchor"), anchorPieces);
        HoldersAtTheirFinds(scene);
        AddChiseling(scene, *manager, kChiselIndex);
        if (more) more(scene, *manager);
    };
    return setup;
}

struct ChiselGame {
    explicit ChiselGame(SceneSetup setup) : game(std::move(setup)) {
        game.Step();
        EXPECT_TRUE(game.GetManager().PlayStarted());
    }

    GameFixture game;

    Chiseling& Stage() {
        return dynamic_cast<Chiseling&>(*game.GetManager().progresses[kChiselIndex]);
    }
    bool Listening() { return game.Panel().onTouchStart.ListenerCount() > 0; }
    std::uint64_t Frame() const { return game.engine.GetTime().frameCount; }
    Mud& MudOf(const char* name) { return *game.Find(name)->mud; }
    int Left() {
        const CollectableObject* find = Stage().currentObject.Get();
        return static_cast<int>(find->mud->mudPieces.size());
    }
    engine::Transform& Carrier() { return *Stage().equipmentParent; }

    // Hands the find from the throwing stage to the chiselling stage (the flash fades
    // in, then out again) and steps until the stage is activated with it.
    void HandOver(const char* name) {
        game.Stage(0).EndWith(game.Find(name));
        for (int i = 0; i < 120 && Stage().currentObject.Get() != game.Find(name); ++i) game.Step();
        ASSERT_EQ(Stage().currentObject.Get(), game.Find(name));
    }
    // ... and on through the fade until it listens to the panel.
    void Reach(const char* name) {
        HandOver(name);
        for (int i = 0; i < 120 && !Listening(); ++i) game.Step();
        ASSERT_TRUE(Listening());
    }
    // Medium pulses asked for since the haptics were last cleared.
    int MediumPulses() { return game.Haptics().Count(engine::HapticPulse::Medium); }
};

// The removal that completes the stage: the first whose removed share, computed in single
// precision as the stage does, is above the threshold.
int CompletingRemoval(int pieces, float threshold) {
    for (int removed = 1; removed <= pieces; ++removed) {
        const float share =
            1.0f - static_cast<float>(pieces - removed) / static_cast<float>(pieces);
        if (share > threshold) return removed;
    }
    return -1;
}

TEST(Chiseling, CompletesOnTheFirstRemovalThatLeavesMoreThanTheThresholdGone) {
    struct Case {
        int pieces;
        int completing;
    };
    for (const Case c : {Case{10, 8}, Case{20, 15}, Case{3, 3}}) {
        ASSERT_EQ(CompletingRemoval(c.pieces, 0.7f), c.completing);
        ChiselGame chisel(ChiselSetup(c.pieces));
        chisel.Reach("Amphora");
        EXPECT_EQ(chisel.Stage().TotalMudPieceCount(), c.pieces);
        std::vector<engine::Ref<MudPieces>> pieces = chisel.MudOf("Amphora").mudPieces;

        chisel.game.Down(kPress);  // held down throughout
        int removedBefore = 0;
        for (int frame = 0; frame < 60 * 10 && !chisel.Stage().Ending(); ++frame) {
            removedBefore = c.pieces - chisel.Left();
            chisel.game.Step();
        }
        ASSERT_TRUE(chisel.Stage().Ending()) << c.pieces;
        EXPECT_EQ(removedBefore + 1, c.completing) << c.pieces << " pieces";
        // The rest broke off together, and the list is empty. (Pieces struck more than a
        // second ago are gone already.)
        EXPECT_TRUE(chisel.MudOf("Amphora").mudPieces.empty());
        int alive = 0;
        for (const auto& piece : pieces) {
            if (!piece) continue;
            ++alive;
            EXPECT_TRUE(piece->Exploded());
            EXPECT_EQ(piece->GetTransform().Parent(), nullptr);
        }
        EXPECT_GE(alive, c.pieces - c.completing + 1);
    }
}

TEST(Chiseling, StrikesAtOnceThenEveryHitFrequencyWhileHeldAndStopsAtTouchEnd) {
    ChiselGame chisel(ChiselSetup(10));
    chisel.Reach("Amphora");
    chisel.game.Haptics().Clear();
    engine::Animator& animator = *chisel.Stage().chiselAnimator;
    engine::Transform& blade = *chisel.Stage().chiselTransform;

    chisel.game.Down(kPress);
    std::vector<std::uint64_t> strikes;
    const std::uint64_t pressed = chisel.Frame() + 1;
    for (int frame = 0; frame < 2 * kStrikeFrames + 5; ++frame) {
        const int before = chisel.Left();
        chisel.game.Step();
        if (chisel.Left() < before) {
            strikes.push_back(chisel.Frame());
            EXPECT_EQ(chisel.Left(), before - 1) << "one piece per strike";
            // The chisel reaches the top of the piece it struck, measured from the carrier.
            const float top = MudPieceHeight(chisel.Left()) + 0.025f;
            EXPECT_NEAR(blade.LocalPosition().z, kChiselRigHeight - top, 1e-3f);
            EXPECT_EQ(blade.LocalPosition().x, 0.0f);
        }
    }
    EXPECT_EQ(strikes, (std::vector<std::uint64_t>{pressed, pressed + kStrikeFrames,
                                                   pressed + 2 * kStrikeFrames}));
    EXPECT_EQ(animator.CurrentStateName(), "ChiselHitAnimation");
    EXPECT_EQ(chisel.MediumPulses(), 3) << "one pulse per landed strike";

    const float reach = blade.LocalPosition().z;
    chisel.game.Up(kPress);
    chisel.game.Step();
    EXPECT_EQ(animator.CurrentStateName(), "ChiselIdleAnimation");
    chisel.game.StepSeconds(2.0f);
    EXPECT_EQ(chisel.Left(), 7) << "struck after the touch end";
    EXPECT_EQ(chisel.MediumPulses(), 3);
    EXPECT_EQ(blade.LocalPosition().z, reach) << "the chisel keeps its last reach";
    EXPECT_FALSE(chisel.Stage().Ending());
}

TEST(Chiseling, CastThatMeetsNothingRemovesNothingAndTheNextStillWaits) {
    ChiselGame chisel(ChiselSetup(10));
    chisel.Reach("Amphora");
    chisel.game.Haptics().Clear();

    chisel.game.Down(kPress);
    chisel.game.Step();  // first strike, at the minima corner above the find
    const std::uint64_t first = chisel.Frame();
    ASSERT_EQ(chisel.Left(), 9);
    chisel.game.Move(kPress + Vec2(20.0f, 0.0f));  // 1 m along x: nothing below
    chisel.game.Step();
    ASSERT_EQ(chisel.Carrier().LocalPosition(), Vec3(1.0f, 0.0f, 0.0f));
    while (chisel.Frame() < first + kStrikeFrames + 2) chisel.game.Step();
    EXPECT_EQ(chisel.Left(), 9) << "a cast that met nothing broke a piece";
    EXPECT_EQ(chisel.MediumPulses(), 1) << "a cast that met nothing pulsed";

    chisel.game.Move(kPress);  // back above the find, straight after the missed strike
    int hitAt = -1;
    for (int frame = 0; frame < kStrikeFrames && hitAt < 0; ++frame) {
        chisel.game.Step();
        if (chisel.Left() == 8) hitAt = static_cast<int>(chisel.Frame() - first);
    }
    EXPECT_EQ(hitAt, 2 * kStrikeFrames) << "the strike after a miss came early or late";
    EXPECT_EQ(chisel.MediumPulses(), 2);
}

TEST(Chiseling, SteeringClampsToTheRangeAndTheFirstDragBackMovesAtOnce) {
    ChiselGame chisel(ChiselSetup(10));
    chisel.Reach("Amphora");
    Chiseling& stage = chisel.Stage();
    engine::Node& hint = chisel.game.Tutorial(Chiseling::kHint);
    EXPECT_TRUE(hint.ActiveSelf()) << "shown at activation";
    EXPECT_EQ(stage.equipmentMovementPositions, Vec2(0.0f, 0.0f));

    const float f = InputPanel::kReferenceWidth / static_cast<float>(GameFixture::kScreenWidth);
    chisel.game.Down(kPress);
    chisel.game.Step();
    EXPECT_TRUE(hint.ActiveSelf()) << "a touch is no drag";

    struct Drag {
        Vec2 to;  // pixels from the press
        Vec2 expected;
    };
    const float back = 1.0f + 0.2f * (-1.0f * f);
    for (const Drag& drag : {Drag{{20, 20}, {1, 1}}, Drag{{60, 60}, {1, 1}},
                             Drag{{59, 60}, {back, 1}}, Drag{{-400, -400}, {0, 0}}}) {
        chisel.game.Move(kPress + drag.to);
        chisel.game.Step();
        EXPECT_EQ(stage.equipmentMovementPositions, drag.expected) << drag.to.x;
        EXPECT_EQ(chisel.Carrier().LocalPosition(), Vec3(drag.expected, 0.0f)) << drag.to.x;
        EXPECT_FALSE(hint.ActiveSelf()) << "hidden by the first drag";
    }
    EXPECT_GT(back, 0.0f);
    EXPECT_LT(back, 1.0f);
}

TEST(Chiseling, IgnoresInputDuringTheFadeInAndAfterCompletion) {
    ChiselGame chisel(ChiselSetup(3));
    chisel.HandOver("Amphora");
    ASSERT_FALSE(chisel.Listening());
    // A tap and a drag while the flash fades out.
    chisel.game.Down(kPress);
    chisel.game.Step();
    chisel.game.Move(kPress + Vec2(40.0f, 40.0f));
    chisel.game.Step();
    chisel.game.Up(kPress + Vec2(40.0f, 40.0f));
    chisel.game.Step();
    EXPECT_FALSE(chisel.Listening());
    EXPECT_EQ(chisel.Left(), 3);
    EXPECT_EQ(chisel.Carrier().LocalPosition(), Vec3(0.0f));
    EXPECT_TRUE(chisel.game.Tutorial(Chiseling::kHint).ActiveSelf());

    for (int i = 0; i < 60 && !chisel.Listening(); ++i) chisel.game.Step();
    ASSERT_TRUE(chisel.Listening());
    EXPECT_EQ(chisel.game.Flash().GetColor().a, 0.0f);
    chisel.game.Down(kPress);
    chisel.game.StepSeconds(0.7f);  // three strikes: all three pieces
    ASSERT_TRUE(chisel.Stage().Ending());
    EXPECT_EQ(chisel.game.Panel().onDrag.ListenerCount(), 0u);
    EXPECT_EQ(chisel.game.Panel().onTouchEnd.ListenerCount(), 0u);

    // A drag and a new touch after completion change nothing.
    chisel.game.Move(kPress + Vec2(40.0f, 40.0f));
    chisel.game.Step();
    chisel.game.Up(kPress);
    chisel.game.Down(kPress);
    chisel.game.Step();
    EXPECT_EQ(chisel.Carrier().LocalPosition(), Vec3(0.0f));
    EXPECT_FALSE(chisel.Stage().IsRoutineRunning("TouchingRoutine"));
}

TEST(Chiseling, EndSequenceTurnsBackCelebratesAndHandsOverAfterItsWaits) {
    ChiselGame chisel(ChiselSetup(1));
    chisel.Reach("Amphora");
    Manager& manager = chisel.game.GetManager();
    Chiseling& stage = chisel.Stage();
    chisel.game.Haptics().Clear();

    chisel.game.Down(kPress);  // the first strike completes the stage
    chisel.game.Step();
    const std::uint64_t completed = chisel.Frame();
    ASSERT_TRUE(stage.Ending());
    EXPECT_FALSE(stage.equipment->GetNode().ActiveSelf()) << "the tool is hidden at once";
    EXPECT_FALSE(stage.IsRoutineRunning("RotateObjectRoutine"));
    EXPECT_EQ(stage.chiselAnimator->CurrentStateName(), "ChiselIdleAnimation");
    EXPECT_EQ(chisel.MediumPulses(), 1) << "the completing strike's own pulse";

    // The turn back (0.75 s, made in the pointer phase, so its first update is in that
    // frame's tween pass) ends 45 frames later; the celebration starts then.
    while (chisel.Frame() < completed + 44) chisel.game.Step();
    EXPECT_FALSE(manager.confettiEffect->IsPlaying());
    chisel.game.Step();
    EXPECT_TRUE(manager.confettiEffect->IsPlaying());
    EXPECT_TRUE(manager.shineEffect->IsPlaying());
    EXPECT_EQ(chisel.MediumPulses(), 2);
    const Vec3 angles = stage.objectParent->EulerAngles();
    EXPECT_NEAR(glm::length(stage.objectParent->Rotation() - engine::kIdentityQuat), 0.0f, 1e-5f)
        << angles.y;

    // 0.75 s later (45 frames) the flash fades in over 0.4 s and NextScene follows the
    // moment it is opaque: 0.75 + 0.75 + 0.4 s, 114 frames, and one more because the
    // fade shows its first frame at progress 0.
    FixtureStage& next = chisel.game.Stage(3);
    while (chisel.Frame() < completed + 90) chisel.game.Step();
    EXPECT_EQ(chisel.game.Flash().GetColor().a, 0.0f) << "the flash fade began early";
    while (next.activations.empty() && chisel.Frame() < completed + 200) {
        EXPECT_LT(chisel.game.Flash().GetColor().a, 1.0f);
        chisel.game.Step();
    }
    ASSERT_EQ(next.activations.size(), 1u);
    EXPECT_EQ(next.activations[0].frame - completed, 115u);
    EXPECT_EQ(next.activations[0].findName, "Amphora");
    EXPECT_FALSE(stage.sceneParent->ActiveSelf());
    EXPECT_FALSE(stage.Ending());
    EXPECT_FALSE(chisel.Listening());
    EXPECT_EQ(chisel.game.Stage(0).activations.size(), 1u) << "only the start: no restart";
}

TEST(Chiseling, HintLeftShownByAPlayerWhoNeverDraggedIsHiddenAtTheEnd) {
    ChiselGame chisel(ChiselSetup(1));
    chisel.Reach("Amphora");
    ASSERT_TRUE(chisel.game.Tutorial(Chiseling::kHint).ActiveSelf());
    chisel.game.Down(kPress);
    chisel.game.Step();
    ASSERT_TRUE(chisel.Stage().Ending());
    EXPECT_FALSE(chisel.game.Tutorial(Chiseling::kHint).ActiveSelf());
}

TEST(Chiseling, BreaksOnlyPiecesOfTheFindItWorks) {
    // Anchor's one mud piece hangs right above Amphora's shell, in the chisel's way.
    ChiselGame chisel(ChiselSetup(3, 1, [](engine::Scene& scene, Manager&) {
        engine::Node& stray = *scene.FindNode("Anchor mud 0");
        stray.GetTransform().SetPosition(Vec3(0.0f, 2.5f, 0.0f));
        stray.GetComponent<engine::MeshCollider>()->SetEnabled(true);
    }));
    chisel.Reach("Amphora");
    chisel.game.Haptics().Clear();
    chisel.game.Down(kPress);
    chisel.game.StepSeconds(1.0f);  // four strikes
    EXPECT_EQ(chisel.Left(), 3);
    EXPECT_EQ(chisel.MudOf("Anchor").mudPieces.size(), 1u);
    EXPECT_FALSE(chisel.MudOf("Anchor").mudPieces[0]->Exploded());
    EXPECT_EQ(chisel.MediumPulses(), 4) << "the strikes still land";
    EXPECT_NEAR(chisel.Stage().chiselTransform->LocalPosition().z, kChiselRigHeight - 2.525f,
                1e-3f);
}

TEST(Chiseling, SecondFindStartsAtTheMinimaCornerWithTheTurnAtZero) {
    ChiselGame chisel(ChiselSetup(3, 2));
    Chiseling& stage = chisel.Stage();
    stage.equipmentSensitivity = 0.005f;  // fine steering: 20 pixels are 0.14 m
    chisel.Reach("Amphora");
    // Steer off the corner (the strikes still meet the shell there) and chisel it off.
    chisel.game.Down(kPress);
    chisel.game.Move(kPress + Vec2(20.0f, 20.0f));
    chisel.game.StepSeconds(1.0f);
    ASSERT_TRUE(stage.Ending());
    const float off =
        0.005f *
        (20.0f * (InputPanel::kReferenceWidth / static_cast<float>(GameFixture::kScreenWidth)));
    EXPECT_EQ(stage.equipmentMovementPositions, Vec2(off, off));
    EXPECT_GT(stage.rotation, 5.0f);
    chisel.game.Up(kPress);
    for (int i = 0; i < 200 && chisel.game.Stage(3).activations.empty(); ++i) chisel.game.Step();
    ASSERT_EQ(chisel.game.Stage(3).activations.size(), 1u);
    chisel.game.Stage(3).End();
    for (int i = 0; i < 60 && chisel.game.Stage(4).activations.empty(); ++i) chisel.game.Step();
    chisel.game.Stage(4).End();
    for (int i = 0; i < 60 && chisel.game.Stage(0).activations.size() < 2; ++i) chisel.game.Step();
    ASSERT_EQ(chisel.game.Stage(0).activations.size(), 2u) << "play returned to throwing";

    chisel.HandOver("Anchor");
    EXPECT_EQ(stage.equipmentMovementPositions, Vec2(0.0f, 0.0f));
    EXPECT_EQ(chisel.Carrier().LocalPosition(), Vec3(0.0f));
    EXPECT_EQ(stage.rotation, stage.rotationSpeed) << "turned once, from 0";
    EXPECT_EQ(stage.TotalMudPieceCount(), 2);
    EXPECT_TRUE(stage.equipment->GetNode().ActiveSelf());
    // Anchor sits on the table as its holder defines it.
    EXPECT_EQ(chisel.game.Find("Anchor")->GetTransform().Parent()->Parent(),
              stage.objectParent.Get());
    EXPECT_NEAR(glm::length(chisel.game.Find("Anchor")->GetTransform().Position()), 0.0f, 1e-5f);
    EXPECT_FALSE(chisel.game.Find("Anchor")->meshCollider->Enabled());
    for (const auto& piece : chisel.MudOf("Anchor").mudPieces) {
        EXPECT_TRUE(piece->GetNode().GetComponent<engine::MeshCollider>()->Enabled()) << "opened";
    }

    chisel.Reach("Anchor");
    chisel.game.Down(kPress);
    chisel.game.StepSeconds(0.4f);
    EXPECT_TRUE(stage.Ending()) << "the second find is chiselled too";
}

TEST(Chiseling, FindWithoutMudThatGetsThroughEndsAfterTheFade) {
    ChiselGame chisel(ChiselSetup(3));
    chisel.MudOf("Amphora").mudPieces.clear();  // after the scene check
    chisel.HandOver("Amphora");
    EXPECT_EQ(chisel.Stage().TotalMudPieceCount(), 0);
    for (int i = 0; i < 60 && !chisel.Stage().Ending(); ++i) chisel.game.Step();
    ASSERT_TRUE(chisel.Stage().Ending());
    EXPECT_FALSE(chisel.Listening());
    EXPECT_TRUE(chisel.game.Log().Contains(
        "Chiseling 'Chiseling': find 'Amphora' has no mud piece to break off; the stage ends at "
        "once"));
    for (int i = 0; i < 200 && chisel.game.Stage(3).activations.empty(); ++i) chisel.game.Step();
    EXPECT_EQ(chisel.game.Stage(3).activations.size(), 1u);
}

// --- Sound --------------------------------------------------------------------------------

// Holds the finger down over the find, steers off it for one strike (a miss) and back,
// and keeps striking until the stage has handed the find on. `frameDone` runs after
// every frame with the pieces that were left before it.
void ChiselItOff(ChiselGame& chisel, const std::function<void(int)>& frameDone) {
    FixtureStage& next = chisel.game.Stage(3);
    const auto step = [&] {
        const int before = chisel.Left();
        chisel.game.Step();
        frameDone(before);
    };
    chisel.game.Down(kPress);
    step();                                        // the first strike lands at once
    chisel.game.Move(kPress + Vec2(20.0f, 0.0f));  // 1 m along x: the next strike misses
    const int left = chisel.Left();
    for (int i = 0; i < kStrikeFrames + 2; ++i) step();
    EXPECT_EQ(chisel.Left(), left) << "the strike off the find met mud";
    chisel.game.Move(kPress);
    for (int i = 0; i < 600 && next.activations.empty(); ++i) step();
    ASSERT_EQ(next.activations.size(), 1u);
}

TEST(ChiselingSound, StrikesRingOnMudMissesAreSilentAndTheLastBurstCracksOnce) {
    ChiselGame chisel(ChiselSetup(10));
    chisel.Reach("Amphora");
    Manager& manager = chisel.game.GetManager();
    chisel.game.ClearSound();
    bool celebrating = false;
    bool ending = false;
    int strikes = 0;
    ChiselItOff(chisel, [&](int before) {
        const std::vector<std::string> now = chisel.game.NewSoundLines();
        std::vector<std::string> expected;
        if (chisel.Left() < before) {
            ++strikes;
            expected = {"play chisel-strike", "play mud-break"};
            // The completing strike: the rest falls off as one burst, one crack.
            if (!ending && chisel.Stage().Ending()) expected.push_back("play mud-break");
        }
        ending = ending || chisel.Stage().Ending();
        if (!celebrating && manager.confettiEffect->IsPlaying()) {
            celebrating = true;
            expected.push_back("play confetti");
        }
        EXPECT_EQ(now, expected) << chisel.Frame();
    });
    EXPECT_EQ(strikes, 8) << "the eighth of ten pieces completes";
    EXPECT_TRUE(celebrating);
    EXPECT_EQ(chisel.game.PlayTimes(engine::SoundCue::ChiselStrike).size(), 8u) << "the miss rang";
    EXPECT_EQ(chisel.game.Sound().LoopsRunning(), 1) << "only the sea";

    ChiselGame silent(WithoutSound(ChiselSetup(10)));
    silent.Reach("Amphora");
    ChiselItOff(silent, [](int) {});
    EXPECT_EQ(chisel.game.Outcome(), silent.game.Outcome());
}

TEST(ChiselingSound, AStrikeOnMudOfAnotherFindRingsButBreaksNothing) {
    ChiselGame chisel(ChiselSetup(3, 1, [](engine::Scene& scene, Manager&) {
        engine::Node& stray = *scene.FindNode("Anchor mud 0");
        stray.GetTransform().SetPosition(Vec3(0.0f, 2.5f, 0.0f));
        stray.GetComponent<engine::MeshCollider>()->SetEnabled(true);
    }));
    chisel.Reach("Amphora");
    chisel.game.ClearSound();
    chisel.game.Down(kPress);
    chisel.game.Step();
    EXPECT_EQ(chisel.game.SoundLines(), std::vector<std::string>{"play chisel-strike"});
}

}  // namespace
}  // namespace game::test
