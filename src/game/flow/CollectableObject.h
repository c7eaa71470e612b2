#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/stages/Mud.h"
#include "game/stages/OuterScrapes.h"

namespace engine {
class BoxCollider;
class MeshCollider;
class Transform;
}  // namespace engine

namespace game {

// A find: an object lying in the sea that the player catches and then restores, one
// stage after another. It carries the list of stages still to run for it; entry 0 is
// the stage running now, and the manager removes entries from the front only.
//
// On creation (before the first frame) the find takes its colliders from its own node
// and sets its look from list positions 1, 2 and 3: a disabled entry 1 hides the mud,
// a disabled entry 2 makes the second material of the node's mesh renderer (its own
// copy) transparent black, a disabled entry 3 does the same to the first. A list that
// is too short to hold a position leaves that part of the look alone; a renderer
// without the material the rule needs is reported in the log and left as it is.
class CollectableObject final : public engine::Component {
public:
    // One stage of the find's road.
    struct StageData {
        std::string stageName;     // a label for the people who build the scene
        bool stageEnabled = true;  // disabled entries are skipped by the manager
        // Holder that carries the find while the stage presents it; its pose relative to
        // the find decides how the find is shown.
        engine::Ref<engine::Transform> stageParentTransform;
        int stageIndex = 0;  // index into the manager's progresses
    };

    std::vector<StageData> stages;
    engine::Ref<engine::MeshCollider> meshCollider;  // from this node, on creation
    engine::Ref<engine::BoxCollider> boxCollider;    // from this node; the magnet's trigger
    engine::Ref<Mud> mud;
    engine::Ref<OuterScrapes> outerScrapes;
    int value = 0;                              // worth in money
    std::vector<std::string> customerMessages;  // what customers say about this find

    // The holder of the entry at the manager's startStageIndex (with the default 0, the
    // holder of the running stage). None when the list has no such entry or the entry
    // names no holder. Without a manager in the scene, position 0 is used.
    engine::Ref<engine::Transform> CurrentParent() const;

    void OnCreate() override;
};

}  // namespace game
