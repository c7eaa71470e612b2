/*
 * Keeps the materials in a single list that holds either the assigned shared assets or this
 * renderer's own copies, with ownMaterials_ telling which.
 */
#include "engine/graphics/MeshRenderer.h"

#include <utility>

namespace engine {

MaterialPtr MeshRenderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    // Clearing the flag makes the next Materials() call copy the new list.
    ownMaterials_ = false;
}

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
    materials_.assign(1, std::move(material));
    ownMaterials_ = false;
}

const std::vector<MaterialPtr>& MeshRenderer::Materials() {
    if (!ownMaterials_) {
        // Copies replace the shared entries in place, so draws collected before this must be
        // collected again.
        for (MaterialPtr& material : materials_) {
            if (material) material = material->Instantiate();
        }
        ownMaterials_ = true;
    }
    return materials_;
}

MaterialPtr MeshRenderer::Material() {
    const std::vector<MaterialPtr>& own = Materials();
    return own.empty() ? nullptr : own.front();
}

void MeshRenderer::CollectDraws(std::vector<MeshDraw>& out) const {
    out.clear();
    ForEachDraw([&out](const MeshDraw& draw) { out.push_back(draw); });
}

}  // namespace engine
