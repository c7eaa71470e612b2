/*
 * Drives the scraping stage through simulated pointer drags and checks what the spatula does to a
 * find's crust. ScrapeSetup builds two finds with a crust each, and ScrapeGame hands one of them
 * to the stage, sweeps the spatula along x and steps on until the next stage is activated. A
 * contact moves a piece from scrapes to cleanedScrapes and flings it; once the cleaned share
 * passes the threshold, the end sequence flings the rest and hands the find on. The order matters:
 * Reach must come before SweepTo, since drags steer nothing until the stage has opened its input.
 */
#include "game/stages/Scraping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/WorkshopScene.h"

namespace game::test {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kPress{200.0f, 960.0f};
constexpr float kStepPixels = 3.0f;  // a slow drag: the spatula moves 4 cm a frame

// Amphora and Anchor both lie at the origin, each with a crust, both going throwing,
// scraping, another stage, trading.
SceneSetup ScrapeSetup(int amphoraPieces, int anchorPieces = 10,
                       std::function<void(engine::Scene&, Manager&)> more = {}) {
    SceneSetup setup;
    setup.finds = {FindSetup{"Amphora", {0, 1, 3, 4}}, FindSetup{"Anchor", {0, 1, 3, 4}}};
    // Captures by value, because the callback runs after this function has returned and its
    // parameters are gone.
    setup.extra = [=](engine::Scene& scene, Manager* manager) {
        AddCrust(scene, *scene.FindNode("Amphora"), amphoraPieces);
        AddCrust(scene, *scene.FindNode("Anchor"), anchorPieces);
        AddScraping(scene, *manager);
        // Runs last, so that a test can move crust pieces or the spatula that the lines above have
        // just created.
        if (more) more(scene, *manager);
    };
    return setup;
}

// Wraps a running game together with the state of one drag. The pointer position and the pressed
// flag outlive a sweep, so several SweepTo calls in a row continue the same drag instead of
// pressing again.
struct ScrapeGame {
    explicit ScrapeGame(SceneSetup setup) : game(std::move(setup)) {
        game.Step();
        EXPECT_TRUE(game.GetManager().PlayStarted());
    }

    GameFixture game;
    Vec2 pointer = kPress;
    // A test that lifts the pointer through game.Up must clear this itself before the next sweep;
    // otherwise SweepTo skips the press and moves a pointer that is no longer down.
    bool pressed = false;

    // The index matches the stage number 1 in the finds' lists. The cast to a reference throws if
    // another type of stage stands there, so a wrong scene cannot go unnoticed.
    Scraping& Stage() { return dynamic_cast<Scraping&>(*game.GetManager().progresses[1]); }
    OuterScrapes& Crust(const char* name) { return *game.Find(name)->outerScrapes; }
    std::uint64_t Frame() const { return game.engine.GetTime().frameCount; }
    engine::Transform& Carrier() { return *Stage().equipmentParent; }
    engine::Collider& Spatula() { return *Stage().spatulaCollider; }
    // Metres the carrier moves per pixel of drag.
    static float MetresPerPixel() {
        // A drag is scaled from screen pixels to the panel's reference width before the
        // sensitivity applies, so the same factor is needed to turn a wanted distance into pixels.
        return kScrapeSensitivity *
               (InputPanel::kReferenceWidth / static_cast<float>(GameFixture::kScreenWidth));
    }

    // Hands the find from the throwing stage to the scraping stage and steps until it is
    // activated with it; then, with `open`, on until it takes contacts.
    void Reach(const char* name, bool open = true) {
        game.Stage(0).EndWith(game.Find(name));
        // The frame limits turn a stage that never starts or never opens into a failed assertion
        // rather than an endless loop. With `open` false the second loop is skipped, which leaves
        // the game at the activation, still behind the flash.
        for (int i = 0; i < 120 && Stage().currentObject.Get() != game.Find(name); ++i) game.Step();
        ASSERT_EQ(Stage().currentObject.Get(), game.Find(name));
        for (int i = 0; open && i < 120 && !Stage().AcceptsContacts(); ++i) game.Step();
        ASSERT_TRUE(!open || Stage().AcceptsContacts());
    }
    // Drags slowly along x, a frame per step, until the carrier has passed `x` or the
    // stage is ending.
    void SweepTo(float x) {
        if (!pressed) {
            game.Down(pointer);
            game.Step();
            pressed = true;
            pointer.x += Carrier().LocalPosition().x < x ? 12.0f : -12.0f;  // past the threshold
            game.Move(pointer);
            game.Step();
        }
        // Taken after the opening move, which may itself have shifted the carrier.
        const float direction = Carrier().LocalPosition().x < x ? 1.0f : -1.0f;
        // Multiplying by the direction lets one comparison serve both ways. From -1 to 3.5 it
        // starts at (-1 - 3.5) × 1 = -4.5, and from 0.1 back to -0.5 at (0.1 + 0.5) × -1 = -0.6;
        // either way the loop runs until the product is no longer negative.
        for (int i = 0;
             i < 600 && !Stage().Ending() && (Carrier().LocalPosition().x - x) * direction < 0.0f;
             ++i) {
            pointer.x += kStepPixels * direction;
            game.Move(pointer);
            game.Step();
        }
    }
    // Runs `frames` frames, or until the next stage has been activated.
    void StepUntilHandedOn(int frames = 200) {
        FixtureStage& next = game.Stage(3);
        // Compared with the count at the start rather than with zero, so that the helper also
        // works for a second find, when the stage already has one activation on record.
        const std::size_t before = next.activations.size();
        for (int i = 0; i < frames && next.activations.size() == before; ++i) game.Step();
    }
};

int ThrownCount(const std::vector<engine::Ref<Scrape>>& pieces) {
    int thrown = 0;
    // A reference to a destroyed piece counts as not thrown, so the count is only meaningful
    // before the thrown pieces are removed, two seconds after the throw.
    for (const auto& piece : pieces) thrown += piece && piece->Thrown() ? 1 : 0;
    return thrown;
}

// Gives the first contact whose cleaned share lies strictly above the threshold. For 10 pieces and
// 0.7, the seventh gives exactly 0.7 and does not count as passing, so the result is 8. It is -1
// when even a full share does not pass, as with a threshold of 1.
int CompletingContact(int pieces, float threshold) {
    for (int cleaned = 1; cleaned <= pieces; ++cleaned) {
        const float value = static_cast<float>(cleaned) / static_cast<float>(pieces);
        if (value > threshold) return cleaned;
    }
    return -1;
}

TEST(Scraping, CompletesOnTheEighthOfTenContactsAndFlingsTheLastTwoUncounted) {
    ASSERT_EQ(CompletingContact(10, 0.7f), 8);
    ScrapeGame scrape(ScrapeSetup(10));
    scrape.Reach("Amphora");
    OuterScrapes& crust = scrape.Crust("Amphora");
    // A copy is needed, since the crust takes pieces off its own list as they are scraped and the
    // checks below go by the original order.
    const std::vector<engine::Ref<Scrape>> pieces = crust.scrapes;
    scrape.game.Haptics().Clear();

    scrape.SweepTo(3.5f);
    ASSERT_TRUE(scrape.Stage().Ending());
    ASSERT_EQ(crust.cleanedScrapes.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(crust.cleanedScrapes[i], pieces[i]) << i;
    // The last two stay listed, flung off by the end sequence.
    ASSERT_EQ(crust.scrapes.size(), 2u);
    EXPECT_EQ(crust.scrapes[0], pieces[8]);
    EXPECT_EQ(crust.scrapes[1], pieces[9]);
    // Eight flung by contact and two by the end sequence.
    EXPECT_EQ(ThrownCount(pieces), 10);
    EXPECT_FALSE(scrape.Spatula().Enabled()) << "the spatula is off from the completing contact";
    EXPECT_EQ(scrape.game.Haptics().Count(engine::HapticPulse::Medium), 1);
    EXPECT_TRUE(scrape.game.GetManager().confettiEffect->IsPlaying());

    // The drag no longer steers; Anchor's crust, lying in the same place, was never touched.
    const Vec3 carrier = scrape.Carrier().LocalPosition();
    // A move this long would shift the carrier visibly if the stage still listened to the drag.
    scrape.pointer.x -= 100.0f;
    scrape.game.Move(scrape.pointer);
    scrape.game.Step();
    EXPECT_EQ(scrape.Carrier().LocalPosition(), carrier);
    EXPECT_EQ(ThrownCount(scrape.Crust("Anchor").scrapes), 0);
    EXPECT_TRUE(scrape.Crust("Anchor").cleanedScrapes.empty());
}

TEST(Scraping, ThrowLeavesTheFindFlingsWithinItsRangesAndTheNodeGoesTwoSecondsLater) {
    constexpr int kPieces = 40;
    ScrapeGame scrape(ScrapeSetup(kPieces));
    OuterScrapes& crust = scrape.Crust("Amphora");
    const std::vector<engine::Ref<Scrape>> pieces = crust.scrapes;
    // Called without the stage, so all forty pieces are flung in the same frame and share one time
    // to measure from.
    crust.RemoveAll();
    const std::uint64_t thrown = scrape.Frame();
    for (const auto& piece : pieces) {
        EXPECT_EQ(piece->GetTransform().Parent(), nullptr) << "carried on with the find";
        EXPECT_FALSE(piece->GetNode().GetComponent<engine::Collider>()->Enabled());
        // Counting the bodies shows whether a piece was flung more than once: the tests here take
        // a second Rigidbody on the node as the mark of a second throw.
        std::vector<engine::Rigidbody*> bodies;
        piece->GetNode().GetComponents(bodies);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_FALSE(bodies[0]->IsKinematic());
    }
    // Unlike a contact, flinging the rest leaves the pieces listed, so the second call finds the
    // same forty entries and has to pass over them.
    EXPECT_EQ(crust.scrapes.size(), static_cast<std::size_t>(kPieces));
    crust.RemoveAll();  // a second time flings nothing again
    for (const auto& piece : pieces) {
        std::vector<engine::Rigidbody*> bodies;
        piece->GetNode().GetComponents(bodies);
        EXPECT_EQ(bodies.size(), 1u);
    }

    const std::uint64_t steps = scrape.game.engine.GetTime().fixedStepCount;
    while (scrape.game.engine.GetTime().fixedStepCount == steps) scrape.game.Step();
    const float step = scrape.game.engine.GetTime().fixedDeltaTime;
    Vec3 low(1e9f);
    Vec3 high(-1e9f);
    for (const auto& piece : pieces) {
        const engine::Rigidbody& body = *piece->GetNode().GetComponent<engine::Rigidbody>();
        // Takes gravity's share out of the velocity and scales back to newtons. With a mass of 1
        // and a step of 0.02, an upward force of 200 N gives a y velocity of 4 - 0.1962 = 3.8038,
        // from which this line gets 200 again.
        const Vec3 force = (body.Velocity() - Vec3(0.0f, -9.81f, 0.0f) * step) * body.Mass() / step;
        low = glm::min(low, force);
        high = glm::max(high, force);
    }
    constexpr float kSlack = 0.5f;
    EXPECT_GE(low.x, -200.0f - kSlack);
    EXPECT_LE(high.x, 200.0f + kSlack);
    EXPECT_LT(low.x, -60.0f);
    EXPECT_GT(high.x, 60.0f);
    EXPECT_GE(low.y, 200.0f - kSlack);
    EXPECT_LE(high.y, 400.0f + kSlack);
    EXPECT_GE(low.z, -60.0f - kSlack);
    EXPECT_LE(high.z, -30.0f + kSlack);

    while (scrape.Frame() < thrown + 119) scrape.game.Step();
    // At 60 frames a second two seconds are 120 frames: the loop above stops 119 frames after the
    // throw, and the one step below completes them.
    for (const auto& piece : pieces) EXPECT_TRUE(piece) << "gone before 2 s";
    scrape.game.Step();
    for (const auto& piece : pieces) EXPECT_FALSE(piece) << "still there 2 s after";
}

TEST(Scraping, PieceMetAgainOrNotListedChangesNothing) {
    ScrapeGame scrape(ScrapeSetup(10));
    scrape.Reach("Amphora");
    OuterScrapes& crust = scrape.Crust("Amphora");
    const std::vector<engine::Ref<Scrape>> pieces = crust.scrapes;

    // Over the first piece, back, and over it again.
    scrape.SweepTo(0.1f);
    // The spatula has to leave the place of the first piece entirely, so that the third sweep
    // would be a new contact rather than the old one going on.
    scrape.SweepTo(-0.5f);
    scrape.SweepTo(0.1f);
    ASSERT_EQ(crust.cleanedScrapes.size(), 1u);
    EXPECT_EQ(crust.cleanedScrapes[0], pieces[0]);

    // As a second report of the same contact, or a contact with another find's piece,
    // would call it: nothing moves, nothing is counted, nothing is flung.
    crust.RemovePiece(*pieces[0]);
    // This piece belongs to Anchor and is therefore in neither of Amphora's lists.
    Scrape& stray = *scrape.Crust("Anchor").scrapes[5];
    crust.RemovePiece(stray);
    EXPECT_EQ(crust.cleanedScrapes.size(), 1u);
    EXPECT_EQ(crust.scrapes.size(), 9u);
    EXPECT_FALSE(stray.Thrown());
    std::vector<engine::Rigidbody*> bodies;
    pieces[0]->GetNode().GetComponents(bodies);
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(scrape.Stage().Ending());
}

TEST(Scraping, SeveralContactsInOnePhysicsStepEndTheStageOnce) {
    // Pieces 7, 8 and 9 lie on top of each other at x = 3.5: the spatula meets them in
    // the same physics step.
    ScrapeGame scrape(ScrapeSetup(10, 10, [](engine::Scene& scene, Manager&) {
        // Puts the three pieces at x = 3.5, 3.51 and 3.52, close enough to be met together, yet
        // clear of pieces 0 to 6, which are swept off first.
        for (int i = 7; i < 10; ++i) {
            scene.FindNode("Amphora crust " + std::to_string(i))
                ->GetTransform()
                .SetLocalPosition(
                    Vec3(3.5f + 0.01f * static_cast<float>(i - 7), kCrustHeight, 0.0f));
        }
    }));
    scrape.Reach("Amphora");
    OuterScrapes& crust = scrape.Crust("Amphora");
    const std::vector<engine::Ref<Scrape>> pieces = crust.scrapes;
    scrape.game.Haptics().Clear();

    scrape.SweepTo(2.5f);
    // Seven of ten is exactly the threshold and not above it, so the stage is still open and the
    // very next contact completes it.
    ASSERT_EQ(crust.cleanedScrapes.size(), 7u);
    ASSERT_FALSE(scrape.Stage().Ending());
    // One jump onto the three.
    scrape.pointer = kPress + Vec2((3.51f + 1.0f) / ScrapeGame::MetresPerPixel(), 0.0f);
    scrape.game.Move(scrape.pointer);
    scrape.game.Step();  // the carrier jumps in this frame's pointer phase
    EXPECT_NEAR(scrape.Carrier().LocalPosition().x, 3.51f, 1e-3f);
    // The carrier has arrived, but contacts come with a physics step, and none has yet run with
    // the spatula in its new place.
    ASSERT_FALSE(scrape.Stage().Ending());
    const std::uint64_t steps = scrape.game.engine.GetTime().fixedStepCount;
    while (scrape.game.engine.GetTime().fixedStepCount == steps) scrape.game.Step();

    ASSERT_TRUE(scrape.Stage().Ending());
    // Of the three pieces met together one is counted, 7 + 1 = 8. The other two go with the rest,
    // and their own contacts in that step must neither count nor fling them again.
    EXPECT_EQ(crust.cleanedScrapes.size(), 8u);
    EXPECT_EQ(ThrownCount(pieces), 10);
    for (const auto& piece : pieces) {
        std::vector<engine::Rigidbody*> bodies;
        piece->GetNode().GetComponents(bodies);
        EXPECT_EQ(bodies.size(), 1u) << "flung twice";
    }
    EXPECT_EQ(scrape.game.Haptics().Count(engine::HapticPulse::Medium), 1);
    // Read before the hand-over, so that the later comparison sees exactly one increase.
    const int stagesDone = scrape.game.Settings().GetInt("Stage");
    scrape.StepUntilHandedOn();
    // The extra second leaves time for a second ending to come through, which would show as
    // another activation.
    scrape.game.StepSeconds(1.0f);
    EXPECT_EQ(scrape.game.Stage(3).activations.size(), 1u) << "ended more than once";
    EXPECT_EQ(scrape.game.Settings().GetInt("Stage"), stagesDone + 1);
}

TEST(Scraping, NothingIsScrapedBehindTheFlashAndTheSpatulaOpensWithTheInput) {
    // The spatula rests on Amphora's first piece.
    ScrapeGame scrape(ScrapeSetup(10, 10, [](engine::Scene&, Manager& manager) {
        auto& stage = dynamic_cast<Scraping&>(*manager.progresses[1]);
        // The stored steering position and the carrier's own position are set together; with only
        // one changed, the first drag would start from somewhere else than where the spatula is
        // seen.
        stage.equipmentMovementPositions = {0.0f, 0.0f};
        stage.equipmentParent->SetLocalPosition(Vec3(0.0f));
    }));
    scrape.Reach("Amphora", false);
    OuterScrapes& crust = scrape.Crust("Amphora");
    EXPECT_FALSE(scrape.Spatula().Enabled());
    int fadeFrames = 0;
    while (!scrape.Stage().AcceptsContacts() && fadeFrames < 60) {
        scrape.game.Step();
        ++fadeFrames;
        if (!scrape.Stage().AcceptsContacts()) {
            EXPECT_TRUE(crust.cleanedScrapes.empty()) << "scraped behind the flash";
            EXPECT_FALSE(scrape.Spatula().Enabled());
            EXPECT_EQ(scrape.game.Panel().onDrag.ListenerCount(), 0u);
        }
    }
    // Makes sure the loop really watched a fade; if the stage had opened at once, the checks
    // inside would have passed without testing anything.
    EXPECT_GT(fadeFrames, 20);
    EXPECT_EQ(scrape.game.Flash().GetColor().a, 0.0f);
    EXPECT_TRUE(scrape.Spatula().Enabled());
    EXPECT_EQ(scrape.game.Panel().onDrag.ListenerCount(), 1u);
    // Two frames, because contacts are found in physics steps and a single frame may run without
    // one.
    scrape.game.Step(2);
    EXPECT_EQ(crust.cleanedScrapes.size(), 1u) << "the piece under the spatula counts now";
}

TEST(Scraping, SteeringClampsHidesTheHintAndTheEndHidesItToo) {
    ScrapeGame scrape(ScrapeSetup(10));
    scrape.Reach("Amphora");
    Scraping& stage = scrape.Stage();
    engine::Node& hint = scrape.game.Tutorial(Scraping::kHint);
    EXPECT_TRUE(hint.ActiveSelf());

    const float k = ScrapeGame::MetresPerPixel();
    scrape.game.Down(kPress);
    scrape.game.Step();
    EXPECT_TRUE(hint.ActiveSelf());
    scrape.game.Move(kPress + Vec2(20.0f, -100.0f));  // below the range
    scrape.game.Step();
    EXPECT_FALSE(hint.ActiveSelf()) << "hidden by the first drag";
    // Starts from the carrier's x of -1 and adds a drag of 20 pixels. The comparisons below are
    // exact, so regrouping these factors could change the last bit and fail them.
    const float x =
        -1.0f + kScrapeSensitivity * (20.0f * (InputPanel::kReferenceWidth /
                                               static_cast<float>(GameFixture::kScreenWidth)));
    EXPECT_EQ(stage.equipmentMovementPositions, Vec2(x, -0.5f));
    EXPECT_EQ(scrape.Carrier().LocalPosition(), Vec3(x, -0.5f, 0.0f));
    scrape.game.Move(kPress + Vec2(20.0f, -99.0f));  // the first drag back moves at once
    scrape.game.Step();
    // One pixel back moves the spatula by one pixel's worth from the limit. The distance dragged
    // past the limit is thus dropped; if it were kept, the pointer would first have to travel all
    // the way back.
    EXPECT_EQ(stage.equipmentMovementPositions.y, -0.5f + k);
    scrape.game.Move(kPress + Vec2(-500.0f, 500.0f));
    scrape.game.Step();
    EXPECT_EQ(stage.equipmentMovementPositions, Vec2(-1.0f, 0.5f));
    scrape.game.Up(kPress);
    scrape.game.Step();

    // A stage completed without any drag still hides its hint at the end.
    ScrapeGame still(ScrapeSetup(1, 10, [](engine::Scene&, Manager& manager) {
        auto& resting = dynamic_cast<Scraping&>(*manager.progresses[1]);
        // With a crust of one piece right under the spatula, the first contact makes the share 1
        // of 1, which passes the threshold without any pointer input.
        resting.equipmentMovementPositions = {0.0f, 0.0f};
        resting.equipmentParent->SetLocalPosition(Vec3(0.0f));
    }));
    still.Reach("Amphora");
    still.game.Step(2);
    ASSERT_TRUE(still.Stage().Ending());
    EXPECT_FALSE(still.game.Tutorial(Scraping::kHint).ActiveSelf());
}

TEST(Scraping, HandsOverAfterTheCelebrationAndTheFade) {
    ScrapeGame scrape(ScrapeSetup(10));
    scrape.Reach("Amphora");
    scrape.SweepTo(3.5f);
    ASSERT_TRUE(scrape.Stage().Ending());
    const std::uint64_t completed = scrape.Frame();  // the contact came in this frame's physics
    // 0.75 s (45 frames) of celebration behind a clear screen, then the 0.4 s fade and
    // NextScene the moment the flash is opaque: 69 frames, and one more because the fade
    // shows its first frame at progress 0.
    while (scrape.Frame() < completed + 45) {
        scrape.game.Step();
        EXPECT_EQ(scrape.game.Flash().GetColor().a, 0.0f);
    }
    scrape.StepUntilHandedOn();
    ASSERT_EQ(scrape.game.Stage(3).activations.size(), 1u);
    const std::uint64_t frames = scrape.game.Stage(3).activations[0].frame - completed;
    // At 60 frames a second this is 45 frames of celebration, 24 of fade and the one at progress
    // 0.
    EXPECT_EQ(frames, 70u);
    EXPECT_EQ(scrape.game.Flash().GetColor().a, 1.0f);
    EXPECT_FALSE(scrape.Stage().sceneParent->ActiveSelf());
    // Both flags must be back to false here, since the same stage object goes on to serve the next
    // find.
    EXPECT_FALSE(scrape.Stage().Ending());
    EXPECT_FALSE(scrape.Stage().AcceptsContacts());
}

TEST(Scraping, SpatulaKeepsItsPlaceAndWorksForTheSecondFind) {
    ScrapeGame scrape(ScrapeSetup(10, 10));
    scrape.Reach("Amphora");
    scrape.SweepTo(3.5f);
    ASSERT_TRUE(scrape.Stage().Ending());
    // Ends the drag of the first find, so that the sweep for the second one begins with a new
    // press at the place where the pointer was left.
    scrape.game.Up(scrape.pointer);
    scrape.pressed = false;
    const Vec2 left = scrape.Stage().equipmentMovementPositions;
    const Vec3 carrier = scrape.Carrier().LocalPosition();

    scrape.StepUntilHandedOn();
    // Takes Amphora through its last two stages by hand. After that the game drops the find and
    // activates the throwing stage a second time, which Reach needs in order to hand over Anchor.
    scrape.game.Stage(3).End();
    for (int i = 0; i < 60 && scrape.game.Stage(4).activations.empty(); ++i) scrape.game.Step();
    scrape.game.Stage(4).End();
    for (int i = 0; i < 60 && scrape.game.Stage(0).activations.size() < 2; ++i) scrape.game.Step();
    ASSERT_EQ(scrape.game.Find("Amphora"), nullptr);

    scrape.Reach("Anchor");
    EXPECT_EQ(scrape.Stage().equipmentMovementPositions, left);
    EXPECT_EQ(scrape.Carrier().LocalPosition(), carrier);
    EXPECT_TRUE(scrape.Spatula().Enabled());
    // The spatula still stands at the right end, so this crust is scraped from right to left, and
    // the eighth contact completes it as before.
    scrape.SweepTo(-1.0f);  // back over Anchor's crust
    EXPECT_TRUE(scrape.Stage().Ending()) << "the second find could not be scraped";
    EXPECT_EQ(scrape.Crust("Anchor").cleanedScrapes.size(), 8u);
    scrape.StepUntilHandedOn();
    EXPECT_EQ(scrape.game.Stage(3).activations.size(), 2u);
}

TEST(Scraping, FindThatCannotCompleteEndsAfterTheFade) {
    struct Case {
        const char* name;
        std::function<void(CollectableObject&)> spoil;
        std::string logged;
    };
    const Case cases[] = {
        {"no crust", [](CollectableObject& find) { find.outerScrapes->scrapes.clear(); },
         "Scraping 'Scraping': find 'Amphora' has no crust piece; the stage ends at once"},
        {"hidden", [](CollectableObject& find) { find.GetNode().SetActive(false); },
         "Scraping 'Scraping': find 'Amphora' is hidden; the stage ends at once"},
        {"away",
         [](CollectableObject& find) { find.GetTransform().SetPosition(Vec3(0.0f, 0.0f, 40.0f)); },
         "Scraping 'Scraping': find 'Amphora' has 0 of its 10 crust pieces within the spatula's "
         "reach, too few to pass completeThreshold 0.700000; the stage ends at once"},
        {"mostly away",
         [](CollectableObject& find) {
             // Lifting three pieces out of reach leaves 7 of 10, which is exactly 0.7 and so can
             // never pass the threshold; with only two lifted, 8 of 10 would still do.
             for (std::size_t i = 0; i < 3; ++i) {
                 find.outerScrapes->scrapes[i]->GetTransform().SetPosition(Vec3(0.0f, 9.0f, 0.0f));
             }
         },
         "Scraping 'Scraping': find 'Amphora' has 7 of its 10 crust pieces within the spatula's "
         "reach, too few to pass completeThreshold 0.700000; the stage ends at once"},
    };
    for (const Case& c : cases) {
        ScrapeGame scrape(ScrapeSetup(10));
        c.spoil(*scrape.game.Find("Amphora"));  // after the scene check
        // Waiting for the input to open would fail here, because these stages end without ever
        // taking contacts.
        scrape.Reach("Amphora", false);
        for (int i = 0; i < 60 && !scrape.Stage().Ending(); ++i) scrape.game.Step();
        EXPECT_TRUE(scrape.Stage().Ending()) << c.name;
        EXPECT_TRUE(scrape.game.Log().Contains(c.logged)) << c.name;
        EXPECT_EQ(scrape.game.Panel().onDrag.ListenerCount(), 0u) << c.name;
        scrape.StepUntilHandedOn();
        EXPECT_EQ(scrape.game.Stage(3).activations.size(), 1u) << c.name;
    }
}

// --- Sound --------------------------------------------------------------------------------

// Sweeps the spatula over Amphora's crust until the stage completes, then on until the
// find is handed on.
void ScrapeItOff(ScrapeGame& scrape) {
    scrape.Reach("Amphora");
    scrape.SweepTo(3.5f);
    ASSERT_TRUE(scrape.Stage().Ending());
    scrape.StepUntilHandedOn();
    ASSERT_EQ(scrape.game.Stage(3).activations.size(), 1u);
}

TEST(ScrapingSound, EachPieceScrapesInItsFrameAndTheRestGoesWithOneScrape) {
    ScrapeGame scrape(ScrapeSetup(10));
    OuterScrapes& crust = scrape.Crust("Amphora");
    Manager& manager = scrape.game.GetManager();
    scrape.game.ClearSound();
    std::size_t cleaned = 0;
    bool ending = false;
    bool celebrating = false;
    // Compares the sounds of every single frame with what changed in that frame, so a sound that
    // comes early, late or twice fails on its own frame. The callback holds references to the
    // locals above, which must live as long as the game is stepped.
    scrape.game.EveryFrame([&] {
        // One line for each piece cleaned since the last frame. In a frame without a contact the
        // count is 0 and the list stays empty, so silence is checked as well.
        std::vector<std::string> expected(crust.cleanedScrapes.size() - cleaned, "play scrape");
        cleaned = crust.cleanedScrapes.size();
        if (!ending && scrape.Stage().Ending()) {
            ending = true;
            expected.emplace_back("play scrape");  // the two left, flung together
        }
        if (!celebrating && manager.confettiEffect->IsPlaying()) {
            celebrating = true;
            expected.emplace_back("play confetti");
        }
        EXPECT_EQ(scrape.game.NewSoundLines(), expected) << scrape.Frame();
    });
    ScrapeItOff(scrape);
    EXPECT_EQ(cleaned, 8u);
    EXPECT_TRUE(celebrating);
    // Eight for the counted pieces and one for the two flung together.
    EXPECT_EQ(scrape.game.PlayTimes(engine::SoundCue::Scrape).size(), 9u);
    EXPECT_EQ(scrape.game.Sound().LoopsRunning(), 1) << "only the sea";

    // Plays the same sweep without sound; equal outcomes show that sound has no influence on the
    // course of the game.
    ScrapeGame silent(WithoutSound(ScrapeSetup(10)));
    ScrapeItOff(silent);
    EXPECT_EQ(scrape.game.Outcome(), silent.game.Outcome());
}

TEST(ScrapingSound, FlingingWhatIsLeftScrapesOnceAndNotAgainWhenNothingIsLeft) {
    ScrapeGame scrape(ScrapeSetup(10));
    OuterScrapes& crust = scrape.Crust("Amphora");
    scrape.game.ClearSound();
    crust.RemoveAll();
    EXPECT_EQ(scrape.game.SoundLines(), std::vector<std::string>{"play scrape"});
    // The pieces are still listed after the first call, so the silence has to come from their
    // already being thrown and not from an empty list.
    crust.RemoveAll();
    EXPECT_EQ(scrape.game.SoundLines(), std::vector<std::string>{"play scrape"});
}

}  // namespace
}  // namespace game::test
