/*
 * Switches shadow casting by height: Watch fills the list, then Refresh, run every late update,
 * compares each renderer's WorldTop with seaLevel.
 */
#include "content/art/WaterlineShadows.h"

#include <cmath>
#include <limits>

#include "engine/graphics/Mesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"

namespace content::art {

float WorldTop(const engine::MeshRenderer& renderer, float fallback) {
    const engine::MeshPtr& mesh = renderer.GetMesh();
    if (!mesh) return fallback;
    const engine::Mat4 model = renderer.GetTransform().LocalToWorldMatrix();
    const engine::Vec3 centre = mesh->bounds.Center();
    const engine::Vec3 half = 0.5f * mesh->bounds.Size();
    // The top of the box's image: its centre's height plus each half-axis's reach up.
    const float top =
        model[0][1] * centre.x + model[1][1] * centre.y + model[2][1] * centre.z + model[3][1];
    // model[i][1] is local axis i's climb in world y. Absolute values keep a downward axis from
    // lowering the top: half-height 2 turned upside down gives |-1| * 2 = 2, not -2.
    const float reach = std::abs(model[0][1]) * half.x + std::abs(model[1][1]) * half.y +
                        std::abs(model[2][1]) * half.z;
    return top + reach;
}

void WaterlineShadows::Watch(const engine::Node& node) {
    for (engine::MeshRenderer* renderer :
         node.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // Reads the flag as it stands now, so a renderer Refresh has already switched off is
        // passed over.
        if (renderer->CastsShadows()) renderers.emplace_back(*renderer);
    }
}

void WaterlineShadows::Refresh() {
    // Must come first: the loop below dereferences every ref unchecked.
    std::erase_if(renderers, [](const engine::Ref<engine::MeshRenderer>& r) { return !r; });
    for (const engine::Ref<engine::MeshRenderer>& ref : renderers) {
        engine::MeshRenderer& renderer = *ref;
        // A renderer without a mesh gets the largest float and so casts; a top exactly at seaLevel
        // does not.
        renderer.SetCastsShadows(WorldTop(renderer, std::numeric_limits<float>::max()) > seaLevel);
    }
}

}  // namespace content::art
