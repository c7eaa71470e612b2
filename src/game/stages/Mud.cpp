#include "game/stages/Mud.h"

#include "engine/physics/MeshCollider.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "game/stages/MudPieces.h"

namespace game {

void Mud::OpenColliders() {
    for (const engine::Ref<MudPieces>& ref : mudPieces) {
        MudPieces* piece = ref.Get();
        if (piece == nullptr) continue;
        if (auto* collider = piece->GetNode().GetComponent<engine::MeshCollider>()) {
            collider->SetEnabled(true);
        }
    }
}

void Mud::OnCreate() {
    mudPieces.clear();
    // Hidden is judged by the nodes' own flags between the piece and the shell: when the
    // shell is being shown, its creation hook runs before the engine has marked its
    // descendants active.
    const engine::Transform& shell = GetTransform();
    for (MudPieces* piece : GetNode().GetComponentsInChildren<MudPieces>(true)) {
        bool shown = true;
        for (const engine::Transform* t = &piece->GetTransform(); t != &shell && shown;
             t = t->Parent()) {
            shown = t->GetNode().ActiveSelf();
        }
        if (shown) mudPieces.emplace_back(piece);
    }
}

}  // namespace game
