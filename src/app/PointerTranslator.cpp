/*
 * Turns SDL's mouse and touch events into pointer reports in the engine's pixels, with y flipped
 * to run upward. Translate remembers whether the mouse button is down and which fingers are, with
 * their last positions, so that an up is reported only after its down. ReleaseAll ends the
 * remembered pointers from the same record. The metrics come in with each call, so nothing has to
 * be updated here when the window changes size.
 */
#include "app/PointerTranslator.h"

#include <algorithm>

namespace app {
namespace {

constexpr int kMousePointerId = -1;
// Room set aside up front for this many fingers; with more, the vector just grows.
constexpr std::size_t kFingersReserved = 10;

// Drawable pixels per window unit on each axis: 1600 over 800 gives 2. A window side of zero or
// less gives 1, which avoids a division by zero.
engine::Vec2 Scale(const WindowMetrics& metrics) {
    const float sx = metrics.windowWidth > 0 ? static_cast<float>(metrics.drawableWidth) /
                                                   static_cast<float>(metrics.windowWidth)
                                             : 1.0f;
    const float sy = metrics.windowHeight > 0 ? static_cast<float>(metrics.drawableHeight) /
                                                    static_cast<float>(metrics.windowHeight)
                                              : 1.0f;
    return {sx, sy};
}

// SDL finger ids are 64-bit and, on some devices, large or negative; the engine's pointer
// id is an int and -1 is the mouse.
int FingerPointerId(SDL_FingerID id) {
    // Keeps the low 31 bits, so the result fits an int and cannot be negative: 5 stays 5, and -1
    // becomes 2147483647, clear of the mouse's id.
    return static_cast<int>(static_cast<std::uint64_t>(id) & 0x7fffffffu);
}

engine::PointerInput Report(engine::PointerInput::Kind kind, engine::Vec2 position, int pointerId) {
    engine::PointerInput input;
    input.kind = kind;
    input.position = position;
    input.button = 0;
    input.pointerId = pointerId;
    return input;
}

}  // namespace

engine::Vec2 WindowToScreen(int x, int y, const WindowMetrics& metrics) {
    const engine::Vec2 scale = Scale(metrics);
    // The half moves the point to the pixel's centre. With an 800 x 600 window on a 1600 x 1200
    // drawable, (0, 0) becomes (1, 1199): 0.5 x 2 across, and 1200 less 0.5 x 2 up.
    return {(static_cast<float>(x) + 0.5f) * scale.x,
            static_cast<float>(metrics.drawableHeight) - (static_cast<float>(y) + 0.5f) * scale.y};
}

engine::Vec2 TouchToScreen(float x, float y, const WindowMetrics& metrics) {
    const float width = static_cast<float>(metrics.drawableWidth);
    const float height = static_cast<float>(metrics.drawableHeight);
    // Clamped before the flip: on a drawable 1200 high, y = 0.25 gives 900, and y = 1.2 gives 0,
    // the lower edge.
    return {std::clamp(x, 0.0f, 1.0f) * width, (1.0f - std::clamp(y, 0.0f, 1.0f)) * height};
}

PointerTranslator::PointerTranslator() {
    fingersDown_.reserve(kFingersReserved);
}

// The pointer goes into the vector itself, so it holds only until the next push_back or erase.
PointerTranslator::Finger* PointerTranslator::FindFinger(int pointerId) {
    const auto it = std::find_if(fingersDown_.begin(), fingersDown_.end(),
                                 [pointerId](const Finger& f) { return f.pointerId == pointerId; });
    return it != fingersDown_.end() ? &*it : nullptr;
}

std::optional<engine::PointerInput> PointerTranslator::Translate(const SDL_Event& event,
                                                                 const WindowMetrics& metrics) {
    using Kind = engine::PointerInput::Kind;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& button = event.button;
            // SDL also sends a touch as a made-up mouse event; letting it through would report one
            // touch as two pointers.
            if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
                return std::nullopt;
            }
            const engine::Vec2 position = WindowToScreen(button.x, button.y, metrics);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (mouseDown_) return std::nullopt;  // a second down without an up
                mouseDown_ = true;
                mousePosition_ = position;
                return Report(Kind::Down, position, kMousePointerId);
            }
            if (!mouseDown_) return std::nullopt;
            mouseDown_ = false;
            mousePosition_ = position;
            return Report(Kind::Up, position, kMousePointerId);
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            // The mouse reports moves with its button up too, unlike a finger, and each one
            // refreshes the position ReleaseAll would use.
            mousePosition_ = WindowToScreen(event.motion.x, event.motion.y, metrics);
            return Report(Kind::Move, mousePosition_, kMousePointerId);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& touch = event.tfinger;
            const int pointerId = FingerPointerId(touch.fingerId);
            const engine::Vec2 position = TouchToScreen(touch.x, touch.y, metrics);
            Finger* finger = FindFinger(pointerId);
            if (event.type == SDL_FINGERDOWN) {
                // A repeated down is dropped, which keeps one record for each id.
                if (finger) return std::nullopt;
                fingersDown_.push_back({pointerId, position});
                return Report(Kind::Down, position, pointerId);
            }
            if (!finger) return std::nullopt;
            if (event.type == SDL_FINGERMOTION) {
                finger->position = position;
                return Report(Kind::Move, position, pointerId);
            }
            // The pointer's distance from data() is the finger's index. The erase makes `finger`
            // stale, so the report uses the local position and id.
            fingersDown_.erase(fingersDown_.begin() + (finger - fingersDown_.data()));
            return Report(Kind::Up, position, pointerId);
        }
        default:
            return std::nullopt;
    }
}

// The mouse goes first, then the fingers in the order they went down. Should a real up still
// arrive afterwards, Translate finds no record of its down and drops it.
void PointerTranslator::ReleaseAll(std::vector<engine::PointerInput>& out) {
    using Kind = engine::PointerInput::Kind;
    if (mouseDown_) {
        out.push_back(Report(Kind::Up, mousePosition_, kMousePointerId));
        mouseDown_ = false;
    }
    for (const Finger& finger : fingersDown_) {
        out.push_back(Report(Kind::Up, finger.position, finger.pointerId));
    }
    fingersDown_.clear();
}

}  // namespace app
