#pragma once

#include <functional>
#include <optional>

#include "HarbourFixture.h"
#include "engine/core/Math.h"

namespace content::test {

// Playing the harbour the way a player does, through pointer events only.

// The stage controllers' positions in the manager's progresses.
inline constexpr int kThrowing = 0;
inline constexpr int kScraping = 1;
inline constexpr int kChiseling = 2;
inline constexpr int kCleaning = 3;
inline constexpr int kTrading = 4;
inline constexpr int kElectrolyzing = 5;

// A throw: the swipe in reference units from a press low on the screen.
struct Swipe {
    engine::Vec2 units{0.0f, 0.0f};
};

// Swipes once in the harbour (the throwing stage aiming) and steps until the magnet has
// touched the sea (or `limitSeconds` have passed). Returns where it touched, the world
// position the splash was put at, or none.
std::optional<engine::Vec3> ThrowAndLand(Harbour& harbour, Swipe swipe, float limitSeconds = 6.0f);

// The swipe that lands the magnet over the world point (x, z) in a fresh harbour, found by
// throwing again and again in harbours made for it (each with the real physics), starting
// from a guess and correcting by where each throw came down. A throw that catches the find
// lying at (x, z) counts as landing there. None when no throw within the stage's limits
// comes within `tolerance` metres or catches that find.
std::optional<Swipe> AimAt(engine::Vec2 target, float tolerance = 0.35f, int attempts = 8);

}  // namespace content::test

namespace content::test {

// A finger on the screen of a harbour: presses, glides (one pointer move per frame) and
// lifts, as a player's does. Positions are screen pixels.
class Finger {
public:
    explicit Finger(Harbour& harbour) : harbour_(harbour) {}

    void Press(engine::Vec2 at);
    // Moves to `to` over `seconds`, one move a frame (stepping the harbour), pressed or not.
    void Glide(engine::Vec2 to, float seconds);
    void Lift();
    // A press and a lift at one spot, one frame apart, then `restSeconds` of nothing.
    void Tap(engine::Vec2 at, float restSeconds);

    engine::Vec2 At() const { return at_; }
    bool Down() const { return down_; }

private:
    Harbour& harbour_;
    engine::Vec2 at_{0.0f};
    bool down_ = false;
};

// Whether `stage` (a position in the manager's progresses) is the one stage running.
bool Only(Harbour& harbour, int stage);

// Rows of a zig-zag over a box of the screen (`corner` its first corner in pixels, `size`
// may be negative), each row glided in `rowSeconds`, pressed all along, until `done()`
// holds; then the finger lifts. Each pass down and up runs its rows a little off the last
// pass's, as a player's would. Returns the game seconds of the work, or none after
// `limitSeconds`.
std::optional<float> SweepUntil(Harbour& harbour, engine::Vec2 corner, engine::Vec2 size, int rows,
                                float rowSeconds, const std::function<bool()>& done,
                                float limitSeconds);

// Steps the harbour a frame at a time until `done()` holds; returns the game seconds it
// took, or none after `limitSeconds`.
template <class F>
std::optional<float> StepUntil(Harbour& harbour, F done, float limitSeconds) {
    const int frames = static_cast<int>(limitSeconds / kFrame);
    for (int i = 0; i <= frames; ++i) {
        if (done()) return static_cast<float>(i) * kFrame;
        harbour.Step();
    }
    return std::nullopt;
}

}  // namespace content::test
