#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>

#include "engine/runtime/Engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() { Clear(); }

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

std::size_t Scene::ComponentCount() const { return components_.size() - deadComponents_; }

void Scene::OnComponentAttached(Component& component) {
    engine_->Registry().Register(component);
    components_.push_back(&component);
    NoteStructureChange();
    pendingStart_.push_back(&component);
    if (building_) {
        pendingCreate_.push_back(&component);
    } else if (component.GetNode().ActiveInHierarchy()) {
        RunCreate(component);
    }
}

void Scene::RunCreate(Component& component) {
    if (component.created_) return;
    component.created_ = true;
    component.OnCreate();
    if (component.IsActiveAndEnabled() && !component.live_) {
        component.live_ = true;
        component.OnEnable();
    }
}

void Scene::OnActivated(Node& node) {
    // Components are walked by index: a hook may add components to this node.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (!c.created_) {
            if (!building_) RunCreate(c);
        } else if (c.enabled_ && !c.live_) {
            c.live_ = true;
            c.OnEnable();
        }
    }
}

void Scene::OnDeactivated(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
    }
}

void Scene::Build(const std::function<void(Scene&)>& build) {
    const bool outer = !building_;
    building_ = true;
    build(*this);
    if (!outer) return;
    building_ = false;
    // Creation hooks may add components; those run their hooks at once, as at run time.
    for (std::size_t i = 0; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i];
        if (c != nullptr && c->GetNode().ActiveInHierarchy()) RunCreate(*c);
    }
    pendingCreate_.clear();
}

void Scene::RunFixedUpdate() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->started_ && c->IsActiveAndEnabled()) c->OnFixedUpdate();
    }
}

void Scene::RunStartAndUpdate() {
    const std::size_t startCount = pendingStart_.size();
    for (std::size_t i = 0; i < startCount; ++i) {
        Component* c = pendingStart_[i];
        if (c == nullptr || c->started_ || !c->created_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->OnStart();
    }
    std::erase_if(pendingStart_, [](const Component* c) { return c == nullptr || c->started_; });

    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->started_ && c->IsActiveAndEnabled()) c->OnUpdate();
    }
}

void Scene::RunLateUpdate() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && c->started_ && c->IsActiveAndEnabled()) c->OnLateUpdate();
    }
}

namespace {

void CollectSubtree(Node& node, std::vector<Node*>& out) {
    out.push_back(&node);
    for (Transform* child : node.GetTransform().Children()) CollectSubtree(child->GetNode(), out);
}

}  // namespace

void Scene::DestroyNodeNow(Node& root) {
    NoteStructureChange();
    std::vector<Node*> doomed;
    CollectSubtree(root, doomed);
    RoutineScheduler& routines = engine_->Routines();
    // Hooks first, on a hierarchy that is still whole; parents before children.
    for (Node* node : doomed) {
        node->destroyRequested_ = true;
        for (std::size_t i = 0; i < node->components_.size(); ++i) {
            Component& c = *node->components_[i];
            if (c.live_) {
                c.live_ = false;
                c.OnDisable();
            }
            if (c.created_) c.OnDestroy();
            routines.StopAll(c);
        }
    }
    root.GetTransform().DetachFromParent();
    for (Node* node : doomed) {
        for (auto& c : node->components_) {
            auto it = std::find(components_.begin(), components_.end(), c.get());
            if (it != components_.end()) {
                *it = nullptr;
                ++deadComponents_;
            }
            std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                         static_cast<Component*>(nullptr));
            std::replace(pendingCreate_.begin(), pendingCreate_.end(), c.get(),
                         static_cast<Component*>(nullptr));
        }
        Transform& t = node->GetTransform();
        t.parent_ = nullptr;
        t.children_.clear();
    }
}

bool Scene::CarryOutDestruction() {
    bool any = false;
    // Hooks of destroyed components may request more destruction; repeat until calm.
    for (int round = 0; destroyPending_ && round < 64; ++round) {
        destroyPending_ = false;
        std::vector<Node*> roots;
        for (const auto& node : nodes_) {
            if (!node->destroyRequested_) continue;
            const Node* parent = node->ParentNode();
            bool ancestorDoomed = false;
            for (; parent != nullptr; parent = parent->ParentNode()) {
                if (parent->destroyRequested_) ancestorDoomed = true;
            }
            if (!ancestorDoomed) roots.push_back(node.get());
        }
        for (Node* root : roots) DestroyNodeNow(*root);
        std::erase_if(nodes_, [](const std::unique_ptr<Node>& n) { return n->destroyRequested_; });
        any = any || !roots.empty();
    }
    if (deadComponents_ > 0 && deadComponents_ * 4 >= components_.size()) {
        std::erase(components_, nullptr);
        deadComponents_ = 0;
    }
    return any;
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
    for (Node* root : roots) DestroyNodeNow(*root);
    nodes_.clear();
    components_.clear();
    pendingCreate_.clear();
    pendingStart_.clear();
    deadComponents_ = 0;
    destroyPending_ = false;
}

}  // namespace engine
