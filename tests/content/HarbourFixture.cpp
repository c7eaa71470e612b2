/*
 * Sets up a complete harbour scene on an engine whose settings, analytics, haptics, sound and log
 * are replaced by in-memory or recording versions, so tests can run it and read back what it did.
 * A test builds a Harbour, queues pointer input, steps frames, then asks about stages, finds,
 * sounds or errors. The shipped catalogue and its blueprints are built once and shared by all
 * instances.
 */
#include "HarbourFixture.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "ContentFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/sea/Throwing.h"

namespace content::test {

// The static is filled on the first call only. A failed load aborts the process, because there is
// no catalogue to return a reference to.
const FindsCatalogue& ShippedCatalogue() {
    static const FindsCatalogue catalogue = [] {
        CatalogueResult result = LoadShippedCatalogue();
        if (!result) {
            ADD_FAILURE() << result.error;
            std::abort();
        }
        return *result.catalogue;
    }();
    return catalogue;
}

const std::vector<FindBlueprint>& ShippedBlueprints() {
    static const std::vector<FindBlueprint> blueprints = BuildFindBlueprints(ShippedCatalogue());
    return blueprints;
}

Harbour::Harbour(HarbourStart start, int width, int height, std::uint64_t seed)
    : engine(seed), width_(width), height_(height) {
    // Start takes its vector by value, so this copies the shared blueprints and leaves them intact
    // for the next Harbour.
    Start(ShippedBlueprints(), start);
}

Harbour::Harbour(std::vector<FindBlueprint> finds, HarbourStart start)
    : engine(7), width_(720), height_(1280) {
    Start(std::move(finds), start);
}

void Harbour::Start(std::vector<FindBlueprint> finds, HarbourStart start) {
    engine.SetScreenSize(width_, height_);
    engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
    engine.SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
    engine.SetHaptics(std::make_unique<engine::RecordingHaptics>(&engine.GetTime()));
    engine.SetSound(std::make_unique<engine::RecordingSound>(&engine.GetTime()));
    engine.Log().SetSink(std::make_unique<engine::RecordingLogSink>());
    // The names are copied before the vector is moved away below; Find later maps an index to a
    // node through them.
    for (const FindBlueprint& find : finds) names_.push_back(find.name);
    auto content = std::make_shared<HarbourContent>();
    content->finds = std::move(finds);
    content->start = start;
    StartHarbour(engine, content);
}

void Harbour::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
}

void Harbour::StepSeconds(float seconds) {
    // Rounds to the nearest frame, since truncation would lose one whenever the division lands
    // just under a whole number.
    Step(static_cast<int>(std::lround(seconds / kFrame)));
}

game::Manager& Harbour::GetManager() {
    game::Manager* manager = game::Manager::Instance(engine);
    if (manager == nullptr) {
        ADD_FAILURE() << "the harbour has no Manager";
        std::abort();
    }
    return *manager;
}

game::Progress& Harbour::Stage(int index) {
    game::Manager& manager = GetManager();
    game::Progress* stage = manager.progresses.at(static_cast<std::size_t>(index)).Get();
    if (stage == nullptr) {
        ADD_FAILURE() << "progresses[" << index << "] is not set";
        std::abort();
    }
    return *stage;
}

// Returns null when the node is gone or already marked for destruction, so a find counts as absent
// even while its node is still in the scene. A bad index throws from at().
game::CollectableObject* Harbour::Find(int index) {
    const std::string& name = names_.at(static_cast<std::size_t>(index));
    engine::Node* node = engine.GetScene().FindNode(name);
    if (node == nullptr || node->DestroyRequested()) return nullptr;
    return node->GetComponent<game::CollectableObject>();
}

std::vector<int> Harbour::RunningStages() {
    std::vector<int> running;
    game::Manager& manager = GetManager();
    for (std::size_t i = 0; i < manager.progresses.size(); ++i) {
        const game::Progress* stage = manager.progresses[i].Get();
        if (stage == nullptr) continue;
        bool busy = false;
        // Throwing is judged by its phase; the other stages count as running while the node they
        // refer to is active in the hierarchy.
        if (const auto* throwing = dynamic_cast<const game::Throwing*>(stage)) {
            busy = throwing->CurrentPhase() != game::Throwing::Phase::Idle;
        } else if (const engine::Node* content = stage->sceneParent.Get()) {
            busy = content->ActiveInHierarchy();
        }
        if (busy) running.push_back(static_cast<int>(i));
    }
    return running;
}

void Harbour::Down(engine::Vec2 pixels) {
    engine.QueuePointer({engine::PointerInput::Kind::Down, pixels, 0, -1});
}
void Harbour::Move(engine::Vec2 pixels) {
    engine.QueuePointer({engine::PointerInput::Kind::Move, pixels, 0, -1});
}
void Harbour::Up(engine::Vec2 pixels) {
    engine.QueuePointer({engine::PointerInput::Kind::Up, pixels, 0, -1});
}

// The reference width is 1536 units and both axes scale by width: at 720 pixels the factor is
// 0.46875, so 768 units become 360 pixels.
engine::Vec2 Harbour::Pixels(engine::Vec2 referenceUnits) const {
    return referenceUnits * (static_cast<float>(width_) / 1536.0f);
}

// The cast relies on the sink installed by Start; if a test swaps in another type, it throws
// std::bad_cast.
engine::RecordingLogSink& Harbour::Log() {
    return dynamic_cast<engine::RecordingLogSink&>(engine.Log().Sink());
}

engine::RecordingSound& Harbour::Sound() {
    return dynamic_cast<engine::RecordingSound&>(engine.Sound());
}

engine::MemorySettingsStore& Harbour::Settings() {
    return dynamic_cast<engine::MemorySettingsStore&>(engine.Settings());
}

std::vector<std::string> Harbour::Errors() {
    std::vector<std::string> errors;
    for (const engine::RecordingLogSink::Line& line : Log().Lines()) {
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    }
    return errors;
}

}  // namespace content::test
