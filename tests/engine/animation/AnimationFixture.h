#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEventReceiver.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/runtime/Engine.h"

namespace engine::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// Remembers every animation event its node's animator fires, with the frame it came in.
class EventRecorder : public Component, public AnimationEventReceiver {
public:
    struct Heard {
        std::string name;
        std::uint64_t frame;
    };
    std::vector<Heard> heard;

    void OnAnimationEvent(std::string_view name) override {
        heard.push_back(Heard{std::string(name), GetTime().frameCount});
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const Heard& h : heard) n += h.name == name ? 1 : 0;
        return n;
    }
};

// A headless engine stepped at 1/60 s with its log recorded.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        auto sink = std::make_unique<RecordingLogSink>();
        log = sink.get();
        engine.Log().SetSink(std::move(sink));
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }

    // A node with an animator playing `controller`.
    Animator& MakeAnimated(const std::string& name, AnimatorControllerPtr controller) {
        Node& node = engine.GetScene().CreateNode(name);
        Animator& animator = node.AddComponent<Animator>();
        animator.SetController(std::move(controller));
        return animator;
    }

    // A clip of `length` seconds moving the animated node from `from` to `to`.
    static std::shared_ptr<AnimationClip> Move(const std::string& name, float length, Vec3 from,
                                               Vec3 to, bool looping = false) {
        auto clip = std::make_shared<AnimationClip>(name, length, looping);
        clip->AddPositionTrack("", {{0.0f, from}, {length, to}});
        return clip;
    }

    // A controller with one state per clip, each named after its clip, on layer 0.
    static std::shared_ptr<AnimatorController> ControllerOf(
        std::initializer_list<AnimationClipPtr> clips) {
        auto controller = std::make_shared<AnimatorController>();
        for (const AnimationClipPtr& clip : clips) controller->AddState(clip->Name(), clip);
        return controller;
    }

    Engine engine;
    RecordingLogSink* log = nullptr;
};

}  // namespace engine::testing
