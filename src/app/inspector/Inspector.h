#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/inspector/ComponentFields.h"
#include "app/inspector/FrameHistory.h"
#include "app/inspector/GameWatch.h"
#include "app/inspector/InspectorHook.h"
#include "app/inspector/TimeControl.h"
#include "app/inspector/Wireframes.h"
#include "engine/physics/PhysicsDebug.h"
#include "engine/scene/Ref.h"

struct ImGuiContext;

namespace engine {
class Component;
class Node;
class Transform;
}  // namespace engine

namespace app::inspector {

// The live inspector, drawn with Dear ImGui over the game's frame: the scene tree and a
// selected node's transform and component fields, the game's state, the physics overlay,
// the clock and frame times, and the tuning file. ImGui is set up the first time the
// inspector opens (or at start with --inspector) and never before, so a run that never
// opens it runs exactly as without it. Every edit of a field goes through
// TuningOverrides::Edit, which writes through the component's table and keeps the value
// for the tuning file.
class Inspector final : public InspectorHook {
public:
    Inspector(TuningSession& tuning, bool openAtStart);
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;
    ~Inspector() override;

    bool HandleEvent(const SDL_Event& event) override;
    bool StepGame(engine::Engine& engine, float frameSeconds) override;
    bool Showing() const override { return open_; }
    void Draw(engine::Engine& engine, int drawableWidth, int drawableHeight,
              double renderSeconds) override;

private:
    void Initialise();
    void SetOpen(bool open);
    void Follow(engine::Engine& engine);  // phase timing and cast recording as open_ says

    // Panels (InspectorPanels.cpp).
    void DrawWindow(engine::Engine& engine);
    void DrawScene(engine::Engine& engine);
    void DrawNodeRow(engine::Node& node);
    void DrawDetails(engine::Node& node);
    void DrawTransform(engine::Transform& transform);
    void DrawComponent(engine::Component& component);
    void DrawField(engine::Component& component, const Field& field);
    void DrawValue(engine::Component& component, const Field& field, std::size_t index,
                   const char* label);
    void DrawGame(engine::Engine& engine);
    void DrawPhysics(engine::Engine& engine);
    void DrawTime(engine::Engine& engine);
    void DrawFrameGraph();
    void DrawTuning();
    void DrawOverlay(engine::Engine& engine, int drawableWidth, int drawableHeight);
    void DrawPausedBadge();
    void Edit(engine::Component& component, const Field& field, std::size_t index,
              const FieldValue& value);

    TuningSession& tuning_;
    ImGuiContext* context_ = nullptr;
    bool open_ = false;
    bool followed_ = false;     // the engine's timing and recording match open_
    bool gamePress_ = false;    // a press the game saw begin and has not seen end
    bool stepped_ = false;      // the engine stepped since the last Draw
    bool asked_ = false;        // StepGame ran since the last Draw
    bool heldByApp_ = false;    // the app's pause overlay held the game this frame
    double drawSeconds_ = 0.0;  // the inspector's own drawing, last frame

    TimeControl time_;
    FrameHistory history_;
    GameWatch watch_;
    Wireframes wires_;
    engine::Ref<engine::Node> selected_;
    bool showColliders_ = true;
    bool showCasts_ = true;
    std::vector<engine::ColliderPair> pairs_;
    std::string status_;  // the last edit's or write's message
};

}  // namespace app::inspector
