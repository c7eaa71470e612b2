#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationFixture.h"

namespace engine {
namespace {

using testing::AnimationTest;
using testing::EventRecorder;

// A clip that animates nothing and carries events at the given times.
std::shared_ptr<AnimationClip> Beats(const std::string& name, float length, bool looping,
                                     std::initializer_list<std::pair<float, const char*>> events) {
    auto clip = std::make_shared<AnimationClip>(name, length, looping);
    for (const auto& [time, event] : events) clip->AddEvent(time, event);
    return clip;
}

std::vector<std::string> Names(const EventRecorder& recorder) {
    std::vector<std::string> names;
    for (const auto& h : recorder.heard) names.push_back(h.name);
    return names;
}

class AnimatorEvents : public AnimationTest {
protected:
    void SetUp() override {
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("Rest", nullptr);
        controller->AddState("Once", Beats("Once", 1.0f, false, {{0.51f, "Strike"}}));
        controller->AddState("Loop", Beats("Loop", 0.5f, true, {{0.25f, "Step"}}));
        controller->AddState("Combo",
                             Beats("Combo", 1.0f, false, {{0.3f, "c"}, {0.1f, "a"}, {0.2f, "b"}}));
        controller->AddState("Buzz", Beats("Buzz", 0.1f, true, {{0.05f, "buzz"}}));
        controller->AddState("Ends", Beats("Ends", 0.5f, false, {{0.0f, "Begin"}, {0.5f, "Done"}}));
        animator = &MakeAnimated("Character", controller);
        recorder = &animator->GetNode().AddComponent<EventRecorder>();
    }

    Animator* animator = nullptr;
    EventRecorder* recorder = nullptr;
};

TEST_F(AnimatorEvents, AnEventFiresOnceInTheFramePlaybackPassesIt) {
    animator->Play("Once");
    const std::uint64_t playedBefore = engine.GetTime().frameCount + 1;  // shows time 0
    Step(20);
    EXPECT_TRUE(recorder->heard.empty());
    Step(100);
    ASSERT_EQ(recorder->heard.size(), 1u);
    EXPECT_EQ(recorder->heard[0].name, "Strike");
    // 0.51 s lies in the 31st frame of playback: time 30/60 to 31/60.
    EXPECT_EQ(recorder->heard[0].frame, playedBefore + 31);
}

TEST_F(AnimatorEvents, ALoopingClipFiresAgainEveryLoop) {
    animator->Play("Loop");
    Step(1 + 120);  // two seconds: four loops of 0.5 s
    EXPECT_EQ(recorder->Count("Step"), 4);
}

TEST_F(AnimatorEvents, PlayAtANormalisedTimeSkipsTheEventsBeforeIt) {
    animator->Play("Once", 0.6f);
    Step(60);
    EXPECT_TRUE(recorder->heard.empty());

    animator->Play("Loop", 0.6f);  // 0.3 s, past the event at 0.25 s
    Step(1 + 20);                  // to 0.633 s: into the second loop, before its event
    EXPECT_EQ(recorder->Count("Step"), 0);
    Step(10);
    EXPECT_EQ(recorder->Count("Step"), 1);
}

TEST_F(AnimatorEvents, AnEventAtExactlyThePlayedTimeFiresAsPlaybackLeavesIt) {
    animator->Play("Once", 0.51f);
    Step();  // shows the pose at 0.51 s; no time has passed yet
    EXPECT_TRUE(recorder->heard.empty());
    Step();
    EXPECT_EQ(recorder->Count("Strike"), 1);
    Step(60);
    EXPECT_EQ(recorder->Count("Strike"), 1);
}

TEST_F(AnimatorEvents, OneLongFrameFiresEveryEventItJumpsOverInTimeOrder) {
    animator->Play("Combo");
    Step();
    engine.Step(1.0f / 3.0f);
    EXPECT_EQ(Names(*recorder), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(recorder->heard[0].frame, recorder->heard[2].frame);

    recorder->heard.clear();
    animator->Play("Buzz");  // 0.1 s loops: a third of a second holds three of its events
    Step();
    engine.Step(1.0f / 3.0f);
    EXPECT_EQ(recorder->Count("buzz"), 3);
}

TEST_F(AnimatorEvents, EventsAtTheStartAndEndOfAClipFireOnceEach) {
    animator->Play("Ends");
    Step(120);  // the clip ends after 0.5 s and holds its last pose from then on
    EXPECT_EQ(Names(*recorder), (std::vector<std::string>{"Begin", "Done"}));
}

TEST_F(AnimatorEvents, NoTimeNoEvents) {
    animator->Play("Once", 0.51f);
    engine.SetTimeScale(0.0f);
    Step(10);
    EXPECT_TRUE(recorder->heard.empty());
    engine.SetTimeScale(1.0f);
    Step();
    EXPECT_EQ(recorder->Count("Strike"), 1);
}

// Relays the release moment of a throw, as the player character does.
class ThrowRelay : public Component, public AnimationEventReceiver {
public:
    int throws = 0;
    void OnAnimationEvent(std::string_view name) override {
        if (name == "TriggerThrow") ++throws;
    }
};

TEST(AnimatorEventReceivers, EveryReceiverOnTheAnimatedNodeHearsTheEvent) {
    Engine engine;
    auto clip = std::make_shared<AnimationClip>("Throw", 0.5f);
    clip->AddEvent(0.2f, "TriggerThrow");
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("ThrowIdle", nullptr).AddState("ThrowMagnet", clip);

    Node& character = engine.GetScene().CreateNode("Character");
    Animator& animator = character.AddComponent<Animator>();
    animator.SetController(controller);
    ThrowRelay& relay = character.AddComponent<ThrowRelay>();
    ThrowRelay& disabled = character.AddComponent<ThrowRelay>();
    disabled.SetEnabled(false);
    Node& hand = engine.GetScene().CreateNode("Hand", &character.GetTransform());
    ThrowRelay& elsewhere = hand.AddComponent<ThrowRelay>();

    animator.Play("ThrowMagnet");
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(relay.throws, 1);
    EXPECT_EQ(disabled.throws, 1);   // receivers hear events whether enabled or not
    EXPECT_EQ(elsewhere.throws, 0);  // only the animated node's own components hear
}

TEST_F(AnimatorEvents, BothStatesFireTheirEventsWhileFading) {
    animator->Play("Loop");
    Step();
    animator->CrossFade("Once", 4.0f);  // 4 × 0.5 s: the fade outlasts both events
    Step(50);
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(recorder->Count("Step"), 2);  // at 0.25 s and 0.75 s of the loop
    EXPECT_EQ(recorder->Count("Strike"), 1);
}

TEST_F(AnimatorEvents, AFollowOnStateEnteredMidFrameFiresItsEventsInThatFrame) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorState hit;
    hit.name = "Hit";
    hit.clip = Beats("Hit", 0.25f, false, {{0.25f, "HitEnd"}});
    hit.next = "Idle";
    controller->AddState(hit);
    controller->AddState("Idle", Beats("Idle", 1.0f, true, {{0.0f, "IdleStart"}}));
    animator->SetController(controller);
    Step(10);
    ASSERT_EQ(recorder->Count("HitEnd"), 0);
    engine.Step(0.2f);
    EXPECT_EQ(Names(*recorder), (std::vector<std::string>{"HitEnd", "IdleStart"}));
    EXPECT_EQ(recorder->heard[0].frame, recorder->heard[1].frame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// Plays another state from inside an event.
class Chainer : public Component, public AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view name) override {
        if (name == "Strike") GetNode().GetComponent<Animator>()->Play("Loop", 0.6f);
    }
};

TEST_F(AnimatorEvents, AStatePlayedByAnEventHandlerShowsAtItsTimeNextFrame) {
    animator->GetNode().AddComponent<Chainer>();
    animator->Play("Once", 0.5f);
    Step(2);  // held at 0.5, then passes 0.51
    EXPECT_EQ(recorder->Count("Strike"), 1);
    EXPECT_EQ(animator->CurrentStateName(), "Loop");
    Step();
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.6f);
    Step(5);
    EXPECT_EQ(recorder->Count("Step"), 0);  // 0.25 s of the loop lies before 0.3 s
}

// Throws from every event; remembers whether its start hook had run by the first one.
class Fumbler : public Component, public AnimationEventReceiver {
public:
    bool startedFirst = false;
    std::uint64_t madeIn = 0;
    std::uint64_t firstEventIn = 0;
    int events = 0;
    void OnCreate() override { madeIn = GetTime().frameCount; }
    void OnStart() override { started = true; }
    void OnAnimationEvent(std::string_view) override {
        if (events++ == 0) {
            startedFirst = started;
            firstEventIn = GetTime().frameCount;
        }
        throw std::runtime_error("dropped the magnet");
    }

private:
    bool started = false;
};

// Adds a Fumbler to the animated node in the update hooks of one frame.
class Adder : public Component {
public:
    Node* target = nullptr;
    std::uint64_t frame = 0;
    void OnUpdate() override {
        if (GetTime().frameCount == frame) target->AddComponent<Fumbler>();
    }
};

TEST_F(AnimatorEvents, AHandlerThatThrowsIsAFaultAndTheOtherReceiversStillHearTheEvent) {
    animator->Play("Once", 0.5f);
    Step();  // held at 0.5; the next sample passes the strike at 0.51
    // A receiver appears in the update hooks of the strike's frame, after that frame's
    // start pass: it starts at the event, before hearing it.
    Adder& adder = engine.GetScene().CreateNode("adder").AddComponent<Adder>();
    adder.target = &animator->GetNode();
    adder.frame = engine.GetTime().frameCount + 1;
    Step();
    Fumbler* fumbler = animator->GetNode().GetComponent<Fumbler>();
    ASSERT_NE(fumbler, nullptr);
    EXPECT_EQ(fumbler->events, 1);
    EXPECT_EQ(fumbler->firstEventIn, fumbler->madeIn);
    EXPECT_TRUE(fumbler->startedFirst);
    EXPECT_EQ(recorder->Count("Strike"), 1);  // the receiver beside it still heard it
    EXPECT_EQ(engine.FaultCount(), 1u);
    EXPECT_TRUE(
        log->Contains("fault in animation event \"Strike\" of Character "
                      "(engine::(anonymous namespace)::Fumbler): dropped the magnet"));
    // The animator plays on.
    animator->Play("Once", 0.5f);
    Step(2);
    EXPECT_EQ(recorder->Count("Strike"), 2);
    EXPECT_EQ(fumbler->events, 2);
    EXPECT_EQ(engine.FaultCount(), 2u);
}

}  // namespace
}  // namespace engine
