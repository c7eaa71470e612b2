#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/input/PointerInput.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

class Button;
class Engine;
class Image;
class Node;

// Routes the platform's pointer reports to the user interface, in the pointer phase of
// every frame (phase 3), and keeps the interface's draw order (UiRegistry).
//
// A report arrives through Engine::QueuePointer in screen pixels (origin lower-left,
// y up). One press is followed at a time: while a pointer is held, reports of other
// pointers, and ups of other buttons, are ignored.
//   Down  hit test: the topmost image under the pointer that catches events (an Image
//         with raycastTarget, enabled, on an active node, the position inside its
//         rectangle; topmost = drawn last). Its node, or the nearest ancestor with an
//         enabled PointerHandler, receives the press; that node's enabled handlers get
//         OnPointerDown. The nearest enabled Button on the image's node or above is
//         noted. Nothing under the pointer: the press is ignored to its end.
//   Move  once the pointer is dragThreshold pixels or more from where it went down,
//         that move and every later one (a report at the same place is no move) is a
//         drag: OnDrag to the press's receiver wherever the pointer is now, with the
//         movement since the previous drag (the first: since the press).
//   Up    a report at a new place counts as a move there first; then OnPointerUp to
//         the receiver. If the topmost image under the pointer now leads to the same
//         Button as at the press, the button is clicked (if interactable).
// A press ends without further events or a click when its image is disabled, hidden or
// destroyed. A second Down of the held pointer ends the held press with an up at its
// last position (no click) and starts a new one. Click counts and times use unscaled
// time, so a paused game still counts double taps.
//
// Handlers run inside the routing and may change the interface: hit tests after a
// change see it. Routing allocates nothing per report.
class EventSystem final : public EngineSystem {
public:
    // The engine's event system, added on first use.
    static EventSystem& Of(Engine& engine);
    // The engine's event system, or nullptr if none has been added.
    static EventSystem* Find(const Engine& engine);

    explicit EventSystem(Engine& engine) : engine_(&engine) {}

    // Pixels the held pointer must move from its press position before drags begin;
    // 0 or more (negative and NaN read as 0).
    float DragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels);
    // Longest unscaled time in seconds between two presses on one image that counts
    // them as a double (or further) click.
    float MultiClickInterval() const { return multiClickInterval_; }
    void SetMultiClickInterval(float seconds);

    // The topmost image that catches events at a screen position, or nullptr.
    Image* Raycast(Vec2 screenPosition);
    // Whether a press is being followed, and its record so far.
    bool Pressing() const { return press_.active; }
    const PointerEventData& CurrentPress() const { return data_; }

    UiRegistry& Ui() { return ui_; }
    // Shorthand for Ui().DrawList(scene).
    std::span<const UiDrawItem> DrawList();

    void OnPointerEvents(Engine& engine, std::span<const PointerInput> events) override;
    void OnSceneUnloaded(Engine& engine) override;

private:
    struct Press {
        bool active = false;
        bool ignored = false;  // went down on nothing: followed only to swallow its up
        int pointerId = 0;
        int button = 0;
        Ref<Image> image;
        Ref<Node> receiver;
        Ref<Button> pressedButton;
        Vec2 lastPosition{0.0f};
        Vec2 lastDragPosition{0.0f};
    };
    enum class Call { Down, Drag, Up };

    void Down(const PointerInput& input);
    void Move(Vec2 position);
    void Up(const PointerInput& input);
    void EndPress();
    bool PressStillLive() const;
    void Send(Call call);

    Engine* engine_;
    UiRegistry ui_;
    Press press_;
    PointerEventData data_;
    Ref<Image> lastClickImage_;
    double lastPressTime_ = -1.0e9;
    int clickCount_ = 0;
    float dragThreshold_ = 10.0f;
    float multiClickInterval_ = 0.3f;
};

}  // namespace engine
