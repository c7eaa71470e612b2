#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

namespace game {

class Electrolyzing;

// The bath's trigger volume: a component on the node of a trigger collider that tells
// the electrolysis stage when the find comes in and goes out. Only colliders whose node
// is tagged "Object" (the finds) count, and only while the stage works a find; contacts
// while it is idle (before its activation, after its hand-over) are ignored. Called
// after the physics step in which the overlap starts or ends.
class ElectrolyseCollision final : public engine::Component {
public:
    static constexpr const char* kFindTag = "Object";

    engine::Ref<Electrolyzing> electrolyzing;  // the stage it reports to

    void OnTriggerEnter(engine::Collider& other) override;  // StartElectrolyze
    void OnTriggerExit(engine::Collider& other) override;   // StopElectrolyze
};

}  // namespace game
