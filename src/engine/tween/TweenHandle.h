#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenEngine;

enum class LoopType {
    Restart,      // every loop plays from the start value again
    Yoyo,         // odd loops play backwards (back and forth)
    Incremental,  // every loop goes on from where the last ended
};

// Names one tween. Setters chain and do nothing once the tween has ended; they are
// meant to be called right after the tween is made, before its first update.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenEngine* engine, std::uint32_t index, std::uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    // Running or waiting for its delay; false once completed or killed.
    bool IsActive() const;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    // loops: total plays, -1 for endless.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Called after every update that changed the value, the last one included.
    TweenHandle& OnUpdate(std::function<void()> callback);
    // Called once, when the last loop ends; never for a killed tween.
    TweenHandle& OnComplete(std::function<void()> callback);
    // Ends the tween where it is; with complete, jumps to the end and completes it.
    void Kill(bool complete = false);

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

private:
    TweenEngine* engine_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
