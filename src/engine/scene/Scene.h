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
//
// Per-frame hooks are called from one list per hook (fixed update, update, late update)
// holding only the components whose class overrides that hook, in creation order; a
// component is called while it is started and live (created, enabled and on an active
// node). Start hooks run from a queue of components that became live and have not
// started, in creation order, so a pass over nothing pending costs nothing. Every hook
// runs through CallGameCode: one that throws is reported as a fault of its component.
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
            if (c == nullptr || c->removed_) continue;
            if (!includeInactive && !c->IsActiveAndEnabled()) continue;
            if (auto* typed = dynamic_cast<T*>(c)) out.push_back(typed);
        }
        return out;
    }
    // The first active and enabled component of type T in creation order, or nullptr.
    template <class T>
    T* FindFirst() const {
        for (Component* c : components_) {
            if (c == nullptr || c->removed_ || !c->IsActiveAndEnabled()) continue;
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
            if (c == nullptr || c->removed_) continue;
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
    std::size_t ComponentCount() const { return componentCount_; }

    // Runs the start hook of a component that is live (created, enabled, on an active
    // node) and has not started, at once. Systems that call components between the
    // frame's own passes (trigger, pointer and animation-event hooks) call it first, so
    // no hook but the creation hooks ever reaches a component before its start hook.
    void StartIfPending(Component& component);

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
    // them in creation order. A builder that throws is a fault (`name` names the build in
    // the log line): every node it made goes without hooks, with whatever it put below
    // them. A build inside a build leaves its faults to the outer one.
    void Build(const std::function<void(Scene&)>& build, std::string_view name);
    void RunPendingStarts();
    // Calls `call` on every started, live component of `list` present when it begins.
    template <class Call>
    void RunPass(const std::vector<Component*>& list, std::string_view hook, Call call);
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    // Carries out pending destruction requests; returns whether any node went.
    bool CarryOutDestruction();
    // Destroys every node at once (scene unload and shutdown).
    void Clear();

    void OnComponentAttached(Component& component);
    void OnActivated(Node& node);  // node became active in hierarchy
    void OnDeactivated(Node& node);
    void RunCreate(Component& component);
    void StartNow(Component& component);
    // The component becomes live (OnEnable) or stops being so (OnDisable).
    void GoLive(Component& component);
    void GoDormant(Component& component);
    // Runs the destruction hooks of `root` and everything below it (also nodes the hooks
    // make there) and marks them destroyed; the caller drops them from the lists.
    void DestroyNodeNow(Node& root);
    void RunDestroyHooks(Node& node);
    // Takes components whose destruction has been carried out out of every list: erased
    // when `compact` (at the end of the frame), else left as nullptr for the passes that
    // may be walking the lists now.
    void DropRemoved(bool compact);
    // A failed build: the nodes from nodes_[first] on go without hooks.
    void DiscardNodesFrom(std::size_t first);
    void RequestDestroy() { destroyPending_ = true; }
    void NoteStructureChange() { ++structureVersion_; }

    Engine* engine_;
    std::vector<std::unique_ptr<Node>> nodes_;  // creation order
    // Creation order; nullptr where one went during a pass (compacted at frame end).
    std::vector<Component*> components_;
    std::vector<Component*> fixedHooks_;     // components overriding OnFixedUpdate
    std::vector<Component*> updateHooks_;    // ... OnUpdate
    std::vector<Component*> lateHooks_;      // ... OnLateUpdate
    std::vector<Component*> pendingCreate_;  // waiting for building to end
    std::vector<Component*> startQueue_;     // became live, not started (may repeat)
    std::vector<Component*> starting_;       // the queue a start pass is running
    std::vector<Node*> activationChanges_;   // scratch of Node::RefreshActiveInHierarchy
    std::size_t componentCount_ = 0;
    std::uint64_t nextSerial_ = 0;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t poseVersion_ = 0;
    bool building_ = false;
    bool destroyPending_ = false;
    bool dropPending_ = false;  // removed components (or holes) are still in the lists
};

}  // namespace engine
