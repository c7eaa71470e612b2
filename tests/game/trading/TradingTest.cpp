/*
 * Plays whole sales through the trading stage and checks what the player sees, hears and is paid.
 * A typical test builds a fixture, steps once so that play starts, lets Arrive hand over a find,
 * and then presses Sell, Accept and Sure, waiting for each button before pressing it. Timing is
 * checked by stepping to just before and just after an expected moment. The three constants for
 * the buttons are both indices into the bubble's list and values of AwaitedButton.
 */
#include "game/trading/Trading.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/TradingScene.h"

namespace game::test {
namespace {

// These must match the order in which AddTrading fills bubble.buttons.
constexpr int kSell = 0;
constexpr int kAccept = 1;
constexpr int kSure = 2;
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

// Hands `find` from the throwing stage (a FixtureStage, without its fade) to the trading
// stage and steps until button 0 is up.
void Arrive(GameFixture& game, const std::string& find) {
    FixtureStage& throwing = game.Stage(0);
    throwing.fadeOnEnd = false;
    throwing.EndWith(game.Find(find));
    StepUntilAwaiting(game, kSell);
}

std::string BubbleText(GameFixture& game) {
    return BubbleOf(game).text->GetText();
}

engine::Text& PriceLine(GameFixture& game) {
    return *TradingOf(game).valueText;
}

// Which of the three buttons are shown.
std::vector<bool> ButtonsShown(GameFixture& game) {
    // ActiveSelf reads the button's own flag, so the answer does not depend on the scale of the
    // bubble or on whether a parent is active.
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(ButtonOf(game, i).ActiveSelf());
    return shown;
}

// The name must exist in the current scene, as the found node is used straight away.
engine::Transform& CustomerNode(GameFixture& game, const char* name) {
    return game.engine.GetScene().FindNode(name)->GetTransform();
}

// With no find wanted yet, the arriving one becomes the wish and is greeted with its message 0.
TEST(Trading, ArrivalPresentsTheFindAndTheFirstFindAfterALoadIsTheWantedOne) {
    GameFixture game(TradingSetup());
    game.Step();
    ASSERT_TRUE(game.GetManager().PlayStarted())
        << ::testing::PrintToString(game.GetManager().SceneFaults());
    Trading& trading = TradingOf(game);
    CollectableObject& find = *game.Find("Find 0");
    EXPECT_FALSE(trading.targetObject);
    // Customers moved away before the sale are put back at their spots.
    CustomerNode(game, "Customer A").SetLocalPosition({9, 9, 9});
    // Customer A is only moved and Customer B only turned, so the checks below show that position
    // and angle are each restored.
    CustomerNode(game, "Customer B").SetLocalEulerAngles({0, 30, 0});

    Arrive(game, "Find 0");
    EXPECT_TRUE(trading.sceneParent->ActiveSelf());
    EXPECT_TRUE(trading.tradePanel->ActiveSelf());
    EXPECT_FALSE(find.meshCollider->Enabled());
    // The find stays a child of its holder, and it is the holder that is moved to the platform
    // top, at local zero.
    engine::Transform& holder = *find.stages[0].stageParentTransform;
    EXPECT_EQ(find.GetTransform().Parent(), &holder);
    EXPECT_EQ(holder.Parent(), trading.objectParent.Get());
    EXPECT_EQ(holder.LocalPosition(), engine::Vec3(0.0f));
    EXPECT_EQ(CustomerNode(game, "Customer A").LocalPosition(), engine::Vec3(0, 0, 2));
    EXPECT_EQ(CustomerNode(game, "Customer B").LocalPosition(), engine::Vec3(3, 0, 5));
    EXPECT_NEAR(CustomerNode(game, "Customer B").LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(PriceLine(game).GetText(), "");
    // Message 0 of the find itself; it is now the wanted find.
    EXPECT_EQ(BubbleText(game), "Find 0 0");
    EXPECT_EQ(trading.targetObject.Get(), &find);
    EXPECT_EQ(ButtonsShown(game), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(game.Flash().Alpha(), 0.0f);
}

TEST(Trading, PlayThatStartsAtTheTradingStagePlacesTheCustomersAtTheirSpots) {
    // The manager activates the trading stage before the stage's own first frame.
    SceneSetup setup = TradingSetup();
    for (FindSetup& find : setup.finds) {
        // The fifth entry makes position 4 of the list exist, and it names the trading stage just
        // as position 3 does.
        find.stageIndices = {0, 2, 3, 4, 4};
        find.enabled = {true, false, false, true, true};
    }
    setup.startStageIndex = 4;
    GameFixture game(setup);
    game.Step();
    ASSERT_TRUE(game.GetManager().PlayStarted())
        << ::testing::PrintToString(game.GetManager().SceneFaults());
    Trading& trading = TradingOf(game);
    EXPECT_EQ(trading.currentObject.Get(), game.Find("Find 0"));
    // The spots must have been read from the scene by the time the stage is activated. Otherwise
    // the customers would be placed at positions not yet filled in.
    EXPECT_EQ(trading.customerPositions[0], engine::Vec3(0, 0, 2));
    EXPECT_EQ(trading.customerPositions[1], engine::Vec3(3, 0, 5));
    EXPECT_EQ(CustomerNode(game, "Customer A").LocalPosition(), engine::Vec3(0, 0, 2));
    EXPECT_EQ(CustomerNode(game, "Customer B").LocalPosition(), engine::Vec3(3, 0, 5));
    StepUntilAwaiting(game, kSell);
    EXPECT_EQ(BubbleText(game), "Find 0 0");
}

// A wanted find pays twice its value and gets reply 3; another find pays its plain value and gets
// reply 4. Greeting and reply are both spoken in the name of the wanted find, so selling Find 0
// while Find 1 is wanted reads "Find 1 2" and then "Find 1 4".
TEST(Trading, SalePricesTextsAndColours) {
    enum class Wanted { Nothing, ThisFind, OtherFind };
    struct Case {
        const char* name;
        int value;
        Wanted wanted;
        const char* greeting;
        const char* reply;
        std::string priceLine;
        engine::Color colour;
        int paid;
    };
    const int max = std::numeric_limits<int>::max();
    // A value of 7 gives 14 when wanted and 7 when not. In the two extreme cases twice the value
    // leaves the range of int: 2 * (max - 1) is paid as max, and 2 * -1500000000 = -3000000000 is
    // paid as the smallest int.
    const Case cases[] = {
        {"first find after a load", 7, Wanted::Nothing, "Find 0 0", "Find 0 3",
         "CORRECT ITEM\nVALUE : $14", kGreen, 14},
        {"the wanted find", 7, Wanted::ThisFind, "Find 0 2", "Find 0 3",
         "CORRECT ITEM\nVALUE : $14", kGreen, 14},
        {"another find wanted", 7, Wanted::OtherFind, "Find 1 2", "Find 1 4",
         "WRONG ITEM\n%50 VALUE : $7", kRed, 7},
        // Twice the value is worked out in 64 bits and paid saturated.
        {"wanted, worth more than half the range", max - 1, Wanted::ThisFind, "Find 0 2",
         "Find 0 3", "CORRECT ITEM\nVALUE : $" + std::to_string(max), kGreen, max},
        {"wanted, worth very little", -1500000000, Wanted::ThisFind, "Find 0 2", "Find 0 3",
         "CORRECT ITEM\nVALUE : $" + std::to_string(std::numeric_limits<int>::min()), kGreen,
         std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second find is worth 3, which no case expects to be paid singly or doubled, so a
        // price taken from the wrong find would show.
        GameFixture game(TradingSetup({c.value, 3}));
        game.Step();
        Trading& trading = TradingOf(game);
        // The wish has to be set before the find arrives, because the greeting already depends on
        // it. Wanted::Nothing leaves it empty, as after a load.
        if (c.wanted == Wanted::ThisFind) trading.targetObject = game.Find("Find 0");
        if (c.wanted == Wanted::OtherFind) trading.targetObject = game.Find("Find 1");
        Arrive(game, "Find 0");
        EXPECT_EQ(BubbleText(game), c.greeting);

        PressButton(game, kSell);
        // -1 means that no button is awaited. The press was taken within the frame that
        // PressButton stepped.
        EXPECT_EQ(trading.AwaitedButton(), -1);
        StepUntilAwaiting(game, kAccept);
        EXPECT_EQ(BubbleText(game), c.reply);
        EXPECT_EQ(PriceLine(game).GetText(), c.priceLine);
        EXPECT_EQ(PriceLine(game).GetColor(), c.colour);
        EXPECT_EQ(ButtonsShown(game), (std::vector<bool>{false, true, false}));
        EXPECT_EQ(game.Settings().GetInt("Money"), 0) << "no money moves at Sell";

        PressButton(game, kAccept);
        EXPECT_EQ(PriceLine(game).GetText(), "");
        // The two steps close in on the half second: nothing is paid after 0.45 s, and the full
        // sum is there after 0.55 s.
        game.StepSeconds(0.45f);
        EXPECT_EQ(game.Settings().GetInt("Money"), 0);
        game.StepSeconds(0.1f);
        EXPECT_EQ(game.Settings().GetInt("Money"), c.paid) << "paid 0.5 s after Accept";
        // The manager's running total and the saved setting must agree.
        EXPECT_EQ(game.GetManager().money, c.paid);
    }
}

// Follows a sale past the payment: the served customer leaves, the other one steps up and names a
// new wish, Sure ends the stage, and a second sale begins. It runs under several seeds because the
// side on which the customer leaves varies.
TEST(Trading, AfterPaymentTheQueueMovesOnAndTheNewWishNamesTheOtherFind) {
    std::set<float> exits;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        GameFixture game(TradingSetup(), seed);
        game.Step();
        Trading& trading = TradingOf(game);
        // These pointers are taken before the queue turns, so they keep naming the same two
        // customers after the entries of trading.customers have swapped.
        Customer* first = trading.customers[0].Get();
        Customer* second = trading.customers[1].Get();
        const engine::Vec3 counter = trading.customerPositions[0];
        EXPECT_EQ(counter, engine::Vec3(0, 0, 2));
        EXPECT_EQ(trading.customerPositions[1], engine::Vec3(3, 0, 5));
        Arrive(game, "Find 0");
        PressButton(game, kSell);
        StepUntilAwaiting(game, kAccept);
        PressButton(game, kAccept);
        game.StepSeconds(0.5f + 1.0f + 0.1f);  // payment, the walk, a little more

        // The leaver stands 4.5 units to one side of the counter spot; the other at the
        // counter, and the queue has turned.
        const engine::Vec3 left = first->GetTransform().LocalPosition();
        EXPECT_EQ(left.y, counter.y);
        EXPECT_EQ(left.z, counter.z);
        // Exact comparison works here because the counter's x is 0 and 4.5 has an exact float
        // value.
        EXPECT_TRUE(left.x == counter.x - 4.5f || left.x == counter.x + 4.5f) << left.x;
        // The offset is stored rather than the position, so the set ends up with at most one entry
        // for each side.
        exits.insert(left.x - counter.x);
        EXPECT_EQ(second->GetTransform().LocalPosition(), counter);
        // This one stops the test, because the next two lines index the list.
        ASSERT_EQ(trading.customers.size(), 2u);
        EXPECT_EQ(trading.customers[0].Get(), second);
        EXPECT_EQ(trading.customers[1].Get(), first);

        // With two finds, the new wish is the other one; button 2 asks to confirm.
        StepUntilAwaiting(game, kSure);
        EXPECT_EQ(trading.targetObject.Get(), game.Find("Find 1"));
        EXPECT_EQ(BubbleText(game), "Find 1 1");
        EXPECT_EQ(ButtonsShown(game), (std::vector<bool>{false, false, true}));
        // The angle between whole rotations is compared, not the y angle, since the same facing
        // can be written as different Euler angles. The tolerance is 0.05 degrees.
        EXPECT_NEAR(
            engine::Angle(second->GetTransform().Rotation(), engine::EulerToQuat({0, 180, 0})),
            0.0f, 0.05f);

        // Confirming ends the stage: the sold find leaves the game, the throwing stage
        // starts again.
        const std::size_t restarts = game.Stage(0).activations.size();
        PressButton(game, kSure);
        game.StepSeconds(0.75f + 0.45f);
        EXPECT_EQ(game.Stage(0).activations.size(), restarts + 1);
        EXPECT_FALSE(trading.tradePanel->ActiveSelf());
        EXPECT_FALSE(trading.sceneParent->ActiveSelf());
        // The sold find is looked for only after one more frame.
        game.Step();
        EXPECT_EQ(game.Find("Find 0"), nullptr);
        EXPECT_EQ(game.Settings().GetInt("Level"), 1);

        // At the next sale the one who left waits at the far spot again with a new look;
        // the customer at the counter keeps the look it has.
        const std::vector<bool> counterLook = [&] {
            // The look is recorded as one flag for each head before the next arrival, to be
            // compared with the same list afterwards.
            std::vector<bool> look;
            for (const auto& head : second->headObjects) look.push_back(head->ActiveSelf());
            return look;
        }();
        // With all heads switched off, a single active head later proves that a look was chosen on
        // arrival. Had the old head been left on, the count of 1 would hold without any change.
        for (const auto& head : first->headObjects) head->SetActive(false);
        Arrive(game, "Find 1");
        EXPECT_EQ(first->GetTransform().LocalPosition(), engine::Vec3(3, 0, 5));
        EXPECT_NEAR(first->GetTransform().LocalEulerAngles().y, 180.0f, 1e-3f);
        int heads = 0;
        for (const auto& head : first->headObjects) heads += head->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(heads, 1) << "the waiting customer was given a new look";
        std::vector<bool> look;
        for (const auto& head : second->headObjects) look.push_back(head->ActiveSelf());
        EXPECT_EQ(look, counterLook);
        // Find 1 was wished for before it arrived, so it gets message 2 and not the first
        // greeting, message 0.
        EXPECT_EQ(BubbleText(game), "Find 1 2") << "the wanted find is spoken of";
    }
    // A set with both offsets shows that neither side was left out over the eight seeds.
    EXPECT_EQ(exits, (std::set<float>{-4.5f, 4.5f})) << "both sides come up";
}

// With a single find there is no other one to wish for, so the stage skips the confirmation and
// the scene is loaded again by itself.
TEST(Trading, LastFindShowsNoButtonTwoAndReloadsTheSceneOnceWithTheMoneySaved) {
    GameFixture game(TradingSetup({7}));
    game.Step();
    Arrive(game, "Find 0");
    PressButton(game, kSell);
    StepUntilAwaiting(game, kAccept);
    // Building the fixture may already have counted a load, so the test compares with this number
    // and not with zero.
    const int loads = game.engine.SceneLoadCount();
    PressButton(game, kAccept);
    bool buttonTwo = false;
    // Counts the frames from the press to the reload. The expected 2.65 s are 159 frames at 60 a
    // second, and 3 frames either way are allowed.
    int frames = 0;
    // The limit of 300 frames ends the loop if no reload comes, and the checks after it then fail.
    // The confirm button is looked at before every step, so even one frame of it is noticed.
    for (; frames < 300 && game.engine.SceneLoadCount() == loads; ++frames) {
        buttonTwo = buttonTwo || ButtonOf(game, kSure).ActiveSelf();
        game.Step();
    }
    EXPECT_FALSE(buttonTwo);
    // 0.5 s to the payment, 1 s of walking, 0.75 s, then the 0.4 s fade: about 2.65 s.
    EXPECT_NEAR(frames, 159, 3);
    EXPECT_EQ(game.engine.SceneLoadCount(), loads + 1);
    // Long enough for a second reload to show itself if one had been queued.
    game.Step(120);
    EXPECT_EQ(game.engine.SceneLoadCount(), loads + 1) << "one reload";
    // The sum outlives the reload because it was saved in the settings, and the new scene's money
    // text starts from it.
    EXPECT_EQ(game.Settings().GetInt("Money"), 14);
    EXPECT_EQ(game.MoneyText().GetText(), "14");
    // The fresh scene starts afresh: no find is wanted.
    EXPECT_FALSE(TradingOf(game).targetObject);
    // The sold find is back, since the reload builds the scene anew.
    EXPECT_NE(game.Find("Find 0"), nullptr);
}

// Calls the handlers too early, twice, and after the stage has ended. Each button must take effect
// once per sale, and only while the stage awaits it and it is shown.
TEST(Trading, PressesTheStageIsNotWaitingForAreIgnored) {
    GameFixture game(TradingSetup());
    game.Step();
    Trading& trading = TradingOf(game);
    FixtureStage& throwing = game.Stage(0);
    throwing.fadeOnEnd = false;
    throwing.EndWith(game.Find("Find 0"));
    // Before the speech has shown: nothing happens.
    game.Step(3);
    // Called directly, because no button is shown yet that the pointer could hit.
    trading.Sell();
    trading.Accept();
    trading.Sure();
    // A running routine of this name would mean that Sell had been taken.
    EXPECT_FALSE(trading.IsRoutineRunning("SellToAcceptRoutine"));
    // The stage waits for button 0 from the moment the bubble starts to grow; a press
    // before the button shows is still ignored.
    for (int i = 0; i < 120 && trading.AwaitedButton() != kSell; ++i) game.Step();
    ASSERT_EQ(trading.AwaitedButton(), kSell);
    // Makes sure the test really stands in the gap where the button is awaited but still hidden;
    // otherwise the ignored press below would prove nothing.
    ASSERT_FALSE(ButtonOf(game, kSell).ActiveSelf());
    trading.Sell();
    EXPECT_FALSE(trading.IsRoutineRunning("SellToAcceptRoutine"));
    EXPECT_EQ(trading.AwaitedButton(), kSell);
    StepUntilAwaiting(game, kSell);

    // Sell twice: the second press lands while the buttons shrink away.
    PressButton(game, kSell);
    PressButton(game, kSell);
    trading.Sell();
    trading.Accept();  // not shown yet
    StepUntilAwaiting(game, kAccept);
    EXPECT_EQ(ButtonsShown(game), (std::vector<bool>{false, true, false}));

    // Accept twice, and once more from code: paid once, one turn of the queue, one wish.
    const Customer* counter = trading.customers[0].Get();
    PressButton(game, kAccept);
    PressButton(game, kAccept);
    trading.Accept();
    trading.Sure();
    StepUntilAwaiting(game, kSure);
    // A second payment would come half a second after its press, so a further second lets it show
    // up as 28 instead of 14.
    game.StepSeconds(1.0f);
    EXPECT_EQ(game.Settings().GetInt("Money"), 14);
    EXPECT_EQ(trading.customers[1].Get(), counter) << "the queue turned twice";

    // Sure twice: the stage ends once.
    const std::size_t restarts = throwing.activations.size();
    // Clears what the sale has logged so far, leaving only the lines written when the stage ends.
    game.Analytics().Clear();
    PressButton(game, kSure);
    PressButton(game, kSure);
    trading.Sure();
    game.StepSeconds(2.0f);
    EXPECT_EQ(throwing.activations.size(), restarts + 1);
    // The whole list is compared, so a stage that ended twice would show up as repeated lines.
    EXPECT_EQ(game.AnalyticsLines(),
              (std::vector<std::string>{"Stage Completed Stage=2", "Stage Started Stage=3",
                                        "level_completed Level=1", "level_started Level=2"}));
    // The stage is over and hidden by now; late presses must not end it again.
    trading.Sure();
    trading.Sell();
    game.StepSeconds(2.0f);
    EXPECT_EQ(throwing.activations.size(), restarts + 1);
}

// The platform keeps its angle from the payment on, through the end of the stage and until the
// next find arrives.
TEST(Trading, PlatformStopsAtItsAngleAtPaymentAndSpinsOnFromItNextTime) {
    GameFixture game(TradingSetup());
    game.Step();
    Trading& trading = TradingOf(game);
    engine::Transform& platform = *trading.platformTransform;
    Arrive(game, "Find 0");
    // Spinning has already begun by the time button 0 is up, so the angle is measured from here
    // and not from zero.
    const engine::Quat arrival = platform.LocalRotation();
    // Half a second of a 7 s turn is 360 / 7 * 0.5, about 25.7 degrees.
    game.StepSeconds(0.5f);
    // 360 degrees in 7 s about its own y axis.
    EXPECT_NEAR(engine::Angle(platform.LocalRotation(), arrival), 360.0f / 7.0f * 0.5f, 0.5f);
    PressButton(game, kSell);
    StepUntilAwaiting(game, kAccept);
    PressButton(game, kAccept);
    // Stops at the first frame with money in the settings, so the rotation read next is the one at
    // the payment. Reading it later would miss a platform that turned on for a few frames.
    for (int i = 0; i < 60 && game.Settings().GetInt("Money") == 0; ++i) game.Step();
    const engine::Quat paid = platform.LocalRotation();
    // Shows that the platform had moved since the arrival; without this, a platform that never
    // turned would pass the comparison below.
    EXPECT_GT(engine::Angle(paid, arrival), 1.0f);
    game.StepSeconds(2.0f);
    EXPECT_EQ(platform.LocalRotation(), paid) << "the platform turned on after the payment";

    StepUntilAwaiting(game, kSure);
    PressButton(game, kSure);
    game.StepSeconds(1.5f);
    EXPECT_EQ(platform.LocalRotation(), paid);
    game.Stage(0).fadeOnEnd = false;
    game.Stage(0).EndWith(game.Find("Find 1"));
    // Two frames of spinning are about 1.7 degrees, just under the limit of 2. A spin that began
    // again from another angle would usually jump further than that.
    game.Step(2);
    EXPECT_LT(engine::Angle(platform.LocalRotation(), paid), 2.0f) << "spins on from its angle";
    game.StepSeconds(1.0f);
    // One second adds about 51.4 degrees. The tolerance of 2.5 takes in the two frames already
    // stepped.
    EXPECT_NEAR(engine::Angle(platform.LocalRotation(), paid), 360.0f / 7.0f, 2.5f);
}

// --- Sound --------------------------------------------------------------------------------

// Sells Find 0 through the bubble's three buttons, pressing Sell twice and asking for
// Accept and Sure from code before their buttons show, then steps until play is back at
// the throwing stage. Returns the game time of the payment's press.
double SellFindZero(GameFixture& game) {
    Trading& trading = TradingOf(game);
    Arrive(game, "Find 0");
    PressButton(game, kSell);
    // The repeated press must add no second click, and the two direct calls after it come before
    // their buttons are awaited.
    PressButton(game, kSell);
    trading.Accept();
    trading.Sure();
    StepUntilAwaiting(game, kAccept);
    PressButton(game, kAccept);
    // Read after PressButton has stepped its frame, so it is the time of the frame that took the
    // press.
    const double accepted = game.engine.GetTime().time;
    StepUntilAwaiting(game, kSure);
    PressButton(game, kSure);
    FixtureStage& throwing = game.Stage(0);
    // Needs a fresh game, in which the throwing stage has been activated once at the start; the
    // second activation marks its return.
    for (int i = 0; i < 300 && throwing.activations.size() < 2; ++i) game.Step();
    EXPECT_EQ(throwing.activations.size(), 2u);
    return accepted;
}

// Works out each frame's expected sounds from the state of the stage and compares them with the
// sounds played, so a missing, extra or late sound is pinned to its frame.
TEST(TradingSound, TakenPressesClickCustomersBlipAsTheySpeakAndCoinsTickWhileMoneyRises) {
    GameFixture game(TradingSetup());
    game.Step();
    Trading& trading = TradingOf(game);
    // Drops whatever was played while the scene started.
    game.ClearSound();
    // Holds the button awaited in the previous frame, so that the callback can spot a change.
    int awaited = -1;
    bool celebrating = false;
    std::vector<std::string> heard;
    game.EveryFrame([&] {
        std::vector<std::string> expected;
        const int now = trading.AwaitedButton();
        // Going from an awaited button to none means that a press was taken, which clicks; going
        // the other way means that a customer speaks, which blips. An ignored press changes
        // neither, so any sound it made would be unexpected.
        if (awaited >= 0 && now < 0) expected.emplace_back("play ui-click");
        if (awaited < 0 && now >= 0) expected.emplace_back("play customer-blip");
        awaited = now;
        // The flag lets confetti be expected only in the first frame of playing, as the effect
        // goes on for many frames.
        if (!celebrating && game.GetManager().confettiEffect->IsPlaying()) {
            celebrating = true;
            expected.emplace_back("play confetti");
        }
        std::vector<std::string> lines = game.NewSoundLines();
        std::erase(lines, "play coin-count");  // ticks: timed below
        // The lines are gathered over the whole sale as well, for the check of the full sequence
        // below.
        heard.insert(heard.end(), lines.begin(), lines.end());
        EXPECT_EQ(lines, expected) << game.engine.GetTime().frameCount;
    });
    const double accepted = SellFindZero(game);
    // Guards against a sale in which nothing happened, where every frame would match an empty
    // list. It asks for three blips, three clicks and one burst of confetti, in this order.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "play customer-blip", "play ui-click", "play customer-blip",
                         "play ui-click", "play confetti", "play customer-blip", "play ui-click"}));
    EXPECT_EQ(game.Settings().GetInt("Money"), 14);

    // Paid 0.5 s after the press; the count-up runs from 0.3 s after that for 0.6 s.
    const std::vector<double> coins = game.PlayTimes(engine::SoundCue::CoinCount);
    ASSERT_GE(coins.size(), 2u);
    EXPECT_LE(coins.size(), 6u) << "a few ticks, not one a frame";
    // The first tick is due at 0.5 + 0.3 = 0.8 s after the press, and the last no later than 0.8 +
    // 0.6 = 1.4 s, each with 0.02 s to spare for frame steps.
    EXPECT_NEAR(coins.front(), accepted + 0.8, 0.02) << "the first coin comes with the count-up";
    EXPECT_LE(coins.back(), accepted + 1.4 + 0.02);
    for (std::size_t i = 1; i < coins.size(); ++i) {
        // Two ticks are never closer than the manager's own spacing; the small allowance covers
        // rounding of the times.
        EXPECT_GE(coins[i] - coins[i - 1], Manager::kCoinTickSeconds - 1e-6) << i;
    }
    EXPECT_EQ(game.Sound().LoopsRunning(), 1) << "only the sea";

    // The same sale is played again without sound. An equal outcome shows that sound only follows
    // the game and does not change it.
    GameFixture silent(WithoutSound(TradingSetup()));
    silent.Step();
    SellFindZero(silent);
    EXPECT_EQ(game.Outcome(), silent.Outcome());
}

}  // namespace
}  // namespace game::test
