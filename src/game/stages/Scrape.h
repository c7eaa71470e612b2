#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// One crust piece of a find. Its node carries one enabled collider that the spatula's
// trigger can meet, and no physics body until the piece is flung off.
class Scrape final : public engine::Component {
public:
    // Flings the piece off: its collider is disabled (the spatula meets it once), its
    // node leaves the find for the scene root keeping its world pose (nothing of the
    // crust is carried into the next stage), a dynamic body is added with a force in
    // world axes of x in [-200, 200], y in [200, 400], z in [-60, -30] newtons (drawn in
    // that order, a continuous force over the next physics step), and "DestroyRoutine"
    // destroys the node 2 s of game time later. A piece is flung once: calling this again
    // does nothing.
    void Throw();
    bool Thrown() const { return thrown_; }

    static constexpr float kDestroySeconds = 2.0f;

private:
    engine::Routine DestroyRoutine();

    bool thrown_ = false;
};

}  // namespace game
