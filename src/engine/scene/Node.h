#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class Engine;
class Scene;

// A scene node: a name, a tag, a physics layer (0-31), an active flag, a transform and
// its components. The scene owns nodes; a node owns its transform and components.
// Create nodes with Scene::CreateNode and destroy them with Destroy(), a request
// carried out at the end of the frame that takes the children along.
class Node final : public Object {
public:
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0 to 31

    // The node's own flag; "show" sets it, "hide" clears it.
    bool ActiveSelf() const { return activeSelf_; }
    // Active and every ancestor active: only then do its components get hooks.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return *transform_; }
    const Transform& GetTransform() const { return *transform_; }
    Scene& GetScene() const { return *scene_; }
    Engine& GetEngine() const;

    // Adds a component; outside scene building its creation hook runs before this returns.
    // The per-frame hooks T overrides are found here (HookMaskOf), so only those are called.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned), HookMaskOf<T>());
        return component;
    }

    // The first component of type T on this node, or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        }
    }
    // The first T on this node or its descendants, in hierarchy order (depth first,
    // children in order). Without includeInactive, inactive nodes and their subtrees
    // are skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (const Transform* child : transform_->Children()) {
            if (T* found = child->GetNode().template GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // Every T on this node and its descendants, in hierarchy order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (const Transform* child : transform_->Children()) {
            child->GetNode().template GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    // The first T on this node or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->ParentNode()) {
            if (T* found = n->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    Node* ParentNode() const;

    // Requests destruction at the end of the current frame, with every descendant.
    // Handles read as none from then on (once it is carried out).
    void Destroy();
    bool DestroyRequested() const { return destroyRequested_; }

private:
    friend class Scene;
    friend class Transform;

    Node(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, std::uint8_t hooks);
    void RefreshActiveInHierarchy();
    // Sets the active-in-hierarchy flags of this node and its subtree, adding every node
    // whose flag changed to `changed` in hierarchy order; runs no hook.
    void MarkActiveInHierarchy(std::vector<Node*>& changed);

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroyed_ = false;  // its destruction has been carried out; erased next
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
