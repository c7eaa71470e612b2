#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/FindBlueprint.h"
#include "content/HarbourScene.h"
#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/services/Sound.h"

namespace game {
class CollectableObject;
class Manager;
class Progress;
}  // namespace game

namespace content::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// The shipped catalogue, loaded once for the whole test program, and its finds'
// blueprints, built once (the harbour shares them between loads, as the game does).
const FindsCatalogue& ShippedCatalogue();
const std::vector<FindBlueprint>& ShippedBlueprints();

// A headless harbour on a portrait screen, with recording services, started at `start`
// (the first load; later loads start at the sea, as in the game).
class Harbour {
public:
    explicit Harbour(HarbourStart start = {}, int width = 720, int height = 1280,
                     std::uint64_t seed = 7);
    // The same with finds of the test's own (their names name them in Find).
    Harbour(std::vector<FindBlueprint> finds, HarbourStart start);
    Harbour(const Harbour&) = delete;
    Harbour& operator=(const Harbour&) = delete;

    engine::Engine engine;

    void Step(int frames = 1);
    void StepSeconds(float seconds);

    game::Manager& GetManager();
    game::Progress& Stage(int index);
    template <class T>
    T& StageAs(int index) {
        auto* stage = dynamic_cast<T*>(&Stage(index));
        if (stage == nullptr) {
            ADD_FAILURE() << "progresses[" << index << "] is not the expected controller";
            std::abort();
        }
        return *stage;
    }
    // The find of that index (in the catalogue, or among the test's finds), or nullptr
    // once it is gone.
    game::CollectableObject* Find(int index);

    // Stage controllers now running: the throwing stage when not idle, any other whose
    // content is shown.
    std::vector<int> RunningStages();

    // Pointer reports for the next frame, in screen pixels (origin lower-left).
    void Down(engine::Vec2 pixels);
    void Move(engine::Vec2 pixels);
    void Up(engine::Vec2 pixels);
    // Screen pixels of a point in reference units (the screen is 1536 units wide).
    engine::Vec2 Pixels(engine::Vec2 referenceUnits) const;

    engine::RecordingLogSink& Log();
    engine::MemorySettingsStore& Settings();
    engine::RecordingSound& Sound();  // every cue the harbour asked for
    // Error lines logged so far.
    std::vector<std::string> Errors();

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Start(std::vector<FindBlueprint> finds, HarbourStart start);

    int width_;
    int height_;
    std::vector<std::string> names_;
};

}  // namespace content::test
