/*
 * Plays a fixture game frame by frame and checks how the manager moves a find from stage to stage,
 * keeps the saved counters, reports analytics, fades the flash and reloads the scene. A test
 * builds a GameFixture, steps it once so that play starts, ends the running stage (mostly through
 * EndAndHandOver) and then reads the results. The settings hold how many stages and levels are
 * finished, while the analytics lines name the current one, which is that count plus one.
 * TakeAnalytics empties the recorder as it reads, so an expectation covers only what was reported
 * since the call before.
 */
#include "game/flow/Manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameFixture.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

// The analytics lines recorded since the last call.
Lines TakeAnalytics(GameFixture& game) {
    // Copied out before the recorder is cleared, so the caller keeps its own lines.
    Lines lines = game.AnalyticsLines();
    game.Analytics().Clear();
    return lines;
}

// Ends `stage` with `find` and steps through its 0.4 s fade to the hand-over (or to the
// reload that takes the stage away in the same frame).
void EndAndHandOver(GameFixture& game, FixtureStage& stage, engine::Ref<CollectableObject> find) {
    // The hand-over may destroy the stage through a reload. This Ref then tests false, whereas the
    // plain reference would dangle, so after EndWith only the Ref is used.
    const engine::Ref<FixtureStage> ref = stage;
    const int before = stage.ends;
    stage.EndWith(find);
    // The Ref is tested before `ends` is read through it. At 60 frames a second the fade takes
    // about 24 steps, so the bound of 60 turns a stage that never hands over into a failed check,
    // not an endless loop.
    for (int frame = 0; frame < 60 && ref && ref->ends == before; ++frame) game.Step();
    // A failing ASSERT returns from this helper only; the calling test goes on with its next line.
    ASSERT_TRUE(!ref || ref->ends == before + 1) << "the stage never handed over";
}

TEST(Manager, FirstRunStartsTheFirstStageAndReportsLevelOneStageOne) {
    GameFixture game;
    EXPECT_EQ(game.Stage(0).activations.size(), 0u);  // before the first frame
    game.Step();

    Manager& manager = game.GetManager();
    EXPECT_TRUE(manager.PlayStarted());
    EXPECT_TRUE(manager.SceneFaults().empty());
    EXPECT_EQ(game.engine.TargetFrameRate(), 60);
    EXPECT_EQ(game.MoneyText().GetText(), "0");
    ASSERT_EQ(manager.objects.size(), 2u);
    EXPECT_EQ(manager.objects[0]->GetNode().Name(), "Amphora");
    EXPECT_EQ(manager.objects[1]->GetNode().Name(), "Anchor");

    // progresses[startStageIndex] with objects[startObjectIndex]; the throwing stage
    // ignores the find.
    ASSERT_EQ(game.Stage(0).activations.size(), 1u);
    EXPECT_EQ(game.Stage(0).activations[0].findName, "Amphora");
    // Nothing is saved yet, so both counts read as 0 and are reported as 1.
    EXPECT_EQ(TakeAnalytics(game), (Lines{"level_started Level=1", "Stage Started Stage=1"}));
    // Starting to play writes neither key; a counter is first stored when something is finished.
    EXPECT_FALSE(game.Settings().HasKey("Stage"));
    EXPECT_FALSE(game.Settings().HasKey("Level"));
}

TEST(Manager, WalkSkipsDisabledEntriesAndCountsOneStagePerHandOver) {
    SceneSetup setup;
    // Throwing, chiselling, then three disabled entries, then trading.
    setup.finds = {
        FindSetup{"Amphora", {0, 2, 1, 3, 5, 4}, {true, true, false, false, false, true}}};
    GameFixture game(setup);
    game.Step();
    TakeAnalytics(game);
    engine::Ref<CollectableObject> amphora = game.Find("Amphora");

    EndAndHandOver(game, game.Stage(0), amphora);
    ASSERT_EQ(game.Stage(2).activations.size(), 1u);
    EXPECT_EQ(game.Stage(2).activations[0].findName, "Amphora");
    EXPECT_EQ(game.Stage(2).currentObject, amphora);
    // Six entries less the finished one. The disabled entries further down the list stay until the
    // walk reaches them.
    EXPECT_EQ(amphora->stages.size(), 5u);
    EXPECT_EQ(game.Settings().GetInt("Stage"), 1);
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Completed Stage=1", "Stage Started Stage=2"}));
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 1.0f);  // the next stage fades it out
    game.Step();                                  // the fade's first update, still opaque
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 1.0f);
    game.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);

    // The entries are now controllers 2, 1, 3, 5 and 4. Ending 2 takes it away together with the
    // disabled 1, 3 and 5, which leaves only 4.
    EndAndHandOver(game, game.Stage(2), amphora);
    // The three disabled entries went in the same hand-over; "Stage" grew by one.
    EXPECT_EQ(amphora->stages.size(), 1u);
    EXPECT_EQ(amphora->stages[0].stageIndex, 4);
    ASSERT_EQ(game.Stage(4).activations.size(), 1u);
    for (int skipped : {1, 3, 5}) EXPECT_TRUE(game.Stage(skipped).activations.empty()) << skipped;
    EXPECT_EQ(game.Settings().GetInt("Stage"), 2);
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Completed Stage=2", "Stage Started Stage=3"}));
}

TEST(Manager, FindWithOnlyDisabledEntriesLeftIsFinishedAtOnce) {
    SceneSetup setup;
    // Only the throwing entry is enabled, so nothing playable is left for this find once that
    // stage ends.
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 3}, {true, false, false, false}},
                   FindSetup{"Anchor"}};
    GameFixture game(setup);
    game.Step();
    TakeAnalytics(game);
    // Taken as a base, so that scene loads made during the setup do not count in the comparison
    // below.
    const int loads = game.engine.SceneLoadCount();

    EndAndHandOver(game, game.Stage(0), game.Find("Amphora"));
    EXPECT_EQ(game.Settings().GetInt("Stage"), 1);
    EXPECT_EQ(game.Settings().GetInt("Level"), 1);
    // Stage 2 is reported as started before the level lines, and the restart adds no second stage
    // line for it.
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Completed Stage=1", "Stage Started Stage=2",
                                          "level_completed Level=1", "level_started Level=2"}));
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(game.Stage(i).activations.empty()) << i;
    // The throwing stage starts again, with no find, in the same frame.
    ASSERT_EQ(game.Stage(0).activations.size(), 2u);
    EXPECT_FALSE(game.Stage(0).activations[1].withFind);
    // The find is gone and its entry removed from `objects` as soon as the hand-over returns,
    // without a further step.
    EXPECT_EQ(game.Find("Amphora"), nullptr);
    ASSERT_EQ(game.GetManager().objects.size(), 1u);
    EXPECT_EQ(game.GetManager().objects[0]->GetNode().Name(), "Anchor");
    EXPECT_EQ(game.engine.SceneLoadCount(), loads);  // a find is left: no reload

    game.Step();             // the restart sequence's fade starts, still opaque
    game.StepSeconds(0.4f);  // and fades the flash out
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
}

TEST(Manager, FailedThrowReportsFailuresAndChangesNothing) {
    GameFixture game;
    // Counts of finished stages and levels: 4 and 2 are reported below as stage 5 and level 3, and
    // a failure must leave both as they are.
    game.Settings().SetInt("Stage", 4);
    game.Settings().SetInt("Level", 2);
    game.Step();
    TakeAnalytics(game);
    const std::size_t amphoraStages = game.Find("Amphora")->stages.size();

    // A null find stands for a throw that hit nothing.
    EndAndHandOver(game, game.Stage(0), nullptr);
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Failed Stage=5", "level_failed Level=3"}));
    EXPECT_EQ(game.Settings().GetInt("Stage"), 4);
    EXPECT_EQ(game.Settings().GetInt("Level"), 2);
    ASSERT_EQ(game.Stage(0).activations.size(), 2u);
    EXPECT_FALSE(game.Stage(0).activations[1].withFind);
    EXPECT_EQ(game.GetManager().objects.size(), 2u);
    EXPECT_EQ(game.Find("Amphora")->stages.size(), amphoraStages);
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 1.0f);
    game.Step();  // the fade's first update, still opaque
    // Half of the 0.4 s fade. Only the range is checked, so the test does not depend on the exact
    // curve.
    game.StepSeconds(0.2f);
    EXPECT_GT(game.Flash().Alpha(), 0.0f);
    EXPECT_LT(game.Flash().Alpha(), 1.0f);
    game.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
}

TEST(Manager, FindDestroyedEarlierCountsAsNoFind) {
    SceneSetup setup;
    // Added to the default finds, so others are still there after the bottle is destroyed.
    setup.finds.push_back(FindSetup{"Bottle"});
    GameFixture game(setup);
    game.Step();
    engine::Ref<CollectableObject> bottle = game.Find("Bottle");
    bottle->GetNode().Destroy();
    // Destruction is complete only after a step; the assertion below makes sure the Ref is really
    // empty before it is handed in.
    game.Step();
    ASSERT_FALSE(bottle);
    TakeAnalytics(game);

    // The emptied Ref must act exactly like the null find of a failed throw: failure lines, no
    // saved counter and a restart.
    EndAndHandOver(game, game.Stage(0), bottle);
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Failed Stage=1", "level_failed Level=1"}));
    EXPECT_FALSE(game.Settings().HasKey("Stage"));
    EXPECT_EQ(game.Stage(0).activations.size(), 2u);
}

TEST(Manager, LastFindCountsReportsInOrderAndReloadsOnce) {
    SceneSetup setup;
    // One find with four entries, so ending controller 4 finishes both the find and the whole
    // scene.
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 4}}};
    GameFixture game(setup);
    game.Step();
    const int loads = game.engine.SceneLoadCount();
    engine::Ref<CollectableObject> amphora = game.Find("Amphora");
    for (int index : {0, 2, 1}) {
        EndAndHandOver(game, game.Stage(index), amphora);
        // Lets the flash fade out completely before the next stage is ended.
        game.StepSeconds(0.4f);
    }
    ASSERT_EQ(game.Stage(4).activations.size(), 1u);
    TakeAnalytics(game);
    // Held as a Ref because the reload destroys this manager, and the test asks about it
    // afterwards.
    engine::Ref<Manager> oldManager = game.GetManager();

    engine::Ref<FixtureStage> trading = game.Stage(4);
    trading->End();
    // Stepped by hand instead of through EndAndHandOver, so that each frame can check that the
    // find lives as long as its last stage does.
    for (int frame = 0; frame < 60 && trading; ++frame) {
        ASSERT_TRUE(amphora) << "the find went before its last stage ended";
        game.Step();
    }
    // The frame of the last hand-over has ended: the find is gone and the first scene
    // was loaded again, once.
    EXPECT_FALSE(amphora);
    EXPECT_FALSE(oldManager);
    EXPECT_EQ(game.engine.SceneLoadCount(), loads + 1);
    // Four stages and one find were finished, so the counters read 4 and 1.
    EXPECT_EQ(game.Settings().GetInt("Stage"), 4);
    EXPECT_EQ(game.Settings().GetInt("Level"), 1);
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Completed Stage=4", "Stage Started Stage=5",
                                          "level_completed Level=1", "level_started Level=2"}));

    // The fresh scene starts from the top with the counters kept.
    Manager& fresh = game.GetManager();
    EXPECT_NE(&fresh, oldManager.Get());
    // Loading the scene does not start play; that takes the fresh manager's first frame.
    EXPECT_FALSE(fresh.PlayStarted());
    game.Step();
    EXPECT_TRUE(fresh.PlayStarted());
    EXPECT_EQ(game.Stage(0).activations.size(), 1u);
    // At the start of play the level line comes before the stage line. Both numbers continue from
    // the kept counters: 1 + 1 and 4 + 1.
    EXPECT_EQ(TakeAnalytics(game), (Lines{"level_started Level=2", "Stage Started Stage=5"}));
    // Thirty more frames would show a reload that is requested again and again.
    game.Step(30);
    EXPECT_EQ(game.engine.SceneLoadCount(), loads + 1);
}

TEST(Manager, RestartActivatesTheThrowingStageBeforeTheFindIsCounted) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 4}, {true, false, false, false}},
                   FindSetup{"Anchor"}};
    GameFixture game(setup);
    game.Step();
    TakeAnalytics(game);
    // A plain reference is enough here: Anchor is still left, so the scene is not reloaded and the
    // stage survives.
    FixtureStage& throwing = game.Stage(0);
    EndAndHandOver(game, throwing, game.Find("Amphora"));
    ASSERT_EQ(throwing.activations.size(), 2u);
    // Active again after the stage was counted and before the find was, in the frame of
    // the hand-over.
    EXPECT_EQ(throwing.activations[1].savedStage, 1);
    EXPECT_EQ(throwing.activations[1].savedLevel, 0);
    // The activation recorded level 0 and the setting now reads 1, so the find was counted after
    // the restart.
    EXPECT_EQ(game.Settings().GetInt("Level"), 1);
    // No step has run since the hand-over, so the engine's frame count is still that of its frame.
    EXPECT_EQ(throwing.activations[1].frame, game.engine.GetTime().frameCount);
}

TEST(Manager, StartStageIndexOtherThanZero) {
    SceneSetup setup;
    // Play begins on controller 2 with the second find, Anchor, in place of controller 0 with
    // Amphora.
    setup.startStageIndex = 2;
    setup.startObjectIndex = 1;
    GameFixture game(setup);
    game.Step();
    EXPECT_TRUE(game.Stage(0).activations.empty());
    ASSERT_EQ(game.Stage(2).activations.size(), 1u);
    EXPECT_EQ(game.Stage(2).activations[0].findName, "Anchor");

    CollectableObject& anchor = *game.Find("Anchor");
    // The find's current parent is the holder of its entry at startStageIndex.
    EXPECT_EQ(anchor.CurrentParent(), anchor.stages[2].stageParentTransform);

    EndAndHandOver(game, game.Stage(2), anchor);
    // Entry 0 (the throwing stage's) is what went; entry 1 names controller 2 again.
    ASSERT_EQ(anchor.stages.size(), 5u);
    EXPECT_EQ(anchor.stages[0].stageIndex, 2);
    EXPECT_EQ(game.Stage(2).activations.size(), 2u);
}

TEST(Manager, AnalyticsAroundACompletionReportConsecutiveNumbers) {
    GameFixture game;
    // With 2 stages finished the running one is 3. Completing it stores 3, so the next start is
    // reported as 4 and no number is skipped or repeated.
    game.Settings().SetInt("Stage", 2);
    game.Step();
    EXPECT_EQ(TakeAnalytics(game), (Lines{"level_started Level=1", "Stage Started Stage=3"}));
    EndAndHandOver(game, game.Stage(0), game.Find("Amphora"));
    EXPECT_EQ(TakeAnalytics(game), (Lines{"Stage Completed Stage=3", "Stage Started Stage=4"}));
}

TEST(Manager, CountersAtTheIntegerLimitStayThere) {
    GameFixture game;
    // The largest value of a 32-bit int. Adding one would overflow, which is undefined for signed
    // integers, so both the reported number and the stored count must stop here.
    game.Settings().SetInt("Stage", 2147483647);
    game.Step();
    EXPECT_EQ(TakeAnalytics(game),
              (Lines{"level_started Level=1", "Stage Started Stage=2147483647"}));
    EndAndHandOver(game, game.Stage(0), game.Find("Amphora"));
    EXPECT_EQ(game.Settings().GetInt("Stage"), 2147483647);
}

TEST(Manager, FindsDestroyedSomeOtherWayDoNotHoldBackTheReload) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 3}, {true, false, false, false}},
                   FindSetup{"Anchor"}};
    GameFixture game(setup);
    game.Step();
    // Kept to show below that the reload really replaced the manager.
    engine::Ref<Manager> manager = game.GetManager();
    game.Find("Anchor")->GetNode().Destroy();
    game.Step();
    ASSERT_EQ(manager->objects.size(), 2u);  // its entry now reads as none
    const int loads = game.engine.SceneLoadCount();

    // Amphora was the last living find. `objects` still held an entry for Anchor, so its size
    // alone would say that a find is left; the empty entry must not count.
    EndAndHandOver(game, game.Stage(0), game.Find("Amphora"));
    EXPECT_FALSE(manager);
    EXPECT_EQ(game.engine.SceneLoadCount(), loads + 1);
}

TEST(Manager, ControllerIndexSpoiltAfterTheCheckIsLoggedNotFollowed) {
    GameFixture game;
    game.Step();
    CollectableObject& amphora = *game.Find("Amphora");
    // Changed after the first frame, when the scene check has already passed. Entry 1 becomes the
    // front entry at the hand-over, and 9 is outside the six controllers, 0 to 5.
    amphora.stages[1].stageIndex = 9;
    EndAndHandOver(game, game.Stage(0), amphora);
    EXPECT_TRUE(game.Log().Contains(
        "Manager: find 'Amphora' names stage controller 9, which progresses does not hold"));
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(game.Stage(i).activations.empty()) << i;
}

TEST(Manager, TheSeaIsHeardFromTheStartOfPlayAcrossEveryStageUntilTheSceneGoes) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, 2, 1, 4}}};
    GameFixture game(setup);
    game.Step();
    // A single loop line: the sea starts together with play.
    EXPECT_EQ(game.NewSoundLines(), Lines{"loop sea-ambience"});
    engine::Ref<CollectableObject> amphora = game.Find("Amphora");
    for (int index : {0, 2, 1}) {
        EndAndHandOver(game, game.Stage(index), amphora);
        game.StepSeconds(0.4f);
    }
    // A failed throw and its restart on the way change nothing either.
    EndAndHandOver(game, game.Stage(0), nullptr);
    game.StepSeconds(0.4f);
    // Covers all the hand-overs above, since the lines were last read right after the first frame.
    EXPECT_TRUE(game.NewSoundLines().empty()) << "the sea stopped or started again";
    EXPECT_TRUE(game.Sound().LoopRunning(engine::SoundCue::SeaAmbience));

    // The last find's last stage: the scene goes and the sea with it; the fresh
    // manager starts it again with play.
    engine::Ref<FixtureStage> trading = game.Stage(4);
    trading->End();
    for (int frame = 0; frame < 60 && trading; ++frame) game.Step();
    ASSERT_FALSE(trading);
    // The old scene's stop comes alone; the new loop line must wait for the step that starts play
    // again.
    EXPECT_EQ(game.NewSoundLines(), Lines{"stop sea-ambience"});
    game.Step();
    EXPECT_EQ(game.NewSoundLines(), Lines{"loop sea-ambience"});
    // Exactly one loop, so the reload has not left a second one running on top.
    EXPECT_EQ(game.Sound().LoopsRunning(), 1);
}

}  // namespace
}  // namespace game::test
