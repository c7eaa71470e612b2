#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace autoplay {

// How a tool that a drag steers follows the finger on the screen, learnt as it goes, the
// way a player gets the feel of it: a 2 x 2 map from the finger's movement to the tool's
// (both in screen pixels), started as "it moves the way the finger does" and corrected
// after every movement by what the tool did (a secant update). A movement the tool did
// not follow (held at the end of its range) teaches nothing.
class Steering {
public:
    // Forgets what was learnt (a new tool, or a new stage).
    void Reset();
    // Forgets the last movement only (the finger was lifted: the next sight of the tool
    // does not answer it).
    void Interrupt() { lastAim_.reset(); }

    // The tool's point on the screen now and where it should go: the finger movement
    // (pixels) that brings it there, at most `maxMove` long. Learns from how the tool
    // answered the movement returned last time (which the caller made, as `made`).
    engine::Vec2 Next(engine::Vec2 aim, engine::Vec2 target, float maxMove);
    // The movement the finger actually made of the last one asked for (cut at the screen's
    // edge); what the next sight of the tool is compared with.
    void Made(engine::Vec2 made) { lastMove_ = made; }

    const glm::mat2& Map() const { return map_; }

private:
    void Learn(engine::Vec2 answered);

    glm::mat2 map_{1.0f};
    std::optional<engine::Vec2> lastAim_;
    engine::Vec2 lastMove_{0.0f};
};

}  // namespace autoplay
