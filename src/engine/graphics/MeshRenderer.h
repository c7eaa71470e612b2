#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

// One thing the renderer draws for a mesh renderer: a part of its mesh with one of
// its materials.
struct MeshDraw {
    std::size_t part = 0;                // index of the mesh's part (Mesh::Part)
    std::size_t materialSlot = 0;        // index into the renderer's material list
    const Material* material = nullptr;  // valid until the renderer's list changes
};

// Draws a shared mesh with an ordered list of materials, material i on part i of the
// mesh. The renderer draws it while the component is enabled and its node is active.
//
// Materials are shared assets: SharedMaterials() reads the list being drawn without
// copying anything. Materials() / Material() hand out the renderer's own instances:
// the first call copies each material of the list once, and from then on the renderer
// draws its copies, so changing them changes this renderer only while every other
// renderer of the shared materials keeps drawing those. Assigning a new list drops the
// copies.
//
// Draw list (ForEachDraw): for each material slot in order, slot i < part count draws
// part i; a slot beyond the last part draws the whole mesh again (every part, in
// order) with that material, as an extra layer such as dirt over the base look. Parts
// without a material are not drawn; empty slots (null) and a missing mesh draw nothing.
class MeshRenderer final : public Component {
public:
    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }

    // The list being drawn: the assigned assets, or this renderer's copies once made.
    const std::vector<MaterialPtr>& SharedMaterials() const { return materials_; }
    // The first entry of SharedMaterials(), or none.
    MaterialPtr SharedMaterial() const;
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    void SetSharedMaterial(MaterialPtr material);  // a list of one

    // This renderer's own instances, made on the first call (copies of the assigned
    // assets, null slots staying null).
    const std::vector<MaterialPtr>& Materials();
    // The first own instance, or none when the list is empty.
    MaterialPtr Material();
    bool HasOwnMaterials() const { return ownMaterials_; }

    // Whether the opaque parts of this mesh cast shadows from the sun (on by default;
    // off for things such as clouds that float above the scene). See-through materials
    // never cast.
    bool CastsShadows() const { return castsShadows_; }
    void SetCastsShadows(bool on) { castsShadows_ = on; }

    // Calls f(const MeshDraw&) for every draw, in order, without allocating.
    template <class F>
    void ForEachDraw(F&& f) const {
        if (!mesh_) return;
        const std::size_t parts = mesh_->PartCount();
        for (std::size_t slot = 0; slot < materials_.size(); ++slot) {
            const engine::Material* material = materials_[slot].get();
            if (material == nullptr) continue;
            if (slot < parts) {
                f(MeshDraw{slot, slot, material});
                continue;
            }
            for (std::size_t part = 0; part < parts; ++part) f(MeshDraw{part, slot, material});
        }
    }
    // Appends every draw to `out` (cleared first; its capacity is reused).
    void CollectDraws(std::vector<MeshDraw>& out) const;

private:
    MeshPtr mesh_;
    std::vector<MaterialPtr> materials_;
    bool ownMaterials_ = false;
    bool castsShadows_ = true;
};

}  // namespace engine
