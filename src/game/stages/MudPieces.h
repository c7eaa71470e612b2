#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// One piece of a find's mud shell (Mud). Its node carries a mesh collider, which may
// start disabled (the chiselling stage opens it), and a physics body that starts
// kinematic, so the piece stays fixed on the find until it breaks off.
//
// A piece is attached, then open (collider on), then broken (collider off, taken out of
// the find to the scene root, falling under physics), then gone: its node is destroyed
// 1 s of game time after it broke off, whether or not the stage has ended. It never
// returns to an earlier state.
class MudPieces final : public engine::Component {
public:
    // Breaks the piece off: its mesh collider is disabled (later strikes pass it by), its
    // node leaves its parent keeping its world pose, its body turns dynamic and gets a
    // force in world axes of x in [-1000, 1000], y in [0, 1000], z in [0, 100] newtons
    // (drawn in that order from the engine's generator, a continuous force over the next
    // physics step), and "DestroyObjectRoutine" starts. A piece breaks off once: calling
    // this again does nothing. The caller removes the piece from Mud::mudPieces.
    void Explode();
    bool Exploded() const { return exploded_; }

    static constexpr float kDestroySeconds = 1.0f;

private:
    engine::Routine DestroyObjectRoutine();

    bool exploded_ = false;
};

}  // namespace game
