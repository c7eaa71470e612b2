#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Engine;

// The loaded scene: owns every node (and through them every component) and runs the
// component hooks for the engine's frame loop. Lists being iterated are never
// disturbed: components added during a pass wait for the next pass, and destruction
// is carried out at the end of the frame.
class Scene {
public:
    explicit Scene(Engine& engine);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Engine& GetEngine() const { return *engine_; }

    // A new active node at the origin, under `parent` (a root when nullptr).
    Node& CreateNode(std::string name, Transform* parent = nullptr);

    // Every active and enabled component of type T, in creation order.
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (c == nullptr) continue;
            if (!includeInactive && !c->IsActiveAndEnabled()) continue;
            if (auto* typed = dynamic_cast<T*>(c)) out.push_back(typed);
        }
        return out;
    }
    // The first active and enabled component of type T in creation order, or nullptr.
    template <class T>
    T* FindFirst() const {
        for (Component* c : components_) {
            if (c == nullptr || !c->IsActiveAndEnabled()) continue;
            if (auto* typed = dynamic_cast<T*>(c)) return typed;
        }
        return nullptr;
    }
    // Calls f(T&) for every active and enabled component of type T, in creation order,
    // without allocating. Components added during the walk are not visited; f must not
    // destroy components at once (destruction is a request carried out at frame end).
    template <class T, class F>
    void ForEach(F&& f, bool includeInactive = false) const {
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c == nullptr) continue;
            if (!includeInactive && !c->IsActiveAndEnabled()) continue;
            if (auto* typed = dynamic_cast<T*>(c)) f(*typed);
        }
    }
    // The first node with this name in creation order (active or not), or nullptr.
    Node* FindNode(std::string_view name) const;

    // Nodes in creation order, including those whose destruction is pending.
    const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }
    std::vector<Transform*> RootTransforms() const;
    std::size_t NodeCount() const { return nodes_.size(); }
    std::size_t ComponentCount() const;

    // While true, creation hooks wait until building ends (see Component).
    bool Building() const { return building_; }

    // Grows by one whenever the shape of the scene changes: a node is created,
    // re-parented or destroyed, or a component is attached. Systems that keep views of
    // the hierarchy (UI draw order, parent links) compare it to rebuild only on change.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    // Grows whenever any node's local position, rotation, scale or parent changes; a
    // value seen twice means no world pose in the scene changed in between.
    std::uint64_t PoseVersion() const { return poseVersion_; }

private:
    friend class Engine;
    friend class Node;
    friend class Component;
    friend class Transform;

    // Builds content with creation hooks held back until `build` returns, then runs
    // them in creation order.
    void Build(const std::function<void(Scene&)>& build);
    void RunFixedUpdate();
    void RunStartAndUpdate();
    void RunLateUpdate();
    // Carries out pending destruction requests; returns whether any node went.
    bool CarryOutDestruction();
    // Destroys every node at once (scene unload and shutdown).
    void Clear();

    void OnComponentAttached(Component& component);
    void OnActivated(Node& node);  // node became active in hierarchy
    void OnDeactivated(Node& node);
    void RunCreate(Component& component);
    void DestroyNodeNow(Node& node);
    void RequestDestroy() { destroyPending_ = true; }
    void NoteStructureChange() { ++structureVersion_; }

    Engine* engine_;
    std::vector<std::unique_ptr<Node>> nodes_;   // creation order
    std::vector<Component*> components_;         // creation order; nullptr where one went
    std::vector<Component*> pendingCreate_;      // waiting for building to end
    std::vector<Component*> pendingStart_;       // created, not yet started
    std::size_t deadComponents_ = 0;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t poseVersion_ = 0;
    bool building_ = false;
    bool destroyPending_ = false;
};

}  // namespace engine
