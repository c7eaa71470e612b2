/*
 * Builds a small game scene from a SceneSetup and gives tests access to its parts and to what the
 * engine recorded. The constructor installs recording services and then loads scene 0, which Build
 * fills with UI, stages, finds and a Manager. Tests queue pointer input, step frames and read
 * analytics, haptics, settings and sound back, one by one or as a RunOutcome. FixtureStage stands
 * in for a real stage controller: it notes each activation and, once asked to end, fades the flash
 * image and tells the Manager to go on.
 */
#include "game/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"

namespace game::test {
namespace {

// Shared by the fade-out after an activation and the fade-in before a stage ends, so tests that
// step through a stage change have to allow for both.
constexpr float kFlashSeconds = 0.4f;

// Stops the test when something the fixture built is missing.
template <class T>
T& Required(T* object, const char* what) {
    // The callers need a reference, which a null pointer cannot give, so the test process stops
    // here after the failure is reported.
    if (object == nullptr) {
        ADD_FAILURE() << "the fixture scene has no " << what;
        std::abort();
    }
    return *object;
}

// Gives the stages their roles by position in the controller list: 0, 1 and 4 have a role of their
// own, and the others, such as 2 and 3, count as Other.
StageRole RoleAt(int index) {
    switch (index) {
        case 0:
            return StageRole::Throwing;
        case 1:
            return StageRole::Scraping;
        case 4:
            return StageRole::Trading;
        default:
            return StageRole::Other;
    }
}

// Anchors at opposite corners with a zero size delta make the rectangle match its parent at
// whatever size the parent has.
engine::RectTransform& FullScreen(engine::Node& node) {
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

}  // namespace

// --- FixtureStage ------------------------------------------------------------------------

void FixtureStage::Activate(engine::Ref<CollectableObject> collectableObject) {
    // The reference may be empty. The activation is still recorded then, with the flag false and
    // an empty name.
    CollectableObject* find = collectableObject.Get();
    // Frame, stage and level are read at this moment, so a test can tell what had been saved by
    // the time the stage was activated.
    activations.push_back({collectableObject, find != nullptr,
                           find != nullptr ? find->GetNode().Name() : std::string(),
                           GetTime().frameCount, GetEngine().Settings().GetInt("Stage"),
                           GetEngine().Settings().GetInt("Level")});
    // A throwing stage stops after the record: it neither keeps the find in currentObject nor
    // fades the flash, so a later End on it does not hand over this find.
    if (role_ == StageRole::Throwing) return;
    currentObject = collectableObject;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

engine::Routine FixtureStage::ActivateRoutine() {
    Manager* manager = Manager::Instance(GetEngine());
    // Scenes can be set up without a Manager. The pointer is tested before the image, and the
    // routine then ends without a fade.
    if (manager == nullptr || !manager->flashImage) co_return;
    co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
        .SetEase(engine::Ease::InOutSine);
}

void FixtureStage::End() {
    EndWith(currentObject);
}

// Only notes the request; OnUpdate acts on it. Several calls before that update therefore count as
// one end, and the last find handed over wins.
void FixtureStage::EndWith(engine::Ref<CollectableObject> handOver) {
    handOver_ = handOver;
    endRequested_ = true;
}

// Reports the parent and position the find has right now, so a hand-over leaves it where it is.
// This stage always has a spot to offer.
std::optional<Progress::HandOver> FixtureStage::HandOverSpot(const CollectableObject& find) const {
    const engine::Transform& transform = find.GetTransform();
    return HandOver{transform.Parent(), transform.Position()};
}

void FixtureStage::OnUpdate() {
    if (!endRequested_) return;
    // Cleared before the routine starts, so one request starts one ending, not one per update
    // while the fade is still running.
    endRequested_ = false;
    StartRoutine("EndEquipment", EndEquipment());
}

engine::Routine FixtureStage::EndEquipment() {
    Manager* manager = Manager::Instance(GetEngine());
    // With fadeOnEnd off, or without a flash image, nothing is awaited and the stage moves on at
    // once.
    if (fadeOnEnd && manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }
    // Counted after the fade, so a test that sees the count go up knows that the flash is over.
    ++ends;
    // The Manager is looked up again because frames may have passed during the fade, and the
    // earlier pointer could have outlived its object. The hand-over is also read only now.
    if (Manager* current = Manager::Instance(GetEngine())) current->NextScene(handOver_);
}

// Works on its own copy, so the setup the caller holds keeps its value and these helpers can be
// nested.
SceneSetup WithoutSound(SceneSetup setup) {
    setup.recordSound = false;
    return setup;
}

SceneSetup WithExtra(SceneSetup setup, std::function<void(engine::Scene&, Manager*)> more) {
    // The old callback is moved into the lambda before the new one is assigned, which chains them
    // instead of replacing. Wrapping a setup with A and then with B runs A first, then B. Either
    // may be empty, hence the tests before each call.
    setup.extra = [base = std::move(setup.extra), more = std::move(more)](engine::Scene& scene,
                                                                          Manager* manager) {
        if (base) base(scene, manager);
        if (more) more(scene, manager);
    };
    return setup;
}

// --- GameFixture -------------------------------------------------------------------------

GameFixture::GameFixture(SceneSetup setup, std::uint64_t seed)
    : engine(seed), setup_(std::move(setup)) {
    // The screen size and services are set before the scene is loaded, so that components see the
    // recording versions from the start.
    engine.SetScreenSize(kScreenWidth, kScreenHeight);
    engine.SetSettings(std::make_unique<engine::MemorySettingsStore>());
    engine.SetAnalytics(std::make_unique<engine::RecordingAnalytics>());
    // The recorder gets the address of the engine's own clock, so its entries carry engine time
    // and line up with those of the sound recorder.
    engine.SetHaptics(std::make_unique<engine::RecordingHaptics>(&engine.GetTime()));
    // Without this the engine keeps its own sound service, and Sound() and the helpers built on it
    // have no recorder to read.
    if (setup_.recordSound) {
        engine.SetSound(std::make_unique<engine::RecordingSound>(&engine.GetTime()));
    }
    engine.Log().SetSink(std::make_unique<engine::RecordingLogSink>());
    // The builder captures this fixture, which therefore must stay at its address while the engine
    // may load scenes. Registering it lets a reload build the same scene from the same setup.
    engine.RegisterScene(0, [this](engine::Scene& scene) { Build(scene); });
    engine.LoadScene(0);
}

// Order matters here. Stages come before the Manager that lists them, UI siblings are drawn in the
// order they are created, and the extra step runs last so that it finds everything in place.
void GameFixture::Build(engine::Scene& scene) {
    engine::Node& canvasNode = scene.CreateNode("Canvas");
    auto& canvas = canvasNode.AddComponent<engine::Canvas>();
    canvas.SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);

    engine::Node* panelNode = nullptr;
    if (setup_.withInputPanel) {
        panelNode = &scene.CreateNode("InputPanel", &canvasNode.GetTransform());
        FullScreen(*panelNode);
        auto& image = panelNode->AddComponent<engine::Image>();
        // Fully transparent, but left as a raycast target, unlike the flash image below, so the
        // panel can receive the pointer without being seen.
        image.SetColor(engine::Color::Clear());
        panelNode->AddComponent<InputPanel>();
    }

    engine::Node& moneyNode = scene.CreateNode("Money", &canvasNode.GetTransform());
    moneyNode.AddComponent<engine::RectTransform>();
    auto& moneyText = moneyNode.AddComponent<engine::Text>();

    engine::Node& flashNode = scene.CreateNode("Flash", &canvasNode.GetTransform());
    FullScreen(flashNode);
    auto& flash = flashNode.AddComponent<engine::Image>();
    // White with zero alpha: present but invisible until a stage ending fades it to 1.
    flash.SetColor(engine::Color{1, 1, 1, 0});
    // The flash covers the whole screen and is created after the input panel, so as a raycast
    // target it would take the presses meant for the panel.
    flash.SetRaycastTarget(false);

    if (setup_.withAnalyticsManager) {
        scene.CreateNode("Analytics").AddComponent<AnalyticsManager>();
    }

    std::vector<FixtureStage*> stages;
    for (int i = 0; i < setup_.controllerCount; ++i) {
        engine::Node& node = scene.CreateNode("Stage " + std::to_string(i));
        auto& stage = node.AddComponent<FixtureStage>(RoleAt(i));
        // The content is a separate root and not a child of the stage node, so switching it off
        // leaves the stage component itself active and updating.
        engine::Node& content = scene.CreateNode("Stage " + std::to_string(i) + " content");
        content.SetActive(false);
        stage.sceneParent = content;
        stage.objectParent =
            scene.CreateNode("Stage " + std::to_string(i) + " table", &content.GetTransform())
                .GetTransform();
        stages.push_back(&stage);
    }

    std::vector<CollectableObject*> finds;
    for (const FindSetup& setup : setup_.finds) {
        engine::Node& node = scene.CreateNode(setup.name, nullptr);
        node.SetTag("Object");
        // One mesh serves both the renderer and the mesh collider, so the shape that is hit is the
        // shape that is drawn.
        const engine::MeshPtr mesh = engine::MeshBuilder::Sphere(0.3f, 12, 8);
        auto& renderer = node.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(mesh);
        node.AddComponent<engine::MeshCollider>(mesh);
        node.AddComponent<engine::BoxCollider>(engine::Vec3(0.8f)).SetTrigger(true);
        auto patina = std::make_shared<engine::Material>(setup.name + " patina");
        patina->SetColor(engine::properties::kColor, engine::Color{0.4f, 0.5f, 0.3f, 1.0f});
        auto dirt = std::make_shared<engine::Material>(setup.name + " dirt");
        dirt->SetColor(engine::properties::kColor, engine::Color{0.3f, 0.2f, 0.1f, 1.0f});
        // The order fixes the material slots: patina is 0 and dirt is 1. Each find has its own
        // pair, so changing one leaves the other finds as they were.
        renderer.SetSharedMaterials({patina, dirt});
        auto& find = node.AddComponent<CollectableObject>();
        find.value = setup.value;
        for (std::size_t i = 0; i < setup.stageIndices.size(); ++i) {
            CollectableObject::StageData stage;
            stage.stageName = "stage " + std::to_string(i);
            // The enabled list may be shorter than the index list; entries beyond its end count as
            // enabled. With stage indices 0, 1, 4 and enabled {true, false}, the third stage is
            // on.
            stage.stageEnabled = i < setup.enabled.size() ? setup.enabled[i] : true;
            stage.stageIndex = setup.stageIndices[i];
            // Each stage entry gets a holder node of its own, named after the find and the entry,
            // for example "coin holder 0" for a find called "coin".
            stage.stageParentTransform =
                scene.CreateNode(setup.name + " holder " + std::to_string(i)).GetTransform();
            find.stages.push_back(std::move(stage));
        }
        finds.push_back(&find);
    }

    Manager* manager = nullptr;
    if (setup_.withManager) {
        manager = &scene.CreateNode("Manager").AddComponent<Manager>();
        manager->characterAnimator = scene.CreateNode("Character").AddComponent<engine::Animator>();
        manager->cameraAnimator = scene.CreateNode("Camera").AddComponent<engine::Animator>();
        // Added in creation order, so position i in progresses is "Stage i". Stage(index) and the
        // start stage index rely on this.
        for (FixtureStage* stage : stages) manager->progresses.emplace_back(stage);
        manager->flashImage = flash;
        engine::ParticleSettings effect;
        // Both effects share these settings and must stay still until something plays them.
        effect.main.playOnAwake = false;
        manager->shineEffect =
            scene.CreateNode("Shine").AddComponent<engine::ParticleSystem>(effect);
        manager->confettiEffect =
            scene.CreateNode("Confetti").AddComponent<engine::ParticleSystem>(effect);
        manager->startStageIndex = setup_.startStageIndex;
        manager->startObjectIndex = setup_.startObjectIndex;
        // The hints start hidden, and their position in the list is the index that Tutorial()
        // takes, from 0 to 5.
        for (int i = 0; i < 6; ++i) {
            engine::Node& hint =
                scene.CreateNode("Tutorial " + std::to_string(i), &canvasNode.GetTransform());
            hint.AddComponent<engine::RectTransform>();
            hint.SetActive(false);
            manager->tutorials.emplace_back(hint);
        }
        manager->moneyParentTransform = moneyNode.GetTransform();
        manager->moneyText = moneyText;
    }

    // Runs after the rest is built, so it can change or add to it. The manager argument is null
    // when the setup leaves the Manager out.
    if (setup_.extra) setup_.extra(scene, manager);
}

void GameFixture::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
}

void GameFixture::StepSeconds(float seconds) {
    // Rounds to the nearest frame. The float quotient can land just below a whole number, and
    // plain truncation would then lose a frame.
    Step(static_cast<int>(std::lround(seconds / kFrame)));
}

// Looks the instance up on each call instead of storing it, so the result is right after a scene
// reload. A reference kept by a test does not survive one.
Manager& GameFixture::GetManager() {
    return Required(Manager::Instance(engine), "Manager");
}

InputPanel& GameFixture::Panel() {
    return Required(InputPanel::Instance(engine), "InputPanel");
}

FixtureStage& GameFixture::Stage(int index) {
    Manager& manager = GetManager();
    // The negative check comes first, so the cast to an unsigned size only sees valid values.
    if (index < 0 || static_cast<std::size_t>(index) >= manager.progresses.size()) {
        ADD_FAILURE() << "no stage controller " << index;
        std::abort();
    }
    return Required(
        dynamic_cast<FixtureStage*>(manager.progresses[static_cast<std::size_t>(index)].Get()),
        "FixtureStage at that index");
}

CollectableObject* GameFixture::Find(std::string_view name) {
    engine::Node* node = engine.GetScene().FindNode(name);
    // A node that is waiting to be destroyed counts as gone. Null is a normal answer here, unlike
    // in the accessors that use Required, so tests can check that a find has been removed.
    if (node == nullptr || node->DestroyRequested()) return nullptr;
    return node->GetComponent<CollectableObject>();
}

engine::Image& GameFixture::Flash() {
    return Required(GetManager().flashImage.Get(), "flash image");
}

engine::Text& GameFixture::MoneyText() {
    return Required(GetManager().moneyText.Get(), "money text");
}

engine::Transform& GameFixture::MoneyHolder() {
    return Required(GetManager().moneyParentTransform.Get(), "money holder");
}

engine::Node& GameFixture::Tutorial(int index) {
    // An index outside the list makes at() throw, and a negative one does so too, since the cast
    // turns it into a huge number.
    return Required(GetManager().tutorials.at(static_cast<std::size_t>(index)).Get(), "tutorial");
}

engine::RecordingAnalytics& GameFixture::Analytics() {
    // The reference cast throws std::bad_cast if a test has replaced the service with another
    // kind. The same holds for the other recorder accessors.
    return dynamic_cast<engine::RecordingAnalytics&>(engine.Analytics());
}

engine::RecordingHaptics& GameFixture::Haptics() {
    return dynamic_cast<engine::RecordingHaptics&>(engine.Haptics());
}

engine::MemorySettingsStore& GameFixture::Settings() {
    return dynamic_cast<engine::MemorySettingsStore&>(engine.Settings());
}

engine::RecordingLogSink& GameFixture::Log() {
    return dynamic_cast<engine::RecordingLogSink&>(engine.Log().Sink());
}

void GameFixture::Down(engine::Vec2 position) {
    // Only queues the report, with button 0 and pointer -1; a frame has to be stepped before the
    // scene reacts. Move and Up work alike.
    engine.QueuePointer({engine::PointerInput::Kind::Down, position, 0, -1});
}

void GameFixture::Move(engine::Vec2 position) {
    engine.QueuePointer({engine::PointerInput::Kind::Move, position, 0, -1});
}

void GameFixture::Up(engine::Vec2 position) {
    engine.QueuePointer({engine::PointerInput::Kind::Up, position, 0, -1});
}

engine::RecordingSound& GameFixture::Sound() {
    return dynamic_cast<engine::RecordingSound&>(engine.Sound());
}

// Gathers what a run left behind into plain values, so that two runs with the same seed and input
// can be compared for equality.
RunOutcome GameFixture::Outcome() {
    RunOutcome outcome;
    outcome.analytics = Analytics().Events();
    for (const engine::RecordingHaptics::Entry& entry : Haptics().Pulses()) {
        outcome.haptics.emplace_back(entry.pulse, entry.time);
    }
    outcome.stage = Settings().GetInt("Stage");
    outcome.level = Settings().GetInt("Level");
    outcome.money = Settings().GetInt("Money");
    outcome.faults = engine.FaultCount();
    outcome.frames = engine.GetTime().frameCount;
    // Draws from a copy, so looking at the next number does not advance the engine's own
    // generator. Runs that used up a different number of draws are then very likely to differ
    // here.
    engine::Random generator = engine.Rng();
    outcome.nextDraw = generator.NextU32();
    return outcome;
}

std::vector<std::string> GameFixture::SoundLines() {
    using Call = engine::RecordingSound::Call;
    std::vector<std::string> lines;
    for (const engine::RecordingSound::Entry& entry : Sound().Calls()) {
        switch (entry.call) {
            case Call::Play:
                lines.push_back(std::string("play ") + engine::ToString(entry.cue));
                break;
            case Call::StartLoop:
                lines.push_back(std::string("loop ") + engine::ToString(entry.cue));
                break;
            case Call::StopLoop:
                lines.push_back(std::string("stop ") + engine::ToString(entry.cue));
                break;
            case Call::StopAllLoops:
                lines.emplace_back("stop all");
                break;
            // Pause, volume and mute calls give no line, so the list holds only cues that start or
            // stop.
            case Call::SetPaused:
            case Call::SetVolume:
            case Call::SetMuted:
                break;
        }
    }
    return lines;
}

std::vector<double> GameFixture::PlayTimes(engine::SoundCue cue) {
    std::vector<double> times;
    for (const engine::RecordingSound::Entry& entry : Sound().Calls()) {
        // Loops are recorded under a different call and are left out, even when they use the same
        // cue.
        if (entry.call == engine::RecordingSound::Call::Play && entry.cue == cue) {
            times.push_back(entry.time);
        }
    }
    return times;
}

void GameFixture::ClearSound() {
    Sound().Clear();
    // The counter must go back together with the recording. Otherwise NewSoundLines would skip
    // past the end of the shorter list.
    soundLinesSeen_ = 0;
}

std::vector<std::string> GameFixture::NewSoundLines() {
    std::vector<std::string> lines = SoundLines();
    // Drops the lines that earlier calls returned. With 3 seen and 5 recorded, the last 2 remain,
    // and adding the remaining size brings the counter to 5.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(soundLinesSeen_));
    soundLinesSeen_ += lines.size();
    return lines;
}

namespace {

// Calls a test's function late in each frame, after the ordinary updates, so it sees the state
// those have produced.
class FrameWatch final : public engine::Component {
public:
    std::function<void()> watch;
    void OnLateUpdate() override {
        if (watch) watch();
    }
};

}  // namespace

void GameFixture::EveryFrame(std::function<void()> watch) {
    // Each call adds a separate node, so several watches can run side by side. The node belongs to
    // the current scene, and its watch ends when that scene is replaced.
    engine.GetScene().CreateNode("Frame watch").AddComponent<FrameWatch>().watch = std::move(watch);
}

std::vector<std::string> GameFixture::AnalyticsLines() {
    std::vector<std::string> lines;
    for (const engine::RecordingAnalytics::Event& event : Analytics().Events()) {
        // Custom events are told apart by their name and the others by their kind. Each parameter
        // follows as " key=value" in the order it is stored.
        std::string line = event.kind == engine::AnalyticsKind::Custom
                               ? event.name
                               : std::string(engine::ToString(event.kind));
        for (const auto& [key, value] : event.params)
            line += " " + key + "=" + std::to_string(value);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace game::test
