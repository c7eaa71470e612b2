#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Engine;

// What a tween animates: reads its start value when the tween begins running and
// writes the value for a progress. Progress is the eased time, 0 at the start value and
// 1 at the end value; back curves go outside [0, 1] and incremental loops add one per
// finished loop. Both return false when the target has gone, which ends the tween
// quietly.
class TweenProperty {
public:
    virtual ~TweenProperty() = default;
    virtual bool Begin() = 0;
    virtual bool Apply(float progress) = 0;
};

// Runs every tween of the engine, once per frame after the update hooks. A tween's clock
// starts at its first tween pass, whenever it was made: that first update is at progress
// 0 (or still in its delay), and from then on it counts the game time of each frame. One
// made during the update hooks has its first update in the same frame's pass; one made
// later in a frame, or between frames (in a creation hook of a scene load, say), in the
// next frame's. Tweens run in creation order, so of two tweens on one property the later
// one writes last.
//
// Game code that a tween runs (its property's reads and writes, update and completion
// callbacks) may throw: that is a fault of the game, logged with the tween's target and
// counted by the engine; the tween ends there, and the other tweens go on.
class TweenEngine {
public:
    explicit TweenEngine(Engine& engine) : engine_(&engine) {}
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // A tween of `property` on `target` (its owner for Kill and for lifetime: when the
    // target is destroyed the tween ends quietly) over `duration` seconds.
    TweenHandle Add(Ref<Object> target, std::unique_ptr<TweenProperty> property, float duration);

    // Kills every tween whose target is `target`, without completing them.
    int Kill(const Object& target, bool complete = false);
    void KillAll();
    bool IsTweening(const Object& target) const;
    std::size_t ActiveCount() const { return active_; }

    // Frame loop entry point (Engine::Step): advances every tween by the frame's game time.
    void Advance(float deltaTime);

    // TweenHandle's view.
    bool IsActive(std::uint32_t index, std::uint32_t generation) const;
    void SetEase(std::uint32_t index, std::uint32_t generation, Ease ease);
    void SetDelay(std::uint32_t index, std::uint32_t generation, float seconds);
    void SetLoops(std::uint32_t index, std::uint32_t generation, int loops, LoopType type);
    void SetOnUpdate(std::uint32_t index, std::uint32_t generation, std::function<void()> f);
    void SetOnComplete(std::uint32_t index, std::uint32_t generation, std::function<void()> f);
    void Kill(std::uint32_t index, std::uint32_t generation, bool complete);

private:
    struct Tween {
        Ref<Object> target;
        const Object* targetAddress = nullptr;  // for Kill(target) matching only
        std::unique_ptr<TweenProperty> property;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        float duration = 0.0f;
        float delay = 0.0f;
        double elapsed = 0.0;  // game time since its first update
        bool fresh = true;     // no update yet: the first one counts no time
        Ease ease = Ease::OutQuad;
        int loops = 1;  // -1: endless
        LoopType loopType = LoopType::Restart;
        std::uint32_t generation = 1;
        bool inUse = false;
        bool active = false;
        bool begun = false;
    };

    Tween* Find(std::uint32_t index, std::uint32_t generation);
    const Tween* Find(std::uint32_t index, std::uint32_t generation) const;
    // Writes the value for `elapsed`; returns true when the last loop has ended or the
    // target went. `faulted` is set when game code it ran threw (the tween must end);
    // `target` is the tween's target, alive, for the fault line.
    bool Update(Tween& tween, const Object* target, bool& faulted);
    float ProgressAt(const Tween& tween, double running, bool& finished) const;
    void Finish(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);

    Engine* engine_;
    std::deque<Tween> tweens_;          // a deque: callbacks may add tweens while one runs
    std::vector<std::uint32_t> order_;  // live tweens in creation order
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
