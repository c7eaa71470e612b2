/*
 * Switches off shadows and drawing for meshes that lie wholly at or below the sea level, and draws
 * a shell's many lumps as one merged mesh while its find stays put. The Watch functions and
 * StandInFor only register renderers; Refresh applies the changes and must run again after the sea
 * level or the objects move.
 */
#include "content/art/Waterline.h"

#include <limits>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace content::art {

float WorldTop(const engine::MeshRenderer& renderer, float fallback) {
    const engine::MeshPtr& mesh = renderer.GetMesh();
    if (!mesh) return fallback;
    // This is the top of a box around the transformed bounds, so a tilted mesh may count as higher
    // than it really is.
    return mesh->bounds.Transformed(renderer.GetTransform().LocalToWorldMatrix()).max.y;
}

namespace {

// A node counts as within itself.
bool Within(const engine::Node& node, const engine::Node& ancestor) {
    for (const engine::Node* n = &node; n != nullptr; n = n->ParentNode()) {
        if (n == &ancestor) return true;
    }
    return false;
}

}  // namespace

void Waterline::WatchCasters(const engine::Node& node) {
    for (engine::MeshRenderer* renderer :
         node.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Renderers not casting at this moment are left out, so Refresh never gives them a shadow.
        if (renderer->CastsShadows()) casters.emplace_back(*renderer);
    }
}

void Waterline::WatchEnclosed(const engine::Node& node, const engine::Node& shell) {
    for (engine::MeshRenderer* renderer :
         node.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!Within(renderer->GetNode(), shell)) enclosed.emplace_back(*renderer);
    }
}

void Waterline::StandInFor(engine::Node& find, const engine::Node& shell, std::string name) {
    std::vector<engine::MeshInstance> parts;
    StandIn standIn;
    const engine::Mat4 toFind = find.GetTransform().WorldToLocalMatrix();
    engine::MaterialPtr material;
    for (engine::MeshRenderer* lump : shell.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::MeshPtr& mesh = lump->GetMesh();
        const std::vector<engine::MaterialPtr>& materials = lump->SharedMaterials();
        // All or nothing: one lump that can't be merged under a single shared material ends the
        // attempt before anything in the scene has changed.
        if (!mesh || mesh->PartCount() != 1 || materials.size() != 1 || !materials.front()) return;
        if (material && materials.front() != material) return;
        material = materials.front();
        // Goes from lump to world to find space, so the merged mesh fits under the find.
        parts.push_back({mesh, toFind * lump->GetTransform().LocalToWorldMatrix()});
        standIn.lumps.emplace_back(*lump);
    }
    if (parts.empty()) return;
    engine::Node& node = GetScene().CreateNode(std::move(name), &find.GetTransform());
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(engine::MeshBuilder::Merge(parts, false, node.Name()));
    renderer.SetSharedMaterial(material);
    casters.emplace_back(renderer);
    standIn.find = find;
    standIn.pose = find.GetTransform().LocalToWorldMatrix();
    standIn.node = node;
    // The lumps stay enabled until the next Refresh hides them.
    standIns.push_back(std::move(standIn));
}

void Waterline::Refresh() {
    const auto gone = [](const engine::Ref<engine::MeshRenderer>& r) { return !r; };
    // Dead references must go first, as the loops below dereference without checking.
    std::erase_if(casters, gone);
    std::erase_if(enclosed, gone);
    constexpr float kNoMesh = std::numeric_limits<float>::max();  // counts as above
    for (const engine::Ref<engine::MeshRenderer>& ref : casters) {
        // A top exactly at sea level counts as submerged.
        ref->SetCastsShadows(WorldTop(*ref, kNoMesh) > seaLevel);
    }
    for (const engine::Ref<engine::MeshRenderer>& ref : enclosed) {
        ref->SetEnabled(WorldTop(*ref, kNoMesh) > seaLevel);
    }
    for (StandIn& standIn : standIns) {
        const engine::Node* find = standIn.find.Get();
        bool still = find != nullptr && !find->DestroyRequested() &&
                     find->GetTransform().LocalToWorldMatrix() == standIn.pose;
        for (const engine::Ref<engine::MeshRenderer>& lump : standIn.lumps) {
            if (!lump || lump->GetNode().DestroyRequested()) still = false;
        }
        // A second pass, because one missing lump brings back all the others.
        for (const engine::Ref<engine::MeshRenderer>& lump : standIn.lumps) {
            if (lump) lump->SetEnabled(!still);
        }
        // This is final: the entry is dropped below, and a find that comes to rest again needs a
        // new StandInFor call.
        if (!still && standIn.node) standIn.node->Destroy();
    }
    std::erase_if(standIns, [](const StandIn& s) { return !s.node || s.node->DestroyRequested(); });
}

}  // namespace content::art
