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

// Runs every tween of the engine, once per frame after the update hooks. A tween's
// time counts game time from the moment it was made: one made during the update hooks
// takes its start value in the same frame's tween pass, at progress 0. Tweens run in
// creation order, so of two tweens on one property the later one writes last.
class TweenEngine {
public:
    TweenEngine() = default;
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
    void Advance(float deltaTime, std::uint64_t frame);

    // TweenHandle's view.
    bool IsActive(std::uint32_t index, std::uint32_t generation) const;
    void SetEase(std::uint32_t index, std::uint32_t generation, Ease ease);
    void SetDelay(std::uint32_t index, std::uint32_t generation, float seconds);
    void SetLoops(std::uint32_t index, std::uint32_t generation, int loops, LoopType type);
    void SetOnUpdate(std::uint32_t index, std::uint32_t generation, std::function<void()> f);
    void SetOnComplete(std::uint32_t index, std::uint32_t generation, std::function<void()> f);
    void Kill(std::uint32_t index, std::uint32_t generation, bool complete);

    void SetCurrentFrame(std::uint64_t frame) { frame_ = frame; }

private:
    struct Tween {
        Ref<Object> target;
        const Object* targetAddress = nullptr;  // for Kill(target) matching only
        std::unique_ptr<TweenProperty> property;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        float duration = 0.0f;
        float delay = 0.0f;
        double elapsed = 0.0;  // game time since made
        std::uint64_t madeInFrame = 0;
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
    // Writes the value for `elapsed`; returns true when the last loop has ended.
    bool Update(Tween& tween);
    float ProgressAt(const Tween& tween, double running, bool& finished) const;
    void Finish(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);

    std::deque<Tween> tweens_;  // a deque: callbacks may add tweens while one runs
    std::vector<std::uint32_t> order_;  // live tweens in creation order
    std::vector<std::uint32_t> free_;
    std::size_t active_ = 0;
    std::uint64_t frame_ = 0;
    bool advancing_ = false;
};

}  // namespace engine
