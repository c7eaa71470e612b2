#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class MudPieces;

// The mud shell of a find (the find's `mud`): a node whose descendants are the pieces,
// each with a MudPieces component. The chiselling stage opens the pieces' colliders,
// breaks off the piece each strike meets and, once enough are gone, all the rest.
//
// The list is filled when the component is created, that is once the scene is built (or
// when the shell is first shown, for a shell hidden until then), from the pieces on the
// shell's node and its descendants in hierarchy order, leaving out pieces whose nodes
// are hidden at that moment: those are never opened, counted or broken off. The
// chiselling stage removes each piece from the list as it breaks off, so the list only
// holds pieces still attached.
class Mud final : public engine::Component {
public:
    std::vector<engine::Ref<MudPieces>> mudPieces;  // the pieces still attached

    // Enables every listed piece's mesh collider, in list order.
    void OpenColliders();

    void OnCreate() override;
};

}  // namespace game
