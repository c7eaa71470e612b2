#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class Transform;
}  // namespace engine

namespace game {

class CollectableObject;
class Manager;

// What a stage controller is, as far as the manager's fixed positions in `progresses`
// care: 0 must be the throwing stage, 1 the scraping stage and 4 the trading stage.
enum class StageRole { Other, Throwing, Scraping, Trading };

// "the throwing stage", "the scraping stage", "the trading stage", "another stage".
const char* ToString(StageRole role);

// Base of every stage controller. The manager activates one controller at a time with
// the find it is to work (none for the throwing stage); the controller hides and shows
// `sceneParent` around its work, presents the find at `objectParent`, subscribes to the
// input panel only once the flash overlay has faded out, and at its end fades the
// overlay in and hands the find back with Manager::NextScene. One controller serves
// every find in turn.
class Progress : public engine::Component {
public:
    engine::Ref<CollectableObject> currentObject;  // the find being worked, set by Activate
    engine::Ref<engine::Node> sceneParent;         // everything the stage shows
    engine::Ref<engine::Transform> objectParent;   // where the stage presents the find

    // Called by the manager only: at the start of play, from NextScene during the
    // ending controller's end sequence, and with none by the restart sequence. The base
    // does nothing.
    virtual void Activate(engine::Ref<CollectableObject> collectableObject);

    // Which fixed position of `progresses` this controller may fill; Other by default.
    virtual StageRole Role() const { return StageRole::Other; }

    // Adds one line per fault of the scene that this controller would trip over (a
    // reference it needs that is not set, an index it uses that is out of range),
    // naming the controller and the field. Runs before play starts (CheckScene); the
    // base finds nothing.
    virtual void CheckScene(const Manager& manager, std::vector<std::string>& faults) const;

    // Where this controller leaves `find` when it hands it on, as far as the scene tells
    // before play: the node the find (with its stage holder) then sits under, none for
    // the scene root, and the world position of that spot. A stage that works the find
    // where the stage before left it (scraping) relies on this, and the scene check uses
    // it to tell whether the find will be in view and within reach there. By default
    // `objectParent` as it stands now, where a presenting stage puts the find; nothing
    // without one. A stage that moves objectParent while it works, or that leaves the
    // find somewhere else, says where.
    struct HandOver {
        engine::Ref<engine::Transform> parent;
        engine::Vec3 position{0.0f};
    };
    virtual std::optional<HandOver> HandOverSpot(const CollectableObject& find) const;

protected:
    // Brings `find` to objectParent in the pose its current stage holder defines: the
    // holder (CurrentParent) is taken to the scene root, the find's node goes under it,
    // the holder goes under objectParent, and the holder's local position and angles
    // become zero; each move keeps world poses. Without a holder the find itself goes
    // under objectParent at zero. Does nothing while objectParent is not set.
    void PresentFind(CollectableObject& find) const;

    // Whether the find's stage list names this controller in an enabled entry: the
    // finds this controller will work, for its scene checks.
    bool Works(const Manager& manager, const CollectableObject& find) const;
};

}  // namespace game
