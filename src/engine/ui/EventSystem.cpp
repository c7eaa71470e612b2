/*
 * Turns pointer reports into handler calls and button clicks for one press at a time.
 * OnPointerEvents filters reports by the held pointer and button; Down picks the image, receiver
 * and button by hit test and stores them in press_, Move and Up work from that record, and Send
 * delivers to the receiver's handlers. Handlers are given data_, so it is filled in before each
 * Send. The targets are held as Refs and looked up again when used, because a handler may disable
 * or destroy them midway.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/scene/HookCalls.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool HasHandler(const Node& node) {
    for (const auto& component : node.Components()) {
        if (dynamic_cast<PointerHandler*>(component.get()) != nullptr &&
            component->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// Interactable is not looked at: a non-interactable button ends the walk and then refuses in
// Click, so the click does not pass to a button further up.
Button* NearestButton(const Node& start) {
    for (const Node* node = &start; node != nullptr; node = node->ParentNode()) {
        for (const auto& component : node->Components()) {
            auto* button = dynamic_cast<Button*>(component.get());
            if (button != nullptr && button->IsActiveAndEnabled()) return button;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem& EventSystem::Of(Engine& engine) {
    if (EventSystem* found = engine.FindSystem<EventSystem>()) return *found;
    return engine.AddSystem(std::make_unique<EventSystem>(engine));
}

EventSystem* EventSystem::Find(const Engine& engine) {
    return engine.FindSystem<EventSystem>();
}

void EventSystem::SetDragThreshold(float pixels) {
    dragThreshold_ = (std::isfinite(pixels) && pixels > 0.0f) ? pixels : 0.0f;
}

void EventSystem::SetMultiClickInterval(float seconds) {
    multiClickInterval_ = (std::isfinite(seconds) && seconds > 0.0f) ? seconds : 0.0f;
}

std::span<const UiDrawItem> EventSystem::DrawList() {
    return ui_.DrawList(engine_->GetScene());
}

Image* EventSystem::Raycast(Vec2 screenPosition) {
    // The first match wins, so this relies on the list running from topmost to bottommost.
    for (const UiRegistry::HitItem& item : ui_.HitOrder(engine_->GetScene())) {
        Image* image = item.image.Get();
        if (image == nullptr || !image->RaycastTarget() || !image->IsActiveAndEnabled()) continue;
        const RectTransform* rect = item.rect.Get();
        if (rect != nullptr && rect->ScreenRect().Contains(screenPosition)) return image;
    }
    return nullptr;
}

void EventSystem::OnPointerEvents(Engine& /*engine*/, std::span<const PointerInput> events) {
    for (const PointerInput& input : events) {
        switch (input.kind) {
            case PointerInput::Kind::Down:
                Down(input);
                break;
            case PointerInput::Kind::Move:
                if (press_.active && input.pointerId == press_.pointerId) Move(input.position);
                break;
            case PointerInput::Kind::Up:
                if (press_.active && input.pointerId == press_.pointerId &&
                    input.button == press_.button) {
                    Up(input);
                }
                break;
        }
    }
}

void EventSystem::OnSceneUnloaded(Engine& /*engine*/) {
    press_ = Press{};
    data_ = PointerEventData{};
    lastClickImage_.Reset();
    clickCount_ = 0;
    ui_.Clear();
}

bool EventSystem::PressStillLive() const {
    const Image* image = press_.image.Get();
    return image != nullptr && image->IsActiveAndEnabled();
}

void EventSystem::EndPress() {
    press_ = Press{};
}

void EventSystem::Down(const PointerInput& input) {
    if (press_.active) {
        if (input.pointerId != press_.pointerId) return;
        // The held pointer went down again: its up was lost on the way.
        if (!press_.ignored && PressStillLive()) {
            // Send is called directly instead of going through Up, so there is no hit test and no
            // click.
            data_.position = press_.lastPosition;
            data_.delta = Vec2(0.0f);
            Send(Call::Up);
        }
        EndPress();
    }

    const Vec2 position = input.position;
    // Set before the hit test so that a press on nothing still occupies the single slot, and other
    // pointers stay ignored until its up arrives.
    press_.active = true;
    press_.pointerId = input.pointerId;
    press_.button = input.button;
    press_.lastPosition = position;
    press_.lastDragPosition = position;
    Image* hit = Raycast(position);
    if (hit == nullptr) {
        press_.ignored = true;
        return;
    }
    press_.image = hit;
    // If no node on the way up has a handler, the receiver stays empty and Send does nothing, yet
    // the button noted below can still be clicked.
    for (Node* node = &hit->GetNode(); node != nullptr; node = node->ParentNode()) {
        if (HasHandler(*node)) {
            press_.receiver = node;
            break;
        }
    }
    press_.pressedButton = NearestButton(hit->GetNode());

    const double now = engine_->GetTime().unscaledTime;
    // Each gap is measured from the previous press: with an interval of 0.3, presses at 1.0, 1.25
    // and 1.5 s on one image count 1, 2 and 3. A press on nothing returns above and leaves the
    // count untouched.
    if (lastClickImage_ == hit && now - lastPressTime_ <= multiClickInterval_) {
        ++clickCount_;
    } else {
        clickCount_ = 1;
    }
    lastClickImage_ = hit;
    lastPressTime_ = now;

    data_.position = position;
    data_.delta = Vec2(0.0f);
    data_.pressPosition = position;
    data_.button = input.button;
    data_.pointerId = input.pointerId;
    data_.clickCount = clickCount_;
    data_.clickTime = now;
    data_.dragging = false;
    data_.pressImage = press_.image;
    data_.receiver = press_.receiver;
    Send(Call::Down);
}

void EventSystem::Move(Vec2 position) {
    if (position == press_.lastPosition) return;
    press_.lastPosition = position;
    if (press_.ignored) return;
    if (!PressStillLive()) {
        EndPress();
        return;
    }
    data_.position = position;
    data_.delta = Vec2(0.0f);
    if (!data_.dragging) {
        if (glm::distance(position, data_.pressPosition) < dragThreshold_) return;
        data_.dragging = true;
    }
    // With a threshold of 10, a press at x = 100 moved to 106 sends nothing; 112 then starts the
    // drag with a delta of 12, as lastDragPosition was still 100, and 115 gives 3.
    data_.delta = position - press_.lastDragPosition;
    press_.lastDragPosition = position;
    Send(Call::Drag);
}

void EventSystem::Up(const PointerInput& input) {
    Move(input.position);
    // Checked again because Move may have ended the press, or a drag handler may have disabled the
    // image.
    if (press_.active && !press_.ignored && PressStillLive()) {
        data_.position = input.position;
        data_.delta = Vec2(0.0f);
        Send(Call::Up);
        if (Button* pressed = press_.pressedButton.Get()) {
            const Image* hit = Raycast(input.position);
            // Buttons are compared, not images, so pressing a label and releasing on another image
            // of the same button still clicks.
            if (hit != nullptr && NearestButton(hit->GetNode()) == pressed) pressed->Click();
        }
    }
    EndPress();
}

void EventSystem::Send(Call call) {
    Node* node = press_.receiver.Get();
    if (node == nullptr || !node->ActiveInHierarchy()) return;
    const auto& components = node->Components();
    // Components added by a handler get the next event, not this one.
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components[i].get();
        auto* handler = dynamic_cast<PointerHandler*>(component);
        // Tested just before each call, so a handler that disables a later one on the node keeps
        // it from getting this event.
        if (handler == nullptr || !component->IsActiveAndEnabled()) continue;
        switch (call) {
            case Call::Down:
                CallLiveHook(*component, "OnPointerDown", {},
                             [&] { handler->OnPointerDown(data_); });
                break;
            case Call::Drag:
                CallLiveHook(*component, "OnDrag", {}, [&] { handler->OnDrag(data_); });
                break;
            case Call::Up:
                CallLiveHook(*component, "OnPointerUp", {}, [&] { handler->OnPointerUp(data_); });
                break;
        }
    }
}

}  // namespace engine
