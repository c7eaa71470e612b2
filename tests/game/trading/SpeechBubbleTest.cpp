/*
 * Checks the order and timing of a speech bubble's animations: showing grows the bubble and then
 * pops in one button, while hiding shrinks the buttons first and the bubble after them. The tests
 * start a show or a hide, step the engine in fixed frames and sample scales and active flags at
 * chosen moments. Several of them start one while the other is still running, where the later call
 * has to win and leave nothing of the earlier one behind.
 */
#include "game/trading/SpeechBubble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A hidden bubble: scale 0, its three buttons hidden.
struct BubbleScene {
    BubbleScene() {
        engine.BuildScene([&](engine::Scene& scene) {
            engine::Node& node = scene.CreateNode("Bubble");
            node.AddComponent<engine::Canvas>();
            node.GetTransform().SetLocalScale(engine::Vec3(0.0f));
            bubble = &node.AddComponent<SpeechBubble>();
            engine::Node& text = scene.CreateNode("Text", &node.GetTransform());
            text.AddComponent<engine::RectTransform>();
            bubble->text = text.AddComponent<engine::Text>();
            for (int i = 0; i < 3; ++i) {
                engine::Node& button =
                    scene.CreateNode("Button " + std::to_string(i), &node.GetTransform());
                button.AddComponent<engine::Button>();
                button.SetActive(false);
                bubble->buttons.emplace_back(button);
            }
        });
        // Runs one frame before a test touches the bubble, so times in the tests count from the
        // show or hide call and not from the building of the scene.
        engine.Step(kFrame);
    }

    void StepSeconds(float seconds) {
        // Rounds because 1/60 has no exact float form: 0.15 s should be 9 frames, and cutting off
        // a quotient just under 9 would give 8.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    // The x axis stands for all three, as the scales set here are uniform.
    float BubbleScale() const { return bubble->GetTransform().LocalScale().x; }
    engine::Node& Button(int i) const { return *bubble->buttons[static_cast<std::size_t>(i)]; }
    float ButtonScale(int i) const { return Button(i).GetTransform().LocalScale().x; }
    bool Shown(int i) const { return Button(i).ActiveSelf(); }
    bool Pressable(int i) const { return Button(i).GetComponent<engine::Button>()->Interactable(); }

    engine::Engine engine;
    SpeechBubble* bubble = nullptr;
};

TEST(SpeechBubble, ShowGrowsTheBubbleFirstThenPopsInOneButton) {
    BubbleScene scene;
    scene.bubble->text->SetText("Two anchors, please");
    scene.bubble->StartShowSpeech(1);

    // 6 frames, half of the 0.2 s that the bubble takes to grow.
    scene.StepSeconds(0.1f);
    EXPECT_GT(scene.BubbleScale(), 0.0f);
    EXPECT_FALSE(scene.Shown(1)) << "the button waits for the bubble";
    scene.StepSeconds(0.15f);  // 0.25 s: the bubble is grown, the button popping in
    // An exact comparison: the finished tween has to land on 1 and not merely near it.
    EXPECT_EQ(scene.BubbleScale(), 1.0f);
    EXPECT_TRUE(scene.Shown(1));
    EXPECT_GT(scene.ButtonScale(1), 0.0f);
    EXPECT_LT(scene.ButtonScale(1), 1.0f);
    EXPECT_FALSE(scene.Shown(0));
    EXPECT_FALSE(scene.Shown(2));
    scene.StepSeconds(0.35f);  // 0.6 s: past 0.2 + 0.33
    EXPECT_EQ(scene.ButtonScale(1), 1.0f);
    // The routine has to end by itself once the button is in.
    EXPECT_FALSE(scene.bubble->IsRoutineRunning("ShowSpeech"));
    EXPECT_EQ(scene.bubble->text->GetText(), "Two anchors, please");
}

TEST(SpeechBubble, HideShrinksEveryButtonThenHidesThemAndShrinksTheBubble) {
    BubbleScene scene;
    scene.bubble->StartShowSpeech(0);
    scene.StepSeconds(0.6f);
    // A hidden button with a scale of its own shrinks as well.
    scene.Button(2).GetTransform().SetLocalScale(engine::Vec3(1.0f));

    scene.bubble->StartHideSpeech();
    // Checked before any step, so the hide has to block presses within the call itself.
    EXPECT_FALSE(scene.Pressable(0)) << "no press while the buttons go";
    scene.StepSeconds(0.1f);
    // In-back first swells a little, then shrinks: moving either way, not at rest.
    EXPECT_TRUE(scene.Shown(0));
    EXPECT_NE(scene.ButtonScale(0), 1.0f);
    EXPECT_NE(scene.ButtonScale(2), 1.0f);
    EXPECT_EQ(scene.BubbleScale(), 1.0f) << "the bubble waits for the buttons";
    scene.StepSeconds(0.15f);  // 0.25 s
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.Shown(i)) << i;
    EXPECT_EQ(scene.ButtonScale(0), 0.0f);
    // Not a less-than check, since the bubble may be in the swelling part of its own shrink, above
    // 1.
    EXPECT_NE(scene.BubbleScale(), 1.0f);
    scene.StepSeconds(0.35f);  // 0.6 s: past 0.2 + 0.33
    EXPECT_EQ(scene.BubbleScale(), 0.0f);
}

TEST(SpeechBubble, HideDuringThePopEndsItsTweenSoTheButtonOnlyShrinks) {
    BubbleScene scene;
    scene.bubble->StartShowSpeech(0);
    scene.StepSeconds(0.3f);  // button 0 is popping in
    ASSERT_TRUE(scene.Shown(0));
    // Makes sure that the hide interrupts a pop still under way; with a finished pop the test
    // would prove nothing.
    ASSERT_LT(scene.ButtonScale(0), 1.0f);
    scene.bubble->StartHideSpeech();
    float last = scene.ButtonScale(0);
    bool shrinking = false;
    // 40 frames are about 0.67 s, past the 0.53 s that the whole hide takes.
    for (int frame = 0; frame < 40; ++frame) {
        scene.engine.Step(kFrame);
        // Some growth from frame to frame is allowed, because in-back swells before it shrinks; a
        // larger jump means that the pop's tween is still writing the scale.
        EXPECT_LE(scene.ButtonScale(0), last + 0.25f) << "the pop came back, frame " << frame;
        shrinking = shrinking || scene.ButtonScale(0) < last;
        last = scene.ButtonScale(0);
    }
    EXPECT_TRUE(shrinking);
    EXPECT_FALSE(scene.Shown(0));
    EXPECT_EQ(scene.ButtonScale(0), 0.0f);
    EXPECT_EQ(scene.BubbleScale(), 0.0f);
}

TEST(SpeechBubble, HideWhileTheBubbleGrowsStopsTheShow) {
    BubbleScene scene;
    scene.bubble->StartShowSpeech(2);
    // At 0.1 s the bubble is still growing, so the show has not come to its button yet.
    scene.StepSeconds(0.1f);
    scene.bubble->StartHideSpeech();
    // Long enough for the stopped show to have popped its button in, had it kept running.
    scene.StepSeconds(1.0f);
    EXPECT_FALSE(scene.Shown(2)) << "the stopped show popped its button in";
    EXPECT_EQ(scene.BubbleScale(), 0.0f);
}

TEST(SpeechBubble, ShowWhileAHideRunsStopsTheHide) {
    BubbleScene scene;
    scene.bubble->StartShowSpeech(0);
    scene.StepSeconds(0.6f);
    scene.bubble->StartHideSpeech();
    // Half of the 0.2 s that the buttons take to shrink, so the hide has not yet turned to the
    // bubble.
    scene.StepSeconds(0.1f);
    scene.bubble->StartShowSpeech(1);
    scene.StepSeconds(1.0f);
    EXPECT_EQ(scene.BubbleScale(), 1.0f);
    EXPECT_TRUE(scene.Shown(1));
    EXPECT_EQ(scene.ButtonScale(1), 1.0f);
    // The show has to leave its button open to presses even though a hide had begun just before.
    EXPECT_TRUE(scene.Pressable(1));
    // Button 0 was shrinking when the hide stopped: it ends hidden, as the hide left it.
    EXPECT_FALSE(scene.Shown(0));
    EXPECT_EQ(scene.ButtonScale(0), 0.0f);
    EXPECT_FALSE(scene.Pressable(0));
}

}  // namespace
}  // namespace game
