/*
 * Fills a mud shell's list of pieces from its node when the component is created, and walks that
 * list to switch on the colliders of pieces that still exist.
 */
#include "game/stages/Mud.h"

#include "engine/physics/MeshCollider.h"
#include "engine/scene/Node.h"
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
    // Entries already in the list would otherwise appear twice.
    mudPieces.clear();
    for (MudPieces* piece : GetNode().GetComponentsInChildren<MudPieces>(false)) {
        mudPieces.emplace_back(piece);
    }
}

}  // namespace game
