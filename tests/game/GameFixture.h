#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/Sound.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Progress.h"

namespace engine {
class Image;
class Node;
class Text;
class Transform;
}  // namespace engine

namespace game {
class InputPanel;
class Manager;
}  // namespace game

namespace game::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A stage controller for tests. It records every activation; a controller that is not
// the throwing stage keeps the find in currentObject and, like the real ones, fades the
// flash overlay out over 0.4 s ("ActivateRoutine"). Test code ends it on command: at the
// next frame's update it starts "EndEquipment", which fades the flash overlay in over
// 0.4 s (unless fadeOnEnd is off) and then calls Manager::NextScene with the find.
class FixtureStage final : public Progress {
public:
    struct Activation {
        engine::Ref<CollectableObject> find;
        bool withFind = false;  // a find was handed over (it may be destroyed since)
        std::string findName;   // its node's name then, "" for none
        std::uint64_t frame = 0;
        int savedStage = 0;  // the settings' "Stage" and "Level" at the activation
        int savedLevel = 0;
    };

    explicit FixtureStage(StageRole role = StageRole::Other) : role_(role) {}

    std::vector<Activation> activations;
    bool fadeOnEnd = true;
    int ends = 0;  // NextScene calls made by this controller

    // Ends with currentObject, or with `handOver` (the throwing stage's catch, or none).
    void End();
    void EndWith(engine::Ref<CollectableObject> handOver);
    bool EndRequested() const { return endRequested_; }

    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    StageRole Role() const override { return role_; }
    // It never moves a find: it leaves it where it is.
    std::optional<HandOver> HandOverSpot(const CollectableObject& find) const override;
    void OnUpdate() override;

private:
    engine::Routine ActivateRoutine();
    engine::Routine EndEquipment();

    StageRole role_;
    bool endRequested_ = false;
    engine::Ref<CollectableObject> handOver_;
};

// One find of a fixture scene: a stage list by controller index, all enabled unless
// `enabled` says otherwise (same length as `stageIndices`).
struct FindSetup {
    explicit FindSetup(std::string findName, std::vector<int> indices = {0, 2, 1, 3, 5, 4},
                       std::vector<bool> enabledFlags = {}, int findValue = 10)
        : name(std::move(findName)),
          stageIndices(std::move(indices)),
          enabled(std::move(enabledFlags)),
          value(findValue) {}

    std::string name;
    std::vector<int> stageIndices;
    std::vector<bool> enabled;
    int value;
};

// What a fixture scene holds. Built again, the same way, by every load of scene 0.
struct SceneSetup {
    // progresses: one FixtureStage per entry, the throwing, scraping and trading roles
    // at 0, 1 and 4 (where the list is long enough).
    int controllerCount = 6;
    std::vector<FindSetup> finds{FindSetup{"Amphora"}, FindSetup{"Anchor"}};
    int startStageIndex = 0;
    int startObjectIndex = 0;
    bool withManager = true;
    bool withInputPanel = true;
    bool withAnalyticsManager = true;
    // Sound recorded by a RecordingSound on the game clock; false leaves the engine's own
    // silent service, for runs that must come out the same without any recording.
    bool recordSound = true;
    // Runs inside the scene build after the fixture's own content and before the
    // creation hooks: later stages put their real controllers into the manager's
    // progresses here, and fault tests break the scene.
    std::function<void(engine::Scene&, Manager*)> extra;
};

// `setup` played with the engine's silent sound service instead of a recording one.
SceneSetup WithoutSound(SceneSetup setup);

// What a run leaves for the player and the world outside: the analytics events, every
// haptic pulse with its game time, the three saved values, the faults, the frames and
// the engine generator's next draw (an extra or a missing draw anywhere shows in it).
// Two runs that differ only in how sound is served must leave equal outcomes.
struct RunOutcome {
    std::vector<engine::RecordingAnalytics::Event> analytics;
    std::vector<std::pair<engine::HapticPulse, double>> haptics;
    int stage = 0;
    int level = 0;
    int money = 0;
    std::uint64_t faults = 0;
    std::uint64_t frames = 0;
    std::uint32_t nextDraw = 0;
    friend bool operator==(const RunOutcome&, const RunOutcome&) = default;
};

// `setup` with `more` run inside the scene build after the setup's own extra hook: for
// tests that add to a scene made by a helper, or spoil it.
SceneSetup WithExtra(SceneSetup setup, std::function<void(engine::Scene&, Manager*)> more);

// A headless game on a 1080 × 1920 screen at 60 frames per second: the manager with
// every reference set, the input panel on a full-screen image, the analytics sender, a
// flash overlay (alpha 0, catching no pointer), the money display, two animators, the
// two celebration effects, six hidden hint overlays, FixtureStage controllers and the
// finds of the setup (each with a mesh renderer of two materials, a mesh collider and a
// trigger box collider, and one holder node per stage entry). Recording doubles for analytics,
// haptics and sound (both with game times; sound unless the setup says otherwise), the log,
// and settings in memory. Scene 0 is registered and loaded at
// construction; play starts at the first Step. Everything is looked up afresh on each call, so the
// accessors follow a reload.
class GameFixture {
public:
    explicit GameFixture(SceneSetup setup = {}, std::uint64_t seed = 1);
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    engine::Engine engine;

    // Frames of 1/60 s.
    void Step(int frames = 1);
    // Frames until `seconds` of game time have passed (rounded to whole frames).
    void StepSeconds(float seconds);

    Manager& GetManager();
    InputPanel& Panel();
    FixtureStage& Stage(int index);
    // The find of that name in the loaded scene, or nullptr once it has been destroyed.
    CollectableObject* Find(std::string_view name);
    engine::Image& Flash();
    engine::Text& MoneyText();
    engine::Transform& MoneyHolder();
    engine::Node& Tutorial(int index);

    engine::RecordingAnalytics& Analytics();
    engine::RecordingHaptics& Haptics();
    engine::MemorySettingsStore& Settings();
    engine::RecordingLogSink& Log();
    // The recording sound service (the setup must record sound).
    engine::RecordingSound& Sound();
    RunOutcome Outcome();

    // Pointer reports for the next frame, in screen pixels.
    void Down(engine::Vec2 position);
    void Move(engine::Vec2 position);
    void Up(engine::Vec2 position);

    // Analytics as short lines: "Stage Started 1", "level_started 1", ...
    std::vector<std::string> AnalyticsLines();
    // Sound calls since the recording was last cleared, as short lines: "play splash",
    // "loop spray" (StartLoop), "stop spray" (StopLoop), "stop all"; the other calls
    // (pause, volume, mute) are not the game's and are left out.
    std::vector<std::string> SoundLines();
    // Game times of the plays of `cue` since the recording was last cleared.
    std::vector<double> PlayTimes(engine::SoundCue cue);
    // Forgets the sound calls recorded so far.
    void ClearSound();
    // The sound lines added since the last call or ClearSound.
    std::vector<std::string> NewSoundLines();
    // Calls `watch` at the end of every frame from the next on (a late-update hook on a
    // node of its own), until the scene goes.
    void EveryFrame(std::function<void()> watch);

    static constexpr int kScreenWidth = 1080;
    static constexpr int kScreenHeight = 1920;

private:
    void Build(engine::Scene& scene);

    SceneSetup setup_;
    std::size_t soundLinesSeen_ = 0;
};

}  // namespace game::test
