#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/runtime/Engine.h"
#include "engine/runtime/Faults.h"

namespace engine {
namespace {

// Runs one hook of a component; a fault is reported as the component's, under `hook`.
template <class F>
void CallHook(Engine& engine, Component& component, std::string_view hook, F&& call) {
    CallGameCode(engine, &component, hook, {}, std::forward<F>(call));
}

void CollectSubtree(Node& node, std::vector<Node*>& out) {
    out.push_back(&node);
    for (Transform* child : node.GetTransform().Children()) CollectSubtree(child->GetNode(), out);
}

}  // namespace

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
    Clear();
}

Node& Scene::CreateNode(std::string name, Transform* parent) {
    nodes_.push_back(std::unique_ptr<Node>(new Node(*this, std::move(name))));
    Node& node = *nodes_.back();
    engine_->Registry().Register(node);
    engine_->Registry().Register(node.GetTransform());
    NoteStructureChange();
    if (parent != nullptr) node.GetTransform().SetParent(parent, false);
    return node;
}

Node* Scene::FindNode(std::string_view name) const {
    for (const auto& node : nodes_) {
        if (node->Name() == name) return node.get();
    }
    return nullptr;
}

std::vector<Transform*> Scene::RootTransforms() const {
    std::vector<Transform*> roots;
    for (const auto& node : nodes_) {
        if (node->GetTransform().Parent() == nullptr) roots.push_back(&node->GetTransform());
    }
    return roots;
}

void Scene::OnComponentAttached(Component& component) {
    engine_->Registry().Register(component);
    component.serial_ = nextSerial_++;
    components_.push_back(&component);
    if ((component.hooks_ & kFixedUpdateHook) != 0) fixedHooks_.push_back(&component);
    if ((component.hooks_ & kUpdateHook) != 0) updateHooks_.push_back(&component);
    if ((component.hooks_ & kLateUpdateHook) != 0) lateHooks_.push_back(&component);
    ++componentCount_;
    NoteStructureChange();
    if (building_) {
        pendingCreate_.push_back(&component);
    } else if (component.GetNode().ActiveInHierarchy()) {
        RunCreate(component);
    }
}

void Scene::RunCreate(Component& component) {
    if (component.created_) return;
    component.created_ = true;
    CallHook(*engine_, component, "OnCreate", [&component] { component.OnCreate(); });
    if (component.IsActiveAndEnabled() && !component.live_) GoLive(component);
}

void Scene::GoLive(Component& component) {
    component.live_ = true;
    if (!component.started_) startQueue_.push_back(&component);
    CallHook(*engine_, component, "OnEnable", [&component] { component.OnEnable(); });
}

void Scene::GoDormant(Component& component) {
    component.live_ = false;
    CallHook(*engine_, component, "OnDisable", [&component] { component.OnDisable(); });
}

void Scene::StartNow(Component& component) {
    component.started_ = true;
    CallHook(*engine_, component, "OnStart", [&component] { component.OnStart(); });
}

void Scene::StartIfPending(Component& component) {
    if (!component.started_ && component.live_) StartNow(component);
}

void Scene::OnActivated(Node& node) {
    // Components are walked by index: a hook may add components to this node.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (!c.created_) {
            if (!building_) RunCreate(c);
        } else if (c.enabled_ && !c.live_) {
            GoLive(c);
        }
    }
}

void Scene::OnDeactivated(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.live_) GoDormant(c);
    }
}

void Scene::Build(const std::function<void(Scene&)>& build, std::string_view name) {
    if (building_) {
        build(*this);
        return;
    }
    const std::size_t firstNode = nodes_.size();
    building_ = true;
    const bool built =
        CallGameCode(*engine_, nullptr, "scene builder", name, [&] { build(*this); });
    building_ = false;
    if (!built) DiscardNodesFrom(firstNode);
    // Creation hooks may add components; those run their hooks at once, as at run time.
    for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        if (c != nullptr && c->GetNode().ActiveInHierarchy()) RunCreate(*c);
    }
    pendingCreate_.clear();
}

void Scene::RunPendingStarts() {
    if (startQueue_.empty()) return;
    // The pass runs the queue as it stands; components that become live during it (made
    // by these start hooks) wait for the next pass.
    starting_.swap(startQueue_);
    std::sort(starting_.begin(), starting_.end(), [](const Component* a, const Component* b) {
        if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
        return a->serial_ < b->serial_;
    });
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        if (c != nullptr && !c->started_ && c->live_) StartNow(*c);
    }
    starting_.clear();
}

template <class Call>
void Scene::RunPass(const std::vector<Component*>& list, std::string_view hook, Call call) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (c != nullptr && c->started_ && c->live_)
            CallHook(*engine_, *c, hook, [&] { call(*c); });
    }
}

void Scene::RunFixedUpdate() {
    RunPass(fixedHooks_, "OnFixedUpdate", [](Component& c) { c.OnFixedUpdate(); });
}

void Scene::RunUpdate() {
    RunPass(updateHooks_, "OnUpdate", [](Component& c) { c.OnUpdate(); });
}

void Scene::RunLateUpdate() {
    RunPass(lateHooks_, "OnLateUpdate", [](Component& c) { c.OnLateUpdate(); });
}

void Scene::RunDestroyHooks(Node& node) {
    RoutineScheduler& routines = engine_->Routines();
    // By index: a hook may add components to the node; they go with it.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.live_) GoDormant(c);
        if (c.created_) CallHook(*engine_, c, "OnDestroy", [&c] { c.OnDestroy(); });
        routines.StopAll(c);
    }
}

void Scene::DestroyNodeNow(Node& root) {
    NoteStructureChange();
    std::vector<Node*> doomed;
    std::vector<Node*> processed;
    CollectSubtree(root, doomed);
    // Hooks first, on a hierarchy that is still whole; parents before children. Nodes the
    // hooks make below doomed ones go too, after them (a few rounds; later ones go
    // without hooks).
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (Node* node : doomed) {
            if (node->destroyed_) continue;
            node->destroyed_ = true;
            node->destroyRequested_ = true;
            processed.push_back(node);
            RunDestroyHooks(*node);
            any = true;
        }
        doomed.clear();
        CollectSubtree(root, doomed);
        if (!any) break;
    }
    // A hook may also have moved a doomed node elsewhere: every node that had its hooks
    // goes as well, cut out of whatever holds it now.
    for (Node* node : processed) doomed.push_back(node);
    for (Node* node : doomed) {
        node->destroyed_ = true;
        node->destroyRequested_ = true;
        node->GetTransform().DetachFromParent();
    }
    for (Node* node : doomed) {
        for (auto& c : node->components_) {
            if (c->removed_) continue;
            c->removed_ = true;
            --componentCount_;
            dropPending_ = true;
        }
        for (Transform* child : node->GetTransform().children_) child->parent_ = nullptr;
        node->GetTransform().children_.clear();
    }
}

void Scene::DropRemoved(bool compact) {
    if (!dropPending_) return;
    const auto gone = [](const Component* c) { return c == nullptr || c->removed_; };
    for (std::vector<Component*>* list : {&components_, &fixedHooks_, &updateHooks_, &lateHooks_,
                                          &pendingCreate_, &startQueue_, &starting_}) {
        if (compact) {
            std::erase_if(*list, gone);
        } else {
            std::replace_if(list->begin(), list->end(), gone, nullptr);
        }
    }
    dropPending_ = !compact;
}

bool Scene::CarryOutDestruction() {
    bool any = false;
    // Hooks of destroyed components may request more destruction; repeat until calm.
    for (int round = 0; destroyPending_ && round < 64; ++round) {
        destroyPending_ = false;
        std::vector<Node*> roots;
        for (const auto& node : nodes_) {
            if (!node->destroyRequested_ || node->destroyed_) continue;
            bool ancestorDoomed = false;
            for (const Node* p = node->ParentNode(); p != nullptr; p = p->ParentNode()) {
                if (p->destroyRequested_) ancestorDoomed = true;
            }
            if (!ancestorDoomed) roots.push_back(node.get());
        }
        for (Node* root : roots) {
            if (!root->destroyed_) DestroyNodeNow(*root);
        }
        DropRemoved(true);
        std::erase_if(nodes_, [](const std::unique_ptr<Node>& n) { return n->destroyed_; });
        any = any || !roots.empty();
    }
    // Holes left by a failed build during the frame.
    DropRemoved(true);
    return any;
}

void Scene::DiscardNodesFrom(std::size_t first) {
    std::unordered_set<const Node*> made;
    for (std::size_t i = first; i < nodes_.size(); ++i) made.insert(nodes_[i].get());
    // Each topmost node of the build goes with its subtree. Passes may be walking the
    // lists (a build from inside a hook), so the components leave holes there.
    for (std::size_t i = first; i < nodes_.size(); ++i) {
        Node& node = *nodes_[i];
        if (node.destroyed_) continue;
        const Node* parent = node.ParentNode();
        if (parent != nullptr && made.contains(parent)) continue;
        DestroyNodeNow(node);
    }
    DropRemoved(false);
    std::erase_if(nodes_, [](const std::unique_ptr<Node>& n) { return n->destroyed_; });
}

void Scene::Clear() {
    // Every root is marked doomed before any goes, so the hooks of a node destroyed early
    // (trigger leaves, for one) never reach a node that is about to go too. Nodes made by
    // destroy hooks go without hooks.
    std::vector<Node*> roots;
    for (const auto& node : nodes_) {
        if (node->GetTransform().Parent() != nullptr) continue;
        node->destroyRequested_ = true;
        roots.push_back(node.get());
    }
    for (Node* root : roots) {
        if (!root->destroyed_) DestroyNodeNow(*root);
    }
    nodes_.clear();
    components_.clear();
    fixedHooks_.clear();
    updateHooks_.clear();
    lateHooks_.clear();
    pendingCreate_.clear();
    startQueue_.clear();
    starting_.clear();
    componentCount_ = 0;
    destroyPending_ = false;
    dropPending_ = false;
}

}  // namespace engine
